// CFileDialog over the chooser hook: filters split from their "|" form,
// the start folder taken from lpstrInitialDir, and the answer checked to
// survive ANSI text; the chosen path keeps the form the system names it in.
#include "platform/mfc/file_dialog.h"

#include <filesystem>
#include <mutex>

#include "platform/mfc/ui_hooks.h"
#include "platform/win32/code_page.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/path_mapping.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

struct ChooserSlot {
  std::mutex mutex;
  Zav::platform::FileChooserHook hook;
};

ChooserSlot& TheChooserSlot() {
  static auto* slot = new ChooserSlot;
  return *slot;
}

std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : filter) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the closing "||"
    pairs.emplace_back(Zav::platform::AnsiToUtf8(parts[i]), Zav::platform::AnsiToUtf8(parts[i + 1]));
  }
  return pairs;
}

}  // namespace

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCSTR default_ext, LPCSTR file_name, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : CDialog(0, parent),
      open_(open_file_dialog),
      default_ext_(default_ext != nullptr ? default_ext : ""),
      file_name_(file_name != nullptr ? file_name : ""),
      filter_(filter != nullptr ? filter : "") {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  if (Zav::platform::modal_close_pending()) return IDCANCEL;  // nobody waits for it: the window is closing
  Zav::platform::FileChooserHook hook;
  {
    ChooserSlot& slot = TheChooserSlot();
    std::lock_guard lock(slot.mutex);
    hook = slot.hook;
  }
  if (!hook) {
    OutputDebugStringA("A file dialog was opened without a file chooser\n");
    return IDCANCEL;
  }
  Zav::platform::FileChoiceRequest request;
  request.open = open_ != FALSE;
  std::error_code error;
  request.folder = m_ofn.lpstrInitialDir != nullptr && m_ofn.lpstrInitialDir[0] != '\0'
                       ? Zav::platform::OutsidePathToDisk(m_ofn.lpstrInitialDir)
                       : std::filesystem::current_path(error).string();
  request.file_name = Zav::platform::AnsiToUtf8(static_cast<LPCSTR>(file_name_));
  request.default_ext = Zav::platform::AnsiToUtf8(static_cast<LPCSTR>(default_ext_));
  request.filters = SplitFilter(static_cast<LPCSTR>(filter_));
  request.flags = m_ofn.Flags;
  request.title = m_ofn.lpstrTitle != nullptr && m_ofn.lpstrTitle[0] != '\0'
                      ? Zav::platform::AnsiToUtf8(m_ofn.lpstrTitle)
                      : std::string(request.open ? "Open" : "Save As");
  request.owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  const std::optional<std::string> chosen = hook(request);
  if (!chosen || chosen->empty()) return IDCANCEL;
  std::filesystem::path path(*chosen);
  if (!path.has_extension() && !request.default_ext.empty()) path += "." + request.default_ext;
  const std::string disk = path.string();
  // Every name keeps its form in ANSI text (code_page.h), whatever bytes it
  // holds; only under a code page that cannot hold it (the test-only 1251)
  // would it come back naming another file or none: refuse it then.
  if (Zav::platform::AnsiToUtf8(Zav::platform::Utf8ToAnsi(disk)) != disk) {
    AfxMessageBox(("The name of the chosen file cannot be used here:\n" + disk).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return IDCANCEL;
  }
  // The path as the system names it, so that it opens, shows and is stored
  // as the file chosen: a '\' in a Linux name stays part of that name.
  m_path = Zav::platform::Utf8ToAnsi(disk).c_str();
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  return m_path.Mid(static_cast<int>(Zav::platform::FileNameStart(m_path.GetString())));
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

namespace Zav::platform {

FileChooserHook set_file_chooser_hook(FileChooserHook hook) {
  ChooserSlot& slot = TheChooserSlot();
  std::lock_guard lock(slot.mutex);
  FileChooserHook old = std::move(slot.hook);
  slot.hook = std::move(hook);
  return old;
}

}  // namespace Zav::platform
