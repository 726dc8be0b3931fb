// The geoid and shift model finders over lists the tests build: search
// order and on-demand loading of the catalogue list, best matches by year,
// pairs in either order, positions against the EPSG dataset's areas, the
// texts of local models, and look-ups racing a reload.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/model_position_test.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/geo2/support/test_data.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"
#include "tools/time_scale.h"

namespace Zav::geo2::wkt {
namespace {

using namespace test;
using geoid_list = info_list<geoid_model_info>;
using shift_list = info_list<shift_model_info>;

// Mean sea level height, code 5714, the vertical system the local model texts are built over. It
// differs from the 5709 that the other records use by default.
const std::string kMsl = R"(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1],AUTHORITY["EPSG","5714"]])";

// The constructor lets the tests write a model as a short braced list, such as {"1", "a", 5709,
// 2010}. The name is left out of it and is "M" for each model unless a test sets the member.
struct geoid_spec {
    geoid_spec(std::string id_text, std::string file_name, int vertical = 5709, int reference_year = 2000,
               std::string area_name = {})
        : id(std::move(id_text)), file(std::move(file_name)), vertical_code(vertical), year(reference_year),
          area(std::move(area_name))
    {
    }
    std::string id;
    std::string file;
    int vertical_code;
    int year;
    std::string area;
    std::string name = "M";
};

// Builds a record by writing a definition and parsing it, so it has the same derived fields as one
// read from a file. An area goes into brackets after the name, "M (World)", which is where the
// parser looks for it. The year is always stated, so digits in names like "file5.gtx" are not read
// as one.
std::shared_ptr<geoid_model_info> geoid(const geoid_spec& s)
{
    const std::string model_name = s.area.empty() ? s.name : s.name + " (" + s.area + ")";
    auto r = std::make_shared<geoid_model_info>();
    const bool parsed = r->parse_text(transform(
        "T", param_mt("Geoid_Height_Model", parameter("geoid_model_name", model_name) + "," +
                                                parameter("geoid_model_file", s.file) + R"(,PARAMETER["reference_year",)" +
                                                std::to_string(s.year) + "]") +
                 "," + kWgs84 + "," + vert_cs("V", s.vertical_code) + "," + zav(s.id)));
    // EXPECT is needed here because an ASSERT returns without a value and so works only in
    // functions returning void.
    EXPECT_TRUE(parsed) << s.file;
    return r;
}

// The id is also part of the transform name, so the model with id 2 can be found by the name "S2".
std::shared_ptr<shift_model_info> shift(const std::string& id, int source, int target, const std::string& file)
{
    auto r = std::make_shared<shift_model_info>();
    const bool parsed = r->parse(transform(
        "S" + id, param_mt("m", parameter("grid_file", file)) + R"(,GEOGCS["A",AUTHORITY["EPSG",")" +
                      std::to_string(source) + R"("]],GEOGCS["B",AUTHORITY["EPSG",")" + std::to_string(target) +
                      R"("]],)" + zav(id)));
    EXPECT_TRUE(parsed) << file;
    return r;
}

// A geoid finder over a file list and a catalogue list that count their loads.
struct geoid_lists {
    // The loaders copy these vectors when they run, so a test can fill them after construction, as
    // long as it does so before the first load.
    std::vector<std::shared_ptr<geoid_model_info>> file_records;
    std::vector<std::shared_ptr<geoid_model_info>> catalogue_records;
    int file_loads = 0;
    int catalogue_loads = 0;
    // The loaders capture this, and the finder below holds the addresses of both lists. The struct
    // therefore has to stay where it was built; a copy would still load from the first object.
    geoid_list files{[this] {
        ++file_loads;
        return file_records;
    }};
    geoid_list catalogue{[this] {
        ++catalogue_loads;
        return catalogue_records;
    }};
    geoid_model_finder finder{&files, &catalogue};
};

using Zav::geo2::test::closed_dataset;

// Follows the load counters through a series of look-ups. The file list is loaded on request,
// once, while the catalogue is left alone until a look-up finds nothing in the file list.
TEST(GeoidModelFinder, TheFileListComesFirstAndTheCatalogueLoadsOnAMiss)
{
    geoid_lists l;
    l.file_records = {geoid({"5", "file5.gtx"})};
    l.catalogue_records = {geoid({"5", "cat5.gtx"}), geoid({"6", "cat6.gtx"})};
    EXPECT_TRUE(l.finder.empty());
    l.finder.load();
    // The second load changes nothing, as the counter of one shows; it takes a clear() to have the
    // files read again.
    l.finder.load();
    EXPECT_EQ(l.file_loads, 1);
    EXPECT_FALSE(l.finder.empty());

    // Id 5 is in both lists. The file list answers first, so the catalogue's "cat5.gtx" is not
    // returned and the catalogue is not even loaded.
    EXPECT_EQ(l.finder.find_by_id(5)->model_file, "file5.gtx");
    EXPECT_EQ(l.catalogue_loads, 0);
    EXPECT_EQ(l.finder.find_by_id(6)->model_file, "cat6.gtx");
    EXPECT_EQ(l.catalogue_loads, 1);
    // An id in neither list gives null. The catalogue is already loaded by then and is not read
    // again, which the counter confirms further down.
    EXPECT_EQ(l.finder.find_by_id(7), nullptr);
    // The search goes by file name here, so the catalogue's record 5 is reachable although the
    // file list has its own record 5. The comparison respects case.
    EXPECT_EQ(l.finder.find_by_file("cat5.gtx")->id, model_id(5));
    EXPECT_EQ(l.finder.find_by_file("CAT5.gtx"), nullptr);
    EXPECT_EQ(l.finder.file_by_id(6), "cat6.gtx");
    EXPECT_EQ(l.finder.file_by_id(8), "");
    EXPECT_EQ(l.finder.files().size(), 1U);
    // One file record and two catalogue records: the two models with id 5 are both kept, as all()
    // does not merge duplicates.
    EXPECT_EQ(l.finder.all().size(), 3U);
    EXPECT_EQ(l.catalogue_loads, 1);

    // Clearing drops both lists, but they come back differently: the catalogue returns with the
    // next miss, whereas the file list waits for load().
    l.finder.clear();
    EXPECT_TRUE(l.finder.empty());
    EXPECT_TRUE(l.finder.files().empty());
    EXPECT_EQ(l.finder.find_by_id(6)->model_file, "cat6.gtx");  // the catalogue loads again
    EXPECT_EQ(l.catalogue_loads, 2);
    EXPECT_TRUE(l.finder.empty());  // still the file list only
}

TEST(GeoidModelFinder, LookUpsByNameCodeAndNegativeIds)
{
    geoid_lists l;
    auto coded = geoid({"-1", "a.gtx"});
    l.file_records = {coded};
    l.finder.load();
    // Id -1 is widened to the full id type, with all bits set. The same 32-bit pattern,
    // 0xffffffff, is a different and positive id and must not match.
    EXPECT_EQ(l.finder.find_by_id(int_to_id(-1)), coded);
    EXPECT_EQ(l.finder.find_by_id(~model_id(0)), coded);
    EXPECT_EQ(l.finder.find_by_id(model_id(0xffffffffu)), nullptr);
    EXPECT_EQ(l.finder.find_by_name("M"), coded);
    EXPECT_EQ(l.finder.find_by_name("m"), nullptr);
    // The record's transform has no EPSG authority and so has the code 0, which makes a search for
    // 0 find it.
    EXPECT_EQ(l.finder.find_by_epsg_code(0), coded);
}

// Among the records with the wanted vertical code the greatest year wins, and the file list is
// searched before the catalogue.
TEST(GeoidModelFinder, BestMatchByYearOverBothLists)
{
    struct Case {
        const char* what;
        std::vector<geoid_spec> files;
        std::vector<geoid_spec> catalogue;
        std::string expected;
    };
    // On equal years the file record "a" stays, as a later one must be strictly newer to replace
    // it. The year -1 becomes 4294967295 in the unsigned field, so a model without a year beats
    // 2010. In the fourth row the year 2030 does not help, because its vertical code is 5714.
    const Case cases[] = {
        {"greatest year", {{"1", "a", 5709, 2000}, {"2", "b", 5709, 2010}}, {{"3", "c", 5709, 2005}}, "b"},
        {"ties keep the earlier", {{"1", "a", 5709, 2010}}, {{"2", "b", 5709, 2010}}, "a"},
        {"no year ranks first", {{"1", "a", 5709, 2010}}, {{"2", "b", 5709, -1}}, "b"},
        {"other vertical codes ignored", {{"1", "a", 5714, 2030}}, {{"2", "b", 5709, 1990}}, "b"},
        {"nothing", {{"1", "a", 5714, 2030}}, {}, ""},
    };
    for (const Case& c : cases) {
        geoid_lists l;
        for (const auto& s : c.files)
            l.file_records.push_back(geoid(s));
        for (const auto& s : c.catalogue)
            l.catalogue_records.push_back(geoid(s));
        l.finder.load();
        // One coordinate without a value is enough to switch the position test off, so a latitude
        // of 52 alone needs no area from the closed dataset.
        const auto found = l.finder.find_by_vertical_crs(closed_dataset(), 5709, kNoPosition, 52.0);
        EXPECT_EQ(found ? found->model_file : "", c.expected) << c.what;
        // Unlike the search by id, this one needs the catalogue even when a file record matches,
        // since a newer model may be there.
        EXPECT_EQ(l.catalogue_loads, 1) << c.what;
    }
}

// The shift finder works on a single list, and nothing but load() fills it. The first two models
// join the same pair of systems, so the pair search also shows which one is preferred.
TEST(ShiftModelFinder, LookUps)
{
    auto ab = shift("1", 4267, 4269, "ab.gsb");
    auto ab_later = shift("2", 4267, 4269, "ab2.gsb");
    auto cd = shift("3", 4230, 4258, "cd.gsb");
    int loads = 0;
    shift_list list([&] {
        ++loads;
        return std::vector<std::shared_ptr<shift_model_info>>{ab, ab_later, cd};
    });
    shift_model_finder finder(&list);
    EXPECT_TRUE(finder.empty());
    EXPECT_EQ(finder.find_by_id(1), nullptr);  // look-ups never load
    finder.load();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(finder.all().size(), 3U);
    EXPECT_EQ(finder.find_by_id(3), cd);
    EXPECT_EQ(finder.find_by_name("S2"), ab_later);
    EXPECT_EQ(finder.find_by_file("cd.gsb"), cd);
    EXPECT_EQ(finder.find_by_file("cd"), nullptr);
    EXPECT_EQ(finder.file_by_id(2), "ab2.gsb");
    EXPECT_EQ(finder.file_by_id(9), "");
    // The models go from 4267 to 4269 and are asked for the other way round. Both match, and the
    // earlier one in the list is returned.
    EXPECT_EQ(finder.find_by_geographic_crs(closed_dataset(), 4269, 4267, kNoPosition, kNoPosition), ab);
    EXPECT_EQ(finder.find_by_geographic_crs(closed_dataset(), 4258, 4230, 10, kNoPosition), cd);
    // Both codes are known, but 4267 belongs to the first two models and 4258 to the third. A
    // match needs both in the same record.
    EXPECT_EQ(finder.find_by_geographic_crs(closed_dataset(), 4267, 4258, kNoPosition, 0), nullptr);
    finder.clear();
    EXPECT_TRUE(finder.empty());
    finder.load();
    EXPECT_EQ(loads, 2);
}

TEST(LocalModels, MethodText)
{
    const std::string m900 = geoid_model_finder::local_method_wkt("a.vkd", 900);
    // The 12 is the length of "Geoid Height", whose own blank has to be stepped over; after it the
    // text must have no blank at all.
    EXPECT_EQ(m900.find(' ', m900.find("Geoid Height") + 12), std::string::npos);  // compact
    const const_wkt_object doc(m900);
    const auto* file = doc.find_named("PARAMETER", "geoid_model_file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->value(1), "a.vkd");
    EXPECT_TRUE(doc.first_child()->is_keyword("PARAM_MT"));
    EXPECT_EQ(doc.first_child()->name(), "Geoid_Height_Model");
    EXPECT_EQ(const_wkt_object(geoid_model_finder::local_method_wkt("b.vkd", 1900)).first_child()->name(),
              "Height_Correction_Model");
    // Id 5 gives an empty text, as does a file name with a quote in it, since the quote would end
    // the WKT string early.
    EXPECT_EQ(geoid_model_finder::local_method_wkt("a.vkd", 5), "");
    EXPECT_EQ(geoid_model_finder::local_method_wkt("a\".vkd", 900), "");
    EXPECT_TRUE(geoid_model_finder::is_local_model_id(900));
    EXPECT_TRUE(geoid_model_finder::is_local_model_id(1900));
    EXPECT_FALSE(geoid_model_finder::is_local_model_id(17));
    // The low 64 bits of this id are 900 and the next bit above them is set. The whole id has to
    // be compared, or it would pass for the local model 900.
    EXPECT_FALSE(geoid_model_finder::is_local_model_id(model_id(900) + (model_id(1) << 64)));
}

// Closes the circle between writer and parser: the generated text must be a complete definition
// that gives the id, kind, interpolation and accuracy of a local model.
TEST(LocalModels, ModelTextsReadAsRecords)
{
    geoid_model_info r(geoid_model_finder::local_model_wkt_from_texts("local.vkd", 900, kWgs84, kMsl));
    ASSERT_NE(r.method_node, nullptr);
    EXPECT_EQ(r.name, "Geoid Height");
    EXPECT_EQ(r.model_file, "local.vkd");
    EXPECT_EQ(r.id, model_id(900));
    // The id is written as "900", which is short enough to be read as decimal.
    EXPECT_TRUE(r.id_is_decimal);
    EXPECT_EQ(r.transform_code, 0);
    EXPECT_EQ(r.description, "Geoid Height - Local Geoid Height Model - local.vkd");
    EXPECT_EQ(r.source_crs_node->name(), "WGS 84");
    EXPECT_EQ(r.vertical_crs_code, 5714);
    EXPECT_EQ(r.interpolation_method, "tin");
    EXPECT_DOUBLE_EQ(r.accuracy, 0.05);
    const grid_model_parameters p = r.to_grid_model_parameters();
    EXPECT_EQ(p.model_kind(), 11);
    EXPECT_EQ(p.model_id(), 900);
    EXPECT_EQ(p.file_name(), "local.vkd");
    // The record comes from a generated text and not from a file, so there is no folder to report.
    EXPECT_EQ(p.file_folder(), "");

    geoid_model_info level(geoid_model_finder::local_model_wkt_from_texts("l.vkd", 1900, kWgs84, kMsl));
    ASSERT_NE(level.method_node, nullptr);
    EXPECT_EQ(level.name, "Height Level");
    // For 1900 the source is a local height system instead of the geographic one, and the method
    // gives kind 12 instead of 11.
    EXPECT_EQ(level.source_crs_node->name(), "Local Height Level");
    EXPECT_EQ(level.to_grid_model_parameters().model_kind(), 12);

    // A CRS the dataset lacks leaves the definition incomplete.
    geoid_model_info missing(geoid_model_finder::local_model_wkt_from_texts("l.vkd", 900, "", kMsl));
    EXPECT_EQ(missing.id, model_id(0));
    // An id that is not local and a file name with a quote both give an empty text.
    EXPECT_EQ(geoid_model_finder::local_model_wkt_from_texts("l.vkd", 17, kWgs84, kMsl), "");
    EXPECT_EQ(geoid_model_finder::local_model_wkt_from_texts("l\".vkd", 900, kWgs84, kMsl), "");
}

// Two readers look up models while this thread clears and reloads the file list. The test is about
// consistent answers: a reader may find the list empty, but must not get a wrong record.
TEST(GeoidModelFinder, LookUpsWhileAnotherThreadClearsAndReloads)
{
    geoid_lists l;
    for (int i = 1; i <= 20; ++i)
        l.file_records.push_back(geoid({std::to_string(i), "f" + std::to_string(i) + ".gtx"}));
    l.catalogue_records = {geoid({"100", "cat.gtx"})};
    l.finder.load();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<long> passes[2] = {};
    const auto reader = [&](int which) {
        while (!stop) {
            // Null is allowed for id 7, because the look-up may fall between clear() and load(),
            // and a look-up does not load the file list.
            const auto r = l.finder.find_by_id(7);
            if (r && r->model_file != "f7.gtx")
                ++wrong;
            // Id 100 is in the catalogue, which loads on a miss, so null is an error here even
            // just after a clear().
            const auto c = l.finder.find_by_id(100);
            if (!c || c->model_file != "cat.gtx")
                ++wrong;
            (void)l.finder.find_by_vertical_crs(closed_dataset(), 5709, kNoPosition, kNoPosition);
            // Counted at the end of the loop, so a pass stands for three finished look-ups.
            ++passes[which];
        }
    };
    std::thread a(reader, 0);
    std::thread b(reader, 1);
    // Until both readers have surely looked up while the lists were
    // reloaded, or the time for that is out.
    constexpr long kPassesEach = 50;
    const DWORD limit_ms = Zav::tools::ScaledMs(60000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    // At least 200 reloads are made. After that the loop goes on while either reader has fewer
    // than 50 passes and time is left, so a late thread start does not end the test before the
    // readers have competed with a reload.
    for (int i = 0; i < 200 || ((passes[0].load() < kPassesEach || passes[1].load() < kPassesEach) &&
                                std::chrono::steady_clock::now() < end);
         ++i) {
        l.finder.clear();
        l.finder.load();
    }
    // Must be set before the joins, or the readers would loop for ever. The counters are final,
    // and the lists free to be destroyed, once both threads have ended.
    stop = true;
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int which = 0; which < 2; ++which)
        EXPECT_GE(passes[which].load(), kPassesEach)
            << "reader " << which << " made only " << passes[which].load() << " passes within " << limit_ms
            << " ms while the lists were reloaded";
}

// ---- with the EPSG dataset ------------------------------------------------

epsg_dataset* real_dataset()
{
    // The dataset is opened on first use and shared by the tests of this process. A null result is
    // kept as well, so the file is looked for once.
    static epsg_dataset* dataset = [] {
        const std::string file = geo2::test::epsg_database_file();
        return file.empty() ? nullptr : new epsg_dataset(file);
    }();
    return dataset;
}

// Declares the variable in the test itself, so it cannot be wrapped in a block. GTEST_SKIP returns
// from the function it stands in, which means the macro belongs directly in a test body, ahead of
// any use of the dataset.
#define REQUIRE_DATASET(dataset)                      \
    epsg_dataset* dataset = real_dataset();           \
    if (dataset == nullptr)                           \
    GTEST_SKIP() << "EPSG dataset not available: " << geo2::test::epsg_problem()

TEST(ModelFindersWithDataset, PositionsAgainstNamedAreas)
{
    REQUIRE_DATASET(dataset);
    geoid_lists l;
    // The newer model has an area name the dataset does not know. It would win by year, 2020
    // against 2000, so the result shows whether the position was considered.
    l.file_records = {geoid({"1", "world.gtx", 5709, 2000, "World"}), geoid({"2", "nowhere.gtx", 5709, 2020, "Nowhere Land"})};
    l.finder.load();
    const auto found = l.finder.find_by_vertical_crs(*dataset, 5709, 10, 50);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->model_file, "world.gtx");
    // Without a longitude the areas are not considered and the year decides again.
    EXPECT_EQ(l.finder.find_by_vertical_crs(*dataset, 5709, kNoPosition, 50)->model_file, "nowhere.gtx");

    // The shift model names no area, so a real position rules it out, while -999 as longitude
    // counts as no position and lets it through.
    shift_list shifts([] { return std::vector<std::shared_ptr<shift_model_info>>{shift("1", 4267, 4269, "a.gsb")}; });
    shift_model_finder shift_finder(&shifts);
    shift_finder.load();
    EXPECT_EQ(shift_finder.find_by_geographic_crs(*dataset, 4267, 4269, -100, 40), nullptr);
    EXPECT_NE(shift_finder.find_by_geographic_crs(*dataset, 4267, 4269, -999, 40), nullptr);
}

// Even "World" has to be looked up in the dataset. With a closed one no area is found, so a real
// position matches nothing.
TEST(ModelFindersWithDataset, AClosedDatasetPassesNoRealPosition)
{
    geoid_lists l;
    l.file_records = {geoid({"1", "world.gtx", 5709, 2000, "World"})};
    l.finder.load();
    EXPECT_EQ(l.finder.find_by_vertical_crs(closed_dataset(), 5709, 10, 50), nullptr);
}

// find_or_create returns a listed model if the id is there and otherwise builds a local one,
// taking the two systems, 4326 and 5714, from the dataset.
TEST(ModelFindersWithDataset, LocalModelsOverTheDatasetCrs)
{
    REQUIRE_DATASET(dataset);
    geoid_lists l;
    l.file_records = {geoid({"17", "seventeen.gtx"})};
    l.finder.load();

    // The caller passes a full path, and the record keeps the part after the last separator. The
    // backslash is understood here and the slash in the next call, whatever the platform.
    const auto r = l.finder.find_or_create(900, "C:\\grids\\local.vkd", *dataset);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->method_node, nullptr);
    EXPECT_EQ(r->name, "Geoid Height");
    EXPECT_EQ(r->model_file, "local.vkd");
    EXPECT_EQ(r->id, model_id(900));
    EXPECT_TRUE(r->id_is_decimal);
    EXPECT_EQ(r->description, "Geoid Height - Local Geoid Height Model - local.vkd");
    EXPECT_TRUE(r->source_crs_node->is_keyword("GEOGCS"));
    EXPECT_EQ(r->geographic_crs_code, 4326);
    EXPECT_TRUE(r->vertical_crs_node->is_keyword("VERT_CS"));
    EXPECT_EQ(r->vertical_crs_code, 5714);
    EXPECT_EQ(r->interpolation_method, "tin");
    EXPECT_DOUBLE_EQ(r->accuracy, 0.05);
    const grid_model_parameters p = r->to_grid_model_parameters();
    EXPECT_EQ(p.model_kind(), 11);
    EXPECT_EQ(p.file_name(), "local.vkd");
    EXPECT_EQ(p.file_folder(), "");

    const auto level = l.finder.find_or_create(1900, "/data/l.vkd", *dataset);
    ASSERT_NE(level->method_node, nullptr);
    EXPECT_EQ(level->source_crs_node->name(), "Local Height Level");
    EXPECT_EQ(level->model_file, "l.vkd");
    EXPECT_EQ(level->to_grid_model_parameters().model_kind(), 12);

    // Id 17 is in the file list, so that same record comes back and the file name passed in is
    // ignored.
    EXPECT_EQ(l.finder.find_or_create(17, "x.vkd", *dataset), l.finder.find_by_id(17));
    // The quote makes the text empty, which gives a default record with id 0 rather than null.
    EXPECT_EQ(l.finder.find_or_create(900, "C:\\a\"b.vkd", *dataset)->id, model_id(0));
    EXPECT_EQ(geoid_model_finder::local_model_wkt(*dataset, "a.vkd", 5, 4326, 5714), "");
}

// Failure shows in the content and not in the pointer: the result is not null, so a caller has to
// check the id or the method node before using it.
TEST(ModelFindersWithDataset, ALocalModelOverAClosedDatasetIsADefaultRecord)
{
    geoid_lists l;
    const auto r = l.finder.find_or_create(900, "local.vkd", closed_dataset());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, model_id(0));
    EXPECT_EQ(r->method_node, nullptr);
}

}  // namespace
}  // namespace Zav::geo2::wkt
