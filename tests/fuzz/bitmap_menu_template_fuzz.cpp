// Fuzz target of the bitmap menu's template loading: any bytes registered as
// a menu resource are loaded (a damaged template must leave the menu as it
// was), and a loaded tree is synchronised, searched, asked for mnemonics and
// measured, so the records always stay in step with the items.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "display/controls/bitmap_menu.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/menu.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"

namespace {

// The name of a menu resource holding the input's bytes: one per input
// length, registered the first time that length comes and rewritten in
// place after that (the bytes stay where the table keeps them). The
// program's resource table keeps every registration for the life of the
// process, so handles and locked pointers stay valid; registering each
// input anew grew the table and every lookup's walk over it without end,
// and every input looked like a leak to libFuzzer, whose leak scans of the
// whole heap then took most of the time.
std::string MenuHolding(const uint8_t* data, size_t size) {
  std::string name = "FUZZMENU" + std::to_string(size);
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, name.c_str(), RT_MENU);
  if (found != nullptr && SizeofResource(module, found) == size) {
    if (size > 0) std::memcpy(LockResource(LoadResource(module, found)), data, size);
  } else {
    Zav::platform::RegisterProgramResource(RT_MENU, name.c_str(), data, static_cast<DWORD>(size));
  }
  return name;
}

void Exercise(CBitmapMenu& menu, int depth) {
  if (depth > 16) return;
  const int count = static_cast<int>(menu.GetMenuItemCount());
  for (int i = 0; i < count; ++i) {
    auto* popup = dynamic_cast<CBitmapMenu*>(CMenu::FromHandlePermanent(::GetSubMenu(menu.m_hMenu, i)));
    if (popup == nullptr) continue;
    CBitmapMenu::SynchronizeMenu(popup);
    (void)CBitmapMenu::FindMenuChar('a', MF_POPUP, popup);
    for (INT_PTR k = 0; k < popup->m_items.GetSize(); ++k) {
      MEASUREITEMSTRUCT measure{ODT_MENU, 0, 0, 0, 0, reinterpret_cast<ULONG_PTR>(popup->m_items.GetAt(k))};
      popup->MeasureItem(&measure);
    }
    Exercise(*popup, depth + 1);
  }
}

// Frees the temporary wrappers the input's measuring made (device contexts
// met through FromHandle), as the program's idle time does. Without it they
// piled up from input to input, every input looked like a leak to libFuzzer,
// and its leak scans of the whole heap took nearly all of the time.
struct IdleCleanup {
  ~IdleCleanup() {
    Zav::platform::DeleteTempMaps();
    CDC::DeleteTempMap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const IdleCleanup cleanup;
  const std::string name = MenuHolding(data, size);
  CBitmapMenu menu;
  if (!menu.LoadMenuResource(name.c_str())) return 0;
  Exercise(menu, 0);
  int position = 0;
  (void)menu.FindMenuWithCommand(1, position);
  (void)menu.FindDataByCommand(1);
  (void)menu.FindDataByText(L"a");
  (void)menu.GetMenuBarOffset();
  return 0;
}
