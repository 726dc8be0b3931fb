// The WKT writer: turns the library's ellipsoids, meridians, datums,
// projections, vertical and engineering systems and datum transformations
// into the WKT 1 dialect (with the library's own TRANSFORM, PROJECTION_NAME,
// METADATA, AREA and PARAM_MT methods) that wkt_reader reads back. Every
// object kind has a node writer (fills a wkt_object, says whether it wrote)
// and a text writer (name ending in _to_string: the node's text, or "" when
// nothing was written). The core (settings, numbers, small nodes) lives in
// wkt_writer.cpp, the CRS nodes in wkt_writer_crs.cpp and the
// transformations in wkt_writer_transformation.cpp.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geo2/base/items/area_of_use.h"
#include "geo2/base/items/authority.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/coordinate_kind.h"

namespace Zav::geo2 {
class coordinate_manager;
class datum_ellipsoid;
class datum_meridian;
class engineering_datum;
class engineering_grid;
class fixed_vertical_offset;
class geodetic_datum;
class geoid_model;
class map_projection;
class projection;
class shift_grid;
class transformation;
class transformation_definition;
class transformation_grid;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
class transform_manager;
class vertical_datum;
}  // namespace Zav::geo2

namespace Zav::geo2::wkt {

// ---- The clock of METADATA timestamps ---------------------------------------

/// The local broken-down time of `t` (thread-safe conversion). Throws
/// std::runtime_error("could not convert calendar time to local time") when
/// the time cannot be converted.
std::tm local_time_of(std::time_t t);

/// The source of "now" as local time; may throw.
using local_time_clock = std::function<std::tm()>;

/// The current local time through the process-wide clock (by default
/// local_time_of(std::time(nullptr))). What the clock throws propagates.
std::tm current_local_time();

/// Replaces the process-wide clock for its lifetime (tests), restoring the
/// previous one on destruction. Not meant to be nested across threads.
class scoped_local_time_clock {
public:
    explicit scoped_local_time_clock(local_time_clock clock);
    ~scoped_local_time_clock();
    scoped_local_time_clock(const scoped_local_time_clock&) = delete;
    scoped_local_time_clock& operator=(const scoped_local_time_clock&) = delete;

private:
    local_time_clock previous_;
};

/// One writer belongs to one thread at a time; two writers share nothing.
class wkt_writer {
public:
    /// A projection parameter id with its numeric value or text.
    using numeric_parameter = std::pair<int, double>;
    using text_parameter = std::pair<int, std::string>;

    /// 0 plain mode (EPSG dataset, survey-set text), 1 extended mode (adds
    /// the ellipsoid's UNIT, a UNIT in every projection PARAMETER,
    /// PROJECTION_NAME and the FITTED_CS DATUM). Other values act as plain
    /// mode except in SPHEROID. Extra decimals 0, compact text.
    explicit wkt_writer(int output_mode) : output_mode_(output_mode) {}

    /// The METADATA record written after a survey CRS set; callers fill it
    /// before writing. Writing a time-dependent Helmert sets its t (and an
    /// empty name to "time_dep").
    metadata_info metadata;

    // ---- Settings --------------------------------------------------------------
    /// Stores n when n >= 0; a negative n leaves the old count.
    void set_extra_decimals(int n)
    {
        if (n >= 0)
            extra_decimals_ = n;
    }
    int extra_decimals() const noexcept { return extra_decimals_; }
    void set_pretty(bool pretty) noexcept { pretty_ = pretty; }
    bool pretty() const noexcept { return pretty_; }
    int output_mode() const noexcept { return output_mode_; }
    /// Extra decimals 0 and compact text.
    void reset_format() noexcept
    {
        extra_decimals_ = 0;
        pretty_ = false;
    }

    // ---- Number text (classic locale) -------------------------------------------
    /// digits >= 0: that many decimals; else balanced precision plus the
    /// extra decimals. Trailing zeros and a trailing point are removed.
    std::string format_number(double x, int digits) const;
    /// The text read as a decimal number (std::invalid_argument or
    /// std::out_of_range when it is none), written balanced.
    std::string format_number_text(const std::string& text) const;
    /// unit_of_measure::resolve.
    static unit_of_measure resolve_unit(const unit_of_measure& unit, std::int32_t unit_type);
    /// A copy of `unit` when its factor is above kFactorThreshold and it is
    /// named, else a copy of `fallback`.
    static unit_of_measure choose_unit(const unit_of_measure& unit, const unit_of_measure& fallback);

    // ---- Small nodes (wkt_writer.cpp); node writers clear their node ----------
    /// AUTHORITY["text","code"]; false (nothing) for a code <= 0 or no text.
    bool write_authority(const authority& a, wkt_object& node) const;
    std::string authority_to_string(const authority& a) const;
    /// UNIT[name, factor (16 decimals), AUTHORITY]; "metre" is written
    /// "meter", an empty name "***UNKNOWN NAME***"; false for an unnamed unit
    /// of factor exactly 1.
    bool write_unit(const unit_of_measure& unit, wkt_object& node) const;
    std::string unit_to_string(const unit_of_measure& unit) const;
    /// AREA[name or "Area", BBOX[west, east, south, north], AUTHORITY] of an
    /// area in degrees; false unless east >= west and north >= south.
    bool write_area(const area_of_use<double>& area, wkt_object& node) const;
    std::string area_to_string(const area_of_use<double>& area) const;
    /// METADATA[name, version, source and code, timestamp, t, AREA, comment];
    /// false for version 0. An empty timestamp writes the current local
    /// time (YYYYMMDDTHHMMSS); the clock's failure propagates.
    bool write_metadata(const metadata_info& info, wkt_object& node) const;
    std::string metadata_to_string(const metadata_info& info) const;

    // PARAMETER forms: each appends one node to `parent`.
    void add_text_parameter(std::string_view name, const std::string& text, wkt_object& parent) const;
    /// Balanced number.
    void add_number_parameter(std::string_view name, double x, wkt_object& parent) const;
    /// Number by the unit's precision, with the UNIT child when it writes.
    void add_unit_parameter(std::string_view name, double x, const unit_of_measure& unit, wkt_object& parent) const;
    /// As add_unit_parameter with 3 more decimals (rates).
    void add_rate_parameter(std::string_view name, double x, const unit_of_measure& unit, wkt_object& parent) const;
    /// As add_unit_parameter, the UNIT child only in extended mode.
    void add_mode_unit_parameter(std::string_view name, double x, const unit_of_measure& unit,
                                 wkt_object& parent) const;
    /// PARAMETER[name, UNIT[…]].
    void add_unit_only_parameter(std::string_view name, const unit_of_measure& unit, wkt_object& parent) const;
    /// Nothing for x < 0; else PARAMETER["transformation_accuracy", x
    /// (balanced), UNIT].
    void add_accuracy_parameter(double x, const unit_of_measure& unit, wkt_object& parent) const;
    void add_authority(const authority& a, wkt_object& parent) const;
    void add_unit(const unit_of_measure& unit, wkt_object& parent) const;
    /// AXIS["name", DIRECTION].
    void add_axis(std::string_view name, std::string_view direction, wkt_object& parent) const;

    // ---- CRS nodes (wkt_writer_crs.cpp) ----------------------------------------
    /// SPHEROID[name, a, 1/f (0 for a sphere), UNIT (not in mode 0),
    /// AUTHORITY]: a in metres with 4 decimals in mode 0, else in the
    /// ellipsoid's unit with 6. Always true.
    bool write_ellipsoid(const datum_ellipsoid& ellipsoid, wkt_object& node) const;
    std::string ellipsoid_to_string(const datum_ellipsoid& ellipsoid) const;
    /// PRIMEM[name, longitude in degrees, AUTHORITY]; `angle_unit` is not
    /// used (the longitude is always written in degrees). Always true.
    bool write_prime_meridian(const datum_meridian& meridian, const unit_of_measure& angle_unit,
                              wkt_object& node) const;
    std::string prime_meridian_to_string(const datum_meridian& meridian, const unit_of_measure& angle_unit) const;
    /// DATUM[datum name, SPHEROID, the transformation in TOWGS84 mode when
    /// given and written, datum AUTHORITY]. Always true.
    bool write_datum(const geodetic_datum& datum, const transformation* t, wkt_object& node);
    std::string datum_to_string(const geodetic_datum& datum, const transformation* t);
    /// GEOGCS[CRS name, (DATUM, PRIMEM, UNIT with children), AUTHORITY].
    bool write_geographic_crs(const geodetic_datum& datum, const transformation* t, wkt_object& node,
                              bool with_children);
    std::string geographic_crs_to_string(const geodetic_datum& datum, const transformation* t);
    /// Appends (PROJECTION_NAME in extended mode and) PROJECTION with the
    /// method flag, then the set parameters of a unit kind in increasing id;
    /// false only for a null projection.
    bool write_projection(const map_projection* projection, wkt_object& parent, bool with_method) const;
    std::string projection_to_string(const map_projection* projection) const;
    /// Appends the PARAMETER of one parameter id (nothing for ids without a
    /// name or the class's omissions).
    void write_projection_parameter(const map_projection& projection, int id, double value,
                                    wkt_object& parent) const;
    std::string projection_parameter_to_string(const map_projection& projection, int id, double value) const;
    /// PROJCS[name, GEOGCS, PROJECTION…, PARAMETER…, grid_shift PARAM_MT,
    /// UNIT, AUTHORITY]; false without map projection. The name is the
    /// manager's projected name, else composed and stored back. The manager
    /// may be null only without children.
    bool write_projected_crs(coordinate_manager* manager, const projection& definition, const geodetic_datum& datum,
                             const transformation* t, wkt_object& node, bool with_children);
    std::string projected_crs_to_string(coordinate_manager* manager, const projection& definition,
                                        const geodetic_datum& datum, const transformation* t);
    /// VERT_CS[name, VERT_DATUM[datum name, 2005, AUTHORITY], AXIS, UNIT,
    /// AUTHORITY]. Always true.
    bool write_vertical_crs(const vertical_datum& datum, wkt_object& node, bool with_children) const;
    std::string vertical_crs_to_string(const vertical_datum& datum) const;
    /// COMPD_CS[name, PROJCS, VERT_CS, AUTHORITY]; false without manager.
    bool write_compound_projected_crs(coordinate_manager* manager, const vertical_datum& vertical,
                                      const projection& definition, const geodetic_datum& datum,
                                      const transformation* t, wkt_object& node);
    std::string compound_projected_crs_to_string(coordinate_manager* manager, const vertical_datum& vertical,
                                                 const projection& definition, const geodetic_datum& datum,
                                                 const transformation* t);
    /// COMPD_CS[name, GEOGCS, VERT_CS, AUTHORITY]; true only when both
    /// children were written.
    bool write_compound_geographic_crs(coordinate_manager& manager, const vertical_datum& vertical,
                                       const geodetic_datum& datum, const transformation* t, wkt_object& node);
    std::string compound_geographic_crs_to_string(coordinate_manager& manager, const vertical_datum& vertical,
                                                  const geodetic_datum& datum, const transformation* t);
    /// FITTED_CS[name, DATUM (extended mode), PARAM_MT["engineering"], base
    /// CRS]; false when the grid's PARAM_MT is not written.
    bool write_fitted_crs(coordinate_manager* manager, const engineering_datum& datum, const wkt_object& base,
                          wkt_object& node);
    std::string fitted_crs_to_string(coordinate_manager* manager, const engineering_datum& datum,
                                     const wkt_object& base);
    /// PARAM_MT["engineering", …] of a grid defined by one point (method 1)
    /// or two points (method 2); false (node untouched) otherwise.
    bool write_local_grid(const engineering_grid* grid, wkt_object& node) const;
    std::string local_grid_to_string(const engineering_grid* grid) const;
    /// "Local Grid " and the FNV-1a hash of the grid's stripped PARAM_MT
    /// text (current pretty flag and extra decimals), 8 lower-case hex
    /// digits.
    std::string local_grid_default_name(const engineering_datum& datum) const;
    /// The set parameters with a unit kind, increasing id; true when any.
    static bool numeric_parameters(const map_projection& projection, std::vector<numeric_parameter>& out);
    /// The set parameters as texts, increasing id, id 0 dropped when asked;
    /// true when any.
    static bool text_parameters(const map_projection& projection, std::vector<text_parameter>& out, bool drop_id_0);

    // ---- Transformations (wkt_writer_transformation.cpp) ---------------------
    /// By transformation type: PARAM_MT (or TOWGS84 for a Helmert in
    /// TOWGS84 mode); false for null and kinds it cannot write.
    bool write_transformation(const transformation* t, bool towgs84_mode, wkt_object& node);
    std::string transformation_to_string(const transformation* t, bool towgs84_mode);
    /// Helmert PARAM_MT (full form) or, with `parameters_only`, its value
    /// parameters appended to the node. False for null or a stored method
    /// code outside the Helmert table.
    bool write_helmert(const transformation_matrix* t, wkt_object& node, bool parameters_only,
                       bool geocentric_codes) const;
    std::string helmert_to_string(const transformation_matrix* t) const;
    /// Time-dependent PARAM_MT; sets the metadata t (and an empty name).
    bool write_time_dependent_helmert(const transformation_matrix_epoch* t, wkt_object& node);
    std::string time_dependent_helmert_to_string(const transformation_matrix_epoch* t);
    /// Appends the offsets, factors, "dim" and the A and B tables.
    bool write_polynomial_parameters(const transformation_polynomial* t, wkt_object& parent) const;
    std::string polynomial_parameters_to_string(const transformation_polynomial* t) const;
    /// PARAM_MT["grid_shift", …]; false for another coordinate kind or
    /// interpolation or without file.
    bool write_shift_grid(const shift_grid& grid, wkt_object& node) const;
    std::string shift_grid_to_string(const shift_grid& grid) const;
    bool write_nadcon(const transformation_grid& t, wkt_object& node) const;
    std::string nadcon_to_string(const transformation_grid& t) const;
    bool write_ntv2(const transformation_grid& t, wkt_object& node) const;
    std::string ntv2_to_string(const transformation_grid& t) const;
    /// The grid_shift PARAM_MT, or CONCAT_MT with the projections (always,
    /// whatever the file format), carrying their linear unit.
    bool write_grid_transformation(const transformation_grid& t, wkt_object& node) const;
    std::string grid_transformation_to_string(const transformation_grid& t) const;
    /// TRANSFORM[name, GEOGCS source, GEOGCS target, PARAM_MT, AUTHORITY];
    /// false when either datum is not in the manager or the transformation
    /// writes nothing.
    bool write_transformation_definition(coordinate_manager& manager, const transformation_definition& definition,
                                         wkt_object& node);
    std::string transformation_definition_to_string(coordinate_manager& manager,
                                                    const transformation_definition& definition);

    // ---- Vertical models (wkt_writer_vertical.cpp) ------------------------------
    /// PARAM_MT["Geoid_Height_Model" (or "Height_Correction_Model" for kind
    /// 12), name, file, model datum name, file format (upper case), file type
    /// "binary", file_unit (the grid unit), interpolation, data_mask and
    /// accuracy when set, zav_id (0 without id), UNIT (the value unit),
    /// method AUTHORITY]; false (nothing) for a model without geoid.
    bool write_geoid_model(const geoid_model& model, wkt_object& node) const;
    std::string geoid_model_to_string(const geoid_model& model) const;
    /// PARAM_MT["Vertical_Offset", vertical_offset in metres, accuracy when
    /// set, UNIT, method AUTHORITY or EPSG 9616]; false for an invalid offset.
    bool write_vertical_offset(const fixed_vertical_offset& model, wkt_object& node) const;
    std::string vertical_offset_to_string(const fixed_vertical_offset& model) const;
    /// TRANSFORM[transformation name, the model PARAM_MT (several in a
    /// CONCAT_MT, in model order), the horizontal CRS of the first known model
    /// datum (PROJCS for a grid in metres or grid units on a projected datum,
    /// else GEOGCS; the first datum's GEOGCS for a name the manager lacks;
    /// none without datums), VERT_CS, AUTHORITY]. False without models or
    /// for a model of another kind.
    bool write_vertical_transformation(const vertical_datum& datum, coordinate_manager& manager, wkt_object& node);
    std::string vertical_transformation_to_string(const vertical_datum& datum, coordinate_manager& manager);

    // ---- Survey CRS sets (wkt_writer_survey.cpp) --------------------------------
    /// The manager (prepared first when not ready; false when it stays
    /// unready or has no main datum). Single form, when `single` and a
    /// Helmert to WGS 84 exists: the main datum's CRS with TOWGS84 becomes
    /// the node. Otherwise the set form appends to the node: the main
    /// datum's CRS, the other datums' CRSs in index order, every definition's
    /// TRANSFORM and the main datum's vertical TRANSFORM. In both forms
    /// METADATA follows when the metadata name is not empty (the name then
    /// becomes the manager's own name, else the main CRS name).
    bool write_survey_crs(coordinate_manager& manager, wkt_object& node, bool single);
    /// The first manager in set form appended as a child; false when there
    /// is none.
    bool write_survey_crs(transform_manager& managers, wkt_object& node);
    /// The text of the above (roots one after the other, no enclosing
    /// node), "" when nothing was written.
    std::string survey_crs_to_string(coordinate_manager& manager, bool single);
    std::string survey_crs_to_string(transform_manager& managers);
    /// The CRS of one datum, its angular unit the manager's: COMPD_CS with
    /// PROJCS or GEOGCS when it has a vertical datum, else PROJCS or GEOGCS
    /// (PROJCS when its projection definition has a map projection); with
    /// `secondary` false and an engineering grid, FITTED_CS around it.
    bool write_crs(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t,
                   wkt_object& node, bool secondary);
    std::string crs_to_string(coordinate_manager& manager, const geodetic_datum& datum, const transformation* t);
    /// The CRS of a datum for an output kind (bit 2 geographic, bit 4
    /// projected). The main datum (by the geodetic system name): its whole
    /// CRS for the manager's own output kind, else PROJCS for bit 4 with a
    /// map projection, else GEOGCS for bit 2. Another datum: its CRS
    /// (never FITTED_CS) for bit 2. False otherwise.
    bool write_crs_of_kind(coordinate_manager& manager, const std::string& datum_name, coordinate_kind kind,
                           wkt_object& node);

private:
    /// The text-writer pattern: run the node writer on an empty node.
    template <class Write>
    std::string node_text(Write&& write) const
    {
        wkt_object node;
        if (!write(node))
            return {};
        return node.to_string(pretty_);
    }
    std::string balanced(double x) const;
    std::string unit_based(double x, const unit_of_measure& unit, int more_decimals) const;
    void add_unit_parameter_impl(std::string_view name, double x, const unit_of_measure& unit, int more_decimals,
                                 bool with_unit, wkt_object& parent) const;
    bool write_towgs84(const transformation_matrix& t, wkt_object& node) const;
    bool write_polynomial(const transformation_polynomial& t, wkt_object& node) const;
    bool write_geographic_offsets(const transformation& t, wkt_object& node) const;
    bool write_norway(const transformation& t, wkt_object& node) const;
    /// The projection and its ellipsoid's axes inside a PARAM_MT or
    /// INVERSE_MT of a grid transformation.
    void write_grid_projection(const map_projection& projection, std::string_view keyword, const std::string& name,
                               wkt_object& node) const;

    int extra_decimals_ = 0;
    bool pretty_ = false;
    int output_mode_ = 0;
};

}  // namespace Zav::geo2::wkt
