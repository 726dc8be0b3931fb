// A peer process that keeps rewriting the fields of live records inside the
// shared memory (no lock, as a buggy or hostile process of the same user can)
// while the echo-sounder worker takes them: a raw-samples record whose type
// flips between 4 and 0, whose count flips between 16 and 16 M + 16 and whose
// time flips by a second; a beam record whose beam count flips to one the
// record cannot hold and whose sound velocity flips; a depth record whose
// depth flips. The worker must never read past a record, and what it stores
// must be one consistent reading of each record: the time it judged is the
// time of the ping it keeps. The peer counts the flips it made while the
// worker was reading; the test reads until that count is above zero and the
// worker has taken both readings of every record, and asserts that it has.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
#include "foundation/time/windows_time.h"
#include "platform/win32/object_names.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tests/support/helper_process.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using zav_marivane_test::MarivaneFixture;
using zav_marivane_test::TimeAt;

// The words the test and the peer share: the test says when its worker
// reads and when the peer is to stop; the peer counts its flips.
struct SharedWords {
    std::atomic<std::uint64_t> reading;
    std::atomic<std::uint64_t> stop;
    std::atomic<std::uint64_t> flips;
    std::atomic<std::uint64_t> flipsWhileReading;
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// A file of `bytes` bytes mapped shared; unmapped (and, for the maker,
// removed) on destruction.
class MappedFile {
public:
    MappedFile(const std::string& path, std::size_t bytes, bool make) : path_(path), made_(make), bytes_(bytes)
    {
        const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT | O_EXCL : 0), 0600);
        if (file < 0) {
            return;
        }
        if (!make || ::ftruncate(file, static_cast<off_t>(bytes)) == 0) {
            void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            view_ = view == MAP_FAILED ? nullptr : static_cast<unsigned char*>(view);
        }
        ::close(file);
    }
    ~MappedFile()
    {
        if (view_ != nullptr) {
            ::munmap(view_, bytes_);
        }
        if (made_) {
            ::unlink(path_.c_str());
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    unsigned char* View() const { return view_; }

private:
    std::string path_;
    bool made_;
    std::size_t bytes_;
    unsigned char* view_ = nullptr;
};

// One byte of a data segment the peer switches between two values. Every
// field is flipped through one byte whose two values make two whole valid
// readings, so that each field a reader copies is one or the other.
struct Flip {
    std::string path;
    std::uint64_t offset = 0;
    unsigned a = 0;
    unsigned b = 0;
};

std::string Encode(const Flip& flip)
{
    return flip.path + "@" + std::to_string(flip.offset) + "@" + std::to_string(flip.a) + "@" +
           std::to_string(flip.b);
}

Flip Decode(const std::string& text)
{
    Flip flip;
    std::istringstream in(text);
    std::getline(in, flip.path, '@');
    char at = 0;
    in >> flip.offset >> at >> flip.a >> at >> flip.b;
    return flip;
}

// args: the shared words' file, then the flips. Says "flipping" when it has
// its mappings, flips until told to stop, puts every byte back to its first
// value, then says "flips <all> <while the test read>".
ZAV_TEST_HELPER(flip_record_bytes)
{
    MappedFile words(args.at(0), sizeof(SharedWords), false);
    if (words.View() == nullptr) {
        return 2;
    }
    auto* shared = reinterpret_cast<SharedWords*>(words.View());
    struct Target {
        std::unique_ptr<MappedFile> file;
        volatile unsigned char* at;
        unsigned char a;
        unsigned char b;
    };
    std::vector<Target> targets;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const Flip flip = Decode(args[k]);
        auto file = std::make_unique<MappedFile>(flip.path, static_cast<std::size_t>(flip.offset) + 1, false);
        if (file->View() == nullptr) {
            return 3;
        }
        volatile unsigned char* at = file->View() + flip.offset;
        targets.push_back({std::move(file), at, static_cast<unsigned char>(flip.a), static_cast<unsigned char>(flip.b)});
    }
    zav_test::HelperSay("flipping");
    std::uint64_t flips = 0;
    std::uint64_t whileReading = 0;
    bool second = false;
    while (shared->stop.load(std::memory_order_acquire) == 0) {
        const bool reading = shared->reading.load(std::memory_order_acquire) != 0;
        second = !second;
        for (Target& target : targets) {
            *target.at = second ? target.b : target.a;
        }
        ++flips;
        if (reading && shared->reading.load(std::memory_order_acquire) != 0) {
            ++whileReading;
        }
        shared->flips.store(flips, std::memory_order_release);
        shared->flipsWhileReading.store(whileReading, std::memory_order_release);
    }
    for (Target& target : targets) {
        *target.at = target.a;
    }
    zav_test::HelperSay("flips " + std::to_string(flips) + " " + std::to_string(whileReading));
    return 0;
}

// Where record `slot` of table `table` of the buffer `name` lies in the file
// of its current data segment.
struct RecordPlace {
    std::string path;
    std::uint64_t offset = 0;
};

RecordPlace PlaceOf(const std::string& name, int table, std::uint32_t slot)
{
    Zav::MultiIPCBuffer reader(name);
    RecordPlace place;
    if (!reader.LockShared(INFINITE)) {
        return place;
    }
    const Zav::MultiIPCBuffer& layout = reader;
    const auto block = static_cast<std::uint32_t>(table - 1);
    place.path = Zav::platform::ObjectPath(name + "_" + std::to_string(reader.GetGeneration()));
    place.offset = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + layout.GetHeaderSize() +
                   layout.GetDescriptor(block)->dataOffset + std::uint64_t{slot} * layout.GetRecordSize(block);
    reader.Unlock();
    return place;
}

Flip At(const RecordPlace& place, std::size_t field, unsigned a, unsigned b)
{
    return Flip{place.path, place.offset + field, a, b};
}

// The byte of a little-endian double at which `x` and `y` differ, when they
// differ in one byte only (else 8).
std::size_t DifferingByte(double x, double y)
{
    unsigned char bx[8];
    unsigned char by[8];
    std::memcpy(bx, &x, 8);
    std::memcpy(by, &y, 8);
    std::size_t at = 8;
    for (std::size_t i = 0; i < 8; ++i) {
        if (bx[i] != by[i]) {
            if (at != 8) {
                return 8;
            }
            at = i;
        }
    }
    return at;
}

double UnixSeconds(const CZAVTime& time)
{
    sTimeValue value;
    time.GetTimeValue(value);
    return static_cast<double>(value.day - 40587) * 86400.0 + value.seconds;
}

constexpr int kDepthObs = 1;
constexpr int kSamplesObs = 3;
constexpr int kBeamSystem = 2;
constexpr int kBeamObs = 2;
constexpr std::uint32_t kSampleBytes = 64;  // 16 four-byte samples
constexpr std::uint32_t kBeamCount = 10;
constexpr int kSelectedBeam = 5;            // entry 4

std::vector<unsigned char> SamplesRecord()
{
    std::vector<unsigned char> bytes(sizeof(sRawSamplesRecord) + kSampleBytes, 0x11);
    sRawSamplesRecord head{};
    head.Time = TimeAt(1.0);
    head.ObsId = kSamplesObs;
    head.SoundSpeed = 1500.0;
    head.SampleRate = 20000.0;
    head.Scale = 1.0;
    head.SampleCount = kSampleBytes / 4;
    head.SampleType = 4;
    std::memcpy(bytes.data(), &head, sizeof head);
    return bytes;
}

std::vector<unsigned char> BeamRecord()
{
    std::vector<unsigned char> bytes(sizeof(sBeamRecordHead) + sizeof(sEchoSounderBeamEntry) * kBeamCount, 0);
    sBeamRecordHead head{};
    head.Time = TimeAt(1.0);
    head.ObsId = kBeamObs;
    head.ValueKind = 2;  // seconds: value 1 times the velocity
    head.SoundVelocity = 1480.0;
    head.SampleRate = 2000;
    head.PingNumber = 77;
    head.BeamCount = static_cast<std::int32_t>(kBeamCount);
    std::memcpy(bytes.data(), &head, sizeof head);
    sEchoSounderBeamEntry entry{};
    entry.Value1 = 0.01;
    std::memcpy(bytes.data() + sizeof head + sizeof entry * (kSelectedBeam - 1), &entry, sizeof entry);
    return bytes;
}

TEST(MarivaneFlippedRecords, EveryRecordIsTakenAsOneReadingWhateverAPeerRewritesMeanwhile)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.doc->m_SelectedSystems.Find(kBeamSystem)->second.selectedBeam = kSelectedBeam;

    // Tables of one record each, so that every pass reads the same bytes.
    sSinglebeamRecord depth = zav_marivane_test::DepthRecord(kDepthObs, 1.0, 12.0);
    const int depthTable = f.DataWriter(1).AddTable('0', 1, sizeof depth);
    ASSERT_TRUE(f.DataWriter(1).WriteRecord(depthTable, 1, &depth, sizeof depth));
    // The survey's own 'd' table is emptied: only this one, which holds
    // exactly the record, is read.
    const std::vector<unsigned char> samples = SamplesRecord();
    const auto samplesSize = static_cast<std::uint32_t>(samples.size());
    const int samplesTable = f.DataWriter(1).AddTable('d', 1, samplesSize);
    f.DataWriter(1).SetRecordCount(2, 0);
    ASSERT_TRUE(f.DataWriter(1).WriteRecord(samplesTable, 1, samples.data(), samplesSize));
    const std::vector<unsigned char> beam = BeamRecord();
    const int beamTable = f.DataWriter(kBeamSystem).AddTable('7', 1, static_cast<std::uint32_t>(beam.size()));
    ASSERT_TRUE(f.DataWriter(kBeamSystem).WriteRecord(beamTable, 1, beam.data(), static_cast<std::uint32_t>(beam.size())));

    // One pass before the peer: each record is taken as written.
    EXPECT_EQ(1, f.ReadData());
    ASSERT_EQ(1u, f.System(1).track.Samples().size());
    ASSERT_EQ(1u, f.System(1).pings.size());
    ASSERT_EQ(16u, f.System(1).pings.back()->beams[0]->samples.size());
    ASSERT_EQ(1u, f.System(kBeamSystem).track.Samples().size());

    const std::string depthBuffer = f.survey->DataBufferName(1);
    const RecordPlace depthPlace = PlaceOf(depthBuffer, depthTable, 0);
    const RecordPlace samplesPlace = PlaceOf(depthBuffer, samplesTable, 0);
    const RecordPlace beamPlace = PlaceOf(f.survey->DataBufferName(kBeamSystem), beamTable, 0);
    ASSERT_FALSE(depthPlace.path.empty());
    ASSERT_FALSE(beamPlace.path.empty());
    constexpr std::size_t kSecond = offsetof(SYSTEMTIME, wSecond);
    // Each double flips through its one differing byte.
    const std::size_t depthByte = DifferingByte(12.0, 13.0);
    const std::size_t velocityByte = DifferingByte(1480.0, 1500.0);
    ASSERT_LT(depthByte, 8u);
    ASSERT_LT(velocityByte, 8u);
    auto byteOf = [](double value, std::size_t at) {
        unsigned char bytes[8];
        std::memcpy(bytes, &value, 8);
        return static_cast<unsigned>(bytes[at]);
    };
    const std::vector<Flip> flips = {
        At(depthPlace, offsetof(sSinglebeamRecord, Depth) + depthByte, byteOf(12.0, depthByte), byteOf(13.0, depthByte)),
        At(samplesPlace, offsetof(sRawSamplesRecord, SampleType), 4, 0),
        At(samplesPlace, offsetof(sRawSamplesRecord, SampleCount) + 3, 0, 1),
        At(samplesPlace, offsetof(sRawSamplesRecord, Time) + kSecond, 1, 2),
        At(beamPlace, offsetof(sBeamRecordHead, BeamCount) + 3, 0, 0x7F),
        At(beamPlace, offsetof(sBeamRecordHead, SoundVelocity) + velocityByte, byteOf(1480.0, velocityByte),
           byteOf(1500.0, velocityByte)),
        At(beamPlace, offsetof(sBeamRecordHead, Time) + kSecond, 1, 2),
    };

    const std::string wordsPath = Zav::platform::ObjectPath(zav_test::UniqueName("flips"));
    MappedFile words(wordsPath, sizeof(SharedWords), true);
    ASSERT_NE(nullptr, words.View());
    auto* shared = new (words.View()) SharedWords{};
    zav_test::HelperArgs args{wordsPath};
    for (const Flip& flip : flips) {
        args.push_back(Encode(flip));
    }
    zav_test::HelperProcess peer("flip_record_bytes", args);
    ASSERT_TRUE(peer.WaitForLine("flipping")) << "the peer did not map the records";

    // Passes with every record new again, until the peer has flipped while
    // the worker read and both readings of each kind of record have been
    // taken beside it; a few thousand passes where the machine allows, so
    // that the flips meet the reads at many points of them.
    sSystemData& single = f.System(1);
    sSystemData& multi = f.System(kBeamSystem);
    const double pingTimes[] = {UnixSeconds(CZAVTime(SystemTimeToTimeValue(TimeAt(1.0)))),
                                UnixSeconds(CZAVTime(SystemTimeToTimeValue(TimeAt(2.0))))};
    constexpr int kLeastPasses = 2000;
    int passes = 0;
    // Of each kind: the takings of the first and of the second reading.
    int depths[2] = {};
    int pings[2] = {};
    int beams[2] = {};
    const auto bothMet = [](const int (&met)[2]) { return met[0] > 0 && met[1] > 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(30000));
    while ((passes < kLeastPasses || !bothMet(depths) || !bothMet(pings) || !bothMet(beams) ||
            shared->flipsWhileReading.load(std::memory_order_acquire) == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        single.lastDepthTime = CZAVTime();
        single.lastPingTime = CZAVTime();
        single.track.Clear();
        single.pings.clear();
        multi.lastDepthTime = CZAVTime();
        multi.track.Clear();
        shared->reading.store(1, std::memory_order_release);
        f.ReadData();
        shared->reading.store(0, std::memory_order_release);
        ++passes;
        for (const DisplaySample& sample : single.track.Samples()) {
            ASSERT_TRUE(sample.d == 12.0 || sample.d == 13.0) << "depth " << sample.d << " after " << passes;
            ++depths[sample.d == 12.0 ? 0 : 1];
        }
        if (!single.pings.empty()) {
            ASSERT_EQ(1u, single.pings.size());
            const WaterColumnPing& ping = *single.pings.back();
            // The time it judged is the time of the ping it keeps.
            ASSERT_EQ(UnixSeconds(single.lastPingTime), ping.time) << "after " << passes << " passes";
            ASSERT_TRUE(ping.time == pingTimes[0] || ping.time == pingTimes[1]) << ping.time;
            // Type 4: the 16 samples the record holds; type 0: none.
            const std::size_t count = ping.beams[0]->samples.size();
            ASSERT_TRUE(count == 16u || count == 0u) << count << " samples after " << passes << " passes";
            ++pings[count == 16u ? 0 : 1];
        }
        for (const DisplaySample& sample : multi.track.Samples()) {
            ASSERT_TRUE(std::fabs(sample.d - 14.8) < 1e-4 || std::fabs(sample.d - 15.0) < 1e-4)
                << "beam depth " << sample.d << " after " << passes;
            ++beams[std::fabs(sample.d - 14.8) < 1e-4 ? 0 : 1];
        }
    }
    shared->stop.store(1, std::memory_order_release);
    const std::optional<std::string> report = peer.ReadLine();
    EXPECT_EQ(0, peer.Wait());
    ASSERT_TRUE(report.has_value()) << "the peer did not report its flips";
    std::uint64_t all = 0;
    std::uint64_t whileReading = 0;
    std::istringstream(report->substr(report->find(' ') + 1)) >> all >> whileReading;
    EXPECT_GT(whileReading, 0u) << *report << " in " << passes << " passes";
    EXPECT_TRUE(bothMet(depths)) << "depths of 12 and 13 m taken " << depths[0] << " and " << depths[1]
                                 << " times in " << passes << " passes";
    EXPECT_TRUE(bothMet(pings)) << "pings of 16 and of no samples taken " << pings[0] << " and " << pings[1]
                                << " times in " << passes << " passes";
    EXPECT_TRUE(bothMet(beams)) << "beam depths at 1480 and 1500 m/s taken " << beams[0] << " and " << beams[1]
                                << " times in " << passes << " passes";
}

}  // namespace
