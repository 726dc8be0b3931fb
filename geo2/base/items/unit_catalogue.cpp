// The closed catalogue of built-in units and its lookup by type and factor.
// Units are built on each call, so callers always get independent values.
#include <cmath>
#include <vector>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2 {
namespace {

// The US survey foot as the dataset writes it; 1200/3937 matches it within
// the lookup's tolerance too.
constexpr double kUsSurveyFoot = 0.304800609601219;
// Wide enough for 1200/3937, which differs from the constant only around the 16th decimal, and far
// too narrow for the international foot, which is about 6.1e-7 away.
constexpr double kUsSurveyFootTolerance = 1e-13;

// Units built here with a non-empty alias have code, authority text and alias, so resolve()
// returns them unchanged at its first test.
unit_of_measure epsg(const char* name, const char* alias, std::int32_t type, double factor, std::int32_t code)
{
    return unit_of_measure(name, alias, type, factor, authority("EPSG", code));
}

// The lookup takes the first match, so order would matter if two units in a list shared a factor.
// None do now: survey_unit() has the metre's factor 1.0 but is not listed, so a length of factor
// 1.0 gives the metre. A new unit that repeats a factor is found only if it comes first.
std::vector<unit_of_measure> candidates(std::int32_t type)
{
    using u = unit_of_measure;
    switch (type) {
    case 1:
    case 11:
        return {u::metre(), u::millimeter(), u::foot(), u::us_survey_foot(), u::nautical_mile(),
                u::unknown(), u::fathom(), u::yard(), u::link()};
    case 2:
    case 12:
        return {u::radian(), u::microradian(), u::degree(), u::arcminute(), u::arcsecond(), u::milliarcsecond(),
                u::grad()};
    case 3:
    case 13:
        return {u::unity(), u::part_per_million(), u::part_per_billion()};
    case 4:
    case 14:
        return {u::second(), u::year()};
    // Types 0 and 10 end here, so a unit of unset type is not matched by its factor alone.
    default:
        return {};
    }
}

}  // namespace

unit_of_measure unit_of_measure::metre() { return epsg("meter", "m", 1, 1.0, 9001); }
unit_of_measure unit_of_measure::foot() { return epsg("foot", "ft", 1, 0.3048, 9002); }
unit_of_measure unit_of_measure::us_survey_foot() { return epsg("US survey foot", "ftUS", 1, kUsSurveyFoot, 9003); }
unit_of_measure unit_of_measure::millimeter() { return epsg("millimeter", "mm", 1, 0.001, 1025); }
unit_of_measure unit_of_measure::nautical_mile() { return epsg("nautical mile", "NM", 1, 1852.0, 9030); }
// Because it is a candidate for lengths, an unnamed length unit of factor 0.01 is completed to
// this one.
unit_of_measure unit_of_measure::unknown() { return epsg("unknown", "??", 1, 0.01, 1033); }
unit_of_measure unit_of_measure::fathom() { return epsg("fathom", "fm", 1, 1.8288, 9014); }
unit_of_measure unit_of_measure::yard() { return epsg("yard", "yd", 1, 0.9144, 9096); }
unit_of_measure unit_of_measure::link() { return epsg("link", "lk", 1, 0.201168, 9098); }
unit_of_measure unit_of_measure::survey_unit()
{
    return unit_of_measure("survey unit", "", 1, 1.0, authority("ZAV", 9000));
}
unit_of_measure unit_of_measure::radian() { return epsg("radian", "rad", 2, 1.0, 9101); }
// The escapes are the UTF-8 bytes of the micro sign. A hex escape runs on while hex digits follow,
// so it ends correctly before "r"; a text starting with a to f would need a split literal.
unit_of_measure unit_of_measure::microradian() { return epsg("microradian", "\xC2\xB5rad", 2, 1e-06, 9109); }
unit_of_measure unit_of_measure::degree() { return epsg("degree", "\xC2\xB0", 2, 0.017453292519943295, 9102); }
unit_of_measure unit_of_measure::arcminute() { return epsg("arcminute", "'", 2, 0.0002908882086657216, 9103); }
unit_of_measure unit_of_measure::arcsecond() { return epsg("arcsecond", "\"", 2, 4.84813681109536e-06, 9104); }
unit_of_measure unit_of_measure::milliarcsecond()
{
    return epsg("milliarcsecond", "mas", 2, 4.8481368110953594e-09, 1031);
}
unit_of_measure unit_of_measure::grad() { return epsg("grad", "gon", 2, 0.015707963267948967, 9105); }
unit_of_measure unit_of_measure::unity() { return epsg("unity", " ", 3, 1.0, 9201); }
unit_of_measure unit_of_measure::part_per_million() { return epsg("part per million", "ppm", 3, 1e-06, 9202); }
unit_of_measure unit_of_measure::part_per_billion() { return epsg("part per billion", "ppb", 3, 1e-09, 1028); }
unit_of_measure unit_of_measure::second() { return epsg("second", "s", 4, 1.0, 1040); }
unit_of_measure unit_of_measure::year() { return epsg("year", "yr", 4, 31556925.445, 1029); }

unit_of_measure unit_of_measure::find_catalogue_unit(const unit_of_measure& unit, std::int32_t type)
{
    // Written as a negated comparison so that a NaN factor also takes this exit, along with zero
    // and negative ones.
    if (!(unit.factor() > kFactorThreshold))
        return unit;
    for (unit_of_measure& candidate : candidates(type)) {
        // The code, not the name, marks the one candidate compared with a tolerance. The others
        // need the identical double: 0.0174532925199433 does not find the degree, which is stored
        // as 0.017453292519943295.
        const bool survey_foot = candidate.authority_code() == 9003;
        const bool match = survey_foot ? std::fabs(candidate.factor() - unit.factor()) < kUsSurveyFootTolerance
                                       : candidate.factor() == unit.factor();
        // Moving out is fine because the list is a temporary of this call and is dropped on
        // return.
        if (match)
            return std::move(candidate);
    }
    return unit;
}

unit_of_measure unit_of_measure::resolve(const unit_of_measure& unit, std::int32_t type)
{
    if (unit.authority_code() >= 0 && !unit.authority_name().empty() && !unit.alias().empty())
        return unit;
    // When nothing matches, `found` is a copy of the unit itself. A length of factor 1000 with
    // code and authority but no alias therefore passes the next test and comes back as it was.
    unit_of_measure found = find_catalogue_unit(unit, type);
    if (found.authority_code() >= 0 && !found.authority_name().empty())
        return found;
    if (!unit.name().empty())
        return unit;
    // The constructor below stores its factor unchecked, so a near-zero or NaN one is replaced by
    // 1.0 here. The test uses the magnitude, so -2 is kept.
    const double factor = std::fabs(unit.factor()) > kFactorThreshold ? unit.factor() : 1.0;
    return unit_of_measure("user defined", "user", type != 0 ? type : 1, factor, authority());
}

}  // namespace Zav::geo2
