// TRANSFORM nodes that define one datum transformation between two
// geographic systems: the source and target GEOGCS, the transformation
// chosen from a PARAM_MT by method name or EPSG method code (or built from a
// CONCAT_MT grid), its accuracy and method authority.
#include <cmath>

#include "foundation/text/string_compare.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/base/geo_error.h"
#include "geo2/engine/models/shift_presets.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/base/wkt/keywords.h"
#include "geo2/wkt/model_file_name.h"
#include "geo2/wkt/wkt_node_helpers.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/norway_offshore_operation.h"
#include "geo2/engine/operations/transformation.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_geographic.h"
#include "geo2/engine/operations/transformation_grid.h"

namespace Zav::geo2::wkt {
namespace {

// The working kind of the null transformation: geocentric metres.
constexpr coordinate_kind kGeocentricKind = static_cast<coordinate_kind>(0x1011);
// Accuracies closer to 0 than this are not set.
constexpr double kAccuracyThreshold = 2.220446049250313e-16;
constexpr std::string_view kHpgn = "hpgn";
// Method names of the rows that no keyword spells.
constexpr std::string_view kPv = "pv";

bool code_in(int m, std::initializer_list<int> codes)
{
    for (int code : codes) {
        if (m == code)
            return true;
    }
    return false;
}

bool name_in(const std::string& name, std::initializer_list<std::string_view> names)
{
    for (std::string_view candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}

std::string upper_ascii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

bool wkt_reader::read_time_specific_transformation()
{
    append("Time specific transformations not yet implemented. ");
    return false;
}

// Builds a grid transformation from a latitude and a longitude file. Both names must be present
// and accepted before the shift object is made; t is assigned at the end, so a refusal leaves it
// alone.
bool wkt_reader::read_nadcon_shift(const parameter_list& parameters, std::unique_ptr<transformation>& t)
{
    if (parameters.empty()) {
        append("Not enough parameters in NADCON shift. ");
        return false;
    }
    const std::string& latitude_file = find_parameter(parameters, keywords::latitude_difference_file).value;
    const std::string& longitude_file = find_parameter(parameters, keywords::longitude_difference_file).value;
    const double accuracy = parameter_value(find_parameter(parameters, keywords::transformation_accuracy));
    if (latitude_file.empty() || longitude_file.empty()) {
        append("Empty or no files specified in NADCON shift. ");
        return false;
    }
    // The names come from the WKT text, so each one is checked before shift_nadcon receives it.
    // The first refused name ends the reading.
    for (const std::string* file : {&latitude_file, &longitude_file}) {
        if (!model_file_name_accepted(*file)) {
            append(model_file_name_refused(*file));
            return false;
        }
    }
    // Longitude comes first here, the reverse of the order in which the files were read.
    const shift_nadcon shift(longitude_file, latitude_file);
    const std::string hpgn(kHpgn);
    // Both files must carry the mark; if just one does, the plain NADCON variant is used.
    const int variant = str_contains(latitude_file, hpgn, true) && str_contains(longitude_file, hpgn, true)
                            ? grid_variant_nadcon_hpgn
                            : grid_variant_nadcon;
    auto built = std::make_unique<transformation_grid>(variant, &shift);
    // An accuracy of 0 is treated as not given; a negative one is still passed on, because its
    // size is compared.
    if (std::abs(accuracy) > kAccuracyThreshold)
        built->set_accuracy(accuracy, false);
    t = std::move(built);
    return true;
}

// Follows read_nadcon_shift, but one file holds both the latitude and the longitude differences.
bool wkt_reader::read_ntv2_shift(const parameter_list& parameters, std::unique_ptr<transformation>& t)
{
    if (parameters.empty()) {
        append("Not enough parameters in NTv2 shift. ");
        return false;
    }
    const std::string& file = find_parameter(parameters, keywords::latitude_and_longitude_difference_file).value;
    const double accuracy = parameter_value(find_parameter(parameters, keywords::transformation_accuracy));
    if (file.empty()) {
        append("Empty or no file specified in NTv2 shift. ");
        return false;
    }
    if (!model_file_name_accepted(file)) {
        append(model_file_name_refused(file));
        return false;
    }
    const shift_ntv2 shift(file);
    auto built = std::make_unique<transformation_grid>(grid_variant_ntv2, &shift);
    if (std::abs(accuracy) > kAccuracyThreshold)
        built->set_accuracy(accuracy, false);
    t = std::move(built);
    return true;
}

// Prepares the method name, the EPSG code and the parameters, leaves the choice of class to
// read_transformation_method, and then adds accuracy and method authority. The caller's t is
// replaced only if the whole reading succeeds.
bool wkt_reader::read_param_mt_transformation(const wkt_object& node_in, std::unique_ptr<transformation>& t,
                                              const geodetic_datum& source, const geodetic_datum& target)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::param_mt) || node.value_count() == 0) {
        append("Transformation not of param_mt type.");
        return false;
    }
    authority method_authority;
    // Stays 0 unless the authority is EPSG, so a code from another authority cannot select a
    // method or be recorded below.
    int m = 0;
    if (read_authority(node, method_authority) &&
        upper_ascii(method_authority.name()) == std::string(keywords::epsg))
        m = method_authority.code();
    // The method names are compared exactly further on, so case is removed here: NTv2 becomes
    // ntv2.
    const std::string method = lower_case(node.name_text());
    const parameter_list parameters = read_parameters(node);

    std::unique_ptr<transformation> built;
    bool ok = false;
    if (parameters.empty()) {
        // The null method is the one method that may come without parameters.
        if (method != keywords::null_method) {
            append("Transformation not of param_mt type.");
            return false;
        }
        built = std::make_unique<null_transformation>(kGeocentricKind);
        ok = true;
    } else {
        try {
            // Building goes into a local pointer, and a geo_error thrown below this call ends as
            // message text and a failure.
            ok = read_transformation_method(node, method, m, parameters, built, source, target);
        } catch (const geo_error& e) {
            append(e.what());
            append(" ");
            ok = false;
        }
    }
    if (!ok || !built)
        return false;
    if (has_parameter(parameters, keywords::transformation_accuracy))
        built->set_accuracy(parameter_value(find_parameter(parameters, keywords::transformation_accuracy)), false);
    if (m != 0)
        built->set_method_authority(method_authority);
    t = std::move(built);
    return true;
}

// Tries the methods row by row, and the first match on name or code wins. A node named ntv2 with
// code 9613 is therefore read as NADCON, because that row comes first. The caller has made sure
// that parameters is not empty.
bool wkt_reader::read_transformation_method(const wkt_object& node, const std::string& method, int m,
                                            const parameter_list& parameters, std::unique_ptr<transformation>& t,
                                            const geodetic_datum& source, const geodetic_datum& target)
{
    if (method == keywords::nadcon || m == 9613)
        return read_nadcon_shift(parameters, t);
    if (method == keywords::ntv2 || m == 9615)
        return read_ntv2_shift(parameters, t);
    // The name is matched by its two parts, so wording around them does not matter. Codes 1061 and
    // 1063, or pv in the name, give position vector; 1034 and 9636 without such a name give
    // coordinate frame.
    if ((contains(method, keywords::molodensky) && contains(method, keywords::badekas)) ||
        code_in(m, {1034, 1061, 1063, 9636})) {
        const bool position_vector = contains(method, keywords::position_vector) || contains(method, kPv) ||
                                     m == 1061 || m == 1063;
        return read_matrix_transformation(node, t,
                                          position_vector ? keywords::molodensky_badekas_position_vector
                                                          : keywords::molodensky_badekas_coordinate_frame);
    }
    if (name_in(method, {keywords::helmert, keywords::coordinate_frame}) || code_in(m, {1032, 9607}))
        return read_matrix_transformation(node, t, keywords::coordinate_frame);
    if (method == keywords::position_vector || code_in(m, {1033, 9606}))
        return read_matrix_transformation(node, t, keywords::position_vector);
    if (method == keywords::geocentric_translation)
        return read_matrix_transformation(node, t, keywords::geocentric_translation);
    if (method == keywords::time_dependent_coordinate_frame || code_in(m, {1056, 1057}))
        return read_time_dependent_transformation(node, t, keywords::coordinate_frame);
    if (method == keywords::time_dependent_position_vector || code_in(m, {1053, 1054}))
        return read_time_dependent_transformation(node, t, keywords::position_vector);
    if (method == keywords::time_specific_coordinate_frame || m == 1066 ||
        method == keywords::time_specific_position_vector || m == 1065)
        return read_time_specific_transformation();
    if (method == keywords::polynomial_transformation || (m >= 9645 && m <= 9648))
        return read_polynomial_transformation(node, t);
    // Some of these methods need the ellipsoids of both datums, which is why source and target are
    // passed down this far.
    if (name_in(method, {keywords::abridged, keywords::iterative, keywords::abridged_molodensky,
                         keywords::iterative_molodensky, keywords::standard_molodensky,
                         keywords::geographic_offset_2d, keywords::geographic_offset_3d}) ||
        code_in(m, {9604, 9605, 9619, 9660}))
        return read_geographic_transformation(method, m, parameters, t, source, target);
    if (method == keywords::norway_offshore_interpolation || m == 9620) {
        // The option counts only as the first parameter; otherwise variant 2 is taken. Calling
        // front() relies on the list not being empty.
        const int variant = parameters.front().name == keywords::option ? to_int(parameters.front().value) : 2;
        t = std::make_unique<norway_offshore_transformation>(variant);
        return true;
    }
    append("Transformation not supported.");
    return false;
}

// Serves the geographic offsets and the Molodensky family. Both read their numbers through
// read_matrix_value, but with degrees as the starting angle unit, and convert them here, since the
// slots hold unconverted values.
bool wkt_reader::read_geographic_transformation(const std::string& method, int m, const parameter_list& parameters,
                                                std::unique_ptr<transformation>& t, const geodetic_datum& source,
                                                const geodetic_datum& target)
{
    helmert_slots slots(unit_of_measure::metre(), unit_of_measure::degree(), unit_of_measure::part_per_million());
    for (const parameter_entry& entry : parameters)
        read_matrix_value(entry, slots);
    if (name_in(method, {keywords::geographic_offset_2d, keywords::geographic_offset_3d}) || m == 9619 ||
        m == 9660) {
        // The class takes its offsets in radians and metres.
        const double angle = slots.angle_unit.factor();
        // The two angular offsets arrive in the rotation slots, ex and ey, and the third offset in
        // dz. An ex of 1 without a unit of its own is 1 degree, about 0.01745 radians.
        const vertex offsets{slots.rotation.x * angle, slots.rotation.y * angle,
                             slots.translation.z * slots.length_unit.factor()};
        auto built = std::make_unique<transformation_geographic>(offsets);
        built->set_angle_unit(slots.angle_unit);
        built->set_length_unit(slots.length_unit);
        t = std::move(built);
        return true;
    }
    const bool standard = method == keywords::standard_molodensky;
    const bool iterative = name_in(method, {keywords::iterative, keywords::iterative_molodensky});
    const double length = slots.length_unit.factor();
    const vertex translation{slots.translation.x * length, slots.translation.y * length, slots.translation.z * length};
    // The ellipsoids come from the two systems rather than from the list. Standard Molodensky
    // passes false as the fourth argument; the other names pass true, and the iterative ones also
    // set the last.
    auto built = std::make_unique<transformation_geographic>(source.get_ellipsoid(), target.get_ellipsoid(),
                                                             translation, !standard, iterative);
    built->set_length_unit(slots.length_unit);
    t = std::move(built);
    return true;
}

// Goes over the children twice, because a transformation can need both ellipsoids and may stand
// before the GEOGCS nodes in the text. The definition is first written to after the last check
// that can fail, so a false result leaves it unchanged. A null manager skips the registration of
// the datums.
bool wkt_reader::read_transformation_definition(const wkt_object& node_in, transformation_definition& definition,
                                                coordinate_manager* manager)
{
    const wkt_object& node = descend(node_in);
    if (!node.is_keyword(keywords::transform) || node.children().empty()) {
        append("Not of type transform.");
        return false;
    }

    // First pass: the source, then the target system.
    geodetic_datum source;
    geodetic_datum target;
    bool source_found = false;
    bool target_found = false;
    for (const wkt_object& child : node.children()) {
        if (target_found)
            break;
        if (!child.is_keyword(keywords::geogcs))
            continue;
        // A failed GEOGCS does not use up its place: the next one is tried for the same role. If
        // the first of three fails, the second becomes the source and the third the target.
        geodetic_datum& datum = source_found ? target : source;
        datum = geodetic_datum();  // nothing of a failed attempt stays
        bool found = false;
        if (child.children().empty()) {
            // A reference by CRS name only.
            if (child.value_count() > 0) {
                datum.set_name(child.name_text());
                found = true;
            }
        } else {
            unit_of_measure angle_unit;
            // A transformation found inside the GEOGCS is not used; the one for this definition
            // comes from the second pass.
            std::unique_ptr<transformation> discarded;
            found = read_geographic_crs(child, datum, angle_unit, discarded);
        }
        (source_found ? target_found : source_found) = found;
    }

    // Second pass: every PARAM_MT and CONCAT_MT; the last one read wins.
    bool result = true;
    std::unique_ptr<transformation> t;
    for (const wkt_object& child : node.children()) {
        std::unique_ptr<transformation> read;
        bool ok = true;
        if (child.is_keyword(keywords::param_mt))
            ok = read_param_mt_transformation(child, read, source, target);
        else if (child.is_keyword(keywords::concat_mt))
            ok = read_grid_transformation(child, read);
        else
            continue;
        // One failure fails the definition, even when a later node is read well, but the loop goes
        // on and reads the remaining nodes too.
        if (!ok)
            result = false;
        else if (read)
            t = std::move(read);
    }

    if (!source_found || !target_found) {
        append("Transformation definition does not have both from and to datum (geog_cs). ");
        return false;
    }
    if (!result)
        return false;

    if (manager != nullptr) {
        // Datums are looked up by name, so one the manager already has is not added again.
        const bool add_source = manager->find_geodetic_datum(source.name()) == nullptr;
        // Two references to the same new system would otherwise add it twice, as neither is in the
        // manager yet.
        const bool add_target =
            !str_equals_ex(source.name(), target.name(), true, false, false) &&
            manager->find_geodetic_datum(target.name()) == nullptr;
        // Room is checked for both before either is added: a known source and a new target ask for
        // 0 + 1 = 1. Without room nothing is added.
        if (!room_for(*manager, (add_source ? 1 : 0) + (add_target ? 1 : 0), 1))
            return false;
        if (add_source)
            manager->add_geodetic_datum(source);
        if (add_target)
            manager->add_geodetic_datum(target);
    }
    definition.set_name(node.name_text());
    authority definition_authority = definition.get_authority();
    if (read_authority(node, definition_authority))
        definition.set_authority(definition_authority);
    definition.set_datum_names(source.name(), target.name());
    // A node without PARAM_MT or CONCAT_MT is accepted; the definition then keeps the
    // transformation it had.
    if (t)
        definition.set_transformation(*t);
    definition.set_name(node.name_text());
    return true;
}

}  // namespace Zav::geo2::wkt
