// Reading tool-bar resources within their size.
#include "platform/win32/tool_bar_resource.h"

#include <cstring>

namespace Zav::platform {

// Copies the four-word header and then the ids with memcpy, so the data needs no alignment, and
// fills a local result that replaces the output only after the size checks pass; on failure the
// output keeps its old contents. A count of 3 needs at least 8 + 6 = 14 bytes, and extra bytes are
// ignored.
bool ReadToolBarResource(const void* data, std::size_t size, ToolBarResource& out) {
  constexpr std::size_t kHead = 4 * sizeof(WORD);
  if (data == nullptr || size < kHead) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  WORD head[4] = {};
  std::memcpy(head, bytes, sizeof head);
  const WORD count = head[3];
  if (head[1] == 0 || head[2] == 0 || size < kHead + std::size_t{count} * sizeof(WORD)) return false;
  ToolBarResource read;
  read.version = head[0];
  read.image_width = head[1];
  read.image_height = head[2];
  read.ids.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    WORD id = 0;
    std::memcpy(&id, bytes + kHead + i * sizeof(WORD), sizeof id);
    read.ids[i] = id;
  }
  out = std::move(read);
  return true;
}

bool LoadToolBarResource(HMODULE module, LPCSTR name, ToolBarResource& out) {
  const HRSRC resource = FindResourceA(module, name, RT_TOOLBAR);
  if (resource == nullptr) return false;
  const void* data = LockResource(LoadResource(module, resource));
  // The resource's own size is passed as the limit for the parsing.
  return ReadToolBarResource(data, SizeofResource(module, resource), out);
}

}  // namespace Zav::platform
