// The bar state: entries, the archive form and the profile-key form.
#include "platform/ui/dock_state.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/ui/app.h"
#include "platform/win32/registry.h"

// Carries the list of bar entries to and from two stores: registry values under HKEY_CURRENT_USER
// and a CArchive stream. Both readers call Clear first, so loading replaces the list instead of
// adding to it. A registry record has its own version and size, so one bad record can be skipped.
// Archive entries have neither, and there the writing and reading sequences must match field for
// field.
IMPLEMENT_SERIAL(CDockState, CObject, 1)

namespace {

// Both readers stop here whatever count was stored, so a damaged count cannot make them allocate
// without bound.
constexpr DWORD kMaxBars = 256;

// "Software\<registry key>\<application>\<profile>".
std::string ProfileKey(LPCSTR profile) {
  CWinApp* app = AfxGetApp();
  std::string key = "Software\\";
  // Appending a null pointer to a std::string is undefined, so each part is tested before it is
  // added.
  key += app != nullptr && app->m_pszRegistryKey != nullptr ? app->m_pszRegistryKey : "";
  key += "\\";
  key += app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
  key += "\\";
  key += profile != nullptr ? profile : "";
  return key;
}

}  // namespace

CDockState::~CDockState() { Clear(); }

void CDockState::Clear() {
  // The vector holds plain pointers, so clearing it alone would leak the entries. Pointers taken
  // from m_arrBarInfo earlier are dangling after this.
  for (CControlBarInfo* info : m_arrBarInfo) delete info;
  m_arrBarInfo.clear();
}

void CDockState::SaveState(LPCSTR profile) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, ProfileKey(profile).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const DWORD count = static_cast<DWORD>(m_arrBarInfo.size());
  // The count decides which records are read back. Saving 3 bars over an earlier 5 leaves Bar3 and
  // Bar4 in the key, but LoadState stops after Bar2.
  RegSetValueExA(key, "BarCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  for (DWORD i = 0; i < count; ++i) {
    const CControlBarInfo& info = *m_arrBarInfo[i];
    // The initialisers go by position and must follow the member order of StoredBarRecord; the
    // bare 0 fills `reserved`. Flags are reduced to 1 or 0 first, because a plain cast to BYTE
    // would turn a BOOL of 256 into 0.
    const Zav::ui::StoredBarRecord record{Zav::ui::kStoredBarVersion,
                                          info.m_nBarID,
                                          static_cast<BYTE>(info.m_bVisible ? 1 : 0),
                                          static_cast<BYTE>(info.m_bFloating ? 1 : 0),
                                          static_cast<BYTE>(info.m_bHorz ? 1 : 0),
                                          0,
                                          info.m_uMRUDockID,
                                          info.m_pointPos.x,
                                          info.m_pointPos.y,
                                          info.m_rectMRUDockPos.left,
                                          info.m_rectMRUDockPos.top,
                                          info.m_rectMRUDockPos.right,
                                          info.m_rectMRUDockPos.bottom};
    BYTE bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    RegSetValueExA(key, ("Bar" + std::to_string(i)).c_str(), 0, REG_BINARY, bytes, sizeof bytes);
  }
  RegCloseKey(key);
}

void CDockState::LoadState(LPCSTR profile) {
  // Done before the key is opened, so a missing key leaves an empty list and not the previous one.
  Clear();
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ProfileKey(profile).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD count = 0;
  DWORD type = 0;
  DWORD size = sizeof count;
  if (RegQueryValueExA(key, "BarCount", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    // A count that is missing or of another type means no bars, and the loop below does not run.
    count = 0;
  }
  for (DWORD i = 0; i < count && i < kMaxBars; ++i) {
    BYTE bytes[sizeof(Zav::ui::StoredBarRecord)] = {};
    // The query overwrites `size` with the length it found, so it is reset on each pass. Otherwise
    // a 24-byte record would leave too little room for a 40-byte one after it.
    size = sizeof bytes;
    if (RegQueryValueExA(key, ("Bar" + std::to_string(i)).c_str(), nullptr, &type, bytes, &size) != ERROR_SUCCESS ||
        type != REG_BINARY) {
      // The remaining records are still read, so the list can end up shorter than BarCount and an
      // entry's index need not match its value's number.
      continue;  // not a record of ours
    }
    Zav::ui::StoredBarRecord record{};
    std::memcpy(&record, bytes, std::min<DWORD>(size, sizeof record));
    // Version and length must agree: version 2 with 40 bytes or version 1 with 24 is taken, while
    // version 2 with 24 bytes is dropped as incomplete.
    const bool current = record.version == Zav::ui::kStoredBarVersion && size == sizeof record;
    const bool first = record.version == 1 && size == Zav::ui::kStoredBarVersion1Size;
    if (!current && !first) continue;
    // An all-zero rectangle is also the default in CControlBarInfo, so an old record loads as a
    // bar with no docked place noted.
    if (first) record.dock_left = record.dock_top = record.dock_right = record.dock_bottom = 0;
    auto* info = new CControlBarInfo;
    info->m_nBarID = record.bar_id;
    info->m_bVisible = record.visible != 0;
    info->m_bFloating = record.floating != 0;
    info->m_bHorz = record.horizontal != 0;
    info->m_uMRUDockID = record.dock_id;
    info->m_pointPos = {record.x, record.y};
    info->m_rectMRUDockPos = {record.dock_left, record.dock_top, record.dock_right, record.dock_bottom};
    m_arrBarInfo.push_back(info);
  }
  RegCloseKey(key);
}

void CDockState::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << static_cast<DWORD>(m_arrBarInfo.size());
    for (const CControlBarInfo* info : m_arrBarInfo) {
      // The casts fix the width of each field in the stream: a DWORD, three BYTEs, a DWORD, then
      // six LONGs. The loading branch reads into variables of these same types.
      archive << static_cast<DWORD>(info->m_nBarID) << static_cast<BYTE>(info->m_bVisible)
              << static_cast<BYTE>(info->m_bFloating) << static_cast<BYTE>(info->m_bHorz)
              << static_cast<DWORD>(info->m_uMRUDockID) << static_cast<LONG>(info->m_pointPos.x)
              << static_cast<LONG>(info->m_pointPos.y) << static_cast<LONG>(info->m_rectMRUDockPos.left)
              << static_cast<LONG>(info->m_rectMRUDockPos.top) << static_cast<LONG>(info->m_rectMRUDockPos.right)
              << static_cast<LONG>(info->m_rectMRUDockPos.bottom);
    }
    return;
  }
  Clear();
  DWORD count = 0;
  archive >> count;
  for (DWORD i = 0; i < count && i < kMaxBars; ++i) {
    DWORD id = 0;
    BYTE visible = 0;
    BYTE floating = 0;
    BYTE horizontal = 0;
    DWORD dock = 0;
    LONG x = 0;
    LONG y = 0;
    // Same order and widths as the storing branch; a change to one alone would shift all the
    // fields after it.
    RECT docked{};
    archive >> id >> visible >> floating >> horizontal >> dock >> x >> y >> docked.left >> docked.top >> docked.right >>
        docked.bottom;
    // Allocated after the reads, so an exception from the archive leaves no unowned entry behind.
    auto* info = new CControlBarInfo;
    info->m_nBarID = id;
    info->m_bVisible = visible;
    info->m_bFloating = floating;
    info->m_bHorz = horizontal;
    info->m_uMRUDockID = dock;
    info->m_pointPos = {x, y};
    info->m_rectMRUDockPos = docked;
    m_arrBarInfo.push_back(info);
  }
}
