// The lock-holding peers; they run in the test executable restarted as a
// helper.
#include "tests/foundation/ipc/buffer_lock_holder.h"

#include "foundation/ipc/multi_ipc_buffer.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/named_mutex_keeper.h"

// Each helper takes the lock named by its first argument and keeps it until the test writes to it,
// so the contention comes from a separate process.
ZAV_TEST_HELPER(buffer_lock_holder)
{
    Zav::MultiIPCBuffer buffer(args.at(0));
    // Any mode but "exclusive", even a misspelt one, takes the shared lock.
    const bool held = args.at(1) == "exclusive" ? buffer.LockExclusive(INFINITE) : buffer.LockShared(INFINITE);
    if (!held) {
        return 1;
    }
    // Said only once the lock is held, so a test can time its own wait from here.
    zav_test::HelperSay("held");
    zav_test::HelperHear();
    buffer.Unlock();
    return 0;
}

ZAV_TEST_HELPER(creation_mutex_keeper)
{
    return zav_test::KeepNamedMutexUntilGo(args.at(0));
}
