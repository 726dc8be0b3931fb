// Zav::geo2::geoid_catalogue, the reader of the geoid model folder's
// "GEOIDMODELS.xml": one entry per geoid height model or height correction
// model, each a list of (grid model parameter id, text) pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Zav::xml {
class reader;
}

namespace Zav::geo2 {

// The grid model parameter id of a catalogue element or attribute name
// (exact, case-sensitive): "id" 0, "GeoidName" 1, "status" 2, "epsg" 4,
// "method" 6, "FileDatum" 7, "DatumName" 11, "GeoidFile" 14, "FileOption"
// 15, "FileUnit" 16, "CalcOption" 18, "Mask" 20, "StDev" 26; -1 otherwise.
int property_id(const std::string& name);

// At most one pair per id, in the order of first setting.
class geoid_catalogue_entry {
 public:
  using pair = std::pair<int, std::string>;

  // The text of the id, empty when absent.
  std::string property(int id) const;
  // Property 0 as a decimal int; 0 when absent or not a number in int range.
  int id() const;
  // Replaces the text of an existing pair, else appends one.
  void set_property(int id, const std::string& text);
  void clear() { pairs_.clear(); }
  const std::vector<pair>& pairs() const { return pairs_; }

 private:
  std::vector<pair> pairs_;
};

// Never throws on its file: a missing or unreadable file or broken XML ends
// the reading, keeping the entries completed before. Names read (the
// "GeoidFile" text) are stored as read; whoever turns them into paths checks
// them.
class geoid_catalogue {
 public:
  // An empty path gives an empty catalogue; otherwise the file is read.
  explicit geoid_catalogue(const std::string& path);

  const std::vector<geoid_catalogue_entry>& entries() const { return entries_; }

 private:
  void read_entries(Zav::xml::reader& reader);
  // The next model element into `entry`: skips elements whose id is absent,
  // empty, "0", "1", "1000", not a decimal int or outside 2..998 and
  // 1001..1998 (walking into their children). False when none is left.
  static bool read_entry(Zav::xml::reader& reader, geoid_catalogue_entry& entry);

  std::vector<geoid_catalogue_entry> entries_;
};

}  // namespace Zav::geo2
