// The names and waits that the parts of the display framework share: the
// process-wide event names, the registered message, the trigger buffer's name
// and the waits of the worker's life, which tests may shorten.
#pragma once

#include <string>

#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

namespace Zav::display {

// Formatted with the current process id; every part of the process that
// formats them opens the same event.
inline constexpr const char* kExitEventFormat = "Exit Event %d";
inline constexpr const char* kReadDataEventFormat = "Read Data Event %d";
// The window message the frame registers once at program start.
inline constexpr const char* kRegisteredMessageName = "_ZAVMESSAGE_PS";
// The controller's trigger buffer.
inline constexpr const char* kTriggerBufferName = "Trigger_Info";

// "Exit Event <pid>" and "Read Data Event <pid>" of this process.
CString ExitEventName();
CString ReadDataEventName();

// The trigger buffer's name the worker opens from now on: the fixed name
// unless changed. For tests, which must not share the global buffer with
// other runs. An empty name restores the default; returns the one replaced.
std::string set_trigger_buffer_name(std::string name);
std::string trigger_buffer_name();

// How long a display waits for the first command of its controller: a link
// that no controller serves ends the start after it.
inline constexpr DWORD kControllerAnswerMs = 30000;

// The waits, in milliseconds. Tests shorten them before they start a worker;
// the program keeps the defaults.
struct DspWaits {
    DWORD commandPollMs = 5;     // one command poll
    DWORD documentLockMs = 2000; // one attempt at the document lock
    DWORD bufferLockMs = 1000;   // one attempt at a shared buffer's lock (the command's too)
    DWORD workerStopMs = 20000;  // the worker's end when the document closes
    DWORD controllerCheckMs = 1000; // between two looks whether the controller runs
    DWORD controllerAnswerMs = kControllerAnswerMs; // from the worker's start to the first command
    DWORD endBoundMs = 20000; // from the end's start (CMD_EXIT acknowledged, ...) to ExitInstance's end
};
DspWaits& Waits();

} // namespace Zav::display
