// The live part of the simulated survey: depth (or multibeam) records in a
// ring per system, raw water-column samples of system 1, the computation
// results with the node heights, the vessel's results and the fixes, each written at its own
// rate under the buffer's exclusive lock and stamped with the current UTC
// time. In garbage mode every record is seeded random bytes instead, to show
// that the display survives whatever another process writes.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/framework/controller_records.h"
#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"
#include "platform/win32/system_time.h"
#include "survey_config/computations/node_result.h"
#include "survey_config/records/live_records.h"
#include "tools/simulated_survey.h"

namespace Zav::tools {
namespace {

// Turns elapsed time into records. Tick() is the driver: it makes the buffers on first use,
// measures the seconds since its first call and runs each group of writes whose due time has
// passed. Depth and beam records go through AppendLive() into rings, while samples, results and
// fixes overwrite a single slot. The writers share the ping number, the depth model in DepthAt()
// and the optional garbage generator, so the order of writes also decides which random bytes each
// record gets.
constexpr double kPi = 3.14159265358979323846;
constexpr std::int32_t kDepthType = '0';
constexpr std::int32_t kSamplesType = 'd';
constexpr std::int32_t kBeamType = '7';
constexpr std::uint16_t kBeamValueIsRange = 1;  // each beam's Value3 is its depth
// With an 80-byte head and nine 48-byte beams this comes to 512 bytes. It is both the slot size of
// the ring and the length appended, so the two cannot drift apart.
constexpr std::uint32_t kBeamRecordSize = static_cast<std::uint32_t>(
    sizeof(sBeamRecordHead) + SimulatedSurvey::kBeamCount * sizeof(sEchoSounderBeamEntry));
// Each sample takes one byte behind the head, hence the plain addition of kSampleCount.
constexpr std::uint32_t kSamplesRecordSize =
    static_cast<std::uint32_t>(sizeof(sRawSamplesRecord)) + SimulatedSurvey::kSampleCount;
constexpr int kComputationId = 1;
constexpr int kWcdObservationId = 3;
constexpr int kMultibeamObservationId = 4;

SYSTEMTIME UtcNow()
{
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return now;
}

// Uses one draw of the generator for each byte and keeps its low eight bits. The same seed gives
// the same bytes only when the records are written in the same order.
void FillRandom(std::mt19937& random, void* bytes, std::size_t length)
{
    auto* out = static_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<unsigned char>(random() & 0xFF);
    }
}

} // namespace

// A filled data_ marks the work as done, which lets Tick() call this every time. Writers are
// pushed in id order, and the other methods rely on system `id` being at data_[id - 1].
void SimulatedSurvey::StartLive()
{
    if (!data_.empty()) {
        return;
    }
    for (int id = 1; id <= kSystemCount; ++id) {
        auto writer = std::make_unique<TableWriter>(DataBufferName(id), lockTimeoutMs_, stopped_);
        writer->LockOrThrow();
        if (id == kMultibeamSystem) {
            writer->AddTable(kBeamType, kDepthSlots, kBeamRecordSize, true);
        } else {
            writer->AddTable(kDepthType, kDepthSlots, kDepthRecordSize, true);
        }
        // Must stay behind the ring's AddTable(): the ring is addressed as table 1 by AppendLive()
        // and the samples as table 2 by WriteSamplesRecord().
        if (id == 1) {
            writer->AddTable(kSamplesType, 1, kSamplesRecordSize);
        }
        writer->Unlock();
        data_.push_back(std::move(writer));
    }
    computation_ = std::make_unique<TableWriter>(ComputationResultsName(), lockTimeoutMs_, stopped_);
    computation_->LockOrThrow();
    computation_->AddTable(1, 1, sizeof(sAdjustResultHead));
    computation_->AddTable(2, kNodeCount, sizeof(sAdjustNodeResult));
    // Released here because WriteComputationResults() takes this lock itself. That call fills in
    // any node heights set before the buffer existed.
    computation_->Unlock();
    WriteComputationResults();
}

// Writes nothing itself: it seeds the generator, and each later write checks garbage_. A second
// call restarts the random sequence, and nothing here turns the mode off again.
void SimulatedSurvey::SetGarbage(std::uint32_t seed)
{
    garbage_.emplace(seed);
}

// Node 2 sets the second height and any other number the first. Before StartLive() the height is
// only remembered; afterwards both node results are written again at once.
void SimulatedSurvey::SetNodeHeight(int node, double height)
{
    nodeHeights_[node == 2 ? 1 : 0] = height;
    if (computation_) {
        WriteComputationResults();
    }
}

// Without a constant depth the bottom swings between 9 and 15 m over 120 s. At t = 30 the sine is
// 1, giving 15.0 m for system 1, 15.4 m for system 2 and 14.4 m for the multibeam system. The
// offsets apply to a constant depth as well.
double SimulatedSurvey::DepthAt(int id, double t) const
{
    const double base = constantDepth_ ? *constantDepth_ : 12.0 + 3.0 * std::sin(2.0 * kPi * t / 120.0);
    return id == 2 ? base + 0.4 : id == kMultibeamSystem ? base - 0.6 : base;
}

// With nine beams the middle one is 5. At a constant depth of 10 m it gets 9.4 m, and beams 1 and
// 9, four steps away, get 10.4 m.
double SimulatedSurvey::BeamDepthAt(int beam, double t) const
{
    const int middle = (kBeamCount + 1) / 2;
    return DepthAt(kMultibeamSystem, t) + 0.25 * std::abs(beam - middle);
}

// Assembles head and beams in one byte block, since the ring takes a record as a single piece. The
// valid record is always built first, so the garbage branch can put its id and time back.
void SimulatedSurvey::WriteBeamRecord(const SYSTEMTIME& time, double t)
{
    std::vector<unsigned char> bytes(kBeamRecordSize, 0);
    sBeamRecordHead head{};
    head.Time = time;
    head.ObsId = kMultibeamObservationId;
    head.Word24 = 2;
    head.ValueKind = kBeamValueIsRange;
    head.SoundVelocity = kSoundVelocity;
    head.PingNumber = pingNumber_;
    head.BeamCount = kBeamCount;
    std::memcpy(bytes.data(), &head, sizeof head);
    for (int beam = 1; beam <= kBeamCount; ++beam) {
        sEchoSounderBeamEntry entry{};
        entry.Value3 = BeamDepthAt(beam, t);
        entry.BeamNumber = beam;
        // Beams count from 1, so beam 3 starts two entries behind the head, at byte 80 + 2 * 48 =
        // 176.
        std::memcpy(bytes.data() + sizeof head + static_cast<std::size_t>(beam - 1) * sizeof entry, &entry,
                    sizeof entry);
    }
    if (garbage_) {
        FillRandom(*garbage_, bytes.data(), bytes.size());
        // One more draw decides, for about half the records, whether the observation id and time
        // are restored so that the rest of the garbage can be reached by a reader that checks
        // those first.
        if ((*garbage_)() & 1u) {
            std::memcpy(bytes.data() + offsetof(sBeamRecordHead, ObsId), &head.ObsId, sizeof head.ObsId);
            std::memcpy(bytes.data() + offsetof(sBeamRecordHead, Time), &time, sizeof time);
        }
    }
    AppendLive(kMultibeamSystem, bytes.data(), kBeamRecordSize);
}

// Needs StartLive() to have filled data_. Without a hook the append is left to manage the lock;
// with one, the lock is taken here so that the hook runs inside the hold.
void SimulatedSurvey::AppendLive(int id, const void* bytes, std::uint32_t length)
{
    TableWriter& writer = *data_[static_cast<std::size_t>(id - 1)];
    if (!liveHoldHook_) {
        writer.AppendRecord(1, bytes, length);
        return;
    }
    // The hold the hook runs in: the append below takes no lock of its own,
    // and the lock is given back on every path.
    class Hold {
    public:
        // If LockOrThrow() throws, the object was never constructed and its destructor does not
        // run, so only a lock really held is released.
        explicit Hold(TableWriter& held) : held_(held) { held_.LockOrThrow(); }
        ~Hold() { held_.Unlock(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TableWriter& held_;
    };
    const Hold hold(writer);
    // Runs before the append, so whatever the hook does happens while the new record is still
    // missing. If it throws, nothing is appended and the hold ends.
    liveHoldHook_(id);
    writer.AppendRecord(1, bytes, length);
}

// Writes the head and all node results under one lock, so a reader taking it does not see heights
// from two different updates. computation_ must exist: SetNodeHeight() tests for it, and Tick()
// calls StartLive() first.
void SimulatedSurvey::WriteComputationResults()
{
    computation_->LockOrThrow();
    sAdjustResultHead head{};
    InitAdjustResultHead(&head, kComputationId);
    head.ComputationId = kComputationId;
    // The ids are overwritten as well here; unlike the depth, beam and sample records, nothing is
    // put back.
    if (garbage_) {
        FillRandom(*garbage_, &head, sizeof head);
    }
    computation_->WriteRecord(1, 1, &head, sizeof head);
    for (int node = 1; node <= kNodeCount; ++node) {
        sAdjustNodeResult result{};
        InitAdjustNodeResult(&result, node, 0);
        result.Status = 0;
        result.Height = nodeHeights_[node - 1];
        if (garbage_) {
            FillRandom(*garbage_, &result, sizeof result);
        }
        computation_->WriteRecord(2, node, &result, sizeof result);
    }
    computation_->Unlock();
}

// Serves the single-beam systems only. The system id doubles as observation id, which matches
// observations 1 and 2 of the published plan.
void SimulatedSurvey::WriteDepthRecords(int id, const SYSTEMTIME& time, double t)
{
    sSinglebeamRecord record{};
    record.Marker = 1;
    record.Time = time;
    record.ObsId = id;
    record.Word24 = 2;
    record.Word26 = 10;
    record.SoundVelocity = kSoundVelocity;
    record.Flags = kSinglebeamVelocityValid;
    record.Depth = DepthAt(id, t);
    record.PingNumber = pingNumber_;
    record.BeamCount = 1;
    if (garbage_) {
        FillRandom(*garbage_, &record, sizeof record);
        // Every other record keeps its owner and time, so the display's
        // deeper checks see garbage too.
        if ((*garbage_)() & 1u) {
            record.ObsId = id;
            record.Time = time;
        }
    }
    AppendLive(id, &record, sizeof record);
}

void SimulatedSurvey::WriteSamplesRecord(const SYSTEMTIME& time, double t)
{
    std::vector<unsigned char> bytes(kSamplesRecordSize, 0);
    sRawSamplesRecord head{};
    head.Time = time;
    head.ObsId = kWcdObservationId;
    head.PingNumber = pingNumber_;
    head.SoundSpeed = kSoundVelocity;
    head.Scale = 0.0;
    head.SampleRate = kSampleRate;
    head.FirstSample = 0;
    head.SampleCount = kSampleCount;
    head.SampleType = 1;
    std::memcpy(bytes.data(), &head, sizeof head);
    // One sample every c / (2 f) metres: noise near 20, the bottom echo at
    // full scale within 0.5 m of the depth, a weaker tail below it.
    const double bottom = DepthAt(1, t);
    // Gives 1500 / 40000 = 0.0375 m per sample, so the last of the 1000 samples lies at about
    // 37.46 m, well below the deepest bottom of the swinging model.
    const double step = kSoundVelocity / (2.0 * kSampleRate);
    // Seeding from the ping number makes the noise differ between pings yet repeat from run to
    // run. The unsigned arithmetic wraps by design of the type, so overflow is well defined.
    std::uint32_t noise = static_cast<std::uint32_t>(pingNumber_) * 2654435761u;
    for (int i = 0; i < kSampleCount; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double depth = i * step;
        // The top byte modulo 13 is 0 to 12, so the noise lies between 14 and 26.
        int value = 14 + static_cast<int>((noise >> 24) % 13);
        // For a bottom at 12 m this covers samples 307 to 333, from about 11.51 to 12.49 m.
        if (std::fabs(depth - bottom) <= 0.5) {
            value = 255;
        } else if (depth > bottom) {
            // The tail starts near 135 just below the echo and has dropped to 58 at 3 m under the
            // bottom. Taking the larger value lets it fade into the noise instead of falling to
            // zero.
            value = std::max(value, static_cast<int>(160.0 * std::exp(-(depth - bottom) / 3.0)));
        }
        bytes[sizeof head + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value);
    }
    if (garbage_) {
        FillRandom(*garbage_, bytes.data(), bytes.size());
        if ((*garbage_)() & 1u) {
            sRawSamplesRecord* patched = reinterpret_cast<sRawSamplesRecord*>(bytes.data());
            std::memcpy(&patched->ObsId, &head.ObsId, sizeof head.ObsId);
            std::memcpy(&patched->Time, &time, sizeof time);
        }
    }
    // Goes straight to the one-slot table of system 1, so a new ping replaces the last one and the
    // hold hook is not called for samples.
    data_[0]->WriteRecord(2, 1, bytes.data(), kSamplesRecordSize);
}

// Expects `now` not to run backwards between calls, since due times only move forward. Each group
// is checked on its own, so one call may write anything from nothing to all of them.
SimulatedSurvey::TickResult SimulatedSurvey::Tick(std::chrono::steady_clock::time_point now)
{
    StartLive();
    // The first call sets the origin, so t is 0 and equals every initial due time; that is why all
    // the groups are written at once.
    if (!start_) {
        start_ = now;
    }
    const double t = std::chrono::duration<double>(now - *start_).count();
    const SYSTEMTIME time = UtcNow();
    TickResult result;
    // What fell due since the last tick is written once, with this tick's
    // time: a late tick never writes a burst of equal times.
    if (t >= nextDepth_) {
        // Raised once before the loop so that all systems share one ping number. Samples written
        // later in the same tick carry it too.
        ++pingNumber_;
        for (int id = 1; id <= kSystemCount; ++id) {
            if (id == kMultibeamSystem) {
                WriteBeamRecord(time, t);
            } else {
                WriteDepthRecords(id, time, t);
            }
            ++result.depthRecords;
        }
        // Picks the next multiple of the period after t instead of adding one period. At t = 0.37
        // the next is 0.4; after a delay until t = 1.05 it is 1.1, and the missed periods are
        // dropped.
        nextDepth_ = std::floor(t / kDepthPeriodS + 1.0) * kDepthPeriodS;
    }
    if (t >= nextSamples_) {
        WriteSamplesRecord(time, t);
        ++result.sampleRecords;
        nextSamples_ = std::floor(t / kSamplesPeriodS + 1.0) * kSamplesPeriodS;
    }
    if (t >= nextResults_) {
        // 2 m/s on course 45 degrees.
        const double speed = 2.0;
        const double course = 45.0;
        // Moves the vessel by one period's distance for each write, about 1.41 m east and north,
        // whatever time really passed. Periods skipped by a late tick therefore do not move it.
        easting_ += speed * kResultsPeriodS * std::sin(course * kPi / 180.0);
        northing_ += speed * kResultsPeriodS * std::cos(course * kPi / 180.0);
        // The computation results are otherwise written only at the start and on a height change,
        // so garbage mode refreshes them here to keep random bytes coming. The position above
        // advances in both modes.
        if (garbage_) {
            Zav::display::sResultsRecord record{};
            FillRandom(*garbage_, &record, sizeof record);
            results_->WriteRecord(1, 1, &record, sizeof record);
            WriteComputationResults();
        } else {
            WriteResults(time, easting_, northing_, speed, course);
        }
        result.results = true;
        nextResults_ = std::floor(t / kResultsPeriodS + 1.0) * kResultsPeriodS;
    }
    if (t >= nextFix_) {
        // Counts in garbage mode too, although the random record does not carry the number.
        ++fixNumber_;
        if (garbage_) {
            Zav::display::sFixRecord record{};
            FillRandom(*garbage_, &record, sizeof record);
            fix_->WriteRecord(1, 1, &record, sizeof record);
        } else {
            WriteFix(fixNumber_, time);
        }
        result.fix = true;
        nextFix_ = std::floor(t / kFixPeriodS + 1.0) * kFixPeriodS;
    }
    return result;
}

} // namespace Zav::tools
