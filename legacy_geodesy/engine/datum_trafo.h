// CDatumTrafo: the legacy coordinate conversion engine. It keeps a working
// and a saved geodetic setup block and, prepared from the working one, the
// spheroids, projections and datum shift of the two selected datums with six
// work points. The display's document holds one by value and only builds and
// destroys it, so construction allocates nothing and starts nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/projection.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CHdrList;
class CNodeDefList;
class CSysDefList;
struct sAdjustNodeResult;
struct sNodeDef;

// Datum selectors that operations taking a datum accept besides an index
// 0..4 (see ResolveDatum).
inline constexpr int kGnssDatumSelector = -1;
inline constexpr int kWgs84DatumSelector = -2;
inline constexpr int kGrs80DatumSelector = -3;

// Mode flag bit 0: grid coordinates are taken as geographic coordinates.
inline constexpr std::int32_t kGeographicGridMode = 1;

// One engine may be reached from several threads (the display's worker and
// its user-interface thread): every member that reads or changes its state
// holds the engine's own recursive lock. The library defaults it releases are
// process-wide; they are shared, so releasing them frees nothing a point
// still uses.
class CDatumTrafo : public CObject {
public:
    // Empty and unprepared: the six work points take the library's default
    // spheroid (grid points also the default projection) as they are now,
    // both setups are zeroed, then Reset. Allocates nothing; does not start
    // the newer geodesy library.
    CDatumTrafo();
    // Clear; then the library's default spheroid and projection slots are
    // emptied and the newer geodesy library is stopped when the legacy side
    // started it; the work points go last. Prepared or not. Never throws.
    ~CDatumTrafo() override;
    // As the default, then ApplySetup(setup, primary, secondary) and
    // BindPoints.
    CDatumTrafo(const sGeodeticSetup* setup, int primary, int secondary);
    // As the default, then the steps of LoadConfiguration.
    CDatumTrafo(CHdrList* headers, CSysDefList* systems, int primary, int secondary, unsigned report);
    CDatumTrafo(const CDatumTrafo&) = delete;
    // Nothing for itself; otherwise Clear, Reset, the other engine's working
    // setup copied into this one's, then the default selection and
    // preparation of Rebuild. The other's datum selection is not taken over
    // and the saved setup stays this engine's own. Locks both engines.
    CDatumTrafo& operator=(const CDatumTrafo& other);

    // Equal when both working setups are equal byte for byte and both datum
    // indices are equal; an engine equals itself.
    bool operator==(const CDatumTrafo& other) const;
    bool operator!=(const CDatumTrafo& other) const { return !(*this == other); }

    // Pointers cleared (Clear frees first; each pointer is the one owner of
    // its object, so what Clear has not freed is freed here rather than
    // leaked, and nothing twice), working setup := saved setup, datum
    // indices 0, recognised datums -1, mode flags 0, convergences 0, the four
    // scale factors 1.0, work point 0.
    void Reset();
    // Zeroes the working setup and frees the two spheroids, the datum shift
    // and each datum's owned projection (its local grid when it has one,
    // which owns the projection it wraps, else its projection).
    void Clear();
    // Clear, then Reset: back to unprepared.
    void Release();
    // Zeroes both setups, then Reset.
    void ClearAll();

    // Sets the primary and secondary datum indices from the requested ones
    // and the working setup. With n the number of leading datum entries with
    // a non-zero datum number (at most 5) and w the setup's WGS 84 index
    // (only an index 1..4 counts as positive):
    // primary := `primary` when 0 <= primary < n; w when `primary` is -2 and
    // w is positive; else 0. secondary := `secondary` when 0 <= secondary <
    // n; else, when `secondary` is -2 or w is positive, w when positive,
    // else 0; else 1 when n >= 2, else 0. Both results lie in 0..4.
    void SelectDatums(int primary, int secondary);

    // The datum index that `datum` names, P primary and S secondary:
    // datum >= 0: datum when it is P or S, else P;
    // -1: the setup's WGS 84 index when the setup's GNSS flag is set and the
    //     index is S or P; else P;
    // -2: the recognised WGS 84 datum when it is S or P, else the setup's
    //     WGS 84 index when it is S or P, else P;
    // -3: as -2 with the recognised GRS 80 datum first;
    // any other value: P.
    int ResolveDatum(int datum) const;

    // 0 unprepared (no primary spheroid), 1 prepared with one datum, 2 with
    // two.
    int GetState() const;

    // Sets (true) or clears mode bit 0, the geographic grid; returns the new
    // mode flags.
    std::int32_t SetGeographicGrid(bool on);
    // Sets or clears bit 0 (GNSS positions use the WGS 84 datum) of the
    // working setup's flags word.
    void SetGnssDatumFlag(bool on);

    // Copies `setup` into the working setup only; nothing is prepared again.
    // Nothing for null.
    void SetWorkingSetup(const sGeodeticSetup* setup);
    // True when the working setup equals `setup` byte for byte; false for
    // null.
    bool IsWorkingSetup(const sGeodeticSetup* setup) const;

    // ---- Preparation (datum_trafo_prepare.cpp) --------------------------------
    // Fills `setup` from the survey configuration's header records (see
    // geodetic_setup_reader.cpp); true when filled. Writes into the caller's
    // header records: it completes shift codes and types from the catalogue,
    // moves datum-bound shifts (types 3, 8900) to their datum records, sets
    // the RD projection options, normalises the datum axis units and reverses
    // every datum-shift set whose from datum is 1. `headers` is the caller's
    // own copy; nothing goes back to shared memory. `systems` may be null.
    // Report 0 logs nothing; 1 logs failures as warnings and runs the
    // model-file checks; 2 also checks the mean-water-level model. Installs
    // the survey spheroid and projection as the library defaults when none
    // exist (the first setter wins).
    static bool SetupFromDatabase(sGeodeticSetup* setup, CHdrList* headers, CSysDefList* systems, unsigned report);

    // When `setup` is given, copies it into the working and the saved setup;
    // then SelectDatums(primary, secondary) and Prepare.
    void ApplySetup(const sGeodeticSetup* setup, int primary, int secondary);
    // When prepared: Clear and Reset; then ApplySetup and BindPoints.
    void Setup(const sGeodeticSetup* setup, int primary, int secondary);
    // Setup with the engine's current selection (read before the reset, so
    // a two-datum engine keeps both of its datums).
    void SetSetup(const sGeodeticSetup* setup);
    // When prepared: Clear and Reset; primary 0; secondary the setup's WGS 84
    // index when 1..4, else 1 with more than one datum, else 0; Prepare;
    // BindPoints.
    void Rebuild();
    // When prepared: Clear and Reset; both setups zeroed; Reset;
    // SetupFromDatabase into the working setup; on success the working setup
    // is copied to the saved one, SelectDatums and Prepare. Always ends with
    // BindPoints.
    void LoadConfiguration(CHdrList* headers, CSysDefList* systems, int primary, int secondary, unsigned report);
    // LoadConfiguration without the first Clear/Reset and without BindPoints.
    void InitFromConfiguration(CHdrList* headers, CSysDefList* systems, int primary, int secondary,
                               unsigned report);
    // Builds the spheroids, projections and datum shift of the selected
    // datums. An unusable primary entry falls back to entry 0, an unusable
    // secondary to the primary. The shift is made from the slot whose record
    // runs from the secondary datum number to the primary one, or from the
    // slot running the other way after reversing it in the working setup;
    // with no such slot from four zero records. A shift type without a class
    // leaves the datum shift null (conversions across datums then return 0).
    void Prepare();
    // Attaches the spheroids and projections to the six work points; the
    // secondary side takes the primary ones with one datum, and every point
    // is detached (null) when the engine is not prepared.
    void BindPoints();
    // Per datum with a local grid (primary first): the active projection is
    // the local grid (on) or the projection it wraps (off); the grid work
    // points follow.
    void UseLocalGrids(bool on);
    void UsePrimaryLocalGrid(bool on);
    void UseSecondaryLocalGrid(bool on);
    // A new datum shift (caller owns it) from slot 0..3 of `setup`, with the
    // block's datum entries of the selected secondary and primary indices and
    // the given spheroids; no reversal. Null for a null block, a slot outside
    // 0..3 or a type without a shift class.
    CDatumShift* CreateShiftFromSlot(const sGeodeticSetup* setup, int slot, CSpheroid* secondary,
                                     CSpheroid* primary);
    // Sets the geographic-grid mode bit from the block's projection type
    // (1000) and returns CreateProjectionFromSetup for the block (caller owns
    // it; null for a null block or spheroid).
    CProjection* CreateProjectionFor(const sGeodeticSetup* setup, CSpheroid* spheroid);

    // ---- Conversion (datum_trafo_convert.cpp) ----------------------------------
    // Converts `point` (x, y, z) in place from kind `fromKind` on `fromDatum`
    // to `toKind` on `toDatum` and returns the output height minus the input
    // z. Kinds: 0 geographic (latitude, longitude, ellipsoidal height; degrees
    // unless `radians`), 1 grid (the datum's active grid; geographic in the
    // geographic-grid mode), 2 cartesian (geocentric), 9 the projection a
    // local grid wraps. Datums are indices or selectors (ResolveDatum); the
    // family follows the resolved target. Returns 0 and leaves the point for
    // a null point, an unprepared engine, another kind, a non-finite value,
    // a longitude beyond ±3π, a grid step on a side without a projection and
    // a datum change without a datum shift. Allocates nothing.
    double Convert(double* point, int fromKind, int toKind, int fromDatum, int toDatum, bool radians);
    // Convert on three separate values through the work point. Null x or y,
    // or an unprepared engine: 0. A null z converts height 0 and writes
    // nothing back.
    double ConvertXYZ(double* x, double* y, double* z, int fromKind, int toKind, int fromDatum, int toDatum,
                      bool radians);

    // The single steps: the primary family writes its result on the primary
    // side, the secondary family on the secondary side; with `datumChange`
    // (and two datums) the input is on the other side. Each returns the
    // height change, 0 with the point unchanged when the step cannot run.
    // Only the primary family moves a cartesian input whose three values are
    // all below 0.1 in magnitude to (a, 0, 0) of the source spheroid.
#define ZAV_DATUM_TRAFO_STEPS(Family)                                                     \
    double CartesianToCartesianOn##Family(double* point, bool datumChange, bool radians);           \
    double CartesianToGeographicOn##Family(double* point, bool datumChange, bool radians);          \
    double CartesianToGridOn##Family(double* point, bool datumChange, bool radians);                \
    double CartesianToProjectionGridOn##Family(double* point, bool datumChange, bool radians);      \
    double GeographicToCartesianOn##Family(double* point, bool datumChange, bool radians);          \
    double GeographicToGeographicOn##Family(double* point, bool datumChange, bool radians);         \
    double GeographicToGridOn##Family(double* point, bool datumChange, bool radians);               \
    double GeographicToProjectionGridOn##Family(double* point, bool datumChange, bool radians);     \
    double GridToCartesianOn##Family(double* point, bool datumChange, bool radians);                \
    double GridToGeographicOn##Family(double* point, bool datumChange, bool radians);               \
    double GridToGridOn##Family(double* point, bool datumChange, bool radians);                     \
    double GridToProjectionGridOn##Family(double* point, bool datumChange, bool radians);           \
    double ProjectionGridToCartesianOn##Family(double* point, bool datumChange, bool radians);      \
    double ProjectionGridToGeographicOn##Family(double* point, bool datumChange, bool radians);     \
    double ProjectionGridToGridOn##Family(double* point, bool datumChange, bool radians);           \
    double ProjectionGridToProjectionGridOn##Family(double* point, bool datumChange, bool radians);
    ZAV_DATUM_TRAFO_STEPS(Primary)
    ZAV_DATUM_TRAFO_STEPS(Secondary)
#undef ZAV_DATUM_TRAFO_STEPS

    // Exchanges the two values.
    static void SwapCoordinatePair(double pair[2]);
    // Both values times 57.29577951308232 / 0.017453292519943295.
    static void PairToDegrees(double pair[2]);
    static void PairToRadians(double pair[2]);
    // Each of `count` values times `factor`; nothing for a count below 1.
    static void ScaleValues(double factor, int count, double* values);

    // Reverses the four records of datum-shift slot `slot` (shift, rotation
    // point, epoch rates, epochs) of the working setup in place. Nothing for a
    // slot outside 0..3.
    void ReverseShiftSlot(int slot);

    // ---- Parameter texts and setup tests (geodesy_texts.cpp) -------------------
    // Each text operation sets `label` (default "Undefined") and `value`
    // (default empty), both trimmed, and returns the length of the value, so
    // 0 means no value.
    // 6 when prepared, else 0.
    int GetDatumParameterCount() const;
    // Datum entry `index` 0..4 of the working setup, rows 0..7: role, datum
    // name, spheroid name, a ("%.3lf"), b ("%.3lf"), 1/f ("%.7lf"), unit
    // factor ("%.14lf") and the prime meridian or datum option.
    int GetDatumParameterText(int index, int row, CString& label, CString& value) const;
    // 0 unless two datums are prepared; else 10 when the datum shift works on
    // geographic points (coordinate form 1), else 9.
    int GetDatumShiftParameterCount() const;
    int GetDatumEpochParameterCount() const;
    // Slot number 1..3 (slots 0..2) of the working setup, rows 0..14: the
    // shift record's name, translations ("%+.6lf"), rotations ("%+.8lf \""),
    // scale ("%+.10lf ppm"), convention, option and the rotation point. 0
    // unless two datums are prepared.
    int GetDatumShiftParameterText(int slotNumber, int row, CString& label, CString& value) const;
    // The same rows 0..10 from the slot's epoch-rate record, then the epoch
    // kind and the three epochs ("%.4lf").
    int GetDatumEpochParameterText(int slotNumber, int row, CString& label, CString& value) const;
    // Parameters of the working setup's projection type: 0 for type 0 or
    // above 22; 8 for 6, 9, 12, 13, 15, 16, 19, 21, 22; 7 for 5, 20 and for
    // 10 with a standard parallel (parameter 6) other than 0; else 6.
    int GetProjectionParameterCount() const;
    // With a negative slot or one datum: the description of datum entry
    // `index`'s code when its type is datum-bound; else the description of
    // slot `slot`'s code, "Not Used" when empty. "None" when still empty.
    CString GetDatumShiftOptionName(int index, int slot) const;
    // The same with the type names.
    CString GetDatumShiftTypeName(int index, int slot) const;

    // Tests of a datum-shift slot 0..3 of the working setup together with the
    // spheroid of `datum` (the secondary or primary index); false when the
    // engine is unprepared, the datum is neither selected one or the slot is
    // outside 0..3.
    bool IsTimeDependentShift(int datum, int slot) const;  // type 20 or 30
    bool IsSevenParameterShift(int datum, int slot) const; // 0 or 20
    bool IsTenParameterShift(int datum, int slot) const;   // 10 or 30
    bool IsPrimeMeridianSlot(int datum, int slot) const;   // 8900
    // Type 1 on International 1924 (by figure and name) or WGS 84 (figure).
    bool IsNorthSeaShiftDatum(int datum, int slot) const;
    // Types 4, 5, 8, 9 on ETRS89 or Bessel 1841.
    bool IsRdnaptransShiftDatum4(int datum, int slot) const;
    bool IsRdnaptransShiftDatum5(int datum, int slot) const;
    bool IsRdnaptransShiftDatum8(int datum, int slot) const;
    bool IsRdnaptransShiftDatum9(int datum, int slot) const;
    // Types 6 and 16 on ETRS89 or Airy 1830.
    bool IsOstn02ShiftDatum(int datum, int slot) const;
    bool IsOstn15ShiftDatum(int datum, int slot) const;
    // Type 7 on ETRS89 or Airy 1849.
    bool IsIrishShiftDatum(int datum, int slot) const;
    // The datum's spheroid is NAD83 and carries a HARN grid (kind 3).
    bool HasHarnGrid(int datum) const;
    // The datum's spheroid is Clarke 1866 or NAD83 and carries a NADCON
    // grid (kind 2).
    bool HasNadconGrid(int datum) const;
    // The spheroid's WGS 84 / GRS 80 recognition is at least `level`.
    bool IsWgs84Datum(int datum, int level) const;
    bool IsGrs80Datum(int datum, int level) const;
    // zone := 0; for projection type 1 or 2 with a primary projection, its
    // UTM zone. True when that projection is used without a local grid.
    bool GetUtmZone(int& zone) const;

    // ---- Grid factors, geodesics and local frames (datum_trafo_factors.cpp) ----
    // Points are three doubles of coordinate kind `kind` (Convert's kinds);
    // datums are indices or selectors (ResolveDatum); angles are degrees
    // unless `radians`. Null points and unprepared engines give the neutral
    // value (convergence 0, factors 1.0) and change nothing.
    // Both stored convergences := 0; the point goes to geographic on the
    // target datum, whose projection (the wrapped one for grid kind 9 with a
    // local grid) gives the convergence, stored and returned. 0 without a
    // projection.
    double GetConvergence(const double* point, int kind, int gridKind, int fromDatum, int toDatum, bool radians);
    double GetConvergenceAt(const double* point, int kind, int datum, bool radians);
    // The stored convergence of a selected datum index; 0 for any other.
    double GetLastConvergence(int datum, bool radians) const;
    // Recomputes the stored convergence at the datum's geographic work point;
    // 0 without a projection, else 1.
    int ComputeConvergence(int datum, int gridKind);
    // Stored factors := 1.0 and convergences := 0; then the factors and the
    // convergence of the target datum at the point: a conformal projection's
    // point scale for both, else the line scales over 2 L east-west and
    // north-south (L = 100 m in the survey unit); a factor below 0.001 in
    // magnitude becomes 1.0. False for a null point, an unprepared engine or
    // a datum without a projection.
    bool ComputeGridFactors(const double* point, int kind, int gridKind, int fromDatum, int toDatum, bool radians);
    bool ComputeGridFactorsAt(const double* point, int kind, int datum, bool radians);
    // ComputeGridFactors, then the east-west factor (conformal) or the
    // combined one; 1.0 when the computation failed.
    double GetScaleFactor(const double* point, int kind, int gridKind, int fromDatum, int toDatum, bool radians);
    double GetScaleFactorAt(const double* point, int kind, int datum, bool radians);
    // From the stored values of a selected datum index (1.0 for any other).
    double GetLastScaleFactor(int datum) const;
    double GetLastEastScaleFactor(int datum) const;
    double GetLastNorthScaleFactor(int datum) const;
    // The line scale factor between the two points converted to grid on the
    // datum (the wrapped projection for kind 9). 0 for a null point or an
    // unprepared engine; 1.0 without a projection.
    double GetLineScaleFactor(const double* point1, const double* point2, int kind, int datum, bool radians);
    // The projection's line corrections (request `flags`) of the two points
    // converted to grid; unless `radians`, result bit 0x10 turns convergence1
    // and arcToChord1 into degrees and 0x40 the pair at point 2. Without a
    // projection the outputs are (1, 1, 0, 0, 0, 0) and the result 0. True
    // when the result flags are not 0. Outputs may be null when not asked.
    int ComputeLineCorrections(const double* point1, const double* point2, double* lineScale, double* crossScale,
                               double* convergence1, double* arcToChord1, double* convergence2,
                               double* arcToChord2, unsigned flags, int kind, int datum, bool radians);
    // Fixed requests: 1 (line scale), 0x30 (convergence and arc-to-chord at
    // point 1), 0x31 (those and the line scale), 0xF3 (all six outputs).
    int GetLineCorrections(const double* point1, const double* point2, double* lineScale, int kind, int datum,
                           bool radians);
    int GetLineCorrections(const double* point1, const double* point2, double* convergence1, double* arcToChord1,
                           int kind, int datum, bool radians);
    int GetLineCorrections(const double* point1, const double* point2, double* lineScale, double* convergence1,
                           double* arcToChord1, int kind, int datum, bool radians);
    int GetLineCorrections(const double* point1, const double* point2, double* lineScale, double* crossScale,
                           double* convergence1, double* arcToChord1, double* convergence2, double* arcToChord2,
                           int kind, int datum, bool radians);
    // The height change of converting a copy of the point from `datum` to the
    // recognised WGS 84 datum (selector -2), same kind.
    double GetHeightDifference(const double* point, int kind, int datum, bool radians);
    // sin(latitude) x 7.2921151467e-5 at the point on `datum`: radians per
    // second, degrees per second unless `radians`.
    double GetVerticalEarthRate(const double* point, int kind, int datum, bool radians);
    // point2 := the east, north, up components of point2 - point1 (as
    // passed) at point1 taken from the GNSS datum (selector -1) to geographic
    // on `datum`. 1, or 0 for null points or an unprepared engine.
    int ToLocalFrame(const double* point1, double* point2, int kind, int datum, bool radians);
    // Both points from the GNSS datum to grid on `datum`; point2 := its grid
    // coordinates minus point1's. 1, or 0 as above.
    int GridDifference(const double* point1, double* point2, int kind, int datum, bool radians);
    // Geodesics on the resolved datum's spheroid (tolerance
    // 1.5696105811844187e-14). An unprepared engine leaves the outputs as
    // given, still converted to degrees unless `radians`.
    void GeodesicDirect(double latitude, double longitude, double azimuth, double distance, double* latitude2,
                        double* longitude2, double* azimuth2, int datum, bool radians);
    void GeodesicInverse(double latitude1, double longitude1, double latitude2, double longitude2, double* distance,
                         double* azimuth12, double* azimuth21, int datum, bool radians);
    // The same between grid points of the datum (heights carried through);
    // the grid inverse gives the azimuth at point 1 only.
    void GridGeodesicDirect(double easting, double northing, double height, double azimuth, double distance,
                            double* easting2, double* northing2, double* height2, int datum, bool radians);
    void GridGeodesicInverse(double easting1, double northing1, double height1, double easting2, double northing2,
                             double height2, double* distance, double* azimuth, int datum, bool radians);
    // Packed covariances (lower triangle by rows) of order n into local or
    // grid axes; `out` must not be `C`.
    // A geographic point (radians): out := M C M^T, M the local rotation in
    // the order north, east, up.
    static void CovarianceToLocal(const double* point, const double* C, double* out, int n);
    static void CovarianceToLocalAt(double latitude, double longitude, const double* C, double* out, int n,
                                    bool swapColumns, bool northFirst, bool radians);
    static void RotateCovariance(double angle, const double* C, double* out, int n, bool swapColumns, bool swapRows,
                                 bool radians);
    // To local (north first), then rotated by `angle`.
    static void CovarianceToRotatedLocal(double latitude, double longitude, double angle, const double* C,
                                         double* out, int n, bool swapColumns, bool swapRows, bool radians);
    // To local (north, east, up), then the block [[-sin g, cos g], [cos g,
    // sin g]] with g the projection's convergence at the geographic point
    // (radians): grid easting, grid northing, up.
    static void CovarianceToGrid(const double* point, const CProjection* projection, const double* C, double* out,
                                 int n);

    // ---- Node positions and results (datum_trafo_nodes.cpp) --------------------
    // Records are the survey configuration's (sAdjustNodeResult, sNodeDef)
    // or byte views whose layouts and least sizes datum_trafo_nodes.h gives.
    // Null records and unprepared engines give 0 or false and change nothing.
    // Datums are indices or selectors; a non-negative index that is neither
    // selected datum converts nothing (height change 0).
    // From latitude, longitude and ellipsoidal height to easting, northing
    // and grid height on the datum; convergence and factors from `previous`
    // when given, else computed. Returns grid height - height.
    double ResultGeographicToGrid(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum);
    // The reverse (latitude and longitude in degrees); returns the height
    // change.
    double ResultGridToGeographic(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum);
    // Kinds 0 and 1 only; -1 is the secondary datum as source and the
    // primary as target. A height change of exactly -999 is a failure: the
    // record stays and 0 is returned.
    double ConvertResult(sAdjustNodeResult* result, int fromKind, int toKind, int fromDatum, int toDatum);
    // Moves easting and northing by speed x seconds along the course, then
    // ResultGridToGeographic on datum 0 and the WGS 84 fields anew (cleared,
    // filled when the setup has a WGS 84 datum). False when nothing moved.
    bool DeadReckonResult(sAdjustNodeResult* result, double seconds);
    // The WGS 84 fields from the record's geographic (kind 0) or grid (1)
    // position; returns the height change.
    double ResultToWgs84(sAdjustNodeResult* result, int kind, int datum);
    // The height change of the record's position to the WGS 84 datum; the
    // record is not changed.
    double GetResultHeightChange(const sAdjustNodeResult* result, int kind, int datum);
    // Nodes of type 1 and 2 whose coordinate kind differs are converted to
    // `kind` on the target datum (the secondary when the setup's WGS 84 index
    // is the secondary one and its GNSS flag is set, else the primary);
    // datum := target, kind := `kind`, state := 25. One node: false for other
    // types; true without a conversion when the kind already matches. The
    // list: true when it holds such a node.
    bool ConvertNodeDefs(CNodeDefList* list, int kind);
    bool ConvertNodeDef(sNodeDef* node, int kind);
    // A cartesian node on the target datum from a position record (type 2)
    // or a point record (type 1); false for a position kind other than 0, 1,
    // 9.
    bool NodeDefFromPosition(const unsigned char* position, sNodeDef* node);
    bool NodeDefFromPoint(const unsigned char* point, sNodeDef* node);
    // A node result from a node's cartesian position on `datum`: bytes 6..495
    // cleared, header, factors 1.0; then positions, convergence, factors and
    // (when the setup has a WGS 84 datum) the WGS 84 fields. A datum without
    // a projection keeps the header only and returns true.
    bool ResultFromNodeDef(const sNodeDef* node, sAdjustNodeResult* result, int datum);
    // The same from a GNSS solution with its covariance rotated to local and
    // grid axes; a quality below 3 leaves the header and the copied values
    // and returns false.
    bool ResultFromGnss(const unsigned char* solution, sAdjustNodeResult* result, int datum);
    // GetConvergence (grid kind 1), ComputeGridFactors and GetScaleFactor of
    // the node's coordinates as cartesian from the node's datum.
    double GetNodeConvergence(const sNodeDef* node, int datum, bool radians);
    bool ComputeNodeGridFactors(const sNodeDef* node, int datum, bool radians);
    double GetNodeScaleFactor(const sNodeDef* node, int datum, bool radians);
    // ToLocalFrame / GridDifference of the nodes' cartesian coordinates,
    // written into node2.
    int NodeLocalFrame(const sNodeDef* node1, sNodeDef* node2, int datum);
    int NodeGridDifference(const sNodeDef* node1, sNodeDef* node2, int datum);
    // On the position's own datum: kind 0 computes northing and easting from
    // the angles (cleared again when the datum index is not 0); kinds 1 and 9
    // the angles from northing and easting. Returns the height change.
    double ConvertPosition(unsigned char* position);

private:
    // The engine's tests read its fields directly.
    friend struct CDatumTrafoInspector;

    // The setup's WGS 84 index when it names an entry 0..4, else -1.
    int SetupWgs84Index() const;

    // Preparation helpers (datum_trafo_prepare.cpp).
    std::unique_ptr<CSpheroid> MakeDatumSpheroid(int index);
    void MakeDatumProjection(CSpheroid* spheroid, bool primary);
    void BindUnlocked();
    void SelectDefaultAndPrepare();

    // Conversion helpers (datum_trafo_convert.cpp).
    enum class eKind { Geographic, Grid, Cartesian, ProjectionGrid };
    struct sSide;
    sSide SideOf(bool primary);
    CProjection* WrappedProjection(bool primary) const;
    bool BasicStep(double* point, eKind from, eKind to, bool datumChange, bool radians, bool primary,
                   double* heightChange);
    double Step(double* point, eKind from, eKind to, bool datumChange, bool radians, bool primary);
    double Dispatch(double* point, int fromKind, int toKind, bool datumChange, bool radians, bool primary);

    sGeodeticSetup m_WorkingSetup;   // may have shift records reversed in place by preparation
    std::int32_t m_nSecondaryDatum;  // index 0..4
    std::int32_t m_nPrimaryDatum;    // index 0..4; the target when nothing else is asked
    sGeodeticSetup m_SavedSetup;     // the setup as loaded; Reset copies it back
    std::int32_t m_nWgs84Datum;      // recognised WGS 84 / ITRF datum, -1 none
    std::int32_t m_nGrs80Datum;      // recognised GRS 80 (not ITRF) datum, -1 none
    std::int32_t m_nModeFlags;       // kGeographicGridMode

    std::unique_ptr<CSpheroid> m_pSecondarySpheroid;  // null with one datum
    std::unique_ptr<CSpheroid> m_pPrimarySpheroid;    // non-null exactly when prepared
    std::unique_ptr<CDatumShift> m_pDatumShift;       // secondary to primary; null with one datum
    CProjection* m_pSecondaryProjection;              // active: into the owners below
    CProjection* m_pPrimaryProjection;
    std::unique_ptr<CProjection> m_pSecondaryLocalGrid;  // owns the projection it wraps
    std::unique_ptr<CProjection> m_pPrimaryLocalGrid;
    // The owner of a datum's projection when the datum has no local grid.
    std::unique_ptr<CProjection> m_pSecondaryPlainProjection;
    std::unique_ptr<CProjection> m_pPrimaryPlainProjection;

    // Built in this order, destroyed in the reverse one.
    CCartesianPoint m_SecondaryCartesian;
    CCartesianPoint m_PrimaryCartesian;
    CGridPoint m_SecondaryGrid;
    CGridPoint m_PrimaryGrid;
    CGeographicPoint m_SecondaryGeographic;
    CGeographicPoint m_PrimaryGeographic;

    double m_dSecondaryConvergence;  // radians
    double m_dPrimaryConvergence;
    double m_dSecondaryScaleEastWest;
    double m_dSecondaryScaleNorthSouth;
    double m_dPrimaryScaleEastWest;
    double m_dPrimaryScaleNorthSouth;
    double m_WorkPoint[3];

    // Setup-test helpers (geodesy_texts.cpp): the spheroid of `datum` when it
    // is a selected index and the engine is prepared, else null; the
    // transformation type of slot 0..3 (-1 outside).
    const CSpheroid* SpheroidOfDatum(int datum) const;
    int SlotShiftType(int slot) const;
    bool SlotTest(int datum, int slot, bool (*typeTest)(int), bool (*spheroidTest)(const CSpheroid&)) const;
    // Grid-factor helpers (datum_trafo_factors.cpp): whether the resolved
    // datum is the primary side, the projection of a side (the wrapped one
    // for grid kind 9 with a local grid) and the factor computation at the
    // side's work points.
    bool IsPrimarySide(int resolvedDatum) const;
    CProjection* SideProjection(bool primary, int gridKind) const;
    const CSpheroid* SideSpheroid(bool primary) const;
    bool FactorsAtWorkPoints(bool primary, int gridKind, bool* conformal);
    // Node helpers (datum_trafo_nodes.cpp): the datum node conversions
    // target, a datum argument as the side it names (-1 none), and the
    // factors of a result at the side's work points.
    int NodeTargetDatum() const;
    int NodeSide(int datum) const;
    void StoreResultFactors(sAdjustNodeResult* result, const sAdjustNodeResult* previous, int datum,
                            const double* geographicRadians);
    // A cartesian position on `fromDatum` taken to `target` and stored in the
    // result (geographic, grid, factors, WGS 84); `geographic` gets the
    // target position in radians. False, nothing stored, when the target's
    // side has no projection.
    bool StoreResultPosition(sAdjustNodeResult* result, const double* cartesian, int fromDatum, int target,
                             double* geographic);

    mutable std::recursive_mutex m_Mutex;
};
