// WKT texts of the dataset's transformations, written from their rows: the
// library's TRANSFORM form (short parameter names, PARAM_MT, accuracy) and the
// GEOGTRAN form (METHOD and the dataset's names), either direction, with the
// values converted to the units the library's readers expect.
#include <cstdint>
#include <limits>
#include <string>

#include "geo2/base/items/sexagesimal.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/transformation_wkt_head.h"

namespace Zav::geo2 {
namespace {

// The unit the library reads a Helmert parameter in, 0 for others.
std::int64_t helmert_target_unit(std::int64_t parameter)
{
    if (parameter >= 8605 && parameter <= 8607)
        return 9001;
    if (parameter >= 8608 && parameter <= 8610)
        return 9104;
    if (parameter == 8611)
        return 9202;
    if (parameter == 8617 || parameter == 8618 || parameter == 8667)
        return 9001;
    return 0;
}

// The same with the rates and the reference epoch of time-dependent methods.
std::int64_t geocentric_target_unit(std::int64_t parameter)
{
    if (parameter >= 1040 && parameter <= 1042)
        return 1042;
    if (parameter >= 1043 && parameter <= 1045)
        return 1043;
    if (parameter == 1046)
        return 1041;
    if (parameter == 1047)
        return 1029;
    if (parameter >= 8605 && parameter <= 8611)
        return helmert_target_unit(parameter);
    return 0;
}

// The evaluation point of Molodensky-Badekas keeps its sign in reverse.
bool direction_applies(std::int64_t parameter) { return parameter != 8617 && parameter != 8618 && parameter != 8667; }

std::string geocentric_method_name(std::int64_t method)
{
    switch (method) {
    case 1031:
        return "geocentric_translation";
    case 1032:
        return "coordinate_frame";
    case 1033:
        return "position_vector";
    case 1053:
        return "time_dependent_position_vector";
    case 1056:
        return "time_dependent_coordinate_frame";
    default:
        return {};
    }
}

}  // namespace

std::string epsg_dataset::method_node(int kind, const std::string& method) const
{
    if (kind == 0)
        return "PARAM_MT[" + quote(method) + ",";
    if (kind == 1)
        return "METHOD[" + quote(method) + "],";
    return {};
}

std::string epsg_dataset::transformation_tail(int kind, std::int64_t method, double accuracy,
                                              const named_parameters& values, std::string& error) const
{
    std::string text = parameters_wkt(method, values, error, false);
    if (kind == 0) {
        text += "PARAMETER[" + quote("transformation_accuracy") + "," + writer_->format_number(accuracy, -1) + "]," +
                authority_wkt(method) + "],";
    }
    return text;
}

std::string epsg_dataset::transformation_wkt(std::int64_t code, int kind, std::string& error, std::int64_t rotation)
{
    if (code == std::numeric_limits<std::int64_t>::min()) {
        error += "No transform found. ";
        return {};
    }
    const double direction = code < 0 ? -1.0 : 1.0;
    if (code < 0)
        code = -code;
    std::string text;
    bool written_as_geocentric = false;
    for_each_operation_row(code, [&](const operation_row& row) {
        std::int64_t source = row.source;
        std::int64_t target = row.target;
        if (rotation != 0) {
            const auto found = rotation_sources_.find(rotation);
            const std::int64_t unrotated = found == rotation_sources_.end() ? 0 : found->second;
            if (source == rotation)
                source = unrotated;
            if (target == rotation)
                target = unrotated;
        }
        const std::int64_t method = row.method;
        if (geocentric_methods.count(method) != 0) {
            text = geocentric_transformation_wkt(code, kind, error);
            // These methods are written as stored; say so when the reverse
            // was asked for.
            if (direction < 0 && !text.empty())
                error += "Not Reversible. Original order used. ";
            written_as_geocentric = true;
            return false;
        }
        const auto method_name = method_names_.find(method);
        if (method_name == method_names_.end())
            return true;
        const auto parameters = operation_parameter_rows(code);
        if (!parameters)
            return true;

        text = head_keyword(kind) + "[" + quote(row.name) + ",";
        const std::int64_t first = direction > 0 ? source : target;
        const std::int64_t second = direction > 0 ? target : source;
        text += crs_wkt(first, false, 0, error) + ",";
        text += crs_wkt(second, false, 0, error) + ",";
        std::string keyword = method_keyword(method);
        if (method != 9603 && method != 9606 && method != 9607 && method != 9636 && method != 1063)
            keyword = normalized_name({}, method_name->second, 0);
        text += method_node(kind, keyword);

        named_parameters values;
        for (const parameter_row& row_value : *parameters) {
            const std::int64_t parameter = row_value.parameter;
            const std::string& file = row_value.file;
            const auto parameter_name = parameter_names_.find(parameter);
            if (!file.empty()) {
                if (kind == 1) {
                    values[file] = 0.0;
                } else if (kind == 0) {
                    std::string file_parameter;
                    if (parameter_name != parameter_names_.end())
                        file_parameter = normalized_name({}, parameter_name->second, 2);
                    else if (file.ends_with(".las"))
                        file_parameter = "latitude_difference_file";
                    else if (file.ends_with(".los"))
                        file_parameter = "longitude_difference_file";
                    else if (file.ends_with(".gsb") || file.ends_with(".bin"))
                        file_parameter = "latitude_and_longitude_difference_file";
                    if (file_parameter.empty())
                        error += "Parameter not found. ";
                    else
                        text += "PARAMETER[" + quote(file_parameter) + "," + quote(file) + "],";
                }
                continue;
            }
            if (parameter_name == parameter_names_.end())
                continue;
            double value = row_value.value;
            std::int64_t unit = row_value.unit;
            // The tiny increase keeps 52.30 from reading as 52.2999...
            if (unit == 9110) {
                value = sexagesimal_dms_to_degrees(value + value * 5e-16);
                unit = 9102;
            } else if (unit == 9121) {
                value = sexagesimal_dmss_to_degrees(value + value * 5e-16);
                unit = 9102;
            }
            value = value_in_unit(value, unit, helmert_target_unit(parameter));
            std::string key = parameter_name->second;
            if (kind == 0) {
                const auto short_name = parameter_short_names_.find(key);
                if (short_name != parameter_short_names_.end())
                    key = short_name->second;
            }
            if (direction_applies(parameter))
                value *= direction;
            values[key] = value == 0.0 ? 0.0 : value;
        }
        text += transformation_tail(kind, method, row.accuracy, values, error);
        return true;
    });
    if (written_as_geocentric)
        return text;
    if (text.empty()) {
        error += "No transform found. ";
        return {};
    }
    return text + authority_wkt(code) + "]";
}

std::string epsg_dataset::geocentric_transformation_wkt(std::int64_t code, int kind, std::string& error)
{
    if (code == std::numeric_limits<std::int64_t>::min()) {
        error += "No transform found. ";
        return {};
    }
    if (code < 0)
        code = -code;
    std::string text;
    for_each_operation_row(code, [&](const operation_row& row) {
        if (method_names_.count(row.method) == 0)
            return true;
        const auto parameters = operation_parameter_rows(code);
        if (!parameters)
            return true;

        text = head_keyword(kind) + "[" + quote(row.name) + ",";
        text += crs_wkt(row.source, false, 0, error) + ",";
        text += crs_wkt(row.target, false, 0, error) + ",";
        text += method_node(kind, geocentric_method_name(row.method));

        named_parameters values;
        for (const parameter_row& row_value : *parameters) {
            const double value =
                value_in_unit(row_value.value, row_value.unit, geocentric_target_unit(row_value.parameter));
            std::string key = parameter_name(row_value.parameter);
            if (kind == 0)
                key = library_parameter_name(key);
            values[key] = value;
        }
        text += transformation_tail(kind, row.method, row.accuracy, values, error);
        return true;
    });
    if (text.empty()) {
        error += "No transform found. ";
        return {};
    }
    return text + authority_wkt(code) + "]";
}

std::string epsg_dataset::identity_transformation_wkt(int kind, std::int64_t first, std::int64_t second,
                                                      std::string& error)
{
    if (first == second)
        return {};
    const std::string name = normalized_name({}, crs_name(first) + "_TO_" + crs_name(second), case_style());
    std::string text = head_keyword(kind) + "[" + quote(name) + ",";
    text += crs_wkt(first, false, 1, error) + ",";
    text += crs_wkt(second, false, 1, error) + ",";
    if (kind == 0) {
        const named_parameters zero{{"dx", 0.0}, {"dy", 0.0}, {"dz", 0.0}};
        text += "PARAM_MT[" + quote("geocentric_translation") + "," + parameters_wkt(9603, zero, error, false) +
                "PARAMETER[" + quote("transformation_accuracy") + ",0]," + authority_wkt(9603) + "]]";
    } else if (kind == 1) {
        text += "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",0],"
                "PARAMETER[\"Y_Axis_Translation\",0],PARAMETER[\"Z_Axis_Translation\",0]]";
    }
    return text;
}

}  // namespace Zav::geo2
