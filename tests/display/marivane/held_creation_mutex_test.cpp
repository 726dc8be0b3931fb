// The worker beside a peer process that keeps the creation mutex of a data
// buffer's next segment: the read pass's lock of that buffer is refused
// within its bound as a time-out, said with the mutex, and nothing escapes
// the pass; once the peer lets go the next pass reads the new segment.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "display/framework/dsp_names.h"
#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tests/support/helper_process.h"
#include "tests/support/named_mutex_keeper.h"
#include "tools/time_scale.h"

namespace {

using zav_marivane_test::DepthRecord;
using zav_marivane_test::MarivaneFixture;

// Takes the named mutex args[0] (waiting at most 10 s), says "held" and
// keeps it until "go"; ends with 1 when it was not had.
ZAV_TEST_HELPER(display_creation_mutex_keeper)
{
    return zav_test::KeepNamedMutexUntilGo(args.at(0));
}

std::vector<double> TrackDepthsBeside(const sSystemData& system)
{
    std::vector<double> depths;
    for (const DisplaySample& sample : system.track.Samples()) {
        depths.push_back(sample.d);
    }
    return depths;
}

TEST(MarivaneHeldCreationMutex, TheReadIsRefusedWithinTheBoundAndTheNextPassReadsOn)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    Zav::display::Waits().bufferLockMs = 300;
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    ASSERT_EQ(1, f.ReadData());
    // A table the worker does not read makes the next generation; the
    // depth after it lies only in that one.
    Zav::tools::TableWriter& writer = f.DataWriter(1);
    const std::uint32_t before = writer.Buffer().GetGeneration();
    writer.AddTable('x', 1, 40);
    f.AppendDepth(1, DepthRecord(1, 2.0, 11.0));
    const std::uint32_t next = writer.Buffer().GetGeneration();
    ASSERT_NE(before, next);
    const std::string buffer = f.survey->DataBufferName(1);
    // The creation mutex of the new generation's segment: its name and "CTOR_MUX".
    const std::string mutex = buffer + "_" + std::to_string(next) + "CTOR_MUX";
    zav_test::HelperProcess peer("display_creation_mutex_keeper", {mutex});
    ASSERT_TRUE(peer.WaitForLine("held"));

    zav_test::LoggedLines log;
    int read = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(read = f.ReadData());
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(0, read);
    EXPECT_LT(waited, Zav::tools::ScaledMs(10000));
    EXPECT_EQ((std::vector<double>{10.0}), TrackDepthsBeside(f.System(1)));
    EXPECT_EQ((std::vector<std::string>{"Display: lock of the shared buffer " + buffer +
                                        " not obtained (not within 300 ms, held by the process that keeps its data "
                                        "segment's creation mutex " +
                                        mutex + "); the read is skipped"}),
              log.lines);

    peer.Send("go");
    EXPECT_EQ(0, peer.Wait());
    EXPECT_EQ(1, f.ReadData());
    EXPECT_EQ((std::vector<double>{10.0, 11.0}), TrackDepthsBeside(f.System(1)));
}

} // namespace
