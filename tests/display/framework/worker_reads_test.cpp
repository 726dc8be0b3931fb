// The worker's reads called directly on the test thread: survey state and
// online flag from table 18, the base hooks, a repeated CMD_INIT, and settings
// buffers written wrongly by the other process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/framework/broken_buffer.h"
#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"
#include "platform/win32/object_names.h"
#include "tests/display/framework/display_fixture.h"
#include "tests/support/unique_name.h"
#include "survey_config/computations/adjust_def.h"
#include "tools/table_writer.h"

namespace {

using zav_display_test::CountingWorker;
using zav_display_test::ParentLink;

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

class WorkerReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (std::filesystem::temp_directory_path() / "zav-display-test-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        previousEvent_ = Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
        previousTrigger_ = Zav::display::set_trigger_buffer_name(zav_test::UniqueName("trigger"));
        parent_ = std::make_unique<ParentLink>();
        app_ = std::make_unique<CDspApp>("display_reads_test");
        app_->m_pChildProcess = new CChildProcess(parent_->Link().GetPrefix());
        doc_ = std::make_unique<CDspDoc>();
        worker_.Attach(doc_.get());
    }

    void TearDown() override
    {
        worker_.Detach();
        doc_.reset();
        delete app_->m_pChildProcess;
        app_->m_pChildProcess = nullptr;
        app_.reset();
        parent_.reset();
        Zav::display::set_trigger_buffer_name(previousTrigger_);
        Zav::project_settings::set_settings_event_name(previousEvent_);
        ::unsetenv("ZAV_REGISTRY_DIR");  // else a later use of the registry makes the folder again
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Publish()
    {
        survey_ = std::make_unique<Zav::tools::SimulatedSurvey>(parent_->SettingsName());
        survey_->Publish();
    }

    void WriteSurveyState(std::int32_t state)
    {
        Zav::tools::TableWriter writer(parent_->SettingsName());
        writer.WriteRecord(18, 1, &state, sizeof state);
    }

    std::string folder_;
    std::string previousEvent_;
    std::string previousTrigger_;
    std::unique_ptr<ParentLink> parent_;
    std::unique_ptr<CDspApp> app_;
    std::unique_ptr<CDspDoc> doc_;
    std::unique_ptr<Zav::tools::SimulatedSurvey> survey_;
    CountingWorker worker_;
};

TEST_F(WorkerReadsTest, SurveyStateSetsTheOnlineFlagOnlyForKnownStates)
{
    Publish();
    struct Case {
        std::int32_t state;
        int onlineBefore;
        int onlineAfter;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 1}, {2, 0, 1}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {9, 1, 1},
                                           {9, 0, 0}, {-1, 1, 1}}) {
        WriteSurveyState(c.state);
        doc_->m_bOnline = c.onlineBefore;
        ASSERT_EQ(1, worker_.ReadConfiguration());
        EXPECT_EQ(c.state, doc_->m_nSurveyState);
        EXPECT_EQ(c.onlineAfter, doc_->m_bOnline) << "state " << c.state;
    }
}

TEST_F(WorkerReadsTest, BaseHooksMoveTheSurveyState)
{
    struct Case {
        int before;
        int (CDspWorkerThread::*hook)();
        int after;
    };
    const std::vector<Case> cases = {
        {4, &CDspWorkerThread::OnStop, 3},   {1, &CDspWorkerThread::OnStop, 0},
        {4, &CDspWorkerThread::OnPause, 5},  {1, &CDspWorkerThread::OnPause, 2},
        {0, &CDspWorkerThread::OnPlay, 4},   {3, &CDspWorkerThread::OnRecord, 1},
        {7, &CDspWorkerThread::OnStop, 7},   {7, &CDspWorkerThread::OnPause, 7},
        {2, &CDspWorkerThread::OnSplit, 2},
    };
    for (const Case& c : cases) {
        doc_->m_nSurveyState = c.before;
        EXPECT_EQ(1, (worker_.*c.hook)());
        EXPECT_EQ(c.after, doc_->m_nSurveyState) << "from " << c.before;
    }
}

TEST_F(WorkerReadsTest, RepeatedInitReadsTheConfigurationAfresh)
{
    Publish();
    ASSERT_EQ(1, worker_.Initialize());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, doc_->m_SysDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kNodeCount, doc_->m_NodeDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kObservationCount, doc_->m_ObsDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kHeaderRecordCount, doc_->m_HdrList.GetCount());
    survey_->RenameSystem(1, "Renamed");
    ASSERT_EQ(1, worker_.Initialize());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, doc_->m_SysDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kObservationCount, doc_->m_ObsDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kHeaderRecordCount, doc_->m_HdrList.GetCount());
    ASSERT_NE(nullptr, doc_->m_SysDefList.Find(1));
    EXPECT_STREQ("Renamed", doc_->m_SysDefList.Find(1)->Name);
    ASSERT_EQ(1, worker_.ReadConfiguration());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, doc_->m_EsDtmDefList.GetCount());
    ASSERT_EQ(1, doc_->m_AdjDefList.GetCount());
    const auto* computation = static_cast<const CAdjustDef*>(doc_->m_AdjDefList.GetHead());
    EXPECT_STREQ("Depths", computation->Setup().Name);
    EXPECT_EQ(2, computation->GetUsageCount());
    EXPECT_STREQ("Simulated project", doc_->m_ProjectTexts[0]);
    EXPECT_EQ(2u, doc_->m_ProjectNames.size());
}

// A settings buffer another process filled wrongly: the reads take what fits
// and give up on the rest without throwing or keeping a lock.
TEST_F(WorkerReadsTest, GarbageSettingsReadWhatFitsAndReleaseTheirLocks)
{
    Zav::tools::TableWriter writer(parent_->SettingsName());
    // Table 2: names without a NUL, longer than 16 bytes, a control byte, and
    // a record count above the slots.
    const int names = writer.AddTable(2, 6, 40);
    std::string unique = Zav::tools::ShortUniqueBufferName();
    unique.resize(16, 'N');
    std::vector<char> name(40, 'A');
    std::memcpy(name.data(), unique.data(), 16);
    for (int r = 1; r <= 6; ++r) {
        writer.WriteRecord(names, r, name.data(), 40);
    }
    name[3] = '\x07';
    writer.WriteRecord(names, 5, name.data(), 40);
    writer.SetRecordCount(names, 500);
    writer.AddTable(3, 1, 1);                      // a header stream of one byte
    const int systems = writer.AddTable(4, 2, 1);  // records of 1 byte
    writer.SetRecordCount(systems, 9);
    const int objects = writer.AddTable(5, 1, 5000);
    writer.SetRecordCount(objects, 1);
    // Tables 6 onwards are missing.
    EXPECT_EQ(0, worker_.Initialize());
    EXPECT_EQ(0, worker_.ReadConfiguration());
    // Nothing is held: the writer can lock exclusively at once.
    ASSERT_TRUE(writer.Lock());
    writer.Unlock();
    ASSERT_TRUE(doc_->m_pLock->Lock(0));
    doc_->m_pLock->Unlock();
    // The systems that fitted were read, each a zeroed record but its first byte.
    EXPECT_EQ(2, doc_->m_SysDefList.GetCount());
    // A name without NUL is cut after 16 bytes; one with a control byte opens nothing.
    EXPECT_STREQ(unique.c_str(), worker_.ResultsBufferName());
    EXPECT_STREQ("", worker_.FixBufferName());
}

// Computations come in table pairs from 21 on: a setup record and usage
// records. A usage naming an unknown observation stays without definition; a
// second usage of the same observation is refused and freed.
TEST_F(WorkerReadsTest, ComputationsFollowTheTablePairs)
{
    struct Case {
        int tables;
        int computations;
    };
    auto* observation = new sObsDef{};
    observation->Id = 1;
    doc_->m_ObsDefList.AddTail(observation);
    for (const Case& c : std::vector<Case>{{20, 0}, {21, 0}, {22, 1}, {24, 2}}) {
        ParentLink parent;
        delete app_->m_pChildProcess;
        app_->m_pChildProcess = new CChildProcess(parent.Link().GetPrefix());
        Zav::tools::TableWriter writer(parent.SettingsName());
        writer.Lock();
        for (int t = 2; t <= c.tables; ++t) {
            const bool setup = t >= 21 && t % 2 == 1;
            const bool usages = t >= 22 && t % 2 == 0;
            writer.AddTable(t, setup ? 1 : usages ? 3 : 0, setup ? 176 : usages ? 80 : 4);
            if (setup) {
                std::vector<unsigned char> record(176, 0);
                const std::int32_t id = 40 + t;
                std::memcpy(record.data() + 52, &id, sizeof id);
                writer.WriteRecord(t, 1, record.data(), 176);
            }
            if (usages) {
                for (const auto& [r, id] : std::vector<std::pair<int, std::int32_t>>{{1, 1}, {2, 99}, {3, 1}}) {
                    std::vector<unsigned char> record(80, 0);
                    std::memcpy(record.data() + 32, &id, sizeof id);
                    writer.WriteRecord(t, r, record.data(), 80);
                }
            }
        }
        writer.Unlock();
        ASSERT_EQ(1, worker_.ReadConfiguration()) << c.tables << " tables";
        ASSERT_EQ(c.computations, doc_->m_AdjDefList.GetCount()) << c.tables << " tables";
        POSITION position = doc_->m_AdjDefList.GetHeadPosition();
        for (int k = 0; k < c.computations; ++k) {
            auto* definition = static_cast<CAdjustDef*>(doc_->m_AdjDefList.GetNext(position));
            EXPECT_EQ(61 + 2 * k, definition->Setup().Id);
            ASSERT_EQ(2, definition->GetUsageCount());
            POSITION usage = definition->GetFirstUsagePosition();
            EXPECT_EQ(observation, definition->GetNextUsage(usage)->Observation);
            const sAdjustObs* unknown = definition->GetNextUsage(usage);
            EXPECT_EQ(nullptr, unknown->Observation);
            EXPECT_EQ(99, unknown->Record.ObservationId);
        }
    }
}

TEST_F(WorkerReadsTest, ResultsWaitForTheViewsAndShortRecordsLeaveTheRestZero)
{
    Publish();
    ASSERT_EQ(1, worker_.Initialize());
    SYSTEMTIME time{};
    time.wYear = 2026;
    survey_->WriteResults(time, 7.0, 8.0, 1.5, 45.0);
    EXPECT_EQ(0, worker_.ReadResults());
    doc_->m_bViewsReady = 1;
    EXPECT_EQ(1, worker_.ReadResults());
    EXPECT_EQ(8.0, doc_->m_Results.northing);
    EXPECT_EQ(0, doc_->m_bResultsChanged);  // the header is still all zero
    EXPECT_EQ(0, worker_.ReadFix());        // no fix written yet
    survey_->WriteFix(3, time);
    EXPECT_EQ(1, worker_.ReadFix());
    EXPECT_EQ(3, doc_->m_Fix.fixNumber);
    EXPECT_EQ(2026, doc_->m_Fix.time.wYear);
}

TEST_F(WorkerReadsTest, SettingsNeverFilledFailInitButOpenTheTriggerBuffer)
{
    // A link whose controller never made the settings buffer's tables.
    delete app_->m_pChildProcess;
    app_->m_pChildProcess = new CChildProcess(CString(zav_test::UniqueName("empty").c_str()));
    EXPECT_EQ(0, worker_.Initialize());
    EXPECT_STREQ(Zav::display::trigger_buffer_name().c_str(), worker_.TriggerBufferName());
    EXPECT_EQ(0, worker_.ReadConfiguration());
    EXPECT_EQ(0, worker_.ReadFix());
}

// A copy of the results buffer that meets a peer's shrink after the lock (its
// second table lies past the cut, the layout before it) is not used: the read
// ends as at a broken buffer, and the handler learns which segment broke.
TEST_F(WorkerReadsTest, ACopyMetByAShrinkEndsTheReadAsABrokenBuffer)
{
    Publish();
    ASSERT_EQ(1, worker_.Initialize());
    doc_->m_bViewsReady = 1;
    const std::string results = survey_->BufferNames().at(3);
    // Table 1 grown to two pages, so that table 2's record lies past them;
    // the writer keeps the new generation until the worker has mapped it.
    Zav::tools::TableWriter writer(results);
    const std::vector<unsigned char> zeros(2 * kPage, 0);
    writer.WriteRaw(1, zeros.data(), static_cast<std::uint32_t>(zeros.size()), 1);
    ASSERT_EQ(1, worker_.ReadResults());  // maps the grown generation
    std::string segment;
    {
        CIpcBuffer probe(CString(results.c_str()), 0);
        ASSERT_TRUE(probe.Lock());
        segment = probe.MappedSegmentName();
        probe.Unlock();
    }
    const int fd = ::open(Zav::platform::ObjectPath(segment).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0) << segment;
    ASSERT_EQ(0, ::ftruncate(fd, 2 * kPage)) << segment;
    ::close(fd);

    std::string noted;
    const auto previous = Zav::display::SetBrokenBufferHandler(
        [&noted](const CIpcBuffer& buffer) { noted = buffer.DescribeBrokenObject().GetString(); });
    const int read = worker_.ReadResults();
    Zav::display::SetBrokenBufferHandler(previous);
    EXPECT_EQ(0, read) << "a read that met a shrink was used";
    EXPECT_NE(std::string::npos, noted.find(segment)) << "the handler heard: " << noted;
}

} // namespace
