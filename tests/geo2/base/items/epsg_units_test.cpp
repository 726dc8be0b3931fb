// The unit catalogue against the EPSG dataset: every catalogue unit with an
// EPSG code has the dataset's factor (factor_b / factor_c). The dataset writes
// pi with 15 digits, hence the relative tolerance; names may differ and the
// catalogue's are kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geo2/base/items/unit_of_measure.h"
#include "tests/geo2/support/test_data.h"

namespace {
using Zav::geo2::unit_of_measure;

TEST(EpsgUnits, CatalogueFactorsMatchTheDataset)
{
    ZAV_REQUIRE_EPSG_DATABASE(db);
    using u = unit_of_measure;
    const std::vector<unit_of_measure> units = {
        u::metre(),      u::foot(),           u::us_survey_foot(), u::millimeter(), u::nautical_mile(),
        u::unknown(),    u::fathom(),         u::yard(),           u::link(),       u::radian(),
        u::microradian(), u::degree(),        u::arcminute(),      u::arcsecond(),  u::milliarcsecond(),
        u::grad(),       u::unity(),          u::part_per_million(), u::part_per_billion(), u::second(),
        u::year(),
    };
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT factor_b, factor_c FROM epsg_unitofmeasure WHERE uom_code = ?", -1,
                                 &statement, nullptr),
              SQLITE_OK);
    for (const unit_of_measure& unit : units) {
        ASSERT_EQ(unit.authority_name(), "EPSG");
        sqlite3_reset(statement);
        sqlite3_bind_int(statement, 1, unit.authority_code());
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW) << unit.name() << " " << unit.authority_code();
        const double factor = sqlite3_column_double(statement, 0) / sqlite3_column_double(statement, 1);
        EXPECT_NEAR(unit.factor(), factor, 1e-12 * factor) << unit.name() << " " << unit.authority_code();
    }
    sqlite3_finalize(statement);
}

}  // namespace
