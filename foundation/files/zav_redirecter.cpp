// The redirected child: pipes whose child ends alone are inheritable and are
// closed in the runner as soon as the child has them, a reader thread that
// forwards each chunk it reads, and a watcher thread that waits for the
// child, lets the reader finish and only then sends the end message, so the
// end message comes last and once.
#include "foundation/files/zav_redirecter.h"

#include <algorithm>
#include <string>

#include "platform/win32/file_system.h"
#include "platform/win32/handles.h"
#include "platform/win32/last_error.h"
#include "platform/win32/pipe.h"
#include "platform/win32/waits.h"

namespace {

// How often the watcher looks whether the reader has finished before it
// cancels a read that waits on a pipe held open by someone else.
constexpr DWORD kReaderCheckMilliseconds = 100;

// A worker thread that does not delete itself, so it can be waited for.
CWinThread* BeginJoinableThread(AFX_THREADPROC function, LPVOID parameter) {
  CWinThread* thread = AfxBeginThread(function, parameter, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (thread == nullptr) return nullptr;
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  return thread;
}

void JoinAndDelete(CWinThread*& thread) {
  if (thread == nullptr) return;
  WaitForSingleObject(thread->m_hThread, INFINITE);
  delete thread;
  thread = nullptr;
}

bool IsFolderAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

CZAVRedirecter::CZAVRedirecter() = default;

CZAVRedirecter::~CZAVRedirecter() {
  Terminate();
  WaitForWatcher();
  Close();
}

bool CZAVRedirecter::SetProgram(LPCSTR path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || IsFolderAttributes(attributes)) return false;
  m_strProgram = path;
  return true;
}

bool CZAVRedirecter::SetCommandLine(LPCSTR command_line) {
  m_strCommandLine = command_line != nullptr ? command_line : "";
  return true;
}

bool CZAVRedirecter::SetWorkingFolder(LPCSTR path) {
  if (path == nullptr || !IsFolderAttributes(GetFileAttributesA(path))) return false;
  m_strWorkingFolder = path;
  return true;
}

bool CZAVRedirecter::Start(HWND window) {
  if (m_pWatcher != nullptr) {
    if (WaitForSingleObject(m_pWatcher->m_hThread, 0) != WAIT_OBJECT_0) return false;
    WaitForWatcher();
  }
  ReleaseProcess();
  m_bEnded = false;
  if (!CreatePipes()) return false;
  if (!StartProcess()) return false;
  if (window == nullptr) return true;

  m_hWindow = window;
  m_pReader = BeginJoinableThread(&CZAVRedirecter::ReaderThread, this);
  if (m_pReader == nullptr) return false;
  m_pWatcher = BeginJoinableThread(&CZAVRedirecter::WatcherThread, this);
  return m_pWatcher != nullptr;
}

bool CZAVRedirecter::Terminate() {
  std::lock_guard lock(m_processLock);
  if (m_processInfo.hProcess != nullptr) TerminateProcess(m_processInfo.hProcess, 0);
  return true;
}

bool CZAVRedirecter::CreatePipes() {
  SECURITY_ATTRIBUTES private_handles{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  HANDLE output_read = nullptr;
  HANDLE output_write = nullptr;
  if (!CreatePipe(&output_read, &output_write, &private_handles, 0)) return false;
  HANDLE input_read = nullptr;
  HANDLE input_write = nullptr;
  if (!CreatePipe(&input_read, &input_write, &private_handles, 0)) {
    CloseHandle(output_read);
    CloseHandle(output_write);
    return false;
  }
  // Only the ends the child uses may reach it.
  if (!SetHandleInformation(output_write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) ||
      !SetHandleInformation(input_read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    for (HANDLE handle : {output_read, output_write, input_read, input_write}) CloseHandle(handle);
    return false;
  }
  ClosePipes();  // what an earlier run left
  m_hOutputRead = output_read;
  m_hChildOutputWrite = output_write;
  m_hChildInputRead = input_read;
  m_hInputWrite = input_write;
  return true;
}

bool CZAVRedirecter::StartProcess() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = m_hChildInputRead;
  startup.hStdOutput = m_hChildOutputWrite;
  startup.hStdError = m_hChildOutputWrite;
  std::string command_line(m_strCommandLine.GetString());
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessA(m_strProgram, command_line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                                      m_strWorkingFolder.IsEmpty() ? nullptr : m_strWorkingFolder.GetString(),
                                      &startup, &process);
  // The child holds its own copies now; ours would keep the output open
  // after the child's end, and its input open for ever.
  CloseIfOpen(m_hChildOutputWrite);
  CloseIfOpen(m_hChildInputRead);
  if (!started) return false;
  std::lock_guard lock(m_processLock);
  m_processInfo = process;
  return true;
}

void CZAVRedirecter::Close() {
  if (m_pWatcher != nullptr) {
    Terminate();
    WaitForWatcher();
  }
  ReleaseProcess();
  StopReader();
  ClosePipes();
  m_hWindow = nullptr;
}

UINT CZAVRedirecter::ReaderThread(LPVOID self) {
  static_cast<CZAVRedirecter*>(self)->ReadOutput();
  return 0;
}

UINT CZAVRedirecter::WatcherThread(LPVOID self) {
  static_cast<CZAVRedirecter*>(self)->WatchChild();
  return 0;
}

void CZAVRedirecter::ReadOutput() {
  char buffer[kChunkSize + 1];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(m_hOutputRead, buffer, kChunkSize, &count, nullptr)) {
      if (GetLastError() != ERROR_OPERATION_ABORTED) return;
      // Cancelled: pass on what is there without waiting for more.
      DWORD available = 0;
      while (PeekNamedPipe(m_hOutputRead, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        if (!ReadFile(m_hOutputRead, buffer, std::min(available, kChunkSize), &count, nullptr) || count == 0) return;
        Forward(buffer, count);
      }
      return;
    }
    if (count == 0) return;
    Forward(buffer, count);
  }
}

void CZAVRedirecter::Forward(char* buffer, DWORD count) {
  buffer[count] = '\0';
  const CString text(buffer);  // ends early at a zero byte inside the chunk
  if (m_hWindow != nullptr) {
    SendMessage(m_hWindow, WM_REDIRECT_OUTPUT, count, reinterpret_cast<LPARAM>(text.GetString()));
  }
}

void CZAVRedirecter::WatchChild() {
  DWORD exit_code = 0;
  const bool had_child = m_processInfo.hProcess != nullptr;
  if (had_child) {
    WaitForSingleObject(m_processInfo.hProcess, INFINITE);
    GetExitCodeProcess(m_processInfo.hProcess, &exit_code);
  }
  StopReader();
  if (had_child && m_hWindow != nullptr) {
    SendMessage(m_hWindow, WM_REDIRECT_ENDED, 0, static_cast<LPARAM>(exit_code));
  }
  ReleaseProcess();
  ClosePipes();
  m_hWindow = nullptr;
  m_bEnded = true;
}

void CZAVRedirecter::StopReader() {
  if (m_pReader == nullptr) return;
  while (WaitForSingleObject(m_pReader->m_hThread, kReaderCheckMilliseconds) == WAIT_TIMEOUT) {
    CancelIoEx(m_hOutputRead, nullptr);
  }
  JoinAndDelete(m_pReader);
}

void CZAVRedirecter::WaitForWatcher() { JoinAndDelete(m_pWatcher); }

void CZAVRedirecter::ReleaseProcess() {
  std::lock_guard lock(m_processLock);
  if (m_processInfo.hProcess != nullptr) CloseHandle(m_processInfo.hProcess);
  if (m_processInfo.hThread != nullptr) CloseHandle(m_processInfo.hThread);
  m_processInfo = PROCESS_INFORMATION{};
}

void CZAVRedirecter::ClosePipes() {
  CloseIfOpen(m_hChildInputRead);
  CloseIfOpen(m_hInputWrite);
  CloseIfOpen(m_hOutputRead);
  CloseIfOpen(m_hChildOutputWrite);
}

void CZAVRedirecter::CloseIfOpen(HANDLE& handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  handle = INVALID_HANDLE_VALUE;
}
