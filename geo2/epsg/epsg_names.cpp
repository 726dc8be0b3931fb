// Name normalisation, look-ups of codes by name, and the name styles with
// the per-thread override. Case changes use the classic locale only, so keys
// never depend on the process locale.
#include <algorithm>

#include "foundation/text/string_format.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_text.h"

namespace Zav::geo2 {
namespace {

// The innermost live guard of the calling thread; each guard links to the
// one made before it.
thread_local epsg_dataset::scoped_thread_name_style* current_guard = nullptr;

bool is_identifier_byte(char c)
{
    // Plain byte ranges keep the result independent of the locale. Bytes of non-ASCII characters
    // fall outside them, as do blanks, hyphens and the underscore itself.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+';
}

// Lower case, then words over three characters capitalised and shorter ones
// upper-cased whole.
void apply_esri_case(std::string& name)
{
    // "wgs_84_utm_zone_33n" becomes "WGS_84_UTM_Zone_33N". The loop may run once with start equal
    // to the size, after a trailing underscore. That word is empty, so nothing is indexed, and the
    // next start lies past the end.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('_', start);
        if (end == std::string::npos)
            end = name.size();
        const std::size_t length = end - start;
        for (std::size_t i = start; i < end; ++i)
            name[i] = ascii_lower(name[i]);
        if (length > 3)
            name[start] = ascii_upper(name[start]);
        else
            for (std::size_t i = start; i < end; ++i)
                name[i] = ascii_upper(name[i]);
        start = end + 1;
    }
}

}  // namespace

// Rewrites name in place as the prefix followed by the cleaned body. Style 1 gives upper case, 2
// lower case and 4 capitalised words, and any other style keeps the case. With style 2 and no
// prefix, "WGS 84 / UTM zone 33N" becomes "wgs_84_utm_zone_33n", the form in which the look-ups
// here search their maps. An empty name returns false and stays empty, without the prefix.
bool epsg_dataset::normalize_name(const std::string& prefix, std::string& name, int style)
{
    if (name.empty())
        return false;
    std::string out;
    out.reserve(prefix.size() + name.size());
    out = prefix;
    const std::size_t begin = out.size();
    // Each run of other characters becomes a single underscore. The test against begin looks at
    // the body alone, so a run at its start is kept as an underscore even behind a prefix that
    // ends in one.
    for (const char c : name) {
        if (is_identifier_byte(c))
            out.push_back(c);
        else if (out.size() == begin || out.back() != '_')
            out.push_back('_');
    }
    // Stopping at begin protects the underscore that ends a prefix such as "KG_".
    while (out.size() > begin && out.back() == '_')
        out.pop_back();
    // The body is cut off so that the case change does not reach the prefix: "GCS_" stays as it is
    // in style 4.
    std::string body = out.substr(begin);
    switch (style) {
    case 1:
        for (char& c : body)
            c = ascii_upper(c);
        break;
    case 2:
        for (char& c : body)
            c = ascii_lower(c);
        break;
    case 4:
        if (!body.empty())
            apply_esri_case(body);
        break;
    default:
        break;
    }
    name = prefix + body;
    return true;
}

// The result of normalize_name is ignored on purpose: an empty name simply comes back empty.
std::string epsg_dataset::normalized_name(const std::string& prefix, const std::string& name, int style)
{
    std::string copy = name;
    normalize_name(prefix, copy, style);
    return copy;
}

// Takes the name by value because it is cut and normalised on the way. Gives 0 for an empty name,
// without an open database or if the key is absent.
std::int64_t epsg_dataset::find_code_by_name(const name_code_map& map, std::string name) const
{
    if (name.empty() || db_ == nullptr)
        return 0;
    // Drops the prefixes that the name styles add, "KG_" and its relatives here, "D_" and "GCS_"
    // below. This has to happen before normalising, which would turn them into lower case.
    // "GCS_WGS_1984" and "D_WGS_1984" both end up as "wgs_1984". The size tests leave at least one
    // character of the name.
    if (name.size() > 3 && name[0] == 'K' && name[2] == '_')
        name.erase(0, 3);
    if (name.size() > 2 && name.compare(0, 2, "D_") == 0)
        name.erase(0, 2);
    if (name.size() > 4 && name.compare(0, 4, "GCS_") == 0)
        name.erase(0, 4);
    normalize_name({}, name, 2);
    const auto found = map.find(name);
    return found == map.end() ? 0 : found->second;
}

void epsg_dataset::add_blank_free_names(name_code_map& map)
{
    // The new keys are collected apart, so the map does not change while it is being walked.
    name_code_map extra;
    for (const auto& [key, code] : map) {
        if (key.find(' ') == std::string::npos)
            continue;
        std::string blank_free = key;
        blank_free.erase(std::remove(blank_free.begin(), blank_free.end(), ' '), blank_free.end());
        extra[blank_free] = code;
    }
    // insert leaves an existing key alone, so a name that is stored without blanks keeps its own
    // code.
    for (const auto& entry : extra)
        map.insert(entry);
}

// "%g" keeps six significant digits: 298.257223563 becomes "298.257". The text is therefore not
// suited to carry a value back at full precision.
std::string epsg_dataset::format_number(double value) { return str_format("%g", value); }

// Shortens runs of c only: with a comma, "a,,b" becomes "a,b", and other repeated characters stay.
void epsg_dataset::collapse_repeats(std::string& text, char c)
{
    std::string out;
    out.reserve(text.size());
    for (const char x : text) {
        if (x == c && !out.empty() && out.back() == c)
            continue;
        out.push_back(x);
    }
    text = std::move(out);
}

bool epsg_dataset::contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::int64_t epsg_dataset::crs_code_by_name(const std::string& name) const
{
    // The order decides if several kinds share a name. One that belongs to both a geographic and a
    // geocentric system gives the geographic code.
    for (const name_code_map* map : {&geographic_crs_codes_, &projected_crs_codes_, &compound_crs_codes_,
                                     &vertical_crs_codes_, &geocentric_crs_codes_}) {
        if (const std::int64_t code = find_code_by_name(*map, name); code != 0)
            return code;
    }
    return 0;
}

// Puts together the name such a system would have and looks that up. "WGS 84" with system "UTM"
// and zone "33N" gives "wgs_84_utm_zone_33n". An unknown geographic code or a name not in the map
// gives 0.
std::int64_t epsg_dataset::projected_crs_code_by_zone(zone_description zone) const
{
    const auto geographic = crs_names_.find(zone.geographic_crs_code);
    if (geographic == crs_names_.end())
        return 0;
    zone.zone = ascii_lower_text(std::move(zone.zone));
    zone.system = ascii_lower_text(std::move(zone.system));
    zone.unit = ascii_lower_text(std::move(zone.unit));
    std::string name = geographic->second;
    if (!zone.system.empty())
        name += "_" + zone.system;
    name += "_zone_" + zone.zone;
    // Only the two foot units become part of the name. Any other unit is ignored, and the system
    // whose name has no unit is looked up.
    if (zone.unit == "ftus" || zone.unit == "ft")
        name += "_" + zone.unit;
    normalize_name({}, name, 2);
    const auto found = projected_crs_codes_.find(name);
    return found == projected_crs_codes_.end() ? 0 : found->second;
}

// Works like the look-up by zone, but the region follows the geographic name directly, without the
// word "zone", and comes before the system: "NAD83", "Texas Central" and "ftUS" give
// "nad83_texas_central_ftus".
std::int64_t epsg_dataset::projected_crs_code_by_region(zone_description zone) const
{
    const auto geographic = crs_names_.find(zone.geographic_crs_code);
    if (geographic == crs_names_.end())
        return 0;
    // Only the unit is compared before the name is normalised, so only it has to be in lower case
    // already.
    zone.unit = ascii_lower_text(std::move(zone.unit));
    std::string name = geographic->second + "_" + zone.zone;
    if (!zone.system.empty())
        name += "_" + zone.system;
    if (zone.unit == "ftus" || zone.unit == "ft")
        name += "_" + zone.unit;
    normalize_name({}, name, 2);
    const auto found = projected_crs_codes_.find(name);
    return found == projected_crs_codes_.end() ? 0 : found->second;
}

std::int64_t epsg_dataset::prime_meridian_code(const std::string& name) const
{
    // No prefix is removed here, unlike in find_code_by_name, so the name has to come without one.
    const auto found = meridian_codes_.find(normalized_name({}, name, 2));
    return found == meridian_codes_.end() ? 0 : found->second;
}

std::int64_t epsg_dataset::ellipsoid_code(const std::string& name) const
{
    const auto found = ellipsoid_codes_.find(normalized_name({}, name, 2));
    return found == ellipsoid_codes_.end() ? 0 : found->second;
}

bool epsg_dataset::find_prime_meridian(std::int64_t code, const std::string& name, datum_meridian& meridian) const
{
    // The name counts only if the code is 0; a code that is given but unknown fails without trying
    // the name. The output stays untouched on failure.
    if (code == 0 && (code = prime_meridian_code(name)) == 0)
        return false;
    const auto found = prime_meridians_.find(code);
    if (found == prime_meridians_.end())
        return false;
    meridian = found->second;
    return true;
}

bool epsg_dataset::find_ellipsoid(std::int64_t code, const std::string& name, datum_ellipsoid& ellipsoid) const
{
    // Follows the same rule as find_prime_meridian: a given code wins over the name, and ellipsoid
    // is written only on success.
    if (code == 0 && (code = ellipsoid_code(name)) == 0)
        return false;
    const auto found = ellipsoids_.find(code);
    if (found == ellipsoids_.end())
        return false;
    ellipsoid = found->second;
    return true;
}

bool epsg_dataset::is_geographic_crs(std::int64_t code) const { return geographic_crs_set_.count(code) != 0; }

bool epsg_dataset::is_projected_crs(std::int64_t code) const { return projected_crs_set_.count(code) != 0; }

// ---- name styles -----------------------------------------------------------

epsg_dataset::name_style_settings epsg_dataset::style_settings(int style, const name_style_settings& before)
{
    // Starting from the earlier settings means that an unknown style changes only the style number
    // and keeps the case and prefixes in force before.
    name_style_settings settings = before;
    settings.name_style = style;
    switch (style) {
    case 0:
        settings.case_style = 0;
        settings.geographic_prefix.clear();
        settings.projected_prefix.clear();
        settings.vertical_prefix.clear();
        settings.compound_prefix.clear();
        settings.datum_prefix.clear();
        break;
    // These prefixes fit the pattern that find_code_by_name removes, so names written in this
    // style can be looked up again.
    case 1:
        settings.case_style = 0;
        settings.geographic_prefix = "KG_";
        settings.projected_prefix = "KP_";
        settings.vertical_prefix = "KV_";
        settings.compound_prefix = "KC_";
        settings.datum_prefix = "KD_";
        break;
    case 2:
        settings.case_style = 4;
        settings.geographic_prefix = "GCS_";
        settings.projected_prefix.clear();
        settings.vertical_prefix.clear();
        settings.compound_prefix.clear();
        settings.datum_prefix = "D_";
        break;
    default:
        break;
    }
    return settings;
}

// The lock covers reading the old settings as well as writing the new ones. Guards that already
// exist keep the settings they copied when they were made.
void epsg_dataset::set_name_style(int style)
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    style_ = style_settings(style, style_);
}

epsg_dataset::name_style_settings epsg_dataset::current_name_style() const
{
    // Walks from the innermost guard outwards and passes over those of other datasets. The chain
    // belongs to the calling thread, so only the shared style below needs the lock. A copy is
    // returned, which stays valid once the lock is released.
    for (const scoped_thread_name_style* guard = current_guard; guard != nullptr; guard = guard->previous_) {
        if (guard->dataset_ == this)
            return guard->settings_;
    }
    std::lock_guard<std::mutex> lock(state_mutex_);
    return style_;
}

// Each of these accessors fetches the settings anew, so two calls in a row can see different
// styles if another thread changes the shared one in between. Code that needs several matching
// values should call current_name_style once.
int epsg_dataset::name_style() const { return current_name_style().name_style; }
int epsg_dataset::case_style() const { return current_name_style().case_style; }
std::string epsg_dataset::geographic_prefix() const { return current_name_style().geographic_prefix; }
std::string epsg_dataset::projected_prefix() const { return current_name_style().projected_prefix; }
std::string epsg_dataset::vertical_prefix() const { return current_name_style().vertical_prefix; }
std::string epsg_dataset::compound_prefix() const { return current_name_style().compound_prefix; }
std::string epsg_dataset::datum_prefix() const { return current_name_style().datum_prefix; }

// The settings are worked out before this guard joins the chain, so they build on the next outer
// guard of the same dataset or else on the shared style. The dataset must outlive the guard.
epsg_dataset::scoped_thread_name_style::scoped_thread_name_style(const epsg_dataset& dataset, int style)
    : dataset_(&dataset), settings_(style_settings(style, dataset.current_name_style())), previous_(current_guard)
{
    current_guard = this;
}

// Restoring the link is correct only if guards end in reverse order of creation and on the thread
// that made them, as local variables do.
epsg_dataset::scoped_thread_name_style::~scoped_thread_name_style() { current_guard = previous_; }

// ---- projection, method and parameter names --------------------------------

std::string epsg_dataset::underscored_projection_name(std::int64_t method) const
{
    // Several codes share one name, for instance 9810, 9829 and 9830, so the name alone does not
    // lead back to a single method.
    switch (method) {
    case 1024:
    case 1026:
        return "Popular_Visualisation_Pseudo_Mercator";
    case 1027:
    case 9820:
        return "Lambert_Azimuthal_Equal_Area";
    case 1028:
    case 9842:
        return "Equidistant_Cylindrical";
    case 1029:
    case 9823:
        return "Equidistant_Cylindrical_Spherical";
    case 1051:
        return "Lambert_Conformal_Conic_2SP_Michigan";
    case 9801:
        return "Lambert_Conformal_Conic_1SP";
    case 9802:
        return "Lambert_Conformal_Conic_2SP";
    case 9803:
        return "Lambert_Conformal_Conic_2SP_Belgium";
    case 9804:
        return "Mercator_1SP";
    case 9805:
        return "Mercator_2SP";
    case 9806:
        return "Cassini_Soldner";
    case 9807:
    case 9824:
        return "Transverse_Mercator";
    case 9808:
        return "Transverse_Mercator_South_Orientated";
    case 9809:
        return "Oblique_Stereographic";
    case 9810:
    case 9829:
    case 9830:
        return "Polar_Stereographic";
    case 9811:
        return "New_Zealand_Map_Grid";
    case 9812:
        return "Hotine_Oblique_Mercator";
    case 9813:
    case 9815:
        return "Oblique_Mercator";
    case 9818:
        return "Polyconic";
    case 9822:
        return "Albers_Conic_Equal_Area";
    case 9825:
        return "Plate_Carree";
    case 9826:
        return "Lambert_Conformal_Conic_1SP_West";
    default:
        break;
    }
    // Methods outside the table get their dataset name with capitalised words, and an unknown code
    // gives an empty text.
    const auto found = method_names_.find(method);
    return found == method_names_.end() ? std::string() : normalized_name({}, found->second, 4);
}

std::string epsg_dataset::spaced_projection_name(std::int64_t method) const
{
    // These cases come first because the underscored name would lose the distinction: 9810, 9829
    // and 9830 are variants A, B and C here but all "Polar_Stereographic" there.
    switch (method) {
    case 1044:
        return "Mercator Variant C";
    case 9810:
        return "Polar Stereographic Variant A";
    case 9829:
        return "Polar Stereographic Variant B";
    case 9830:
        return "Polar Stereographic Variant C";
    case 9826:
        return "Lambert Conformal Conic 1SP WEST";
    default:
        break;
    }
    std::string name = underscored_projection_name(method);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string epsg_dataset::method_keyword(std::int64_t method)
{
    // The same method defined for geocentric, geographic 3D and geographic 2D coordinates has
    // separate codes but one keyword, as with 1031, 1035 and 9603. An empty result means that
    // there is no keyword, and template_transformation_wkt then writes no text.
    switch (method) {
    case 1031:
    case 1035:
    case 9603:
        return "geocentric_translation";
    case 1032:
    case 1038:
    case 9607:
        return "coordinate_frame";
    case 1033:
    case 1037:
    case 9606:
        return "position_vector";
    case 1034:
    case 1039:
    case 9636:
        return "molodensky_badekas";
    case 1053:
    case 1054:
    case 1055:
        return "time_dependent_position_vector";
    case 1056:
    case 1057:
    case 1058:
        return "time_dependent_coordinate_frame";
    case 1061:
    case 1062:
    case 1063:
        return "molodensky_badekas_position_vector";
    case 1065:
        return "time_specific_position_vector";
    case 1066:
        return "time_specific_coordinate_frame";
    case 9604:
        return "standard_molodensky";
    case 9605:
        return "abridged_molodensky";
    case 9613:
        return "nadcon";
    case 9615:
        return "ntv2";
    case 9619:
        return "geographic_offset_2d";
    case 9620:
        return "norway_offshore_interpolation";
    case 9660:
        return "geographic_offset_3d";
    default:
        return {};
    }
}

std::string epsg_dataset::parameter_keyword(std::int64_t parameter)
{
    // Codes with the same role in different projections share a keyword: 8801, 8821 and 8828 all
    // give "latitude_of_origin". The rest give an empty text.
    switch (parameter) {
    case 1038:
    case 8805:
    case 8815:
    case 8819:
        return "scale_factor";
    case 8801:
    case 8821:
    case 8828:
        return "latitude_of_origin";
    case 8802:
    case 8822:
    case 8833:
        return "central_meridian";
    case 8806:
    case 8816:
    case 8826:
        return "false_easting";
    case 8807:
    case 8817:
    case 8827:
        return "false_northing";
    case 8811:
        return "latitude_of_center";
    case 8812:
        return "longitude_of_center";
    case 8813:
        return "azimuth";
    case 8814:
        return "rectified_grid_angle";
    case 8818:
        return "pseudo_standard_parallel_1";
    case 8823:
    case 8832:
        return "standard_parallel_1";
    case 8824:
        return "standard_parallel_2";
    case 8829:
        return "longitude_of_origin";
    case 8830:
        return "initial_longitude";
    case 8831:
        return "zone_width";
    default:
        return {};
    }
}

std::string epsg_dataset::raw_parameter_name(std::int64_t parameter) const
{
    const auto found = raw_parameter_names_.find(parameter);
    return found == raw_parameter_names_.end() ? std::string() : found->second;
}

std::string epsg_dataset::parameter_name(std::int64_t parameter) const
{
    const auto found = parameter_names_.find(parameter);
    return found == parameter_names_.end() ? std::string() : found->second;
}

std::string epsg_dataset::library_parameter_name(const std::string& name) const
{
    // A name without a short form is not an error. It is passed on in lower case.
    const auto found = parameter_short_names_.find(name);
    return found == parameter_short_names_.end() ? ascii_lower_text(name) : found->second;
}

std::string epsg_dataset::library_parameter_name_of_code(std::int64_t parameter) const
{
    return library_parameter_name(parameter_name(parameter));
}

// The assignment replaces whatever the caller's set held before; nothing is merged.
void epsg_dataset::supported_method_codes(code_set& codes) const { codes = all_transformation_methods; }

}  // namespace Zav::geo2
