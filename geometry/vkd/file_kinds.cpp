// Kind codes, extensions and dialog filters of the vkd file family.
#include "geometry/vkd/file_kinds.h"

#include <array>
#include <locale>

namespace Zav::vkd {

namespace {

// Maps kind codes to file extensions and dialog filter texts through one constant table. Looking
// up a code gives its extension, with "vkd" as the fallback, and the path lookup runs that same
// function backwards by trying candidate codes. The codes are single bits, so the filter builder
// can take several kinds in one mask.
struct kind_entry {
  int code;
  const char* extension;
  const char* filter_text;
};

constexpr std::array<kind_entry, 9> kKinds = {{
    {1, "vkdline", "Line Planning Files"},
    {2, "vkdback", "Background Files"},
    {4, "vkddes", "Design Model Files"},
    {8, "vkdanno", "Annotation Files"},
    {16, "vkdvom", "Vertical Model Files"},
    {32, "vkghom", "Shift Model Files"},
    {64, "vkdarea", "Area Files"},
    {128, "vkdcont", "Contour or Sounding Files"},
    {4096, "vkd", "VKD Files"},
}};

constexpr int kNoKind = 4096;
constexpr int kLastCandidate = 4095;

std::string upper(const std::string& text) {
  const std::locale locale;
  std::string result = text;
  for (char& ch : result) ch = std::toupper(ch, locale);
  return result;
}

void append_filter(std::string& out, const std::string& text, const std::string& extension) {
  out += text + " (*." + extension + ")|*." + extension + "|";
}

}  // namespace

std::string kind_extension(int kind) {
  for (const auto& entry : kKinds)
    if (entry.code == kind) return entry.extension;
  return "vkd";
}

std::wstring kind_extension_w(int kind) {
  const std::string narrow = kind_extension(kind);
  // Widening char by char is enough because the table's extensions are plain ASCII.
  return std::wstring(narrow.begin(), narrow.end());
}

// The match ignores case, so "a.VKDAREA" gives 64. A ".vkd" file gives 0, because code 0 falls
// back to that extension, while a missing or unknown extension gives 4096.
int kind_of_path(const boost::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension.empty()) return kNoKind;
  const std::string wanted = upper(extension);
  // Codes are tried from 0 upwards; every code outside the table has the
  // extension of code 0, so only 0 and the table's codes can be first.
  for (int code = 0; code <= kLastCandidate; ++code) {
    // Lets through 0 and the powers of two up to 128; code & (code - 1) clears the lowest set bit,
    // so 6 leaves 4 and is skipped.
    const bool distinct = code == 0 || (code <= 128 && (code & (code - 1)) == 0);
    if (!distinct) continue;
    if (upper("." + kind_extension(code)) == wanted) return code;
  }
  return kNoKind;
}

std::string file_dialog_filter(unsigned kinds, bool terminate, std::string description) {
  std::string filter;
  if (!description.empty()) {
    // With a description, the mask is looked up as one code, so a combination such as 3 gets
    // "vkd".
    append_filter(filter, description, kind_extension(static_cast<int>(kinds)));
  } else {
    for (const auto& entry : kKinds)
      if ((kinds & static_cast<unsigned>(entry.code)) != 0) append_filter(filter, entry.filter_text, entry.extension);
  }
  if (terminate) filter += "|";
  return filter;
}

}  // namespace Zav::vkd
