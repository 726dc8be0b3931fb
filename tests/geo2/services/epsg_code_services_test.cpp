// EPSG code services on the real dataset: transformation texts from model
// records before the dataset, GEOGCS replacement, compound systems found or
// composed, matching GEOGCS nodes, the usability check against the shared
// test grids, and the exclusion list read and written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/settings.h"
#include "geo2/services/epsg_code_services.h"
#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::scratch_folder;

// Runs the EPSG code services on the real dataset and on scratch folders, and checks their results
// for model records, unknown codes, empty input and missing files. Small helpers fetch the
// dataset's own text, so many expected values come from the same data instead of being spelled
// out. test_finders supplies the model lists and loads them in its constructor, so a test writes
// its record files first. settings_scope points the process-wide settings at folders and has to
// stay alive while code that reads them is called. The exclusion list tests go from line parsing
// through reading and failed writes to a full write and read back.
std::string dataset_transformation(epsg_dataset& dataset, std::int64_t code)
{
    std::string error;
    return dataset.transformation_wkt(code, 0, error, 0);
}

std::string dataset_crs(epsg_dataset& dataset, std::int64_t code)
{
    // The messages are dropped here, so a test that wants to see them has to call the dataset
    // itself.
    std::string error;
    return dataset.crs_wkt(code, false, 0, error);
}

std::string read_file(const std::string& path)
{
    // Binary mode keeps line ends as they are on disk, which the byte for byte comparison of the
    // old list relies on. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Model finders over lists of the test's own: the shift list reads the
// ".wkt" files of one folder, the geoid lists hold nothing.
struct test_finders {
    // An empty folder name gives an empty list, and any other name is handed to the matching
    // reader. The lambdas capture the names by value, so they stay valid when a list runs its
    // loader after the arguments are gone.
    explicit test_finders(const std::string& shift_folder = {}, const std::string& geoid_folder = {})
        : shifts([shift_folder] {
              return shift_folder.empty() ? std::vector<std::shared_ptr<shift_model_info>>{}
                                          : read_shift_model_files({shift_folder});
          }),
          geoid_files([geoid_folder] {
              return geoid_folder.empty() ? std::vector<std::shared_ptr<geoid_model_info>>{}
                                          : read_geoid_model_files({geoid_folder});
          })
    {
        shift_finder.load();
        geoid_finder.load();
    }
    // The lists are declared ahead of the finders, which take their addresses: members are built
    // in this order and destroyed in reverse, so a finder never outlives its list.
    info_list<shift_model_info> shifts;
    info_list<geoid_model_info> geoid_files;
    info_list<geoid_model_info> geoid_catalogue{[] { return std::vector<std::shared_ptr<geoid_model_info>>{}; }};
    shift_model_finder shift_finder{&shifts};
    geoid_model_finder geoid_finder{&geoid_files, &geoid_catalogue};
};

// Settings whose model folders are all one folder (or none) and whose
// public folder is another; restored to empty tables afterwards.
class settings_scope {
public:
    settings_scope(const std::string& model_folder, const std::string& public_folder = {})
    {
        // The tables are cleared before the new values go in, so nothing set by an earlier test
        // shows through when a folder name is empty.
        settings::set_directories({});
        settings::reset();
        // The slash is added here because the settings hold folders with their separator; callers
        // pass the bare path.
        if (!public_folder.empty())
            settings::set_locations({{settings::public_location, public_folder + "/"}});
        else
            settings::set_locations({});
        // One folder serves geoid, shift and NADCON files alike, so a single empty folder is
        // enough to make all three kinds of grid unfindable.
        if (!model_folder.empty())
            settings::set_directories({{settings::geoid_directory, model_folder + "/"},
                                       {settings::shift_directory, model_folder + "/"},
                                       {settings::nadcon_directory, model_folder + "/"}});
    }
    // Leaves empty tables and does not bring back earlier values. When one scope ends inside
    // another, the outer one is left without its folders too.
    ~settings_scope()
    {
        settings::set_directories({});
        settings::set_locations({});
    }
    // A copy would clear the shared tables on its own destruction while the first object still
    // needs them.
    settings_scope(const settings_scope&) = delete;
    settings_scope& operator=(const settings_scope&) = delete;
};

// ---- transformation texts ------------------------------------------------

TEST(EpsgCodeServices, TransformationTextComesFromTheDatasetWithoutAModel)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    test_finders finders;
    // With empty model lists the service has only the dataset to draw on, so its text must equal
    // the dataset's own. The two trailing zeros ask for no replacement of a system.
    const std::string text =
        transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 15949, 0, 0);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, dataset_transformation(*dataset, 15949));
    EXPECT_EQ(transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 999999999, 0, 0), "");
    // 1 << 40 is 1099511627776, whose low 32 bits are all zero. Cut down to 32 bits it would turn
    // into code 0, so the expected result is an empty text and not some other record's.
    EXPECT_EQ(transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder,
                                         std::int64_t{1} << 40, 0, 0),
              "")
        << "a code beyond the model records' range";
    // The lambda is called on the spot and gives the dataset call an error string of its own; the
    // service itself takes none.
    EXPECT_EQ(height_transformation_wkt_by_code(*dataset, finders.geoid_finder, 7001),
              [&] {
                  std::string error;
                  return dataset->height_transformation_wkt(7001, 0, true, error);
              }());
}

TEST(EpsgCodeServices, AShiftModelRecordWinsOverTheDataset)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    scratch_folder folder;
    // The record is the dataset's own text with a new name and a second AUTHORITY. It keeps its
    // EPSG code, which the finder needs, while the name tells it apart from the dataset's version.
    wkt_object record(dataset_transformation(*dataset, 15949));
    wkt_object* transform = record.find("TRANSFORM");
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(transform->set_quoted_value(0, "Local BETA2007 record"));
    transform->add_child(wkt_object(R"(AUTHORITY["ZAV","15"])"));
    std::filesystem::create_directories(folder.path() / "shift");
    folder.write("shift/beta.wkt", record.to_string());
    // Has to come after the write, because the constructor loads the list; built earlier, it would
    // not hold the record.
    test_finders finders(folder.file("shift"));
    ASSERT_NE(finders.shift_finder.find_by_epsg_code(15949), nullptr) << "the record carries EPSG 15949";

    const std::string text =
        transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 15949, 0, 0);
    EXPECT_NE(text.find("Local BETA2007 record"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"("ZAV")"), std::string::npos) << "the record's text without its ZAV id";

    // With both codes the record's ETRS89 system becomes WGS 84.
    const std::string replaced =
        transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 15949, 4326, 4258);
    EXPECT_NE(replaced.find("Local BETA2007 record"), std::string::npos);
    EXPECT_NE(replaced.find(R"(AUTHORITY["EPSG","4326"])"), std::string::npos) << replaced;
    EXPECT_EQ(replaced.find(R"(AUTHORITY["EPSG","4258"])"), std::string::npos) << replaced;
    EXPECT_EQ(transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 15949, 4326, 0), text)
        << "one code 0: no replacement";
}

TEST(EpsgCodeServices, AGeoidModelRecordWinsOverTheDataset)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    scratch_folder folder;
    std::string error;
    // Height transformation 7001 is turned into a local record in the same way as the shift
    // record, by renaming it and adding a ZAV id, but it goes into the geoid folder.
    wkt_object record(dataset->height_transformation_wkt(7001, 0, true, error));
    wkt_object* transform = record.find("TRANSFORM");
    ASSERT_NE(transform, nullptr) << record.to_string();
    ASSERT_TRUE(transform->set_quoted_value(0, "Local NAP record"));
    transform->add_child(wkt_object(R"(AUTHORITY["ZAV","16"])"));
    std::filesystem::create_directories(folder.path() / "geoid");
    folder.write("geoid/nap.wkt", record.to_string());
    test_finders finders({}, folder.file("geoid"));
    const auto model = finders.geoid_finder.find_by_epsg_code(7001);
    ASSERT_NE(model, nullptr) << "the record carries EPSG 7001";

    // The result is compared with the model's own to_wkt(), not with the file's text, so
    // differences in formatting between the two play no part.
    EXPECT_EQ(height_transformation_wkt_by_code(*dataset, finders.geoid_finder, 7001), model->to_wkt());
    EXPECT_NE(model->to_wkt().find("Local NAP record"), std::string::npos);
    // The general lookup finds geoid models as well. The codes 4326 and 4258, which would rewrite
    // a shift record, have no effect on this one.
    EXPECT_EQ(transformation_wkt_by_code(*dataset, finders.geoid_finder, finders.shift_finder, 7001, 4326, 4258),
              model->to_wkt())
        << "a geoid model's text is never rewritten";
}

TEST(EpsgCodeServices, AModelListThatFailsToLoadHoldsNoRecord)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The lists are made by hand because the catalogue in test_finders is fixed to an empty one
    // and cannot fail.
    info_list<shift_model_info> shifts{[] { return std::vector<std::shared_ptr<shift_model_info>>{}; }};
    info_list<geoid_model_info> files{[] { return std::vector<std::shared_ptr<geoid_model_info>>{}; }};
    // The return type has to be written out: a body that only throws would otherwise make the
    // lambda return void instead of a list.
    info_list<geoid_model_info> catalogue{[]() -> std::vector<std::shared_ptr<geoid_model_info>> {
        throw std::runtime_error("catalogue unreadable");
    }};
    shift_model_finder shift_finder(&shifts);
    geoid_model_finder geoid_finder(&files, &catalogue);
    std::string text;
    // The exception from the catalogue must not reach the caller. The lookup carries on as if no
    // model existed and gives the dataset's text for 1311.
    EXPECT_NO_THROW(text = transformation_wkt_by_code(*dataset, geoid_finder, shift_finder, 1311, 0, 0));
    EXPECT_EQ(text, dataset_transformation(*dataset, 1311));
}

TEST(EpsgCodeServices, ReplaceTransformGeogcs)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string text = dataset_transformation(*dataset, 1311);
    // Makes sure that 4326 is there to begin with; without this the later check that it is gone
    // would prove nothing.
    ASSERT_NE(text.find(R"(AUTHORITY["EPSG","4326"])"), std::string::npos);
    const std::string replaced = replace_transform_geogcs(text, *dataset, 4258, 4326);
    EXPECT_NE(replaced.find(R"(AUTHORITY["EPSG","4258"])"), std::string::npos) << replaced;
    EXPECT_EQ(replaced.find(R"(AUTHORITY["EPSG","4326"])"), std::string::npos) << replaced;
    EXPECT_NE(replaced.find(R"(AUTHORITY["EPSG","4230"])"), std::string::npos) << "the other system stays";
    const wkt_object tree(replaced);
    ASSERT_EQ(tree.child_count(), 1u);
    EXPECT_EQ(tree.children().front().keyword(), "TRANSFORM");
    // The first GEOGCS found has the same name as the first child, so the systems still lead the
    // TRANSFORM after the replacement.
    EXPECT_EQ(tree.children().front().find("GEOGCS")->value(0), tree.children().front().children()[0].value(0));

    // Even with nothing to replace the text is parsed and written again, so the expected value
    // takes the same way through wkt_object instead of being the raw text.
    EXPECT_EQ(replace_transform_geogcs(text, *dataset, 4258, 4277), wkt_object(text).to_string())
        << "no GEOGCS with the replaced code: the TRANSFORM as it was";
    EXPECT_EQ(replace_transform_geogcs(dataset_crs(*dataset, 4326), *dataset, 4258, 4326), "") << "no TRANSFORM";
    EXPECT_EQ(replace_transform_geogcs("", *dataset, 4258, 4326), "");
}

// ---- compound systems and matching GEOGCS --------------------------------

TEST(EpsgCodeServices, CompoundSystemsFoundOrComposed)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    struct row {
        std::int64_t horizontal, vertical;
        std::int64_t dataset_code;  // 0: composed
    } rows[] = {{27700, 5701, 7405}, {25832, 5783, 5555}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.dataset_code);
        const wkt_object tree = compound_crs_tree(*dataset, r.horizontal, r.vertical);
        // Both sides are written by wkt_object, so only content can differ. Horizontal 27700 with
        // vertical 5701 must give the dataset's compound 7405, and 25832 with 5783 must give 5555.
        EXPECT_EQ(tree.to_string(), wkt_object(dataset_crs(*dataset, r.dataset_code)).to_string());
        // The search text ends in two brackets: the first closes the AUTHORITY, the second the
        // node that holds it, so the code has to be that node's last element.
        EXPECT_NE(tree.to_string().find(R"(AUTHORITY["EPSG",")" + std::to_string(r.dataset_code) + R"("]])"),
                  std::string::npos);
    }

    // For this pair the system is put together from its parts. The name joins both names with " +
    // ", and blanks inside each name become underscores.
    const wkt_object composed = compound_crs_tree(*dataset, 25832, 5701);
    ASSERT_EQ(composed.child_count(), 1u);
    const wkt_object& compound = composed.children().front();
    EXPECT_EQ(compound.keyword(), "COMPD_CS");
    EXPECT_EQ(compound.name_text(), "ETRS89_UTM_zone_32N + ODN_height");
    // Exactly two children, the horizontal and the vertical system, which also means that a
    // composed system carries no AUTHORITY.
    ASSERT_EQ(compound.child_count(), 2u);
    EXPECT_EQ(compound.children()[0].to_string(), wkt_object(dataset_crs(*dataset, 25832)).to_string());
    std::string error;
    EXPECT_EQ(compound.children()[1].to_string(), wkt_object(dataset->vertical_crs_wkt(5701, error)).to_string());
    EXPECT_TRUE(composed.to_string().starts_with(R"(COMPD_CS["ETRS89_UTM_zone_32N + ODN_height",PROJCS[)"));

    // If either half is missing the tree stays empty; a compound with only one part is never
    // returned.
    EXPECT_EQ(compound_crs_tree(*dataset, 27700, 999999).child_count(), 0u) << "a vertical code the dataset lacks";
    EXPECT_EQ(compound_crs_tree(*dataset, 999999, 5701).child_count(), 0u);
}

TEST(EpsgCodeServices, MatchingGeogcsOfATransformation)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const std::string transformation = dataset_transformation(*dataset, 1311);
    const wkt_object tree(transformation);
    std::vector<wkt_object> systems;
    // The order matters below: systems[0] is the ED50 source with code 4230 and systems[1] is the
    // WGS 84 target.
    tree.collect_children("GEOGCS", systems);
    ASSERT_GE(systems.size(), 2u);
    const std::string ed50 = systems[0].to_string();
    ASSERT_NE(ed50.find(R"(AUTHORITY["EPSG","4230"])"), std::string::npos);

    // The result is the GEOGCS as it stands in the transformation, not the text of the system
    // passed in.
    EXPECT_EQ(matching_geogcs_wkt(*dataset, dataset_crs(*dataset, 4230), transformation), ed50);
    EXPECT_EQ(matching_geogcs_wkt(*dataset, dataset_crs(*dataset, 4326), transformation), systems[1].to_string());

    // Without its authority the CRS is identified by the dataset.
    wkt_object anonymous(dataset_crs(*dataset, 4230));
    // Removes the AUTHORITY nodes, so 4230 can no longer be read from the text and has to be found
    // by comparing with the dataset.
    anonymous.remove_all("AUTHORITY");
    EXPECT_EQ(matching_geogcs_wkt(*dataset, anonymous.to_string(), transformation), ed50);

    EXPECT_EQ(matching_geogcs_wkt(*dataset, dataset_crs(*dataset, 4258), transformation), "") << "no such system";
    // 23031 is a projected system on ED50. Its base would match the transformation's source, but
    // only a GEOGCS passed in directly counts.
    EXPECT_EQ(matching_geogcs_wkt(*dataset, dataset_crs(*dataset, 23031), transformation), "") << "not a GEOGCS";
    EXPECT_EQ(matching_geogcs_wkt(*dataset, "", transformation), "");
    EXPECT_EQ(matching_geogcs_wkt(*dataset, dataset_crs(*dataset, 4230), ""), "");
}

// ---- usability check -----------------------------------------------------

TEST(EpsgCodeServices, CheckNamesTheMissingGridFile)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const auto grids = test::shared_data_path("grids/BETA2007.gsb");
    if (!grids)
        GTEST_SKIP() << "shared test grids not available (../shared/data/grids)";
    const wkt_object tree(dataset_transformation(*dataset, 15949));
    ASSERT_GT(tree.child_count(), 0u);
    {
        // The same tree is checked twice and only the folders differ. The inner block ends this
        // scope before the next one starts, since its destructor would otherwise clear the folders
        // the second check uses.
        settings_scope scope(grids->parent_path().generic_string());
        EXPECT_EQ(check_coordinate_system(tree), "");
    }
    scratch_folder empty;
    settings_scope scope(empty.path().generic_string());
    const std::string reason = check_coordinate_system(tree);
    // Only the file name is looked for, so the wording around it may change without breaking the
    // test.
    EXPECT_NE(reason.find("BETA2007.gsb"), std::string::npos) << reason;
}

TEST(EpsgCodeServices, CheckReasonsOfUnusableTrees)
{
    // Parsing gives a root whose child is the GEOGCS. Taking that child alone yields a tree
    // without the root that the check insists on. It is held by value because the parsed temporary
    // ends with this statement.
    const wkt_object node = wkt_object(R"(GEOGCS["A",DATUM["D",SPHEROID["S",6378137,298.257223563]]])")
                                .children()
                                .front();
    EXPECT_EQ(check_coordinate_system(node), "Incorrect root WKT object submitted");
    EXPECT_EQ(check_coordinate_system(wkt_object()), "WKT object is empty.");
    EXPECT_FALSE(check_coordinate_system(wkt_object(R"(TRANSFORM["t",PARAM_MT["no such method"]])")).empty());
}

// ---- exclusion list ------------------------------------------------------

TEST(ExclusionList, ReaderLines)
{
    // A line's code is the number at its start, and a line that is neither empty nor a comment
    // adds one even without digits, so "abc" gives 0. The lowest int is written as -2147483647 - 1
    // because 2147483648 does not fit an int literal. The NUL row passes its length, 7, since a
    // plain C string would end after "12".
    struct row {
        std::string text;
        std::set<std::int32_t> codes;
        const char* fault;
    } rows[] = {
        {"1234, Error occurred creating coordinate manager\n", {1234}, "the code before the reason"},
        {",1234\n", {0}, "an empty first part reads as 0"},
        {",,1234, x\n", {0}, "adjacent commas are one separator"},
        {"# ZAV Exclusion list - Version 1.0\n\n#1\n", {}, "comments and empty lines add nothing"},
        {"1234, a\n1234, b\n", {1234}, "a code twice is held once"},
        {"  -12x, y\n+7\nabc\n", {-12, 7, 0}, "blanks, signs and trailing text"},
        {"5, a, b, c\r\n\r\n6", {5, 6}, "CR LF lines and a last line without a line feed"},
        {"99999999999999999999, big\n-99999999999999999999\n", {2147483647, -2147483647 - 1}, "clamped"},
        {std::string("12\0x,y\n", 7), {12}, "a NUL byte ends the digits"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fault);
        std::istringstream in(r.text);
        std::set<std::int32_t> codes;
        parse_exclusion_list(in, codes);
        EXPECT_EQ(codes, r.codes);
    }
}

TEST(ExclusionList, ReadFromThePublicFolder)
{
    scratch_folder folder;
    settings_scope scope({}, folder.path().generic_string());
    EXPECT_EQ(exclusion_list_path(), folder.path().generic_string() + "/transformation_exclusion_list.dat");

    // Filled beforehand, so that an empty set after the failed read shows the reader cleared it
    // and not that it was empty all along.
    std::set<std::int32_t> codes = {1, 2};
    EXPECT_FALSE(read_exclusion_list(codes)) << "no file";
    EXPECT_TRUE(codes.empty()) << "emptied before the open";

    // 1241 stands ahead of 8 in the file. The set sorts them, so the order of the lines is not
    // kept for callers.
    folder.write("transformation_exclusion_list.dat",
                 "# ZAV Exclusion list - Version 1.0\n1241, conus.las not found. \n8, No vertical CRS found\n");
    codes = {1};
    EXPECT_TRUE(read_exclusion_list(codes));
    EXPECT_EQ(codes, (std::set<std::int32_t>{8, 1241}));

    std::filesystem::remove(folder.path() / "transformation_exclusion_list.dat");
    // A folder under the file's name makes the path exist without being readable as a list. codes
    // still holds 8 and 1241 from the last read, and these must go as well.
    std::filesystem::create_directory(folder.path() / "transformation_exclusion_list.dat");
    EXPECT_FALSE(read_exclusion_list(codes)) << "a folder in the file's place";
    EXPECT_TRUE(codes.empty());
}

TEST(ExclusionList, NoPublicFolderNoList)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Both names are empty, so the public location is not set and the list has no path. Reading
    // and writing must then report failure instead of falling back to some other folder.
    settings_scope scope({}, {});
    EXPECT_EQ(exclusion_list_path(), "");
    std::set<std::int32_t> codes = {3};
    EXPECT_FALSE(read_exclusion_list(codes));
    EXPECT_TRUE(codes.empty());
    test_finders finders;
    // The dataset is a working one here, so the missing public folder is the only thing that can
    // stop the write.
    EXPECT_FALSE(write_exclusion_list(*dataset, finders.geoid_finder, finders.shift_finder));
}

TEST(ExclusionList, AWriteThatCannotListKeepsTheOldList)
{
    scratch_folder folder;
    settings_scope scope({}, folder.path().generic_string());
    const std::string old_list = "# ZAV Exclusion list - Version 1.0\n1241, conus.las not found. \n";
    const std::string path = folder.write("transformation_exclusion_list.dat", old_list);
    epsg_dataset closed{std::string()};
    test_finders finders;
    // A failed write must leave the old list byte for byte as it was. The entry count of 1 further
    // down shows that nothing was left beside it; the {} there is the end iterator of the folder.
    EXPECT_FALSE(write_exclusion_list(closed, finders.geoid_finder, finders.shift_finder));
    EXPECT_EQ(read_file(path), old_list);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file";

    // Replaces the public folder set by the scope above, which is still alive. Both end with the
    // test, and each just empties the tables.
    settings_scope missing({}, folder.file("missing"));
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_FALSE(write_exclusion_list(*dataset, finders.geoid_finder, finders.shift_finder))
        << "a public folder that does not exist";
    // The write reports failure and does not create the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

// The whole dataset, one check per transformation: registered with the
// label "slow" and run by its own CTest entry.
TEST(ExclusionListReal, DISABLED_WrittenForTheWholeDatasetAndReadBack)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    scratch_folder public_folder;
    scratch_folder models;
    // The model folder is empty, so transformations that need a grid file cannot find it and have
    // to appear in the list with a reason.
    settings_scope scope(models.path().generic_string(), public_folder.path().generic_string());
    test_finders finders;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(write_exclusion_list(*dataset, finders.geoid_finder, finders.shift_finder));
    // The time is only printed; there is no limit that could fail on a slow machine.
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "exclusion list of the whole dataset written in " << seconds << " s\n";

    const std::string text = read_file(public_folder.file("transformation_exclusion_list.dat"));
    ASSERT_TRUE(text.starts_with("# ZAV Exclusion list - Version 1.0\n")) << text.substr(0, 80);
    EXPECT_TRUE(text.ends_with("\n"));
    // The line feed in front ties the match to the start of a line, so a longer code ending in
    // 1241 does not count.
    EXPECT_NE(text.find("\n1241, "), std::string::npos);
    const auto line = text.find("\n1241, ");
    if (line != std::string::npos) {
        // "\n1241, " is 7 characters long, so the reason starts at line + 7 and runs to the next
        // line feed. Right after the 34-character header, line is 34, and "conus.las not found. "
        // fills 41 to 61: 62 - 34 - 7 = 21 characters. The search starts at line + 1 to pass the
        // line feed already matched.
        const std::string reason = text.substr(line + 7, text.find('\n', line + 1) - line - 7);
        EXPECT_NE(reason.find("conus"), std::string::npos) << reason;
    }
    EXPECT_EQ(text.find("\n1149, "), std::string::npos) << "ETRS89 to WGS 84 (1) is usable";

    // Every line is "<code>, <reason>" and the codes follow the dataset's
    // lists: horizontal first, then vertical, each in list order.
    std::vector<std::int64_t> horizontal;
    std::vector<std::int64_t> vertical;
    ASSERT_TRUE(dataset->split_transformation_codes(horizontal, vertical));
    std::vector<std::int64_t> order = horizontal;
    order.insert(order.end(), vertical.begin(), vertical.end());
    std::istringstream lines(text);
    std::string entry;
    // Takes the header line off, so that the loop sees entries only.
    std::getline(lines, entry);
    std::size_t position = 0;
    int written = 0;
    while (std::getline(lines, entry)) {
        const auto comma = entry.find(", ");
        ASSERT_NE(comma, std::string::npos) << entry;
        ASSERT_GT(entry.size(), comma + 2) << "a reason follows: " << entry;
        const std::int64_t code = std::stoll(entry.substr(0, comma));
        // position only moves forward, which checks the order in one pass. With an order of 5, 7,
        // 9 the entries 5, 9 pass by skipping 7, while 9, 5 run off the end and fail.
        while (position < order.size() && order[position] != code)
            ++position;
        ASSERT_LT(position, order.size()) << "code out of the dataset's order: " << entry;
        // Steps past the match, so a second line with the same code does not match the same place
        // again.
        ++position;
        ++written;
    }
    std::cout << written << " of " << order.size() << " transformations listed\n";

    std::set<std::int32_t> codes;
    ASSERT_TRUE(read_exclusion_list(codes));
    EXPECT_EQ(codes.count(1241), 1u);
    EXPECT_EQ(codes.count(1149), 0u);
    // The counts agree only if the reader took a code from every line and no two lines gave the
    // same one, as the set would merge them.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(written));
}

}  // namespace
}  // namespace Zav::geo2::wkt
