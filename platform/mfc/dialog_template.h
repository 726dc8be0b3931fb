// The extended dialog template (the form the resource compiler writes) read
// into plain values: the dialog's styles, box, caption and font, and each
// control's class, text, id, styles and box in dialog units. Every read is
// bounded by the resource's size, so a damaged template is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace Zav::platform {

// The predefined control classes of a template, by their ordinal.
enum class ControlClass { kButton, kEdit, kStatic, kListBox, kScrollBar, kComboBox, kNamed };

struct DialogItem {
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  ControlClass kind = ControlClass::kNamed;
  std::string class_name;  // kNamed: the class as written (ANSI)
  std::string text;        // ANSI; an ordinal text gives "#<n>"
  WORD text_ordinal = 0;   // the resource id when the text is an ordinal
};

struct DialogTemplate {
  DWORD help_id = 0;
  DWORD ex_style = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD menu = 0;
  std::string class_name;
  std::string caption;
  WORD point_size = 0;  // with DS_SETFONT
  WORD weight = 0;
  bool italic = false;
  std::string face;
  std::vector<DialogItem> items;
};

// Reads `size` bytes of an extended dialog template; nothing when it is not
// one (signature), or a count, text, class name or creation-data length
// reaches past the end.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size);

// Finds the RT_DIALOG resource `id` (UI language rules) and reads it;
// nothing when it is missing or damaged.
std::optional<DialogTemplate> LoadDialogTemplate(UINT id);

}  // namespace Zav::platform
