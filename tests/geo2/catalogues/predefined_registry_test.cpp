// The predefined registry over a list of its own (index by code and name, the
// later record winning; the list never loaded by look-ups) and the WKT of a
// set-up over the real EPSG dataset: system, other geographic system,
// transformation, geoid model and METADATA, in plain names for this thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "geo2/base/info_list.h"
#include "geo2/catalogues/geoid_model_finder.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/catalogues/predefined_registry.h"
#include "geo2/base/wkt/wkt_object.h"
#include "geo2/epsg/epsg_dataset.h"
#include "tests/geo2/catalogues/model_record_fixtures.h"
#include "tests/geo2/epsg/epsg_test_support.h"
#include "tests/geo2/catalogues/catalogue_test_helpers.h"
#include "tools/time_scale.h"

namespace {
using namespace Zav::geo2;
using namespace Zav::geo2::wkt;

namespace fx = Zav::geo2::wkt::test;
using geoid_vector = std::vector<std::shared_ptr<geoid_model_info>>;

// Lists and finders of one test: the geoid file list holds the given records.
struct models {
    // The loader lambda holds its own copy of the vector, so it does not depend on the
    // constructor's argument, which is gone by the time a later load could run it.
    explicit models(geoid_vector geoids = {})
        : geoid_files([geoids] { return geoids; }),
          geoid_catalogue([] { return geoid_vector(); }),
          shift_files([] { return std::vector<std::shared_ptr<shift_model_info>>(); }),
          geoid_finder(&geoid_files, &geoid_catalogue),
          shift_finder(&shift_files)
    {
        // The tests pass these two finders on without loading them, so it has to happen here,
        // before any set-up looks for a model.
        geoid_finder.load();
        shift_finder.load();
    }
    // The lists stay ahead of the finders: members are built in this order and destroyed in
    // reverse, so the list addresses given to the finders stay valid for the finders' whole life.
    info_list<geoid_model_info> geoid_files;
    info_list<geoid_model_info> geoid_catalogue;
    info_list<shift_model_info> shift_files;
    geoid_model_finder geoid_finder;
    shift_model_finder shift_finder;
};

// Parses one set-up line into a shared record. A line that does not parse marks the test as failed
// but does not stop it, and the caller still gets a record.
std::shared_ptr<predefined_info> record(const std::string& line)
{
    auto info = std::make_shared<predefined_info>();
    EXPECT_TRUE(info->parse(line)) << line;
    return info;
}

using Zav::geo2::test::closed_dataset;

TEST(PredefinedRegistry, IndexesCodesAndNamesLaterRecordsWinning)
{
    models m;
    // Counts the loader's runs through the reference capture below, which shows when the registry
    // really reads its list.
    int loads = 0;
    info_list<predefined_info> list([&] {
        ++loads;
        return std::vector<std::shared_ptr<predefined_info>>{record("5|4326|0|0|first|x|0|0"),
                                                              record("6|4230|0|0|other|y|0|0"),
                                                              record("5|4258|0|0|second|z|0|0")};
    });
    predefined_registry registry(&closed_dataset(), &m.geoid_finder, &m.shift_finder, &list);

    // Look-ups never load.
    EXPECT_TRUE(registry.empty());
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_TRUE(registry.all().empty());
    // Access by position throws when out of range, whereas an unknown code or name gives a null
    // record or an empty text.
    EXPECT_THROW(registry.at(0), std::out_of_range);
    EXPECT_EQ(loads, 0);

    registry.load();
    // The second load finds the list already filled and must not run the loader again, so the
    // count stays at 1.
    registry.load();
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(registry.size(), 3u);
    // A repeated code does not remove the earlier record. All three stay reachable by position,
    // and only the index entry for code 5 moves on to "second".
    EXPECT_EQ(registry.at(2)->name, "second");
    EXPECT_THROW(registry.at(registry.size()), std::out_of_range);
    ASSERT_TRUE(registry.find_by_code(5));
    EXPECT_EQ(registry.find_by_code(5)->name, "second");
    EXPECT_EQ(registry.find_by_name("other")->code, 6);
    EXPECT_FALSE(registry.find_by_code(7));
    EXPECT_FALSE(registry.find_by_name("none"));
    EXPECT_EQ(registry.wkt_by_code(7), "");
    EXPECT_EQ(registry.wkt_by_name("none"), "");

    registry.clear();
    // After clear both the positions and the index are empty, and the next load runs the loader
    // again, which brings the count to 2.
    EXPECT_TRUE(registry.empty());
    EXPECT_FALSE(registry.find_by_code(5));
    registry.load();
    EXPECT_EQ(loads, 2);
}

TEST(PredefinedRegistry, CodeZeroGivesNoText)
{
    models m;
    // The line carries a system code and a name, yet code 0 still gives an empty text, without
    // even a METADATA.
    const auto info = record("0|4326|0|0|zero|x|0|0");
    EXPECT_EQ(info->to_wkt(closed_dataset(), m.geoid_finder, m.shift_finder), "");
}

// The outermost objects of a text.
wkt_object parsed(const std::string& text)
{
    // A set-up's text is a row of objects with no object around them. They become the children of
    // this root, so index 0 is the system and the last child is METADATA.
    wkt_object root;
    EXPECT_TRUE(root.parse(text)) << text;
    return root;
}

using Zav::geo2::test::epsg_code;

TEST(PredefinedRegistry, SystemAloneThenMetadata)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    models m;
    // The blanks around the name are trimmed by the record's parse, while its inner quotes are
    // kept and have to be escaped when the text is written.
    const std::string text = record("11|4326|0|0| WGS \"84\" |x|0|0")->to_wkt(*dataset, m.geoid_finder, m.shift_finder);
    const wkt_object root = parsed(text);
    // The zero transformation, shift and geoid fields add no object, which leaves the system and
    // METADATA.
    ASSERT_EQ(root.child_count(), 2u) << text;
    EXPECT_EQ(root.children()[0].keyword(), "GEOGCS");
    const wkt_object& metadata = root.children()[1];
    EXPECT_EQ(metadata.keyword(), "METADATA") << text;
    EXPECT_NE(text.find("ZAV"), std::string::npos) << text;
    EXPECT_NE(text.find("11"), std::string::npos) << text;
    // A quote inside a WKT string is written twice, so the name WGS "84" appears as WGS ""84"".
    EXPECT_NE(text.find("WGS \"\"84\"\""), std::string::npos) << text;
}

TEST(PredefinedRegistry, TransformationWithTheOtherGeographicSystem)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    models m;
    // The other system is the end of the transformation that the set-up's own system is not based
    // on. Transformation 1133 runs from 4230 to 4326: 23031 is based on 4230, so 4326 is added,
    // and for 4326 it is 4230.
    struct transformation_case {
        int crs;
        int other;
    };
    // ED50 / UTM 31N: the other system is WGS 84; WGS 84 itself: ED50.
    const transformation_case cases[] = {{23031, 4326}, {4326, 4230}};
    for (const auto& c : cases) {
        const std::string line = "1|" + std::to_string(c.crs) + "|0|1133|set|x|0|0";
        const std::string text = record(line)->to_wkt(*dataset, m.geoid_finder, m.shift_finder);
        const wkt_object root = parsed(text);
        ASSERT_EQ(root.child_count(), 4u) << text;
        EXPECT_EQ(epsg_code(root.children()[0]), c.crs) << text;
        EXPECT_EQ(root.children()[1].keyword(), "GEOGCS");
        EXPECT_EQ(epsg_code(root.children()[1]), c.other) << text;
        const wkt_object& transform = root.children()[2];
        EXPECT_EQ(transform.keyword(), "TRANSFORM");
        ASSERT_GE(transform.child_count(), 2u);
        // The TRANSFORM keeps its own direction, 4230 to 4326, in both cases. It is not turned
        // round when the set-up's system is the target.
        EXPECT_EQ(epsg_code(transform.children()[0]), 4230);
        EXPECT_EQ(epsg_code(transform.children()[1]), 4326);
        EXPECT_EQ(root.children()[3].keyword(), "METADATA");
        // Underscores only in parameter names.
        for (const auto& child : root.children())
            if (child.keyword() != "TRANSFORM") {
                EXPECT_EQ(child.name().find('_'), std::string::npos) << child.name();
            }
    }
}

TEST(PredefinedRegistry, GeoidModelByNegativeIdAndOneGeographicSystemLeftOut)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The id text -5 becomes the 128-bit id 2^128 - 5. The set-up line below names the same model
    // by -5 in its eighth field, so both forms have to convert to the same id.
    auto geoid = std::make_shared<geoid_model_info>(fx::geoid_definition("g.gtx", fx::zav("-5")));
    ASSERT_NE(geoid->id, 0u);
    models m(geoid_vector{geoid});
    const std::string text = record("2|4326|0|0|with geoid|x|0|-5")->to_wkt(*dataset, m.geoid_finder, m.shift_finder);
    const wkt_object root = parsed(text);
    // The three are the system, the geoid model's TRANSFORM and METADATA.
    ASSERT_EQ(root.child_count(), 3u) << text;
    EXPECT_EQ(root.children()[1].keyword(), "TRANSFORM") << text;

    // A shift model with one GEOGCS is no transformation of the set-up.
    auto shift_text = fx::transform("S", fx::param_mt("NTv2", fx::parameter("grid_file", "a.gsb")) + "," +
                                               fx::kWgs84 + "," + fx::zav("77"));
    info_list<shift_model_info> shifts([shift_text] {
        return std::vector<std::shared_ptr<shift_model_info>>{std::make_shared<shift_model_info>(shift_text)};
    });
    // This finder stands in for the one in m, whose shift list is empty, so that model 77 can be
    // found at all.
    shift_model_finder shift_finder(&shifts);
    shift_finder.load();
    const std::string without = record("3|4326|0|0|one|x|77|0")->to_wkt(*dataset, m.geoid_finder, shift_finder);
    // Model 77 is in the list but has only one GEOGCS, so neither a TRANSFORM nor another system
    // is written: just the system and METADATA.
    EXPECT_EQ(parsed(without).child_count(), 2u) << without;
}

TEST(PredefinedRegistry, PlainNamesForTheCallingThreadOnly)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    models m;
    // Writing a set-up needs plain names, but only on the thread that writes. The dataset gets
    // style 1 here so that the reader thread would notice a switch that reached it too.
    dataset->set_name_style(1);
    std::atomic<bool> stop{false};
    // Stays at 1 unless the reader sees a different style; one deviating look is enough to change
    // it for good.
    std::atomic<int> other_style{1};
    std::atomic<long> passes{0};
    std::thread reader([&] {
        while (!stop) {
            const int style = dataset->name_style();
            if (style != 1)
                other_style = style;
            ++passes;
        }
    });
    // Until the reader has surely looked while the records were written, or
    // the time for that is out.
    constexpr long kPasses = 100;
    const DWORD limit_ms = Zav::tools::ScaledMs(60000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    // Five rounds could be over before the reader thread has even started, so writing goes on
    // until the reader has made 100 passes or the time limit is reached.
    for (int i = 0; i < 5 || (passes.load() < kPasses && std::chrono::steady_clock::now() < end); ++i)
        (void)record("1|23031|0|1133|set|x|0|0")->to_wkt(*dataset, m.geoid_finder, m.shift_finder);
    // The reader loops until this flag is set, so it has to come before the join, which would
    // otherwise wait forever.
    stop = true;
    reader.join();
    // Without enough passes the style check below would prove nothing, so too few of them count as
    // a failure of their own.
    EXPECT_GE(passes.load(), kPasses) << "the reader made only " << passes.load() << " passes within " << limit_ms
                                      << " ms while the records were written";
    EXPECT_EQ(dataset->name_style(), 1);
    EXPECT_EQ(other_style.load(), 1);
    // Leaves the dataset on style 0, so that this test's style 1 does not stay behind on it.
    dataset->set_name_style(0);
}

}  // namespace
