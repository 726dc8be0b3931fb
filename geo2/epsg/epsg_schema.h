// The names the accessor's generic queries accept: the tables and columns of
// the registry's version-9 schema and the fixed condition texts the library
// itself passes. Anything else never reaches SQL text.
#pragma once

#include <string_view>

namespace Zav::geo2::epsg_schema {

/// One of the 21 tables of the version-9 schema (exact, lower case).
bool is_table(std::string_view name);
/// A column of one of those tables (exact, lower case).
bool is_column(std::string_view name);
/// Empty, or one of the library's fixed condition texts (exact).
bool is_fixed_condition(std::string_view condition);

}  // namespace Zav::geo2::epsg_schema
