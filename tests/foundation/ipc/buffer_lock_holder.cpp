// The lock-holding peer; it runs in the test executable restarted as a helper.
#include "tests/foundation/ipc/buffer_lock_holder.h"

#include "foundation/ipc/multi_ipc_buffer.h"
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
