// The echo-sounder systems the display shows: one entry per single-beam,
// multibeam or multi-transducer system of the survey definitions, keyed by
// system id, with the user's choices (shown, beam, colour, water column,
// focus) and the facts the definitions give (observations, beams, name). The
// document owns the set; the worker, the view, the frame and the system
// properties dialog read or edit it under the document's lock.
#pragma once

#include <map>

#include "platform/mfc/mfc_string.h"

class CHdrList;
class CNodeDefList;
class CObsDefList;
class CSysDefList;
class ISettingsProvider;
struct sSysDef;

// One system's entry. Fields from systemId to wcdPalette are the user's
// settings and are stored; the rest come from the definitions.
struct SelectedSystem {
  int systemId = 0;
  int selectedBeam = 0;       // 1-based beam of a system with beams; 0 none
  int show = 0;               // the depths are drawn
  int showWcd = 0;            // the water-column image is drawn
  int focus = 0;              // feeds auto range, status bar and fix list
  int monoColor = 2;          // S-52 colour token of the depths
  int wcdPaletteMode = 1;
  int wcdPalette = 17;
  int wcdMinIntensity = -128;  // dB
  int wcdMaxIntensity = 127;   // dB
  int observationId = 0;       // depth observation; 0 none
  int wcdObservationId = 0;    // raw-samples observation; 0 none
  int beamCount = 0;
  int multibeam = 0;           // multibeam or multi-transducer
  CString name;
  double transducerOffset = 0.0;  // places the water column (single-beam)
};

// The most beams a system's observation can give: a larger beam count
// counts as none, so no beam past it is ever selected.
inline constexpr int kMaxSelectableBeams = 65535;

// Sets the definition fields of `entry` from its system definition: id,
// observations (type 1: first of types 50 and 90, one beam, transducer
// offset from the single-beam header record; types 20 and 26: first of
// type 54 or 73, its beam count, the selected beam moved to the middle beam
// when it is 0 or not below the count; other types none), name. A beam
// count that is not finite or outside 0 .. 65535 counts as 0.
void FillFromDefinition(SelectedSystem& entry, const sSysDef& systemDef, const CObsDefList& observationDefs,
                        CHdrList& headerRecords, const CNodeDefList& nodeDefs);

class SelectedSystemSet {
 public:
  using Map = std::map<int, SelectedSystem>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  // "Number of Systems" is taken within 0 .. kMaxStoredSystems.
  static constexpr int kMaxStoredSystems = 1024;
  // Colours of new entries by their position in system-id order; the last
  // one for every further position.
  static constexpr int kColours[] = {4, 2, 14, 11, 1, 6};

  // Ascending system id.
  iterator begin() { return m_entries.begin(); }
  iterator end() { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  void Clear() { m_entries.clear(); }

  // The entry of the id, or end().
  iterator Find(int systemId) { return m_entries.find(systemId); }
  const_iterator Find(int systemId) const { return m_entries.find(systemId); }
  // The first entry with the focus / with the water column shown, or end().
  iterator FindFocus();
  iterator FindShowWcd();
  // False (nothing changed) when no entry has the id; else that entry alone
  // has the focus.
  bool SetFocus(int systemId);
  // Every entry but that of the id stops showing its water column.
  void ClearShowWcdExcept(int systemId);

  // Brings the set in line with the definitions: systems of types 1, 20 and
  // 26 (a later definition with an id replaces an earlier one) keep or get an
  // entry with fresh definition fields, entries of other systems go. Only
  // new entries get a colour, the one of their position in the set; user
  // colours stay. A set without focus gives focus and show to its first entry.
  void UpdateFromDefinitions(const CSysDefList& systemDefs, const CObsDefList& observationDefs,
                             CHdrList& headerRecords, const CNodeDefList& nodeDefs);

  // Empties the set and reads "Number of Systems" entries: versions 1002 and
  // 1003 from the "System %d - ..." integer keys (an entry counts when its ID
  // key exists), any other version from the 108-byte "Settings System %d"
  // values of the older layout. Missing values keep the entry's defaults; a
  // later entry with an id replaces an earlier one.
  void LoadSettings(ISettingsProvider& provider, int version);
  // Writes "Number of Systems" and the ten "System %d - ..." keys of every
  // entry, numbered from 1 in set order.
  void SaveSettings(ISettingsProvider& provider) const;

  // "%s (Beam %d)" (text 2001) with name and selected beam for an entry with
  // beams, else its name.
  static CString GetDisplayText(const SelectedSystem& entry);

 private:
  Map m_entries;
};
