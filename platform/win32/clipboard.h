// The clipboard's plain-text (CF_TEXT) content as bytes of the ANSI code
// page. Headless the clipboard is the process's own: what was put is given
// back; the windowed program installs a hook that reaches the desktop's.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Zav::platform {

// Makes `text` the clipboard's plain-text content, replacing whatever it held.
void put_clipboard_text(const std::string& text);

// The clipboard's plain-text content; nullopt when it holds no text. Safe
// from any thread.
std::optional<std::string> clipboard_text();

// A clipboard implementation; both members must be set.
struct ClipboardHook {
  std::function<void(const std::string& text)> put_text;
  std::function<std::optional<std::string>()> get_text;
};

// Installs hook for later calls and returns the one it replaces (empty
// members while the headless default was in place); a hook with an empty
// member restores the headless default, whose content then starts empty.
ClipboardHook set_clipboard_hook(ClipboardHook hook);

}  // namespace Zav::platform
