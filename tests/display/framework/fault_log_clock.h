// The display's fault table on a clock that the test alone moves, for the
// life of one object.
#pragma once

#include <atomic>

#include "display/framework/dsp_fault_log.h"

namespace zav_test {

class FaultLogClock {
public:
    FaultLogClock() : before_(Zav::display::SetFaultClock(&FaultLogClock::Now)) {}
    ~FaultLogClock() { Zav::display::SetFaultClock(before_); }
    FaultLogClock(const FaultLogClock&) = delete;
    FaultLogClock& operator=(const FaultLogClock&) = delete;

    void Advance(ULONGLONG ms) { now_ += ms; }

private:
    static ULONGLONG Now() noexcept { return now_.load(); }

    static inline std::atomic<ULONGLONG> now_{1000000};
    Zav::display::FaultClock before_;
};

} // namespace zav_test
