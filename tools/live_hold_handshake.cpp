// The driver's side of a test's handshake with its live holds.
#include "tools/live_hold_handshake.h"

#include <cstdlib>
#include <string>

#include "foundation/log/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tools/time_scale.h"

namespace Zav::tools {

// With the variable set, creates three auto-reset events that let a peer stretch one hold of
// system 1. The hook consumes a pending ask, signals that the lock is held, then blocks until the
// go event or the time limit.
LiveHoldHandshake::LiveHoldHandshake()
{
    const char* name = std::getenv(kVariable);
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    const std::string base(name);
    ask_ = ::CreateEventA(nullptr, FALSE, FALSE, (base + "_ASK").c_str());
    held_ = ::CreateEventA(nullptr, FALSE, FALSE, (base + "_HELD").c_str());
    go_ = ::CreateEventA(nullptr, FALSE, FALSE, (base + "_GO").c_str());
    // One failed event disarms the whole handshake; the destructor still closes those that were
    // made.
    if (!Armed()) {
        QLog::LogPrintf(QLog::Error, "controller_driver: the events of %s=%s could not be made; no handshake",
                        kVariable, name);
    }
}

LiveHoldHandshake::~LiveHoldHandshake()
{
    for (HANDLE event : {ask_, held_, go_}) {
        if (event != nullptr) {
            ::CloseHandle(event);
        }
    }
}

std::function<void(int id)> LiveHoldHandshake::Hook()
{
    if (!Armed()) {
        return {};
    }
    // The hook captures this, so it must not outlive the object.
    return [this](int id) { OnHold(id); };
}

void LiveHoldHandshake::OnHold(int id)
{
    // The id is tested first, so a hold of another system never consumes the ask.
    if (id != 1 || ::WaitForSingleObject(ask_, 0) != WAIT_OBJECT_0) {
        return;
    }
    ::SetEvent(held_);
    // A time-out is only logged, and the hold then ends normally.
    if (::WaitForSingleObject(go_, ScaledMs(kAnswerMs)) != WAIT_OBJECT_0) {
        QLog::LogPrintf(QLog::Error, "controller_driver: the test's peer did not answer a held lock within %lu ms",
                        static_cast<unsigned long>(ScaledMs(kAnswerMs)));
    }
}

} // namespace Zav::tools
