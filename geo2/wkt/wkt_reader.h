// The WKT reader: turns a parsed WKT document (one or more top-level CRS,
// TRANSFORM and METADATA nodes) into the datums, definitions and names of one
// survey's coordinate manager. Every problem is explained in the reader's
// message text; no input makes it throw. The node families are read in files
// of their own (wkt_node_readers.cpp for the shared leaves,
// wkt_reader_geographic.cpp for GEOGCS and its children, wkt_reader.cpp for
// the entry points, COMPD_CS and METADATA).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/base/items/area_of_use.h"
#include "geo2/base/items/authority.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/helmert_slots.h"

namespace Zav::geo2 {
class coordinate_manager;
class datum_ellipsoid;
class datum_item;
class datum_meridian;
class engineering_grid;
class geodetic_datum;
class geoid;
class map_projection;
class shift_grid;
class transformation_definition;
class transform_manager;
class transformation;
class unit_item;
}  // namespace Zav::geo2

namespace Zav::geo2::wkt {

/// The METADATA record of a survey CRS document (also written by the WKT
/// writer). A reading keeps the values of the last METADATA node read.
struct metadata_info {
    std::string name;
    std::string source;
    int code = 0;
    std::string timestamp;
    /// Degrees: west, south, east, north.
    area_of_use<double> area;
    double version = 2.0;
    /// Decimal year.
    double t = 0.0;
    std::string comment;
    /// Set by a caller that filled the record itself: the reader then skips
    /// the document's METADATA node.
    bool metadata_supplied = false;
};

/// One accepted PARAMETER child: the name lower-cased (ASCII letters) with
/// blanks turned into "_", value 1 as written (empty when absent) and the
/// first direct UNIT child (an unnamed unit of factor 1 and type 0 without
/// one).
struct parameter_entry {
    std::string name;
    std::string value;
    unit_of_measure unit;

    /// Factor above kFactorThreshold and a non-empty unit name.
    bool has_unit() const noexcept { return unit.factor() > kFactorThreshold && !unit.name().empty(); }
};

using parameter_list = std::vector<parameter_entry>;

/// One reader serves one thread; it may read several documents in turn (the
/// message text starts afresh with each, the metadata record carries over).
class wkt_reader {
public:
    /// A reading never takes a manager beyond this many geodetic datums or
    /// transformation definitions: the operation network pairs every datum
    /// with every other, and a survey set holds a handful.
    static constexpr std::size_t kMaxDatums = 256;
    static constexpr std::size_t kMaxDefinitions = 256;

    /// Empty message text, default metadata record.
    wkt_reader() = default;

    /// Every problem found since the last create_survey_crs, in order,
    /// without separators.
    const std::string& message() const noexcept { return message_; }
    metadata_info& metadata() noexcept { return metadata_; }
    const metadata_info& metadata() const noexcept { return metadata_; }

    // ---- Entry points (wkt_reader.cpp) ------------------------------------
    /// Reads a document into `manager`: clears the message text; a root
    /// without children gives "WKT object is empty.", a root with a keyword
    /// (a single node, not a document) "Incorrect root WKT object
    /// submitted", both false with nothing read. Otherwise METADATA (unless
    /// the record is marked supplied), then every top-level node in order (a
    /// failing node makes the result false and the loop goes on), the main
    /// datum selected from datum 0 when all went well, the operations built
    /// when `build_operations` is set (an error of the build is caught,
    /// reported and clears the operations) and the manager prepared whatever
    /// the result. Unknown keywords are skipped.
    bool create_survey_crs(const wkt_object& document, coordinate_manager& manager, bool build_operations);
    bool create_survey_crs(const const_wkt_object& document, coordinate_manager& manager, bool build_operations);
    /// Only for a root without keyword (else false, no message): reads into
    /// a fresh manager and, on success, appends a copy to `managers`.
    bool create_survey_crs(const wkt_object& document, transform_manager& managers, bool build_operations);
    bool create_survey_crs(const const_wkt_object& document, transform_manager& managers, bool build_operations);

    /// The first METADATA node of the document in depth-first order (the
    /// root included) into `out`; nothing changes without one. Fields by
    /// parameter name; a missing AREA appends "Failed to create area of use. "
    /// and returns false (the other fields are still read).
    bool read_metadata(const wkt_object& document, metadata_info& out);
    bool read_metadata(const const_wkt_object& document, metadata_info& out);

    /// COMPD_CS: its PROJCS, GEOGCS and VERT_CS children in order (a failing
    /// child appends "Projected CRS failure inside a Compound CRS. ",
    /// "Geographic CRS failure inside a Compound CRS. " or "Vertical CRS
    /// failure inside a Compound CRS. " and the loop goes on);
    /// then, whatever the result, the manager's own name and the name of the
    /// whole set become the COMPD_CS name and its AUTHORITY the manager's.
    /// Another keyword: "Not of type compound", false. `name` is the name of
    /// the geographic CRS read last.
    bool create_compound_crs(const wkt_object& node, std::string& name, coordinate_manager& manager);
    /// The read-only form; a bare container stands for its first child.
    bool create_compound_crs(const const_wkt_object_node& node, std::string& name, coordinate_manager& manager);

    // ---- Geographic CRS (wkt_reader_geographic.cpp) ------------------------
    /// Reads the GEOGCS into a new datum, adds it to the manager (a CRS name
    /// already held is not added again), sets `name` to its CRS name and the
    /// manager's angle unit to the GEOGCS unit; a TOWGS84 becomes a definition
    /// from the new datum to the manager's WGS 84 datum (added from the WGS 84
    /// ellipsoid when there is none). Failure: "Could not construct
    /// Geographic CRS", nothing added.
    bool create_geographic_crs(const wkt_object& node, std::string& name, unit_of_measure& angle_unit,
                               coordinate_manager& manager);
    /// The read-only form with a fresh unnamed angle unit; a bare container
    /// stands for its first child.
    bool create_geographic_crs(const const_wkt_object_node& node, std::string& name, coordinate_manager& manager);
    /// GEOGCS → datum: CRS name and authority, the angle unit (its first
    /// UNIT, degree without one; a UNIT that cannot be read fails), then
    /// DATUM and PRIMEM children in order while all went well, then the
    /// datum's unit. `t` receives a transformation read inside the DATUM.
    bool read_geographic_crs(const wkt_object& node, geodetic_datum& datum, unit_of_measure& angle_unit,
                             std::unique_ptr<transformation>& t);
    /// DATUM → datum name and authority, SPHEROID, TOWGS84 (the later of
    /// several transformation children wins); a failing child ends the loop.
    bool read_datum(const wkt_object& node, geodetic_datum& datum, std::unique_ptr<transformation>& t);
    /// SPHEROID[name, a, rf or b, AUTHORITY, UNIT]: a scaled by the UNIT
    /// (metre without one); value 2 above 1000 as written is the semi-minor
    /// axis (scaled), else the unscaled inverse flattening (0 a sphere).
    /// Refused with "Invalid ellipsoid parameters. " unless a > 0 and value 2
    /// is 0, in (1, 1000] or above 1000 with 0 < b <= a. The target is
    /// replaced only on success.
    bool read_ellipsoid(const wkt_object& node, datum_ellipsoid& target);
    /// PRIMEM[name, longitude in degrees whatever the unit, AUTHORITY]; the
    /// meridian's unit becomes `angle_unit`.
    bool read_prime_meridian(const wkt_object& node, datum_meridian& target, const unit_of_measure& angle_unit);
    /// TOWGS84 of exactly seven values: a position-vector seven-parameter
    /// matrix in metre, arc-second and part per million, form 0.
    bool read_towgs84(const wkt_object& node, std::unique_ptr<transformation>& t);

    // ---- Shared node readers (wkt_node_readers.cpp) ------------------------
    /// The leading decimal number of a text (blanks and one sign allowed in
    /// front), classic locale; 0 for no number, NaN, infinity, hexadecimal
    /// forms and values beyond the double range.
    static double to_double(std::string_view text) noexcept;
    /// The leading decimal integer of a text; 0 for none or beyond int.
    static int to_int(std::string_view text) noexcept;
    /// Value i of a node through to_double / to_int; 0 beyond the last.
    static double value_as_double(const wkt_object& node, std::uint32_t index);
    static int value_as_int(const wkt_object& node, std::uint32_t index);

    /// The node's direct PARAMETER children (keyword test) with a name and a
    /// value or a unit, in order.
    static parameter_list read_parameters(const wkt_object& node);
    /// The first entry named as the key lower-cased; an empty entry when
    /// none.
    static const parameter_entry& find_parameter(const parameter_list& list, std::string_view key);
    static bool has_parameter(const parameter_list& list, std::string_view key);
    /// The value as a number, converted from the entry's unit to `target`
    /// when the entry has a unit.
    static double parameter_value(const parameter_entry& entry, const unit_of_measure& target);
    static double parameter_value(const parameter_entry& entry);

    /// The first direct AUTHORITY child (keyword test) with exactly two
    /// values into `target` (name as written, code by to_int); true when it
    /// was copied, else `target` is left as it was.
    static bool read_authority(const wkt_object& node, authority& target);
    /// The same into the datum-level record of a geodetic, vertical or
    /// engineering datum.
    static bool read_datum_authority(const wkt_object& node, datum_item& target);
    /// The node itself when it is AREA, else its first AREA child, with the
    /// first BBOX child (west, east, south, north, degrees) and the AREA's
    /// AUTHORITY. Missing AREA or BBOX: "Failed to create area of use. ",
    /// false, `target` unchanged.
    bool read_area_of_use(const wkt_object& node, area_of_use<double>& target);

    /// The first definition of the list (a bare container stands for its
    /// first child) with that keyword and a two-value AUTHORITY of that name
    /// and code, copied into `found`; else "Not enough parameters in
    /// authorized definition. " and false.
    bool find_authorized_definition(std::string_view keyword, const std::string& authority_name, int code,
                                    const std::vector<const_wkt_object>& definitions, wkt_object& found);
    /// find_authorized_definition for SPHEROID, then read_ellipsoid.
    bool read_authorized_ellipsoid(const std::string& authority_name, int code,
                                   const std::vector<const_wkt_object>& definitions, datum_ellipsoid& target);
    /// find_authorized_definition for PRIMEM, then read_prime_meridian with
    /// the degree.
    bool read_authorized_meridian(const std::string& authority_name, int code,
                                  const std::vector<const_wkt_object>& definitions, datum_meridian& target);

    /// Index of the first child at or after `start` passing the keyword
    /// test, or -1.
    static int child_index(const wkt_object& node, std::string_view keyword, int start = 0);
    /// The first direct child passing the keyword test, or null.
    static const wkt_object* first_child(const wkt_object& node, std::string_view keyword);
    /// The first UNIT child into `item` (its unit-changed hook runs): true
    /// without a UNIT child, false only when the UNIT cannot be read.
    static bool read_unit_child(const wkt_object& node, unit_item& item);
    /// A UNIT node read as a usable unit: a catalogue unit by code or name,
    /// or a named unit whose own factor is a finite number above
    /// kFactorThreshold.
    static bool read_usable_unit(const wkt_object& unit_node, unit_of_measure& unit);

    /// ASCII letters lower-cased, whatever the process locale.
    static std::string lower_case(std::string_view text);
    /// lower_case, then every blank turned into "_".
    static std::string parameter_name(std::string_view text);
    /// Leading white space removed, the text begins with the word (case
    /// kept).
    static bool begins_with(std::string_view text, std::string_view word);
    /// Leading white space removed, equal when case, white space and
    /// punctuation are ignored.
    static bool loosely_equals(std::string_view text, std::string_view word);
    /// The word occurs in the text, case ignored.
    static bool contains(std::string_view text, std::string_view word);
    /// Model kinds by name.
    static bool is_horizontal_offset_model(std::string_view name);
    static bool is_fixed_offset_model(std::string_view name);
    static bool is_geoid_model(std::string_view name);

    // ---- Projected CRS (wkt_reader_projected.cpp) ---------------------------
    /// PROJCS → the manager's projection: its first GEOGCS (read as a
    /// geographic CRS; without one the CRS named by `name`, whose angular
    /// unit then reads the angle parameters), the map projection from the
    /// PROJECTION name and the PARAMETER list, the linear unit (metre without
    /// UNIT) as the manager's length unit, an optional correction grid, and
    /// the manager's and the projected part's name and authority. Messages:
    /// "Not of type proj_cs. " (not a PROJCS, or no datum of that name),
    /// "Geographic CRS failure inside a Projected CRS. ", "Projection could
    /// not be created. " (the datum read stays), "Correction grid shift was
    /// present, but could not be created." (not a failure).
    bool create_projected_crs(const wkt_object& node, std::string& name, coordinate_manager& manager);
    /// The read-only form; a bare container stands for its first child.
    bool create_projected_crs(const const_wkt_object_node& node, std::string& name, coordinate_manager& manager);
    /// The map projection of a PROJCS node on `ellipsoid`: null without a
    /// PARAMETER, without children or without a PROJECTION value; named and
    /// authorised from the first child passing the PROJECTION_NAME test.
    std::unique_ptr<map_projection> read_projection(const datum_ellipsoid& ellipsoid,
                                                    const unit_of_measure& angle_unit, const wkt_object& projcs);
    /// The projection factory's object named `method` with the two units; null
    /// after "Projection could not be created. " (a constructor's geo_error
    /// text and a blank come first).
    std::unique_ptr<map_projection> create_projection(const datum_ellipsoid& ellipsoid, const std::string& method,
                                                      const parameter_list& parameters,
                                                      const unit_of_measure& angle_unit,
                                                      const unit_of_measure& linear_unit);

    // ---- Grid shift models (wkt_reader_grid.cpp) ------------------------------
    /// A horizontal-offset-model PARAM_MT into `grid`: coordinates,
    /// difference and geoid files, interpolation, format and factors; false
    /// on the first unusable parameter (an empty required value, unknown
    /// coordinates, a file name that is not plain and relative, which also
    /// appends its refusal). Fields no parameter names keep their values.
    bool read_grid_shift_model(const wkt_object& node, shift_grid& grid);
    /// The first PARAM_MT child of a PROJCS whose name passes the
    /// horizontal-offset test: `present` set and its reading returned.
    bool find_correction_grid(const wkt_object& projcs, shift_grid& grid, bool& present);
    /// CONCAT_MT[projection, grid shift model, projection, UNIT] → a grid
    /// transformation between the two projections; "Construction of grid
    /// transformation failed. " when none was built.
    bool read_grid_transformation(const wkt_object& node, std::unique_ptr<transformation>& t);

    // ---- Transformation definitions (wkt_reader_transformation.cpp) -----------
    /// TRANSFORM[name, GEOGCS source, GEOGCS target, PARAM_MT or CONCAT_MT,
    /// AUTHORITY] → `definition`; on success datums the manager (when
    /// given) lacks are added. Messages: "Not of type transform.",
    /// "Transformation definition does not have both from and to datum
    /// (geog_cs). " and those of the method readers.
    bool read_transformation_definition(const wkt_object& node, transformation_definition& definition,
                                        coordinate_manager* manager);
    /// A PARAM_MT → a transformation chosen by method name or EPSG method code.
    bool read_param_mt_transformation(const wkt_object& node, std::unique_ptr<transformation>& t,
                                      const geodetic_datum& source, const geodetic_datum& target);
    bool read_nadcon_shift(const parameter_list& parameters, std::unique_ptr<transformation>& t);
    bool read_ntv2_shift(const parameter_list& parameters, std::unique_ptr<transformation>& t);
    /// The rows of the method table after the null transformation: by name
    /// or EPSG method code `m`; "Transformation not supported." otherwise.
    bool read_transformation_method(const wkt_object& node, const std::string& method, int m,
                                    const parameter_list& parameters, std::unique_ptr<transformation>& t,
                                    const geodetic_datum& source, const geodetic_datum& target);
    /// Geographic offsets or Molodensky (values in metre, degree, ppm).
    bool read_geographic_transformation(const std::string& method, int m, const parameter_list& parameters,
                                        std::unique_ptr<transformation>& t, const geodetic_datum& source,
                                        const geodetic_datum& target);
    /// "Time specific transformations not yet implemented. ", false.
    bool read_time_specific_transformation();

    // ---- Helmert family and polynomial (wkt_reader_helmert.cpp) ---------------
    /// method "geocentric_translation", "position_vector", "helmert",
    /// "coordinate_frame" or a Molodensky-Badekas name.
    bool read_matrix_transformation(const wkt_object& node, std::unique_ptr<transformation>& t,
                                    std::string_view method);
    /// method "coordinate_frame" or "position_vector".
    bool read_time_dependent_transformation(const wkt_object& node, std::unique_ptr<transformation>& t,
                                            std::string_view method);
    bool read_polynomial_transformation(const wkt_object& node, std::unique_ptr<transformation>& t);
    /// One parameter into the value slots; false when it is not a value
    /// (with "Warning: unidentified parameter in matrix value list. " unless
    /// it is "matrix").
    bool read_matrix_value(const parameter_entry& entry, helmert_slots& slots);
    /// One parameter into the rate slots; false when it is not a rate (with
    /// "Warning: unidentified parameter in matrix rates list. " unless it is
    /// an epoch).
    bool read_matrix_rate(const parameter_entry& entry, helmert_slots& slots);

    // ---- Vertical CRS and vertical models (wkt_reader_vertical.cpp) ----------
    /// VERT_CS → a fresh vertical datum whose reference datum is named `name`
    /// (the geographic CRS read last), added to the manager.
    bool create_vertical_crs(const wkt_object& node, std::string& name, coordinate_manager& manager);
    /// The read-only form; a bare container stands for its first child.
    bool create_vertical_crs(const const_wkt_object_node& node, std::string& name, coordinate_manager& manager);
    /// VERT_CS[name, VERT_DATUM[name, type, AUTHORITY], UNIT, AXIS, AUTHORITY]
    /// into `datum`: the VERT_DATUM name and AUTHORITY at the datum level, the
    /// UNIT as the datum's unit (its hook runs), the VERT_CS AUTHORITY as the
    /// datum's own; the type and AXIS are not read. Messages: "Not of type
    /// vertical_cs", "Not enough parameters in vertical_cs parameter list. ",
    /// "Not enough parameters in vertical datum parameter list. ".
    bool read_vertical_crs(const wkt_object& node, vertical_datum& datum);
    /// A vertical TRANSFORM into `datum`: the horizontal system (PROJCS, else
    /// GEOGCS, else datum 0 for a lone VERT_CS), then the PARAM_MT, CONCAT_MT
    /// and VERT_CS children in order up to the first failure (models added
    /// before it stay), then the AUTHORITY and the name as the datum's
    /// transformation item. Messages: "Vertical transformation not of type
    /// transform. ", "No elements in vertical transformation. ", "Vertical
    /// transformation referred to a non-existent horizontal CRS. ", "No
    /// geographic CRS found - Vertical to vertical transformations are not
    /// currently supported. ", "No models in concat_mt list of vertical
    /// transformation. " and those of the model readers; a model refused
    /// without a message of its own gives "Vertical model could not be
    /// added. ".
    bool read_vertical_transformation(const wkt_object& node, vertical_datum& datum, coordinate_manager& manager);
    /// The read-only form; a bare container stands for its first child.
    bool create_vertical_transformation(const const_wkt_object_node& node, vertical_datum& datum,
                                        coordinate_manager& manager);
    /// One model PARAM_MT added to `datum`: a fixed offset ("vertical_offset"
    /// in the PARAM_MT's UNIT, metre without one; an offset of exactly 0 adds
    /// nothing and succeeds; without the parameter false and no message) or a
    /// geoid model on the datum its model name names, else on datum
    /// `horizontal_index` (named `horizontal_name`). Messages: "Vertical model
    /// not of type param_mt.", "Vertical model does not have enough
    /// parameters." and those of read_geoid_model.
    bool read_vertical_model(const wkt_object& node, const std::string& horizontal_name, int horizontal_index,
                             vertical_datum& datum, coordinate_manager& manager);
    /// A geoid or height-correction model PARAM_MT → `model` (kind 11 or 12
    /// in `kind`; `model_name` the geodetic datum it names, empty when none).
    /// A model file name must be plain and relative ("Geoid model file name
    /// not accepted: '...'. " otherwise). Messages: "Geoid not of PARAM_MT
    /// type. ", "Could not construct geoid object - file type or
    /// interpolation method not supported. ".
    bool read_geoid_model(const wkt_object& node, std::unique_ptr<geoid>& model, int& kind, std::string& model_name);

    // ---- Local grids (wkt_reader_local_grid.cpp) -------------------------------
    /// FITTED_CS[name, PARAM_MT["engineering", ...], PROJCS/COMPD_CS/GEOGCS,
    /// VERT_CS, DATUM]: the systems are read into the manager (a failing one
    /// makes the result false, the loop goes on); when all succeeded the last
    /// engineering PARAM_MT defines the grid of a new engineering datum named
    /// after the FITTED_CS (the DATUM gives its datum name and authority),
    /// which replaces the manager's. Not a FITTED_CS: false, no message.
    bool create_fitted_crs(const wkt_object& node, std::string& name, coordinate_manager& manager);
    /// PARAM_MT["engineering", PARAMETER...] → `grid` by one point (scales
    /// and a rotation or a pair of azimuths, degrees) or, with "x_local_to",
    /// by two points; the PARAM_MT AUTHORITY becomes the grid's. Messages:
    /// "Not of type param_mt and name of engineering grid. ", "Not enough
    /// parameters in engineering grid. ".
    bool read_engineering_grid(const wkt_object& node, engineering_grid& grid);

private:
    // The node families are read in files of their own, all members of this
    // one class; they share these helpers and the state below.

    /// Appends a message as given (messages carry their own trailing blank).
    void append(std::string_view text) { message_.append(text); }
    /// A node of a read-only tree as an editable one; a bare container
    /// stands for its first child.
    static wkt_object editable_node(const const_wkt_object_node& node);
    /// Whether the manager may take `datums` more geodetic datums and
    /// `definitions` more definitions; when not, "Too many coordinate
    /// reference systems in WKT document. " is appended once and the reading
    /// stops at the node being read.
    bool room_for(const coordinate_manager& manager, std::size_t datums, std::size_t definitions);
    bool limit_reached() const noexcept { return limit_reached_; }

    /// One top-level node of a document; whether it was read.
    bool read_top_level_node(const wkt_object& node, std::string& name, coordinate_manager& manager);
    /// A top-level TRANSFORM: a vertical transformation (a VERT_CS child) into
    /// the collected vertical datum, an engineering grid (a first child named
    /// "engineering") handed to the manager, or else a datum transformation
    /// definition added to the manager.
    bool read_transform_node(const wkt_object& node, coordinate_manager& manager);
    /// After the loop: the main datum and the names from datum 0 (when all
    /// went well), the build when asked, the preparation; the result.
    bool finish_survey_crs(coordinate_manager& manager, bool result, bool build_operations);

    std::string message_;
    metadata_info metadata_;
    bool limit_reached_ = false;
    /// The vertical transformations of a document collect here; the vertical
    /// part flag says whether any was read, so the finished vertical datum is
    /// handed to the manager on the main datum.
    vertical_datum collected_vertical_;
    bool vertical_part_ = false;
};

}  // namespace Zav::geo2::wkt
