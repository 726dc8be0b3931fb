// A minimal CPropertySheet with CPropertyPage: pages made from their dialog
// templates under the sheet, a tab control with one tab per page (its text
// the page's caption), the active page, and OK that saves the active page
// before closing. Headless like CDialog: DoModal hands the sheet to the
// property-sheet driver and never waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/tab_ctrl.h"

#ifndef PSM_SETCURSEL
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_PRESSBUTTON (WM_USER + 112)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#endif
#ifndef PSBTN_OK
#define PSBTN_OK 1
#define PSBTN_CANCEL 5
#endif

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  explicit CPropertyPage(UINT template_id) : CDialog(template_id) {}
  // The caption of the page's template (its tab text).
  const std::string& GetCaption() const { return caption_; }
  // Made under the sheet, with WM_INITDIALOG; FALSE for a missing or
  // damaged template.
  BOOL CreatePage(HWND sheet);
  void DestroyPage();

 private:
  std::string caption_;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT select_page = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page) { pages_.push_back(page); }
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetActiveIndex() const { return active_; }
  CPropertyPage* GetActivePage() const { return GetPage(active_); }
  // Saves the active page (FALSE when it fails validation) and shows `index`.
  BOOL SetActivePage(int index);
  CTabCtrl* GetTabControl() const;
  // PSBTN_OK: saves the active page and closes with IDOK when that works;
  // PSBTN_CANCEL closes with IDCANCEL.
  BOOL PressButton(int button);

  // IDOK or IDCANCEL; -1 when a page's template is missing or damaged.
  virtual INT_PTR DoModal();
  bool IsEnded() const { return ended_; }
  const std::string& GetCaption() const { return caption_; }
  // Windowed: the PSM_* messages reach the sheet's answers.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

  std::string caption_;
  CWnd* parent_;
  std::vector<CPropertyPage*> pages_;
  int active_;
  CTabCtrl tabs_;
  bool ended_ = false;
  int result_ = IDCANCEL;
};

namespace Zav::platform {

// The windowed side of property sheets, which the window backend installs;
// without it (or when it declines) sheets run headless.
class PropertySheetHost {
 public:
  virtual ~PropertySheetHost() = default;
  // Makes the sheet's native window (the sheet object subclasses it); its
  // pages are then made under it as windowed child dialogs. False: headless.
  virtual bool CreateSheetWindow(CPropertySheet& sheet) = 0;
  // Lays out the made pages with a tab strip and OK and Cancel buttons,
  // shows the sheet and runs a nested loop until it ends; `inside` runs once
  // within it.
  virtual void RunSheet(CPropertySheet& sheet, const std::function<void()>& inside) = 0;
  // Lets go of the native parts before the sheet's window goes.
  virtual void DestroySheetWindow(CPropertySheet& sheet) = 0;
};
PropertySheetHost* set_property_sheet_host(PropertySheetHost* host);

// What a test does with a modal property sheet (PressButton ends it).
using PropertySheetDriver = std::function<void(CPropertySheet& sheet)>;
PropertySheetDriver set_property_sheet_driver(PropertySheetDriver driver);

}  // namespace Zav::platform
