// The desktop opener's runs that were still going when the call that started
// them came back, watched by a timer of the thread that started them: one
// that fails within kDesktopOpenerWaitMilliseconds is told then; one still
// running then handed its target to a program that keeps running and is let
// go (the opener's reaper collects it). Nothing waits for an opener.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/win32/desktop_opener.h"

namespace Zav::ui {

// Why a run failed, in a few words ("xdg-open ended with exit code 4: the
// action failed"); empty for a stand-in opener that said no.
std::string WhyTheOpenerFailed(const Zav::platform::DesktopOpenerRun& run);

// Watches `run` (kRunning) on this thread's timer; `failed` gets the cause
// when it ends with a failure in time, on this thread, after the run has
// left the watch.
void WatchOpener(Zav::platform::DesktopOpenerRun run, std::function<void(const std::string& why)> failed);

// How many runs this thread still watches.
std::size_t WatchedOpeners();

}  // namespace Zav::ui
