// Property sheets as windows: the sheet is a top-level window with the
// toolkit's notebook as its tab strip over the windowed pages, and OK and
// Cancel buttons; tab changes go through SetActivePage.
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <map>
#include <memory>
#include <string>

#include "platform/mfc/message_queue.h"
#include "platform/mfc/property_sheet.h"
#include "platform/ui/app.h"
#include "platform/ui/modal_owner.h"
#include "platform/ui/modal_window_run.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_dialog_host.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/code_page.h"

namespace Zav::ui {

namespace {

// Property sheets as windows: the sheet is a top-level window with the
// toolkit's notebook as its tab strip (one empty tab per page), the windowed
// property pages laid over the tabs' area, and OK and Cancel buttons; tab
// changes go through SetActivePage (refused when the page does not validate).
class WxSheetHost final : public Zav::platform::PropertySheetHost {
 public:
  bool CreateSheetWindow(CPropertySheet& sheet) override {
    if (!sheet.CreateEx(0, nullptr, sheet.GetCaption().c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 400, 300,
                        nullptr, nullptr, nullptr)) {
      return false;
    }
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    if (top == nullptr) return false;
    if (auto* frame = dynamic_cast<wxFrame*>(top)) {
      frame->SetWindowStyleFlag(wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_NO_TASKBAR);
    }
    // Above the window that opened it, as a dialog.
    const HWND owner = ModalOwnerFor(nullptr);
    MakeDialogWindowOf(*top, owner != nullptr ? WxWindowOf(owner) : nullptr);
    Parts& parts = sheets_[&sheet];
    // Before the first page's control takes the focus: when the sheet ends
    // the keyboard goes back there, as after a dialog.
    parts.keyboard_before = KeyboardBeforeModal(sheet.m_hWnd, owner);
    parts.notebook = new wxNotebook(top, wxID_ANY);
    return true;
  }

  void RunSheet(CPropertySheet& sheet, const std::function<void()>& inside) override {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) {
      inside();
      return;
    }
    Parts& parts = found->second;
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    // The notebook is the tab strip over an empty tab per page; each page's
    // window lies over the tabs' area, as large as the largest page.
    wxSize largest(1, 1);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      CPropertyPage* page = sheet.GetPage(i);
      wxWindow* window = page != nullptr ? WxWindowOf(page->m_hWnd) : nullptr;
      if (window != nullptr) largest.IncTo(window->GetSize());
      parts.notebook->AddPage(new wxPanel(parts.notebook), wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(page != nullptr ? page->GetCaption() : std::string()).c_str()),
                              i == sheet.GetActiveIndex());
      if (page != nullptr) DialogHostInstance().PreparePage(*page);
    }
    constexpr int kMargin = 7;
    const wxSize book = parts.notebook->CalcSizeFromPage(largest);
    parts.notebook->SetSize(kMargin, kMargin, book.x, book.y);
    parts.ok = new wxButton(top, wxID_ANY, "OK");
    parts.cancel = new wxButton(top, wxID_ANY, "Cancel");
    const wxSize button = parts.ok->GetBestSize();
    const int row = kMargin + book.y + kMargin;
    parts.cancel->SetSize(kMargin + book.x - button.x, row, button.x, button.y);
    parts.ok->SetSize(kMargin + book.x - 2 * button.x - kMargin, row, button.x, button.y);
    top->SetClientSize(book.x + 2 * kMargin, row + button.y + kMargin);
    CPropertySheet* target = &sheet;
    parts.ok->Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->PressButton(PSBTN_OK); });
    parts.cancel->Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->PressButton(PSBTN_CANCEL); });
    parts.notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this, target](wxBookCtrlEvent& event) {
      if (syncing_) return;
      if (target->SetActivePage(event.GetSelection())) return;
      // Refused (the page did not validate): the tabs go back to the sheet's page.
      event.Veto();
      parts_of(target)->notebook->CallAfter([this, target] {
        if (sheets_.count(target) != 0) Sync(*target);
      });
    });
    top->Bind(wxEVT_CHAR_HOOK, [this, target](wxKeyEvent& event) {
      if (sheets_.count(target) == 0) {
        event.Skip();
        return;
      }
      if (event.GetKeyCode() == WXK_ESCAPE) {
        target->PressButton(PSBTN_CANCEL);
      } else if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        target->PressButton(PSBTN_OK);
      } else {
        event.Skip();
      }
    });
    Sync(sheet);
    parts.refresh = std::make_unique<wxTimer>();
    parts.refresh->Bind(wxEVT_TIMER, [this, target](wxTimerEvent&) {
      if (sheets_.count(target) != 0) Sync(*target);
    });
    parts.refresh->Start(50);
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(top)) frame->CentreOnScreen();
    ModalWindowRun run(sheet.m_hWnd, parts.keyboard_before);
    run.BringUp();
    Sync(sheet);
    inside();
    while (!sheet.IsEnded()) {
      if (!PumpPending()) {
        sheet.PressButton(PSBTN_CANCEL);
        PostQuitMessage(AfxGetApp() != nullptr ? AfxGetApp()->m_exitCode : 0);
        break;
      }
      if (wxEventLoopBase* current = wxEventLoopBase::GetActive()) current->DispatchTimeout(5);
    }
  }

  void DestroySheetWindow(CPropertySheet& sheet) override {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) return;
    if (found->second.refresh) found->second.refresh->Stop();
    sheets_.erase(found);
  }

 private:
  struct Parts {
    wxNotebook* notebook = nullptr;
    wxButton* ok = nullptr;
    wxButton* cancel = nullptr;
    std::unique_ptr<wxTimer> refresh;
    KeyboardBefore keyboard_before;
  };

  // The notebook follows the sheet: the active page and the tab texts.
  void Sync(CPropertySheet& sheet) {
    const auto found = sheets_.find(&sheet);
    if (found == sheets_.end()) return;
    wxNotebook* book = found->second.notebook;
    syncing_ = true;
    const int active = sheet.GetActiveIndex();
    if (active >= 0 && static_cast<std::size_t>(active) < book->GetPageCount() && book->GetSelection() != active) {
      book->ChangeSelection(static_cast<std::size_t>(active));
    }
    CTabCtrl* tabs = sheet.GetTabControl();
    for (int i = 0; i < tabs->GetItemCount() && static_cast<std::size_t>(i) < book->GetPageCount(); ++i) {
      char text[256] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(tabs->m_hWnd, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const wxString shown = wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(text).c_str());
      if (book->GetPageText(static_cast<std::size_t>(i)) != shown) book->SetPageText(static_cast<std::size_t>(i), shown);
    }
    // The active page over the tabs' area, the others hidden.
    wxWindow* top = WxWindowOf(sheet.m_hWnd);
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
      CPropertyPage* page = sheet.GetPage(i);
      if (page == nullptr || page->m_hWnd == nullptr) continue;
      DialogHostInstance().Refresh(*page);
      if (i == active && static_cast<std::size_t>(i) < book->GetPageCount() && top != nullptr) {
        wxWindow* area = book->GetPage(static_cast<std::size_t>(i));
        const wxRect rect(top->ScreenToClient(area->GetScreenPosition()), area->GetSize());
        RECT now{};
        ::GetWindowRect(page->m_hWnd, &now);
        const wxPoint shown = top->ScreenToClient(wxPoint(now.left, now.top));
        if (shown != rect.GetPosition() || now.right - now.left != rect.width || now.bottom - now.top != rect.height) {
          ::MoveWindow(page->m_hWnd, rect.x, rect.y, rect.width, rect.height, TRUE);
        }
        if (!::IsWindowVisible(page->m_hWnd)) ::ShowWindow(page->m_hWnd, SW_SHOW);
      } else if (::IsWindowVisible(page->m_hWnd)) {
        ::ShowWindow(page->m_hWnd, SW_HIDE);
      }
    }
    syncing_ = false;
  }

  Parts* parts_of(CPropertySheet* sheet) {
    const auto found = sheets_.find(sheet);
    return found == sheets_.end() ? nullptr : &found->second;
  }

  std::map<CPropertySheet*, Parts> sheets_;
  bool syncing_ = false;
};

}  // namespace

Zav::platform::PropertySheetHost& SheetHostInstance() {
  static auto* host = new WxSheetHost();
  return *host;
}

}  // namespace Zav::ui
