// The sphere catalogue and its name rules (fewer than the ellipsoids': no
// ETRS, ETRF or NAD83 rule).
#include "geo2/engine/datums/sphere_catalogue.h"

#include "foundation/text/string_compare.h"

namespace Zav::geo2 {
namespace {

// Builds the four spheres afresh on each call and looks one up by authority code or by free text.
// Neither search throws when nothing fits: both end in a sphere of radius −1, so a caller has to
// test the result before computing with it. The text search tries its word rules first and falls
// back to the entries' own names in catalogue order.
datum_sphere sphere_entry(const std::string& name, double radius, const char* authority_text, int code)
{
    datum_sphere result(name, radius);
    result.set_authority(authority(authority_text, code));
    return result;
}

datum_sphere undefined_sphere(const std::string& name) { return datum_sphere(name, -1.0); }

}  // namespace

datum_sphere predefined_sphere_earth() { return sphere_entry("Earth", 6371000.0, "EPSG", 7035); }
datum_sphere predefined_sphere_grs1980() { return sphere_entry("GRS 1980", 6371007.0, "EPSG", 7048); }
datum_sphere predefined_sphere_wgs1984() { return sphere_entry("WGS 1984", 6378137.0, "EPSG", 7059); }

datum_sphere predefined_sphere_nautical()
{
    // One minute of arc on this radius is 6366707 · π / 10800 ≈ 1852 m.
    datum_sphere result = sphere_entry("Nautical", 6366707.0, "ZAV", 9999);
    result.set_unit(unit_of_measure::nautical_mile());
    return result;
}

std::vector<datum_sphere> predefined_spheres()
{
    return {predefined_sphere_earth(), predefined_sphere_grs1980(), predefined_sphere_wgs1984(),
            predefined_sphere_nautical()};
}

datum_sphere find_datum_sphere(int code)
{
    if (code > 0) {
        for (const datum_sphere& candidate : predefined_spheres())
            if (candidate.authority_code() == code)
                return candidate;
    }
    return undefined_sphere(std::string());
}

datum_sphere find_datum_sphere(const std::string& name)
{
    if (name.empty())
        return undefined_sphere(name);
    const auto contains = [&name](const char* word) { return str_contains(name, word, true); };
    // "WGS84" and "WGS 84" do not contain the entry name "WGS 1984", so the loop below would miss
    // them.
    if (contains("WGS") && contains("84"))
        return predefined_sphere_wgs1984();
    if ((contains("GRS") && contains("80")) || contains("ITRF"))
        return predefined_sphere_grs1980();
    // The given text must contain the whole entry name: "Nautical sphere" finds "Nautical", "Naut"
    // finds nothing.
    for (const datum_sphere& candidate : predefined_spheres())
        if (str_contains(name, candidate.name(), true))
            return candidate;
    return undefined_sphere(name);
}

}  // namespace Zav::geo2
