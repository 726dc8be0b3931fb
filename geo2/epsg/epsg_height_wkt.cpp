// WKT of height transformations from the dataset's rows: geoid models (a grid
// of geoid heights from a geographic 3D system) and fixed offsets between two
// vertical systems, as the library's model definitions read them.

#include <limits>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/transformation_wkt_head.h"

namespace Zav::geo2 {
namespace {

// Code of the parameter that holds the offset itself. Its row is the one that gets a fixed key, a
// conversion to metres and the sign of the direction.
constexpr std::int64_t kVerticalOffsetParameter = 8603;

// The geoid grid formats by file suffix (exact case), empty for others.
std::string geoid_file_format(const std::string& file)
{
    static constexpr std::pair<std::string_view, std::string_view> kFormats[] = {
        {".bin", "LLDLLD"}, {".byn", "NRCan"}, {".grd", "DSBB"}, {".gtx", "GTX"}};
    // The suffixes differ from one another, so at most one entry matches: "geoid.gtx" gives "GTX",
    // while "geoid.GTX" gives an empty text.
    for (const auto& [suffix, format] : kFormats)
        if (file.ends_with(suffix))
            return std::string(format);
    return {};
}

}  // namespace

// A negative code asks for the transformation from target to source. The row callback builds the
// text, and a text still empty afterwards means failure. Notes can be added to error even when a
// usable text is returned, so a non-empty error alone does not mean that the call failed.
std::string epsg_dataset::height_transformation_wkt(std::int64_t code, int kind, bool geographic_2d_source,
                                                    std::string& error)
{
    // The smallest 64-bit value has no positive counterpart, so the negation below would overflow.
    if (code == std::numeric_limits<std::int64_t>::min()) {
        error += "No transform found. ";
        return {};
    }
    // The sign has to be read before the code is made positive.
    double direction = code < 0 ? -1.0 : 1.0;
    code = code < 0 ? -code : code;
    std::string text;
    for_each_operation_row(code, [&](const operation_row& row) {
        std::int64_t source = row.source;
        if (geographic_2d_source) {
            // Looks for a geographic 2D system derived from the stored source. Without one the
            // stored source stays in use and only a note is added.
            const std::int64_t derived =
                select_code("source_geogcrs_code", source, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                            "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767");
            if (derived != 0)
                source = derived;
            else
                error += "No corresponding geographic 2d CRS was found. ";
        }
        const std::int64_t target = row.target;
        const std::int64_t method = row.method;

        const auto method_name = method_names_.find(method);
        // Both early returns come before text is assigned, so a row without a known method or
        // readable parameters leaves no half-written text.
        if (method_name == method_names_.end())
            return true;
        const auto parameters = operation_parameter_rows(code);
        if (!parameters)
            return true;

        text = head_keyword(kind) + "[" + quote(row.name) + ",";
        // Style 0 turns each run of blanks and punctuation into one underscore and keeps the case,
        // so "Geographic3D to ..." becomes the spelling tested next.
        std::string model = normalized_name({}, method_name->second, 0);
        if (contains(model, "Geographic3D_to"))
            model = "Geoid_Height_Model";
        if (method == kVerticalOffsetMethod) {
            model = "Fixed_Height_Offset";
        } else if (direction < 0) {
            // Only an offset can be turned round; others are written as stored.
            error += "Not Reversible. Original order used. ";
            // Resetting the direction also keeps the two systems in their stored order further
            // down.
            direction = 1.0;
        }
        text += method_node(kind, model);

        named_parameters values;
        std::string file_format;
        for (const parameter_row& row_value : *parameters) {
            const std::int64_t parameter = row_value.parameter;
            const std::string& file = row_value.file;
            if (file.empty()) {
                const auto parameter_name = parameter_names_.find(parameter);
                if (parameter_name == parameter_names_.end())
                    continue;
                std::string key = parameter_name->second;
                double value = row_value.value;
                if (parameter == kVerticalOffsetParameter) {
                    key = "vertical_offset";
                    const std::int64_t unit = row_value.unit;
                    // Ten international feet become 3.048 here. If the metre is not among the
                    // loaded units, the value stays as stored.
                    if (unit != kMetre && units_by_code_.count(kMetre) != 0)
                        value = value_in_unit(value, unit, kMetre);
                    // The sign and the swap of the two systems below belong together: +0.5 from A
                    // to B is written as -0.5 from B to A.
                    value *= direction;
                }
                if (kind == 0) {
                    const auto short_name = parameter_short_names_.find(key);
                    if (short_name != parameter_short_names_.end())
                        key = short_name->second;
                }
                values[key] = value;
            } else if (kind == 0) {
                const std::string format = geoid_file_format(file);
                if (format.empty())
                    error += "File format unknown. ";
                else
                    file_format = format;
                text += "PARAMETER[" + quote("geoid_model_file") + "," + quote(file) + "],";
            } else if (kind == 1) {
                // For this kind the file name itself is the key and the 0 only fills the value.
                values[file] = 0.0;
            }
        }
        // Only kind 0 sets the format. These two parameters are written once after the loop,
        // however many file rows there are, and the last recognised format counts.
        if (!file_format.empty()) {
            text += "PARAMETER[" + quote("file_format") + "," + quote(file_format) + "],";
            text += "PARAMETER[" + quote("interpolation_method") + "," + quote("spline") + "],";
        }
        text += transformation_tail(kind, method, row.accuracy, values, error);
        const std::int64_t first = direction > 0 ? source : target;
        const std::int64_t second = direction > 0 ? target : source;
        text += crs_wkt(first, false, 0, error) + ",";
        text += crs_wkt(second, false, 0, error) + ",";
        return true;
    });
    if (text.empty()) {
        error += "No transform found. ";
        return {};
    }
    // The code is positive by now, so a reversed offset carries the same authority code as the
    // forward one.
    return text + authority_wkt(code) + "]";
}

}  // namespace Zav::geo2
