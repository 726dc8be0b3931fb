// Round trips through the WKT reader: a hand-built text is read, its
// objects written (T1), T1 read and written again (T2). T2 must equal T1
// character for character and the second reading must give the objects of
// the first, in plain and extended mode, compact and pretty. Fixtures are the
// GIGS 3200 user-defined geographic systems (values typed from the GIGS
// rows) with their TOWGS84 links, and compound systems.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geo2/core/datums/geodetic_datum.h"
#include "geo2/core/datums/vertical_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/wkt/wkt_reader.h"
#include "geo2/crs/wkt/wkt_writer.h"
#include "geo2/operations/transformation_matrix.h"

namespace Zav::geo2::wkt {
namespace {

// The tolerance is relative above 1 and absolute below it: an axis of 6378137 may differ by about
// 6.4e-6, a flattening of 0.00335 by 1e-12. A NaN on either side fails, as no comparison with NaN
// holds.
void expect_close(double a, double b, const char* what)
{
    EXPECT_LE(std::fabs(a - b), 1e-12 * std::max(1.0, std::fabs(a))) << what << ": " << a << " vs " << b;
}

// Names and codes must match exactly; only the factor has a tolerance. The label tells which unit
// failed, since a datum and a link each hold several.
void expect_same_unit(const unit_of_measure& a, const unit_of_measure& b, const char* what)
{
    EXPECT_EQ(a.name(), b.name()) << what;
    expect_close(a.factor(), b.factor(), what);
    EXPECT_EQ(a.authority_code(), b.authority_code()) << what;
}

// The datums come from two separate readings, so they are compared by value, part by part. Pass
// false for compare_ellipsoid_unit when the text written between the readings does not keep that
// unit.
void expect_same_datum(const geodetic_datum& a, const geodetic_datum& b, bool compare_ellipsoid_unit)
{
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.get_authority(), b.get_authority());
    EXPECT_EQ(a.datum_name(), b.datum_name());
    EXPECT_EQ(a.datum_authority_code(), b.datum_authority_code());
    EXPECT_EQ(a.datum_authority_name(), b.datum_authority_name());
    const datum_ellipsoid& ea = a.get_ellipsoid();
    const datum_ellipsoid& eb = b.get_ellipsoid();
    EXPECT_EQ(ea.name(), eb.name());
    EXPECT_EQ(ea.get_authority(), eb.get_authority());
    // The axis is compared even where the unit is not: when plain text loses the kilometre, both
    // readings must still report the same length.
    expect_close(ea.semi_major_axis(), eb.semi_major_axis(), "semi-major axis");
    expect_close(ea.flattening(), eb.flattening(), "flattening");
    if (compare_ellipsoid_unit)
        expect_same_unit(ea.unit(), eb.unit(), "ellipsoid unit");
    EXPECT_EQ(a.get_meridian().name(), b.get_meridian().name());
    EXPECT_EQ(a.get_meridian().get_authority(), b.get_meridian().get_authority());
    expect_close(a.get_meridian().longitude(), b.get_meridian().longitude(), "meridian");
    expect_same_unit(a.unit(), b.unit(), "angle unit");
}

// Two null links count as equal, and a single null one is a failure. The ASSERT checks are fatal
// only to this helper: they return from it, and the calling test goes on.
void expect_same_matrix(const transformation* a, const transformation* b)
{
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr)
        return;
    // Only matrix transformations are expected. Any other kind gives null here, which the two
    // checks below turn into a failure before ma and mb are dereferenced.
    const auto* ma = dynamic_cast<const transformation_matrix*>(a);
    const auto* mb = dynamic_cast<const transformation_matrix*>(b);
    ASSERT_NE(ma, nullptr);
    ASSERT_NE(mb, nullptr);
    // The convention has to agree as well, because the same rotation figures describe different
    // transformations under opposite sign conventions.
    EXPECT_EQ(ma->convention(), mb->convention());
    EXPECT_EQ(ma->form(), mb->form());
    const vertex pairs[][2] = {{ma->translation(), mb->translation()}, {ma->rotation(), mb->rotation()}};
    for (const auto& p : pairs) {
        expect_close(p[0].x, p[1].x, "x");
        expect_close(p[0].y, p[1].y, "y");
        expect_close(p[0].z, p[1].z, "z");
    }
    expect_close(ma->scale_difference(), mb->scale_difference(), "scale");
    expect_same_unit(ma->length_unit(), mb->length_unit(), "length unit");
    expect_same_unit(ma->angle_unit(), mb->angle_unit(), "angle unit");
    expect_same_unit(ma->scale_unit(), mb->scale_unit(), "scale unit");
}

/// What one reading of a GEOGCS document gave: the system's datum and its
/// link to WGS 84, if any.
struct geographic_reading {
    // Both pointers below are obtained from this manager. A copy of the struct would carry
    // pointers still aimed at the first manager's objects, so a reading is filled in place and
    // passed by reference.
    coordinate_manager manager;
    const geodetic_datum* datum = nullptr;
    const transformation* link = nullptr;
};

// Takes compound texts as well as plain GEOGCS ones. On false a fresh out still has a null datum,
// so callers must stop there. The reader may end with the function, because the results are
// fetched from out.manager.
bool read_geographic(const std::string& text, geographic_reading& out)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), out.manager, false);
    EXPECT_TRUE(ok) << reader.message() << "\n" << text;
    if (!ok || out.manager.datum_count() == 0)
        return false;
    out.datum = out.manager.geodetic_datum(0);
    // Without a transformation definition the link stays null, and the writer and
    // expect_same_matrix are handed that null as it is.
    if (out.manager.definition_count() > 0)
        out.link = out.manager.transformation_definition(0)->get_transformation();
    return true;
}

struct write_settings {
    int mode;
    bool pretty;
};

const write_settings kSettings[] = {{0, false}, {0, true}, {1, false}, {1, true}};

// The flag is false only for the kilometre case, whose SPHEROID carries its own UNIT. The other
// cases name no ellipsoid unit and so have none to lose in plain mode.
struct geographic_case {
    const char* label;
    const char* text;
    bool unit_survives_plain;  // whether the ellipsoid's unit is kept in plain mode
};

class GeographicRoundTrip : public ::testing::TestWithParam<geographic_case> {};

// Equal texts alone would not be enough: a writer that dropped the same field twice would still
// give T2 equal to T1. Comparing the objects of both readings catches such a loss, and comparing
// the texts catches digits, order or layout that change on the second pass.
TEST_P(GeographicRoundTrip, WritesReadsAndWritesTheSame)
{
    const geographic_case& c = GetParam();
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(c.label) + (s.mode == 0 ? " plain" : " extended") + (s.pretty ? " pretty" : ""));
        geographic_reading first;
        // Going on after a failed reading would dereference a null datum when T1 is written.
        ASSERT_TRUE(read_geographic(c.text, first));
        // One writer makes both texts, so mode and layout cannot differ between T1 and T2.
        wkt_writer writer(s.mode);
        writer.set_pretty(s.pretty);
        const std::string t1 = writer.geographic_crs_to_string(*first.datum, first.link);
        ASSERT_FALSE(t1.empty());
        geographic_reading second;
        ASSERT_TRUE(read_geographic(t1, second));
        const std::string t2 = writer.geographic_crs_to_string(*second.datum, second.link);
        EXPECT_EQ(t2, t1);
        expect_same_datum(*first.datum, *second.datum, s.mode == 1 || c.unit_survives_plain);
        expect_same_matrix(first.link, second.link);
    }
}

// Values from the GIGS 3202 (ellipsoids), 3203 (prime meridians), 3204
// (datums), 3205 (CRSs) and 3208 (transformations 61196 and 15929) rows.
INSTANTIATE_TEST_SUITE_P(
    Gigs, GeographicRoundTrip,
    ::testing::Values(
        geographic_case{"A", R"(GEOGCS["GIGS geogCRS A",DATUM["GIGS geodetic datum A",)"
                             R"(SPHEROID["GIGS ellipsoid A",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
                             R"(AUTHORITY["EPSG","6326"]],PRIMEM["GIGS PM A",0,AUTHORITY["EPSG","8901"]],)"
                             R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]],AUTHORITY["EPSG","4326"]])",
                        true},
        geographic_case{"D Jakarta", R"(GEOGCS["GIGS geogCRS D",DATUM["GIGS geodetic datum D",)"
                                     R"(SPHEROID["GIGS ellipsoid C",6377397.155,299.1528128],)"
                                     R"(AUTHORITY["EPSG","6813"]],PRIMEM["GIGS PM D",106.807719444444,)"
                                     R"(AUTHORITY["EPSG","8908"]],UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"H grads Paris by axes", R"(GEOGCS["GIGS geogCRS H",DATUM["GIGS geodetic datum H",)"
                                                 R"(SPHEROID["GIGS ellipsoid H",6378249.2,6356515]],)"
                                                 R"(PRIMEM["GIGS PM H",2.33722917,AUTHORITY["EPSG","8903"]],)"
                                                 R"(UNIT["grad",0.015707963267949,AUTHORITY["EPSG","9105"]]])",
                        true},
        geographic_case{"F kilometre", R"(GEOGCS["GIGS geogCRS F",DATUM["GIGS geodetic datum F",)"
                                       R"(SPHEROID["GIGS ellipsoid F",6378.137,298.257222101,)"
                                       R"(UNIT["kilometre",1000,AUTHORITY["EPSG","9036"]]]],)"
                                       R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        false},
        geographic_case{"I sphere", R"(GEOGCS["GIGS geogCRS I",DATUM["GIGS geodetic datum I",)"
                                    R"(SPHEROID["GIGS ellipsoid I",6370997,0]],PRIMEM["Greenwich",0],)"
                                    R"(UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"B with TOWGS84 of 61196", R"(GEOGCS["GIGS geogCRS B",DATUM["GIGS geodetic datum B",)"
                                                   R"(SPHEROID["GIGS ellipsoid B",6377563.396,299.3249646],)"
                                                   R"(TOWGS84[371,-112,434,0,0,0,0],AUTHORITY["EPSG","6277"]],)"
                                                   R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"E with TOWGS84 of 15929",
                        R"(GEOGCS["GIGS geogCRS E",DATUM["GIGS geodetic datum E",)"
                        R"(SPHEROID["GIGS ellipsoid E",6378388,297],)"
                        R"(TOWGS84[-106.8686,52.2978,-103.7239,0.3366,-0.457,1.8422,-1.2747]],)"
                        R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4313"]])",
                        true}));

// ---- COMPD_CS --------------------------------------------------------------------------

TEST(CompoundRoundTrip, NameAndGeographicPartSurvive)
{
    // The compound has a name and an authority of its own, both different from what stands in the
    // GEOGCS inside it, so the whole system can be told from its geographic part.
    const std::string t0 = R"(COMPD_CS["GIGS geogCRS A + MSL height",GEOGCS["GIGS geogCRS A",)"
                           R"(DATUM["GIGS geodetic datum A",SPHEROID["GIGS ellipsoid A",6378137,298.257223563]],)"
                           R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]],)"
                           R"(VERT_CS["MSL height",VERT_DATUM["MSL",2005],AXIS["height",UP]],)"
                           R"(AUTHORITY["ZAV","12"]])";
    // The vertical part is not taken from the readings: the same hand-built object goes into both
    // texts. What is compared below is the compound's name and authority and the geographic part.
    const vertical_datum vertical("MSL height");
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(s.mode == 0 ? "plain" : "extended") + (s.pretty ? " pretty" : ""));
        wkt_writer writer(s.mode);
        writer.set_pretty(s.pretty);
        geographic_reading first;
        ASSERT_TRUE(read_geographic(t0, first));
        // Checked against the literal, because the comparison of the two readings further down
        // would also hold if both had lost the name.
        EXPECT_EQ(first.manager.name(crs_part::all, false), "GIGS geogCRS A + MSL height");
        // The text has no TOWGS84, hence the null link in both calls.
        const std::string t1 = writer.compound_geographic_crs_to_string(first.manager, vertical, *first.datum, nullptr);
        ASSERT_FALSE(t1.empty());
        geographic_reading second;
        ASSERT_TRUE(read_geographic(t1, second));
        const std::string t2 =
            writer.compound_geographic_crs_to_string(second.manager, vertical, *second.datum, nullptr);
        EXPECT_EQ(t2, t1);
        EXPECT_EQ(second.manager.name(crs_part::all, false), first.manager.name(crs_part::all, false));
        EXPECT_EQ(second.manager.authority(crs_part::all, false), first.manager.authority(crs_part::all, false));
        // The SPHEROID of t0 names no unit, so the ellipsoid unit can be compared in plain mode
        // too.
        expect_same_datum(*first.datum, *second.datum, true);
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
