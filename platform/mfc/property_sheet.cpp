// The headless property sheet: pages under the sheet's handle, the tab
// control as its child, PSM_* answers and the driver.
#include "platform/mfc/property_sheet.h"

#include <mutex>

#include "platform/mfc/window_tree.h"
#include "platform/win32/debug_output.h"
#include "platform/win32/object_notices.h"

// Runs a modal property sheet from the creation of its pages to their removal, either in a native
// window supplied by an installed host or on a headless handle. DoModal takes a copy of the
// installed driver and host, builds the pages and tabs, lets the driver or user act, then tears
// everything down in reverse. Button presses and page changes meet in PressButton and
// SetActivePage, whether they come from direct calls or PSM_* messages. They share active_, ended_
// and result_, and DoModal turns the last two into its return value.
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The tab control's id in a sheet.
constexpr int kTabControlId = 0x3020;

struct SheetDriverSlot {
  std::mutex mutex;
  Zav::platform::PropertySheetDriver driver;
  Zav::platform::PropertySheetHost* host = nullptr;
};

// The slot is allocated once and never deleted, so it can still be used while other static objects
// are being destroyed.
SheetDriverSlot& TheSheetDriverSlot() {
  static auto* slot = new SheetDriverSlot;
  return *slot;
}

}  // namespace

BOOL CPropertyPage::CreatePage(HWND sheet) {
  const auto dialog = Zav::platform::LoadDialogTemplate(GetTemplateId());
  if (!dialog) {
    Zav::platform::SayNotice("Dialog template " + std::to_string(GetTemplateId()) +
                             " is missing or damaged; the page is not shown");
    return FALSE;
  }
  // The caption is stored before the window is made because DoModal later reads it for the tab
  // text. A page that already has a window is refused on the next line.
  caption_ = dialog->caption;
  if (m_hWnd != nullptr || !CreateFromTemplate(*dialog, sheet)) return FALSE;
  SendMessage(WM_INITDIALOG, 0, 0);
  return TRUE;
}

void CPropertyPage::DestroyPage() {
  if (m_hWnd == nullptr) return;
  DestroyControls();
  DestroyWindow();
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT select_page)
    : caption_(caption != nullptr ? caption : ""), parent_(parent), active_(static_cast<int>(select_page)) {}

CPropertySheet::~CPropertySheet() {
  // Pages are borrowed pointers that the sheet never deletes, yet they are used here, so each
  // added page must outlive the sheet.
  for (CPropertyPage* page : pages_) page->DestroyPage();
  if (m_hWnd != nullptr) DestroyWindow();
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
  return pages_[static_cast<std::size_t>(index)];
}

CTabCtrl* CPropertySheet::GetTabControl() const { return const_cast<CTabCtrl*>(&tabs_); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (GetPage(index) == nullptr) return FALSE;
  CPropertyPage* current = GetActivePage();
  // Leaving a page first moves its control values into its members. If that fails, active_ and the
  // tab selection stay as they were. A page without a window has nothing to save, so the change
  // goes ahead.
  if (current != nullptr && current->m_hWnd != nullptr && !current->UpdateData(TRUE)) return FALSE;
  active_ = index;
  tabs_.SetCurSel(index);
  if (CPropertyPage* page = GetActivePage(); page != nullptr && page->m_hWnd != nullptr) page->UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertySheet::PressButton(int button) {
  if (button == PSBTN_CANCEL) {
    ended_ = true;
    result_ = IDCANCEL;
    return TRUE;
  }
  if (button != PSBTN_OK) return FALSE;
  CPropertyPage* page = GetActivePage();
  // Only the active page is saved here, since pages left through SetActivePage were saved at that
  // moment. A failure leaves ended_ false, so the sheet stays open; Cancel returns earlier and
  // skips this check.
  if (page != nullptr && page->m_hWnd != nullptr && !page->UpdateData(TRUE)) return FALSE;
  ended_ = true;
  result_ = IDOK;
  return TRUE;
}

LRESULT CPropertySheet::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PSM_GETTABCONTROL: return reinterpret_cast<LRESULT>(tabs_.m_hWnd);
    case PSM_GETCURRENTPAGEHWND: {
      CPropertyPage* page = GetActivePage();
      return reinterpret_cast<LRESULT>(page != nullptr ? page->m_hWnd : nullptr);
    }
    case PSM_SETCURSEL: return SetActivePage(static_cast<int>(wparam));
    case PSM_PRESSBUTTON: return PressButton(static_cast<int>(wparam));
    default: (void)lparam; return 0;
  }
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case PSM_GETTABCONTROL:
    case PSM_GETCURRENTPAGEHWND:
    case PSM_SETCURSEL:
    case PSM_PRESSBUTTON: return HandleMessage(message, wparam, lparam);
    case WM_CLOSE: PressButton(PSBTN_CANCEL); return 0;  // the close box cancels
    default: return CWnd::WindowProc(message, wparam, lparam);
  }
}

INT_PTR CPropertySheet::DoModal() {
  if (Zav::platform::modal_close_pending()) return IDCANCEL;  // nobody waits for it: the window is closing
  // A sheet that already has a window cannot be run a second time, so a nested call gets -1.
  if (m_hWnd != nullptr) return -1;
  Zav::platform::PropertySheetHost* host = nullptr;
  Zav::platform::PropertySheetDriver driver;
  {
    // Both values are copied under the lock, which is released before either is used. A driver may
    // therefore open another sheet or install a new driver without blocking on this mutex.
    std::lock_guard lock(TheSheetDriverSlot().mutex);
    driver = TheSheetDriverSlot().driver;
    host = TheSheetDriverSlot().host;
  }
  const bool windowed = host != nullptr && host->CreateSheetWindow(*this);
  HWND handle = nullptr;
  if (windowed) {
    handle = m_hWnd;
  } else {
    handle = Zav::platform::new_headless_window_handle();
    // Headless sheets have no native window procedure, so this handler brings messages for the
    // handle to HandleMessage. It captures this and must be removed before the sheet goes away.
    Zav::platform::register_window_handler(
        handle, [this](UINT message, WPARAM wparam, LPARAM lparam) { return HandleMessage(message, wparam, lparam); });
    Zav::platform::KeptWindowState state;
    state.text = caption_;
    Zav::platform::SetKeptState(handle, state);
    Zav::platform::set_window_relation(handle, parent_ != nullptr ? parent_->m_hWnd : nullptr, 0);
    Attach(handle);
  }
  Zav::platform::set_window_relation(tabs_.m_hWnd, handle, kTabControlId);
  ended_ = false;
  result_ = IDCANCEL;
  bool made = true;
  // The && stops creation at the first page that fails. Pages made before it are still removed by
  // the common teardown below.
  for (CPropertyPage* page : pages_) made = made && page->CreatePage(handle);
  if (made) {
    while (tabs_.GetItemCount() > 0) ::SendMessage(tabs_.m_hWnd, TCM_DELETEITEM, 0, 0);
    for (CPropertyPage* page : pages_) tabs_.InsertItem(tabs_.GetItemCount(), page->GetCaption().c_str());
    // A start index outside the list falls back to the first page: with three pages, select_page 5
    // becomes 0.
    if (GetPage(active_) == nullptr) active_ = 0;
    tabs_.SetCurSel(active_);
    // The driver acts as the user; without one only the program's user may
    // end a windowed sheet.
    const auto act = [this, &driver, windowed] {
      if (driver) {
        driver(*this);
      } else if (!windowed || !Zav::platform::dialogs_wait_for_user()) {
        OutputDebugStringA("A property sheet was opened without a test driver\n");
        if (windowed && !ended_) PressButton(PSBTN_CANCEL);
      }
      // A windowed sheet runs until it has ended, so a driver that returns without pressing a
      // button is followed by Cancel. A headless sheet needs no such push because the final return
      // already yields IDCANCEL.
      if (windowed && driver && !ended_) PressButton(PSBTN_CANCEL);
    };
    const Zav::platform::ModalLoop modal([this] {
      // The check keeps a result that is already recorded: after OK, a late call here must not
      // turn IDOK into IDCANCEL.
      if (!ended_) PressButton(PSBTN_CANCEL);
    });
    if (windowed) {
      host->RunSheet(*this, act);
    } else {
      act();
    }
  }
  if (windowed) host->DestroySheetWindow(*this);
  // Pages go before the sheet's own window or handle because they were created under it.
  // DestroyPage does nothing for pages that were never made.
  for (CPropertyPage* page : pages_) page->DestroyPage();
  Zav::platform::forget_window_relation(tabs_.m_hWnd);
  if (windowed) {
    DestroyWindow();
  } else {
    Detach();
    // Clearing the handler drops the captured this pointer, so a later message to the old handle
    // cannot reach a destroyed sheet.
    Zav::platform::register_window_handler(handle, nullptr);
    Zav::platform::forget_window_relation(handle);
    Zav::platform::ForgetKeptState(handle);
  }
  if (!made) return -1;
  return ended_ ? result_ : IDCANCEL;
}

namespace Zav::platform {

// The previous host is returned so that the caller can put it back later;
// set_property_sheet_driver does the same for drivers.
PropertySheetHost* set_property_sheet_host(PropertySheetHost* host) {
  std::lock_guard lock(TheSheetDriverSlot().mutex);
  PropertySheetHost* old = TheSheetDriverSlot().host;
  TheSheetDriverSlot().host = host;
  return old;
}

PropertySheetDriver set_property_sheet_driver(PropertySheetDriver driver) {
  std::lock_guard lock(TheSheetDriverSlot().mutex);
  PropertySheetDriver old = std::move(TheSheetDriverSlot().driver);
  TheSheetDriverSlot().driver = std::move(driver);
  return old;
}

}  // namespace Zav::platform
