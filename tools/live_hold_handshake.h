// A test's handshake with the driver's holds of a live data buffer: with
// ZAV_TEST_LIVE_HOLD_HANDSHAKE=<name> in its environment, the driver, while
// it holds system 1's data buffer's exclusive lock for a live record, looks
// whether a peer asked through the auto-reset event <name>_ASK; if so it
// says it holds the lock through <name>_HELD and keeps holding it until the
// peer answers through <name>_GO (at most kAnswerMs, scaled by
// ZAV_TEST_TIME_SCALE). A peer that asks nothing costs the hold one probe.
// So a test that judges what a peer does inside one of the driver's short
// holds reaches that state by handshake, not by the machine's speed. Only
// the driver's test build (ZAV_TEST_HOOKS) has it: the shipped driver lets
// no variable of the environment steer its holds.
#pragma once

#include <functional>

#include "platform/win32/types.h"

namespace Zav::tools {

class LiveHoldHandshake {
public:
    static constexpr const char* kVariable = "ZAV_TEST_LIVE_HOLD_HANDSHAKE";
    static constexpr DWORD kAnswerMs = 30000;

    // The events named by the environment; none without the variable.
    LiveHoldHandshake();
    ~LiveHoldHandshake();
    LiveHoldHandshake(const LiveHoldHandshake&) = delete;
    LiveHoldHandshake& operator=(const LiveHoldHandshake&) = delete;

    // Whether the environment asked for the handshake (and its events
    // could be made).
    bool Armed() const { return ask_ != nullptr && held_ != nullptr && go_ != nullptr; }
    // The survey's hold hook (SimulatedSurvey::SetLiveHoldHook): the
    // handshake for system 1, nothing for the others.
    std::function<void(int id)> Hook();

private:
    void OnHold(int id);

    HANDLE ask_ = nullptr;
    HANDLE held_ = nullptr;
    HANDLE go_ = nullptr;
};

} // namespace Zav::tools
