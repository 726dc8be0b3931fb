// The version block of a file held in memory and queried by value name.
#include "foundation/files/file_version_reader.h"

#include "foundation/files/file_checks.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/process_info.h"
#include "platform/win32/version_info.h"

namespace {

constexpr unsigned kUsEnglish = 1033;   // 0x0409
constexpr unsigned kUnicode = 1200;     // 0x04B0

}  // namespace

bool CFileVersionReader::Load(LPCSTR path) {
  // Freeing first means that a load that fails further down leaves nothing of the earlier file to
  // be queried.
  Free();
  if (path != nullptr && path[0] != '\0' && FileExists(path)) {
    m_path = path;
  } else {
    char module[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    m_path = module;
  }

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(m_path, &handle);
  // m_path already names the new file here, so GetPath and Reload refer to it even though nothing
  // is loaded.
  if (size == 0) return false;
  m_data.assign(size, 0);
  if (!GetFileVersionInfoA(m_path, handle, size, m_data.data())) {
    Free();
    return false;
  }
  m_size = size;
  m_loaded = true;
  return true;
}

bool CFileVersionReader::Reload() {
  // The copy keeps the text alive while Load assigns m_path; passing m_path itself would hand Load
  // a pointer into the string it overwrites.
  const CString path = m_path;
  return Load(path);
}

void CFileVersionReader::Free() {
  m_data.clear();
  m_data.shrink_to_fit();
  m_size = 0;
  m_loaded = false;
}

bool CFileVersionReader::GetStringValue(LPCSTR name, CString& value) {
  value.Empty();
  if (!m_loaded || name == nullptr) return false;
  CString sub_block;
  // The key is built from four hex digits each: 1033 gives 0409 and 1200 gives 04b0, so
  // "FileVersion" is asked for as "\StringFileInfo\040904b0\FileVersion".
  sub_block.Format("\\StringFileInfo\\%04x%04x\\%s", kUsEnglish, kUnicode, name);
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_data.data(), sub_block, &text, &length) || text == nullptr || length == 0) return false;
  // text points into m_data; assigning it to value copies it, so the caller's text outlives Free.
  value = static_cast<const char*>(text);
  return true;
}
