// Fuzz target of the run-time readers of menu, accelerator and tool-bar
// resources: the bytes are read as a menu template within their size, then
// registered as an accelerator resource and loaded, then read as a tool-bar
// resource. Null results are expected outcomes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win32/accelerator_table.h"
#include "platform/win32/menu.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/process_info.h"
#include "platform/win32/tool_bar_resource.h"

namespace {

// The id of an accelerator resource holding the input's bytes: one per
// input length, registered the first time that length comes and rewritten
// in place after that (the bytes stay where the table keeps them). The
// program's resource table keeps every registration for the life of the
// process, so handles and locked pointers stay valid; registering each
// input anew grew the table and every lookup's walk over it without end,
// and every input looked like a leak to libFuzzer, whose leak scans of the
// whole heap then took most of the time.
LPCSTR AcceleratorsHolding(const uint8_t* data, size_t size) {
  const LPCSTR id = MAKEINTRESOURCEA(1 + size % 0xFFFF);
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, id, RT_ACCELERATOR);
  if (found != nullptr && SizeofResource(module, found) == size) {
    if (size > 0) std::memcpy(LockResource(LoadResource(module, found)), data, size);
  } else {
    Zav::platform::RegisterProgramResource(RT_ACCELERATOR, id, data, static_cast<DWORD>(size));
  }
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HMENU menu = LoadMenuIndirectW(data, size)) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) (void)GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    DestroyMenu(menu);
  }
  if (HACCEL table = LoadAcceleratorsA(nullptr, AcceleratorsHolding(data, size))) DestroyAcceleratorTable(table);
  Zav::platform::ToolBarResource tool_bar;
  if (Zav::platform::ReadToolBarResource(data, size, tool_bar)) {
    for (const UINT id : tool_bar.ids) (void)id;
  }
  return 0;
}
