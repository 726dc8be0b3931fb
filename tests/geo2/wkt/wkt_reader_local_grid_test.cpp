// Local engineering grids through WKT: the engineering PARAM_MT by one point
// (rotation or azimuth pair) and by two points, its refusals, the FITTED_CS
// that makes the manager's engineering datum, and the top-level engineering
// TRANSFORM.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/engine/operations/local_grid.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kWgs84;
using test::kUtm;

using test::node_of;

// Starts with a comma so that calls can be chained after the quoted name, and writes the number
// with the library's own number_text.
std::string number_param(const std::string& name, double value)
{
    return R"wkt(,PARAMETER[")wkt" + name + "\"," + wkt_object::number_text(value) + "]";
}

// One point in both systems with unit scales, but no orientation. A test adds either
// local_rotation or the azimuth pair to complete it.
const std::string kOnePoint = number_param("x_local", 100) + number_param("y_local", 200) + number_param("x_global", 431000) +
                              number_param("y_global", 5411000) + number_param("x_scale", 1) + number_param("y_scale", 1);
const std::string kRotated = R"wkt(PARAM_MT["engineering")wkt" + kOnePoint + number_param("local_rotation", 90) +
                             R"wkt(,AUTHORITY["ZAV","77"]])wkt";

// A rotation of 90 has to give the same grid as the azimuths 0 and 90. The text is in degrees
// while the grid holds radians, hence the pi / 2 below.
TEST(WktReaderLocalGrid, RotationAndAzimuthPairGiveTheSameAngles)
{
    const std::string by_rotation = kRotated;
    const std::string by_azimuths = R"wkt(PARAM_MT["engineering")wkt" + kOnePoint + number_param("azimuth_local", 0) +
                                    number_param("azimuth_global", 90) + "]";
    engineering_grid a;
    engineering_grid b;
    wkt_reader reader;
    ASSERT_TRUE(reader.read_engineering_grid(node_of(by_rotation), a));
    ASSERT_TRUE(reader.read_engineering_grid(node_of(by_azimuths), b));
    for (const engineering_grid* grid : {&a, &b}) {
        EXPECT_EQ(grid->local_azimuth(), 0.0);
        EXPECT_NEAR(grid->map_azimuth(), std::numbers::pi / 2, 1e-15);
        // The extra parentheses are needed: the preprocessor would otherwise take the commas
        // inside the braces as separators between macro arguments.
        EXPECT_EQ(grid->local_origin(), (vertex{100, 200, 0}));
        EXPECT_EQ(grid->map_origin(), (vertex{431000, 5411000, 0}));
    }
    EXPECT_EQ(a.get_authority().name(), "ZAV");
    EXPECT_EQ(a.get_authority().code(), 77);

    // The map origin lands on the local origin in both.
    for (const engineering_grid* grid : {&a, &b}) {
        vertex out;
        // The grid maps from global to local, so the map origin goes in and (100, 200) has to come
        // out.
        grid->apply(out, vertex{431000, 5411000, 0});
        EXPECT_NEAR(out.x, 100, 1e-6);
        EXPECT_NEAR(out.y, 200, 1e-6);
    }
}

// Given two points and neither scale nor angle, the reader has to derive both. The points are
// 1118.03 apart locally and 1132.80 on the map, so a scale of about 0.987 is needed as well as a
// rotation; a turn and a shift alone could not hit both points.
TEST(WktReaderLocalGrid, TwoPointFitMapsBothPoints)
{
    const std::string text = R"wkt(PARAM_MT["engineering")wkt" + number_param("x_local", 0) + number_param("y_local", 0) +
                             number_param("x_global", 431000) + number_param("y_global", 5411000) + number_param("x_local_to", 1000) +
                             number_param("y_local_to", 500) + number_param("x_global_to", 431700.5) +
                             number_param("y_global_to", 5411890.25) + "]";
    engineering_grid grid;
    wkt_reader reader;
    ASSERT_TRUE(reader.read_engineering_grid(node_of(text), grid));
    const struct {
        vertex global, local;
    } points[] = {{{431000, 5411000, 0}, {0, 0, 0}}, {{431700.5, 5411890.25, 0}, {1000, 500, 0}}};
    for (const auto& p : points) {
        vertex out;
        grid.apply(out, p.global);
        EXPECT_NEAR(out.x, p.local.x, 1e-6);
        EXPECT_NEAR(out.y, p.local.y, 1e-6);
    }
}

TEST(WktReaderLocalGrid, Refusals)
{
    const std::string kind = "Not of type param_mt and name of engineering grid. ";
    // One of the eight one-point values is too few. The other three rows share one message for a
    // wrong capital in the name, a wrong keyword and a node with no name at all, which has to be
    // refused without reading a missing child.
    const struct {
        std::string text;
        std::string message;
    } rows[] = {
        {R"wkt(PARAM_MT["engineering")wkt" + number_param("x_local", 1) + "]", "Not enough parameters in engineering grid. "},
        {R"wkt(PARAM_MT["Engineering")wkt" + kOnePoint + "]", kind},
        {R"wkt(PARAMETER["engineering",1])wkt", kind},
        {"PARAM_MT[]", kind},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        engineering_grid grid;
        wkt_reader reader;
        EXPECT_FALSE(reader.read_engineering_grid(node_of(row.text), grid));
        EXPECT_EQ(reader.message(), row.message);
    }
}

// Runs whole documents through create_survey_crs and looks at what is left in the manager, after
// failures as well as successes.
TEST(WktReaderLocalGrid, FittedCsDocuments)
{
    struct row {
        const char* what;
        std::string document;
        // The return value is independent of the two flags that follow: a failing grid gives false
        // although the projection has already been set in the manager.
        bool ok;
        bool projected;
        bool grid;
        // Left empty where the row makes no statement about an engineering datum; the datum checks
        // are then skipped.
        std::string datum_name;
        std::string message;
    };
    const std::string datum = R"wkt(DATUM["Site grid",AUTHORITY["ZAV","5"]])wkt";
    // Messages run from the inside out: the grid or PROJCS error first, then the line for the
    // Local Survey CRS. A top-level TRANSFORM is not inside a FITTED_CS, so its failure carries
    // the grid message alone. A FITTED_CS without children is passed over and the GEOGCS after it
    // is still read, which makes that row succeed.
    const row rows[] = {
        {"a fitted PROJCS with its datum", R"wkt([FITTED_CS["Site",)wkt" + kRotated + "," + kUtm + "," + datum + "]]",
         true, true, true, "Site grid", ""},
        {"without PARAM_MT the PROJCS is read", R"wkt([FITTED_CS["Site",)wkt" + kUtm + "]]", true, true, false, "",
         ""},
        {"a capitalised Engineering is ignored",
         R"wkt([FITTED_CS["Site",PARAM_MT["Engineering")wkt" + kOnePoint + "]," + kUtm + "]]", true, true, false, "",
         ""},
        {"a failing system leaves no engineering datum",
         R"wkt([FITTED_CS["Site",)wkt" + kRotated + R"wkt(,PROJCS["bad"],)wkt" + kWgs84 + "]]", false, false, false,
         "", "Not of type proj_cs. Creation of Local Survey CRS failed. "},
        {"a failing grid", R"wkt([FITTED_CS["Site",PARAM_MT["engineering",PARAMETER["x_local",1]],)wkt" + kUtm + "]]",
         false, true, false, "", "Not enough parameters in engineering grid. Creation of Local Survey CRS failed. "},
        {"a FITTED_CS without children", R"wkt([FITTED_CS["Site"],)wkt" + kWgs84 + "]", true, false, false, "", ""},
        {"a top-level engineering TRANSFORM", "[" + kUtm + R"wkt(,TRANSFORM[)wkt" + kRotated + "]]", true, true, true,
         "", ""},
        {"a failing engineering TRANSFORM",
         "[" + kUtm + R"wkt(,TRANSFORM[PARAM_MT["engineering",PARAMETER["x_local",1]]]])wkt", false, true, false, "",
         "Not enough parameters in engineering grid. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        coordinate_manager m;
        wkt_reader reader;
        EXPECT_EQ(reader.create_survey_crs(wkt_object(r.document), m, false), r.ok);
        EXPECT_EQ(reader.message(), r.message);
        EXPECT_EQ(m.map_projection() != nullptr, r.projected);
        EXPECT_EQ(m.engineering_grid() != nullptr, r.grid);
        if (!r.datum_name.empty()) {
            // Asserted and not just expected, because the lines below dereference the datum.
            ASSERT_NE(m.engineering_datum(), nullptr);
            // The two names come from different nodes: name() from FITTED_CS, here "Site", and
            // datum_name() from the DATUM inside it, here "Site grid".
            EXPECT_EQ(m.engineering_datum()->name(), "Site");
            EXPECT_EQ(m.engineering_datum()->datum_name(), r.datum_name);
            EXPECT_EQ(m.engineering_datum()->datum_authority_name(), "ZAV");
            EXPECT_EQ(m.engineering_datum()->datum_authority_code(), 5);
        }
    }
}

// False with an empty message means the node was not a FITTED_CS, as opposed to one that failed. A
// caller can thus try this reader on another node without adding noise to the messages.
TEST(WktReaderLocalGrid, FittedCsOnlyForItsKeyword)
{
    coordinate_manager m;
    std::string name;
    wkt_reader reader;
    EXPECT_FALSE(reader.create_fitted_crs(node_of(kUtm), name, m));
    EXPECT_TRUE(reader.message().empty());
}

}  // namespace
}  // namespace Zav::geo2::wkt
