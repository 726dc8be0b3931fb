// The name tables of the controller link's commands and events.
#include "foundation/ipc/child_process_codes.h"

namespace Zav::ChildProcessCodes {
namespace {

// Indexed by code + 1.
constexpr const char* kCommandNames[] = {
    "CMD_UNDEFINED", "CMD_INIT",   "CMD_PLAY",       "CMD_TRIGGER",    "CMD_RESET", "CMD_SETTINGS",
    "CMD_STOP",      "CMD_PAUSE",  "CMD_EXIT",       "CMD_RES_UPDATE", "CMD_RAW_UPDATE",
    "CMD_RECORD",    "CMD_FIX_UPDATE", "CMD_SPLIT",  "CMD_HEARTBEAT",  "CMD_DEVICE_SETTINGS",
};

// The order must follow the event codes from 0. The array bound rejects a surplus name, but a
// missing one would leave a null pointer.
constexpr const char* kEventNames[kEventCount] = {
    "EVT_UPDATE_READY", "EVT_TRIGGER_DSP", "EVT_NEW_SETTINGS", "EVT_SETTINGS_READ", "EVT_CLOSE", "EVT_FIX_READY",
};

// Parent and child both build object names from these texts, so the two programs must agree on
// them.
constexpr const char* kEventSuffixes[kEventCount] = {
    "_UPDATE_READY", "_TRIGGER_DSP", "_NEW_SETTINGS", "_SETTINGS_READ", "_CLOSE", "_FIX_READY",
};

constexpr int kCommandCount = static_cast<int>(sizeof kCommandNames / sizeof kCommandNames[0]);
// The 2 covers code 0 and code -1: with 16 names, the last code must be 14.
static_assert(kCommandCount == CMD_DEVICE_SETTINGS + 2, "one name per command code from CMD_UNDEFINED");

bool IsEvent(int code)
{
    return code >= 0 && code < kEventCount;
}

} // namespace

const char* CommandName(int code)
{
    return code >= CMD_UNDEFINED && code <= CMD_DEVICE_SETTINGS ? kCommandNames[code + 1] : "CMD unknown";
}

const char* EventName(int code)
{
    return IsEvent(code) ? kEventNames[code] : "EVT unknown";
}

// Gives null, not a fallback text, for an unknown code. CreateEvents stays within the valid range.
const char* EventSuffix(int code)
{
    return IsEvent(code) ? kEventSuffixes[code] : nullptr;
}

} // namespace Zav::ChildProcessCodes
