// The geoid model catalogue: the name table, the entries and the reader walk
// over "GEOIDMODELS.xml", with every reader error ending the walk quietly.
#include "geo2/catalogues/geoid_catalogue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "foundation/xml/reader.h"

namespace Zav::geo2 {

namespace {

constexpr int kKindProperty = 27;
constexpr int kIdProperty = 0;

// A whole decimal int (optional sign, digits only), else false.
bool parse_int(const std::string& text, int& value) {
  if (text.empty()) return false;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

// The element text, empty when the document breaks there (the next read
// then fails and the walk ends).
std::string text_of(Zav::xml::reader& reader) {
  try {
    return reader.read_text();
  } catch (const Zav::xml::reader::parse_error&) {
    return std::string();
  }
}

}  // namespace

int property_id(const std::string& name) {
  static const std::unordered_map<std::string, int> table = {
      {"id", 0},        {"GeoidName", 1},   {"status", 2},     {"epsg", 4},       {"method", 6},
      {"FileDatum", 7}, {"DatumName", 11},  {"GeoidFile", 14}, {"FileOption", 15}, {"FileUnit", 16},
      {"CalcOption", 18}, {"Mask", 20},     {"StDev", 26}};
  const auto entry = table.find(name);
  return entry == table.end() ? -1 : entry->second;
}

std::string geoid_catalogue_entry::property(int id) const {
  for (const pair& p : pairs_)
    if (p.first == id) return p.second;
  return std::string();
}

int geoid_catalogue_entry::id() const {
  int value = 0;
  return parse_int(property(kIdProperty), value) ? value : 0;
}

void geoid_catalogue_entry::set_property(int id, const std::string& text) {
  for (pair& p : pairs_) {
    if (p.first == id) {
      p.second = text;
      return;
    }
  }
  pairs_.emplace_back(id, text);
}

geoid_catalogue::geoid_catalogue(const std::string& path) {
  if (path.empty()) return;
  std::ifstream input(path, std::ios::binary | std::ios::in);
  if (!input.is_open()) return;
  try {
    Zav::xml::reader reader(input);
    read_entries(reader);
  } catch (const std::exception&) {
    // The reader's calls used here absorb their errors; anything else ends
    // the reading with the entries completed so far.
  }
}

void geoid_catalogue::read_entries(Zav::xml::reader& reader) {
  reader.read_to_element("GEOIDMODELS");
  geoid_catalogue_entry entry;
  while (read_entry(reader, entry)) entries_.push_back(entry);
}

bool geoid_catalogue::read_entry(Zav::xml::reader& reader, geoid_catalogue_entry& entry) {
  entry.clear();
  const char* kind = nullptr;
  std::string id_text;
  while (kind == nullptr) {
    if (!reader.read_to_element_at_depth(1)) return false;
    if (!reader.try_get_attribute("id", id_text)) continue;
    if (id_text == "0" || id_text == "1" || id_text == "1000") continue;
    int id = 0;
    if (!parse_int(id_text, id)) continue;
    if (id >= 2 && id <= 998)
      kind = "Geoid_Height_Model";
    else if (id >= 1001 && id <= 1998)
      kind = "Height_Correction_Model";
  }
  entry.set_property(kKindProperty, kind);
  entry.set_property(kIdProperty, id_text);
  for (const char* name : {"epsg", "method", "status"}) {
    std::string value;
    if (reader.try_get_attribute(name, value)) entry.set_property(property_id(name), value);
  }
  const unsigned depth = static_cast<unsigned>(reader.depth());
  while (reader.read_to_element_at_depth(depth)) {
    const std::string name = reader.local_name();
    const int id = property_id(name);
    const std::string text = text_of(reader);
    if (!name.empty() && !text.empty() && id >= 0) entry.set_property(id, text);
  }
  return true;
}

}  // namespace Zav::geo2
