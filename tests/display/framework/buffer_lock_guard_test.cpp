// The worker's lock of a shared buffer whose layout a peer broke: the read is
// skipped with a line naming the check the layout failed, and each buffer and
// reason is a kind of its own for the rate limit, so a new reason (or another
// buffer) is logged at once while a repeated one waits for the interval.
#include "display/framework/dsp_locks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/support/unique_name.h"

namespace {

// The fault table's clock, standing still: no repeat interval passes.
ULONGLONG StillNow() noexcept
{
    return 5000000;
}

class StillFaultClock {
public:
    StillFaultClock() : before_(Zav::display::SetFaultClock(StillNow)) {}
    ~StillFaultClock() { Zav::display::SetFaultClock(before_); }
    StillFaultClock(const StillFaultClock&) = delete;
    StillFaultClock& operator=(const StillFaultClock&) = delete;

private:
    Zav::display::FaultClock before_;
};

// A buffer of one table of 10 records of 10 bytes whose descriptor the writer
// then breaks in place, as a peer could: `field` set to `value`.
void BreakDescriptor(Zav::MultiIPCBuffer& writer, const Zav::IpcLayout::IpcField<IpcBlockDescriptor, std::uint32_t>& field,
                     std::uint32_t value)
{
    ASSERT_TRUE(writer.LockExclusive(5000));
    if (writer.GetBlockCount() == 0) {
        writer.AddBlock(1, 100, 10);
    }
    IpcBlockDescriptor d = *std::as_const(writer).GetDescriptor(0);
    field.Write(d, value);
    ASSERT_TRUE(writer.StoreDescriptor(0, d));
    ASSERT_TRUE(writer.Unlock());
}

std::string SkipLine(const std::string& name, const std::string& why)
{
    return "Display: lock of the shared buffer " + name + " not obtained (its layout is broken: " + why +
           "); the read is skipped";
}

TEST(DisplayBufferLockGuard, EachBufferAndReasonOfARefusedLayoutIsLoggedAtItsFirstMeeting)
{
    namespace Descriptor = Zav::IpcLayout::Descriptor;
    StillFaultClock clock;
    zav_test::LoggedLines log;
    const std::string first = zav_test::UniqueName("guard");
    const std::string second = zav_test::UniqueName("guard");
    Zav::MultiIPCBuffer firstWriter(first);
    Zav::MultiIPCBuffer secondWriter(second);
    CIpcBuffer firstReader(CString(first.c_str()), 0);
    CIpcBuffer secondReader(CString(second.c_str()), 0);
    const auto refused = [](CIpcBuffer& reader) { return !Zav::display::BufferLockGuard(&reader).Held(); };

    BreakDescriptor(firstWriter, Descriptor::kWriteIndex, 50);
    EXPECT_TRUE(refused(firstReader));
    EXPECT_TRUE(refused(firstReader)); // the same reason again: counted, not written
    // The writer rebuilds the buffer it found broken, and breaks it otherwise.
    BreakDescriptor(firstWriter, Descriptor::kDataOffset, 0xFFFFFF00u);
    EXPECT_TRUE(refused(firstReader));
    BreakDescriptor(secondWriter, Descriptor::kWriteIndex, 50);
    EXPECT_TRUE(refused(secondReader));

    EXPECT_EQ((std::vector<std::string>{SkipLine(first, "a block's write index is past its slots"),
                                        SkipLine(first, "a block's data end past the data area"),
                                        SkipLine(second, "a block's write index is past its slots")}),
              log.lines);
}

} // namespace
