// The title of the window the user is working in, as the log's message-box
// captions name it when the program has no name of its own. Headless there is
// no such window: the default answers the empty text; the windowed program
// installs a hook that reads the real title.
#pragma once

#include <functional>
#include <string>

namespace Zav::platform {

// Returns the title the installed hook gives, or the empty text when no hook
// is installed (or no window is in the foreground). Safe from any thread.
std::string foreground_window_title();

// Installs hook for later calls and returns the one it replaces; an empty
// hook restores the headless default.
using ForegroundWindowTitleHook = std::function<std::string()>;
ForegroundWindowTitleHook set_foreground_window_title_hook(ForegroundWindowTitleHook hook);

}  // namespace Zav::platform
