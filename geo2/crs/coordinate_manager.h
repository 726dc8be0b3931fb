// The coordinate manager: one survey's whole set of coordinate reference
// systems (geodetic datums, the transformation definitions between them,
// vertical datums with their height models, and one projection and one
// engineering datum on the main datum), with the names, authorities and units
// of each part and the model files the set uses. Failures come back as -1,
// null, 0 or false; nothing here throws for bad names or codes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/base/items/alias_item.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/crs/conversion_request.h"
#include "geo2/engine/operations/operation_owner.h"
#include "geo2/crs/used_file_registry.h"
#include "geo2/engine/operations/coordinate_point.h"
#include "geo2/engine/operations/error_policy.h"
#include "geo2/engine/operations/operation_sequence.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/projections/geodesics.h"
#include "geo2/engine/projections/projection.h"

namespace Zav::geo2 {

class geoid;
class transformation_matrix;
class ellipsoid;
class grid_model_item;
class transformation;

/// The part of the set a name or authority belongs to.
enum class crs_part : std::int32_t {
    geographic = 2,   // the main geographic CRS
    projected = 4,    // the projection definition
    engineering = 8,  // the engineering datum
    horizontal = 12,  // the projected or local CRS on the main datum
    vertical = 32,    // the vertical CRS of the main datum
    all = 255,        // the set as a whole
};

/// Datum index codes accepted wherever a datum index is given.
inline constexpr int kMainDatumIndex = -1;
inline constexpr int kWgs84DatumIndex = -2;
inline constexpr int kGrs80DatumIndex = -3;

/// Every public member takes the manager's own recursive lock, so one thread
/// may fill a manager while another reads names or copies it. Pointers and
/// references handed out stay valid while the set is not changed: the lists
/// hold their elements through unique_ptr, so adding never moves one.
class coordinate_manager : public authorized_alias_item, public operation_owner {
public:
    // ---- Life cycle ------------------------------------------------------------
    /// Empty set; both units unnamed with factor 1; indexes and wgs84_match
    /// -1; caches NaN; both policies mode 0; not ready.
    coordinate_manager();
    /// The own name, alias and authority, both units, the geodetic and
    /// horizontal systems, wgs84_match and both policies; indexes -1, caches
    /// NaN; then the contents (datums through add_geodetic_datum, so a name
    /// already present is skipped; definitions, vertical datums, the projection
    /// and engineering datum with clones of their parts, the used files), and
    /// prepare(). The source is locked meanwhile.
    coordinate_manager(const coordinate_manager& other);
    /// Nothing for self-assignment; else clear(), then as the copy
    /// constructor. There are no move operations: a move copies.
    coordinate_manager& operator=(const coordinate_manager& other);
    ~coordinate_manager() override;

    /// Units, caches, policies, used files, the geodetic system, vertical
    /// datums, projection, engineering datum and operations reset; not ready.
    /// The set's own name, alias and authority and the point cache stay.
    void clear();
    /// Indexes and wgs84_match -1, the geodetic system emptied, every
    /// geodetic datum, the name map and every definition gone; not ready.
    void clear_geodetic_system();
    void clear_vertical_datums();
    /// Each also resets the horizontal system to an empty item (code -1).
    void clear_projection();
    void clear_engineering();
    void clear_operations();
    void clear_datum_transformations();
    void clear_datum_conversions();

    /// Once only: nothing while ready or without a datum. Otherwise ready,
    /// then the main datum, the definitions (registering model files), the
    /// vertical datums and the default units; a failing step clears ready and
    /// the later steps still run.
    void prepare();
    bool is_ready() const;

    // ---- Main geodetic system ----------------------------------------------------
    /// Stores the name as geodetic system name; the main index becomes the
    /// name map's entry when there is one; with a resulting index >= 0 that
    /// datum's CRS authority is copied. Returns the resulting index.
    int select_main_datum(const std::string& name);
    /// With index -1: the geodetic system name looked up, else the first
    /// datum selected. Whether a main index >= 0 results.
    bool ensure_main_datum();
    /// The main index, looked up once from the system name (and stored) when
    /// -1.
    int main_datum_index();
    /// The same lookup without storing it.
    int lookup_main_datum_index() const;
    /// The datum at the main index, else the one named as the system
    /// (case ignored); null when none.
    geo2::geodetic_datum* main_datum();
    /// Without a main datum select_main_datum(name); with one whose name
    /// differs (exactly) renames it. Returns the main index, or -1 when a
    /// rename was refused.
    int rename_main_datum(const std::string& name);
    /// The main datum's ellipsoid name, else the geodetic system name.
    const std::string& main_ellipsoid_name();
    /// Into the main datum's CRS level (when selected) and the system.
    void set_geodetic_authority(const geo2::authority& a);
    std::string geodetic_system_name() const;
    std::string geodetic_system_alias() const;
    geo2::authority geodetic_system_authority() const;
    void set_geodetic_alias(const std::string& text);

    // ---- Names, authorities and units of the parts ---------------------------------
    /// 2 rename_main_datum; 4 projection; 8 engineering datum; 12 horizontal
    /// system; 32 the main datum's vertical datum (nothing without one); 255
    /// the set. Other codes are ignored.
    void set_name(crs_part part, const std::string& name);
    /// The part's name, with the fallbacks of 4, 8, 12 and 32 when empty and
    /// `fallback`; "" for other codes.
    std::string name(crs_part part, bool fallback) const;
    using named_item::name;
    using named_item::set_name;
    void set_authority(crs_part part, const geo2::authority& a);
    void set_authority(crs_part part, const std::string& text, int code);
    /// The code text read by str_to_int (-1 when it holds no number).
    void set_authority(crs_part part, const std::string& text, const std::string& code);
    using authorized_item::set_authority;
    /// 2 and 255 as stored; 4, 8, 12 and 32 the part's own when defined (a
    /// code >= 0 and a text), else with `fallback` the first defined one of
    /// the same fallbacks; an empty one (code -1) when none qualifies.
    geo2::authority authority(crs_part part, bool fallback) const;
    /// Text and code written out; whether the authority is defined.
    bool authority(crs_part part, std::string& text, int& code, bool fallback) const;
    bool authority(crs_part part, std::string& text, std::string& code, bool fallback) const;

    geo2::unit_of_measure length_unit() const;
    void set_length_unit(const geo2::unit_of_measure& unit);
    geo2::unit_of_measure angle_unit() const;
    void set_angle_unit(const geo2::unit_of_measure& unit);
    /// The length unit completed for unit type length (unit_of_measure::resolve).
    geo2::unit_of_measure resolved_length_unit() const;

    // ---- Error policies -----------------------------------------------------------
    /// Sets the mode and clears the message of the policy for results an
    /// operation cannot give / for inputs of a foreign system.
    void set_result_policy_mode(int mode) override;
    error_policy& result_policy() override;
    void set_input_policy_mode(int mode) override;
    error_policy& input_policy() override;

    // ---- Operation network ----------------------------------------------------------
    /// Builds the operations of every datum, definition, projection,
    /// engineering and vertical step and the shortest datum chains between
    /// every pair of datums. Without a main datum `ready` is false and the
    /// operation lists stay empty (not built). Operations of the steps throw
    /// their own errors; the build throws nothing of its own.
    void build();
    /// build() when built (either operation list not empty) / when not.
    void rebuild_if_built();
    void build_if_not_built();
    /// Whether either operation list is filled.
    bool is_built() const;
    /// Every datum's CRS name with its index (a later duplicate replaces
    /// the earlier); the main index taken again from the system name when
    /// it is in the map.
    void rebuild_name_map();
    /// Each datum's cached operation and each definition's current one (null
    /// when it has none), in list order.
    void fill_operation_lists();
    /// The chain from datum `source` to datum `target` as built, or null.
    const datum_transformation* find_datum_transformation(int source, int target) const;
    /// The conversion chain of a datum as built, or null.
    const datum_conversion* find_datum_conversion(int index) const;

    // ---- The datum standing for WGS 84 ----------------------------------------------------
    /// Match codes: 12 found by "WGS" and "84", 22 by "ITRF", 11 added by
    /// the manager (or the main datum taken), 33 a datum on the WGS 84
    /// ellipsoid (within 0.001 m) or named "GRS" "80" taken for positions
    /// given in WGS 84.
    /// The search, else an added datum; whether a WGS 84 index results.
    bool ensure_wgs84_datum(bool search_itrf);
    /// Searched by words only while the index is -1 (then stored); the index.
    int find_wgs84_datum(bool search_itrf);
    /// The same search without storing anything.
    int peek_wgs84_datum(bool search_itrf) const;
    /// The first datum named with "GRS" and "80" (else "ITRF"); -1.
    int find_grs80_datum(bool search_itrf) const;
    /// The predefined WGS 84 datum added and tied by a null transformation to
    /// the best-fitting datum; the main index when none fits or the name is
    /// taken.
    int add_wgs84_datum();
    /// The same with a GRS 1980 datum; the match codes stay.
    int add_grs80_datum();
    bool has_grs80_datum(bool search_itrf);
    int set_wgs84_datum(const std::string& name);
    void set_satellite_datum(int match, int index);
    void force_satellite_datum(int match, int index);
    int satellite_match();
    bool satellite_match_is_named();
    int wgs84_index() const;
    int satellite_datum_index() const;
    std::string wgs84_datum_name();
    std::string satellite_datum_name(bool use_satellite);
    geo2::geodetic_datum* wgs84_datum();
    /// The single Helmert step from the main datum to WGS 84 (for TOWGS84),
    /// the caller's to own: identity for the same datum or a chain without
    /// a non-identity matrix; null without both datums, without a chain, for
    /// a step of another type or for more than one matrix.
    std::unique_ptr<geo2::transformation_matrix> helmert_to_wgs84();

    // ---- Coordinate kinds as the manager reads them -----------------------------------
    /// The kind delivered for a datum: 0x20 stays (0x10 removed) only when
    /// that datum's vertical datum has a model, else it becomes 0x10; without
    /// 0x20, 0x10 is added. 0x08 stays, with 0x04 added, only on the main
    /// datum with an engineering grid; elsewhere it becomes 0x04.
    coordinate_kind kind_for_datum(int index, coordinate_kind kind);
    /// With angle bits the low byte with 0x100; else with length bits the
    /// low byte with 0x1000; else the kind.
    static coordinate_kind internal_kind(coordinate_kind kind) noexcept;
    /// The vertex into radians and metres in place; the internal kind.
    coordinate_kind to_internal_units(coordinate_kind kind, vertex& v) const;
    /// The exact inverse of to_internal_units.
    coordinate_kind from_internal_units(coordinate_kind kind, vertex& v) const;
    /// Metres (radians; degrees) per unit of the kind's length (angle) bits.
    double length_factor(coordinate_kind kind) const;
    double angle_factor(coordinate_kind kind) const;
    double degrees_per_angle_unit(coordinate_kind kind) const;
    /// The kind's units to radians (and metres when it had no angle bits);
    /// the unit bits it had before.
    static std::uint16_t normalise_kind(coordinate_kind& kind) noexcept;
    /// Projected with a map projection, else geographic; internal or own
    /// units; 0x08 with an engineering grid, 0x20 with any vertical datum.
    coordinate_kind output_kind(bool internal_units);

    // ---- Conversion (each call holds the manager's lock) ----------------------------
    /// A guard the caller holds across a set_point/get_point pair shared
    /// with other threads.
    std::unique_lock<std::recursive_mutex> lock() const;
    /// The input position in the caller's units, of the point's datum (its
    /// index, else its name; a name not in the map means the main datum).
    void set_point(const coordinate_point& p);
    void set_point(const vertex& v, const std::string& name, coordinate_kind kind);
    void set_point(const vertex& v, int index, coordinate_kind kind);
    /// The input converted to the point's datum and kind (converted once per
    /// target); the position written into the point, the result's validity
    /// ORed into its flags. Returns the position.
    ///
    /// How a conversion fails, here and in convert: a result it cannot give
    /// comes back with flags that are not valid: a failure mark in the high
    /// byte when the position is NaN or infinite (a non-finite input, or a
    /// policy in mode 2) or a step could not give it (a point outside a
    /// grid), 0 when no chain reaches the target. Errors an operation throws
    /// pass through unchanged: undefined_result where a projection or model
    /// has no result for the position (the reverse of a grid position far
    /// outside the projection's domain, an infinite one), geo_error from a
    /// policy in mode 3. Either way nothing of the failed conversion is kept:
    /// the next call computes afresh.
    vertex get_point(coordinate_point& p);
    vertex get_point(const std::string& name, coordinate_kind kind, std::uint16_t* status = nullptr);
    vertex get_point(int index, coordinate_kind kind, std::uint16_t* status = nullptr);
    /// Within one datum from one kind to another; the result is kept.
    void convert_within_datum(const vertex& v, int index, coordinate_kind from_kind, coordinate_kind to_kind);
    /// Every operation's points, the input, the result and both caches.
    void invalidate_points();
    /// Prepares both ends; whether both datum indexes are >= 0.
    bool make_request(conversion_request& request, const std::string& source_name, int source_index,
                      coordinate_kind source_kind, const std::string& target_name, int target_index,
                      coordinate_kind target_kind);
    bool make_request_by_names(conversion_request& request, const std::string& source_name,
                               coordinate_kind source_kind, const std::string& target_name,
                               coordinate_kind target_kind);
    bool make_request_by_codes(conversion_request& request, int source_code, coordinate_kind source_kind,
                               int target_code, coordinate_kind target_kind);
    /// One locked conversion of `in` through a prepared request; the
    /// validity flags of the result (0 for a request without both ends).
    /// Fails as get_point does: invalid flags for a result it cannot give,
    /// and the operations' errors (undefined_result, geo_error) thrown
    /// through.
    std::uint16_t convert(vertex& out, const vertex& in, const conversion_request& request);

    // ---- Quantities derived through conversion (locked) -------------------------------
    /// Height difference the vertical datum of the point's datum applies:
    /// result z − input z with `reverse_sign` and a kind with 0x20, else
    /// input z − result z; 0 without a vertical datum or for index < 0.
    double vertical_separation(const vertex& v, const std::string& name, coordinate_kind kind, bool reverse_sign);
    double vertical_separation(const coordinate_point& point, bool reverse_sign);
    /// The cached values: 0 and (1, 1) before any computation.
    double convergence();
    geo2::scale_factors scale_factors();
    /// Grid convergence (engineering rotation added, wrapped into [−π, π))
    /// and point scales (times the grid's x and y scales) at a main-datum
    /// position; reused within a million times the input's tolerance.
    double convergence(const vertex& v, coordinate_kind kind);
    geo2::scale_factors scale_factors(const vertex& v, coordinate_kind kind);
    /// At geographic positions (radians) of the main datum.
    double projection_convergence(const vertex& latlon);
    geo2::scale_factors projection_scale_factors(const vertex& latlon);
    double direction_correction(const vertex& a, const vertex& b);
    double line_scale(const vertex& a, const vertex& b);
    /// Geodesics on the main datum's ellipsoid (positions converted to
    /// radians first); NaN without a main datum or a failed conversion.
    vertex geodesic_destination(const vertex& v, coordinate_kind kind, double distance, double azimuth);
    vertex geodesic_destination(const vertex& latlon, double distance, double azimuth);
    distance_azimuth geodesic_between(const vertex& a, const vertex& b, coordinate_kind kind);
    distance_azimuth geodesic_between(const vertex& a, const vertex& b);
    distance_azimuth geodesic_between(const vertex& a, const vertex& b, int index);

    // ---- Owner interface (no manager lock: operations call these while
    // the manager that runs them holds it; they read the built network) ----
    operation* find_operation(int type, coordinate_kind kind, int index) override;
    operation* find_operation(int type, coordinate_kind kind, const std::string& name) override;
    operation* find_operation(coordinate_kind kind, int index) override;
    operation* find_operation(coordinate_kind kind, const std::string& name) override;
    operation* find_operation_by_type(int type, int index) override;
    operation* find_operation_by_type(int type, const std::string& name) override;
    /// Nothing for an index below 0. Within the point's datum to the wanted
    /// kind (or to 0x0112 when the datum differs), along the datum chain when
    /// the datum differs or a geocentric/geographic kind is wanted in another
    /// low form, then within the target datum to the kind.
    void convert_point(coordinate_point& point, int index, coordinate_kind kind) override;
    void convert_point(coordinate_point& point, const std::string& name, coordinate_kind kind) override;

    // ---- Geodetic datums ------------------------------------------------------------
    /// -1 when a datum of the same CRS name exists (case ignored); else a
    /// copy appended and entered in the name map. The new index.
    int add_geodetic_datum(const geo2::geodetic_datum& datum);
    /// add_geodetic_datum, then select_main_datum; the main index.
    int add_main_geodetic_datum(const geo2::geodetic_datum& datum);
    /// The datum at an index in the list; null for -1 and out of range; for
    /// codes below -1 the datum datum_name_by_index names.
    geo2::geodetic_datum* geodetic_datum(int code);
    /// In range: itself; -1 or out of range: the main index; below -1: the
    /// index of datum_name_by_index(code).
    int resolve_index(int code);
    /// The CRS name of an index (>= 0), of the WGS 84 (-2) or GRS 1980 (-3)
    /// datum, or of the first datum equal to the default WGS 84 datum (any
    /// other code, and the fallback of -2 and -3); "??" when none.
    std::string datum_name_by_index(int code);

    /// Index finders, -1 when none; `except` >= 0 skips that index.
    int find_datum_index(const std::string& name) const;
    int find_other_datum_index(const std::string& name, int except) const;
    /// CRS name, then ellipsoid name, holding every word (case ignored).
    int find_datum_index_by_words(const std::vector<std::string>& words) const;
    int find_other_datum_index_by_words(const std::vector<std::string>& words, int except) const;
    /// The name map's entry (exact), else the main index.
    int datum_index_by_name(const std::string& name);
    /// Datums whose CRS name holds every word.
    int count_datums_by_words(const std::vector<std::string>& words) const;

    /// Datum finders: the main datum first, then the list; null when none.
    geo2::geodetic_datum* find_geodetic_datum(const std::string& name);
    geo2::geodetic_datum* find_other_geodetic_datum(const std::string& name, int except);
    geo2::geodetic_datum* find_geodetic_datum_by_words(const std::vector<std::string>& words);
    geo2::geodetic_datum* find_other_geodetic_datum_by_words(const std::vector<std::string>& words, int except);
    /// Equal ellipsoid and meridian.
    geo2::geodetic_datum* find_equal_datum(const geo2::geodetic_datum& datum);
    /// geodetic_datum::matches in modes 3, then 2, at tolerance 0.001.
    geo2::geodetic_datum* find_datum_by_words_and_datum(const std::vector<std::string>& words,
                                                        const geo2::geodetic_datum& datum);
    geo2::geodetic_datum* find_datum_by_words_and_datum(const std::vector<std::string>& words,
                                                        const geo2::geodetic_datum& datum,
                                                        const std::vector<int>& modes);

    /// -1 and nothing changed for a null datum, an empty name, an old CRS
    /// name not in the name map, or a new name another datum holds (case
    /// ignored). Otherwise CRS and datum name, the name map, the vertical
    /// references, the definitions and (for the main datum) the geodetic
    /// system follow. The datum's index.
    int rename_geodetic_datum(geo2::geodetic_datum* datum, const std::string& new_name);
    int rename_geodetic_datum(const std::string& name, const std::string& new_name);
    /// The datum at resolve_index(code) assigned from `datum`, its names
    /// followed everywhere as by a rename; for the main datum it is selected
    /// anew and the map projection moves to the new ellipsoid. -1 for no
    /// index or a new name another datum holds.
    int replace_geodetic_datum(int code, const geo2::geodetic_datum& datum);
    int replace_geodetic_datum(const std::string& name, const geo2::geodetic_datum& datum);
    /// 1 when b follows a directly, -1 when a follows b, else 0 (also for
    /// b -1).
    int datum_order(const std::string& name_a, const std::string& name_b) const;
    static int index_order(int a, int b);

    // ---- Transformation definitions ----------------------------------------------------
    /// -1 for null, equal names (exact) or a name whose index is < 0; else
    /// a definition "S to T" (the transformation cloned or taken over) through
    /// add_transformation_definition.
    int add_transformation(const std::string& source_name, const std::string& target_name,
                           std::unique_ptr<transformation> t);
    int add_transformation(const std::string& source_name, const std::string& target_name,
                           const transformation* t);
    /// The same names in the same direction replace that definition's
    /// transformation by a clone; otherwise a copy is appended. Indexes from
    /// datum_index_by_name; returns find_definition_index of them.
    int add_transformation_definition(const geo2::transformation_definition& definition);
    transformation* find_transformation(const std::string& source_name, const std::string& target_name);
    geo2::transformation_definition* find_transformation_definition(const std::string& source_name,
                                                                    const std::string& target_name);
    geo2::transformation_definition* transformation_definition(int index);
    /// The first definition of indexes (a, b) or (b, a); -1 also for negative.
    int find_definition_index(int a, int b) const;
    static std::string definition_source_name(const geo2::transformation_definition& definition);
    static std::string definition_target_name(const geo2::transformation_definition& definition);
    std::size_t definition_count() const;
    /// The coordinate epoch of every time-dependent Helmert definition (mode
    /// and reference epoch not 0); the number changed.
    int set_epoch(double epoch);
    /// Definitions' names to indexes (case ignored) and the model files
    /// registered; true when every definition resolved.
    bool resolve_definitions();
    /// Its x, y and height files with kinds 1, 2, 3, each when not empty.
    void register_shift_grid_files(const geo2::shift_grid* grid);
    /// Geoid files of the geoid kinds 1, 11, 12, kind 3.
    void register_geoid_files();

    // ---- Vertical datums -----------------------------------------------------------------
    /// The reference datum's existing vertical datum unchanged, else a new
    /// one (on the main datum it takes the map projection's length unit).
    geo2::vertical_datum* add_vertical_datum(const std::string& name, const std::string& reference_name);
    /// The vertical datum of v's reference, cleared, assigned from v and
    /// resolved.
    geo2::vertical_datum* add_vertical_datum(const geo2::vertical_datum& v);
    geo2::vertical_datum* vertical_datum(const std::string& reference_name);
    geo2::vertical_datum* vertical_datum_by_index(int index);
    geo2::vertical_datum* main_vertical_datum();
    std::size_t vertical_datum_count() const;
    /// The model list, null without a vertical datum or models.
    const geo2::vertical_datum::model_list* vertical_models(const std::string& reference_name);
    const geo2::vertical_datum::model_list* vertical_models(int index);
    const geo2::vertical_datum::model_list* vertical_models();
    /// Index -1 the main datum; n -1 the sum; 0 without a vertical datum.
    double fixed_offset(int index, int n);
    double fixed_offset(int index, int n, const unit_of_measure& unit);
    /// Reference index, models' empty datum names (the main CRS name) and
    /// models' datum indexes.
    void resolve_vertical_datum(geo2::vertical_datum& v);

    /// Model operations; the datum of the model by name (case ignored) or by
    /// index code; null or false when refused.
    vertical_model* find_vertical_model(const std::string& reference_name, int model_id,
                                        const std::string& file_name, const std::string& datum_name);
    vertical_model* find_vertical_model(const std::string& reference_name, int model_id,
                                        const std::string& file_name, int datum_code);
    vertical_model* find_geoid_model(const std::string& reference_name, const geoid* prototype,
                                     const std::string& datum_name);
    vertical_model* find_geoid_model(const std::string& reference_name, const geoid* prototype, int datum_code);
    vertical_model* add_geoid_model(const std::string& reference_name, const grid_model_item& parameters,
                                    const std::string& datum_name, int model_kind);
    vertical_model* add_geoid_model(const std::string& reference_name, const grid_model_item& parameters,
                                    int datum_code, int model_kind);
    vertical_model* add_geoid_model(const std::string& reference_name, const geoid* prototype,
                                    const std::string& datum_name, int model_kind);
    vertical_model* add_geoid_model(const std::string& reference_name, const geoid* prototype, int datum_code,
                                    int model_kind);
    /// The single name is the reference and the model's datum. The plain
    /// forms refuse exactly 0, the unit forms |v| <= 2.220446049250313e-16.
    vertical_model* find_fixed_offset(const std::string& name, double metres);
    vertical_model* find_fixed_offset(const std::string& name, double value, const unit_of_measure& unit);
    vertical_model* add_fixed_offset(const std::string& name, double metres);
    vertical_model* add_fixed_offset(const std::string& name, double value, const unit_of_measure& unit);
    /// An existing vertical datum only (its reference found case ignored);
    /// the plain forms also answer true for an old value (or value) of 0.
    bool replace_fixed_offset(const std::string& name, double old_metres, double new_metres);
    bool set_fixed_offset(const std::string& name, double metres);
    bool replace_fixed_offset(const std::string& name, double old_value, double new_value,
                              const unit_of_measure& unit);
    bool set_fixed_offset(const std::string& name, double value, const unit_of_measure& unit);

    // ---- Projection and engineering datum of the main datum -----------------------------
    /// clear_projection(), then a copy.
    void set_projection(const geo2::projection& p);
    void set_map_projection(std::unique_ptr<geo2::map_projection> mp);
    void set_map_projection(const geo2::map_projection& mp);
    void set_shift_grid(std::unique_ptr<geo2::shift_grid> grid);
    void set_shift_grid(const geo2::shift_grid& grid);
    /// clear_engineering(), then a copy.
    void set_engineering_datum(const geo2::engineering_datum& e);
    void set_engineering_grid(const transform* grid, bool clone);

    /// Plain: the object or null. By index: only for the main index. By
    /// name: only when datum_index_by_name(name) is the main index (so also
    /// for a name not in the map).
    const geo2::map_projection* map_projection();
    const geo2::map_projection* map_projection(int index);
    const geo2::map_projection* map_projection(const std::string& name);
    const geo2::shift_grid* shift_grid();
    const geo2::shift_grid* shift_grid(int index);
    const geo2::shift_grid* shift_grid(const std::string& name);
    geo2::projection* projection();
    geo2::projection* projection(int index);
    geo2::projection* projection(const std::string& name);
    const geo2::engineering_grid* engineering_grid();
    const geo2::engineering_grid* engineering_grid(int index);
    const geo2::engineering_grid* engineering_grid(const std::string& name);
    geo2::engineering_datum* engineering_datum();
    geo2::engineering_datum* engineering_datum(int index);
    geo2::engineering_datum* engineering_datum(const std::string& name);

    /// A transverse Mercator UTM zone on the main datum's ellipsoid ("UTM zone
    /// 31N", EPSG 16031; south adds 100 and FN 10000000); the current map
    /// projection unchanged without a main datum.
    const geo2::map_projection* set_utm_zone(int zone, bool north);

    // ---- Used files and plain state ---------------------------------------------------------
    /// A copy of the registry.
    used_file_registry used_files() const;
    std::size_t datum_count() const;
    int wgs84_match() const;
    void set_wgs84_match(int match);

private:
    using lock_t = std::lock_guard<std::recursive_mutex>;

    // The words search of find_wgs84_datum; -1 when none.
    int search_wgs84_words(bool search_itrf, int& match) const;
    // The codes after a WGS 84 index was found with `match`.
    void note_wgs84_index(int index, int match);
    // The datum the added one is tied to; -1 when none is chosen.
    int choose_tie_datum(const geo2::ellipsoid& reference) const;
    // add_wgs84_datum's steps for any datum; whether the tie was added.
    int add_tied_datum(const geo2::geodetic_datum& datum, bool set_codes);

    // Conversion internals (the caller holds the lock).
    void set_input(const vertex& v, int index, coordinate_kind kind);
    void update_result(int index, coordinate_kind kind);
    vertex result_for(int index, coordinate_kind kind, std::uint16_t* status);
    // The result invalid and both caches NaN.
    void forget_result() noexcept;
    // Every operation's points (the calling thread's) invalidated.
    void invalidate_operations();
    // Only the operations of the two lists, not the conversion chains.
    void invalidate_listed_operations();
    // Every operation's points invalidated, then the point set into the
    // operations it enters, on the calling thread.
    void push_input(const coordinate_point& point);
    // After a failed conversion: both caches NaN and the operations as right
    // after the input was set, so nothing computed on the way is reused.
    void restore_input() noexcept;

    // The breadth-first chains between every pair of datums.
    void search_paths();
    // The name map's entry, else the main index (no lock).
    int map_or_main(const std::string& name) const;
    // Configures a conversion step of datum `index` and adds it to its chain.
    void add_conversion_step(operation* op, const std::string& name, int index);

    void copy_items(const coordinate_manager& other);
    void copy_contents(const coordinate_manager& other);
    bool in_range(int index) const noexcept;
    int name_map_index(const std::string& name) const;
    // List scan by CRS name, case ignored; -1 when none.
    int scan_name(const std::string& name, int except) const;
    int scan_words(const std::vector<std::string>& words, int except, bool with_ellipsoid) const;
    // The main datum first, then the list; `test` on each.
    template <typename Test>
    geo2::geodetic_datum* first_main_then_list(Test test);
    // Vertical references and definitions follow a datum's new name.
    void follow_datum_rename(const std::string& old_name, const std::string& new_name);
    bool name_held_by_other(const std::string& name, int index) const;
    std::pair<std::string, int> model_datum(const std::string& name) const;
    std::pair<std::string, int> model_datum(int code);
    geo2::vertical_datum* existing_vertical_datum(const std::string& name);
    bool is_main_index(int index);
    void default_units();

    mutable std::recursive_mutex lock_;

    bool ready_ = false;
    geo2::unit_of_measure own_length_unit_;
    geo2::unit_of_measure own_angle_unit_;
    std::vector<std::unique_ptr<geo2::geodetic_datum>> geodetic_datums_;
    std::vector<std::unique_ptr<geo2::transformation_definition>> transformation_definitions_;
    std::vector<std::unique_ptr<geo2::vertical_datum>> vertical_datums_;
    geo2::projection main_projection_;
    geo2::engineering_datum main_engineering_datum_;
    std::map<std::string, int> datum_name_map_;
    std::vector<operation*> datum_operations_;
    std::vector<operation*> transformation_operations_;
    datum_transformation_table datum_transformations_;
    datum_conversion_table datum_conversions_;
    coordinate_point input_point_;
    // The thread that last pushed the input into the operations.
    std::thread::id input_thread_;
    coordinate_point result_point_;
    double convergence_cache_;
    double scale_cache_[2];
    authorized_alias_item geodetic_system_;
    authorized_alias_item horizontal_system_;
    int main_datum_index_ = -1;
    int wgs84_index_ = -1;
    int wgs84_match_ = -1;
    int satellite_datum_index_ = -1;
    error_policy input_error_policy_{error_policy::kNotSet};
    error_policy result_error_policy_{error_policy::kNotSet};
    used_file_registry used_files_;
};

}  // namespace Zav::geo2
