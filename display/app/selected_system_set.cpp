// The selected-systems set: filling entries from the survey definitions,
// reconciling the set with them, and storing it in the settings in the
// current integer keys or reading the older 108-byte binary layout.
#include "display/app/selected_system_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "foundation/settings/settings_provider_interface.h"
#include "resources/strings_display.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

namespace {

constexpr int kSysTypeMultibeam = 20;
constexpr int kSysTypeMultiTransducer = 26;

// The single-beam header record: the transducer's kind and its depth below
// the reference. The record is at least 352 bytes long in any header list.
constexpr std::size_t kHeaderKindOffset = 28;
constexpr std::size_t kHeaderDepthOffset = 188;

// The older stored layout of one entry, 108 bytes of little-endian int32.
constexpr UINT kOldEntrySize = 108;
constexpr std::size_t kOldIdOffset = 0;
constexpr std::size_t kOldBeamOffset = 8;
constexpr std::size_t kOldShowOffset = 16;
constexpr std::size_t kOldFocusOffset = 20;
constexpr std::size_t kOldColourOffset = 100;

// UpdateFromDefinitions admits only these types, and FillFromDefinition has a case for each of
// them. A new type needs both places changed.
bool IsShownSystemType(int type) {
  return type == kSysTypeSinglebeam || type == kSysTypeMultibeam || type == kSysTypeMultiTransducer;
}

int BeamCountOf(const sObsDef& observation) {
  const double count = observation.Param104;
  // The range is checked before the cast, so the cast always fits. A fraction is cut off, so 256.7
  // gives 256, but 65536 gives 0 rather than the maximum.
  if (!std::isfinite(count) || count < 0 || count > kMaxSelectableBeams) return 0;
  return static_cast<int>(count);
}

double TransducerOffset(const sSysDef& systemDef, const sObsDef& depth, CHdrList& headerRecords,
                        const CNodeDefList& nodeDefs) {
  const auto* header = static_cast<const BYTE*>(headerRecords.FindSinglebeamHeader(&systemDef, nullptr, nullptr));
  const sNodeDef* node = nodeDefs.Find(depth.Node1);
  // Both the header record and the node are required, even for kind 3, which does not use the
  // node. Without either one the offset is 0.
  if (!header || !node) return 0.0;
  std::int32_t kind = 0;
  std::memcpy(&kind, header + kHeaderKindOffset, sizeof kind);
  switch (kind) {
    case 1:
    case 2:
      return node->Z;
    case 3: {
      float below = 0;
      // Copied bytewise because the record is handled as raw bytes at fixed offsets. The sign is
      // then turned, so a stored depth of 2.5 gives an offset of -2.5.
      std::memcpy(&below, header + kHeaderDepthOffset, sizeof below);
      return -static_cast<double>(below);
    }
    default:
      return 0.0;
  }
}

// Builds names such as "System 3 - Show". ReadKeys and SaveSettings both go through here, and
// their field texts must stay identical or a saved setting will not be found again.
CString Key(int n, const char* field) {
  CString key;
  key.Format("System %d - %s", n, field);
  return key;
}

// The number of bytes written is the size of T, so callers spell out std::int32_t to match the
// four bytes Get reads.
template <class T>
void Put(BYTE* block, std::size_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}

std::int32_t Get(const BYTE* block, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// Reads one entry from the ten integer keys; false when its ID key is missing.
bool ReadKeys(ISettingsProvider& provider, int n, SelectedSystem& entry) {
  const SelectedSystem defaults;
  // The ID is the only key whose absence rejects the entry. The other nine fall back to the values
  // of a freshly constructed SelectedSystem.
  if (!provider.ReadInt(Key(n, "ID"), entry.systemId)) return false;
  provider.GetInt(Key(n, "BeamNr"), entry.selectedBeam, defaults.selectedBeam);
  provider.GetInt(Key(n, "Show"), entry.show, defaults.show);
  provider.GetInt(Key(n, "Focus"), entry.focus, defaults.focus);
  provider.GetInt(Key(n, "Show WCD"), entry.showWcd, defaults.showWcd);
  provider.GetInt(Key(n, "Mono Color"), entry.monoColor, defaults.monoColor);
  provider.GetInt(Key(n, "WCD Min Intensity"), entry.wcdMinIntensity, defaults.wcdMinIntensity);
  provider.GetInt(Key(n, "WCD Max Intensity"), entry.wcdMaxIntensity, defaults.wcdMaxIntensity);
  provider.GetInt(Key(n, "WCD Palette"), entry.wcdPalette, defaults.wcdPalette);
  provider.GetInt(Key(n, "WCD Palette Mode"), entry.wcdPaletteMode, defaults.wcdPaletteMode);
  return true;
}

// Reads one entry of the older binary layout; a shorter value leaves the
// fields it does not reach at their defaults. False when the value is missing.
bool ReadOldLayout(ISettingsProvider& provider, int n, SelectedSystem& entry) {
  BYTE block[kOldEntrySize] = {};
  // The entry's defaults are laid into the block before the read, so bytes that a short stored
  // value does not cover decode back to those defaults. The water-column settings have no place in
  // this layout and keep their defaults in the entry.
  Put(block, kOldIdOffset, std::int32_t{entry.systemId});
  Put(block, kOldBeamOffset, std::int32_t{entry.selectedBeam});
  Put(block, kOldShowOffset, std::int32_t{entry.show});
  Put(block, kOldFocusOffset, std::int32_t{entry.focus});
  Put(block, kOldColourOffset, std::int32_t{entry.monoColor});
  CString key;
  key.Format("Settings System %d", n);
  if (!provider.ReadBinary(key, block, kOldEntrySize)) return false;
  entry.systemId = Get(block, kOldIdOffset);
  entry.selectedBeam = Get(block, kOldBeamOffset);
  entry.show = Get(block, kOldShowOffset);
  entry.focus = Get(block, kOldFocusOffset);
  entry.monoColor = Get(block, kOldColourOffset);
  return true;
}

}  // namespace

void FillFromDefinition(SelectedSystem& entry, const sSysDef& systemDef, const CObsDefList& observationDefs,
                        CHdrList& headerRecords, const CNodeDefList& nodeDefs) {
  entry.systemId = systemDef.Id;
  // These are cleared up front because an entry may be refilled after its definitions changed. A
  // branch that finds no observation then leaves no stale id or offset behind.
  entry.transducerOffset = 0.0;
  entry.wcdObservationId = 0;
  const sObsDef* depth = nullptr;
  switch (systemDef.Type) {
    case kSysTypeSinglebeam: {
      depth = observationDefs.FindNthOfSystem(systemDef.Id, kObsTypeSinglebeam, 1);
      const sObsDef* raw = observationDefs.FindNthOfSystem(systemDef.Id, kObsTypeRawSamples, 1);
      entry.wcdObservationId = raw ? raw->Id : 0;
      entry.beamCount = 1;
      entry.selectedBeam = 0;
      entry.multibeam = 0;
      if (depth) entry.transducerOffset = TransducerOffset(systemDef, *depth, headerRecords, nodeDefs);
      break;
    }
    case kSysTypeMultibeam:
    case kSysTypeMultiTransducer: {
      const int type = systemDef.Type == kSysTypeMultibeam ? kObsTypeMultibeam : kObsTypeMultiTransducer;
      depth = observationDefs.FindNthOfSystem(systemDef.Id, type, 1);
      // Without an observation the system has no beams to choose from.
      entry.beamCount = depth ? BeamCountOf(*depth) : 0;
      // With 256 beams a selection of 0 or 300 becomes 128, while 40 is kept. With no beams every
      // selection from 0 up becomes 0, so a stored choice is lost if the observation is missing at
      // this moment.
      if (entry.selectedBeam == 0 || entry.selectedBeam >= entry.beamCount)
        entry.selectedBeam = (entry.beamCount + 1) / 2;
      entry.multibeam = 1;
      break;
    }
    default:
      break;
  }
  entry.observationId = depth ? depth->Id : 0;
  // The length is bounded by the array size, because a name that fills the whole array need not
  // end in a zero byte.
  entry.name = CString(systemDef.Name, static_cast<int>(strnlen(systemDef.Name, sizeof systemDef.Name)));
}

// The map is ordered by id, so if several entries loaded from settings have the focus, the lowest
// id wins.
SelectedSystemSet::iterator SelectedSystemSet::FindFocus() {
  return std::find_if(begin(), end(), [](const auto& e) { return e.second.focus != 0; });
}

SelectedSystemSet::iterator SelectedSystemSet::FindShowWcd() {
  return std::find_if(begin(), end(), [](const auto& e) { return e.second.showWcd != 0; });
}

bool SelectedSystemSet::SetFocus(int systemId) {
  // The id is checked before anything is written, so an unknown id cannot take the focus away from
  // the current entry.
  if (Find(systemId) == end()) return false;
  for (auto& [id, entry] : m_entries) entry.focus = id == systemId ? 1 : 0;
  return true;
}

// Only switches images off. The entry of the given id keeps its own flag, so the caller has to set
// it if that image is to be shown.
void SelectedSystemSet::ClearShowWcdExcept(int systemId) {
  for (auto& [id, entry] : m_entries)
    if (id != systemId) entry.showWcd = 0;
}

void SelectedSystemSet::UpdateFromDefinitions(const CSysDefList& systemDefs, const CObsDefList& observationDefs,
                                              CHdrList& headerRecords, const CNodeDefList& nodeDefs) {
  // Holds pointers to the records of systemDefs, so it is used only within this call. Being a map,
  // it also settles duplicate ids: the last definition read replaces the earlier one.
  std::map<int, const sSysDef*> systems;
  for (POSITION position = systemDefs.GetHeadPosition(); position != nullptr;) {
    const sSysDef* def = systemDefs.GetNextRecord(position);
    if (IsShownSystemType(def->Type)) systems[def->Id] = def;
  }
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    const auto def = systems.find(it->first);
    if (def == systems.end()) {
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns and must
      // not advance it again.
      it = m_entries.erase(it);
      continue;
    }
    // Refills the existing entry in place, which is how show, focus, colour and water-column
    // settings survive. The selected beam is the one user setting that may change here.
    FillFromDefinition(it->second, *def->second, observationDefs, headerRecords, nodeDefs);
    ++it;
  }
  std::vector<int> added;
  for (const auto& [id, def] : systems) {
    if (m_entries.count(id)) continue;
    SelectedSystem entry;
    FillFromDefinition(entry, *def, observationDefs, headerRecords, nodeDefs);
    m_entries.emplace(id, entry);
    added.push_back(id);
  }
  // Colours the user chose stay; a new entry takes the colour of its place.
  for (const int id : added) {
    // The place counts entries that were already there: if the set holds 5 and 9, a new system 7
    // lands at place 1 and gets colour 2. From place 5 on, the last colour, 6, is used.
    const auto place = static_cast<std::size_t>(std::distance(m_entries.begin(), m_entries.find(id)));
    m_entries[id].monoColor = kColours[std::min(place, std::size(kColours) - 1)];
  }
  // Checked after the removals, since the entry that had the focus may just have been erased. The
  // first entry is also shown, so that the focus does not rest on a hidden system.
  if (!m_entries.empty() && FindFocus() == end()) {
    SelectedSystem& first = m_entries.begin()->second;
    first.focus = 1;
    first.show = 1;
  }
}

// Restores only the stored user settings. Names, observations and beam counts stay at their
// defaults until UpdateFromDefinitions fills them and drops systems that are no longer defined.
void SelectedSystemSet::LoadSettings(ISettingsProvider& provider, int version) {
  m_entries.clear();
  int count = 0;
  provider.GetInt("Number of Systems", count, 0);
  // Bounds the loop against a damaged stored count: -5 becomes 0 and 1000000 becomes 1024.
  count = std::clamp(count, 0, kMaxStoredSystems);
  const bool keys = version == 1002 || version == 1003;
  for (int n = 1; n <= count; ++n) {
    SelectedSystem entry;
    // The number n is only a storage position, while the map key is the id read from the entry
    // itself. An entry that cannot be read is skipped and the following numbers are still tried.
    if (keys ? ReadKeys(provider, n, entry) : ReadOldLayout(provider, n, entry)) m_entries[entry.systemId] = entry;
  }
}

// Writes the integer keys whatever layout was loaded, so LoadSettings must be given version 1002
// or 1003 to read them back. Nothing is deleted here: after a save with fewer systems, keys with
// higher numbers may remain, and the stored count keeps them from being read.
void SelectedSystemSet::SaveSettings(ISettingsProvider& provider) const {
  provider.WriteInt("Number of Systems", static_cast<int>(m_entries.size()));
  int n = 0;
  for (const auto& [id, entry] : m_entries) {
    // Numbers follow id order and are not tied to a system. Removing the lowest id moves every
    // other system down one number at the next save.
    ++n;
    provider.WriteInt(Key(n, "ID"), entry.systemId);
    provider.WriteInt(Key(n, "BeamNr"), entry.selectedBeam);
    provider.WriteInt(Key(n, "Show"), entry.show);
    provider.WriteInt(Key(n, "Focus"), entry.focus);
    provider.WriteInt(Key(n, "Show WCD"), entry.showWcd);
    provider.WriteInt(Key(n, "Mono Color"), entry.monoColor);
    provider.WriteInt(Key(n, "WCD Min Intensity"), entry.wcdMinIntensity);
    provider.WriteInt(Key(n, "WCD Max Intensity"), entry.wcdMaxIntensity);
    provider.WriteInt(Key(n, "WCD Palette"), entry.wcdPalette);
    provider.WriteInt(Key(n, "WCD Palette Mode"), entry.wcdPaletteMode);
  }
}

CString SelectedSystemSet::GetDisplayText(const SelectedSystem& entry) {
  // The beam is shown only for systems with a choice of beams, for example "Aft (Beam 128)". A
  // single-beam entry shows its plain name.
  if (!entry.multibeam) return entry.name;
  CString text;
  text.Format(IDS_SYSTEM_BEAM, entry.name, entry.selectedBeam);
  return text;
}
