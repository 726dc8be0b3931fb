// Fuzz target of the run-time readers of menu, accelerator and tool-bar
// resources: the bytes are read as a menu template within their size, then
// registered as an accelerator resource and loaded, then read as a tool-bar
// resource. Null results are expected outcomes.
#include <cstddef>
#include <cstdint>

#include "platform/win32/accelerator_table.h"
#include "platform/win32/menu.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/tool_bar_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HMENU menu = LoadMenuIndirectW(data, size)) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) (void)GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    DestroyMenu(menu);
  }
  Zav::platform::RegisterProgramResource(RT_ACCELERATOR, MAKEINTRESOURCEA(1), data, static_cast<DWORD>(size));
  if (HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(1))) DestroyAcceleratorTable(table);
  Zav::platform::ToolBarResource tool_bar;
  if (Zav::platform::ReadToolBarResource(data, size, tool_bar)) {
    for (const UINT id : tool_bar.ids) (void)id;
  }
  return 0;
}
