// CIpcEvent: a named manual-reset event, created not signalled, opened with its
// state by a second object or another process, closed with its object.
#include "foundation/ipc/ipc_event.h"

#include <gtest/gtest.h>

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"

namespace {

// Signals and polls the event through its raw handle, where a wait of 0 reads the state at once
// without blocking; the helper, run as a separate process, opens the event by name, signals it and
// reports success by its exit code.
ZAV_TEST_HELPER(ipc_event_set) {
    CIpcEvent event(args.at(0).c_str());
    return SetEvent(event.GetHandle()) ? 0 : 1;
}

TEST(IpcEvent, ManualResetAndCreatedNotSignalled)
{
    const CString name = zav_test::UniqueName("event").c_str();
    CIpcEvent event(name);
    ASSERT_NE(nullptr, event.GetHandle());
    EXPECT_EQ(name, event.GetName());
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event.GetHandle(), 0));
    ASSERT_TRUE(SetEvent(event.GetHandle()));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.GetHandle(), 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.GetHandle(), 0));  // a wait does not reset it
    ASSERT_TRUE(ResetEvent(event.GetHandle()));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event.GetHandle(), 0));
}

TEST(IpcEvent, OpeningTheSameNameKeepsTheState)
{
    const CString name = zav_test::UniqueName("event").c_str();
    CIpcEvent first(name);
    SetEvent(first.GetHandle());
    // first is still open, so this opens the existing event, and starting unsignalled applies only
    // to an event that is newly created.
    CIpcEvent second(name);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.GetHandle(), 0));
}

TEST(IpcEvent, AnotherProcessSignalsTheEventByName)
{
    const std::string name = zav_test::UniqueName("event");
    CIpcEvent event(name.c_str());
    zav_test::HelperProcess helper("ipc_event_set", {name});
    // The event exists before the helper starts, and being manual-reset it stays signalled even if
    // the helper has already ended.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event.GetHandle(), 20000));
    EXPECT_EQ(0, helper.Wait());
}

TEST(IpcEvent, NameOfAnotherKindLeavesANullHandle)
{
    const std::string name = zav_test::UniqueName("mutex");
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    ASSERT_NE(nullptr, mutex);
    // Events and mutexes share one set of names in Win32, so no event can be made while the mutex
    // holds this name; the constructor does not throw.
    CIpcEvent event(name.c_str());
    EXPECT_EQ(nullptr, event.GetHandle());
    CloseHandle(mutex);
}

}  // namespace
