// The ellipsoid catalogue: entries given by a and 1/f, two by a and b, and
// the name rules that map frame names (ITRF, ETRS89, NAD83) onto GRS 1980.
#include "geo2/engine/datums/ellipsoid_catalogue.h"

#include "foundation/text/string_compare.h"

namespace Zav::geo2 {
namespace {

// Builds reference ellipsoids on demand and finds one by EPSG code or by free text. Each builder
// passes its defining numbers through one helper that attaches the EPSG authority, and the list
// function gathers the builders' results behind WGS 84. Both look-ups scan a freshly built list
// and return a copy of the match. A failed look-up returns an undefined ellipsoid with a negative
// semi-major axis, so callers have to test the result.
datum_ellipsoid ellipsoid_entry(const std::string& name, const ellipsoid& value, int code)
{
    datum_ellipsoid result(name, value);
    result.set_authority(authority("EPSG", code));
    return result;
}

datum_ellipsoid undefined_ellipsoid(const std::string& name)
{
    // rf ≤ 0 gives b = a and zero flattening and eccentricities.
    return datum_ellipsoid(name, -1.0, 0.0);
}

}  // namespace

datum_ellipsoid predefined_ellipsoid_grs1980() { return ellipsoid_entry("GRS 1980", ellipsoid(6378137.0, 298.257222101), 7019); }
datum_ellipsoid predefined_ellipsoid_airy1830() { return ellipsoid_entry("Airy 1830", ellipsoid(6377563.396, 299.3249646), 7001); }
datum_ellipsoid predefined_ellipsoid_airy_modified1849()
{
    return ellipsoid_entry("Airy Modified 1849", ellipsoid(6377340.189, 299.3249646), 7002);
}
datum_ellipsoid predefined_ellipsoid_bessel1841()
{
    return ellipsoid_entry("Bessel 1841", ellipsoid(6377397.155, 299.1528128), 7004);
}
datum_ellipsoid predefined_ellipsoid_clarke1866()
{
    // Clarke 1866 is defined by its two axes, so b is given directly instead of a rounded 1/f. The
    // axes imply 1/f = 6378206.4 / (6378206.4 − 6356583.8) ≈ 294.9787.
    return ellipsoid_entry("Clarke 1866", ellipsoid::from_semi_minor_axis(6378206.4, 6356583.8), 7008);
}
datum_ellipsoid predefined_ellipsoid_clarke1880_ign()
{
    return ellipsoid_entry("Clarke 1880 (IGN)", ellipsoid::from_semi_minor_axis(6378249.2, 6356515.0), 7011);
}
datum_ellipsoid predefined_ellipsoid_clarke1880_rgs()
{
    return ellipsoid_entry("Clarke 1880 (RGS)", ellipsoid(6378249.145, 293.465), 7012);
}
datum_ellipsoid predefined_ellipsoid_clarke1880_arc()
{
    return ellipsoid_entry("Clarke 1880 (Arc)", ellipsoid(6378249.145, 293.4663077), 7013);
}
datum_ellipsoid predefined_ellipsoid_everest1967()
{
    return ellipsoid_entry("Everest 1830 (1967 Definition)", ellipsoid(6377298.556, 300.8017), 7016);
}
datum_ellipsoid predefined_ellipsoid_international1924()
{
    return ellipsoid_entry("International 1924", ellipsoid(6378388.0, 297.0), 7022);
}
datum_ellipsoid predefined_ellipsoid_krassowsky1940()
{
    return ellipsoid_entry("Krassowsky 1940", ellipsoid(6378245.0, 298.3), 7024);
}

// The order matters to callers that scan, since both look-ups stop at the first match. A new
// builder has to be added here as well, or neither list scan will find it.
std::vector<datum_ellipsoid> predefined_ellipsoids()
{
    return {datum_ellipsoid::wgs84(),
            predefined_ellipsoid_grs1980(),
            predefined_ellipsoid_airy1830(),
            predefined_ellipsoid_airy_modified1849(),
            predefined_ellipsoid_bessel1841(),
            predefined_ellipsoid_clarke1866(),
            predefined_ellipsoid_clarke1880_ign(),
            predefined_ellipsoid_clarke1880_rgs(),
            predefined_ellipsoid_clarke1880_arc(),
            predefined_ellipsoid_everest1967(),
            predefined_ellipsoid_international1924(),
            predefined_ellipsoid_krassowsky1940()};
}

datum_ellipsoid find_datum_ellipsoid(int code)
{
    // Zero and negative codes go straight to the undefined result without building the list.
    if (code > 0) {
        for (const datum_ellipsoid& candidate : predefined_ellipsoids())
            if (candidate.authority_code() == code)
                return candidate;
    }
    return undefined_ellipsoid(std::string());
}

datum_ellipsoid find_datum_ellipsoid(const std::string& name)
{
    if (name.empty())
        return undefined_ellipsoid(name);
    // The lambda fixes the ignore-case flag, so each rule below is a plain substring test,
    // wherever in the name the word stands.
    const auto contains = [&name](const char* word) { return str_contains(name, word, true); };
    // This rule runs before the GRS one, so a text naming both, such as "WGS 84 (ETRS89)", gives
    // WGS 84. Testing the two parts separately also accepts "WGS84" and "WGS 1984", which do not
    // contain "WGS 84".
    if (contains("WGS") && contains("84"))
        return datum_ellipsoid::wgs84();
    // Frame names hold no ellipsoid name, so the scan below could not resolve them. NAD needs "83"
    // beside it: "NAD27" fails this rule, matches no entry and ends as an undefined ellipsoid
    // named "NAD27".
    if ((contains("GRS") && contains("80")) || contains("ITRF") || contains("ETRS") || contains("ETRF") ||
        (contains("NAD") && contains("83")))
        return predefined_ellipsoid_grs1980();
    // The given text must contain the entry's full name, not the reverse. "Clarke 1880 (RGS)
    // ellipsoid" finds its entry, while plain "Clarke 1880" finds none because the three variants
    // all carry a suffix.
    for (const datum_ellipsoid& candidate : predefined_ellipsoids())
        if (str_contains(name, candidate.name(), true))
            return candidate;
    return undefined_ellipsoid(name);
}

}  // namespace Zav::geo2
