// The file chooser's own style rule. The toolkit draws a symbolic icon
// recoloured for the colours of its place and keeps each recolouring with
// the icon for as long as its icon theme keeps the icon (the theme keeps the
// last icons used, whichever window used them): one image per set of
// colours ever met. A theme's transition passes through new in-between
// colours at every frame, so each state change inside the chooser (its
// window losing the keyboard to a click beside it and taking it back, the
// pointer over a row or a button) left more images behind, opening after
// opening. With no transitions inside the chooser its colours are those of
// its states, and the images kept stop at a few per icon.
#include "platform/ui/file_chooser_style.h"

#include "platform/ui/toolkit_calls.h"

namespace Zav::ui {

namespace {

constexpr const char* kChooserRule = "filechooser, filechooser * { transition: none; }";
constexpr const char* kChooserStyleMark = "zav-file-chooser-style";

}  // namespace

bool StyleFileChoosers() {
  const ToolkitCalls& gtk = Toolkit();
  if (gtk.default_screen == nullptr || gtk.css_provider_new == nullptr || gtk.css_provider_load == nullptr ||
      gtk.add_screen_style == nullptr || gtk.object_get_data == nullptr || gtk.object_set_data == nullptr ||
      gtk.object_unref == nullptr) {
    return false;
  }
  void* screen = gtk.default_screen();
  if (screen == nullptr) return false;
  if (gtk.object_get_data(screen, kChooserStyleMark) != nullptr) return true;
  void* sheet = gtk.css_provider_new();
  if (sheet == nullptr) return false;
  void* error = nullptr;
  const bool read = gtk.css_provider_load(sheet, kChooserRule, -1, &error) != 0;
  if (error != nullptr && gtk.error_free != nullptr) gtk.error_free(error);
  if (read) {
    // The screen keeps the sheet (its own reference) as long as it lives.
    gtk.add_screen_style(screen, sheet, kGtkStylePriorityApplication);
    gtk.object_set_data(screen, kChooserStyleMark, const_cast<char*>(kChooserStyleMark));
  }
  gtk.object_unref(sheet);
  return read;
}

}  // namespace Zav::ui
