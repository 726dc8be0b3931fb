// The worker's command loop on a real thread against a controller link of
// this process: which codes each command posts before and after CMD_INIT, the
// data modes, the exit event, the document lock's time-out, and the worker's
// start and stop by the application and the document.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/win32/process_info.h"
#include "platform/win32/registered_messages.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/system_time.h"
#include "platform/win32/waits.h"
#include "tests/display/framework/display_fixture.h"
#include "tests/support/unique_name.h"
#include "tools/time_scale.h"

namespace {

using zav_display_test::ParentLink;
using zav_display_test::RecordingWindow;
using zav_display_test::RunCountingWorker;
using zav_display_test::WorkerSetup;

// Each test gets its own registry folder, settings event name and trigger buffer name, so nothing
// stored or signalled elsewhere reaches it. The test thread plays the controller through
// `parent_`, the worker runs on the application's thread, and `window_` records the codes that
// reach the main window. The usual order is Publish, Start, CMD_INIT, further commands and last
// SendAll, whose CMD_EXIT ends the worker so that the recorded list is complete.
class WorkerLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer. `folder_` is
        // set only once the folder exists.
        std::string folder = (std::filesystem::temp_directory_path() / "zav-display-test-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(folder.data()));
        folder_ = folder;
        ::setenv("ZAV_REGISTRY_DIR", folder_.c_str(), 1);
        previousEvent_ = Zav::project_settings::set_settings_event_name(zav_test::UniqueName("settings"));
        previousTrigger_ = Zav::display::set_trigger_buffer_name(zav_test::UniqueName("trigger"));
        // A short lock wait lets the test that holds the document lock run out of it quickly,
        // while the long stop wait leaves a slow machine time to end the thread.
        Zav::display::Waits().documentLockMs = 200;
        Zav::display::Waits().workerStopMs = 10000;
        parent_ = std::make_unique<ParentLink>();
        app_ = std::make_unique<CDspApp>("display_test");
        app_->m_pMainWnd = &window_.Wnd();
        // A raw pointer, because OnCloseDocument deletes the document itself. A test that calls it
        // sets `doc_` to null, and the delete in TearDown then does nothing.
        doc_ = new CDspDoc;
        setup_.doc = doc_;
    }

    void TearDown() override
    {
        // The worker goes first: it uses the document, the setup and the window until its thread
        // has ended. After a test that already stopped it, this call has nothing left to do.
        app_->StopWorkerThread();
        app_->m_pMainWnd = nullptr;
        delete doc_;
        app_.reset();
        parent_.reset();
        Zav::display::set_trigger_buffer_name(previousTrigger_);
        Zav::project_settings::set_settings_event_name(previousEvent_);
        ::unsetenv("ZAV_REGISTRY_DIR");  // else a later use of the registry makes the folder again
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Fills the setup before the thread starts, because the worker gets only its address. `setup_`
    // is a member so that it outlives the thread.
    void Start(int dataMode = 0, int dataAnswer = 0)
    {
        setup_.dataMode = dataMode;
        setup_.dataAnswer = dataAnswer;
        ASSERT_TRUE(app_->StartWorkerThread(RunCountingWorker, &setup_));
    }

    void Publish()
    {
        // Publish comes before CMD_INIT, which reads the configuration written here. The survey
        // stays a member so that a test can add results and fixes later.
        survey_ = std::make_unique<Zav::tools::SimulatedSurvey>(parent_->SettingsName());
        survey_->Publish();
    }

    // Sends every command, then CMD_EXIT, and collects what was posted.
    void SendAll(const std::vector<int>& commands)
    {
        for (int command : commands) {
            ASSERT_TRUE(parent_->Send(command)) << "command " << command;
        }
        ASSERT_TRUE(parent_->Send(CMD_EXIT));
        window_.Collect(true);
        ASSERT_EQ(1, window_.Closes());
    }

    // Waits until the worker has reset `event` after its announcement.
    static bool EventResets(CIpcEvent& event)
    {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
        // A wait of 0 ms only looks at the state. This relies on a manual-reset event: an
        // auto-reset one would be consumed by the first look and seem to have been reset by the
        // worker.
        while (WaitForSingleObject(event.GetHandle(), 0) == WAIT_OBJECT_0) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            Sleep(1);
        }
        return true;
    }

    void SetViewsReady()
    {
        // The worker reads the document on its own thread, so the flag changes under the
        // document's lock.
        ASSERT_TRUE(doc_->m_pLock->Lock(2000));
        doc_->m_bViewsReady = 1;
        doc_->m_pLock->Unlock();
    }

    std::string folder_;
    std::string previousEvent_;
    std::string previousTrigger_;
    RecordingWindow window_;
    std::unique_ptr<ParentLink> parent_;
    std::unique_ptr<CDspApp> app_;
    std::unique_ptr<Zav::tools::SimulatedSurvey> survey_;
    CDspDoc* doc_ = nullptr;
    WorkerSetup setup_;
};

TEST_F(WorkerLoopTest, BeforeInitOnlyHooksActAndExitClosesEverything)
{
    Start();
    // Each of these commands is still read and acknowledged, but none posts a code, since no
    // configuration has been read yet.
    SendAll({CMD_PLAY, CMD_SETTINGS, CMD_RES_UPDATE, CMD_FIX_UPDATE, CMD_RESET, CMD_RAW_UPDATE});
    EXPECT_EQ(std::vector<int>{}, window_.Codes());
    EXPECT_TRUE(parent_->CloseSignalled());
    EXPECT_EQ(4, doc_->m_nSurveyState);  // the play hook ran
    EXPECT_EQ(0, doc_->m_SysDefList.GetCount());
}

TEST_F(WorkerLoopTest, AfterInitEachCommandPostsItsCode)
{
    Publish();
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 12;
    survey_->WriteResults(time, 500000.0, 6000000.0, 2.5, 90.0);
    survey_->WriteFix(17, time);
    Start();
    ASSERT_TRUE(parent_->Send(CMD_INIT));
    // Waiting for code 1 makes sure that init has run while the views were not ready; the results
    // written above must still be absent from the document then.
    ASSERT_TRUE(window_.WaitForCode(1, 1));
    EXPECT_EQ(0, doc_->m_Results.easting) << "results are not read before the views are ready";
    SetViewsReady();
    SendAll({CMD_PLAY, CMD_STOP, CMD_PAUSE, CMD_RESET, CMD_SETTINGS, CMD_RES_UPDATE, CMD_FIX_UPDATE, CMD_TRIGGER,
             CMD_HEARTBEAT, CMD_DEVICE_SETTINGS, 99, CMD_RECORD, CMD_SPLIT});
    // In order: init 1, play 11, stop 13, pause 12, reset 4, settings 2 followed by 8 for the
    // results, results update 8, fix update 7. The commands from CMD_TRIGGER on, the unknown 99
    // included, post nothing.
    EXPECT_EQ((std::vector<int>{1, 11, 13, 12, 4, 2, 8, 8, 7}), window_.Codes());
    EXPECT_EQ(500000.0, doc_->m_Results.easting);
    EXPECT_EQ(90.0, doc_->m_Results.course);
    EXPECT_EQ(17, doc_->m_Fix.fixNumber);
    EXPECT_EQ(1, doc_->m_nSurveyState);  // the record hook came last
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kSystemCount, doc_->m_SysDefList.GetCount());
    EXPECT_EQ(Zav::tools::SimulatedSurvey::kObservationCount, doc_->m_ObsDefList.GetCount());
}

TEST_F(WorkerLoopTest, SettingsPostsResultsCodeOnlyWhenResultsAreThere)
{
    Publish();
    Start();
    // With the views ready before init, a missing code 8 can only come from the missing results
    // record.
    SetViewsReady();
    SendAll({CMD_INIT, CMD_SETTINGS, CMD_RES_UPDATE, CMD_FIX_UPDATE});
    // No results record and no fix record written yet.
    EXPECT_EQ((std::vector<int>{1, 2}), window_.Codes());
}

TEST_F(WorkerLoopTest, RawUpdateInModeTwoReadsAndPostsAlsoBeforeInit)
{
    // Nothing is published and no CMD_INIT is sent, yet code 5 arrives. In mode 0 the same command
    // posts nothing, as the first test shows.
    Start(2, 1);
    SendAll({CMD_RAW_UPDATE});
    EXPECT_EQ(std::vector<int>{5}, window_.Codes());
}

TEST_F(WorkerLoopTest, ModeThreeAnnouncesOncePerReadDataEvent)
{
    Publish();
    CIpcEvent readData(Zav::display::ReadDataEventName());
    ::SetEvent(readData.GetHandle());  // set before init: stays set until then
    Start(3, 1);
    // Gives the worker time to react wrongly. The event must still be set afterwards, because a
    // reset would mean that it was handled before init.
    Sleep(50);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(readData.GetHandle(), 0));
    ASSERT_TRUE(parent_->Send(CMD_INIT));
    ASSERT_TRUE(window_.WaitForCode(5, 1));
    // `round` is the total of code 5 expected so far; the first came from the event that was set
    // before init.
    for (int round = 2; round <= 3; ++round) {
        // The worker posts its code, then resets the event: the frame's next
        // set counts only after that (the frame's refresh tick sets it again
        // and again, so a set lost to the reset costs the display nothing).
        ASSERT_TRUE(EventResets(readData));
        ::SetEvent(readData.GetHandle());
        ASSERT_TRUE(window_.WaitForCode(5, round));
    }
    ASSERT_TRUE(EventResets(readData));
    Sleep(100);  // no further announcement meanwhile
    // An empty list sends only CMD_EXIT and collects the rest. Only code 5 is counted below, since
    // init has posted its own code as well.
    SendAll({});
    int announcements = 0;
    for (int code : window_.Codes()) {
        announcements += code == 5 ? 1 : 0;
    }
    EXPECT_EQ(3, announcements);
}

TEST_F(WorkerLoopTest, ExitEventSetWithACommandPendingEndsWithoutReadingIt)
{
    CIpcEvent exitEvent(Zav::display::ExitEventName());
    ::SetEvent(exitEvent.GetHandle());
    // Written by hand instead of through Send, because no worker runs yet to acknowledge the
    // command. Both the exit event and the command are pending when the thread starts, so the test
    // shows which one wins.
    ASSERT_TRUE(parent_->Link().WriteCommand(CMD_PLAY));
    ASSERT_TRUE(parent_->Link().SetEvent(EVT_NEW_SETTINGS));
    Start();
    window_.Collect(true);
    EXPECT_EQ(1, window_.Closes());
    EXPECT_TRUE(parent_->CloseSignalled(2000));
    EXPECT_FALSE(parent_->Link().IsEventSignalled(EVT_SETTINGS_READ, 0));
    // The play hook would have made this 4.
    EXPECT_EQ(0, doc_->m_nSurveyState);
}

TEST_F(WorkerLoopTest, HeldDocumentLockSkipsTheOperationsThenTheyWork)
{
    Publish();
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 1;
    time.wDay = 2;
    survey_->WriteResults(time, 1.0, 2.0, 3.0, 4.0);
    Start();
    // While the test holds the lock, init and play each wait 200 ms, give up and post nothing, but
    // the commands are acknowledged and the loop goes on.
    ASSERT_TRUE(doc_->m_pLock->Lock(2000));
    ASSERT_TRUE(parent_->Send(CMD_INIT));
    ASSERT_TRUE(parent_->Send(CMD_PLAY));
    // Read only once the play command's wait of 200 ms ran out.
    ASSERT_TRUE(parent_->Send(CMD_HEARTBEAT));
    doc_->m_pLock->Unlock();
    window_.Collect(false);
    EXPECT_EQ(std::vector<int>{}, window_.Codes());
    EXPECT_EQ(0, doc_->m_nSurveyState);
    // The skipped init is not made up for later; the controller has to send it again.
    ASSERT_TRUE(parent_->Send(CMD_INIT));
    ASSERT_TRUE(window_.WaitForCode(1, 1));
    SetViewsReady();
    ASSERT_TRUE(doc_->m_pLock->Lock(2000));
    ASSERT_TRUE(parent_->Send(CMD_RES_UPDATE));
    ASSERT_TRUE(parent_->Send(CMD_HEARTBEAT));  // the results' wait ran out
    doc_->m_pLock->Unlock();
    SendAll({CMD_RES_UPDATE});
    // A single 8 for two results updates: the one sent while the lock was held left no code.
    EXPECT_EQ((std::vector<int>{1, 8}), window_.Codes());
    EXPECT_EQ(1.0, doc_->m_Results.easting);
}

TEST_F(WorkerLoopTest, StartWithoutPrefixMakesNothingAndStopDoesNothing)
{
    ::unsetenv(CChildProcess::kPrefixVariable);
    EXPECT_FALSE(app_->StartWorkerThread(RunCountingWorker, &setup_));
    EXPECT_EQ(nullptr, app_->m_pChildProcess);
    EXPECT_EQ(nullptr, app_->m_pExitEvent);
    EXPECT_EQ(nullptr, app_->m_pWorkerThread);
    app_->StopWorkerThread();
    app_->StopWorkerThread();
}

TEST_F(WorkerLoopTest, StandaloneStartPostsFourteenAndMakesNothing)
{
    app_->m_bStandalone = TRUE;
    EXPECT_TRUE(app_->StartWorkerThread(RunCountingWorker, &setup_));
    EXPECT_EQ(nullptr, app_->m_pWorkerThread);
    window_.Collect(false);
    EXPECT_EQ(std::vector<int>{14}, window_.Codes());
}

TEST_F(WorkerLoopTest, ClosingTheDocumentStopsTheWorkerAndASecondStopDoesNothing)
{
    Start();
    // Without a running worker the null checks below would prove nothing.
    ASSERT_NE(nullptr, app_->m_pWorkerThread);
    doc_->OnCloseDocument();  // deletes the document
    doc_ = nullptr;
    EXPECT_EQ(nullptr, app_->m_pWorkerThread);
    EXPECT_EQ(nullptr, app_->m_pExitEvent);
    EXPECT_EQ(nullptr, app_->m_pChildProcess);
    app_->StopWorkerThread();
    EXPECT_TRUE(parent_->CloseSignalled(2000));
}

TEST_F(WorkerLoopTest, PollWithoutCommandAnswersMinusOneAndWithOneAcknowledges)
{
    // No worker thread runs here, so the test itself polls the link. It also deletes the link and
    // clears the pointer, which leaves nothing for TearDown to stop.
    app_->m_pChildProcess = new CChildProcess(parent_->Link().GetPrefix());
    EXPECT_EQ(-1, app_->PollControllerCommand());
    ASSERT_TRUE(parent_->Link().WriteCommand(CMD_RESET));
    ASSERT_TRUE(parent_->Link().SetEvent(EVT_NEW_SETTINGS));
    EXPECT_EQ(CMD_RESET, app_->PollControllerCommand());
    EXPECT_TRUE(parent_->Link().IsEventSignalled(EVT_SETTINGS_READ, 0));
    delete app_->m_pChildProcess;
    app_->m_pChildProcess = nullptr;
}

TEST(DspApp, NamesItselfAsTheFrameworkDisplay)
{
    CDspApp app("display_name_test");
    CString name;
    // The call returns FALSE and still fills in the name.
    EXPECT_FALSE(app.GetDisplayName(name));
    EXPECT_STREQ("... Display", name);
    CString exitName;
    // The name carries the process id, which keeps the exit events of two running displays apart.
    exitName.Format("Exit Event %d", static_cast<int>(GetCurrentProcessId()));
    EXPECT_STREQ(exitName, Zav::display::ExitEventName());
    EXPECT_NE(0u, CDspApp::GetZavMessage());
    EXPECT_EQ(CDspApp::GetZavMessage(), RegisterWindowMessageA("_ZAVMESSAGE_PS"));
}

} // namespace
