// The framework's worker: the command loop and the reads of configuration,
// results and fix into the document. Every read runs under the worker's
// document lock, then the buffer's own lock, both held by guards so that no
// path out, an exception from a short or missing table included, leaves
// either held; nothing is thrown out of the worker thread.
#include "display/framework/dsp_worker_thread.h"

#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "display/framework/buffer_names.h"
#include "display/framework/controller_records.h"
#include "display/framework/dsp_app.h"
#include "display/framework/dsp_doc.h"
#include "display/framework/dsp_fault_log.h"
#include "display/framework/dsp_locks.h"
#include "display/framework/dsp_names.h"
#include "display/framework/dsp_stop_signals.h"
#include "display/framework/dsp_worker_guard.h"
#include "foundation/log/log.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/computations/adjust_def.h"
#include "survey_config/header/hdr_sub_list.h"
#include "survey_config/lists/template_table.h"
#include "survey_config/sound_velocity/velocity_profile_records.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/window_message_ids.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/system_time.h"
#include "platform/win32/waits.h"

using Zav::display::BufferLockGuard;
using Zav::display::DocumentLockGuard;
using Zav::display::LogFault;
using Zav::display::Waits;

namespace {

// Opens a reader on the buffer named by record `r` of table 2 into `into`
// (null for no name or no record); false when the name's copy met a shrink
// by another process (the settings buffer is broken, and `into` stays null).
[[nodiscard]] bool OpenNamedBuffer(CIpcBuffer& settings, int r, CIpcBuffer*& into)
{
    into = nullptr;
    const Zav::display::BufferNameRead read = Zav::display::ReadBufferName(settings, r);
    switch (read.copy) {
    case CIpcBuffer::RecordCopy::NotWhole:
        return false;
    case CIpcBuffer::RecordCopy::NoSuchRecord:
        return true;
    case CIpcBuffer::RecordCopy::Done:
        if (!read.name.IsEmpty()) {
            into = new CIpcBuffer(read.name, 0);
        }
        return true;
    }
    return false;
}

bool IsSet(CIpcEvent* event)
{
    return event != nullptr && WaitForSingleObject(event->GetHandle(), 0) == WAIT_OBJECT_0;
}

// Whether record 1 of table t exists (t counted from 1).
bool HasFirstRecord(const CIpcBuffer& buffer, int t)
{
    return static_cast<std::uint32_t>(t) <= buffer.GetTableCount() && buffer.GetRecordCount(t) >= 1;
}

using Zav::display::Guarded;

// Record r of table t into `to`, as CIpcBuffer::ReadRecord answers. A copy
// that met a shrink by another process (NotWhole) leaves `to` as it was and
// makes the buffer broken for the worker, as a lock refused on a broken
// object does (broken_buffer.h): nothing read from the buffer is to be used.
[[nodiscard]] CIpcBuffer::RecordCopy ReadWhole(CIpcBuffer& buffer, int t, int r, void* to, UINT size)
{
    const CIpcBuffer::RecordCopy copy = buffer.ReadRecord(t, r, to, size);
    if (copy == CIpcBuffer::RecordCopy::NotWhole) {
        Zav::display::NoteBrokenBuffer(buffer);
    }
    return copy;
}

// Whether the reads of a batch were all whole; when not, the buffer is
// broken for the worker (ReadWhole).
[[nodiscard]] bool BatchWhole(CIpcBuffer& buffer)
{
    if (!buffer.CopyBroken()) {
        return true;
    }
    Zav::display::NoteBrokenBuffer(buffer);
    return false;
}

} // namespace

CDspWorkerThread::CDspWorkerThread() = default;

CDspWorkerThread::~CDspWorkerThread()
{
    CloseBuffers();
    delete m_pTriggerBuffer;
    delete m_pExitEvent;
    delete m_pReadDataEvent;
}

void CDspWorkerThread::CloseBuffers()
{
    delete m_pResultsBuffer;
    delete m_pFixBuffer;
    delete m_pBuffer6;
    delete m_pBuffer7;
    m_pResultsBuffer = m_pFixBuffer = m_pBuffer6 = m_pBuffer7 = nullptr;
}

void CDspWorkerThread::Attach(CDspDoc* document)
{
    m_pDoc = document;
    m_pApp = dynamic_cast<CDspApp*>(AfxGetApp());
    CWnd* main = m_pApp != nullptr ? m_pApp->m_pMainWnd : nullptr;
    m_hMainWnd = main != nullptr ? main->GetSafeHwnd() : nullptr;
    m_pExitEvent = new CIpcEvent(Zav::display::ExitEventName());
    m_pReadDataEvent = new CIpcEvent(Zav::display::ReadDataEventName());
    m_pDocLock = new CSingleLock(document != nullptr ? document->m_pMutex : nullptr, FALSE);
}

void CDspWorkerThread::EndLoop(const char* why)
{
    m_endReason = why;
}

void CDspWorkerThread::Detach()
{
    if (m_pApp != nullptr) {
        m_pApp->EndBound().Begin(m_endReason, Waits().endBoundMs);
        m_pApp->EndBound().Step(Zav::display::DspEndBound::kWorkerClose);
    }
    if (m_pDocLock != nullptr) {
        m_pDocLock->Unlock();
        delete m_pDocLock;
        m_pDocLock = nullptr;
    }
    if (m_pApp != nullptr && m_pApp->m_pChildProcess != nullptr && !m_pApp->m_pChildProcess->SetEvent(EVT_CLOSE)) {
        // The controller would never hear of the end through it: the exit
        // code names it, as for the link's other events.
        m_pApp->NoteBrokenLink(Zav::ChildProcessCodes::kBrokenEventExitCode + EVT_CLOSE);
        QLog::LogPrintf(QLog::Error, "Display worker: %s", m_pApp->DescribeBrokenLink().c_str());
    }
    if (m_hMainWnd != nullptr) {
        ::PostMessage(m_hMainWnd, WM_CLOSE, 0, 0);
    }
    if (m_pApp != nullptr) {
        m_pApp->EndBound().Step(Zav::display::DspEndBound::kFrameClose);
    }
}

void CDspWorkerThread::PostCode(int code)
{
    if (m_hMainWnd != nullptr) {
        ::PostMessage(m_hMainWnd, WM_TIMER, static_cast<WPARAM>(code), 0);
    }
}

CIpcBuffer* CDspWorkerThread::SettingsBuffer() const
{
    if (m_pApp == nullptr || m_pApp->m_pChildProcess == nullptr) {
        return nullptr;
    }
    return m_pApp->m_pChildProcess->GetSettingsBuffer();
}

void CDspWorkerThread::Run()
{
    bool initialised = false;
    bool pendingData = false;
    const ULONGLONG started = GetTickCount64();
    ULONGLONG lastControllerCheck = started;
    for (;;) {
        if (IsSet(m_pExitEvent)) {
            return EndLoop("the exit event");
        }
        // Asked to end by a signal: the display closes as after CMD_EXIT,
        // and its close removes what it made.
        if (const int signal = Zav::display::StopSignalReceived()) {
            QLog::LogPrintf(QLog::Warning, "Display worker: %s received; the display ends",
                            Zav::display::StopSignalName(signal));
            return EndLoop("a stop signal");
        }
        // A display whose controller died would otherwise run for ever: it
        // ends as after CMD_EXIT.
        const ULONGLONG now = GetTickCount64();
        if (now - lastControllerCheck >= Waits().controllerCheckMs) {
            lastControllerCheck = now;
            if (m_pApp != nullptr && !m_pApp->IsControllerRunning()) {
                QLog::LogPrintf(QLog::Warning, "Display worker: the controller has ended");
                return EndLoop("the controller's end");
            }
        }
        int command = m_pApp != nullptr ? m_pApp->PollControllerCommand() : CMD_UNDEFINED;
        // A link that no controller serves never brings a command: the start
        // ends, as one without a link does, instead of waiting for ever.
        if (m_pApp != nullptr && m_pApp->m_pChildProcess != nullptr && !m_pApp->HasControllerAnswered() &&
            GetTickCount64() - started >= Waits().controllerAnswerMs) {
            m_pApp->NoteControllerSilent(Waits().controllerAnswerMs);
            return EndLoop("a controller that never answered");
        }
        // Nothing can reach a display whose link broke for good, not even
        // CMD_EXIT: it ends as after CMD_EXIT, with the exit code that names
        // the object to its controller.
        if (m_pApp != nullptr && m_pApp->IsLinkBroken()) {
            if (m_pApp->IsCommandEventBroken()) {
                QLog::LogPrintf(QLog::Error, "Display worker: the controller's command event is broken (%s); "
                                "the display ends", m_pApp->DescribeBrokenLink().c_str());
            } else {
                QLog::LogPrintf(QLog::Error, "Display worker: %s; the display ends",
                                m_pApp->DescribeBrokenLink().c_str());
            }
            return EndLoop("a broken link");
        }
        if (command < CMD_INIT || command > CMD_SPLIT) {
            // Heartbeats and device settings are the controller's and need
            // nothing here; any other code is a fault of the link.
            if (command < CMD_UNDEFINED || command > CMD_DEVICE_SETTINGS) {
                LogFault(QLog::Warning, "Display worker: unknown controller command %d ignored", command);
            }
            command = CMD_UNDEFINED;
        }
        bool exitRequested = false;
        switch (command) {
        case CMD_INIT:
            initialised = Guarded("Initialize", [&] { return Initialize(); }) != 0;
            if (!initialised) {
                continue;
            }
            Guarded("ReadConfiguration", [&] { return ReadConfiguration(); });
            Guarded("ReadResults", [&] { return ReadResults(); });
            PostCode(DSP_INIT_DONE);
            break;
        case CMD_PLAY:
            Guarded("OnPlay", [&] { return OnPlay(); });
            if (initialised) PostCode(DSP_PLAY);
            break;
        case CMD_RESET:
            if (initialised) PostCode(DSP_RESET);
            break;
        case CMD_SETTINGS:
            if (initialised) {
                if (Guarded("ReadConfiguration", [&] { return ReadConfiguration(); }) != 0) {
                    PostCode(DSP_SETTINGS_CHANGED);
                }
                if (Guarded("ReadResults", [&] { return ReadResults(); }) != 0) {
                    PostCode(DSP_RESULTS_READ);
                }
            }
            break;
        case CMD_STOP:
            Guarded("OnStop", [&] { return OnStop(); });
            if (initialised) PostCode(DSP_STOP);
            break;
        case CMD_PAUSE:
            Guarded("OnPause", [&] { return OnPause(); });
            if (initialised) PostCode(DSP_PAUSE);
            break;
        case CMD_EXIT:
            exitRequested = true;
            break;
        case CMD_RES_UPDATE:
            if (initialised && Guarded("ReadResults", [&] { return ReadResults(); }) != 0) {
                PostCode(DSP_RESULTS_READ);
            }
            break;
        case CMD_RAW_UPDATE:
            if (m_nDataMode == 1) {
                pendingData |= Guarded("ReadData", [&] { return ReadData(); }) != 0;
            } else if (m_nDataMode == 2) {
                if (Guarded("ReadData", [&] { return ReadData(); }) != 0) {
                    PostCode(DSP_NEW_DATA);
                }
            }
            break;
        case CMD_RECORD:
            Guarded("OnRecord", [&] { return OnRecord(); });
            break;
        case CMD_FIX_UPDATE:
            if (initialised && Guarded("ReadFix", [&] { return ReadFix(); }) != 0) {
                PostCode(DSP_NEW_FIX);
            }
            break;
        case CMD_SPLIT:
            Guarded("OnSplit", [&] { return OnSplit(); });
            break;
        default:
            break;
        }
        if (!initialised || exitRequested) {
            if (exitRequested) {
                return EndLoop("CMD_EXIT acknowledged");
            }
            continue;
        }
        if (m_nDataMode == 3) {
            pendingData |= Guarded("ReadData", [&] { return ReadData(); }) != 0;
        }
        if (!IsSet(m_pReadDataEvent)) {
            continue;
        }
        if (m_nDataMode == 0) {
            pendingData |= Guarded("ReadData", [&] { return ReadData(); }) != 0;
        }
        if (pendingData) {
            pendingData = false;
            PostCode(DSP_NEW_DATA);
        }
        ::ResetEvent(m_pReadDataEvent->GetHandle());
    }
}

int CDspWorkerThread::Initialize()
{
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    int result = 0;
    CIpcBuffer* settings = SettingsBuffer();
    {
        BufferLockGuard settingsLock(settings);
        if (settingsLock.Held()) {
            result = Guarded("reading the configuration", [&] {
                // A repeated CMD_INIT reads the configuration afresh: the
                // lists would otherwise hold both and Find answer the first.
                m_pDoc->ClearConfigurationLists();
                m_pDoc->OnConfigurationCleared();
                if (HasFirstRecord(*settings, 2)) {
                    CloseBuffers();
                    // A name whose copy was not whole is no missing name:
                    // the start ends as at a broken settings buffer.
                    if (!OpenNamedBuffer(*settings, 5, m_pFixBuffer) ||
                        !OpenNamedBuffer(*settings, 4, m_pResultsBuffer) ||
                        !OpenNamedBuffer(*settings, 6, m_pBuffer6) || !OpenNamedBuffer(*settings, 7, m_pBuffer7)) {
                        Zav::display::NoteBrokenBuffer(*settings);
                        return 0;
                    }
                }
                // A batch: each list's answer is the buffer's CopyBroken,
                // which its end judges (BatchWhole).
                static_cast<void>(m_pDoc->m_SysDefList.ReadFromSharedMemory(*settings, 4));
                static_cast<void>(m_pDoc->m_NodeDefList.ReadFromSharedMemory(*settings, 6));
                static_cast<void>(m_pDoc->m_ObsDefList.ReadFromSharedMemory(*settings, 7));
                static_cast<void>(m_pDoc->m_HdrList.ReadFromSharedMemory(*settings, 3));
                if (!BatchWhole(*settings)) {
                    return 0;
                }
                unsigned char setup[Zav::display::kGeodeticSetupSize] = {};
                // A table with no record leaves the setup zeros.
                if (ReadWhole(*settings, 12, 1, setup, sizeof setup) == CIpcBuffer::RecordCopy::NotWhole) {
                    return 0;
                }
                std::memcpy(m_pDoc->m_GeodeticSetup, setup, sizeof setup);
                return 1;
            });
        }
    }
    delete m_pTriggerBuffer;
    m_pTriggerBuffer = nullptr;
    Guarded("opening the trigger buffer", [&] {
        m_pTriggerBuffer = new CIpcBuffer(CString(Zav::display::trigger_buffer_name().c_str()), 0);
        return 1;
    });
    return result;
}

int CDspWorkerThread::ReadConfiguration()
{
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    CIpcBuffer* settings = SettingsBuffer();
    BufferLockGuard settingsLock(settings);
    if (!settingsLock.Held()) {
        return 0;
    }
    return Guarded("reading the changeable configuration", [&] {
        CDspDoc& doc = *m_pDoc;
        // A batch: each list's answer is the buffer's CopyBroken, which its
        // end judges (BatchWhole).
        doc.m_EsDtmDefList.DeleteAll();
        static_cast<void>(doc.m_EsDtmDefList.ReadFromSharedMemory(*settings, 15));
        doc.m_SnippetSettings.RemoveAll();
        static_cast<void>(doc.m_SnippetSettings.ReadFromSharedMemory(*settings, 16));
        doc.m_ObjDefList.DeleteAll();
        static_cast<void>(doc.m_ObjDefList.ReadFromSharedMemory(*settings, 5));
        doc.m_AnchorDefList.DeleteAll();
        static_cast<void>(doc.m_AnchorDefList.ReadFromSharedMemory(*settings, 13));
        ReadComputations(*settings);
        if (doc.m_pVelocityProfile != nullptr) {
            CHdrSubList heads;
            CHdrSubList items;
            static_cast<void>(heads.ReadFromSharedMemory(*settings, 19));
            static_cast<void>(items.ReadFromSharedMemory(*settings, 20));
            ReadVelocityProfileRecords(*doc.m_pVelocityProfile, heads, items, true);
        }
        if (HasFirstRecord(*settings, 18)) {
            std::int32_t state = doc.m_nSurveyState;
            // The record is there (HasFirstRecord): anything but a whole
            // copy ends the read, a broken buffer said by ReadWhole.
            if (ReadWhole(*settings, 18, 1, &state, sizeof state) != CIpcBuffer::RecordCopy::Done) {
                return 0;
            }
            doc.m_nSurveyState = state;
            if (state >= 0 && state <= 2) {
                doc.m_bOnline = 1;
            } else if (state >= 3 && state <= 5) {
                doc.m_bOnline = 0;
            }
        }
        ReadProjectInfo(*settings);
        return BatchWhole(*settings) ? 1 : 0;
    });
}

void CDspWorkerThread::ReadComputations(CIpcBuffer& settings)
{
    CDspDoc& doc = *m_pDoc;
    doc.m_AdjDefList.DeleteAll();
    // Computation k uses tables 21 + 2k (setup) and 22 + 2k (usages); fewer
    // than 22 tables hold none.
    const int pairs = GetComputationPairCount(settings.GetTableCount());
    for (int k = 0; k < pairs; ++k) {
        const int setupTable = eTableFirstComputation + 2 * k;
        const int usageTable = setupTable + 1;
        auto definition = std::make_unique<CAdjustDef>();
        // A table with no record leaves the setup as made.
        if (ReadWhole(settings, setupTable, 1, &definition->Setup(), sizeof(sAdjustSetup)) ==
            CIpcBuffer::RecordCopy::NotWhole) {
            return;
        }
        const std::uint32_t count = std::min(settings.GetRecordCount(usageTable), settings.GetSlotCount(usageTable));
        for (std::uint32_t i = 1; i <= count; ++i) {
            auto usage = std::make_unique<sAdjustObs>();
            usage->Init();
            // Within the table's records and slots: only a shrink refuses
            // the copy, and the read ends there.
            if (ReadWhole(settings, usageTable, static_cast<int>(i), &usage->Record, sizeof usage->Record) !=
                CIpcBuffer::RecordCopy::Done) {
                return;
            }
            usage->Observation = doc.m_ObsDefList.Find(usage->Record.ObservationId);
            if (definition->AddObservation(usage.get())) {
                usage.release();  // the computation owns it now
            }
        }
        doc.m_AdjDefList.Append(definition.release());
    }
}

void CDspWorkerThread::ReadProjectInfo(CIpcBuffer& settings)
{
    constexpr UINT kTextLimit = 260;
    for (CString& text : m_pDoc->m_ProjectTexts) {
        text.Empty();
    }
    m_pDoc->m_ProjectNames.clear();
    auto readText = [&](int t, int r) {
        char text[kTextLimit + 1] = {};
        // A copy that was not whole leaves the text empty (ReadWhole said
        // the buffer broken, and the batch's end refuses it); no record
        // leaves it empty too.
        switch (ReadWhole(settings, t, r, text, kTextLimit)) {
        case CIpcBuffer::RecordCopy::Done:
        case CIpcBuffer::RecordCopy::NoSuchRecord:
        case CIpcBuffer::RecordCopy::NotWhole:
            break;
        }
        return CString(std::string(text, strnlen(text, kTextLimit)).c_str());
    };
    for (int t = 8; t <= 10; ++t) {
        if (HasFirstRecord(settings, t)) {
            m_pDoc->m_ProjectTexts[t - 8] = readText(t, 1);
        }
    }
    if (settings.GetTableCount() >= 11) {
        const std::uint32_t count = std::min(settings.GetRecordCount(11), settings.GetSlotCount(11));
        for (std::uint32_t r = 1; r <= count; ++r) {
            m_pDoc->m_ProjectNames[static_cast<int>(r) - 1] = readText(11, static_cast<int>(r));
        }
    }
}

int CDspWorkerThread::ReadResults()
{
    if (m_pDoc == nullptr || !m_pDoc->m_bViewsReady) {
        return 0;
    }
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    BufferLockGuard resultsLock(m_pResultsBuffer);
    if (!resultsLock.Held() || !HasFirstRecord(*m_pResultsBuffer, 1)) {
        return 0;
    }
    Zav::display::sResultsRecord results{};
    // The record is there (HasFirstRecord): anything but a whole copy ends
    // the read.
    if (ReadWhole(*m_pResultsBuffer, 1, 1, &results, sizeof results) != CIpcBuffer::RecordCopy::Done) {
        return 0;
    }
    m_pDoc->m_Results = results;
    if (HasFirstRecord(*m_pResultsBuffer, 2)) {
        unsigned char header[Zav::display::kResultsHeaderSize] = {};
        if (ReadWhole(*m_pResultsBuffer, 2, 1, header, sizeof header) != CIpcBuffer::RecordCopy::Done) {
            return 0;
        }
        if (std::memcmp(header, m_pDoc->m_ResultsHeader, sizeof header) != 0) {
            std::memcpy(m_pDoc->m_ResultsHeader, header, sizeof header);
            m_pDoc->m_bResultsChanged = 1;
        }
    }
    return 1;
}

int CDspWorkerThread::ReadFix()
{
    if (m_pDoc == nullptr) {
        return 0;
    }
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    BufferLockGuard fixLock(m_pFixBuffer);
    if (!fixLock.Held() || !HasFirstRecord(*m_pFixBuffer, 1)) {
        return 0;
    }
    Zav::display::sFixRecord fix{};
    if (ReadWhole(*m_pFixBuffer, 1, 1, &fix, sizeof fix) != CIpcBuffer::RecordCopy::Done) {
        return 0;
    }
    m_pDoc->m_Fix = fix;
    return 1;
}

int CDspWorkerThread::ChangeSurveyState(int (*next)(int))
{
    if (m_pDoc == nullptr) {
        return 0;
    }
    DocumentLockGuard documentLock(m_pDocLock, Waits().documentLockMs);
    if (!documentLock.Held()) {
        return 0;
    }
    m_pDoc->m_nSurveyState = next(m_pDoc->m_nSurveyState);
    return 1;
}

int CDspWorkerThread::OnStop()
{
    return ChangeSurveyState([](int s) { return s >= 0 && s <= 2 ? 0 : s >= 3 && s <= 5 ? 3 : s; });
}

int CDspWorkerThread::OnRecord()
{
    return ChangeSurveyState([](int) { return 1; });
}

int CDspWorkerThread::OnPause()
{
    return ChangeSurveyState([](int s) { return s >= 0 && s <= 2 ? 2 : s >= 3 && s <= 5 ? 5 : s; });
}

int CDspWorkerThread::OnPlay()
{
    return ChangeSurveyState([](int) { return 4; });
}

int CDspWorkerThread::OnSplit()
{
    return 1;
}
