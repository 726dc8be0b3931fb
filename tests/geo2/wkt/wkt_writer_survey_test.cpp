// Whole survey CRS sets written as WKT: the single form with TOWGS84, the set
// form (main datum first, definitions, vertical TRANSFORM, METADATA), the CRS
// of a requested kind and the transform-manager form; then the loop text →
// manager → text: the same text again, and managers that convert alike.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/base/settings.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/crs/transform_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/loaders/loader_registry.h"
#include "geo2/engine/operations/transformation.h"
#include "tests/geo2/support/gigs_objects.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDegreeUnitNode;
using test::kWgs84;
using test::kUtm;

// A bare node without the outer brackets, so it can be spliced whole into kEd50ToWgs84 and
// kSurvey, or wrapped as "[" + kEd50 + "]" when it is read alone.
const std::string kEd50 =
    R"wkt(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]],)wkt"
    R"wkt(PRIMEM["Greenwich",0],)wkt" +
    kDegreeUnitNode + "]";
const std::string kOsgb =
    R"wkt(GEOGCS["OSGB 1936",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646]],)wkt"
    R"wkt(PRIMEM["Greenwich",0],)wkt" +
    kDegreeUnitNode + "]";
// kSurvey uses this text twice, as the vertical part of its COMPD_CS and as the target of its
// vertical TRANSFORM. Sharing the constant keeps the two the same system.
const std::string kMslVertCsMetre = R"wkt(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]])wkt";
// Both scales are 1, so the grid is a shift and a 30 degree rotation about one point: local (100,
// 200) belongs to (431000, 5411000). ReadWriteReadConvertsAlike starts its local input at that
// point.
const std::string kEngineering =
    R"wkt(PARAM_MT["engineering",PARAMETER["x_local",100],PARAMETER["y_local",200],PARAMETER["x_global",431000],)wkt"
    R"wkt(PARAMETER["y_global",5411000],PARAMETER["x_scale",1],PARAMETER["y_scale",1],PARAMETER["local_rotation",30]])wkt";
// Source and target are spelled out as full GEOGCS nodes, so this TRANSFORM alone is enough to
// bring both datums into a set. SetFormRoots relies on it: one node is read, three roots are
// written.
const std::string kEd50ToWgs84 =
    R"wkt(TRANSFORM["ED50 to WGS 84",)wkt" + kEd50 + "," + kWgs84 +
    R"wkt(,PARAM_MT["position_vector",PARAMETER["dx",-89.5],PARAMETER["dy",-93.8],PARAMETER["dz",-123.1],)wkt"
    R"wkt(PARAMETER["ex",0],PARAMETER["ey",0],PARAMETER["ez",-0.156],PARAMETER["ppm",1.2]]])wkt";
// The Helmert sits inside the DATUM and names no target. MetadataOnlyWithAName expects its t_trans
// of 2013.9 back as the epoch.
const std::string kTimeDependent =
    R"wkt(GEOGCS["GIGS geogCRS G",DATUM["GIGS geodetic datum G",SPHEROID["GIGS ellipsoid F",6378137,298.257222101],)wkt"
    R"wkt(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",-0.0847],PARAMETER["dy",-0.0194],)wkt"
    R"wkt(PARAMETER["dz",0.032],PARAMETER["ex",0.00043],PARAMETER["ey",-0.00226],PARAMETER["ez",-0.0024],)wkt"
    R"wkt(PARAMETER["ppm",0.0097],PARAMETER["rate_dx",0.00142],PARAMETER["rate_dy",0.00134],)wkt"
    R"wkt(PARAMETER["rate_dz",0.0009],PARAMETER["rate_ex",-0.0015461],PARAMETER["rate_ey",-0.001182],)wkt"
    R"wkt(PARAMETER["rate_ez",-0.0011551],PARAMETER["rate_ppm",0.000109],PARAMETER["t_0",1994],)wkt"
    R"wkt(PARAMETER["t_trans",2013.9]]],PRIMEM["Greenwich",0],)wkt" +
    kDegreeUnitNode + "]";

// The survey of the round trips: a UTM projection with a one-point local
// grid and mean sea level heights (a geoid model and a fixed offset) on
// WGS 84, and ED50 joined to it by a seven-parameter Helmert.
const std::string kSurvey =
    R"wkt([FITTED_CS["Site grid",)wkt" + kEngineering + R"wkt(,COMPD_CS["WGS 84 / UTM zone 31N + MSL height",)wkt" +
    kUtm + "," + kMslVertCsMetre + "]]," + kEd50 + "," + kEd50ToWgs84 +
    R"wkt(,TRANSFORM["WGS 84 to MSL height",GEOGCS["WGS 84"],CONCAT_MT[PARAM_MT["Geoid_Height_Model",)wkt"
    R"wkt(PARAMETER["geoid_model_name","EGM96"],PARAMETER["geoid_model_file","egm96.gtx"],PARAMETER["file_format","gtx"],)wkt"
    R"wkt(PARAMETER["file_unit",UNIT["degree",0.0174532925199433]],PARAMETER["interpolation_method","bilinear"],)wkt"
    R"wkt(PARAMETER["zav_id","96"],UNIT["metre",1]],PARAM_MT["Vertical_Offset",PARAMETER["vertical_offset",0.35]]],)wkt" +
    kMslVertCsMetre + "]]";

using test::fixed_time;

// Settings, the geoid factory and the loader registry are reached through static calls, so what
// one test leaves there would be seen by the next. The fixture resets the settings on both sides
// of a test and releases the other two after it.
class WktWriterSurvey : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::set_directories({});
        settings::reset();
    }
    void TearDown() override
    {
        geoid_factory::release();
        loader_registry::release();
        settings::reset();
    }

    // Fills m in place and only reads by default; pass build when the set is to convert
    // coordinates. The assertion needs a void function and, on failure, leaves this helper only,
    // so the calling test goes on with whatever m then holds.
    static void read_into(coordinate_manager& m, const std::string& document, bool build = false)
    {
        wkt_reader reader;
        ASSERT_TRUE(reader.create_survey_crs(wkt_object(document), m, build)) << reader.message() << "\n" << document;
    }

    // Held as a member, not set up in SetUp, so the fixed time applies from before SetUp until
    // after TearDown.
    const scoped_local_time_clock clock_{fixed_time};
};

TEST_F(WktWriterSurvey, SingleFormOfWgs84CarriesAnIdentityTowgs84)
{
    coordinate_manager m;
    read_into(m, "[" + kWgs84 + "]");
    wkt_writer writer(0);
    // The last argument asks for the single form; false gives the set form.
    const std::string text = writer.survey_crs_to_string(m, true);
    const wkt_object document(text);
    ASSERT_EQ(document.children().size(), 1u) << text;
    EXPECT_EQ(document.children()[0].keyword(), "GEOGCS");
    EXPECT_NE(text.find("TOWGS84[0,0,0,0,0,0,0]"), std::string::npos) << text;
}

TEST_F(WktWriterSurvey, SingleFormOfACoordinateFrameDatumNegatesTheRotations)
{
    // Empty when the GIGS object files are not installed, in which case the test is skipped, not
    // failed.
    const auto gigs = test::gigs_helmert(15929);
    if (!gigs)
        GTEST_SKIP() << "GIGS object files not found for 15929";
    auto m = test::gigs_manager(gigs->source, {gigs->target}, {15929});
    ASSERT_TRUE(m.has_value());
    // Built, the set ties its datum on the WGS 84 ellipsoid to WGS 84.
    m->build();
    wkt_writer writer(0);
    // The rotations of the definition as its own PARAM_MT gives them.
    const wkt_object definition(writer.transformation_to_string(gigs->definition.get(), false));
    ASSERT_FALSE(definition.children().empty());
    // The parameters are looked up by name below, so the order in which the definition writes them
    // does not matter.
    const parameter_list parameters = wkt_reader::read_parameters(definition.children().front());

    const std::string text = writer.survey_crs_to_string(*m, true);
    const wkt_object document(text);
    const wkt_object* towgs84 = document.find("TOWGS84");
    ASSERT_NE(towgs84, nullptr) << text;
    ASSERT_EQ(towgs84->value_count(), 7u);
    // Translations and scale as they are, rotations turned to the position
    // vector convention of TOWGS84.
    const struct {
        // The rows stand in the order of the TOWGS84 values, since i indexes both. With an ex of
        // 0.5 in the definition, for example, the value at index 3 has to be -0.5.
        const char* name;
        double sign;
    } values[] = {{"dx", 1}, {"dy", 1}, {"dz", 1}, {"ex", -1}, {"ey", -1}, {"ez", -1}, {"ppm", 1}};
    for (std::uint32_t i = 0; i < 7; ++i) {
        const double own = wkt_reader::to_double(wkt_reader::find_parameter(parameters, values[i].name).value);
        // A zero would pass the next check with either sign and prove nothing about the negation.
        EXPECT_NE(own, 0.0) << values[i].name;
        EXPECT_NEAR(towgs84->value_as_double(i), values[i].sign * own, 1e-9) << values[i].name;
    }
}

TEST_F(WktWriterSurvey, SetFormRoots)
{
    struct row {
        const char* what;
        std::string document;
        // An empty name keeps the main datum that reading chose.
        std::string main;  // selected as main when not empty
        bool single;
        std::vector<std::string> roots;  // keyword and name of each root
    };
    // In the second row the set is read as ED50, OSGB 1936, WGS 84; selecting OSGB 1936 moves it
    // to the front and the others keep their order. In the last row WGS 84 has no root of its own,
    // because the FITTED_CS already carries it.
    const row rows[] = {
        {"no Helmert path falls back to the set form", "[" + kEd50 + "," + kOsgb + "]", "", true,
         {"GEOGCS ED50", "GEOGCS OSGB 1936"}},
        {"the main datum first whatever its index", "[" + kEd50 + "," + kOsgb + "," + kWgs84 + "]", "OSGB 1936",
         false, {"GEOGCS OSGB 1936", "GEOGCS ED50", "GEOGCS WGS 84"}},
        {"definitions after the datums", "[" + kEd50ToWgs84 + "]", "", false,
         {"GEOGCS ED50", "GEOGCS WGS 84", "TRANSFORM ED50 to WGS 84"}},
        {"a whole survey", kSurvey, "", false,
         {"FITTED_CS Site grid", "GEOGCS ED50", "TRANSFORM ED50 to WGS 84", "TRANSFORM WGS 84 to MSL height"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        read_into(m, r.document);
        if (!r.main.empty()) {
            // The selection returns an index; a negative one means that no datum was selected.
            ASSERT_GE(m.select_main_datum(r.main), 0);
        }
        wkt_writer writer(0);
        const std::string text = writer.survey_crs_to_string(m, r.single);
        // Several roots, one after the other, without an enclosing node.
        EXPECT_NE(text.front(), '[') << text;
        const wkt_object document(text);
        std::vector<std::string> roots;
        for (const wkt_object& root : document.children())
            roots.push_back(root.keyword() + " " + root.name());
        // Compared as whole vectors, so a missing, extra or misplaced root fails the row.
        EXPECT_EQ(roots, r.roots) << text;
        // The metadata name was left empty and no document here has a time-dependent Helmert to
        // fill it in.
        EXPECT_EQ(text.find("METADATA"), std::string::npos);
    }
}

TEST_F(WktWriterSurvey, MetadataOnlyWithAName)
{
    coordinate_manager m;
    read_into(m, "[" + kTimeDependent + "]");
    wkt_writer writer(0);
    // The name has to start empty, or the METADATA below could come from it and not from the
    // Helmert.
    ASSERT_TRUE(writer.metadata.name.empty());
    writer.metadata.timestamp = "20240131T235959";
    // Writing the time-dependent Helmert names the record: METADATA follows,
    // named after the set, with the epoch of the transformation.
    const std::string text = writer.survey_crs_to_string(m, false);
    const wkt_object document(text);
    ASSERT_FALSE(document.children().empty());
    const wkt_object& last = document.children().back();
    EXPECT_EQ(last.keyword(), "METADATA") << text;
    EXPECT_EQ(last.name(), "GIGS geogCRS G");
    // Writing changes the writer itself: the name stays set afterwards. The second half therefore
    // takes a new writer, as this one would no longer count as unnamed.
    EXPECT_EQ(writer.metadata.name, "GIGS geogCRS G");
    const parameter_list parameters = wkt_reader::read_parameters(last);
    EXPECT_NEAR(wkt_reader::parameter_value(wkt_reader::find_parameter(parameters, "t")), 2013.9, 1e-9);

    // A plain set with an empty name writes none; a named one writes it as
    // the CRS's last child in single form.
    coordinate_manager plain;
    read_into(plain, "[" + kWgs84 + "]");
    wkt_writer quiet(0);
    EXPECT_EQ(quiet.survey_crs_to_string(plain, true).find("METADATA"), std::string::npos);
    // The name only switches the node on. What is written is the name of the set, so "WGS 84" is
    // expected below and not "anything".
    quiet.metadata.name = "anything";
    const wkt_object single(quiet.survey_crs_to_string(plain, true));
    ASSERT_EQ(single.children().size(), 1u);
    EXPECT_EQ(single.children()[0].children().back().keyword(), "METADATA");
    EXPECT_EQ(single.children()[0].children().back().name(), "WGS 84");
}

TEST_F(WktWriterSurvey, NothingWithoutAMainDatum)
{
    coordinate_manager empty;
    wkt_writer writer(0);
    wkt_object node;
    // Failure is reported by the return value here and by an empty string in the text form, with
    // no exception in either.
    EXPECT_FALSE(writer.write_survey_crs(empty, node, false));
    EXPECT_EQ(writer.survey_crs_to_string(empty, true), "");
}

TEST_F(WktWriterSurvey, CrsOfARequestedKind)
{
    coordinate_manager m;
    read_into(m, R"wkt([FITTED_CS["Site grid",)wkt" + kEngineering + "," + kUtm + "]," + kEd50 + "]");
    const coordinate_kind own = m.output_kind(true);
    // The first row needs this bit in the set's own kind to get a FITTED_CS. The bit is not
    // sufficient by itself: the row that passes 0x08 alone expects nothing.
    ASSERT_NE(own & 0x08, 0);
    struct row {
        const char* what;
        std::string datum;
        coordinate_kind kind;
        std::string keyword;  // "" when nothing is written
    };
    // ED50 is in the set without a projection, so asking for it as projected gives nothing, while
    // NAD27 is not in the set at all.
    const row rows[] = {
        {"the main datum's own kind", "WGS 84", own, "FITTED_CS"},
        {"projected alone", "WGS 84", 0x04, "PROJCS"},
        {"geographic alone", "WGS 84", 0x02, "GEOGCS"},
        {"neither bit", "WGS 84", 0x08, ""},
        {"another datum, geographic", "ED50", 0x02, "GEOGCS"},
        {"another datum, projected", "ED50", 0x04, ""},
        {"an unknown datum", "NAD27", 0x02, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        wkt_writer writer(0);
        wkt_object node;
        // The return value has to agree with the node: true exactly when a keyword is expected.
        EXPECT_EQ(writer.write_crs_of_kind(m, r.datum, r.kind, node), !r.keyword.empty());
        if (!r.keyword.empty()) {
            EXPECT_EQ(node.keyword(), r.keyword);
        }
    }
}

TEST_F(WktWriterSurvey, TransformManagerWritesItsFirstManager)
{
    transform_manager managers;
    wkt_writer writer(0);
    wkt_object node;
    // The same writer is used again below, so a write that fails must not affect the text of a
    // later one.
    EXPECT_FALSE(writer.write_survey_crs(managers, node));
    EXPECT_EQ(writer.survey_crs_to_string(managers), "");

    coordinate_manager first;
    read_into(first, "[" + kEd50ToWgs84 + "]");
    coordinate_manager second;
    read_into(second, "[" + kOsgb + "]");
    managers.add_coordinate_manager(first);
    managers.add_coordinate_manager(second);
    // The expected text is the set form of the first manager from a fresh writer. Equality also
    // shows that nothing of the second manager, OSGB 1936, gets in.
    EXPECT_EQ(writer.survey_crs_to_string(managers), wkt_writer(0).survey_crs_to_string(first, false));
}

TEST_F(WktWriterSurvey, WriteReadWriteGivesTheSameText)
{
    // Both layouts have to survive the loop, as line breaks and indentation must not change what
    // is read back.
    for (bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        coordinate_manager first;
        read_into(first, kSurvey);
        wkt_writer writer(0);
        writer.set_pretty(pretty);
        // With a name set, METADATA is part of the text and goes through the loop too. Both
        // writers get the same name and timestamp, otherwise t1 and t2 would differ for reasons
        // unrelated to the CRS set.
        writer.metadata.name = "set";
        writer.metadata.timestamp = "20240131T235959";
        const std::string t1 = writer.survey_crs_to_string(first, false);
        ASSERT_FALSE(t1.empty());

        coordinate_manager second;
        // t1 is a row of roots without an enclosing node, so it is bracketed into a list before it
        // is read.
        read_into(second, "[" + t1 + "]");
        wkt_writer again(0);
        again.set_pretty(pretty);
        again.metadata.name = "set";
        again.metadata.timestamp = "20240131T235959";
        const std::string t2 = again.survey_crs_to_string(second, false);
        EXPECT_EQ(t2, t1);
        // Equal texts alone would not show a part that was already lost in t1, so the set that was
        // read back is checked against kSurvey itself.
        ASSERT_NE(second.vertical_models("WGS 84"), nullptr);
        // The two steps of the CONCAT_MT: the geoid height model and the vertical offset of 0.35.
        EXPECT_EQ(second.vertical_models("WGS 84")->size(), 2u);
        EXPECT_NEAR(second.fixed_offset(-1, 0), 0.35, 1e-12);
        ASSERT_NE(second.engineering_grid(), nullptr);
        // Only the ED50 Helmert counts as a definition; the vertical TRANSFORM is held as vertical
        // models.
        EXPECT_EQ(second.definition_count(), 1u);
    }
}

TEST_F(WktWriterSurvey, ReadWriteReadConvertsAlike)
{
    coordinate_manager first;
    // Both managers are built, unlike in the text tests, because they have to convert points.
    read_into(first, kSurvey, true);
    wkt_writer writer(0);
    coordinate_manager second;
    read_into(second, "[" + writer.survey_crs_to_string(first, false) + "]", true);

    // The second and third requests are the same pair in opposite directions, so the local grid
    // and the heights are exercised both ways.
    const struct {
        const char* source;
        coordinate_kind source_kind;
        const char* target;
        coordinate_kind target_kind;
    } requests[] = {
        {"ED50", 0x0212, "WGS 84", 0x1014},
        {"ED50", 0x0212, "WGS 84", 0x1018},
        {"WGS 84", 0x1018, "ED50", 0x0212},
    };
    for (const auto& rq : requests) {
        // The kinds show up in decimal in a failure message, 0x0212 as 530 for example.
        SCOPED_TRACE(testing::Message() << rq.source << " " << rq.source_kind << " → " << rq.target << " "
                                        << rq.target_kind);
        // Each request is resolved by name against its own manager and is used with that manager
        // only.
        conversion_request a, b;
        ASSERT_TRUE(first.make_request_by_names(a, rq.source, rq.source_kind, rq.target, rq.target_kind));
        ASSERT_TRUE(second.make_request_by_names(b, rq.source, rq.source_kind, rq.target, rq.target_kind));
        for (double x = 0; x < 3; ++x) {
            for (double y = 0; y < 3; ++y) {
                // Nine points for each request. Local input runs from (100, 200) to (1100, 1600);
                // ED50 input runs from 1.5 to 3.5 degrees east and 48.5 to 50.5 degrees north,
                // within UTM zone 31.
                const vertex in = rq.source_kind == 0x1018 ? vertex{100 + 500 * x, 200 + 700 * y, 10}
                                                           : vertex{1.5 + x, 48.5 + y, 10};
                vertex out_a{}, out_b{};
                // Zero means that the conversion failed, and the output would then not be worth
                // comparing.
                ASSERT_NE(first.convert(out_a, in, a), 0);
                ASSERT_NE(second.convert(out_b, in, b), 0);
                // The managers are compared with each other, so the tolerance only has to cover
                // what numbers lose on their way through text.
                EXPECT_NEAR(out_b.x, out_a.x, 1e-9);
                EXPECT_NEAR(out_b.y, out_a.y, 1e-9);
                EXPECT_NEAR(out_b.z, out_a.z, 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
