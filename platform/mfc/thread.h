// Worker threads of the older code: AfxBeginThread starts a controlling
// function on a thread of the win32 layer and hands back its CWinThread, whose
// m_hThread can be waited for with WaitForSingleObject. As in the framework,
// an auto-deleting CWinThread (the default) deletes itself, and closes its
// handle, when the function returns: to wait for the thread, start it with
// CREATE_SUSPENDED, clear m_bAutoDelete, then ResumeThread, and delete the
// object after the wait.
#pragma once

#include "platform/mfc/object.h"
#include "platform/win32/threads.h"
#include "platform/win32/types.h"

using AFX_THREADPROC = UINT (*)(LPVOID parameter);

#ifndef THREAD_PRIORITY_LOWEST
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)
#endif

class CWinThread : public CObject {
  DECLARE_DYNAMIC(CWinThread)

 public:
  // A thread object for `function(parameter)`; nothing runs before
  // CreateThread.
  CWinThread(AFX_THREADPROC function, LPVOID parameter);
  // Closes the thread handle (the thread itself runs on).
  ~CWinThread() override;
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread (suspended with CREATE_SUSPENDED); FALSE when the
  // system cannot (the last error tells why).
  BOOL CreateThread(DWORD create_flags = 0, UINT stack_size = 0, LPSECURITY_ATTRIBUTES security = nullptr);
  // Lets a suspended thread run; the previous suspend count, or (DWORD)-1.
  DWORD ResumeThread();
  // Priorities are kept and reported but do not change the scheduling here.
  int GetThreadPriority() const { return priority_; }
  BOOL SetThreadPriority(int priority);
  operator HANDLE() const { return m_hThread; }  // NOLINT: implicit as in the framework

  // Deletes the object when m_bAutoDelete is set; called when the thread's
  // function has returned.
  virtual void Delete();

  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

 private:
  static DWORD WINAPI ThreadEntry(LPVOID self);

  int priority_ = THREAD_PRIORITY_NORMAL;
};

// Starts function(parameter) on a new thread and returns its (auto-deleting)
// CWinThread, or null when the thread cannot be started. create_flags may
// hold CREATE_SUSPENDED; stack_size 0 takes the default.
CWinThread* AfxBeginThread(AFX_THREADPROC function, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stack_size = 0, DWORD create_flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
