// CFileVersion over the platform's version-information calls. The block comes
// from outside the program (a file's resource), so its root must fit the
// bytes held before any lookup walks it.
#include "display/framework/file_version.h"

#include <cstring>

#include "platform/win32/process_info.h"
#include "platform/win32/version_info.h"

namespace {

constexpr DWORD kModulePath = 260;

DWORD Align4(DWORD value) { return (value + 3u) & ~3u; }

CString OwnProgramPath() {
  char path[kModulePath + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, kModulePath);
  return length == 0 || length >= kModulePath ? CString() : CString(path);
}

}  // namespace

CFileVersion::CFileVersion() : m_nTranslations(2), m_strTranslation1("040904B0"), m_strTranslation2("040904E4") {
  Open(OwnProgramPath());
}

CFileVersion::CFileVersion(LPCSTR path, LPCSTR translation) : m_nTranslations(1), m_strTranslation1(translation) {
  Open(path);
}

CFileVersion::CFileVersion(LPCSTR path, LPCSTR translation1, LPCSTR translation2)
    : m_nTranslations(2), m_strTranslation1(translation1), m_strTranslation2(translation2) {
  Open(path);
}

CFileVersion::~CFileVersion() {
  m_block.clear();
  m_strTranslation1.Empty();
  m_strTranslation2.Empty();
}

BOOL CFileVersion::Open(LPCSTR path) {
  m_block.clear();
  if (path == nullptr || *path == '\0') return FALSE;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return FALSE;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(path, handle, size, block.data())) return FALSE;
  // The resource occupies the first half; the rest is room for text copies.
  return OpenBlock(block.data(), size / 2);
}

BOOL CFileVersion::OpenBlock(const void* data, DWORD size) {
  m_block.clear();
  if (data == nullptr || size < 6) return FALSE;
  WORD rootLength = 0;
  std::memcpy(&rootLength, data, sizeof(rootLength));
  if (rootLength < 6 || rootLength > size) return FALSE;
  // The root's bytes, then as much again where the lookup puts the ANSI
  // copies of the texts it hands out.
  m_block.assign(2 * Align4(rootLength) + 4, 0);
  std::memcpy(m_block.data(), data, rootLength);
  return TRUE;
}

CString CFileVersion::GetValue(LPCSTR key) {
  if (m_block.empty() || key == nullptr) return CString();
  for (int i = 0; i < m_nTranslations && i < 2; ++i) {
    const CString& translation = i == 0 ? m_strTranslation1 : m_strTranslation2;
    const CString query = CString("\\StringFileInfo\\") + translation + "\\" + key;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_block.data(), query, &value, &length) || value == nullptr) continue;
    // The copy lies in the block's spare room; take no more than is there.
    const auto* text = static_cast<const char*>(value);
    const auto* end = reinterpret_cast<const char*>(m_block.data() + m_block.size());
    if (text < reinterpret_cast<const char*>(m_block.data()) || text >= end) continue;
    const std::size_t limit = static_cast<std::size_t>(end - text);
    const CString result(text, static_cast<int>(strnlen(text, limit)));
    if (i > 0) {
      m_strTranslation1 = translation;
      m_strTranslation2.Empty();
      m_nTranslations = 1;
    }
    return result;
  }
  return CString();
}

BOOL CFileVersion::GetFixedProductVersion(int& major, int& minor, int& build, int& revision) {
  major = minor = build = revision = 0;
  if (m_block.empty()) return FALSE;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_block.data(), "\\", &value, &length) || value == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    return FALSE;
  }
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof(fixed));
  major = static_cast<int>(fixed.dwProductVersionMS >> 16);
  minor = static_cast<int>(fixed.dwProductVersionMS & 0xFFFF);
  build = static_cast<int>(fixed.dwProductVersionLS >> 16);
  revision = static_cast<int>(fixed.dwProductVersionLS & 0xFFFF);
  return TRUE;
}
