// Linked into every program of the sanitizer tree, whose links route our own
// code's calls of the fontconfig functions that make a pattern, and of the
// one that destroys it, here (--wrap, cmake/ZavCompiler.cmake lists them);
// the toolkit's calls go to fontconfig as before. fontconfig is built
// without frame pointers, and a pattern it made has a stack that ends in
// fontconfig; one our code keeps past the program's end also holds
// fontconfig's caches, which then stay and are reported as blocks of
// fontconfig alone. So each pattern our code gets is noted with a small
// block allocated in this frame, which a frame-pointer stack follows into
// our caller, and that block is freed when our code destroys the pattern:
// a pattern still held at the end names the function that made it in the
// leak report. The table keeps the addresses hidden, so that it never
// makes a block reachable; the font caches' release at the end asks it
// whether our code still holds a pattern (toolkit_font_caches.cpp).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {

using FontPattern = void;
using FontConfig = void;

FontPattern* __real_FcNameParse(const unsigned char* name) __attribute__((weak));
FontPattern* __real_FcFontMatch(FontConfig* config, FontPattern* pattern, int* result) __attribute__((weak));
void __real_FcPatternDestroy(FontPattern* pattern) __attribute__((weak));

}  // extern "C"

namespace {

constexpr std::uintptr_t kHidden = 0xa5a5a5a5a5a5a5a5u;
constexpr int kSlots = 4096;

struct Note {
  std::uintptr_t pattern;  // hidden
  std::uintptr_t block;    // hidden
};

std::mutex g_lock;
Note g_notes[kSlots];
int g_held = 0;

// Notes `pattern` with a block whose stack is the caller's caller's.
__attribute__((always_inline)) inline void NoteOurs(FontPattern* pattern, const char* made_by) {
  if (pattern == nullptr) return;
  auto* block = static_cast<char*>(std::malloc(64));
  if (block == nullptr) return;
  std::strncpy(block, made_by, 63);
  block[63] = '\0';
  const std::lock_guard<std::mutex> hold(g_lock);
  for (Note& note : g_notes) {
    if (note.pattern != 0) continue;
    note.pattern = reinterpret_cast<std::uintptr_t>(pattern) ^ kHidden;
    note.block = reinterpret_cast<std::uintptr_t>(block) ^ kHidden;
    ++g_held;
    return;
  }
  std::free(block);  // a full table: unnoted
}

void ForgetOne(FontPattern* pattern) {
  if (pattern == nullptr) return;
  const std::uintptr_t hidden = reinterpret_cast<std::uintptr_t>(pattern) ^ kHidden;
  const std::lock_guard<std::mutex> hold(g_lock);
  for (Note& note : g_notes) {
    if (note.pattern != hidden) continue;
    std::free(reinterpret_cast<void*>(note.block ^ kHidden));
    note = Note{};
    --g_held;
    return;
  }
}

}  // namespace

extern "C" {

__attribute__((noinline)) FontPattern* __wrap_FcNameParse(const unsigned char* name) {
  FontPattern* pattern = __real_FcNameParse(name);
  NoteOurs(pattern, "a font pattern from FcNameParse");
  return pattern;
}

__attribute__((noinline)) FontPattern* __wrap_FcFontMatch(FontConfig* config, FontPattern* pattern, int* result) {
  FontPattern* font = __real_FcFontMatch(config, pattern, result);
  NoteOurs(font, "a matched font from FcFontMatch");
  return font;
}

void __wrap_FcPatternDestroy(FontPattern* pattern) {
  ForgetOne(pattern);
  __real_FcPatternDestroy(pattern);
}

// How many patterns our code made and still holds.
int zav_own_font_patterns_held() {
  const std::lock_guard<std::mutex> hold(g_lock);
  return g_held;
}

}  // extern "C"
