// Key states per thread (as the message being handled saw them) and a
// process-wide copy for the asynchronous question, plus the cursor position.
#include "platform/win32/keyboard_state.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace {

// Each key is one byte, kept twice: in the calling thread's table and in a process-wide table of
// atomics. Every key write goes through Set, which fills both; the two key queries differ only in
// the table they read. The cursor is separate and shared by all threads.
constexpr std::size_t kKeys = 256;
constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

thread_local std::array<BYTE, kKeys> t_keys{};
std::array<std::atomic<BYTE>, kKeys> g_keys{};
// x sits in the upper 32 bits and y in the lower, so one atomic load never pairs the x of one move
// with the y of another.
std::atomic<std::int64_t> g_cursor{0};

// A byte of 0x81 (down and toggled) becomes 0x8001, which is negative as a SHORT.
SHORT StateOf(BYTE bits) {
  SHORT state = 0;
  if (bits & kDown) state = static_cast<SHORT>(state | static_cast<SHORT>(0x8000));
  if (bits & kToggled) state = static_cast<SHORT>(state | 1);
  return state;
}

// The combined key a left or right modifier key also stands for.
int CombinedKey(int key) {
  switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return -1;
  }
}

// Other threads' tables stay as they were, so GetKeyState there can differ from GetAsyncKeyState.
void Set(int key, BYTE bits) {
  t_keys[static_cast<std::size_t>(key)] = bits;
  g_keys[static_cast<std::size_t>(key)].store(bits);
}

}  // namespace

SHORT GetKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(kKeys)) return 0;
  return StateOf(t_keys[static_cast<std::size_t>(virtual_key)]);
}

SHORT GetAsyncKeyState(int virtual_key) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(kKeys)) return 0;
  return StateOf(g_keys[static_cast<std::size_t>(virtual_key)].load());
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  const std::int64_t packed = g_cursor.load();
  point->x = static_cast<LONG>(packed >> 32);
  point->y = static_cast<LONG>(packed & 0xFFFFFFFF);
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The unsigned cast keeps a negative y from sign-extending over x: (1, -1) packs as
  // 0x00000001FFFFFFFF.
  g_cursor.store((static_cast<std::int64_t>(x) << 32) | static_cast<std::uint32_t>(y));
  return TRUE;
}

namespace Zav::platform {

void SetKeyState(int virtual_key, bool down, bool toggled) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(kKeys)) return;
  const BYTE bits = static_cast<BYTE>((down ? kDown : 0) | (toggled ? kToggled : 0));
  Set(virtual_key, bits);
  const int combined = CombinedKey(virtual_key);
  if (combined >= 0) Set(combined, bits);
}

void ResetKeyState() {
  for (std::size_t key = 0; key < kKeys; ++key) Set(static_cast<int>(key), 0);
}

}  // namespace Zav::platform
