// Catalogue entries as WKT TRANSFORM texts: the reference frame table, the
// children of an entry's tree with and without a dataset, the local level of
// height corrections, the entry filter, and quotes in a model name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geo2/engine/models/geoid_factory.h"
#include "geo2/base/settings.h"
#include "geo2/catalogues/geoid_catalogue_wkt.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/catalogues/geoid_catalogue.h"
#include "tests/geo2/epsg/epsg_test_support.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"

namespace {
using namespace Zav::geo2;
using namespace Zav::geo2::wkt;

using Zav::geo2::test::closed_dataset;

// A bilinear grid model of the given id on the given frame.
geoid_catalogue_entry entry(int id, const std::string& frame, const std::string& name = "Test Geoid")
{
    // Property 27, the model kind, is not set here; it follows from the id when the tree is built,
    // which is why the tests choose ids around 1000.
    geoid_catalogue_entry e;
    e.set_property(0, std::to_string(id));
    e.set_property(1, name);
    e.set_property(7, frame);
    e.set_property(14, "test_geoid.gtx");
    e.set_property(18, "bilinear");
    return e;
}

using Zav::geo2::test::epsg_code;

class GeoidCatalogueWkt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty tables keep folders set by other tests out of these; the last test counts on that
        // to find no catalogue file.
        settings::set_directories({});
        settings::set_locations({});
    }
    // The factory is shared by the whole process, so it is released to keep one test's state from
    // the next.
    void TearDown() override { geoid_factory::release(); }
};

TEST(ReferenceFrameEpsgCode, TableComparedWholeIgnoringCase)
{
    // Only a whole name matches, case aside: "NAD83 " with a blank and the shorter "NAD8" both
    // fall back to 4326, as do the empty name and names outside the table such as "ITRF2014".
    // "ITRF" without a year gives the same code as "ITRF2008".
    const struct {
        const char* frame;
        int code;
    } rows[] = {
        {"NAD83", 4269},    {"nad83", 4269},    {"NZGD2000", 4167}, {"ITRF", 7911},   {"itrf2008", 7911},
        {"ITRF2005", 7910}, {"ITRF2000", 7909}, {"etrs89", 4258},   {"ITRF2014", 4326}, {"", 4326},
        {"NAD83 ", 4326},   {"NAD8", 4326},     {"WGS84", 4326},
    };
    for (const auto& row : rows)
        EXPECT_EQ(reference_frame_epsg_code(row.frame), row.code) << '"' << row.frame << '"';
}

TEST_F(GeoidCatalogueWkt, GeoidAndCorrectionModelsWithDataset)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);

    // The ids 999 and 1000 lie on either side of the border between the kinds: 999 builds a geoid
    // model, 1000 a height correction.
    const wkt_object geoid = catalogue_entry_wkt(*dataset, entry(999, "NAD83"));
    EXPECT_EQ(geoid.keyword(), "TRANSFORM");
    EXPECT_EQ(geoid.name(), "Test Geoid");
    ASSERT_EQ(geoid.child_count(), 3u) << geoid.to_string();
    EXPECT_EQ(geoid.children()[0].keyword(), "PARAM_MT");
    EXPECT_EQ(geoid.children()[0].name(), "Geoid_Height_Model");
    EXPECT_EQ(geoid.children()[1].keyword(), "GEOGCS");
    EXPECT_EQ(epsg_code(geoid.children()[1]), 4269);
    EXPECT_EQ(geoid.children()[2].keyword(), "VERT_CS");
    EXPECT_EQ(epsg_code(geoid.children()[2]), 5714);

    const wkt_object correction = catalogue_entry_wkt(*dataset, entry(1000, "itrf2008"));
    // A correction has one system more than a geoid model. The local level stands between the
    // frame and the vertical system 5714, which moves from index 2 to index 3.
    ASSERT_EQ(correction.child_count(), 4u) << correction.to_string();
    EXPECT_EQ(correction.children()[0].name(), "Height_Correction_Model");
    EXPECT_EQ(epsg_code(correction.children()[1]), 7911);
    EXPECT_EQ(correction.children()[2].keyword(), "VERT_CS");
    EXPECT_EQ(correction.children()[2].name(), "Local Height Level");
    EXPECT_EQ(epsg_code(correction.children()[3]), 5714);
}

TEST_F(GeoidCatalogueWkt, ClosedDatasetAddsNoSystems)
{
    const wkt_object geoid = catalogue_entry_wkt(closed_dataset(), entry(999, "NAD83"));
    // The frame and the vertical system are looked up by EPSG code, so with a closed dataset both
    // drop out and only the parameters remain.
    ASSERT_EQ(geoid.child_count(), 1u) << geoid.to_string();
    EXPECT_EQ(geoid.children()[0].keyword(), "PARAM_MT");

    const wkt_object correction = catalogue_entry_wkt(closed_dataset(), entry(1000, "NAD83"));
    // The local level survives, as its text does not come from the dataset: parameters plus level
    // make two children.
    ASSERT_EQ(correction.child_count(), 2u) << correction.to_string();
    EXPECT_EQ(correction.children()[1].to_string(),
              "VERT_CS[\"Local Height Level\",VERT_DATUM[\"Local Height Level Model\",2005],AXIS[\"height\",UP],"
              "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]]");
}

TEST_F(GeoidCatalogueWkt, ValueUnitMetreUnlessTheEntrySetsOne)
{
    const wkt_object tree = catalogue_entry_wkt(closed_dataset(), entry(999, "NAD83"));
    ASSERT_EQ(tree.child_count(), 1u);
    // The unit belongs to the parameter node, not to the TRANSFORM. Its value 0 is the name and
    // value 1 the factor to metres.
    const wkt_object* unit = tree.children()[0].child("UNIT");
    ASSERT_NE(unit, nullptr) << tree.to_string();
    EXPECT_DOUBLE_EQ(unit->value_as_double(1), 1.0) << tree.to_string();

    geoid_catalogue_entry feet = entry(998, "NAD83");
    // Property 24 is the unit's name and 25 its factor; together they replace the metre with
    // factor 1.
    feet.set_property(24, "foot");
    feet.set_property(25, "0.3048");
    const wkt_object feet_tree = catalogue_entry_wkt(closed_dataset(), feet);
    ASSERT_EQ(feet_tree.child_count(), 1u);
    const wkt_object* feet_unit = feet_tree.children()[0].child("UNIT");
    ASSERT_NE(feet_unit, nullptr) << feet_tree.to_string();
    EXPECT_DOUBLE_EQ(feet_unit->value_as_double(1), 0.3048) << feet_tree.to_string();
}

TEST_F(GeoidCatalogueWkt, FilterSkipsEntriesAndEmptyFilterThrows)
{
    const std::vector<geoid_catalogue_entry> entries = {entry(999, "NAD83"), entry(1000, "NAD83"), entry(5, "")};

    // The filter says which ids to leave out, so true for each one gives no texts.
    EXPECT_TRUE(geoid_catalogue_wkt(closed_dataset(), entries, [](int) { return true; }).empty());

    std::vector<int> asked;
    const auto texts = geoid_catalogue_wkt(closed_dataset(), entries, [&](int id) {
        asked.push_back(id);
        return id == 1000;
    });
    // The filter is asked once for each entry, in list order, even after one was skipped.
    EXPECT_EQ(asked, (std::vector<int>{999, 1000, 5}));
    // Of the three entries 1000 is left out, so 999 and 5 remain.
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& text : texts) {
        wkt_object root;
        ASSERT_TRUE(root.parse(text)) << text;
        // Parsing hangs the text's top node under root, so one child means that the text holds
        // exactly one TRANSFORM.
        ASSERT_EQ(root.child_count(), 1u) << text;
        EXPECT_EQ(root.children()[0].keyword(), "TRANSFORM");
        EXPECT_EQ(root.children()[0].child_count(), 1u) << text;
    }

    // The exception comes from calling the empty function for the first entry. With an empty list
    // it is not called, so the next line does not throw.
    EXPECT_THROW(geoid_catalogue_wkt(closed_dataset(), entries, std::function<bool(int)>()), std::bad_function_call);
    EXPECT_NO_THROW(geoid_catalogue_wkt(closed_dataset(), {}, std::function<bool(int)>()));
}

TEST_F(GeoidCatalogueWkt, EntryWithoutModelKindGivesNothing)
{
    // Has an id that would make it a geoid model, but neither the file nor the interpolation that
    // entry() sets; without them the tree has no keyword.
    geoid_catalogue_entry bare;
    bare.set_property(0, "12");
    bare.set_property(1, "No Kind");
    EXPECT_TRUE(catalogue_entry_wkt(closed_dataset(), bare).keyword().empty());
    const auto texts =
        geoid_catalogue_wkt(closed_dataset(), {bare, entry(13, "")}, [](int) { return false; });
    // The filter leaves nothing out here, so the entry missing from the result is the bare one,
    // dropped for its empty tree.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Test Geoid"), std::string::npos) << texts[0];
}

TEST_F(GeoidCatalogueWkt, QuoteInModelNameStaysInsideTheValue)
{
    // The name holds the characters that end a value and a node in WKT: a quote, a closing bracket
    // and a comma. Written out unescaped, they would close the TRANSFORM early and the parsed tree
    // would have another shape.
    const auto texts =
        geoid_catalogue_wkt(closed_dataset(), {entry(7, "", "Pier \"A\"],X[")}, [](int) { return false; });
    ASSERT_EQ(texts.size(), 1u);
    wkt_object root;
    ASSERT_TRUE(root.parse(texts[0])) << texts[0];
    ASSERT_EQ(root.child_count(), 1u) << texts[0];
    EXPECT_EQ(root.children()[0].keyword(), "TRANSFORM");
    // One child, as for an ordinary name with a closed dataset: nothing in the name was read as a
    // node of its own.
    EXPECT_EQ(root.children()[0].child_count(), 1u) << texts[0];
}

TEST_F(GeoidCatalogueWkt, NoCatalogueFileGivesNoTexts)
{
    // With no catalogue to read the result is an empty list, not an exception.
    EXPECT_TRUE(read_geoid_catalogue_wkt(closed_dataset(), [](int) { return false; }).empty());
}

}  // namespace
