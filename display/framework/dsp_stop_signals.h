// The signals that ask a running display to end (SIGTERM, SIGINT, SIGHUP):
// while they are taken, their handler only notes the signal, and the worker
// ends its loop on it as after CMD_EXIT, so the display closes through its
// ordinary path and removes its named objects.
#pragma once

namespace Zav::display {

// Takes SIGTERM, SIGINT and SIGHUP for its life and puts back the actions it
// found when it ends. The noted signal starts at none. One at a time.
class ScopedStopSignals {
public:
    ScopedStopSignals();
    ~ScopedStopSignals();
    ScopedStopSignals(const ScopedStopSignals&) = delete;
    ScopedStopSignals& operator=(const ScopedStopSignals&) = delete;
};

// The first stop signal noted since the last ScopedStopSignals began: its
// number, or 0.
int StopSignalReceived();

// "SIGTERM", "SIGINT", "SIGHUP", or "a stop signal".
const char* StopSignalName(int signal);

} // namespace Zav::display
