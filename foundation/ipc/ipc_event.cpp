// CIpcEvent over the platform's named events: create-or-open at construction,
// close at destruction.
#include "foundation/ipc/ipc_event.h"

#include "platform/win32/handles.h"
#include "platform/win32/synchronization.h"

CIpcEvent::CIpcEvent(const CString& name)
    : m_name(name), m_hEvent(CreateEventA(nullptr, TRUE, FALSE, name.GetString()))
{
}

CIpcEvent::~CIpcEvent()
{
    if (m_hEvent != nullptr) {
        CloseHandle(m_hEvent);
        m_hEvent = nullptr;
    }
}
