// The version-9 schema names and the fixed conditions, kept sorted so a
// look-up is a binary search.
#include "geo2/epsg/epsg_schema.h"

#include <algorithm>
#include <iterator>

namespace Zav::geo2::epsg_schema {
namespace {

// Decides whether a table name, column name or condition text may enter a generated SELECT, by
// exact membership in three constant lists. The three public tests share one binary search, holds,
// and differ only in the list they pass. Each list must therefore stay in ascending byte order, or
// entries that are present can be reported as missing. The tests keep no other state and can be
// called in any order.
constexpr std::string_view kTables[] = {
    "epsg_alias", "epsg_area", "epsg_change", "epsg_coordinateaxis", "epsg_coordinateaxisname",
    "epsg_coordinatereferencesystem", "epsg_coordinatesystem", "epsg_coordoperation", "epsg_coordoperationmethod",
    "epsg_coordoperationparam", "epsg_coordoperationparamusage", "epsg_coordoperationparamvalue",
    "epsg_coordoperationpath", "epsg_datum", "epsg_deprecation", "epsg_ellipsoid", "epsg_namingsystem",
    "epsg_primemeridian", "epsg_supersession", "epsg_unitofmeasure", "epsg_versionhistory"};

// The columns of all tables form one list, so the check does not tie a column to its table. A
// listed column paired with a table that lacks it passes here and fails later, when SQLite
// compiles the statement.
constexpr std::string_view kColumns[] = {
    "action", "alias", "alias_code", "area_code", "area_east_bound_lon", "area_name", "area_north_bound_lat",
    "area_of_use", "area_of_use_code", "area_polygon_file_ref", "area_south_bound_lat", "area_west_bound_lon",
    "change_comment", "change_id", "cmpd_horizcrs_code", "cmpd_vertcrs_code", "codes_affected",
    "concat_operation_code", "coord_axis_abbreviation", "coord_axis_code", "coord_axis_name",
    "coord_axis_name_code", "coord_axis_order", "coord_axis_orientation", "coord_op_accuracy", "coord_op_code",
    "coord_op_method_code", "coord_op_method_name", "coord_op_name", "coord_op_scope", "coord_op_type",
    "coord_op_variant", "coord_ref_sys_code", "coord_ref_sys_kind", "coord_ref_sys_name", "coord_sys_code",
    "coord_sys_name", "coord_sys_type", "coord_tfm_version", "crs_scope", "data_source", "date_closed",
    "datum_code", "datum_name", "datum_scope", "datum_type", "deprecated", "deprecation_date", "deprecation_id",
    "deprecation_reason", "description", "dimension", "ellipsoid_code", "ellipsoid_name", "ellipsoid_shape",
    "example", "factor_b", "factor_c", "formula", "greenwich_longitude", "information_source", "inv_flattening",
    "iso_a2_code", "iso_a3_code", "iso_n_code", "naming_system_code", "naming_system_name", "object_code",
    "object_table_name", "op_path_step", "origin_description", "param_sign_reversal", "param_value_file_ref",
    "parameter_code", "parameter_name", "parameter_value", "prime_meridian_code", "prime_meridian_name",
    "projection_conv_code", "realization_epoch", "remarks", "replaced_by", "report_date", "reporter", "request",
    "reverse_op", "revision_date", "semi_major_axis", "semi_minor_axis", "show_crs", "show_operation",
    "single_operation_code", "sort_order", "source_crs_code", "source_geogcrs_code", "superceded_by", "supercedes",
    "superseded_by", "supersession_id", "supersession_type", "supersession_year", "tables_affected",
    "target_crs_code", "target_uom_code", "unit_of_meas_name", "unit_of_meas_type", "uom_code",
    "uom_code_source_coord_diff", "uom_code_target_coord_diff", "version_date", "version_history_code",
    "version_number", "version_remarks"};

// The conditions the library's own queries add to a one-column SELECT.
constexpr std::string_view kConditions[] = {
    "",
    "COORD_REF_SYS_KIND='geocentric'",
    "COORD_REF_SYS_KIND='geographic 2D'",
    "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0",
    "COORD_REF_SYS_KIND='geographic 3D' AND COORD_REF_SYS_CODE<32767",
    "COORD_REF_SYS_KIND='vertical'",
    "coord_op_type='conversion'",
    "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767",
    "datum_type='geodetic'",
    "datum_type='vertical'",
    "target_uom_code=9001 AND uom_code>9000 AND uom_code<9100",
    "target_uom_code=9101 AND uom_code>9100 AND uom_code<9107"};

// Taking the array by reference keeps its length N in the type, so a list can grow without a
// separate count to maintain. For the 21 tables a search needs about five comparisons.
template <std::size_t N>
bool holds(const std::string_view (&list)[N], std::string_view name)
{
    return std::binary_search(std::begin(list), std::end(list), name);
}

}  // namespace

// EPSG_DATUM in capitals is refused although SQLite itself ignores case in table names. An empty
// name is refused too.
bool is_table(std::string_view name) { return holds(kTables, name); }

// The same test serves the key and the selected column of a query, so both must be in lower case.
bool is_column(std::string_view name) { return holds(kColumns, name); }

// The text is matched, not parsed: datum_type='vertical' passes, but the same text with a trailing
// space does not. An empty condition passes because the list holds an empty entry.
bool is_fixed_condition(std::string_view condition) { return holds(kConditions, condition); }

}  // namespace Zav::geo2::epsg_schema
