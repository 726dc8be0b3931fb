// Helpers shared by the operation tests: one degree in radians, the units of
// the Helmert parameters and the EPSG worked-example text of a method.
#pragma once

#include <sqlite3.h>

#include <numbers>
#include <string>

#include "geo2/base/items/unit_of_measure.h"

namespace Zav::geo2::test {

inline constexpr double kDeg = std::numbers::pi / 180;

inline const unit_of_measure kMetre = unit_of_measure::metre();
inline const unit_of_measure kSecond = unit_of_measure::arcsecond();
inline const unit_of_measure kPpm = unit_of_measure::part_per_million();

/// The `example` text of an EPSG coordinate operation method, or empty.
inline std::string example_of(sqlite3* db, int method)
{
    sqlite3_stmt* query = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, "SELECT example FROM epsg_coordoperationmethod WHERE coord_op_method_code = ?", -1,
                           &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(query, 1, method);
        if (sqlite3_step(query) == SQLITE_ROW && sqlite3_column_text(query, 0) != nullptr)
            text = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
    }
    sqlite3_finalize(query);
    return text;
}

}  // namespace Zav::geo2::test
