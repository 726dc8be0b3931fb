// CFileVersion: texts such as the product version or the legal notice from
// the version resource of a program file, looked up in up to two string
// tables ("040904B0", then "040904E4" for the running program); the about
// boxes show them.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

#include <vector>

class CFileVersion : public CObject {
 public:
  // The running program's own file with the translations "040904B0" and "040904E4".
  CFileVersion();
  // The version resource of `path` with one translation (count 1) or two,
  // tried in that order; no block when the file has none.
  CFileVersion(LPCSTR path, LPCSTR translation);
  CFileVersion(LPCSTR path, LPCSTR translation1, LPCSTR translation2);
  ~CFileVersion() override;

  // Loads the version resource of `path` in place of the present one; FALSE
  // (and no block) when the file has none or it is damaged.
  BOOL Open(LPCSTR path);
  // Takes a version block read elsewhere (`size` bytes of the resource); a
  // block whose root node does not fit `size` counts as damaged: FALSE, no block.
  BOOL OpenBlock(const void* data, DWORD size);

  // "\StringFileInfo\<translation>\<key>" of the first translation that has
  // it; a hit in the second makes it the only translation. Empty without a
  // block or when no translation has the value.
  CString GetValue(LPCSTR key);

  CString GetComments() { return GetValue("Comments"); }
  CString GetCompanyName() { return GetValue("CompanyName"); }
  CString GetFileDescription() { return GetValue("FileDescription"); }
  CString GetFileVersion() { return GetValue("FileVersion"); }
  CString GetInternalName() { return GetValue("InternalName"); }
  CString GetLegalCopyright() { return GetValue("LegalCopyright"); }
  CString GetLegalTrademarks() { return GetValue("LegalTrademarks"); }
  CString GetOriginalFilename() { return GetValue("OriginalFilename"); }
  CString GetPrivateBuild() { return GetValue("PrivateBuild"); }
  CString GetProductName() { return GetValue("ProductName"); }
  CString GetProductVersion() { return GetValue("ProductVersion"); }
  CString GetSpecialBuild() { return GetValue("SpecialBuild"); }

  // The product version's four 16-bit parts, most significant first; all
  // four are set to 0 first. FALSE without a block or fixed information.
  BOOL GetFixedProductVersion(int& major, int& minor, int& build, int& revision);

  int GetTranslationCount() const { return m_nTranslations; }
  CString GetTranslation(int index) const { return index == 0 ? m_strTranslation1 : m_strTranslation2; }

 private:
  std::vector<BYTE> m_block;  // empty: no version block
  int m_nTranslations = 0;
  CString m_strTranslation1;
  CString m_strTranslation2;
};
