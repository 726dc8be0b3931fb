// CFileDialog: the file-open (or save) choice. The windowed program shows the
// toolkit's file chooser through an installed chooser hook; tests answer
// through the same hook. A chosen path comes back as the system names it
// ("/home/u/x.clr", in the ANSI code page), with the default extension
// appended to a name without one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/mfc/dialog.h"
#include "platform/mfc/mfc_string.h"

#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#endif

struct OPENFILENAMEA {
  DWORD Flags = 0;
  LPCSTR lpstrInitialDir = nullptr;  // either form (OutsidePathToDisk); null: the current folder
  LPCSTR lpstrTitle = nullptr;
};
using OPENFILENAME = OPENFILENAMEA;

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // `filter` in the "text|pattern|...||" form; `file_name` the name the
  // chooser starts with; `default_ext` without its dot.
  explicit CFileDialog(BOOL open_file_dialog, LPCSTR default_ext = nullptr, LPCSTR file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);

  OPENFILENAME m_ofn;

  // IDOK with a chosen file, IDCANCEL when cancelled, without a chooser, or
  // when the chosen name cannot be written in the ANSI code page (the user
  // is told so in a message box).
  INT_PTR DoModal() override;
  CString GetPathName() const { return m_path; }
  // The name after the path's last separator ('/' as the system names it).
  CString GetFileName() const;
  CString GetFileExt() const;

 private:
  BOOL open_;
  CString default_ext_;
  CString file_name_;
  CString filter_;
  CString m_path;
};

namespace Zav::platform {

// What the chooser is asked: the folder to start in and the name (disk
// paths, UTF-8), the filters as (text, pattern) pairs, open or save, the
// title (UTF-8: the caller's, else "Open" or "Save As") and the window the
// dialog was given as its parent (null: none).
struct FileChoiceRequest {
  bool open = true;
  std::string title;
  HWND owner = nullptr;
  std::string folder;
  std::string file_name;
  std::string default_ext;
  std::vector<std::pair<std::string, std::string>> filters;
  DWORD flags = 0;
};
// Answers with the chosen disk path (UTF-8), or nothing when cancelled.
using FileChooserHook = std::function<std::optional<std::string>(const FileChoiceRequest& request)>;
// Installs the chooser and returns the one it replaces (empty: none, and
// every file dialog answers IDCANCEL).
FileChooserHook set_file_chooser_hook(FileChooserHook hook);

}  // namespace Zav::platform
