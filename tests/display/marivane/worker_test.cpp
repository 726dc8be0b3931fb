// The echo-sounder worker in process against the simulated survey's buffers:
// which records are taken (observation, later time, ring order, bad values),
// the depth coefficients, the beam values and entries of '7' and 'S' records,
// the raw water-column pings and the transducer height, and the log lines of
// refused records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "display/app/marivane/controller_value_limits.h"
#include "display/app/marivane/marivane_view.h"
#include "display/app/selected_system_set.h"
#include "display/framework/broken_buffer.h"
#include "foundation/log/log.h"
#include "foundation/time/windows_time.h"
#include "platform/win32/object_names.h"
#include "survey_config/lists/es_dtm_def.h"
#include "survey_config/lists/node_def.h"
#include "tests/display/framework/logged_lines.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tools/simulated_survey.h"
#include "tools/time_scale.h"

namespace {

using zav_marivane_test::DepthRecord;
using zav_marivane_test::MarivaneFixture;
using zav_marivane_test::TimeAt;

std::vector<double> Depths(const sSystemData& system)
{
    std::vector<double> depths;
    for (const DisplaySample& sample : system.track.Samples()) {
        depths.push_back(sample.d);
    }
    return depths;
}

// ---- Depth coefficients ------------------------------------------------------

struct DepthCase {
    const char* fault;
    int mode;
    float fixedVelocity;
    float definitionDraft;
    float calibrationVelocity;
    bool recordVelocity;   // flag bit 0 with 1520 m/s
    bool recordDraft;      // flag bit 1 with 0.7 m
    double d, a, b;
};

TEST(MarivaneDepth, CoefficientsOfEachVelocityMode)
{
    const DepthCase cases[] = {
        {"fixed velocity over the record's", 1, 1482.0f, 0.4f, 0.0f, true, false, 19.6, 0.975, 0.4},
        {"mode 0 keeps the ratio 1", 0, 1482.0f, 0.4f, 0.0f, true, false, 19.6, 1.0, 0.4},
        {"no velocity at all gives no coefficients", 1, 1482.0f, 0.4f, 0.0f, false, false, 19.6, 0.0, 0.0},
        {"profile mean without a profile", 2, 0.0f, 0.4f, 0.0f, true, false, 19.6, 0.0, 0.0},
        {"a record with its own draft keeps its depth", 1, 1482.0f, 0.4f, 0.0f, true, true, 20.0, 0.975, 0.7},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.fault);
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        sEsDtmDef* definition = f.doc->m_EsDtmDefList.FindBySystem(1);
        ASSERT_NE(nullptr, definition);
        definition->VelocityMode = static_cast<std::uint16_t>(c.mode);
        definition->FixedVelocity = c.fixedVelocity;
        definition->Draft = c.definitionDraft;
        definition->SoundVelocity = c.calibrationVelocity;
        sSinglebeamRecord record = DepthRecord(1, 1.0, 20.0);
        record.SoundVelocity = c.recordVelocity ? 1520.0 : 0.0;
        record.Flags = static_cast<std::uint8_t>((c.recordVelocity ? kSinglebeamVelocityValid : 0) |
                                                 (c.recordDraft ? kSinglebeamDraftValid : 0));
        record.Draft = 0.7f;
        f.AppendDepth(1, record);
        EXPECT_EQ(1, f.ReadData());
        ASSERT_EQ(1u, f.System(1).track.Samples().size());
        const DisplaySample& s = f.System(1).track.Samples().front();
        EXPECT_NEAR(c.d, s.d, 1e-5);
        EXPECT_NEAR(c.a, s.a, 1e-6);
        EXPECT_NEAR(c.b, s.b, 1e-6);
        EXPECT_FLOAT_EQ(1.0f, s.scale);
    }
}

TEST(MarivaneDepth, CorrectedDepthOfEachMode)
{
    DisplaySample s;
    s.d = 19.6;
    s.a = 0.975f;
    s.b = 0.4f;
    s.c = 2.0f;
    s.scale = 1.0f;
    EXPECT_NEAR(19.6, CMarivaneDoc::GetCorrectedDepth(s, 0), 1e-9);
    EXPECT_NEAR(19.51, CMarivaneDoc::GetCorrectedDepth(s, 1), 1e-5);
    EXPECT_NEAR(17.11, CMarivaneDoc::GetCorrectedDepth(s, 2), 1e-5);
    EXPECT_NEAR(19.6, CMarivaneDoc::GetCorrectedDepth(s, 7), 1e-9);
    s.scale = 3.28084f;
    EXPECT_NEAR(19.6 * 3.28084, CMarivaneDoc::GetCorrectedDepth(s, 0), 1e-4);
}

// ---- Which records are taken -------------------------------------------------

TEST(MarivaneTaking, TwoRecordsOfOnePassAreBothTakenInOrder)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    f.AppendDepth(1, DepthRecord(1, 1.1, 11.0));
    f.AppendDepth(1, DepthRecord(2, 1.2, 99.0));  // another observation
    EXPECT_EQ(1, f.ReadData());
    EXPECT_EQ((std::vector<double>{10.0, 11.0}), Depths(f.System(1)));
    EXPECT_EQ(0, f.ReadData()) << "nothing new on the second pass";
}

TEST(MarivaneTaking, EqualOrOlderTimesAreNotTaken)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.AppendDepth(1, DepthRecord(1, 5.0, 10.0));
    EXPECT_EQ(1, f.ReadData());
    f.AppendDepth(1, DepthRecord(1, 5.0, 12.0));  // same time, other depth
    f.AppendDepth(1, DepthRecord(1, 4.0, 13.0));  // older
    EXPECT_EQ(0, f.ReadData());
    f.AppendDepth(1, DepthRecord(1, 6.0, 14.0));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_EQ((std::vector<double>{10.0, 14.0}), Depths(f.System(1)));
    for (const DisplaySample& s : f.System(1).track.Samples()) {
        EXPECT_GE(s.distance, 0.0) << "no negative distances from re-taken records";
    }
}

TEST(MarivaneTaking, AWrappedRingIsTakenOldestFirst)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    for (int k = 1; k <= 40; ++k) {
        f.AppendDepth(1, DepthRecord(1, k, k));
    }
    EXPECT_EQ(1, f.ReadData());
    std::vector<double> expected;
    for (int k = 9; k <= 40; ++k) {
        expected.push_back(k);
    }
    EXPECT_EQ(expected, Depths(f.System(1)));
}

TEST(MarivaneTaking, ANonFiniteDepthIsSkippedAndTheNextTaken)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.AppendDepth(1, DepthRecord(1, 1.0, std::numeric_limits<double>::quiet_NaN()));
    f.AppendDepth(1, DepthRecord(1, 2.0, std::numeric_limits<double>::infinity()));
    // Finite, but beyond the single precision the track keeps.
    f.AppendDepth(1, DepthRecord(1, 2.5, 1e300));
    f.AppendDepth(1, DepthRecord(1, 3.0, 7.5));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_EQ((std::vector<double>{7.5}), Depths(f.System(1)));
}

// A depth record whose copy meets a shrink by another process after the
// lock (the segment cut at the page of the record, the layout and the pages
// before it whole) is not taken: the read ends as at a broken buffer, naming
// the segment.
TEST(MarivaneTaking, ACopyMetByAShrinkEndsTheReadAsABrokenBuffer)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    // A second depth ring behind a table of two pages, so that its records
    // lie past the pages that hold the layout.
    Zav::tools::TableWriter& writer = f.DataWriter(1);
    writer.AddTable('p', 1, static_cast<std::uint32_t>(2 * page));
    const int ring = writer.AddTable('0', 4, sizeof(sSinglebeamRecord), true);
    const sSinglebeamRecord first = DepthRecord(1, 1.0, 10.0);
    ASSERT_EQ(1u, writer.AppendRecord(ring, &first, sizeof first));
    ASSERT_EQ(1, f.ReadData());  // maps the new generation
    const sSinglebeamRecord second = DepthRecord(1, 1.1, 11.0);
    ASSERT_EQ(2u, writer.AppendRecord(ring, &second, sizeof second));
    std::string segment;
    off_t cut = 0;
    {
        CIpcBuffer probe(CString(f.survey->DataBufferName(1).c_str()), 0);
        ASSERT_TRUE(probe.Lock());
        segment = probe.MappedSegmentName();
        const std::size_t records = probe.GetTableDataOffset(ring);
        cut = static_cast<off_t>(records / page * page);
        ASSERT_TRUE(probe.Unlock());
    }
    ASSERT_GE(static_cast<std::size_t>(cut), 2 * page);
    const int fd = ::open(Zav::platform::ObjectPath(segment).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << segment;
    ASSERT_EQ(0, ::ftruncate(fd, cut)) << segment;
    ::close(fd);

    std::string noted;
    const auto previous = Zav::display::SetBrokenBufferHandler(
        [&noted](const CIpcBuffer& buffer) { noted = buffer.DescribeBrokenObject().GetString(); });
    const int read = f.ReadData();
    Zav::display::SetBrokenBufferHandler(previous);
    EXPECT_EQ(0, read) << "a read that met a shrink was used";
    EXPECT_EQ((std::vector<double>{10.0}), Depths(f.System(1)));
    EXPECT_NE(std::string::npos, noted.find(segment)) << "the handler heard: " << noted;
}

TEST(MarivaneTaking, RefusedRecordsAreLoggedOncePerKind)
{
    // The log on the signal while the test runs: one line per record type
    // and reason within the interval, however many passes refuse them.
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    std::vector<std::string> lines;
    const int level = QLog::SetLevel(2);
    const int mode = QLog::SetMode(QLog::kModeSignal);
    boost::signals2::scoped_connection connection = QLog::LogSignal.connect(
        [&lines](const CZAVTime&, QLog::eSeverity, const std::string& line) { lines.push_back(line); });
    f.AppendDepth(1, DepthRecord(2, 1.0, 20.0));    // system 2's observation: not this system's, no fault
    f.AppendDepth(1, DepthRecord(999, 1.5, 20.0));  // no observation of the survey
    sSinglebeamRecord early = DepthRecord(1, 2.0, 20.0);
    early.Time.wYear = 1979;
    f.AppendDepth(1, early);
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(0, f.ReadData());
    }
    QLog::SetMode(mode);
    QLog::SetLevel(level);
    EXPECT_EQ((std::vector<std::string>{
                  "Display worker: depth record of observation 999 refused: no observation of the survey has this id",
                  "Display worker: depth record of observation 1 refused: the record's time lies before 1980"}),
              lines);
}

TEST(MarivaneTaking, ValuesNoDepthDisplayCanMeanAreRefusedAndTheGoodStateStays)
{
    // Each bad record lies between two good ones: it is not taken, it does
    // not become the newest time, and it never reaches the auto range.
    struct Case {
        const char* fault;
        double depth;
        WORD year;
    };
    const Case cases[] = {
        {"deeper than 12000 m", 12000.5, 2026},
        {"higher than -12000 m", -20000.0, 2026},
        {"a depth beyond single precision", 1e30, 2026},
        {"a time before 1980", 10.0, 1979},
        {"a time far in the future", 10.0, 2990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        f.AppendDepth(1, DepthRecord(1, 1.0, 30.0));
        EXPECT_EQ(1, f.ReadData());
        sSinglebeamRecord bad = DepthRecord(1, 2.0, c.depth);
        bad.Time.wYear = c.year;
        f.AppendDepth(1, bad);
        EXPECT_EQ(0, f.ReadData());
        f.AppendDepth(1, DepthRecord(1, 3.0, 31.0));
        EXPECT_EQ(1, f.ReadData());
        EXPECT_EQ((std::vector<double>{30.0, 31.0}), Depths(f.System(1)));
        EXPECT_DOUBLE_EQ(31.0, f.doc->m_ValueFilter.GetMax());
        int start = 0;
        int end = 0;
        f.doc->m_ViewProperties.VP_AutoRange = 1;
        f.doc->m_ViewProperties.VP_Range = 20;
        f.doc->AutoRange(&start, &end);
        EXPECT_EQ(20, start);
        EXPECT_EQ(40, end);
    }
    // The limits themselves: 12000 m in every correction mode, in the display unit.
    EXPECT_EQ(nullptr, Zav::marivane::DepthRefusal(12000.0, 1.0, 0.0, 0.0, 1.0, 1.0));
    EXPECT_NE(nullptr, Zav::marivane::DepthRefusal(100.0, 1.0, 0.0, 12200.0, 1.0, 1.0)) << "a wild height";
    EXPECT_EQ(nullptr, Zav::marivane::DepthRefusal(11000.0, 1.0, 0.0, 0.0, 3.28084, 3.28084)) << "in feet";
}

TEST(MarivaneTaking, FocusValuesFeedTheAutoRangeFilter)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    ASSERT_EQ(1, f.doc->m_SelectedSystems.FindFocus()->first);
    f.AppendDepth(1, DepthRecord(1, 1.0, 30.0));
    f.AppendDepth(2, DepthRecord(2, 1.0, 90.0));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_EQ(1, f.doc->m_ValueFilter.GetCount()) << "only the focus system feeds the filter";
    EXPECT_DOUBLE_EQ(30.0, f.doc->m_ValueFilter.GetMax());
}

// ---- Beam records --------------------------------------------------------------

struct BeamRecordSpec {
    int type = '7';
    int beamCount = 10;
    int kind = 0;
    double velocity = 1480.0;
    std::uint32_t divisor = 2000;
    int entry = 0;            // the entry given the values
    double value1 = 0.0;
    double value3 = 0.0;
    std::uint32_t recordSize = 0; // 0: as the beam count needs
};

std::vector<unsigned char> BeamRecord(const BeamRecordSpec& spec, int obs, double seconds)
{
    const std::uint32_t size = spec.recordSize != 0 ? spec.recordSize
                                                    : static_cast<std::uint32_t>(80 + 48 * std::max(spec.beamCount, 1));
    std::vector<unsigned char> bytes(size, 0);
    sBeamRecordHead head{};
    head.Time = TimeAt(seconds);
    head.ObsId = obs;
    head.ValueKind = static_cast<std::uint16_t>(spec.kind);
    head.SoundVelocity = spec.velocity;
    head.SampleRate = spec.divisor;
    head.PingNumber = 77;
    head.BeamCount = spec.beamCount;
    std::memcpy(bytes.data(), &head, sizeof head);
    const std::size_t at = 80 + 48 * static_cast<std::size_t>(spec.entry);
    if (at + 48 <= bytes.size()) {
        sEchoSounderBeamEntry entry{};
        entry.Value1 = spec.value1;
        entry.Value3 = spec.value3;
        std::memcpy(bytes.data() + at, &entry, sizeof entry);
    }
    return bytes;
}

struct BeamCase {
    const char* fault;
    BeamRecordSpec spec;
    int selectedBeam;
    bool taken;
    double value;
};

TEST(MarivaneBeams, ValueKindsAndEntriesOfMultibeamAndMultiTransducerRecords)
{
    auto spec = [](int type, int count, int kind, double velocity, int entry, double v1, double v3 = 0.0) {
        BeamRecordSpec s;
        s.type = type;
        s.beamCount = count;
        s.kind = kind;
        s.velocity = velocity;
        s.entry = entry;
        s.value1 = v1;
        s.value3 = v3;
        return s;
    };
    const BeamCase cases[] = {
        {"'7' kind 0: divided by the divisor, times V; selected 12 of 10 is entry 9",
         spec('7', 10, 0, 1480.0, 9, 300.0), 12, true, 222.0},
        {"'7' kind 3 as kind 0", spec('7', 10, 3, 1480.0, 4, 300.0), 5, true, 222.0},
        {"'7' kind 2: times V, no divisor", spec('7', 10, 2, 1480.0, 4, 0.01), 5, true, 14.8},
        {"'7' kind 1: the range at entry + 24", spec('7', 10, 1, 1480.0, 4, 5.0, 33.0), 5, true, 33.0},
        {"'7' kind 4: the calibration of 0", spec('7', 10, 4, 1480.0, 4, 5.0, 33.0), 5, true, 0.0},
        {"'7' without a velocity uses 1485", spec('7', 10, 2, 0.0, 4, 0.01), 5, true, 14.85},
        {"'S': |value| times V whatever the kind", spec('S', 10, 1, 1500.0, 9, -2.0), 10, true, 3000.0},
        {"'S' selected 3 of 10 is entry 2", spec('S', 10, 0, 1500.0, 2, 1.0), 3, true, 1500.0},
        {"'S' one transducer, selected 1, is entry 0", spec('S', 1, 0, 1500.0, 0, 1.0), 1, true, 1500.0},
        {"beam count 0 is skipped", spec('7', 0, 2, 1500.0, 0, 1.0), 1, false, 0.0},
        {"no selected beam is skipped", spec('S', 10, 2, 1500.0, 0, 1.0), 0, false, 0.0},
    };
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(c.fault);
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        f.doc->m_SelectedSystems.Find(2)->second.selectedBeam = c.selectedBeam;
        const auto bytes = BeamRecord(c.spec, 2, 1.0);
        const int t = f.DataWriter(2).AddTable(c.spec.type, 1, static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(f.DataWriter(2).WriteRecord(t, 1, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        EXPECT_EQ(c.taken ? 1 : 0, f.ReadData());
        const auto& samples = f.System(2).track.Samples();
        ASSERT_EQ(c.taken ? 1u : 0u, samples.size());
        if (c.taken) {
            EXPECT_NEAR(c.value, samples.front().d, 1e-3);
            EXPECT_EQ(77, samples.front().pingNumber);
            EXPECT_FLOAT_EQ(1.0f, samples.front().a);
            EXPECT_FLOAT_EQ(0.0f, samples.front().b);
        }
    }
}

// The simulated survey's multibeam system as the display reads it: its beam
// count from the observation, the middle beam chosen at first, and the depth
// of whichever beam is selected from the live '7' records.
TEST(MarivaneBeams, TheSimulatedMultibeamGivesTheSelectedBeamsDepth)
{
    using Zav::tools::SimulatedSurvey;
    MarivaneFixture f;
    f.survey->SetConstantDepth(10.0);
    ASSERT_TRUE(f.InitialiseDisplay());
    SelectedSystem& entry = f.doc->m_SelectedSystems.Find(SimulatedSurvey::kMultibeamSystem)->second;
    EXPECT_EQ(SimulatedSurvey::kBeamCount, entry.beamCount);
    EXPECT_EQ((SimulatedSurvey::kBeamCount + 1) / 2, entry.selectedBeam);
    const auto start = std::chrono::steady_clock::now();
    int tick = 0;
    // Ticks 0.1 s apart until the display takes a record (a record stamped
    // in the same millisecond as the one before is not later, so not taken).
    const auto takeOne = [&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
        while (std::chrono::steady_clock::now() < end) {
            f.survey->Tick(start + std::chrono::milliseconds(100 * tick++));
            if (f.ReadData() == 1) {
                return true;
            }
        }
        return false;
    };
    for (const int beam : {(SimulatedSurvey::kBeamCount + 1) / 2, 1, SimulatedSurvey::kBeamCount}) {
        SCOPED_TRACE(beam);
        entry.selectedBeam = beam;
        ASSERT_TRUE(takeOne());
        EXPECT_NEAR(f.survey->BeamDepthAt(beam, 0.0), f.System(SimulatedSurvey::kMultibeamSystem).track.Samples().back().d,
                    1e-4);
    }
    EXPECT_NEAR(9.4, f.survey->BeamDepthAt(5, 0.0), 1e-9);
    EXPECT_NEAR(10.4, f.survey->BeamDepthAt(1, 0.0), 1e-9);
}

TEST(MarivaneBeams, ACountTheRecordCannotHoldIsSkippedAndALaterRecordTaken)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.doc->m_SelectedSystems.Find(2)->second.selectedBeam = 10;
    BeamRecordSpec spec;
    spec.type = '7';
    spec.kind = 2;
    spec.beamCount = 10;
    spec.entry = 4;
    spec.value1 = 0.01;
    spec.recordSize = 80 + 48 * 5;  // room for five entries only
    const auto bad = BeamRecord(spec, 2, 1.0);
    const int t = f.DataWriter(2).AddTable('7', 1, spec.recordSize);
    f.DataWriter(2).WriteRecord(t, 1, bad.data(), spec.recordSize);
    EXPECT_EQ(0, f.ReadData());
    EXPECT_TRUE(f.System(2).track.Samples().empty());

    spec.beamCount = 5;  // now entry 4 is the selected one and fits
    const auto good = BeamRecord(spec, 2, 2.0);
    f.DataWriter(2).WriteRecord(t, 1, good.data(), spec.recordSize);
    EXPECT_EQ(1, f.ReadData());
    ASSERT_EQ(1u, f.System(2).track.Samples().size());
    EXPECT_NEAR(14.8, f.System(2).track.Samples().front().d, 1e-3);
}

// ---- Raw water-column samples ------------------------------------------------------

std::vector<unsigned char> SamplesRecord(double seconds, std::uint32_t size = 280 + 100)
{
    std::vector<unsigned char> bytes(size, 40);
    sRawSamplesRecord head{};
    head.Time = TimeAt(seconds);
    head.ObsId = 3;
    head.SoundSpeed = 1500.0;
    head.SampleRate = 20000.0;
    head.SampleCount = size > 280 ? size - 280 : 0;
    head.SampleType = 1;
    std::memcpy(bytes.data(), &head, std::min<std::size_t>(size, sizeof head));
    return bytes;
}

TEST(MarivanePings, TheThousandAndFirstPingDropsTheOldest)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    for (int k = 1; k <= 1001; ++k) {
        const auto bytes = SamplesRecord(k * 0.2);
        f.DataWriter(1).WriteRecord(2, 1, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(0, f.ReadData()) << "pings alone are no new samples";
    }
    const sSystemData& system = f.System(1);
    ASSERT_EQ(CMarivaneDoc::kMaxPings, system.pings.size());
    EXPECT_EQ(CZAVTime(SystemTimeToTimeValue(TimeAt(1001 * 0.2))), system.lastPingTime);
    EXPECT_LT(system.pings.front()->time, system.pings.back()->time);
}

TEST(MarivanePings, ARecordThatDoesNotDecodeLeavesNoPingAndIsTriedAgain)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    // A table too short for the record head.
    const auto shortRecord = SamplesRecord(1.0, 200);
    const int shortTable = f.DataWriter(1).AddTable('d', 1, 200);
    // The survey's own 'd' table is emptied so only the short one is read.
    f.DataWriter(1).SetRecordCount(2, 0);
    f.DataWriter(1).WriteRecord(shortTable, 1, shortRecord.data(), 200);
    EXPECT_EQ(0, f.ReadData());
    EXPECT_TRUE(f.System(1).pings.empty());
    EXPECT_EQ(CZAVTime(), f.System(1).lastPingTime);

    // The same record time in a table that holds it is taken.
    const auto full = SamplesRecord(1.0);
    f.DataWriter(1).WriteRecord(2, 1, full.data(), static_cast<std::uint32_t>(full.size()));
    f.ReadData();
    EXPECT_EQ(1u, f.System(1).pings.size());
}

// ---- Record sizes past what the display decodes -------------------------------------

// A table whose record size a peer set far past any record the display
// decodes: copying it would take that much memory, kept for the worker's
// life. It is refused like a record too short, before any copy, with its
// size and the most that type is read at.
TEST(MarivaneRecordSize, ATableOfRecordsLongerThanTheDisplayDecodesIsRefused)
{
    struct Case {
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"beam", "Display worker: beam record of observation 2 refused: the table's records are longer than the "
                 "display decodes (3145808 bytes, at most 3145760)"},
        // Longer than any table the display reads: the buffer's layout is refused.
        {"water-column", " not obtained (its layout is refused: a block's records are longer than this reader "
                         "decodes: table 3 (id 100) claims records of 4194588 bytes, the most read being 4194584); "
                         "the read is skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        zav_test::LoggedLines log;
        std::string line = c.line;
        if (std::string(c.what) == "beam") {
            f.doc->m_SelectedSystems.Find(2)->second.selectedBeam = 5;
            BeamRecordSpec spec;
            spec.kind = 2;
            spec.entry = 4;
            spec.value1 = 0.01;
            spec.recordSize = 80 + 48 * (kMaxSelectableBeams + 1);  // one entry more than any system has
            const auto bytes = BeamRecord(spec, 2, 1.0);
            const int t = f.DataWriter(2).AddTable('7', 1, spec.recordSize);
            ASSERT_TRUE(f.DataWriter(2).WriteRecord(t, 1, bytes.data(), spec.recordSize));
            EXPECT_EQ(0, f.ReadData());
            EXPECT_TRUE(f.System(2).track.Samples().empty());
        } else {
            // Samples of one byte, a few more than the longest water column drawn holds in its widest type.
            const std::uint32_t size = 280 + 4 * (1u << 20) + 4;
            const auto bytes = SamplesRecord(1.0, size);
            const int t = f.DataWriter(1).AddTable('d', 1, size);
            ASSERT_EQ(3, t);
            f.DataWriter(1).SetRecordCount(2, 0);
            ASSERT_TRUE(f.DataWriter(1).WriteRecord(t, 1, bytes.data(), size));
            EXPECT_EQ(0, f.ReadData());
            EXPECT_TRUE(f.System(1).pings.empty());
            line = "Display: lock of the shared buffer " + f.survey->DataBufferName(1) + line;
        }
        EXPECT_EQ(std::vector<std::string>{line}, log.lines);
    }
}

// A descriptor whose record size leaves its block no slot at all was passed
// over in silence: one above what its type is read at is said by the
// table's reader, one above every table the display reads refuses the
// buffer's layout when the lock reads it, naming the table, the size and
// the limit. Up to the limits nothing is said and the buffer's other tables
// are read. The size field has 32 bits: 0xFFFFFFFF is its 4 GiB.
TEST(MarivaneRecordSize, ADescriptorOfNoUsableSlotIsSaidWithItsSizeAndTheLimit)
{
    constexpr std::uint32_t kBeamLimit = 3145760;
    constexpr std::uint32_t kLimit = 4194584;  // a samples record of the longest water column drawn
    struct Case {
        std::int32_t id;
        std::uint32_t recordSize;
        const char* line;  // the rest of the line after the buffer's name; empty: nothing said
        bool depthRead;    // the depth table beside it is read
    };
    const Case cases[] = {
        {'7', 0, "", true},
        {'7', kBeamLimit, "", true},
        {'7', kBeamLimit + 1, "beam", true},
        {'x', kLimit - 1, "", true},
        {'x', kLimit, "", true},
        {'x', kLimit + 1, "table 3 (id 120) claims records of 4194585 bytes", false},
        {'x', 0x80000000u, "table 3 (id 120) claims records of 2147483648 bytes", false},
        {'x', 0xFFFFFFFFu, "table 3 (id 120) claims records of 4294967295 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.recordSize));
        MarivaneFixture f;
        ASSERT_TRUE(f.InitialiseDisplay());
        Zav::tools::TableWriter& writer = f.DataWriter(1);
        // A block of 40 bytes: no record above that has a slot in it.
        const int t = writer.AddTable(c.id, 1, 40);
        ASSERT_EQ(3, t);
        writer.SetRecordCount(t, 1);
        ASSERT_TRUE(writer.Lock());
        writer.Buffer().SetRecordSize(t, c.recordSize);
        writer.Unlock();
        f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
        zav_test::LoggedLines log;
        EXPECT_EQ(c.depthRead ? 1 : 0, f.ReadData());
        EXPECT_EQ(c.depthRead ? 1u : 0u, Depths(f.System(1)).size());
        std::vector<std::string> expected;
        if (std::string(c.line) == "beam") {
            expected.push_back("Display worker: beam record of observation 1 refused: the table's records are "
                               "longer than the display decodes (3145761 bytes, at most 3145760)");
        } else if (*c.line != '\0') {
            expected.push_back("Display: lock of the shared buffer " + f.survey->DataBufferName(1) +
                               " not obtained (its layout is refused: a block's records are longer than this "
                               "reader decodes: " +
                               c.line + ", the most read being 4194584); the read is skipped");
        }
        EXPECT_EQ(expected, log.lines);
    }
}

// ---- Transducer height ---------------------------------------------------------------

TEST(MarivaneHeight, TheNodeResultHeightBecomesC)
{
    MarivaneFixture f;
    f.survey->SetNodeHeight(1, 1.2);
    ASSERT_TRUE(f.InitialiseDisplay());
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_NEAR(1.2, f.System(1).track.Samples().front().c, 1e-6);
}

TEST(MarivaneHeight, WithoutAUsableResultsBufferCIsZero)
{
    MarivaneFixture f;
    f.survey->SetNodeHeight(1, 1.2);
    ASSERT_TRUE(f.InitialiseDisplay());
    f.doc->m_NodeDefList.Find(1)->Z = 5.0;
    {
        Zav::tools::TableWriter results(f.survey->ComputationResultsName());
        results.Lock();
        results.Buffer().RemoveTablesFrom(1);
        results.Unlock();
    }
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_FLOAT_EQ(0.0f, f.System(1).track.Samples().front().c);
}

// ---- Configuration -------------------------------------------------------------------

TEST(MarivaneConfiguration, RepeatedInitialisationDropsAndRebuildsTheRecords)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    EXPECT_EQ(1, f.ReadData());
    const int buffers = f.worker.DataBufferCount();
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, buffers);

    // Hint 1 again: the records are replaced at once.
    CMarivaneView::ApplyConfigurationHint(*f.doc, false);
    EXPECT_TRUE(f.System(1).track.Samples().empty());

    // CMD_INIT again: the lists were emptied, so the records go with them.
    ASSERT_TRUE(f.worker.Initialize());
    EXPECT_EQ(0, f.doc->m_Systems.GetCount());
    EXPECT_EQ(buffers, f.worker.DataBufferCount()) << "handles replaced by name, not added";
    EXPECT_EQ(0, f.ReadData());
    ASSERT_TRUE(f.worker.ReadConfiguration());
    CMarivaneView::ApplyConfigurationHint(*f.doc, false);
    ASSERT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, f.doc->m_Systems.GetCount());
    f.AppendDepth(1, DepthRecord(1, 2.0, 11.0));
    EXPECT_EQ(1, f.ReadData());
    // The records start afresh, so what the ring still holds is taken again.
    EXPECT_EQ((std::vector<double>{10.0, 11.0}), Depths(f.System(1)));
}

// What the broken-buffer handler hears while it lives: the buffer's name
// and why it is broken; the handler before it comes back however the test
// ends.
class HeardBrokenBuffers {
public:
    HeardBrokenBuffers()
        : previous_(Zav::display::SetBrokenBufferHandler([this](const CIpcBuffer& buffer) {
              heard_ += std::string(buffer.GetName().GetString()) + ": " + buffer.DescribeBrokenObject().GetString() +
                        "\n";
          }))
    {
    }
    ~HeardBrokenBuffers() { Zav::display::SetBrokenBufferHandler(previous_); }
    HeardBrokenBuffers(const HeardBrokenBuffers&) = delete;
    HeardBrokenBuffers& operator=(const HeardBrokenBuffers&) = delete;
    const std::string& Heard() const { return heard_; }

private:
    std::string heard_;
    Zav::display::BrokenBufferHandler previous_;
};

// A peer cuts the settings segment while the worker starts, just as it
// reads the names of the buffers to open (the hook), and writes it back
// afterwards, within the reopen bound. A name whose copy was not whole is no
// missing name: the start ends as at a broken settings buffer, said with the
// segment, never as a start without the buffers.
TEST(MarivaneConfiguration, ASettingsSegmentCutWhileTheNamesAreReadEndsTheStartAsABrokenBuffer)
{
    MarivaneFixture f;
    CIpcBuffer* settings = f.app->m_pChildProcess->GetSettingsBuffer();
    ASSERT_NE(nullptr, settings);
    std::string segment;
    std::string saved;
    int cuts = 0;
    f.worker.SetBeforeNamesReadHook([&] {
        segment = settings->MappedSegmentName();
        const std::string path = Zav::platform::ObjectPath(segment);
        std::ifstream file(path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 && ::ftruncate(fd, 0) == 0) {
            ++cuts;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    });
    int started = -1;
    std::string heard;
    {
        const HeardBrokenBuffers handler;
        started = f.worker.Initialize();
        heard = handler.Heard();
    }
    f.worker.SetBeforeNamesReadHook({});
    ASSERT_EQ(1, cuts) << "the peer never cut the settings segment " << segment;
    ASSERT_FALSE(saved.empty()) << segment;
    EXPECT_EQ(0, started) << "a start that met a copy that was not whole went on as a start";
    EXPECT_EQ(0, f.worker.DataBufferCount());
    EXPECT_NE(std::string::npos, heard.find(std::string(settings->GetName().GetString()) + ": ")) << heard;
    EXPECT_NE(std::string::npos, heard.find(segment + " was not whole")) << heard;
    // The peer writes the bytes back, as within the reopen bound: what the
    // worker met stays met.
    const int fd = ::open(Zav::platform::ObjectPath(segment).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << segment;
    EXPECT_EQ(static_cast<ssize_t>(saved.size()), ::pwrite(fd, saved.data(), saved.size(), 0));
    ::close(fd);
}

TEST(MarivaneConfiguration, ASystemWithoutAnOpenBufferIsSkipped)
{
    MarivaneFixture f;
    ASSERT_TRUE(f.InitialiseDisplay());
    std::strcpy(f.System(2).pObsDef->BufferName, "zt_missing");
    f.AppendDepth(1, DepthRecord(1, 1.0, 10.0));
    f.AppendDepth(2, DepthRecord(2, 1.0, 20.0));
    EXPECT_EQ(1, f.ReadData());
    EXPECT_TRUE(f.System(2).track.Samples().empty());
}

} // namespace
