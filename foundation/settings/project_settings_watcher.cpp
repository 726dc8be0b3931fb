// The reload watcher of the project settings: a thread that waits for the
// console's named settings event and reloads the file, and that a stop event
// ends at once, even while the settings event stays set.
#include "foundation/settings/project_settings.h"

#include <mutex>

#include "platform/mfc/exception.h"
#include "platform/win32/synchronization.h"
#include "platform/win32/waits.h"

namespace {

// After a good reload the shared event stays set this long, so the watchers
// of other programs see it, before this one resets it.
constexpr DWORD kResetDelayMs = 100;
// A failed reload is retried after this pause rather than at once.
constexpr DWORD kRetryDelayMs = 1000;
// How long the destruction waits for the thread before it says so and waits on.
constexpr DWORD kStopWaitMs = 1000;

std::mutex& EventNameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& EventName() {
  static std::string name = Zav::project_settings::kSettingsEventName;
  return name;
}

}  // namespace

namespace Zav::project_settings {

std::string set_settings_event_name(std::string name) {
  std::lock_guard lock(EventNameMutex());
  if (name.empty()) name = kSettingsEventName;
  std::swap(name, EventName());
  return name;
}

std::string settings_event_name() {
  std::lock_guard lock(EventNameMutex());
  return EventName();
}

}  // namespace Zav::project_settings

void CProjectSettings::StartWatcher(bool watch) {
  if (!watch) return;
  try {
    const std::string name = Zav::project_settings::settings_event_name();
    settingsEvent_ = std::make_unique<CEvent>(FALSE, TRUE, name.c_str());
    stopEvent_ = std::make_unique<CEvent>(FALSE, FALSE);
  } catch (CException* error) {
    // Without its events the object simply does not watch.
    error->Delete();
    settingsEvent_.reset();
    stopEvent_.reset();
    return;
  }
  CWinThread* thread = AfxBeginThread(&CProjectSettings::WatcherThreadEntry, this, THREAD_PRIORITY_NORMAL, 0,
                                      CREATE_SUSPENDED);
  if (thread == nullptr) {
    settingsEvent_.reset();
    stopEvent_.reset();
    return;
  }
  thread->m_bAutoDelete = FALSE;
  watcher_.reset(thread);
  watcher_->ResumeThread();
}

void CProjectSettings::StopWatcher() {
  if (watcher_) {
    if (WaitForSingleObject(watcher_->m_hThread, 0) != WAIT_OBJECT_0) {
      stopEvent_->SetEvent();
      // The thread takes the stop event before anything else and only a
      // reload in progress can delay it; it is never terminated, as it may
      // hold the file or the record.
      if (WaitForSingleObject(watcher_->m_hThread, kStopWaitMs) == WAIT_TIMEOUT) {
        WaitForSingleObject(watcher_->m_hThread, INFINITE);
      }
    }
    watcher_.reset();
  }
  stopEvent_.reset();
  settingsEvent_.reset();
}

UINT CProjectSettings::WatcherThreadEntry(LPVOID self) {
  return static_cast<CProjectSettings*>(self)->WatcherThreadProc();
}

UINT CProjectSettings::WatcherThreadProc() {
  const HANDLE stop = stopEvent_->m_hObject;
  const HANDLE settings = settingsEvent_->m_hObject;
  // The stop event comes first: a wait reports the lowest signalled index.
  const HANDLE events[2] = {stop, settings};
  for (;;) {
    const DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (result != WAIT_OBJECT_0 + 1) return 0;  // stopped (the auto-reset event is consumed), or failed

    bool loaded = false;
    try {
      loaded = LoadFile(nullptr);
    } catch (CException* error) {
      error->Delete();
    } catch (...) {
      // Anything else (out of memory) counts as a failed reload.
    }
    // A good reload keeps the shared event set a moment for the others, then
    // resets it; a failed one leaves it set and waits before retrying. Both
    // pauses end at once on the stop event.
    if (WaitForSingleObject(stop, loaded ? kResetDelayMs : kRetryDelayMs) != WAIT_TIMEOUT) return 0;
    if (loaded) ResetEvent(settings);
  }
}
