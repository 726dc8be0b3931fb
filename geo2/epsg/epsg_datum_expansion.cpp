// Rewrites the datum names other programs write ("WGS84", "D_ETRS_1989",
// "NAD 1983 HARN") into the spelling of the dataset's datum names, so that the
// normalised-name look-up of geodetic datums can find them.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2 {
namespace {

using expansion = std::pair<std::string_view, std::string_view>;

// Applied before the North American rule, in order.
constexpr std::array<expansion, 6> leading_expansions{{
    {"_", " "},
    {"ED", "European Datum "},
    {"WGS", "World Geodetic System "},
    {"CSRS", "Canadian Spatial Reference System "},
    {"NSRS", "National Spatial Reference System "},
    {"HARN", "High Accuracy Reference Network "},
}};

// Applied after it, in order. No expansion holds an abbreviation of a later
// row, so a name grows at most by the longest ratio below (11 for "NTF").
constexpr std::array<expansion, 24> trailing_expansions{{
    {"SAD", "South American Datum "},
    {"ATS", "Average Terrestrial System "},
    {"AGD", "Australian Geodetic Datum "},
    {"GDA", "Geocentric Datum of Australia "},
    {"RGF", "Reseau Geodesique Francais "},
    {"NTF", "Nouvelle Triangulation Francaise "},
    {"MGI", "Militar-Geographische Institut "},
    {"NGN", "National Geodetic Network "},
    {"QND", "Qatar National Datum "},
    {"JGD", "Japanese Geodetic Datum "},
    {"CSG", "Centre Spatial Guyanais "},
    {"TWD", "Taiwan Datum "},
    {"GDM", "Geodetic Datum of Malaysia "},
    {"ITRF", "International Terrestrial Reference Frame "},
    {"ETRS", "European Terrestrial Reference System "},
    {"ETRF", "European Terrestrial Reference System "},
    {"DHDN", "Deutsches Hauptdreiecksnetz "},
    {"RSRGD", "Ross Sea Region Geodetic Datum "},
    {"NZGD", "New Zealand Geodetic Datum "},
    {"IGM", "Istituto Geografico Militaire "},
    {"RGSPM", "Reseau Geodesique de Saint Pierre et Miquelon "},
    {"POSGAR", "Posiciones Geodesicas Argentinas "},
    {"REGVEN", "Red Geodesica Venezolana "},
    {"S-JTSK", "System Jednotne Trigonometricke Site Katastralni "},
}};

// Every occurrence, left to right; the scan resumes after each replacement,
// so an expansion is never rescanned by its own row.
void replace_every(std::string& name, std::string_view from, std::string_view to)
{
    for (auto at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size()))
        name.replace(at, from.size(), to);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "84" becomes "1984" at the first pair of adjacent digits, unless a third
// digit follows the pair (a year already written in full).
void widen_two_digit_year(std::string& name)
{
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (!is_digit(name[i]) || !is_digit(name[i + 1]))
            continue;
        if (i + 2 < name.size() && is_digit(name[i + 2]))
            return;
        name.insert(i, "19");
        return;
    }
}

void apply_north_american_rule(std::string& name)
{
    static constexpr std::array<std::string_view, 4> kept_forms{
        "Canadian Spatial Reference System", "National Spatial Reference System", "High Accuracy Reference Network",
        "Michigan"};
    bool keeps_abbreviation = false;
    for (const std::string_view form : kept_forms)
        keeps_abbreviation = keeps_abbreviation || name.find(form) != std::string::npos;
    if (!keeps_abbreviation) {
        replace_every(name, "NAD", "North American Datum ");
        return;
    }
    // Realizations are named "NAD83(HARN)", "NAD27 Michigan": short years,
    // no blank after the abbreviation.
    if (!name.starts_with("NAD"))
        return;
    replace_every(name, "1927", "27");
    replace_every(name, "1983", "83");
    if (name.size() > 3 && name[3] == ' ')
        name.erase(3, 1);
}

}  // namespace

void epsg_dataset::expand_datum_name(std::string& name) const
{
    if (const auto found = datum_aliases_.find(name); found != datum_aliases_.end()) {
        name = found->second;
        return;
    }
    if (const auto found = prefixed_datum_names_.find(name); found != prefixed_datum_names_.end()) {
        name = found->second;
        return;
    }
    widen_two_digit_year(name);
    if (name.size() > 2 && name.starts_with("D_"))
        name.erase(0, 2);
    if (name.size() > 3 && name.starts_with("FD_"))
        name.erase(0, 3);
    for (const auto& [from, to] : leading_expansions)
        replace_every(name, from, to);
    apply_north_american_rule(name);
    for (const auto& [from, to] : trailing_expansions)
        replace_every(name, from, to);
    collapse_repeats(name, ' ');
}

}  // namespace Zav::geo2
