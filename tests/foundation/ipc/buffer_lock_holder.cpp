// The lock-holding peers; they run in the test executable restarted as a
// helper.
#include "tests/foundation/ipc/buffer_lock_holder.h"

#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"

ZAV_TEST_HELPER(buffer_lock_holder)
{
    Zav::MultiIPCBuffer buffer(args.at(0));
    const bool held = args.at(1) == "exclusive" ? buffer.LockExclusive(INFINITE) : buffer.LockShared(INFINITE);
    if (!held) {
        return 1;
    }
    zav_test::HelperSay("held");
    zav_test::HelperHear();
    buffer.Unlock();
    return 0;
}

ZAV_TEST_HELPER(creation_mutex_keeper)
{
    HANDLE mutex = CreateMutexA(nullptr, FALSE, args.at(0).c_str());
    if (mutex == nullptr) {
        return 1;
    }
    const DWORD taken = WaitForSingleObject(mutex, 10000);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return 1;
    }
    zav_test::HelperSay("held");
    zav_test::HelperHear();
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
