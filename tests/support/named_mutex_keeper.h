// A helper process's keeper of a named mutex, for tests whose peer keeps a
// creation mutex (or any named mutex) while the test judges what waits on
// it. Header-only: the programs that use it link the platform layer.
#pragma once

#include <string>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"

namespace zav_test {

// Inside a helper: takes the named mutex `name` (waiting at most 10 s), says
// "held" and keeps it until the test's next line; 0 once let go, 1 when it
// was not had.
inline int KeepNamedMutexUntilGo(const std::string& name)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return 1;
    }
    const DWORD taken = WaitForSingleObject(mutex, 10000);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return 1;
    }
    HelperSay("held");
    HelperHear();
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}

}  // namespace zav_test
