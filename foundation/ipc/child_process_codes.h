// The codes of the controller link: the commands the controller writes into
// the command record and the six events of the link, with their names and the
// suffixes that name the events after the link's prefix.
#pragma once

// The command record (table 1, record 1 of the settings buffer) holds one of
// these as a little-endian int32 at offset 0, followed by 36 reserved bytes.
enum eChildProcessCommand : int {
    CMD_UNDEFINED = -1,
    CMD_INIT = 0,
    CMD_PLAY = 1,
    CMD_TRIGGER = 2,
    CMD_RESET = 3,
    CMD_SETTINGS = 4,
    CMD_STOP = 5,
    CMD_PAUSE = 6,
    CMD_EXIT = 7,
    CMD_RES_UPDATE = 8,
    CMD_RAW_UPDATE = 9,
    CMD_RECORD = 10,
    CMD_FIX_UPDATE = 11,
    CMD_SPLIT = 12,
    CMD_HEARTBEAT = 13,
    CMD_DEVICE_SETTINGS = 14,
};

// The link's events. The controller (parent) signals only EVT_NEW_SETTINGS and
// the child resets and awaits it; the child signals all the others and the
// parent resets and awaits them.
enum eChildProcessEvent : int {
    EVT_UPDATE_READY = 0,
    EVT_TRIGGER_DSP = 1,
    EVT_NEW_SETTINGS = 2,
    EVT_SETTINGS_READ = 3,
    EVT_CLOSE = 4,
    EVT_FIX_READY = 5,
};

namespace Zav::ChildProcessCodes {

inline constexpr int kEventCount = 6;
// The command record: the code and its reserved bytes.
inline constexpr unsigned kCommandRecordSize = 40;

// The exit code of a child that ended because an object of its link stayed
// broken after it was opened again by its name (another process shrank or
// overwrote it): the first code plus the event's index, or
// kBrokenSettingsExitCode for the settings buffer. Its controller tells the
// object from the code and ends its run as a fault, whatever the object's
// state by the time it looks.
inline constexpr int kBrokenEventExitCode = 32;
inline constexpr int kBrokenSettingsExitCode = kBrokenEventExitCode + kEventCount;
// The same for a survey buffer the child reads (its log names the buffer and
// the object): the run's data can no longer reach the display.
inline constexpr int kBrokenSurveyBufferExitCode = kBrokenSettingsExitCode + 1;

// "CMD_UNDEFINED" ... "CMD_DEVICE_SETTINGS"; "CMD unknown" for other values.
const char* CommandName(int code);
// "EVT_UPDATE_READY" ... "EVT_FIX_READY"; "EVT unknown" for other values.
const char* EventName(int code);
// "_UPDATE_READY" ... "_FIX_READY", appended to the prefix to name the event;
// null for other values.
const char* EventSuffix(int code);

} // namespace Zav::ChildProcessCodes
