// Message-map lookup and command dispatch of CCmdTarget, and CCmdUI on menus.
#include "platform/mfc/cmd_target.h"

#include <array>
#include <atomic>

#include "platform/gdi/bitmaps.h"

#include "platform/mfc/menu.h"

// Routes a command id and code to a member function by walking tables of entries from the most
// derived class towards the base, and reports whether one answered. FindMessageEntry makes the
// same walk for window messages but leaves the call to its caller. For a menu,
// UpdatePopupCommandState points one CCmdUI at the command items in turn, DoUpdate sends it
// through OnCmdMsg, and the handler reached calls back into Enable, SetCheck, SetRadio or SetText
// to change the item. The radio mark's source is shared by the whole process.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

const AFX_MSGMAP* NoBaseMap() { return nullptr; }

const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr, nullptr}};
// The root of every chain: its base function returns null, which ends the outer loops, and its
// only entry has a null pfn, which ends the inner ones.
const AFX_MSGMAP kCmdTargetMap = {&NoBaseMap, kNoEntries};

bool IsNotifyCode(int code) { return HIWORD(static_cast<UINT>(code)) == WM_NOTIFY; }

// Whether `entry` answers the command `id` with `code`.
bool CommandMatches(const AFX_MSGMAP_ENTRY& entry, UINT id, int code) {
  if (id < entry.nID || id > entry.nLastID) return false;
  if (IsNotifyCode(code)) {
    // Only 16 bits of a notification code survive packing beside WM_NOTIFY. A code of -2 is
    // 0xFFFFFFFE in the entry but arrives as 0xFFFE, so the low words are compared.
    return entry.nMessage == WM_NOTIFY && LOWORD(entry.nCode) == LOWORD(static_cast<UINT>(code));
  }
  return entry.nMessage == WM_COMMAND && entry.nCode == static_cast<UINT>(code);
}

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &kCmdTargetMap; }
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pfnGetBaseMap()) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      if (!CommandMatches(*entry, id, code)) continue;
      if (handler_info != nullptr) {
        handler_info->pTarget = this;
        handler_info->pEntry = entry;
        return TRUE;
      }
      LRESULT result = 0;
      if (code == CN_UPDATE_COMMAND_UI) {
        auto* state = static_cast<CCmdUI*>(extra);
        // Cleared before the call because the same CCmdUI may have served an earlier item; only a
        // ContinueRouting call made by this handler may turn the answer into FALSE.
        state->m_bContinueRouting = FALSE;
        entry->pfn(this, WM_COMMAND, id, 0, extra, result);
        return state->m_bContinueRouting ? FALSE : TRUE;
      }
      // The id travels as wparam, which is how a range handler learns which command of its range
      // was chosen.
      entry->pfn(this, IsNotifyCode(code) ? WM_NOTIFY : WM_COMMAND, id, 0, extra, result);
      return TRUE;
    }
  }
  return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map != nullptr; map = map->pfnGetBaseMap()) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      // A registered message's number is read through the pointer at each lookup, since the
      // variable may be filled after the static table is built.
      const UINT entry_message =
          entry->pRegisteredMessage != nullptr ? *entry->pRegisteredMessage : entry->nMessage;
      if (entry_message != message || entry->nCode != code) continue;
      if (id < entry->nID || id > entry->nLastID) continue;
      return entry;
    }
  }
  return nullptr;
}

// ---- CCmdUI ---------------------------------------------------------------------------

void CCmdUI::Enable(BOOL on) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr) {
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  }
  // Set even when no menu item was touched, so that DoUpdate knows a handler has decided the state
  // and does not override it.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu != nullptr && m_pSubMenu == nullptr) {
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check != 0 ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CCmdUI::SetRadio(BOOL on) {
  SetCheck(on ? 1 : 0);
  if (m_pMenu == nullptr || m_pSubMenu != nullptr) return;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  // The current type is read first so that only the radio bit changes and the item's other type
  // flags are written back as they were.
  if (!m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE)) return;
  info.fType = on ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
  m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
  if (on) ::SetMenuItemBitmaps(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION, nullptr, Zav::platform::RadioMarkBitmap());
}

void CCmdUI::SetText(LPCSTR text) {
  if (m_pMenu == nullptr || m_pSubMenu != nullptr) return;
  // ModifyMenu replaces the item's flags, so the grey and check state is read and passed back in;
  // the type bits that conflict with MF_STRING are masked out.
  const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
  m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)),
                      m_nID, text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disable_if_no_handler) {
  if (target == nullptr) return FALSE;
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disable_if_no_handler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // With a handler-info argument OnCmdMsg only looks the command up, so asking here does not run
    // it. An item with a command handler but no update handler is thereby enabled.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

namespace Zav::platform {

namespace {

std::atomic<RadioMarkSource> g_radio_source{nullptr};

constexpr int kMarkSide = 13;  // the menu check-mark box
constexpr int kDotRadius = 3;

// The built-in radio mark: a black dot, white around it (made once, kept for
// the life of the process like the system's own check bitmaps).
HBITMAP BuiltinRadioMark() {
  static const HBITMAP mark = [] {
    std::array<DWORD, kMarkSide * kMarkSide> pixels{};
    constexpr int kCentre = kMarkSide / 2;
    for (int y = 0; y < kMarkSide; ++y) {
      for (int x = 0; x < kMarkSide; ++x) {
        const int dx = x - kCentre;
        const int dy = y - kCentre;
        // The centre is 6, so the dot spans 3 to 9 on its axes: at (8,8) the sum is 4 + 4 = 8,
        // inside 9, while (9,7) gives 9 + 1 = 10 and stays white.
        const bool dot = dx * dx + dy * dy <= kDotRadius * kDotRadius;
        pixels[static_cast<std::size_t>(y * kMarkSide + x)] = dot ? 0x00000000u : 0x00FFFFFFu;
      }
    }
    return CreateBitmap(kMarkSide, kMarkSide, 1, 32, pixels.data());
  }();
  return mark;
}

}  // namespace

// A null source brings back the built-in mark. Items that already received a bitmap keep it until
// SetRadio runs on them again.
void SetRadioMarkSource(RadioMarkSource source) { g_radio_source.store(source); }

HBITMAP RadioMarkBitmap() {
  const RadioMarkSource source = g_radio_source.load();
  return source != nullptr ? source() : BuiltinRadioMark();
}

void UpdatePopupCommandState(CCmdTarget* target, CMenu* popup, BOOL auto_enable) {
  if (target == nullptr || popup == nullptr) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = popup->GetMenuItemCount();
  // The loop counter lives in the object handed to the handlers, so a change they make to m_nIndex
  // moves the loop.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu) continue;  // separators and popups
    state.m_pSubMenu = nullptr;
    state.DoUpdate(target, auto_enable && state.m_nID < 0xF000);
    // An update handler may have removed items.
    state.m_nIndexMax = popup->GetMenuItemCount();
  }
}

}  // namespace Zav::platform
