// The display's stop signals: a handler that stores the signal number and
// nothing else (all a handler may safely do), read by the worker's loop.
#include "display/framework/dsp_stop_signals.h"

#include <signal.h>

#include <array>

namespace Zav::display {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_received = 0;
std::array<struct sigaction, kStopSignals.size()> g_previous{};

extern "C" void NoteStopSignal(int signal)
{
    if (g_received == 0) {
        g_received = signal;
    }
}

} // namespace

ScopedStopSignals::ScopedStopSignals()
{
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted calls go on: the loop looks at the note within one pass.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], &action, &g_previous[i]);
    }
}

ScopedStopSignals::~ScopedStopSignals()
{
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
    }
}

int StopSignalReceived()
{
    return g_received;
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a stop signal";
    }
}

} // namespace Zav::display
