// CIpcEvent: a named manual-reset event shared between processes, of which
// the controller link and the display's exit and read-data events are made.
// The event lives while any process holds it; users signal, reset and wait on
// its handle with SetEvent, ResetEvent and WaitForSingleObject.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/win32/types.h"

class CIpcEvent : public CObject {
public:
    // Creates the event `name` (manual reset, not signalled) or opens the
    // existing one, which keeps its state. When the platform refuses, the
    // handle is null and nothing is reported.
    explicit CIpcEvent(const CString& name);
    // Closes the handle.
    ~CIpcEvent() override;
    CIpcEvent(const CIpcEvent&) = delete;
    CIpcEvent& operator=(const CIpcEvent&) = delete;

    // The event's handle; null when it could not be made.
    HANDLE GetHandle() const { return m_hEvent; }
    const CString& GetName() const { return m_name; }

private:
    CString m_name;
    HANDLE m_hEvent;
};
