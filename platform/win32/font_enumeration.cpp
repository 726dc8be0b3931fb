// The installed-font list behind EnumFontFamiliesExA: a mutex-guarded list
// copied out before the callbacks run, so a callback may itself enumerate or
// change the list.
#include "platform/win32/font_enumeration.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <utility>

namespace Zav::platform {
namespace {

// Keeps one process-wide list of font descriptions and answers font enumeration from it. The list
// and its mutex are built on first use; reading and replacing both take the lock before touching
// the list. Enumeration filters a copy by face name and character set, then passes each match to
// the callback as a font record with metrics until the callback returns 0.
std::mutex& FontListMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns an unguarded reference, so callers hold FontListMutex() for as long as they use it.
std::vector<InstalledFont>& FontList() {
  static std::vector<InstalledFont> fonts = default_installed_fonts();
  return fonts;
}

bool EqualsIgnoringCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  // Both strings must end together: "Arial" against "Arial Black" stops at i = 5 with text left in
  // b, so it is no match.
  return a[i] == '\0' && i == b.size();
}

// Copies text into a field of `size` bytes, cut to fit and zero-terminated.
void CopyField(void* field, std::size_t size, const std::string& text) {
  // `size` must be at least 1, or size - 1 wraps. A 40-character name in a 32-byte field keeps 31
  // characters, and the memset supplies the zero.
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), length);
}

ENUMLOGFONTEXA RecordOf(const InstalledFont& font) {
  ENUMLOGFONTEXA record{};
  record.elfLogFont.lfWeight = font.weight;
  record.elfLogFont.lfItalic = font.italic;
  record.elfLogFont.lfCharSet = font.char_set;
  CopyField(record.elfLogFont.lfFaceName, sizeof(record.elfLogFont.lfFaceName), font.face_name);
  CopyField(record.elfFullName, sizeof(record.elfFullName), font.full_name);
  CopyField(record.elfStyle, sizeof(record.elfStyle), font.style);
  CopyField(record.elfScript, sizeof(record.elfScript), font.script);
  return record;
}

}  // namespace

std::vector<InstalledFont> default_installed_fonts() {
  std::vector<InstalledFont> fonts;
  for (const char* family : {"Arial", "Courier New", "Times New Roman"}) {
    InstalledFont font;
    font.face_name = family;
    font.full_name = family;
    font.style = "Regular";
    font.script = "Western";
    fonts.push_back(font);
  }
  return fonts;
}

std::vector<InstalledFont> installed_fonts() {
  std::lock_guard<std::mutex> lock(FontListMutex());
  return FontList();
}

std::vector<InstalledFont> set_installed_fonts(std::vector<InstalledFont> fonts) {
  std::lock_guard<std::mutex> lock(FontListMutex());
  // After the swap `fonts` holds the previous list, which the caller can pass back later to
  // restore it.
  std::swap(FontList(), fonts);
  return fonts;
}

}  // namespace Zav::platform

int EnumFontFamiliesExA(HDC, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD) {
  if (lpLogfont == nullptr || lpProc == nullptr) return 1;
  // The extra byte keeps the name terminated even when lfFaceName fills all LF_FACESIZE bytes.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lpLogfont->lfFaceName, LF_FACESIZE);
  const BYTE char_set = lpLogfont->lfCharSet;
  // Stays 1 when no font matches and the callback is never called.
  int result = 1;
  for (const Zav::platform::InstalledFont& font : Zav::platform::installed_fonts()) {
    // An empty face name matches every family.
    if (face[0] != '\0' && !Zav::platform::EqualsIgnoringCase(face, font.face_name)) continue;
    if (char_set != DEFAULT_CHARSET && char_set != font.char_set) continue;
    const ENUMLOGFONTEXA record = Zav::platform::RecordOf(font);
    TEXTMETRICA metrics{};
    metrics.tmWeight = font.weight;
    metrics.tmItalic = font.italic;
    metrics.tmCharSet = font.char_set;
    // Both pointers refer to locals of this iteration, so a callback must copy what it keeps.
    result = lpProc(&record.elfLogFont, &metrics, font.font_type, lParam);
    if (result == 0) break;
  }
  return result;
}
