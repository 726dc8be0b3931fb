// Parsed WKT trees annotated from the real dataset: CRS nodes renamed through
// their EPSG codes, the renaming carried through the tree, AUTHORITY nodes
// added, and projection parameters read out of a PROJCS.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// The names "BNG" and "OSGB36" are deliberately not the dataset's, so a renaming is visible. Both
// CRS nodes carry their EPSG code as a direct child, which the renaming depends on.
const std::string kBritishGrid =
    R"(PROJCS["BNG",GEOGCS["OSGB36",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4277"]],)"
    R"(PROJECTION["Transverse Mercator"],PARAMETER["latitude_of_origin",49],)"
    R"(PARAMETER["central_meridian",-2],PARAMETER["scale_factor",0.9996012717],)"
    R"(PARAMETER["false_easting",400000],PARAMETER["false_northing",-100000],)"
    R"(UNIT["metre",1],AUTHORITY["EPSG","27700"]])";

// Counts direct children only. An AUTHORITY deeper down, for example inside a DATUM, belongs to
// that node and is left out.
int authority_count(const wkt::wkt_object& node)
{
    int count = 0;
    for (const wkt::wkt_object& child : node.children())
        count += child.keyword() == "AUTHORITY" ? 1 : 0;
    return count;
}

TEST(EpsgWktAnnotation, RenamesThroughCodesAndCarriesTheMap)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->cached_crs_name(27700), "OSGB 1936 / British National Grid");
    EXPECT_EQ(dataset->cached_crs_name(999999), "");

    wkt::wkt_object tree(kBritishGrid);
    // The map starts with an unrelated entry to show that the call empties it first. Afterwards it
    // holds just the old and new name of each node renamed in this tree.
    epsg_dataset::text_map names{{"stale", "entry"}};
    EXPECT_TRUE(dataset->rename_crs_nodes(&tree, names));
    EXPECT_EQ(names, (epsg_dataset::text_map{{"BNG", "OSGB 1936 / British National Grid"},
                                            {"OSGB36", "OSGB 1936"}}));
    EXPECT_EQ(tree.find("PROJCS")->name(), "OSGB 1936 / British National Grid");
    EXPECT_EQ(tree.find("GEOGCS")->name(), "OSGB 1936");

    // This tree has no AUTHORITY nodes, so its new names can only come from the map built above.
    wkt::wkt_object nested(R"(COMPD_CS["C",PROJCS["BNG",GEOGCS["OSGB36"]],VERT_CS["V",)"
                           R"(PARAMETER["model_datum_name","OSGB36"],PARAMETER["other","OSGB36"]]])");
    EXPECT_TRUE(epsg_dataset::apply_name_map(&nested, names));
    EXPECT_EQ(nested.find("PROJCS")->name(), "OSGB 1936 / British National Grid");
    EXPECT_EQ(nested.find("GEOGCS")->name(), "OSGB 1936");
    // Among the parameters, only the value of "model_datum_name" refers to a CRS name and follows
    // the map. The parameter "other" holds the same text "OSGB36" and must keep it.
    EXPECT_EQ(nested.find_named("PARAMETER", "model_datum_name")->value(1), "OSGB 1936");
    EXPECT_EQ(nested.find_named("PARAMETER", "other")->value(1), "OSGB36");
    EXPECT_FALSE(epsg_dataset::apply_name_map(nullptr, names));
    EXPECT_FALSE(epsg_dataset::apply_name_map_to_node(nullptr, names));
}

TEST(EpsgWktAnnotation, NodesThatKeepTheirNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Each text breaks one condition for renaming: an EPSG authority, a code that is a number
    // other than 0 and known to the dataset, placed directly under a node with the keyword asked
    // for.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {R"(GEOGCS["Mine",AUTHORITY["ESRI","4326"]])", "another authority"},
        {R"(GEOGCS["Mine",AUTHORITY["EPSG","0"]])", "code 0"},
        {R"(GEOGCS["Mine",AUTHORITY["EPSG","abc"]])", "a code that is no number"},
        {R"(GEOGCS["Mine",AUTHORITY["EPSG","999999"]])", "a code the dataset does not hold"},
        {R"(GEOGCS["Mine",DATUM["D",AUTHORITY["EPSG","4326"]]])", "the authority is not a direct child"},
        {R"(GEOGCS["Mine"])", "no authority"},
        {R"(PROJCS["Mine",AUTHORITY["EPSG","27700"]])", "no GEOGCS in the tree"},
    };
    for (const auto& c : cases) {
        wkt::wkt_object tree(c.text);
        std::string old_name = "old";
        std::string new_name = "new";
        EXPECT_FALSE(dataset->rename_crs_node(&tree, "GEOGCS", old_name, new_name)) << c.why;
        // The expected text is parsed and written by the same class, so differences in spacing or
        // number format cannot fail the check.
        EXPECT_EQ(tree.to_string(), wkt::wkt_object(c.text).to_string()) << c.why;
        // The output names are filled beforehand to show that the old name is not overwritten when
        // nothing is renamed.
        EXPECT_EQ(old_name, "old") << c.why;
    }
    std::string old_name;
    std::string new_name;
    EXPECT_FALSE(dataset->rename_crs_node(nullptr, "GEOGCS", old_name, new_name));
    epsg_dataset::text_map names;
    // The call for the whole tree answers true for null, while the call for a single node answers
    // false. Finding nothing to rename is not a failure here, and the map simply stays empty.
    EXPECT_TRUE(dataset->rename_crs_nodes(nullptr, names));
    EXPECT_TRUE(names.empty());
}

TEST(EpsgWktAnnotation, AuthoritiesAddedOnlyWhereMissing)
{
    // A true result means that the node has an EPSG code afterwards, not that one was added: with
    // 4326 present, asking for 4258 gives true and the count stays 1. An authority that counts as
    // none is kept, so adding a code beside it makes two.
    const struct {
        const char* text;
        std::int64_t code;
        bool result;
        int authorities;
        const char* why;
    } cases[] = {
        {R"(GEOGCS["G",AUTHORITY["EPSG","4326"]])", 4258, true, 1, "an EPSG code is already there"},
        {R"(GEOGCS["G",AUTHORITY["EPSG","0"]])", 4326, true, 2, "code 0 counts as none"},
        {R"(GEOGCS["G",AUTHORITY["ESRI","4326"]])", 4326, true, 2, "another authority counts as none"},
        {R"(GEOGCS["G"])", 4326, true, 1, "added"},
        {R"(GEOGCS["G"])", 0, false, 0, "nothing to add"},
    };
    for (const auto& c : cases) {
        wkt::wkt_object tree(c.text);
        wkt::wkt_object* node = tree.find("GEOGCS");
        EXPECT_EQ(epsg_dataset::ensure_authority(node, c.code), c.result) << c.why;
        EXPECT_EQ(authority_count(*node), c.authorities) << c.why;
    }
    EXPECT_FALSE(epsg_dataset::ensure_authority(nullptr, 4326));

    // The first GEOGCS and those of its name under the root's children.
    wkt::wkt_object tree(R"(COMPD_CS["C",PROJCS["P",GEOGCS["G"]],VERT_CS["V"]])");
    // A full copy, so that the comparison after the call with four zeros covers the whole tree and
    // not only the CRS nodes.
    const wkt::wkt_object before = tree;
    EXPECT_TRUE(epsg_dataset::set_authority_codes(&tree, {0, 0, 0, 0}));
    EXPECT_EQ(tree, before) << "no codes change nothing";
    // The first, second and fourth codes go to GEOGCS, PROJCS and VERT_CS. A 0 means no code for
    // that place, and COMPD_CS is still without one afterwards.
    EXPECT_TRUE(epsg_dataset::set_authority_codes(&tree, {4326, 32631, 0, 5773}));
    EXPECT_EQ(epsg_dataset::authority_code_of_node(tree.find("GEOGCS")), 4326);
    EXPECT_EQ(epsg_dataset::authority_code_of_node(tree.find("PROJCS")), 32631);
    EXPECT_EQ(epsg_dataset::authority_code_of_node(tree.find("VERT_CS")), 5773);
    EXPECT_EQ(epsg_dataset::authority_code_of_node(tree.find("COMPD_CS")), 0);
    // GEOGCS already has 4326, so 4258 is not added. The call still returns true.
    EXPECT_TRUE(epsg_dataset::set_authority_codes(&tree, {4258, 0, 0, 0}));
    EXPECT_EQ(authority_count(*tree.find("GEOGCS")), 1) << "never a second authority";
    // The single-node call is stricter than the one for all codes: a keyword that the tree does
    // not hold gives false.
    EXPECT_FALSE(epsg_dataset::set_authority_code(&tree, "GEOCCS", 4978));
    EXPECT_FALSE(epsg_dataset::set_authority_code(nullptr, "GEOGCS", 4326));
}

TEST(EpsgWktAnnotation, ProjectionParametersFromTree)
{
    wkt::wkt_object tree(kBritishGrid);
    std::string projection;
    epsg_dataset::named_parameters parameters;
    // The function is static and reads only the tree, so the names and values come back as
    // written, without a look at the dataset.
    ASSERT_TRUE(epsg_dataset::projection_parameters_from_wkt(&tree, projection, parameters));
    EXPECT_EQ(projection, "Transverse Mercator");
    // Only the PARAMETER nodes are collected. The UNIT of the PROJCS is not among them.
    EXPECT_EQ(parameters, (epsg_dataset::named_parameters{{"latitude_of_origin", 49},
                                                          {"central_meridian", -2},
                                                          {"scale_factor", 0.9996012717},
                                                          {"false_easting", 400000},
                                                          {"false_northing", -100000}}));

    // Both a PROJCS and a PROJECTION inside it are needed. The texts lack the PROJCS, the
    // PROJECTION, everything, and the PROJCS around a PROJECTION. In each case the outputs stay as
    // they were, so the name is still "kept".
    for (const char* text : {R"(GEOGCS["G"])", R"(PROJCS["P",PARAMETER["a",1]])", "", R"(PROJECTION["T"])"}) {
        wkt::wkt_object broken(text);
        std::string name = "kept";
        epsg_dataset::named_parameters none;
        EXPECT_FALSE(epsg_dataset::projection_parameters_from_wkt(&broken, name, none)) << text;
        EXPECT_EQ(name, "kept") << text;
        EXPECT_TRUE(none.empty()) << text;
    }
    EXPECT_FALSE(epsg_dataset::projection_parameters_from_wkt(nullptr, projection, parameters));
}

}  // namespace
}  // namespace Zav::geo2
