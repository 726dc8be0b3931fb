// CCrashDialog: tells the user that the display crashed, where its crash
// files are, and opens that folder on request. The crash_dialog program shows
// it (a crashed process does not run the window system itself).
#pragma once

#include "platform/mfc/dc.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/point_size_rect.h"

#define IDD_CRASH_DIALOG 50912
#define IDC_CRASH_OPEN_FOLDER 50913
#define IDC_CRASH_REASON 50914
#define IDC_CRASH_ADVICE 50915
#define IDC_CRASH_FILES 50916
#define IDC_CRASH_HEADLINE 50917

class CCrashDialog : public CDialog {
 public:
  // The product and application names replace "{product}" and
  // "{application}" in the texts; `folder` is the crash folder.
  CCrashDialog(LPCSTR product, LPCSTR application, LPCSTR folder, CWnd* parent = nullptr);

  // The base initialisation, then the placeholders of the texts of 50917,
  // 50914, 50915 and 50916, in that order.
  BOOL OnInitDialog() override;

  // The background of `client`: the top fifth (height / 5) white, the rest
  // COLOR_BTNFACE, a black line one pixel high across at the boundary, then
  // the text of 50917 in its rectangle in COLOR_WINDOWTEXT, transparent,
  // with the default GUI font and DT_END_ELLIPSIS.
  void PaintBackground(CDC* dc, const CRect& client);

  const CString& GetProduct() const { return m_strProduct; }
  const CString& GetApplication() const { return m_strApplication; }
  const CString& GetFolder() const { return m_strFolder; }

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  // Opens the crash folder with the shell's "open", shown normally.
  afx_msg void OnOpenFolder();

  DECLARE_MESSAGE_MAP()

 private:
  void ReplacePlaceholders(int id);
  // Control 50917's rectangle in client coordinates.
  CRect HeadlineRect(CWnd* headline) const;

  CString m_strProduct;
  CString m_strApplication;
  CString m_strFolder;
};
