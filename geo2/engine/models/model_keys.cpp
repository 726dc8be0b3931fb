// The fixed name tables of the model codes and their conversions. The tables
// are arrays searched in their listed order, which decides the result where
// two names could match.
#include "geo2/engine/models/model_keys.h"

#include <array>
#include <utility>

#include "foundation/text/string_compare.h"
#include "foundation/text/string_conversion.h"

namespace Zav::geo2 {
namespace {

using code_name = std::pair<int, const char*>;

// Translates model codes to text and back, and grid-units codes to units and back. Tables whose
// position is the code go through name_at and index_of; tables of code and name pairs, where codes
// have gaps or share names, are searched row by row. Input that matches no entry gives a fallback
// such as an empty string, -1 or 0. Nothing is cached: the name tables are constant and the unit
// table is built anew for each call that needs it.
constexpr std::array<code_name, 5> kModelKinds{{
    {1, "Geoid Model"},
    {11, "Geoid Height Model"},
    {12, "Height Correction Model"},
    {2, "Fixed Height Offset"},
    {3, "Grid Shift Model"},
}};

// The position is the code, so inserting or reordering entries would renumber formats that
// default_grid_units and is_tin_format test by number: "eednnd" is 10 and "pro" is 19.
constexpr std::array<const char*, 21> kGridFormats{
    "lldlld", "lllldd", "ife",   "ngs",     "nga",      "nrcan",  "ntv2",    "dsbb",   "nadcon", "gtx",   "eednnd",
    "eenndd", "llhdata", "ausgeoid", "lldign", "dsaa",   "enhdata", "ostn02", "osgm02", "pro",    "vkd"};

constexpr std::array<const char*, 5> kGridUnits{"radians", "degrees", "seconds", "metres", "units"};

// Reading accepts two spellings for code 3, while grid_units_name writes only "metres" from
// kGridUnits.
constexpr std::array<code_name, 6> kGridUnitNames{{
    {0, "radians"},
    {1, "degrees"},
    {2, "seconds"},
    {3, "meters"},
    {3, "metres"},
    {4, "units"},
}};

constexpr std::array<const char*, 3> kInterpolations{"bilinear", "spline", "tin"};

constexpr std::array<const char*, 2> kShiftKinds{"grid_shift", "tin_shift"};

// "spline" gives 0 here although its interpolation code is 1, so the two kinds of code must not be
// mixed.
constexpr std::array<code_name, 5> kShiftKindNames{{
    {0, "grid_shift"},
    {1, "tin_shift"},
    {0, "bilinear"},
    {0, "spline"},
    {1, "tin"},
}};

template <std::size_t N>
std::string name_at(const std::array<const char*, N>& table, int code) {
  // The range test keeps the index inside the array, and the -1 that index_of returns for an
  // unknown name comes back as empty text.
  if (code < 0 || static_cast<std::size_t>(code) >= N) return {};
  return table[static_cast<std::size_t>(code)];
}

template <std::size_t N>
int index_of(const std::array<const char*, N>& table, const std::string& text) {
  for (std::size_t i = 0; i < N; ++i)
    if (str_equals(text, table[i], true)) return static_cast<int>(i);
  return -1;
}

template <std::size_t N>
int code_of(const std::array<code_name, N>& table, const std::string& text, int fallback) {
  for (const auto& [code, name] : table)
    if (str_equals(text, name, true)) return code;
  return fallback;
}

// The five units of the grid-units codes, in code order.
std::array<unit_of_measure, 5> grid_units_table() {
  // The order must match kGridUnits, because callers use the position as the code: arcsecond
  // stands at 2, as "seconds" does.
  return {unit_of_measure::radian(), unit_of_measure::degree(), unit_of_measure::arcsecond(), unit_of_measure::metre(),
          unit_of_measure::survey_unit()};
}

}  // namespace

std::string model_kind_name(int code) {
  for (const auto& [kind, name] : kModelKinds)
    if (kind == code) return name;
  return "default";
}

// The fallback 0 is no code in the table; model_kind_name turns it into "default", and that name
// reads back as 0.
int model_kind_from_name(const std::string& text) { return code_of(kModelKinds, text, 0); }

std::string grid_format_name(int code) { return name_at(kGridFormats, code); }

int grid_format_from_name(const std::string& text) { return index_of(kGridFormats, text); }

int default_grid_units(int format_code) {
  switch (format_code) {
    case -1:
      return -1;
    case 10:
    case 11:
      return 3;
    case 19:
    case 20:
      return 4;
    default:
      return 1;
  }
}

bool is_tin_format(int code) { return code == 19 || code == 20; }

bool is_tin_interpolation(int code) { return code == 2; }

std::string grid_units_name(int code) { return name_at(kGridUnits, code); }

int grid_units_from_name(const std::string& text) {
  const int code = code_of(kGridUnitNames, text, -1);
  if (code >= 0) return code;
  // Reached only by text the name table lacks: "arcsecond" fails there, equals the name of the
  // third unit and gives 2.
  const auto units = grid_units_table();
  for (std::size_t i = 0; i < units.size(); ++i)
    if (str_equals(text, units[i].name(), true)) return static_cast<int>(i);
  return -1;
}

unit_of_measure grid_unit_of(int code) {
  // The bound 4 is the last index of the five-unit table and has to change with its size.
  if (code < 0 || code > 4) return unit_of_measure();
  return grid_units_table()[static_cast<std::size_t>(code)];
}

int grid_units_of(const unit_of_measure& unit) {
  const auto units = grid_units_table();
  for (std::size_t i = 0; i < units.size(); ++i)
    if (unit == units[i]) return static_cast<int>(i);
  return -1;
}

unit_of_measure value_unit_of(const unit_of_measure& unit) {
  // Only the last decimal digit of the type counts: 1 and 21 both pass, while 0 is replaced by the
  // metre.
  return unit.type() % 10 == 1 ? unit : unit_of_measure::metre();
}

std::string interpolation_name(int code) { return name_at(kInterpolations, code); }

int interpolation_from_name(const std::string& text) { return index_of(kInterpolations, text); }

std::string shift_kind_name(int code) { return name_at(kShiftKinds, code); }

int shift_kind_from_name(const std::string& text) { return code_of(kShiftKindNames, text, -1); }

bool is_vkd_model_file(const std::string& text) {
  return !text.empty() && (str_ends_with(text, ".vkdvom", true) || str_ends_with(text, ".pro", true));
}

std::string model_id_text(int id) { return int_to_text(id); }

int model_id_from_text(const std::string& text) { return str_to_int(text, 0); }

}  // namespace Zav::geo2
