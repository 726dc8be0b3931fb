// Bounded reader of extended dialog templates: a cursor that refuses to move
// past the resource's end, and UTF-16 texts converted to the ANSI code page.
#include "platform/mfc/dialog_template.h"

#include <cstring>

#include "platform/win32/code_page.h"
#include "platform/win32/module_resources.h"

namespace Zav::platform {
namespace {

// Turns the raw bytes of an extended dialog template into a DialogTemplate. LoadDialogTemplate
// locates the resource and hands its bytes to ParseDialogTemplate, which reads the fields strictly
// in stored order through one Cursor. A failed Cursor read yields zero and sets a lasting failure
// flag, so the parser can read several fields and test ok() once after them. A parse failure gives
// nullopt, not a partly filled result.
constexpr DWORD kDsSetFont = 0x40;
constexpr DWORD kDsShellFont = 0x48;

class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }

  WORD Word() {
    WORD value = 0;
    Read(&value, 2);
    return value;
  }
  DWORD DWord() {
    DWORD value = 0;
    Read(&value, 4);
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  std::uint8_t Byte() {
    std::uint8_t value = 0;
    Read(&value, 1);
    return value;
  }
  void Align4() {
    // Rounds up to a multiple of four counted from the start of the data, not from the memory
    // address: 21 becomes 24, and 24 stays 24.
    const std::size_t aligned = (at_ + 3) & ~std::size_t{3};
    if (aligned > size_) {
      // Padding may be cut off after the last item; nothing reads past it.
      at_ = size_;
      return;
    }
    at_ = aligned;
  }
  void Skip(std::size_t count) {
    // Compares with what is left instead of adding to at_, so a large count cannot wrap; at_ never
    // exceeds size_, so the subtraction cannot underflow.
    if (count > size_ - at_) {
      ok_ = false;
      return;
    }
    at_ += count;
  }
  // A zero-terminated UTF-16 text that must end inside the data.
  std::string Text(WORD first = 0) {
    std::wstring text;
    if (first != 0) text.push_back(static_cast<wchar_t>(first));
    for (;;) {
      if (!ok_) return {};
      const WORD c = Word();
      // A failed Word() also returns zero, so ok() must be tested before the terminator, or a
      // cut-off text would pass as complete.
      if (!ok_) return {};
      if (c == 0) break;
      text.push_back(static_cast<wchar_t>(c));
    }
    return Utf8ToAnsi(Utf16ToUtf8(text));
  }

 private:
  void Read(void* out, std::size_t count) {
    if (!ok_ || count > size_ - at_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, data_ + at_, count);
    at_ += count;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// A name-or-ordinal field: 0, 0xFFFF and an ordinal, or a text.
bool NameOrOrdinal(Cursor& in, std::string& text, WORD& ordinal) {
  const WORD first = in.Word();
  if (!in.ok()) return false;
  // Zero means the field is absent: text and ordinal keep the caller's values, and the read still
  // counts as a success.
  if (first == 0) return true;
  if (first == 0xFFFF) {
    ordinal = in.Word();
    return in.ok();
  }
  // The first character is already read: the text goes on from it.
  text = in.Text(first);
  return in.ok();
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  Cursor in(static_cast<const std::uint8_t*>(data), size);
  if (in.Word() != 1 || in.Word() != 0xFFFF || !in.ok()) return std::nullopt;
  DialogTemplate dialog;
  dialog.help_id = in.DWord();
  dialog.ex_style = in.DWord();
  dialog.style = in.DWord();
  const WORD count = in.Word();
  dialog.x = in.Short();
  dialog.y = in.Short();
  dialog.cx = in.Short();
  dialog.cy = in.Short();
  if (!in.ok()) return std::nullopt;
  std::string menu_name;
  if (!NameOrOrdinal(in, menu_name, dialog.menu)) return std::nullopt;
  WORD class_ordinal = 0;
  if (!NameOrOrdinal(in, dialog.class_name, class_ordinal)) return std::nullopt;
  dialog.caption = in.Text();
  if (!in.ok()) return std::nullopt;
  // These fields exist in the data only when the style announces a font; reading them otherwise
  // would misplace everything after them.
  if ((dialog.style & kDsSetFont) != 0 || (dialog.style & kDsShellFont) == kDsShellFont) {
    dialog.point_size = in.Word();
    dialog.weight = in.Word();
    dialog.italic = in.Byte() != 0;
    in.Byte();  // character set
    dialog.face = in.Text();
    if (!in.ok()) return std::nullopt;
  }
  for (WORD i = 0; i < count; ++i) {
    // Items start on a DWORD boundary, while the texts and creation data before them can end at
    // other offsets.
    in.Align4();
    DialogItem item;
    item.help_id = in.DWord();
    item.ex_style = in.DWord();
    item.style = in.DWord();
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    item.id = in.DWord();
    if (!in.ok()) return std::nullopt;
    WORD ordinal = 0;
    if (!NameOrOrdinal(in, item.class_name, ordinal)) return std::nullopt;
    // An empty name means the class came as an ordinal or was absent. Absent leaves ordinal 0,
    // which the switch refuses along with unknown ordinals. A named class keeps the default
    // kNamed.
    if (item.class_name.empty()) {
      switch (ordinal) {
        case 0x80: item.kind = ControlClass::kButton; break;
        case 0x81: item.kind = ControlClass::kEdit; break;
        case 0x82: item.kind = ControlClass::kStatic; break;
        case 0x83: item.kind = ControlClass::kListBox; break;
        case 0x84: item.kind = ControlClass::kScrollBar; break;
        case 0x85: item.kind = ControlClass::kComboBox; break;
        default: return std::nullopt;
      }
    }
    if (!NameOrOrdinal(in, item.text, item.text_ordinal)) return std::nullopt;
    if (item.text.empty() && item.text_ordinal != 0) item.text = "#" + std::to_string(item.text_ordinal);
    // The creation data is not kept, but its bytes must be stepped over for the next item to line
    // up.
    const WORD extra = in.Word();
    in.Skip(extra);
    if (!in.ok()) return std::nullopt;
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

std::optional<DialogTemplate> LoadDialogTemplate(UINT id) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_DIALOG);
  if (resource == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const DWORD size = SizeofResource(nullptr, resource);
  const void* data = LockResource(loaded);
  if (data == nullptr || size == 0) return std::nullopt;
  return ParseDialogTemplate(data, size);
}

}  // namespace Zav::platform
