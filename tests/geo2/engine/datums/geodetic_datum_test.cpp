// Geodetic datums: the default and predefined datums, both naming levels
// through copy and assignment, equality and the matching modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/meridian_catalogue.h"

namespace {
using namespace Zav::geo2;

// A default datum has no code at either naming level, although its ellipsoid and meridian bring
// their EPSG codes with them. The -1 values mean "none set", so a default datum cannot be
// recognised by code.
TEST(GeodeticDatum, DefaultDatum)
{
    const geodetic_datum datum;
    EXPECT_EQ(datum.name(), "WGS 84");
    EXPECT_EQ(datum.datum_name(), "WGS 84");
    EXPECT_EQ(datum.authority_code(), -1);
    EXPECT_EQ(datum.datum_authority_code(), -1);
    EXPECT_EQ(datum.datum_index(), -1);
    EXPECT_EQ(datum.get_ellipsoid().authority_code(), 7030);
    EXPECT_EQ(datum.get_meridian().authority_code(), 8901);
    EXPECT_EQ(datum.unit().authority_code(), 9102);
    // Both calls must return the same object, not equal ones, so references to the startup
    // ellipsoid may be compared by address.
    EXPECT_EQ(&startup_ellipsoid(), &startup_ellipsoid());
    EXPECT_EQ(startup_meridian().name(), "Greenwich");
}

TEST(GeodeticDatum, PredefinedDatums)
{
    // The two levels hold different names and codes: 4326 belongs to the reference system and 6326
    // to the datum below it. GRS 1980 follows the same pattern with 4019 and 6019.
    const geodetic_datum wgs84 = predefined_datum_wgs84();
    EXPECT_EQ(wgs84.name(), "WGS 84");
    EXPECT_EQ(wgs84.authority_name(), "EPSG");
    EXPECT_EQ(wgs84.authority_code(), 4326);
    EXPECT_EQ(wgs84.datum_name(), "World Geodetic System 1984");
    EXPECT_EQ(wgs84.datum_authority_name(), "EPSG");
    EXPECT_EQ(wgs84.datum_authority_code(), 6326);
    const geodetic_datum grs80 = predefined_datum_grs1980();
    EXPECT_EQ(grs80.name(), "GRS 1980");
    EXPECT_EQ(grs80.authority_code(), 4019);
    EXPECT_EQ(grs80.datum_name(), "Geodetic Reference System 1980");
    EXPECT_EQ(grs80.datum_authority_code(), 6019);
    EXPECT_EQ(grs80.get_ellipsoid().authority_code(), 7019);
    // The semi-minor axes differ by 0.000105 m.
    EXPECT_NE(wgs84, grs80);
    // Equality looks past names and codes: the predefined datum has code 4326 and the default one
    // -1, yet they are equal.
    EXPECT_EQ(wgs84, geodetic_datum());
    // The two tolerances lie on either side of the 0.000105 m difference: 0.001 accepts it and
    // 0.0001 refuses it.
    EXPECT_TRUE(wgs84.is_grs80(2, 0.001));
    EXPECT_FALSE(wgs84.is_grs80(2, 0.0001));
    EXPECT_TRUE(wgs84.is_wgs84(3, 0.0001));
    EXPECT_TRUE(wgs84.is_wgs84(4, 0.0001));
}

// A single given name fills both naming levels. Without one, the ellipsoid's name fills both, and
// the meridian adds nothing to it, as the Ferro case shows.
TEST(GeodeticDatum, NamedConstructors)
{
    const geodetic_datum named("ED50", predefined_ellipsoid_international1924(), predefined_meridian_greenwich());
    EXPECT_EQ(named.name(), "ED50");
    EXPECT_EQ(named.datum_name(), "ED50");
    EXPECT_EQ(named.authority_code(), -1);
    EXPECT_EQ(named.status(), 0);
    EXPECT_EQ(named.unit().name(), "degree");
    const geodetic_datum by_ellipsoid(predefined_ellipsoid_bessel1841(), predefined_meridian_ferro());
    EXPECT_EQ(by_ellipsoid.name(), "Bessel 1841");
    EXPECT_EQ(by_ellipsoid.datum_name(), "Bessel 1841");
    EXPECT_EQ(by_ellipsoid.get_meridian().name(), "Ferro");
}

TEST(GeodeticDatum, Etrs89OnGrs1980)
{
    const geodetic_datum etrs89("ETRS89", predefined_ellipsoid_grs1980(), datum_meridian());
    // The list form tests the ellipsoid's name, the one-word form the
    // reference-system name.
    EXPECT_TRUE(etrs89.is_grs80(1, 0.001));
    // The same datum and tolerance fail in mode 1 and pass in mode 2, so the mode alone decides
    // whether the failed name test counts against the datum.
    EXPECT_FALSE(etrs89.is_itrf(1, 0.001));
    EXPECT_TRUE(etrs89.is_itrf(2, 0.001));
    EXPECT_FALSE(etrs89.is_wgs84(1, 0.001));
    // The search word is in lower case while the datum's name is "ETRS89", so the word is found
    // without regard to case.
    EXPECT_TRUE(etrs89.matches(std::string("etrs"), predefined_datum_grs1980(), 3, 0.001));
    // An empty name list refuses nothing in mode 1. The tolerance of 0.0 does not refuse either,
    // even though the semi-minor axes of GRS 1980 and WGS 84 differ.
    EXPECT_TRUE(etrs89.matches(std::vector<std::string>(), predefined_datum_wgs84(), 1, 0.0));
}

TEST(GeodeticDatum, OtherModesNeedThisDatumAtGreenwich)
{
    // Both datums use the same ellipsoid and both names contain "NTF", which leaves the meridian
    // as the only ground for refusing a match. Mode 3 ignores it, while modes 4 and -1 want this
    // datum at Greenwich.
    const geodetic_datum paris("NTF (Paris)", predefined_ellipsoid_clarke1880_ign(), predefined_meridian_paris());
    const geodetic_datum reference("NTF", predefined_ellipsoid_clarke1880_ign(), predefined_meridian_greenwich());
    EXPECT_TRUE(paris.matches(std::string("NTF"), reference, 3, 0.001));
    EXPECT_FALSE(paris.matches(std::string("NTF"), reference, 4, 0.001));
    EXPECT_FALSE(paris.matches(std::string("NTF"), reference, -1, 0.001));
    // Only this datum's meridian is looked at.
    EXPECT_TRUE(reference.matches(std::string("NTF"), paris, 4, 0.001));
    // Mode 0 is equality, which counts the meridian.
    EXPECT_FALSE(paris.matches(std::string("NTF"), reference, 0, 1.0));
    // Names do not count in equality and the ellipsoids are the same, so the inequality comes from
    // the meridian alone.
    EXPECT_NE(paris, reference);
}

// Reaches the unit type, which no public setter clears.
struct typed_datum : geodetic_datum {
    using geodetic_datum::geodetic_datum;
    // The unit is a member the derived class can reach, so the type can be set to 0, meaning that
    // no type is given.
    void set_unit_type(std::int32_t type) { unit_.set_type(type); }
};

TEST(GeodeticDatum, CopyAndAssignmentTakeBothLevels)
{
    // Every property checked below gets a value that differs from the default datum's, so one left
    // out by the copy or the assignment shows up.
    typed_datum source("NTF (Paris)", predefined_ellipsoid_clarke1880_ign(), predefined_meridian_paris());
    // The overloads of set_authority write to different levels: an authority object sets the outer
    // code, 4807, and two texts set the datum code, 6807.
    source.set_authority(authority("EPSG", 4807));
    source.set_datum_name("Nouvelle Triangulation Francaise (Paris)");
    source.set_authority("EPSG", "6807");
    source.set_datum_index(12);
    source.set_status(2);
    source.set_unit(unit_of_measure::grad());

    const geodetic_datum copy(source);
    // This target begins as the default WGS 84 datum, so assignment has to overwrite existing
    // values where the copy constructor starts afresh.
    geodetic_datum assigned;
    assigned = source;
    const geodetic_datum* const results[] = {&copy, &assigned};
    for (const geodetic_datum* d : results) {
        EXPECT_EQ(d->name(), "NTF (Paris)");
        EXPECT_EQ(d->authority_code(), 4807);
        EXPECT_EQ(d->status(), 2);
        EXPECT_EQ(d->datum_name(), "Nouvelle Triangulation Francaise (Paris)");
        EXPECT_EQ(d->datum_authority_code(), 6807);
        EXPECT_EQ(d->datum_index(), 12);
        EXPECT_EQ(d->unit().name(), "grad");
        EXPECT_EQ(d->get_ellipsoid().name(), "Clarke 1880 (IGN)");
        EXPECT_EQ(d->get_meridian().name(), "Paris");
        EXPECT_EQ(*d, source);
    }

    // A source unit of type 0 leaves the target's type.
    source.set_unit_type(0);
    // The target starts with degrees, whose type is angle. Assignment replaces the unit's name
    // with "grad", but a type of 0 must not wipe out the angle type already there.
    geodetic_datum typed;
    typed = source;
    EXPECT_EQ(typed.unit().name(), "grad");
    EXPECT_EQ(typed.unit().type(), unit_of_measure::angle);

    // Self-assignment must keep the texts. An assignment that cleared its target before reading
    // the source would lose them here.
    geodetic_datum& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.datum_name(), "Nouvelle Triangulation Francaise (Paris)");
}

// Replacing the parts does not rename the whole: the datum keeps the name "WGS 84" while standing
// on GRS 1980 and Oslo. Callers who want a matching name must set it themselves.
TEST(GeodeticDatum, SettersReplaceEllipsoidAndMeridian)
{
    geodetic_datum datum;
    datum.set_ellipsoid(predefined_ellipsoid_grs1980());
    datum.set_meridian(predefined_meridian_oslo());
    EXPECT_EQ(datum.get_ellipsoid().authority_code(), 7019);
    EXPECT_EQ(datum.get_meridian().authority_code(), 8913);
    EXPECT_EQ(datum.name(), "WGS 84");
}

TEST(DatumItem, AuthorityCodeFromText)
{
    struct row {
        const char* text;
        int code;
    };
    // The code is the number at the start of the text: leading blanks and a sign are accepted, and
    // reading stops at the first other character, so " 6326x" gives 6326. Text that begins with
    // letters, empty text and a number beyond the int range of 2147483647 all give -1.
    const row rows[] = {{"6326", 6326}, {" 6326x", 6326}, {"-12", -12}, {"EPSG:6326", -1},
                        {"", -1},       {"99999999999", -1}, {"abc", -1}};
    for (const row& r : rows) {
        datum_item item("datum");
        item.set_authority("EPSG", r.text);
        EXPECT_EQ(item.datum_authority_code(), r.code) << r.text;
        // The authority name is stored even when the code text cannot be read, so a name with code
        // -1 is a possible state.
        EXPECT_EQ(item.datum_authority_name(), "EPSG");
    }
    const datum_item fresh("fresh");
    EXPECT_EQ(fresh.datum_name(), "fresh");
    EXPECT_EQ(fresh.datum_index(), -1);
    EXPECT_EQ(fresh.datum_authority_code(), -1);
    EXPECT_EQ(fresh.datum_authority_name(), "");
}

}  // namespace
