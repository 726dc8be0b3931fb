// One engine reached from several threads, as the display's worker and its
// user-interface thread may: readers never see a half-made change, and two
// engines compared from both sides at once do not deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "tests/legacy_geodesy/engine/datum_trafo_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tools/time_scale.h"

namespace {

class DatumTrafoThreads : public zav_test::LegacyGeodesyTest {};

TEST_F(DatumTrafoThreads, ReadersSeeWholeStatesWhileAWriterChangesTheSetup)
{
    // The writer cycles through: setup A, datums (2, 1) selected, setup B,
    // Reset (the saved, zero setup and datums (0, 0)). The primary index is 2
    // exactly when the secondary one is 1, so a datum that is neither can
    // only resolve to 0 or 2 together with the matching secondary.
    const sGeodeticSetup a = zav_test::MakeSetup(3, 1);
    const sGeodeticSetup b = zav_test::MakeSetup(4, 2);
    const sGeodeticSetup zero{};
    CDatumTrafo engine;
    std::atomic<bool> stop{false};
    std::atomic<int> faults{0};
    std::atomic<long> seenA{0}, seenB{0}, seenZero{0};
    // Passes each reader has made; the writer goes on until both have made
    // a good number of them, so the readers surely run while it writes (on
    // a busy machine they may not even start within the writer's first
    // 20,000 cycles), or until the time for that is out.
    constexpr int kReaders = 2;
    constexpr long kPassesEach = 200;
    std::atomic<long> passes[kReaders] = {};
    const auto readersDone = [&] {
        for (const std::atomic<long>& p : passes) {
            if (p.load() < kPassesEach) {
                return false;
            }
        }
        return true;
    };

    const DWORD limitMs = Zav::tools::ScaledMs(60000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::thread writer([&] {
        for (int i = 0; i < 20000 || (!readersDone() && std::chrono::steady_clock::now() < end); ++i) {
            engine.SetWorkingSetup(&a);
            engine.SelectDatums(2, 1);
            engine.SetWorkingSetup(&b);
            engine.Reset();
        }
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            while (!stop) {
                if (engine.GetState() != 0) {
                    ++faults;
                }
                const int primary = engine.ResolveDatum(-4);
                if (primary != 0 && primary != 2) {
                    ++faults;
                }
                // Resolves to 1 only with the selection (2, 1); a torn
                // selection (2, 0) would give 2.
                if (engine.ResolveDatum(1) == 2) {
                    ++faults;
                }
                if (engine.IsWorkingSetup(&a)) {
                    ++seenA;
                } else if (engine.IsWorkingSetup(&b)) {
                    ++seenB;
                } else if (engine.IsWorkingSetup(&zero)) {
                    ++seenZero;
                }
                ++passes[r];
            }
        });
    }
    writer.join();
    for (std::thread& t : readers) {
        t.join();
    }
    for (int r = 0; r < kReaders; ++r) {
        EXPECT_GE(passes[r].load(), kPassesEach) << "reader " << r << " made only " << passes[r].load()
                                                 << " passes within " << limitMs << " ms while the writer wrote";
    }
    EXPECT_EQ(faults.load(), 0);
    EXPECT_TRUE(engine.IsWorkingSetup(&zero));
    EXPECT_EQ(engine.ResolveDatum(-4), 0);
    // The readers did run while the writer changed the engine.
    EXPECT_GT(seenA + seenB + seenZero, 0);
}

TEST_F(DatumTrafoThreads, ComparingTwoEnginesFromBothSidesDoesNotDeadlock)
{
    const sGeodeticSetup setup = zav_test::MakeSetup(2, 1);
    CDatumTrafo first;
    CDatumTrafo second;
    first.SetWorkingSetup(&setup);
    second.SetWorkingSetup(&setup);
    std::atomic<int> unequal{0};
    std::thread forward([&] {
        for (int i = 0; i < 20000; ++i) {
            unequal += first == second ? 0 : 1;
        }
    });
    std::thread backward([&] {
        for (int i = 0; i < 20000; ++i) {
            unequal += second == first ? 0 : 1;
        }
    });
    forward.join();
    backward.join();
    EXPECT_EQ(unequal.load(), 0);
}

}  // namespace
