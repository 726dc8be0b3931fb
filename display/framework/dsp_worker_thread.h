// CDspWorkerThread: the display framework's worker. It runs for the display's
// life on its own thread, takes the controller's commands one at a time,
// copies the configuration, results and fix records into the document and
// tells the main window what happened by posting WM_TIMER codes
// (eDspTimerCode). It never touches a window otherwise.
#pragma once

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_event.h"
#include "platform/mfc/object.h"
#include "platform/mfc/sync_objects.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class CDspApp;
class CDspDoc;

// The codes posted to the main window as WM_TIMER ids and passed on to the
// views as update hints.
enum eDspTimerCode : int {
    DSP_INIT_DONE = 1,        // CMD_INIT succeeded
    DSP_SETTINGS_CHANGED = 2, // configuration re-read
    DSP_REFRESH_TICK = 3,     // the frame's own refresh timer
    DSP_RESET = 4,            // CMD_RESET received
    DSP_NEW_DATA = 5,         // new live data were read
    DSP_REBUILD_BACKGROUND = 6,
    DSP_NEW_FIX = 7,          // new fix record
    DSP_RESULTS_READ = 8,     // results read
    DSP_REDRAW = 9,
    DSP_TOOLBARS_REBUILT = 10,
    DSP_PLAY = 11,            // CMD_PLAY received
    DSP_PAUSE = 12,           // CMD_PAUSE received
    DSP_STOP = 13,            // CMD_STOP received
    DSP_STANDALONE = 14,      // standalone start: load the settings at once
    DSP_APP_PAUSE = 20,
    DSP_APP_PLAY = 21,
    DSP_APP_RECORD = 22,
    DSP_APP_STOP = 23,
};

class CDspWorkerThread : public CObject {
public:
    CDspWorkerThread();
    // Deletes the five buffers and both events; the document lock belongs to
    // Detach.
    ~CDspWorkerThread() override;
    CDspWorkerThread(const CDspWorkerThread&) = delete;
    CDspWorkerThread& operator=(const CDspWorkerThread&) = delete;

    // Stores the document, the running application and its main window,
    // opens "Exit Event <pid>" and "Read Data Event <pid>" and makes the
    // worker's own (unlocked) single lock on the document's mutex.
    void Attach(CDspDoc* document);
    // The command loop; returns when the exit event is set, on CMD_EXIT,
    // when the controller that started the display no longer runs, when a
    // stop signal was noted (StopSignalReceived), or when the controller has
    // announced no command within Waits().controllerAnswerMs of the loop's
    // start (the application's NoteControllerSilent says so).
    void Run();
    // Begins the display's end (CDspApp::EndBound, with why the loop
    // ended), unlocks and deletes the document lock, signals "_CLOSE" and
    // posts WM_CLOSE to the main window.
    void Detach();

    // Copies the latest fix record into the document; 1 when one was copied.
    virtual int ReadFix();
    // Copies the latest results record (once the views are ready) and the
    // results header into the document; 1 when anything was copied.
    virtual int ReadResults();
    // Opens the buffers named in table 2 and reads the system, node,
    // observation and header lists and the geodetic setup; 1 on success.
    virtual int Initialize();
    // Re-reads the changeable configuration tables; 1 on success.
    virtual int ReadConfiguration();
    // Hooks: the base versions change only the survey state, under the
    // document lock, and return 1 (OnSplit does nothing).
    virtual int OnStop();
    virtual int OnRecord();
    virtual int OnPause();
    virtual int OnPlay();
    virtual int OnSplit();
    // Reads new live records into the document; non-zero when anything new
    // was read.
    virtual int ReadData() = 0;

    // Empties the document's computations and reads one per pair of tables
    // from 21 on; the caller holds the document lock and the buffer's lock.
    void ReadComputations(CIpcBuffer& settings);
    // Fills the document's project texts and names from tables 8 to 11; the
    // caller holds the document lock and the settings buffer's lock.
    void ReadProjectInfo(CIpcBuffer& settings);

    int m_nDataMode = 0;

protected:
    // Posts `code` as WM_TIMER to the main window.
    void PostCode(int code);
    // The controller link's settings buffer; null without a link.
    CIpcBuffer* SettingsBuffer() const;
    // Survey-state change of a base hook under the document lock.
    int ChangeSurveyState(int (*next)(int));

    CDspApp* m_pApp = nullptr;
    CDspDoc* m_pDoc = nullptr;
    CIpcBuffer* m_pResultsBuffer = nullptr;
    CIpcBuffer* m_pFixBuffer = nullptr;
    CIpcBuffer* m_pBuffer6 = nullptr;
    CIpcBuffer* m_pBuffer7 = nullptr;
    CIpcBuffer* m_pTriggerBuffer = nullptr;
    HWND m_hMainWnd = nullptr;
    CIpcEvent* m_pExitEvent = nullptr;
    CIpcEvent* m_pReadDataEvent = nullptr;
    CSingleLock* m_pDocLock = nullptr;

private:
    void CloseBuffers();
    // Notes why the loop ended, for the end's bound.
    void EndLoop(const char* why);

    const char* m_endReason = "the worker's end";
};
