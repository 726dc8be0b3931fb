// CZAVRedirecter runs a console program as a child without a console, its
// standard input, output and error on anonymous pipes, and forwards what the
// child writes to a window of the caller chunk by chunk, followed by one
// message with the child's exit code: the way command-line tools are run with
// their output shown live in a dialog.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"
#include "platform/mfc/thread.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/process.h"
#include "platform/win32/types.h"

// Sent (synchronously, on the runner's reader thread) for each chunk the
// child wrote: wParam the number of bytes read (1 to 4096), lParam a pointer
// to a zero-terminated text of those bytes (cut at an earlier zero byte),
// valid only while the message is handled.
inline constexpr UINT WM_REDIRECT_OUTPUT = 0x2401;
// Sent once when the child has ended, after its last output message: wParam
// 0, lParam the child's exit code.
inline constexpr UINT WM_REDIRECT_ENDED = 0x2402;

class CZAVRedirecter : public CObject {
 public:
  // How many bytes the reader takes from the pipe at once.
  static constexpr DWORD kChunkSize = 4096;

  // Empty texts, no pipes (-1), no threads, no window, no child, not ended.
  CZAVRedirecter();
  // Ends a child that is still recorded (exit code 0), waits until the
  // watcher (and through it the reader) has finished, and releases the pipes
  // and handles that are still open.
  ~CZAVRedirecter() override;
  CZAVRedirecter(const CZAVRedirecter&) = delete;
  CZAVRedirecter& operator=(const CZAVRedirecter&) = delete;

  // Stores `path` and returns true when a file (not a folder) of that path
  // exists; otherwise false and the program stays as it was.
  bool SetProgram(LPCSTR path);
  // Stores the command line handed unchanged to the process start; it begins
  // with the program, which the child sees as its first argument. Always true.
  bool SetCommandLine(LPCSTR command_line);
  // Stores `path` as the child's current folder when it is a folder (true);
  // otherwise false. Empty (the default) means the caller's.
  bool SetWorkingFolder(LPCSTR path);

  // Starts the child (false while the threads of an earlier start still
  // run; the handles of an earlier windowless start are released): clears ended, makes the pipes (CreatePipes), starts the
  // program (StartProcess). Without a window (null) that is all: no thread
  // runs, and the caller owns the pipes and the process record (read them
  // with the accessors below; end with Terminate and Close). With a window,
  // a reader thread forwards the child's output to it and a watcher thread
  // waits for the child's end, lets the reader finish, sends
  // WM_REDIRECT_ENDED and cleans up (handles closed, window cleared, ended
  // set). True when the child runs and, with a window, both threads run. On
  // a failure after the pipes were made, they are left to Close or the
  // destructor. The window's handler runs on the runner's threads; it must
  // not wait for the runner (nor destroy it).
  bool Start(HWND window);

  // Ends the child at once with exit code 0 when there is one; with threads
  // running the watcher then reports the end as usual. Always true.
  bool Terminate();

  // The pipe step of Start alone: the output pipe (the child's standard
  // output and error) and the input pipe (its standard input), only the
  // child's ends inheritable. True when both exist; on a failure what was
  // made is released.
  bool CreatePipes();

  // The process step of Start alone, on pipes made before: the program as the
  // application, the command line, handle inheritance, no console, the
  // caller's environment, the working folder when one is set. The child's
  // pipe ends are closed here right after the start, so the reader sees the
  // end of the output once the child (and whatever inherited its output) has
  // gone. True when the child runs.
  bool StartProcess();

  // Releases the child's handles, the reader and the pipes and clears the
  // window, without the end message and without setting ended. With threads
  // running, it ends the child and waits for the watcher first (which then
  // still sends the end message).
  void Close();

  // Set when the child has ended and the watcher has cleaned up.
  bool IsEnded() const { return m_bEnded.load(); }
  const CString& GetProgram() const { return m_strProgram; }
  const CString& GetCommandLine() const { return m_strCommandLine; }
  const CString& GetWorkingFolder() const { return m_strWorkingFolder; }
  // The process record; all zero when there is no child.
  const PROCESS_INFORMATION& GetProcessInformation() const { return m_processInfo; }
  // The runner's pipe ends (INVALID_HANDLE_VALUE when closed): the end the
  // child's output is read from, and the end its input would be written to.
  HANDLE GetOutputReadHandle() const { return m_hOutputRead; }
  HANDLE GetInputWriteHandle() const { return m_hInputWrite; }

 private:
  static UINT ReaderThread(LPVOID self);
  static UINT WatcherThread(LPVOID self);
  void ReadOutput();
  void Forward(char* buffer, DWORD count);
  void WatchChild();
  // Waits for the reader to end, cancelling its read while it waits on a
  // pipe that something other than the child still holds open.
  void StopReader();
  void WaitForWatcher();
  void ReleaseProcess();
  void ClosePipes();
  static void CloseIfOpen(HANDLE& handle);

  std::atomic<bool> m_bEnded{false};
  CString m_strProgram;
  CString m_strCommandLine;
  CString m_strWorkingFolder;
  HANDLE m_hChildInputRead = INVALID_HANDLE_VALUE;
  HANDLE m_hInputWrite = INVALID_HANDLE_VALUE;
  HANDLE m_hOutputRead = INVALID_HANDLE_VALUE;
  HANDLE m_hChildOutputWrite = INVALID_HANDLE_VALUE;
  CWinThread* m_pReader = nullptr;
  HWND m_hWindow = nullptr;
  PROCESS_INFORMATION m_processInfo{};
  // Guards the process record between Terminate and the watcher's release.
  std::mutex m_processLock;
  CWinThread* m_pWatcher = nullptr;
};
