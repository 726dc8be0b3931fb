// Reading a grid shift record from its WKT definition (grid file base
// names, geographic or projected shifts), its conversion into grid model
// parameters, its WKT text and the reader of the Shift and NadCon folders.
#include "geo2/catalogues/shift_model_info.h"

#include <exception>
#include <numbers>
#include <utility>

#include <boost/filesystem/path.hpp>

#include "foundation/files/fs_path.h"
#include "foundation/log/log.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/models/named_area_parameters.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/wkt_reader.h"

namespace Zav::geo2::wkt {

namespace {

// Turns the WKT definition of a grid shift into a record, and the record into model parameters or
// back into WKT. Parsing takes the TRANSFORM node first, with its id, its geographic systems and
// its method parameters, and then decides by the target code whether the input text is kept or a
// projected system is derived. The conversions read the fields that parsing filled, with 0 or an
// empty text standing for a value that was not given. The folder reader runs the same parsing on
// the definition files it is given.
constexpr int kGridShiftModelKind = 3;
// The length of "_file": a shorter parameter name cannot contain it.
constexpr std::size_t kMinFileParameterLength = 5;

std::string file_stem(const std::string& value)
{
    // Drops the folder part and the last extension: "grids/conus.las" gives "conus".
    return Zav::files_detail::to_fs_path(value).stem().string();
}

bool ends_with(const std::string& text, const std::string& end)
{
    // The size is compared first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The stem without its final one-letter marker or three-letter marker of a
// difference grid ("nzgd2kE" gives "nzgd2k", "abcX2C" gives "abc").
std::string difference_grid_base(const std::string& value, const char* letter, const char* other_letter,
                                 const char* marker)
{
    std::string stem = file_stem(value);
    // At most one marker goes. "abcX2C" ends in "C", so neither single letter matches and the
    // three-letter marker is tried. The comparison is case-sensitive.
    if (ends_with(stem, letter) || ends_with(stem, other_letter))
        stem.pop_back();
    else if (ends_with(stem, marker))
        stem.erase(stem.size() - 3);
    return stem;
}

datum_ellipsoid ellipsoid_of(const const_wkt_object_node& geographic_crs)
{
    // The fallback: returned unchanged when there is no SPHEROID, and under the SPHEROID's name
    // when its values cannot be read.
    datum_ellipsoid e = find_datum_ellipsoid(std::string());
    const const_wkt_object_node* spheroid = geographic_crs.find("SPHEROID");
    if (spheroid == nullptr)
        return e;
    // Read into a separate object, so that a failed read cannot leave half-read values in the
    // fallback.
    datum_ellipsoid read;
    wkt_reader reader;
    if (reader.read_ellipsoid(spheroid->to_wkt_object(), read))
        return read;
    e.set_name(spheroid->name());
    return e;
}

bool has_ellipsoid(const datum_ellipsoid& e)
{
    // A flattening of 0 is accepted, since it describes a sphere; an axis of 0 counts as not set.
    return e.semi_major_axis() > 0 && e.flattening() >= 0;
}

}  // namespace

shift_model_info::shift_model_info() = default;

shift_model_info::shift_model_info(const std::string& text)
{
    parse(text);
}

void shift_model_info::clear()
{
    // Copied before the assignment below, which overwrites the whole record, ellipsoids included.
    datum_ellipsoid source = source_ellipsoid;
    datum_ellipsoid target = target_ellipsoid;
    *this = shift_model_info();
    source_ellipsoid = source;
    target_ellipsoid = target;
}

bool shift_model_info::parse(const std::string& text)
{
    return parse_checked(text) == parse_outcome::parsed;
}

parse_outcome shift_model_info::parse_checked(const std::string& text)
{
    // The node pointers used below point into this document, so it has to live until the method
    // returns.
    const const_wkt_object document(text);
    const const_wkt_object_node* transform = document.find("TRANSFORM");
    if (transform == nullptr)
        return parse_outcome::incomplete;
    transform_name = transform->name();
    name = transform_name;
    transform_code = epsg_code_of(*transform);
    const const_wkt_object_node* zav = transform->child_with_value("AUTHORITY", "ZAV");
    // A missing "ZAV" authority is no failure: the id keeps its value, 0 in a new record, and
    // to_grid_model_parameters then returns the unassigned set. Only an id that is present but
    // unreadable stops the parse.
    if (zav != nullptr && !read_authority_id(zav->value(1), id, id_is_decimal))
        return parse_outcome::incomplete;

    int geographic_count = 0;
    for (const const_wkt_object_node& child : transform->children()) {
        if (child.is_keyword("GEOGCS")) {
            // Position decides the role: the first GEOGCS is the source and a later one the
            // target. With more than two, the last one stays as target.
            if (geographic_count++ == 0) {
                source_crs_code = epsg_code_of(child);
                source_crs_name = child.name();
                source_ellipsoid = ellipsoid_of(child);
            } else {
                target_crs_code = epsg_code_of(child);
                target_crs_name = child.name();
                target_ellipsoid = ellipsoid_of(child);
            }
            continue;
        }
        // The method stands either directly below the TRANSFORM or inside a concatenation, of
        // which only the "grid_shift" step is taken. Other children are passed over.
        const const_wkt_object_node* method = nullptr;
        if (child.is_keyword("PARAM_MT"))
            method = &child;
        else if (child.is_keyword("CONCAT_MT"))
            method = child.child_with_value("PARAM_MT", "grid_shift");
        if (method == nullptr)
            continue;
        epsg_method_code = epsg_code_of(*method);
        const auto* accuracy_parameter = method_parameter(*method, "transformation_accuracy");
        // Kept apart from the value because an accuracy of 0.0 is also the field's default and
        // could not be told from a missing one.
        has_accuracy = accuracy_parameter != nullptr;
        if (has_accuracy)
            accuracy = accuracy_parameter->value_as_double(1);
        for (const const_wkt_object_node& parameter : method->children()) {
            if (!parameter.is_keyword("PARAMETER"))
                continue;
            const std::string parameter_name = parameter.name();
            if (parameter_name.size() < kMinFileParameterLength || parameter_name.find("_file") == std::string::npos)
                continue;
            const std::string value = parameter.value(1);
            // The latitude and longitude files of a pair share one base name, so the first one
            // found settles grid_file and the loop ends. The easting and northing files below work
            // alike, once their direction marker is removed.
            if (parameter_name == "latitude_difference_file" || parameter_name == "longitude_difference_file") {
                grid_file = file_stem(value);
                break;
            }
            if (parameter_name == "easting_difference_file") {
                grid_file = difference_grid_base(value, "E", "X", "X2C");
                break;
            }
            if (parameter_name == "northing_difference_file") {
                grid_file = difference_grid_base(value, "N", "Y", "Y2C");
                break;
            }
            // Unlike the stems above, this value is stored whole, with its extension and any
            // folder part, so it has to pass the folder check before it is kept. The loop goes on
            // afterwards, so a later file parameter replaces this one.
            if (!model_file_name_is_safe(value))
                return parse_outcome::unsafe_file_name;
            grid_file = value;
        }
    }

    // A target geographic code marks a shift between two geographic systems, for which the input
    // text itself is the definition. Without one, the shift is taken to belong to a projected
    // system and the text is built below.
    if (target_crs_code != 0) {
        crs_wkt = text;
        return parse_outcome::parsed;
    }
    const const_wkt_object_node* projected = document.find("PROJCS");
    if (projected == nullptr)
        return parse_outcome::parsed;
    projected_crs_name = projected->name();
    if (const int code = epsg_code_of(*projected); code != 0)
        projected_crs_code = code;
    const const_wkt_object_node* method = document.find("PARAM_MT");
    if (method == nullptr)
        return parse_outcome::parsed;
    // The derived system is a copy of the PROJCS with the shift method attached. A PROJCS "Zone 1"
    // with the transform "Shift A" becomes "Zone 1 - Shift A". Its EPSG authority is removed
    // because the changed system is no longer the one that code names, and the "ZAV" id of the
    // transform takes its place when there is one.
    wkt_object derived = projected->to_wkt_object();
    derived.set_quoted_value(0, projected_crs_name + " - " + name);
    derived.remove_child(derived.child_with_value("AUTHORITY", "EPSG"));
    derived.add_child(method->to_wkt_object());
    if (zav != nullptr)
        derived.add_child(zav->to_wkt_object());
    crs_wkt = derived.to_string(false);
    return parse_outcome::parsed;
}

grid_model_parameters shift_model_info::to_grid_model_parameters() const
{
    // Id 0 means that no id was read, so there is no model to describe.
    if (id == 0)
        return grid_model_parameters::unassigned();
    named_area_parameters p;
    p.set_model_id(id_to_int(id), false);
    p.set_name(name);
    if (transform_code != 0)
        p.set_authority(authority("EPSG", transform_code));
    if (epsg_method_code != 0)
        p.set_method_authority(authority("EPSG", epsg_method_code));
    p.set_model_kind(kGridShiftModelKind, false);
    p.set_file_name(grid_file, false);
    p.set_file_folder(wkt_path.empty() ? std::string() : parent_folder(wkt_path), false);
    p.set_file_format(file_format, false);
    p.set_shift_kind(interpolation_method, false);
    p.set_interpolation(interpolation_method, false);
    // A unit is passed on only with both a usable factor and a name; otherwise the parameter set
    // keeps its own default.
    if (grid_unit.factor() > kFactorThreshold && !grid_unit.name().empty())
        p.set_grid_unit(grid_unit);
    if (value_unit.factor() > kFactorThreshold && !value_unit.name().empty())
        p.set_value_unit(value_unit);
    if (has_accuracy)
        p.set_accuracy(accuracy, false);
    // Ellipsoid values take precedence. Without usable ones the name of the geographic system is
    // handed over instead, and with neither the parameter stays unset. The target side follows the
    // same order.
    if (has_ellipsoid(source_ellipsoid))
        p.set_source_ellipsoid(source_ellipsoid, false);
    else if (!source_crs_name.empty())
        p.set_model_ellipsoid(source_crs_name, false);
    if (has_ellipsoid(target_ellipsoid))
        p.set_target_ellipsoid(target_ellipsoid, false);
    else if (!target_crs_name.empty())
        p.set_target_ellipsoid(target_crs_name, false);
    if (!source_crs_name.empty())
        p.set_ellipsoid_text(source_crs_name, false);
    if (!target_crs_name.empty())
        p.set_target_ellipsoid_text(target_crs_name, false);
    if (!projected_crs_name.empty())
        p.set_extra_text(projected_crs_name, false);
    if (!area_name.empty())
        p.name_area(area_name);
    return grid_model_parameters(p);
}

std::string shift_model_info::to_wkt() const
{
    if (transform_code == 0)
        return crs_wkt;
    wkt_object tree(crs_wkt);
    wkt_object* transform = tree.find("TRANSFORM");
    // Also the way out for a text derived from a PROJCS, which carries the method without a
    // TRANSFORM around it.
    if (transform == nullptr)
        return crs_wkt;
    // Works on a tree parsed from a copy of the text, so crs_wkt keeps its "ZAV" authority.
    transform->remove_child(transform->find_named("AUTHORITY", "ZAV"));
    return tree.to_string(false);
}

std::vector<std::shared_ptr<shift_model_info>> read_shift_model_files(const std::vector<std::string>& folders)
{
    // Uses parse_checked rather than parse because the outcome tells the reader which skipped
    // files deserve a warning.
    return read_model_records<shift_model_info>(folders, "Shift model", "grid file",
                                  [](shift_model_info& record, const std::string& text) { return record.parse_checked(text); });
}

}  // namespace Zav::geo2::wkt
