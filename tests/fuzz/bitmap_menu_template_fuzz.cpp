// Fuzz target of the bitmap menu's template loading: any bytes registered as
// a menu resource are loaded (a damaged template must leave the menu as it
// was), and a loaded tree is synchronised, searched, asked for mnemonics and
// measured, so the records always stay in step with the items.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "display/controls/bitmap_menu.h"
#include "platform/win32/module_resources.h"

namespace {

constexpr UINT kFuzzedMenu = 1;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Zav::platform::RegisterProgramResource(RT_MENU, MAKEINTRESOURCEA(kFuzzedMenu), data, static_cast<DWORD>(size));
  CBitmapMenu menu;
  if (!menu.LoadMenuResource(kFuzzedMenu)) return 0;
  Exercise(menu, 0);
  int position = 0;
  (void)menu.FindMenuWithCommand(1, position);
  (void)menu.FindDataByCommand(1);
  (void)menu.FindDataByText(L"a");
  (void)menu.GetMenuBarOffset();
  return 0;
}
