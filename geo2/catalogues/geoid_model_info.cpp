// Reading a geoid model record from its WKT definition, its conversion into
// grid model parameters, its WKT text and the reader of the Geoid folders.
#include "geo2/catalogues/geoid_model_info.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <numbers>
#include <utility>

#include "foundation/log/log.h"
#include "foundation/text/string_conversion.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/models/named_area_parameters.h"
#include "geo2/base/items/read_unit.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/base/trimmed_text.h"

namespace Zav::geo2::wkt {

namespace {

constexpr int kGeoidHeightModelKind = 11;
constexpr int kHeightCorrectionModelKind = 12;
constexpr int kOtherModelKind = 1;
// Two-digit years below the pivot belong to the 2000s, the others to the 1900s: 19 becomes 2019
// and 20 becomes 1920. Numbers from 100 on are left as they are.
constexpr int kYearPivot = 20;

// Removes the last "(...)" of the text and trims the rest; `inside` gets
// what stood between the brackets. A last ")" before the last "(" counts as
// no brackets: nothing changes and the result is false.
bool remove_last_brackets(std::string& text, std::string* inside)
{
    // In "Geoid (Germany)" open is 6 and close 14: "Germany" goes to inside, 9 characters are
    // erased and trimming leaves "Geoid".
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    if (inside != nullptr)
        *inside = text.substr(open + 1, close - open - 1);
    text = trimmed(text.erase(open, close - open + 1));
    return true;
}

std::uint32_t year_from_file_name(const std::string& model_file)
{
    int year = str_extract_number(model_file, -1);
    if (year >= 0 && year < kYearPivot)
        year += 2000;
    else if (year >= kYearPivot && year < 100)
        year += 1900;
    return static_cast<std::uint32_t>(year);
}

datum_ellipsoid undefined_ellipsoid(const std::string& name)
{
    // The ellipsoid found for an empty name serves as the base and only its name is replaced;
    // to_grid_model_parameters tests the axes before it uses the result.
    datum_ellipsoid e = find_datum_ellipsoid(std::string());
    e.set_name(name);
    return e;
}

}  // namespace

geoid_model_info::geoid_model_info() = default;

geoid_model_info::geoid_model_info(std::string text) : wkt(std::move(text))
{
    parse();
}

bool geoid_model_info::parse_text(std::string text)
{
    return parse_text_checked(std::move(text)) == parse_outcome::parsed;
}

parse_outcome geoid_model_info::parse_text_checked(std::string text)
{
    wkt = const_wkt_object(std::move(text));
    return parse_checked();
}

bool geoid_model_info::parse()
{
    return parse_checked() == parse_outcome::parsed;
}

// Assigning a new record drops the document and the node pointers into it together, so none is
// left dangling. The other fields go too, wkt_path among them, so a path has to be set after
// parsing.
void geoid_model_info::reset()
{
    *this = geoid_model_info();
}

// The pointers set here lead into the record's own document and hold only as long as wkt is not
// replaced. The order of the children matters, since later ones overwrite what earlier ones set.
bool geoid_model_info::find_nodes(const const_wkt_object_node& transform)
{
    vertical_offset = false;
    method_node = horizontal_crs_node = geographic_crs_node = source_crs_node = vertical_crs_node = nullptr;
    for (const const_wkt_object_node& child : transform.children()) {
        if (child.is_keyword("CONCAT_MT")) {
            method_node = child.child("PARAM_MT");
            vertical_offset = true;
        } else if (child.is_keyword("PARAM_MT")) {
            method_node = &child;
        } else if (child.is_keyword("PROJCS") || child.is_keyword("FITTED_CS")) {
            // The system itself is the horizontal one, while its GEOGCS becomes the geographic
            // system and the provisional source. Without a GEOGCS both are null and, unless a
            // later sibling sets them, the definition is incomplete.
            horizontal_crs_node = &child;
            geographic_crs_node = source_crs_node = child.child("GEOGCS");
        } else if (child.is_keyword("GEOGCS")) {
            horizontal_crs_node = geographic_crs_node = source_crs_node = &child;
        } else if (child.is_keyword("VERT_CS")) {
            // With one VERT_CS the source stays the geographic system. With two, A then B, A
            // becomes the source and B the target, which is the layout of a height correction
            // model.
            if (vertical_crs_node != nullptr)
                source_crs_node = vertical_crs_node;
            vertical_crs_node = &child;
        }
    }
    return method_node != nullptr && horizontal_crs_node != nullptr && geographic_crs_node != nullptr &&
           source_crs_node != nullptr && vertical_crs_node != nullptr;
}

parse_outcome geoid_model_info::parse_checked()
{
    // Every field starts afresh, so a record parsed twice keeps nothing of
    // its first definition; a throwing id leaves the default record too.
    const_wkt_object document = std::move(wkt);
    // The document was moved out first because the reset clears wkt as well; it is put back before
    // any node pointer is taken from it.
    reset();
    wkt = std::move(document);
    try {
        return read_fields();
    } catch (...) {
        reset();
        throw;
    }
}

parse_outcome geoid_model_info::read_fields()
{
    const const_wkt_object_node* transform = wkt.find("TRANSFORM");
    if (transform == nullptr) {
        reset();
        return parse_outcome::incomplete;
    }
    transform_name = transform->name();
    description = name = transform_name;
    if (!find_nodes(*transform)) {
        reset();
        return parse_outcome::incomplete;
    }
    vertical_crs_name = vertical_crs_node->name();
    vertical_crs_code = epsg_code_of(*vertical_crs_node);
    geographic_crs_name = geographic_crs_node->name();
    geographic_crs_code = epsg_code_of(*geographic_crs_node);
    horizontal_crs_code = epsg_code_of(*horizontal_crs_node);
    description = transform_name + " - " + vertical_crs_name + " - " + vertical_crs_name;
    transform_code = epsg_code_of(*transform);

    // The id comes from the transform's ZAV authority or, failing that, from the "zav_id"
    // parameter. An authority that cannot be read rejects the definition instead of falling back.
    // With neither, the id stays 0 and to_grid_model_parameters yields unassigned parameters.
    if (const auto* zav = transform->child_with_value("AUTHORITY", "ZAV")) {
        if (!read_authority_id(zav->value(1), id, id_is_decimal)) {
            reset();
            return parse_outcome::incomplete;
        }
    } else if (const auto* zav_id = transform->find_named("PARAMETER", "zav_id")) {
        id = int_to_id(zav_id->value_as_int(1));
    }

    const const_wkt_object_node& method = *method_node;
    method_name = method.name();
    epsg_method_code = epsg_code_of(method);
    if (const auto* p = method_parameter(method, "geoid_model_file"))
        model_file = p->value(1);
    // Tested before the remaining parameters are read, and even when the parameter is missing and
    // the name is empty. The separate outcome lets the caller tell a refused name from an
    // incomplete definition.
    if (!model_file_name_is_safe(model_file)) {
        reset();
        return parse_outcome::unsafe_file_name;
    }

    // The model name "Geoid 2011 (Germany)" and the transform "ETRS89 to DHHN92 (2011)" give the
    // area "Germany" and the description "Germany - Geoid 2011 - ETRS89 to DHHN92". The field name
    // keeps its brackets, since only the copies are cut.
    if (const auto* p = method_parameter(method, "geoid_model_name")) {
        name = p->value(1);
        std::string model_name = name;
        std::string transform_copy = transform_name;
        remove_last_brackets(transform_copy, nullptr);
        if (remove_last_brackets(model_name, &area_name))
            model_name = area_name + " - " + model_name;
        description = model_name;
        if (!transform_copy.empty())
            description += " - " + transform_copy;
        if (vertical_offset)
            description += " + Vertical Offset";
    } else {
        name = model_file;
    }

    if (const auto* p = method_parameter(method, "file_format"))
        file_format = p->value(1);
    if (const auto* p = method_parameter(method, "file_type"))
        file_type = p->value(1);
    if (const auto* p = method_parameter(method, "interpolation_method"))
        interpolation_method = p->value(1);

    if (const auto* p = method_parameter(method, "file_unit"); p != nullptr && p->first_child() != nullptr)
        read_unit(*p->first_child(), file_unit);
    if (const auto* unit = method.child("UNIT"))
        read_unit(*unit, value_unit);

    // A flag goes with the number because any value, 0 included, can be a real mask.
    if (const auto* p = method_parameter(method, "data_mask")) {
        data_mask = p->value_as_double(1);
        has_data_mask = true;
    }
    if (const auto* p = method_parameter(method, "transformation_accuracy")) {
        accuracy = p->value_as_double(1);
        has_accuracy = true;
    }

    // The year decides between models of the same vertical system in find_by_vertical_crs, so an
    // explicit one goes before a number taken from the file name.
    if (const auto* p = method_parameter(method, "reference_year"))
        reference_year = static_cast<std::uint32_t>(p->value_as_int(1));
    else
        reference_year = year_from_file_name(model_file);
    return parse_outcome::parsed;
}

datum_ellipsoid geoid_model_info::ellipsoid() const
{
    // A default record has no geographic node. The search goes below the GEOGCS because WKT puts
    // the SPHEROID inside its DATUM.
    const const_wkt_object_node* spheroid =
        geographic_crs_node != nullptr ? geographic_crs_node->find("SPHEROID") : nullptr;
    if (spheroid == nullptr)
        return undefined_ellipsoid(std::string());
    datum_ellipsoid e;
    wkt_reader reader;
    if (reader.read_ellipsoid(spheroid->to_wkt_object(), e))
        return e;
    return undefined_ellipsoid(spheroid->name());
}

grid_model_parameters geoid_model_info::to_grid_model_parameters() const
{
    if (id == 0)
        return grid_model_parameters::unassigned();
    named_area_parameters p;
    p.set_model_id(id_to_int(id), false);
    p.set_name(name);
    if (transform_code != 0)
        p.set_authority(authority("EPSG", transform_code));
    if (epsg_method_code != 0)
        p.set_method_authority(authority("EPSG", epsg_method_code));
    if (method_name == "Geoid_Height_Model")
        p.set_model_kind(kGeoidHeightModelKind, false);
    else if (method_name == "Height_Correction_Model")
        p.set_model_kind(kHeightCorrectionModelKind, false);
    else
        p.set_model_kind(kOtherModelKind, false);
    p.set_file_name(model_file, false);
    // The grid file is expected in the folder of the definition it came from; a record parsed from
    // bare text has no path and gets an empty folder.
    p.set_file_folder(wkt_path.empty() ? std::string() : parent_folder(wkt_path), false);
    p.set_file_format(file_format, false);
    p.set_shift_kind(interpolation_method, false);
    p.set_interpolation(interpolation_method, false);
    if (file_unit.factor() > kFactorThreshold && !file_unit.name().empty())
        p.set_grid_unit(file_unit);
    if (value_unit.factor() > kFactorThreshold && !value_unit.name().empty())
        p.set_value_unit(value_unit);
    if (has_data_mask)
        p.set_mask_value(data_mask, false);
    if (has_accuracy)
        p.set_accuracy(accuracy, false);
    const datum_ellipsoid e = ellipsoid();
    // A flattening of 0, a sphere, is accepted. Without usable axes only the geographic system's
    // name is passed on, as the model ellipsoid and its text.
    if (e.semi_major_axis() > 0 && e.flattening() >= 0) {
        p.set_source_ellipsoid(e, false);
        if (!geographic_crs_name.empty())
            p.set_ellipsoid_text(geographic_crs_name, false);
    } else if (!geographic_crs_name.empty()) {
        p.set_model_ellipsoid(geographic_crs_name, false);
        p.set_ellipsoid_text(geographic_crs_name, false);
    }
    if (!vertical_crs_name.empty())
        p.set_target_ellipsoid_text(vertical_crs_name, false);
    if (!area_name.empty())
        p.name_area(area_name);
    return grid_model_parameters(p);
}

std::string geoid_model_info::to_wkt() const
{
    // Without an EPSG code the original text goes out unchanged. With one, the definition is
    // rebuilt without the transform's ZAV authorities.
    if (transform_code == 0)
        return wkt.text();
    // The outermost objects only: stray tokens before the first keyword
    // belong to no object and cannot be written back.
    wkt_object copy;
    for (const const_wkt_object_node& object : wkt.children())
        copy.add_child(object.to_wkt_object());
    wkt_object* transform = copy.find("TRANSFORM");
    if (transform == nullptr)
        return wkt.text();
    // The record's id is the transform's own ZAV authority, which the record
    // writes apart. Every one of them goes: one left behind would be read as
    // the id next time. A nested system's ZAV authority is not the record's
    // and stays.
    while (transform->remove_child(transform->child_with_value("AUTHORITY", "ZAV"))) {
    }
    return copy.to_string(false);
}

std::vector<std::shared_ptr<geoid_model_info>> read_geoid_model_files(const std::vector<std::string>& folders)
{
    // parse_text_checked is passed, not parse_text, so that the shared reader sees why a
    // definition was rejected and not just that it was.
    return read_model_records<geoid_model_info>(folders, "Geoid model", "model file",
                                  [](geoid_model_info& record, const std::string& text) { return record.parse_text_checked(text); });
}

}  // namespace Zav::geo2::wkt
