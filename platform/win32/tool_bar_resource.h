// The tool-bar resource (RT_TOOLBAR) as the resource compiler writes it:
// little-endian WORDs version, image width, image height, count, then one
// command id per button (0 for a separator). Read within its size, so a
// resource shorter than its count is refused rather than read past.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/module_resources.h"
#include "platform/win32/types.h"

namespace Zav::platform {

struct ToolBarResource {
  WORD version = 0;
  WORD image_width = 0;
  WORD image_height = 0;
  std::vector<UINT> ids;  // in button order, 0 for separators
};

// False when `size` is shorter than the head or than its count of ids, or
// an image side is 0.
bool ReadToolBarResource(const void* data, std::size_t size, ToolBarResource& out);
// Finds the RT_TOOLBAR resource `name` of `module` (the UI language first)
// and reads it; false when it is missing or unreadable.
bool LoadToolBarResource(HMODULE module, LPCSTR name, ToolBarResource& out);

}  // namespace Zav::platform
