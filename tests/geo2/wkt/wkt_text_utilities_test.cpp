// The WKT text utilities: comparisons with and without names, authorities,
// units and metadata; the editing rules on the first object; time
// dependence and geoid files of dataset texts; the RFC 1321 digests and the
// name-blind keys of definitions and survey sets; writing files that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_text_utilities.h"
#include "tests/geo2/epsg/epsg_test_support.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::scratch_folder;

using test::kDegreeUnitNode;

// Checks how WKT texts are compared, edited, queried, digested and written to a file. The literal
// cases mostly start from one GEOGCS text in which just the name varies, while the dataset cases
// fetch a CRS by code and change its names or one number. Editing functions change the tree they
// are given and answer with a bool, so the tests look at the answer and at the text left behind.
// Comparisons and digests must overlook names in some modes but must notice a false easting
// changed from 400000 to 400001. The tests share no state and can run in any order.
std::string wgs84_geogcs_named(const std::string& name)
{
    return R"(GEOGCS[")" + name + R"(",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)" +
           kDegreeUnitNode + "]";
}

// The error message is dropped here, so callers judge the returned text itself, for example by
// looking for AUTHORITY or 400000 in it.
std::string dataset_crs(epsg_dataset& dataset, std::int64_t code, bool towgs84 = false)
{
    std::string error;
    return dataset.crs_wkt(code, towgs84, 0, error);
}

// ---- comparison ----------------------------------------------------------

TEST(WktCompare, NamesCountOnlyWhenStrict)
{
    EXPECT_FALSE(equal_wkt(wgs84_geogcs_named("WGS 84"), wgs84_geogcs_named("World Geodetic System"), true));
    EXPECT_TRUE(equal_wkt(wgs84_geogcs_named("WGS 84"), wgs84_geogcs_named("World Geodetic System"), false));
    EXPECT_TRUE(equal_wkt(wgs84_geogcs_named("WGS 84"), wgs84_geogcs_named("WGS 84"), true));
    // Ignoring names does not ignore objects: a second GEOGCS beside the first makes the texts
    // differ in either mode.
    EXPECT_FALSE(equal_wkt(wgs84_geogcs_named("WGS 84"), wgs84_geogcs_named("WGS 84") + "," + wgs84_geogcs_named("B"), false)) << "a second object";
}

// A text that cannot be parsed compares like an empty one, so two broken texts are equal to each
// other even when strict. Equality therefore does not show that either text is valid WKT, and a
// caller that needs this must check it separately.
TEST(WktCompare, UnparsableAndEmptyTextsCompareEqual)
{
    EXPECT_TRUE(equal_wkt("GEOGCS[\"a\"", "PROJCS[[", true));
    EXPECT_TRUE(equal_wkt("GEOGCS[\"a\"", "", true));
    EXPECT_TRUE(equal_wkt_definition("", ""));
    EXPECT_FALSE(equal_wkt(wgs84_geogcs_named("A"), "", false));
}

// Each row: two texts, the keywords removed, strict, the expected answer,
// and the fault it catches.
TEST(WktCompare, IgnoringRemovesTheListedKeywordsAndNameOnlyDatums)
{
    // The texts are built to differ by one node at a time: the SPHEROID inside DATUM, the whole
    // DATUM, the UNIT or the PROJECTION_NAME. An unexpected answer then points to a single rule.
    const std::string with_spheroid = wgs84_geogcs_named("A");
    const std::string bare_datum = R"(GEOGCS["A",DATUM["WGS_1984"],PRIMEM["Greenwich",0],)" + kDegreeUnitNode + "]";
    const std::string no_datum = R"(GEOGCS["A",PRIMEM["Greenwich",0],)" + kDegreeUnitNode + "]";
    const std::string no_unit = R"(GEOGCS["A",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0]])";
    const std::string projection_name = R"(PROJCS["P",PROJECTION["Mercator_1SP"],PROJECTION_NAME["Mercator"]])";
    const std::string projection = R"(PROJCS["P",PROJECTION["Mercator_1SP"]])";
    struct row {
        std::string a, b;
        std::vector<std::string> keywords;
        bool strict;
        bool equal;
        const char* fault;
    } rows[] = {
        {bare_datum, no_datum, {}, false, true, "a DATUM with only its name is dropped when not strict"},
        {bare_datum, no_datum, {}, true, false, "strict keeps name-only DATUM nodes"},
        {with_spheroid, no_datum, {}, false, false, "a DATUM with a SPHEROID is kept"},
        {with_spheroid, no_unit, {"UNIT"}, true, true, "listed keywords are removed at any depth"},
        {with_spheroid, no_unit, {}, true, false, "nothing listed, nothing removed"},
        {projection_name, projection, {}, false, true, "PROJECTION_NAME is dropped when not strict"},
        {projection_name, projection, {}, true, false, "strict keeps PROJECTION_NAME"},
    };
    // Each pair is compared in both orders, because removing nodes from just one of the two texts
    // would make the answer depend on which comes first.
    for (const row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(equal_wkt_ignoring(r.a, r.b, r.keywords, r.strict), r.equal);
        EXPECT_EQ(equal_wkt_ignoring(r.b, r.a, r.keywords, r.strict), r.equal);
    }
}

TEST(WktCompare, DefinitionIgnoresAuthoritiesUnitsAndTrailingMetadata)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string full = dataset_crs(*dataset, 27700);
    // Makes sure that the dataset text holds authorities at all. Without them the removal below
    // would change less than the test claims.
    ASSERT_NE(full.find("AUTHORITY"), std::string::npos);
    wkt_object stripped(full);
    stripped.remove_all("AUTHORITY");
    stripped.remove_all("UNIT");
    stripped.add_child(wkt_object(R"(METADATA["survey",PARAMETER["epoch",2020]])"));
    const std::string other = stripped.to_string();
    ASSERT_EQ(other.find("AUTHORITY"), std::string::npos);
    EXPECT_TRUE(equal_wkt_definition(full, other));
    // The same pair must differ in the plain comparison even with names ignored, so the tolerance
    // shown above belongs to equal_wkt_definition.
    EXPECT_FALSE(equal_wkt(full, other, false));

    wkt_object moved(other);
    ASSERT_TRUE(moved.find("PARAMETER") != nullptr);
    // std::string::replace throws when its position is npos, so a missing 400000 is reported and
    // the text returned unchanged. The comparison after it then fails too, as the two texts would
    // still be equal.
    const std::string shifted = [&] {
        std::string text = other;
        const auto at = text.find("400000");
        EXPECT_NE(at, std::string::npos) << "the false easting of 27700";
        return at == std::string::npos ? text : text.replace(at, 6, "400001");
    }();
    EXPECT_FALSE(equal_wkt_definition(full, shifted));
}

// ---- editing -------------------------------------------------------------

TEST(WktEdit, AuthoritiesOfTheFirstObject)
{
    // The first object has both authorities and the second has a ZAV one as well, so a search that
    // ran past the first object would be noticed in the answer and in the text.
    const std::string text = R"(GEOGCS["A",AUTHORITY["ZAV","7"],AUTHORITY["EPSG","4326"]],GEOGCS["B",AUTHORITY["ZAV","8"]])";
    wkt_object tree(text);
    EXPECT_TRUE(remove_zav_authority(tree));
    EXPECT_FALSE(remove_zav_authority(tree)) << "only the first object is searched";
    EXPECT_TRUE(remove_epsg_authority(tree));
    EXPECT_EQ(tree.to_string(), R"(GEOGCS["A"],GEOGCS["B",AUTHORITY["ZAV","8"]])");
    wkt_object empty("");
    EXPECT_FALSE(remove_zav_authority(empty));
    EXPECT_FALSE(remove_epsg_authority(empty));
}

// The answer tells whether the tree held an object to work on, not whether something was removed.
// A caller that wants to know about a change has to compare the texts.
TEST(WktEdit, RemovalsAnswerTrueForAnyTreeWithAnObject)
{
    wkt_object empty("");
    EXPECT_FALSE(remove_authorities(empty));
    EXPECT_FALSE(remove_nodes(empty, "UNIT"));
    EXPECT_FALSE(remove_bare_nodes(empty, "DATUM"));

    wkt_object plain(wgs84_geogcs_named("A"));
    EXPECT_TRUE(remove_authorities(plain)) << "nothing to remove is still true";
    EXPECT_EQ(plain.to_string(), wgs84_geogcs_named("A"));

    // The authorities sit at two depths, on the PROJCS and on the GEOGCS inside it, and one call
    // must clear both. DATUM["D"] survives that call and goes with the bare nodes, since it has a
    // name and no children beyond it.
    wkt_object nested(R"(PROJCS["P",GEOGCS["G",DATUM["D"],AUTHORITY["EPSG","1"]],AUTHORITY["EPSG","2"]])");
    EXPECT_TRUE(remove_authorities(nested));
    EXPECT_EQ(nested.to_string(), R"(PROJCS["P",GEOGCS["G",DATUM["D"]]])");
    EXPECT_TRUE(remove_bare_nodes(nested, "DATUM"));
    EXPECT_EQ(nested.to_string(), R"(PROJCS["P",GEOGCS["G"]])");
}

TEST(WktEdit, MetadataIsTakenAndReplacedOnlyAtTheEnd)
{
    const std::string metadata = R"(METADATA["m",PARAMETER["x",1]])";
    wkt_object tree(wgs84_geogcs_named("A") + "," + metadata);
    wkt_object taken;
    // Taking moves the node: it is handed over in the second argument and is gone from the tree,
    // which is why the removal that follows finds nothing.
    EXPECT_TRUE(take_metadata(tree, taken));
    EXPECT_EQ(taken.to_string(), metadata);
    EXPECT_EQ(tree.to_string(), wgs84_geogcs_named("A"));
    EXPECT_FALSE(remove_metadata(tree));

    const wkt_object replacement(R"(METADATA["n"])");
    // The first call appends and the second replaces. If the old node were not removed first, the
    // text would end in two METADATA nodes.
    EXPECT_TRUE(replace_metadata(tree, replacement.children().front()));
    EXPECT_TRUE(replace_metadata(tree, replacement.children().front())) << "the old trailing one goes first";
    EXPECT_EQ(tree.to_string(), wgs84_geogcs_named("A") + R"(,METADATA["n"])");

    // False does not mean unchanged here. The trailing METADATA is removed first, and as no object
    // is then left for the new one to follow, the tree ends up empty.
    wkt_object only_metadata(metadata);
    EXPECT_FALSE(replace_metadata(only_metadata, replacement.children().front()));
    EXPECT_EQ(only_metadata.child_count(), 0u) << "removed, nothing appended";

    wkt_object middle(metadata + "," + wgs84_geogcs_named("A"));
    EXPECT_FALSE(remove_metadata(middle)) << "a METADATA that is not last stays";

    // The function expects the outer tree whose children are the objects, not one of these
    // objects, so a GEOGCS node is refused.
    wkt_object node = wkt_object(wgs84_geogcs_named("A")).children().front();
    EXPECT_FALSE(replace_metadata(node, replacement.children().front())) << "a node with a keyword";
}

// ---- queries -------------------------------------------------------------

TEST(WktQuery, TimeDependenceAndGeocentricKeyword)
{
    // The answer comes from the name of a PARAM_MT, whether that node is the argument itself or
    // lies deeper. The same words as the name of a TRANSFORM do not count.
    const wkt_object param(R"(PARAM_MT["time_dependent_coordinate_frame"])");
    EXPECT_TRUE(is_time_dependent(param));
    EXPECT_TRUE(is_time_dependent(param.children().front())) << "the node itself";
    EXPECT_TRUE(is_time_dependent(wkt_object(R"(TRANSFORM["t",PARAM_MT["time_dependent_position_vector"]])")));
    EXPECT_FALSE(is_time_dependent(wkt_object(R"(TRANSFORM["t",PARAM_MT["position_vector"]])")));
    EXPECT_FALSE(is_time_dependent(wkt_object(R"(TRANSFORM["time_dependent_position_vector"])")));
    EXPECT_TRUE(is_geocentric("GEOCCS"));
    EXPECT_FALSE(is_geocentric("GEOGCS"));
    // The keyword is compared exactly, so even a trailing blank makes it a different word.
    EXPECT_FALSE(is_geocentric("GEOCCS "));
}

TEST(WktQuery, DatasetTexts)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string error;
    EXPECT_TRUE(is_time_dependent(wkt_object(dataset->transformation_wkt(6276, 0, error, 0))));
    EXPECT_FALSE(is_time_dependent(wkt_object(dataset->transformation_wkt(1311, 0, error, 0))));
    EXPECT_EQ(geoid_model_files(dataset->height_transformation_wkt(7001, 0, true, error)),
              std::vector<std::string>{"naptrans2008.gtx"});
}

TEST(WktQuery, GeoidFilesInPreOrder)
{
    // The grid_file parameter between the two geoid models checks that files are picked by
    // parameter name, and the two TRANSFORM nodes check that the list follows the order of the
    // text.
    const std::string text =
        R"(TRANSFORM["a",PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","one.gtx"]]],)"
        R"(TRANSFORM["b",PARAM_MT["m",PARAMETER["grid_file","x.gsb"],PARAMETER["geoid_model_file","two.gtx"]]])";
    EXPECT_EQ(geoid_model_files(text), (std::vector<std::string>{"one.gtx", "two.gtx"}));
    EXPECT_TRUE(geoid_model_files("").empty());
    EXPECT_TRUE(geoid_model_files("TRANSFORM[").empty());
}

// ---- digests -------------------------------------------------------------

TEST(WktDigest, Rfc1321Suite)
{
    // The lengths matter as well as the contents. MD5 works on blocks of 64 bytes and needs at
    // least 9 more for padding, so the 62 and 80 byte texts take a second block while the shorter
    // ones fit into one.
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite) {
        SCOPED_TRACE(text);
        // text_digest gives 32 lower-case hexadecimal digits, and md5 gives the same digest as 16
        // raw bytes.
        EXPECT_EQ(text_digest(text), digest);
        EXPECT_EQ(md5(text).size(), 16u);
    }
    // The length 3 has to be given, because a string built from the literal alone would end at the
    // NUL and hold just "a".
    EXPECT_EQ(text_digest(std::string("a\0b", 3)), text_digest(std::string("a\0b", 3)));
    EXPECT_NE(text_digest(std::string("a\0b", 3)), text_digest("a")) << "bytes after a NUL count";
}

TEST(WktDigest, DefinitionKeyIgnoresSystemNamesButNotValues)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string text = dataset_crs(*dataset, 27700);
    wkt_object tree(text);
    ASSERT_GT(tree.child_count(), 0u);
    wkt_object renamed(text);
    // The old names are read from the tree first, since rename is given the keyword, the old name
    // and the new one.
    const std::string projected = renamed.children().front().name_text();
    const std::string geographic = renamed.find("GEOGCS")->name_text();
    ASSERT_TRUE(renamed.rename("PROJCS", projected, "Another grid"));
    ASSERT_TRUE(renamed.rename("GEOGCS", geographic, "Another geographic"));
    // Shows that the renaming really changed the text. Otherwise the equal digests on the next
    // line would prove nothing.
    EXPECT_NE(renamed.to_string(), tree.to_string());
    EXPECT_EQ(wkt_digest(renamed), wkt_digest(tree));
    EXPECT_EQ(wkt_digest(tree).size(), 32u);

    std::string moved = text;
    const auto at = moved.find("400000");
    ASSERT_NE(at, std::string::npos);
    moved.replace(at, 6, "400001");
    EXPECT_NE(wkt_digest(wkt_object(moved)), wkt_digest(tree));
    EXPECT_EQ(text, tree.to_string()) << "the digest works on a copy";
}

TEST(WktDigest, SurveySetKeyIgnoresSystemNames)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string text = dataset_crs(*dataset, 27700, true);
    wkt_object renamed(text);
    ASSERT_GT(renamed.child_count(), 0u);
    ASSERT_TRUE(renamed.rename("PROJCS", renamed.children().front().name_text(), "Another grid"));
    ASSERT_TRUE(renamed.rename("GEOGCS", renamed.find("GEOGCS")->name_text(), "Another geographic"));
    std::string moved = text;
    moved.replace(moved.find("400000"), 6, "400001");

    // Each text gets a reader and a manager of its own, so nothing from an earlier set can enter
    // the digest. The key is computed from the manager, not from the text, and so also depends on
    // what the reader kept.
    auto digest_of = [](const wkt_object& tree) {
        wkt_reader reader;
        coordinate_manager manager;
        EXPECT_TRUE(reader.create_survey_crs(tree, manager, false)) << reader.message();
        return survey_crs_digest(manager);
    };
    const std::string original = digest_of(wkt_object(text));
    EXPECT_EQ(original.size(), 32u);
    EXPECT_EQ(digest_of(renamed), original);
    EXPECT_NE(digest_of(wkt_object(moved)), original);

    coordinate_manager empty;
    EXPECT_EQ(survey_crs_digest(empty), "") << "a manager without a main datum writes nothing";
}

// ---- files ---------------------------------------------------------------

TEST(WktFiles, WriteTextFileReportsEveryFailure)
{
    scratch_folder folder;
    // The 15 bytes are 11 of text, CR, LF, a NUL and an x. They would reveal a writer that
    // translates line ends or stops at the NUL, and the explicit count keeps the NUL from ending
    // the string here.
    const std::string bytes = std::string("GEOGCS[\"A\"]\r\n\0x", 15);
    const std::string path = folder.file("out.wkt");
    ASSERT_TRUE(write_text_file(bytes, path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), bytes) << "bytes unchanged";
    // Writing a single byte over the 15 byte file must leave a size of 1, so nothing of the old
    // content may remain behind the new.
    EXPECT_TRUE(write_text_file("x", path));
    EXPECT_EQ(std::filesystem::file_size(path), 1u) << "truncated";

    // A missing parent folder is a failure, and the function must not create the folder on the
    // way.
    EXPECT_FALSE(write_text_file("x", folder.file("missing/out.wkt")));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_FALSE(write_text_file("x", ""));
    // On Linux each write to this device fails for lack of space. Where the device does not exist,
    // the check is left out.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(write_text_file(std::string(1 << 16, 'x'), "/dev/full")) << "a full disk is no success";
    }
}

}  // namespace
}  // namespace Zav::geo2::wkt
