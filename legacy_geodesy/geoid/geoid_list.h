// CGeoidList, the geoid and level model definitions a user can choose from,
// gathered from the geodesy library (source 1) or from the model file
// "GEOIDMODELS.xml" (source 0) and walked in selection-list order; and the
// process-wide setting that chooses the source.
#pragma once

#include "legacy_geodesy/geoid/geoid_info.h"
#include "platform/mfc/object.h"

#include <cstddef>
#include <vector>

// The geoid model source: 1 the geodesy library (the default; nothing in the
// system changes it), 0 the model file, any other value no source. Atomic.
int GetGeoidModelSource();
void SetGeoidModelSource(int source);

// The model file's name, its root element and the most of it that is read.
inline constexpr const char* kGeoidModelFileName = "GEOIDMODELS.xml";
inline constexpr int kMaxGeoidModelFileBytes = 16 * 1024 * 1024;

// Reads the model file found by the geoid file search: lines joined without
// separators (joinLines) or the bytes as they are. False when it cannot be
// opened or read, or is larger than kMaxGeoidModelFileBytes.
bool ReadGeoidModelFileText(CString& text, bool joinLines);

// A list built, walked and destroyed by one caller; it owns its definitions.
class CGeoidList : public CObject {
 public:
  // kind: 0 geoid models, 1 level models, 2 both; start: where the walk
  // begins; selected: a geoid model id to keep (negative: none); filter:
  // non-zero drops entries that cannot be used. Fills from the current source
  // (starting or reloading the geodesy library for source 1), then filters.
  CGeoidList(int kind, int start, int selected, int filter);
  ~CGeoidList() override = default;
  CGeoidList(const CGeoidList&) = delete;
  CGeoidList& operator=(const CGeoidList&) = delete;

  // Source 1: the library has vertical models; source 0: the model file is
  // found and exists; otherwise false.
  static bool IsSourceAvailable();
  // Empties the list and fills it again from the source, without filtering;
  // false when the filling failed or there is no source.
  bool Load();
  // Source 1: 0 and 1 (geoids) and 1000 (levels), the library's geoid
  // (2..998) and level (1001..1998) models in its order, then 900 and 1900.
  // False when the library's list could not be read (what was appended stays).
  bool FillFromLibrary();
  // Source 0: every "GeoidModel" and then every "LevelModel" entry of the
  // model file (with the filter only the fixed and enabled ones), each loaded
  // by id. False when the file cannot be read or has no root element.
  bool ReadModelFile();
  // With m_Filter: drops entries that are neither fixed nor usable. With
  // m_Selected >= 0: drops every geoid entry that is neither fixed nor the
  // selected one. Order is kept.
  void Filter();

  // The walk: the first id (by m_Kind and m_Start) and the following ones;
  // -1 when there is none. Kind 2 walks the geoids, then the levels after the
  // first level entry.
  int GetFirstId();
  int GetNextId();
  static bool IsValidId(int id) { return id >= 0; }
  // IsUsable of the first entry with that id (geoids below 999, levels
  // 999..1998); false when there is none.
  bool IsUsableId(int id);
  void Clear();

  int m_Kind;
  int m_Start;
  int m_Selected;
  int m_Filter;
  std::vector<CGeoidInfo> m_Geoids;
  std::vector<CGeoidInfo> m_Levels;

 private:
  bool FillFromSource();

  std::size_t m_GeoidPos = 0;
  std::size_t m_LevelPos = 0;
};
