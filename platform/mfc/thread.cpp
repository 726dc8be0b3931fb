// CWinThread over the win32 layer's CreateThread: the thread runs the
// controlling function, then lets an auto-deleting object delete itself.
#include "platform/mfc/thread.h"

#include "platform/win32/handles.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread(AFX_THREADPROC function, LPVOID parameter)
    : m_pfnThreadProc(function), m_pThreadParams(parameter) {}

CWinThread::~CWinThread() {
  if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID self) {
  auto* thread = static_cast<CWinThread*>(self);
  const UINT result = thread->m_pfnThreadProc(thread->m_pThreadParams);
  thread->Delete();
  return result;
}

BOOL CWinThread::CreateThread(DWORD create_flags, UINT stack_size, LPSECURITY_ATTRIBUTES security) {
  if (m_pfnThreadProc == nullptr || m_hThread != nullptr) return FALSE;
  DWORD id = 0;
  // Always start suspended so m_hThread and m_nThreadID are set before the
  // function (and a self-deletion) can run.
  HANDLE handle = ::CreateThread(security, stack_size, &CWinThread::ThreadEntry, this,
                                 create_flags | CREATE_SUSPENDED, &id);
  if (handle == nullptr) return FALSE;
  m_hThread = handle;
  m_nThreadID = id;
  if ((create_flags & CREATE_SUSPENDED) == 0) ::ResumeThread(handle);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::SetThreadPriority(int priority) {
  priority_ = priority;
  return TRUE;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC function, LPVOID parameter, int priority, UINT stack_size,
                           DWORD create_flags, LPSECURITY_ATTRIBUTES security) {
  if (function == nullptr) return nullptr;
  auto* thread = new CWinThread(function, parameter);
  if (!thread->CreateThread(create_flags | CREATE_SUSPENDED, stack_size, security)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((create_flags & CREATE_SUSPENDED) == 0) {
    HANDLE handle = thread->m_hThread;
    ::ResumeThread(handle);  // from here on the thread may delete itself
  }
  return thread;
}
