// One accessor shared by several threads: look-ups and failing queries that
// record errors at the same time give the answers one thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

// Runs one bundle of look-ups alone to get reference results, then repeats it from six threads on
// the same accessor and counts the bundles that differ. The bundle's defaulted comparison covers
// each field, so a single wrong code, name, list entry or error text makes it a mismatch. There
// are two references because the name style differs between threads.
struct answers {
    std::int64_t by_name = 0;
    std::int64_t by_zone = 0;
    std::int64_t compound = 0;
    std::int64_t select = 0;
    std::string name;
    std::string styled;
    std::vector<std::int64_t> angular;
    std::string error;

    bool operator==(const answers&) const = default;
};

answers ask(epsg_dataset& dataset, int style)
{
    answers a;
    a.by_name = dataset.crs_code_by_name("KP_ETRS89_UTM_zone_32N");
    a.by_zone = dataset.projected_crs_code_by_zone({"3", 4269, "California", "ftUS"});
    a.compound = dataset.find_compound_crs_code(27700, 5701);
    a.select = dataset.select_code("datum_code", 6326, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                                   "COORD_REF_SYS_KIND='geographic 2D'");
    a.name = dataset.crs_name(32631);
    {
        // The settings have to be read while the guard lives; the inner block ends it before the
        // remaining look-ups.
        epsg_dataset::scoped_thread_name_style guard(dataset, style);
        const auto settings = dataset.current_name_style();
        a.styled = epsg_dataset::normalized_name(settings.geographic_prefix, "OSGB 1936", settings.case_style);
    }
    dataset.angular_unit_codes(a.angular);
    // A refused query records its error; the text is whole whichever thread wrote last.
    dataset.select_code("datum_code", 1, "coord_ref_sys_code", "no_table");
    a.error = dataset.last_error();
    return a;
}

TEST(EpsgThreads, SharedAccessorAnswersAsOneThread)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    const answers expected0 = ask(*dataset, 0);
    const answers expected2 = ask(*dataset, 2);
    EXPECT_EQ(expected0.by_name, 25832);
    EXPECT_EQ(expected0.error, "SQLITE_MISUSE");
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            // Even t takes style 0 and odd t style 2, so three threads of each style run side by
            // side; t = 3 is compared with expected2.
            const int style = t % 2 == 0 ? 0 : 2;
            for (int i = 0; i < 20; ++i) {
                if (!(ask(*dataset, style) == (style == 0 ? expected0 : expected2)))
                    ++mismatches;
            }
        });
    }
    // The lambdas hold references to locals of this test, so all threads must be joined before
    // those go away and before the count is read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace Zav::geo2
