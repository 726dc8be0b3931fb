// Dialogs from compiled templates as real windows under Xvfb: native controls
// mirror the models (exchange, validation, notifications), dialog keys,
// owner-drawn combos and custom-class controls drawn by the raster (compared
// with the X server's pixels), the modal loop ended by the user, help and
// colour changes.
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/timer.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>
#include <wx/odcombo.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/combo_box.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_controls.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/tab_ctrl.h"
#include "platform/mfc/tree_ctrl.h"
#include "platform/mfc/window_tree.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/frame_surface.h"
#include "platform/ui/raster_image.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"
#include "platform/ui/x_capture.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/registered_messages.h"
#include "tests/platform/mfc/temp_folder.h"
#include "tests/platform/ui/resources/dialog_window_ids.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/platform/ui/x_window_state.h"
#include "tests/support/scoped_environment.h"
#include "tools/time_scale.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogSelect;

// Runs the active loop for up to the given time. The condition is tested after a round of
// dispatching, so work it depends on gets at least one turn. Nothing is returned when the time
// runs out, so callers that need to know look at the state again themselves; WaitUntil is the
// variant that reports.
void RunFor(int milliseconds, const std::function<bool()>& done = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    Zav::ui::PumpPending();
    // Waits at most 5 ms for an event, so a quiet loop still comes back to test the condition and
    // the clock.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(5);
    if (done && done()) return;
  }
}

// Until `done` holds, the limit stretched on a slow machine; whether it held.
bool WaitUntil(const std::function<bool()>& done) {
  // With no slowdown the limit is 5 seconds. It bounds a failing wait; a condition that holds
  // returns at once.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(5000));
  // The condition is tested before the clock, so one that already holds needs no pumping, and one
  // that came true in the last 10 ms round still counts although the limit has passed by then.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Zav::ui::SyncWithServer();
    RunFor(10);
  }
  return true;
}

// Gives each test an event loop, the toolkit's window system and the windowed dialogs. Tests then
// set a driver, which is called during DoModal while the dialog is open and plays the user. The
// driver, the waiting flag and the recorded lists are shared by the whole process, so they are
// reset around each test.
class WindowedDialogs : public testing::Test {
 protected:
  void SetUp() override {
    ZAV_REQUIRE_WX();
    Zav::ui::InstallWxWindowSystem();
    Zav::ui::InstallWxDialogs();
    loop_ = std::make_unique<wxEventLoop>();
    // Makes loop_ the active loop; RunFor dispatches through wxEventLoopBase::GetActive and would
    // merely spin without one.
    active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
    // Both lists outlive a test. Tests count their entries, such as exactly one failure or one
    // box, so the counts have to start from nothing.
    Zav::platform::clear_recorded_dialog_failures();
    Zav::platform::clear_recorded_message_boxes();
  }
  void TearDown() override {
    // The driver goes first: the tests' lambdas hold references to locals that are gone once the
    // test body has returned.
    Zav::platform::set_dialog_driver(nullptr);
    Zav::platform::set_dialogs_wait_for_user(false);
    // Work still queued by closed dialogs runs here, while the loop and the window system it may
    // need are still in place.
    RunFor(20);
    // The activator refers to the loop and puts the earlier active loop back, so it has to go
    // before the loop itself.
    active_.reset();
    loop_.reset();
    Zav::ui::RemoveWxDialogs();
    Zav::platform::SetWindowSystem(nullptr);
  }
  // Declared before active_ so that destruction in reverse order also releases the activator
  // first.
  std::unique_ptr<wxEventLoop> loop_;
  std::unique_ptr<wxEventLoopActivator> active_;
};

// Looks the control up through the dialog's current window, so it can be used only while the
// dialog is open, in practice from inside a driver or a timer.
HWND Item(CDialog& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }

// The cast also checks the kind of control: a native of another class gives null just as a missing
// one does. Tests that compare the result with null therefore verify which toolkit class stands
// for the control.
template <class Native>
Native* NativeOf(CDialog& dialog, int id) {
  return dynamic_cast<Native*>(Zav::ui::NativeControlOf(Item(dialog, id)));
}

// The user clicks a native button.
void ClickNatively(wxWindow* button) {
  // The event is handed straight to the button's handler and is handled before ProcessEvent
  // returns. No pointer is moved, so the result does not depend on what covers the button.
  wxCommandEvent click(wxEVT_BUTTON);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// The user types into a native edit: the toolkit's text event, as a key would make it.
void TypeNatively(wxTextEntry* entry, const char* text) { entry->SetValue(wxString::FromUTF8(text)); }

// A key as the toolkit delivers it: the dialog's key hook first, then, when
// the dialog lets it through, the focused window's own key event.
void PressKey(CDialog& dialog, int key, bool shift = false) {
  // The assertion returns from this helper alone; the calling driver goes on after it.
  wxWindow* top = Zav::ui::WxWindowOf(dialog.m_hWnd);
  ASSERT_NE(nullptr, top);
  wxKeyEvent hook(wxEVT_CHAR_HOOK);
  hook.m_keyCode = key;
  hook.m_shiftDown = shift;
  hook.SetEventObject(top);
  // A key the dialog uses itself, such as Tab or Escape, ends here, and the focused control does
  // not see it. Sending the second event regardless would have one press handled twice.
  if (top->GetEventHandler()->ProcessEvent(hook)) return;
  // The focus is taken from the platform's side and then mapped to a toolkit window, so the key
  // follows what the dialog believes has the focus.
  wxWindow* target = Zav::ui::WxWindowOf(::GetFocus());
  if (target == nullptr) return;
  wxKeyEvent down(wxEVT_KEY_DOWN);
  down.m_keyCode = key;
  down.m_shiftDown = shift;
  down.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(down);
}

// ---- Exchange and validation through native edits --------------------------------------

class ExchangeDialog : public CDialog {
 public:
  // The starting values all lie inside the limits checked in DoDataExchange, so a dialog closed
  // with OK without any typing passes validation.
  ExchangeDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  int m_int = 5;
  UINT m_uint = 60;
  float m_float = 1.0f;
  double m_double = 0.1;
  CString m_text = "Survey";
  // A zero-based position in the group that starts at IDC_TEST_RADIO_A: 2 selects the third
  // button, IDC_TEST_RADIO_C.
  int m_radio = 2;
  int m_check = 1;

  // Runs in both directions: fields to controls when the dialog opens, controls to fields on OK.
  // Each DDV call directly follows the DDX call of its value, because a failed check puts the
  // focus on the control exchanged last. A failure also abandons the rest of the exchange, so
  // later fields keep their old values.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_TEST_INT, m_int);
    DDV_MinMaxInt(dx, m_int, -100, 10000);
    DDX_Text(dx, IDC_TEST_UINT, m_uint);
    DDV_MinMaxUInt(dx, m_uint, 1, 604800);
    DDX_Text(dx, IDC_TEST_FLOAT, m_float);
    DDV_MinMaxFloat(dx, m_float, 0.1f, 10.0f);
    DDX_Text(dx, IDC_TEST_DOUBLE, m_double);
    DDX_Text(dx, IDC_TEST_TEXT, m_text);
    DDX_Radio(dx, IDC_TEST_RADIO_A, m_radio);
    DDX_Check(dx, IDC_TEST_CHECK, m_check);
  }
};

// What the natives show is copied into locals by the driver, because the controls are gone by the
// time DoModal returns and the expectations run.
TEST_F(WindowedDialogs, NativeControlsShowTheExchangedValuesAndSaveThemBack) {
  ExchangeDialog dialog;
  bool windowed = false;
  std::vector<std::string> shown;
  bool third_radio = false;
  bool checked = false;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    windowed = d.IsWindowed() && Zav::ui::WxWindowOf(d.m_hWnd) != nullptr && Zav::ui::WxWindowOf(d.m_hWnd)->IsShown();
    // This order is the order of the expected texts below. A control without a native edit adds a
    // marker text, so the comparison fails with a readable list.
    for (int id : {IDC_TEST_INT, IDC_TEST_UINT, IDC_TEST_FLOAT, IDC_TEST_DOUBLE, IDC_TEST_TEXT}) {
      auto* edit = NativeOf<wxTextCtrl>(d, id);
      shown.push_back(edit != nullptr ? edit->GetValue().utf8_string() : "(no native edit)");
    }
    auto* radio = dynamic_cast<wxRadioButton*>(Zav::ui::NativeControlOf(Item(d, IDC_TEST_RADIO_C)));
    third_radio = radio != nullptr && radio->GetValue();
    auto* check = dynamic_cast<wxCheckBox*>(Zav::ui::NativeControlOf(Item(d, IDC_TEST_CHECK)));
    checked = check != nullptr && check->GetValue();
    // The user presses the default button.
    ClickNatively(NativeOf<wxButton>(d, IDOK));
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(windowed);
  // The float 1.0f is shown as "1" and the double 0.1 as "0.1", without trailing zeros or binary
  // noise.
  EXPECT_EQ((std::vector<std::string>{"5", "60", "1", "0.1", "Survey"}), shown);
  EXPECT_TRUE(third_radio);
  EXPECT_TRUE(checked);
  // Nothing was typed, so these checks cover the way back: the shown texts, read again on OK, must
  // give exactly the starting values, including 0.1 from "0.1".
  EXPECT_EQ(5, dialog.m_int);
  EXPECT_EQ(60u, dialog.m_uint);
  EXPECT_EQ(1.0f, dialog.m_float);
  EXPECT_EQ(0.1, dialog.m_double);
  EXPECT_STREQ("Survey", dialog.m_text);
  EXPECT_EQ(2, dialog.m_radio);
  EXPECT_EQ(1, dialog.m_check);
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

TEST_F(WindowedDialogs, TypedTextFailsValidationAndKeepsTheDialogOpenWithTheEditFocused) {
  struct Case {
    int control;
    const char* typed;
    const char* message;
  };
  // The cases fail at two different stages. "abc" and the unsigned "-1" are refused while the text
  // is converted, in DDX_Text. "20000", "0" and "12" convert well and are refused by the range
  // check that follows, so their messages name the limits.
  const Case cases[] = {
      {IDC_TEST_INT, "abc", "Please enter an integer."},
      {IDC_TEST_INT, "20000", "Please enter an integer between -100 and 10000."},
      {IDC_TEST_UINT, "-1", "Please enter a positive integer."},
      {IDC_TEST_UINT, "0", "Please enter an integer between 1 and 604800."},
      {IDC_TEST_FLOAT, "12", "Please enter a number between 0.1 and 10."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    // Cleared for each case so that the single box expected at the end belongs to this case.
    Zav::platform::clear_recorded_message_boxes();
    // A new dialog for each case puts valid values back into the other fields, leaving the typed
    // one as the sole cause of a failure.
    ExchangeDialog dialog;
    bool stayed_open = false;
    HWND focus = nullptr;
    HWND control = nullptr;
    long from = -1, to = -1;
    std::string native_text;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
      TypeNatively(NativeOf<wxTextCtrl>(d, test.control), test.typed);
      PressKey(d, WXK_RETURN);  // Enter presses the default button
      // The press has been handled completely by now: the exchange ran, the box was recorded and
      // the focus moved. The state can be read without running the loop.
      stayed_open = !d.IsEnded();
      focus = ::GetFocus();
      control = Item(d, test.control);
      auto* edit = NativeOf<wxTextCtrl>(d, test.control);
      edit->GetSelection(&from, &to);
      native_text = edit->GetValue().utf8_string();
      // A valid value then closes it.
      TypeNatively(edit, " 7 ");
      // The blanks around the 7 are accepted, and 7 lies within the limits of all three fields
      // used by the cases: -100 to 10000, 1 to 604800 and 0.1 to 10. One closing text therefore
      // serves each case.
      PressKey(d, WXK_RETURN);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(control, focus);
    EXPECT_EQ(test.typed, native_text);
    EXPECT_EQ(0, from);
    // The refused text is selected as a whole, ready to be typed over: for "20000" the selection
    // runs from 0 to 5.
    EXPECT_EQ(static_cast<long>(std::string(test.typed).size()), to);
    const auto boxes = Zav::platform::recorded_message_boxes();
    // One box also shows that the second Enter, with the valid value, raised none.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(test.message, boxes[0].text);
  }
}

TEST_F(WindowedDialogs, EscapeCancelsAndADialogWithoutADriverEndsAtOnce) {
  ExchangeDialog escaped;
  Zav::platform::set_dialog_driver([](CDialog& d) { PressKey(d, WXK_ESCAPE); });
  EXPECT_EQ(IDCANCEL, escaped.DoModal());
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());

  // With neither a driver nor permission to wait for a user, nobody could end the dialog. It is
  // cancelled and the event recorded as a failure, so a forgotten driver cannot hang a test run.
  Zav::platform::set_dialog_driver(nullptr);
  ExchangeDialog unattended;
  EXPECT_EQ(IDCANCEL, unattended.DoModal());
  // The list was still empty after the first dialog, so this entry comes from the second one.
  EXPECT_EQ(1u, Zav::platform::recorded_dialog_failures().size());
}

TEST_F(WindowedDialogs, TheProgramsUserEndsTheModalLoop) {
  // As in the program: no driver, the dialog waits until the user clicks OK.
  Zav::platform::set_dialog_driver(nullptr);
  // Without this flag the missing driver would cancel the dialog at once, as the test above shows.
  // TearDown switches it off again.
  Zav::platform::set_dialogs_wait_for_user(true);
  ExchangeDialog dialog;
  int polls = 0;
  // The timer takes the user's place: its events are delivered by the loop that DoModal runs, so
  // it works without a driver.
  wxTimer* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++polls;
    // A tick may arrive before the dialog has its window or after it has lost it; the controls are
    // looked up only in between.
    if (!dialog.IsWindowed() || dialog.m_hWnd == nullptr) return;
    NativeOf<wxTextCtrl>(dialog, IDC_TEST_INT)->SetValue("42");
    ClickNatively(NativeOf<wxButton>(dialog, IDOK));
  });
  timer->Start(50);
  EXPECT_EQ(IDOK, dialog.DoModal());
  // The handler refers to the dialog and to polls, so the timer is stopped and deleted while both
  // still exist.
  timer->Stop();
  delete timer;
  EXPECT_EQ(42, dialog.m_int);
  EXPECT_GT(polls, 0);
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

// ---- The windowed test dialog -------------------------------------------------------------

// A raster-painted custom control: a test class with CS_DBLCLKS and no
// background brush that may want the arrow keys.
class ArrowsControl : public CWnd {
 public:
  // Set by the test before the dialog opens; decides the answer to WM_GETDLGCODE and so whether an
  // arrow key arrives in keys or moves the focus.
  bool want_arrows = false;
  std::vector<UINT> keys;
  int moves_outside = 0;
  // The number of the registered message sent on a mouse press. WindowedDialog fills it in when
  // constructed, so the control and its parent use the same one.
  UINT registered = 0;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      // With 0 the dialog keeps the arrow keys for moving the focus; with DLGC_WANTARROWS it
      // passes them on as WM_KEYDOWN.
      case WM_GETDLGCODE: return want_arrows ? DLGC_WANTARROWS : 0;
      case WM_KEYDOWN: keys.push_back(static_cast<UINT>(wparam)); return 0;
      case WM_MOUSEMOVE: {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        // The halves are signed. A pointer 30 pixels left of the control arrives as 65506, and the
        // cast to short turns that back into -30. Without it, positions to the left or above would
        // look like far right or far below.
        const int x = static_cast<short>(LOWORD(lparam));
        const int y = static_cast<short>(HIWORD(lparam));
        if (x < 0 || x >= client.right || y < 0 || y >= client.bottom) ++moves_outside;
        return 0;
      }
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        // Besides giving the DC, the BeginPaint and EndPaint pair marks the area as painted;
        // otherwise WM_PAINT would be asked for again and again.
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HBRUSH fill = CreateSolidBrush(RGB(20, 120, 200));
        FillRect(dc, &client, fill);
        DeleteObject(fill);
        // In a control 120 wide and 30 high this is the rectangle from (40, 2) to (52, 28).
        // FillRect leaves out the right and bottom edges, so the bar is 12 pixels wide. Flat fills
        // with whole coordinates keep the picture exact for the pixel comparison.
        RECT thumb{client.right / 3, 2, client.right / 3 + 12, client.bottom - 2};
        HBRUSH light = CreateSolidBrush(RGB(250, 240, 40));
        FillRect(dc, &thumb, light);
        DeleteObject(light);
        ::EndPaint(m_hWnd, &paint);
        return 0;
      }
      // The dialog's answer is passed on as this message's result, which is how a test can see
      // that the dialog dealt with it before the send came back. The dialog looks at the message
      // number alone and ignores the 7.
      case WM_LBUTTONDOWN:
        // Tells the dialog through the registered message; handled before the send returns.
        return ::SendMessage(::GetParent(m_hWnd), registered, 7, 0);
      default: return CWnd::WindowProc(message, wparam, lparam);
    }
  }
};

// The display's kind of colour combo: items drawn as colour swatches.
class SwatchCombo : public CComboBox {
 public:
  // Counts the requests for the item height. The drawing test expects exactly one for the whole
  // combo, not one for each item.
  int measured = 0;
  // A running log that tests clear before a step, so that what they find afterwards was drawn
  // because of that step.
  std::vector<std::pair<int, UINT>> drawn;  // item, state
  std::vector<std::uint32_t> last_box;      // the closed box's pixels as drawn
  int box_width = 0;
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    ++measured;
    measure->itemHeight = 18;
  }
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    drawn.emplace_back(static_cast<int>(draw->itemID), draw->itemState);
    const COLORREF colours[] = {RGB(200, 30, 30), RGB(30, 160, 60), RGB(40, 40, 210)};
    // Windows gives item 0xFFFFFFFF when an empty box is drawn, which becomes -1 here. That, like
    // an item from 3 upwards, takes the grey, so the colour table is not read outside its three
    // entries.
    const int item = static_cast<int>(draw->itemID);
    const COLORREF colour = item >= 0 && item < 3 ? colours[item] : RGB(128, 128, 128);
    // The ground shows black for a selected item and white otherwise, as a 2 pixel border around
    // the swatch. The scroll bar test lists these two colours and the four swatch colours as what
    // rows can paint, so a change here has to be made there too.
    HBRUSH brush = CreateSolidBrush((draw->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    FillRect(draw->hDC, &draw->rcItem, brush);
    DeleteObject(brush);
    RECT swatch{draw->rcItem.left + 2, draw->rcItem.top + 2, draw->rcItem.right - 2, draw->rcItem.bottom - 2};
    HBRUSH fill = CreateSolidBrush(colour);
    FillRect(draw->hDC, &swatch, fill);
    DeleteObject(fill);
    // This state marks the closed box rather than a row of the open list. Its pixels are read back
    // from the DC straight after drawing, as the reference for the screen comparison. The reading
    // starts at the DC's origin, so the box has to be drawn there.
    if (draw->itemState & ODS_COMBOBOXEDIT) {
      box_width = draw->rcItem.right - draw->rcItem.left;
      const int height = draw->rcItem.bottom - draw->rcItem.top;
      // Cleared each time, so the reference is the latest drawing, the one the screen should be
      // showing.
      last_box.clear();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < box_width; ++x) last_box.push_back(GetPixel(draw->hDC, x, y) & 0xFFFFFFu);
      }
      // COLORREF is 0x00BBGGRR; the screen gives 0x00RRGGBB.
      for (std::uint32_t& p : last_box) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
  }
};

class WindowedDialog : public CDialog {
 public:
  // Registering a name again gives the same number, so any code that knows the text can speak to
  // this dialog. The number is known only at run time, which is why WindowProc compares it with an
  // if and not in a switch.
  WindowedDialog() : CDialog(IDD_TEST_WINDOWED), registered_(RegisterWindowMessageA("ZavTestSliderMoved")) {
    arrows.registered = registered_;
  }
  ArrowsControl arrows;
  SwatchCombo colours;
  // Control notifications in the order of arrival. Tests compare the whole list, so an extra or
  // repeated one fails as well.
  std::vector<std::pair<int, int>> notes;  // id, code
  // The stored value is always 0; it is the number of entries that tells whether the message
  // arrived.
  std::vector<UINT> colour_changes;
  int registered_seen = 0;
  bool answer_help = false;
  int help_messages = 0;

  // Connects the two member objects to the controls of the template, so that their own WindowProc,
  // MeasureItem and DrawItem are used.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_WIN_ARROWS, arrows);
    DDX_Control(dx, IDC_WIN_COLOURS, colours);
  }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs the exchange that attaches colours to its control.
    // Before that, the combo has no window to add strings to.
    CDialog::OnInitDialog();
    for (const char* name : {"Red", "Green", "Blue"}) colours.AddString(name);
    // Tests rely on item 1, Green, being the selection: it is the row highlighted in the open list
    // and the selection that must survive while the combo is disabled.
    colours.SetCurSel(1);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == registered_) {
      ++registered_seen;
      return 0;
    }
    // A control's notification carries its window in lparam, while a menu or accelerator command
    // has 0 there. OK and Cancel are left out so that closing the dialog adds nothing to the lists
    // the tests compare.
    if (message == WM_COMMAND && lparam != 0 && LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) {
      notes.emplace_back(LOWORD(wparam), HIWORD(wparam));
    }
    if (message == WM_SYSCOLORCHANGE) colour_changes.push_back(0);
    if (message == WM_HELP) {
      ++help_messages;
      // Answering TRUE ends the request here. Otherwise it goes on to CDialog, which opens help
      // through the hook.
      if (answer_help) return TRUE;
    }
    return CDialog::WindowProc(message, wparam, lparam);
  }

 private:
  UINT registered_;
};

// Registers the window class of the custom control. Tests declare it ahead of the dialog, because
// a dialog can create a control only of a class that is known by then. It has no destructor, so
// the class stays registered after the test.
class RegisteredArrowsClass {
 public:
  RegisteredArrowsClass() {
    WNDCLASSA window_class{};
    window_class.style = CS_DBLCLKS;
    window_class.lpszClassName = "ZavTestArrows";
    RegisterClassA(&window_class);
  }
};

TEST_F(WindowedDialogs, CombosAndListsAnswerAsTheModelsAndNotifyOnlyForTheUser) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  std::string typed;
  int native_count = -1;
  int native_selection = -2;
  LRESULT data = 0;
  std::vector<std::pair<int, int>> after_code;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    const HWND combo = Item(d, IDC_WIN_COMBO);
    const HWND list = Item(d, IDC_WIN_LIST);
    // Receives the same strings and the same double click as the other list, yet the expected
    // notifications contain none from it.
    const HWND quiet = Item(d, IDC_WIN_QUIET);
    // The model's answers through a windowed combo.
    EXPECT_EQ(0, ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("10")));
    EXPECT_EQ(1, ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("60")));
    // Inserting at 1 moves "60" along, giving 10, 30, 60. That is why the exact search further
    // down, started with -1 to cover the whole list, finds "60" at 2.
    EXPECT_EQ(1, ::SendMessage(combo, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("30")));
    EXPECT_EQ(3, ::SendMessage(combo, CB_GETCOUNT, 0, 0));
    // Positions outside 0 to 2 are refused: 7 is far outside, and the 3 in the next call is the
    // first one past the end.
    EXPECT_EQ(CB_ERR, ::SendMessage(combo, CB_SETCURSEL, 7, 0));
    EXPECT_EQ(CB_ERR, ::SendMessage(combo, CB_GETLBTEXTLEN, 3, 0));
    EXPECT_EQ(2, ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("60")));
    EXPECT_EQ(2, ::SendMessage(combo, CB_SETCURSEL, 2, 0));  // code: nobody hears
    auto* native_combo = NativeOf<wxComboBox>(d, IDC_WIN_COMBO);
    native_count = native_combo != nullptr ? static_cast<int>(native_combo->GetCount()) : -1;
    for (const char* text : {"first", "second"}) {
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      ::SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Any recognisable value would do; it shows that data attached to a row comes back unchanged,
    // while row 9 of a list of two gives an error.
    EXPECT_EQ(LB_OKAY, ::SendMessage(list, LB_SETITEMDATA, 1, 0x5A5A));
    data = ::SendMessage(list, LB_GETITEMDATA, 1, 0);
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_GETITEMDATA, 9, 0));
    ::SendMessage(list, LB_SETCURSEL, 1, 0);
    native_selection = NativeOf<wxListBox>(d, IDC_WIN_LIST)->GetSelection();
    // Copied before the user's part starts. It must be empty: adding strings and setting
    // selections by message changes the natives without notifying the dialog.
    after_code = static_cast<WindowedDialog&>(d).notes;
    // The user: selection and typing in the native combo, double clicks in both lists.
    wxCommandEvent chosen(wxEVT_COMBOBOX);
    // The first item, "10", chosen in the native combo. The event is built by hand, because a
    // selection set from code would not count as the user's.
    chosen.SetInt(0);
    native_combo->GetEventHandler()->ProcessEvent(chosen);
    TypeNatively(native_combo, "30");
    CString text;
    CWnd::FromHandle(combo)->GetWindowText(text);
    typed = static_cast<LPCSTR>(text);
    for (int id : {IDC_WIN_LIST, IDC_WIN_QUIET}) {
      wxCommandEvent twice(wxEVT_LISTBOX_DCLICK);
      // Row 0, while row 1 is the selected one. In the list that notifies, the double click
      // therefore changes the selection first and is reported second.
      twice.SetInt(0);
      NativeOf<wxListBox>(d, id)->GetEventHandler()->ProcessEvent(twice);
    }
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(3, native_count);
  EXPECT_EQ(1, native_selection);
  EXPECT_EQ(0x5A5A, data);
  EXPECT_TRUE(after_code.empty());
  EXPECT_EQ("30", typed);
  // One notification for each thing the user did to the combo, then two for the double click on
  // the unselected row of the first list.
  const std::vector<std::pair<int, int>> expected = {
      {IDC_WIN_COMBO, CBN_SELCHANGE}, {IDC_WIN_COMBO, CBN_EDITCHANGE}, {IDC_WIN_LIST, LBN_SELCHANGE},
      {IDC_WIN_LIST, LBN_DBLCLK}};
  EXPECT_EQ(expected, dialog.notes);
}

TEST_F(WindowedDialogs, OwnerDrawnComboDrawsItselfThroughTheRaster) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  bool popup_items_seen = false;
  bool disabled_seen = false;
  int selection_after_disabled = -2;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    auto& self = static_cast<WindowedDialog&>(d);
    auto* native = NativeOf<wxOwnerDrawnComboBox>(d, IDC_WIN_COLOURS);
    // A failed assertion leaves the driver alone; the test itself goes on with the expectations
    // after DoModal.
    ASSERT_NE(nullptr, native);
    // Waits for the first drawing, so that the clearing after it does not leave an early one to be
    // taken for a later step's.
    RunFor(300, [&] { return !self.colours.drawn.empty(); });
    // The highlighted item of the open list.
    self.colours.drawn.clear();
    native->Popup();
    // The row looked for is the selected item 1, drawn with both the selected and the focus state.
    // The closed box can carry the same states, so drawings marked ODS_COMBOBOXEDIT do not count.
    RunFor(1000, [&] {
      for (const auto& [item, state] : self.colours.drawn) {
        if (item == 1 && (state & (ODS_SELECTED | ODS_FOCUS)) == (ODS_SELECTED | ODS_FOCUS) && !(state & ODS_COMBOBOXEDIT)) return true;
      }
      return false;
    });
    // Looked up again because RunFor does not say whether it stopped for the condition or for the
    // time.
    for (const auto& [item, state] : self.colours.drawn) {
      if (item == 1 && (state & (ODS_SELECTED | ODS_FOCUS)) == (ODS_SELECTED | ODS_FOCUS) && !(state & ODS_COMBOBOXEDIT)) {
        popup_items_seen = true;
      }
    }
    native->Dismiss();
    // Lets the list finish closing first; its last drawings then fall before the next clearing.
    RunFor(100);
    // Disabled: drawn as such, and the user's selection changes nothing.
    self.colours.drawn.clear();
    ::EnableWindow(self.colours.m_hWnd, FALSE);
    native->Refresh();
    RunFor(500, [&] {
      for (const auto& [item, state] : self.colours.drawn) {
        if (state & ODS_DISABLED) return true;
      }
      return false;
    });
    for (const auto& [item, state] : self.colours.drawn) disabled_seen = disabled_seen || (state & ODS_DISABLED) != 0;
    // Tries to choose item 2 as a user would. The selection has to stay at 1, where OnInitDialog
    // put it.
    DialogSelect(d, IDC_WIN_COLOURS, 2);
    selection_after_disabled = self.colours.GetCurSel();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(1, dialog.colours.measured);
  EXPECT_TRUE(popup_items_seen);
  EXPECT_TRUE(disabled_seen);
  EXPECT_EQ(1, selection_after_disabled);
  bool closed_box = false;
  // The log was last cleared before the combo was disabled, so this looks at the drawings from
  // then on.
  for (const auto& [item, state] : dialog.colours.drawn) closed_box = closed_box || (state & ODS_COMBOBOXEDIT) != 0;
  EXPECT_TRUE(closed_box);
}

// An open list cut short (here past the 30 rows a list drops down) shows its
// scroll bar beside the rows, as a system list does, where the toolkit's
// overlay bar stayed out of sight until the pointer came near it: the
// list looked whole with its last rows hidden.
TEST_F(WindowedDialogs, OwnerDrawnListCutShortShowsItsScrollBar) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  int rows = 0;
  int shown = 0;
  int strip = 0;
  int bar = 0;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    auto& self = static_cast<WindowedDialog&>(d);
    for (int i = 0; i < 40; ++i) self.colours.AddString(("Colour " + std::to_string(i)).c_str());
    auto* native = NativeOf<wxOwnerDrawnComboBox>(d, IDC_WIN_COLOURS);
    ASSERT_NE(nullptr, native);
    // Drops the drawings made while the dialog opened, so that rows_drawn reacts to the list
    // opened next.
    self.colours.drawn.clear();
    native->Popup();
    // The open list is a control of its own inside the combo's popup; its row counts and its place
    // on the screen are read from it.
    auto* list = dynamic_cast<wxVListBox*>(native->GetPopupControl()->GetControl());
    ASSERT_NE(nullptr, list);
    // Drawings of the closed box do not show that the list has been painted, so they are skipped.
    const auto rows_drawn = [&] {
      for (const auto& [item, state] : self.colours.drawn) {
        if ((state & ODS_COMBOBOXEDIT) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return native->IsPopupShown() && list->IsShownOnScreen() && rows_drawn(); }));
    // Drawn rows do not yet mean that the bar beside them has reached the screen, so a little more
    // time is given before the capture.
    RunFor(100);
    Zav::ui::SyncWithServer();
    rows = static_cast<int>(list->GetItemCount());
    // The end is the row after the last visible one, so the difference is the number of rows in
    // view.
    shown = static_cast<int>(list->GetVisibleRowsEnd() - list->GetVisibleRowsBegin());
    const wxRect at = list->GetScreenRect();
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(Zav::ui::CaptureScreenArea(at.x, at.y, at.width, at.height, pixels));
    // What the rows themselves paint (0xRRGGBB): their white or black ground
    // and the swatches' colours.
    const std::vector<std::uint32_t> row_colours = {0xFFFFFF, 0x000000, 0xC81E1E, 0x1EA03C, 0x2828D2, 0x808080};
    // Samples a strip six pixels wide near the right edge, in the middle half of the height, away
    // from the list's border and the ends of the bar. A list 400 high gives rows 100 to 299, that
    // is 1200 pixels, of which more than 600 must belong to the bar.
    for (int y = at.height / 4; y < at.height * 3 / 4; ++y) {
      for (int x = at.width - 8; x < at.width - 2; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(y) * at.width + x] & 0xFFFFFFu;
        ++strip;
        // A pixel counts for the bar when it has none of the colours a row can paint. This avoids
        // depending on the colours of the toolkit's theme.
        bar += std::find(row_colours.begin(), row_colours.end(), p) == row_colours.end() ? 1 : 0;
      }
    }
    native->Dismiss();
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  // The three colours added by OnInitDialog and the forty added by the driver.
  EXPECT_EQ(43, rows);
  EXPECT_LT(shown, rows) << "the list is cut short";
  EXPECT_GT(bar, strip / 2) << "of " << strip << " pixels along the list's right edge, the scroll bar's";
}

TEST_F(WindowedDialogs, CustomControlGetsArrowsOnlyWhenItAsksAndKeepsTheMouseWhileCaptured) {
  RegisteredArrowsClass registered;
  // Both answers to WM_GETDLGCODE are tried with a new dialog each, so the recorded keys and moves
  // start empty.
  for (const bool want : {false, true}) {
    SCOPED_TRACE(want);
    WindowedDialog dialog;
    dialog.arrows.want_arrows = want;
    HWND focus_after = nullptr;
    LRESULT sent = -1;
    int seen_when_returned = 0;
    Zav::platform::set_dialog_driver([&](CDialog& d) {
      auto& self = static_cast<WindowedDialog&>(d);
      // The key helper delivers to the focused window, so the control needs the focus before the
      // arrow is pressed.
      d.GotoDlgCtrl(&self.arrows);
      PressKey(d, WXK_LEFT);
      focus_after = ::GetFocus();
      // With capture, the pointer moved outside the control still reaches it
      // (the X server's pointer, moved through the test extension).
      self.arrows.SetCapture();
      RECT box{};
      ::GetWindowRect(self.arrows.m_hWnd, &box);
      wxUIActionSimulator pointer;
      // A first position inside the control gives the second move a known starting point.
      pointer.MouseMove(box.left + 5, box.top + 5);
      RunFor(50);
      // Lies 30 pixels left of the control and 40 below it, so the control should see a negative x
      // and count the move as outside.
      pointer.MouseMove(box.left - 30, box.bottom + 40);
      RunFor(200, [&] { return self.arrows.moves_outside > 0; });
      ::ReleaseCapture();
      RunFor(20);
      // The control's registered message to the dialog is handled before the send returns.
      sent = ::SendMessage(self.arrows.m_hWnd, WM_LBUTTONDOWN, 0, 0);
      // Read directly after the send, without running the loop in between: a message that had
      // merely been posted would still show 0 here.
      seen_when_returned = self.registered_seen;
      d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // Exactly one key when arrows are wanted, so a press delivered twice fails too; none when the
    // dialog kept the arrow for itself.
    EXPECT_EQ(want ? std::vector<UINT>{VK_LEFT} : std::vector<UINT>{}, dialog.arrows.keys);
    EXPECT_EQ(0, sent);
    EXPECT_EQ(1, seen_when_returned);
    EXPECT_GE(dialog.arrows.moves_outside, 1);
    // Without wanting them, the arrow moved the focus on through the group.
    if (!want) {
      EXPECT_NE(nullptr, focus_after);
    }
  }
  EXPECT_TRUE(ClassStyleOf("ZavTestArrows") & CS_DBLCLKS);
}

// Starts on the notes edit and records where the focus is after each of four keys: forward into
// the group, along inside it, then back out and one stop further.
TEST_F(WindowedDialogs, TabMovesThroughTheTabStopsAndArrowsThroughARadioGroup) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  std::vector<int> visited;
  int checked_after_arrow = 0;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    d.GotoDlgCtrl(CWnd::FromHandle(Item(d, IDC_WIN_NOTES)));
    PressKey(d, WXK_TAB);
    visited.push_back(::GetDlgCtrlID(::GetFocus()));
    PressKey(d, WXK_DOWN);  // radio A to B, checking it
    visited.push_back(::GetDlgCtrlID(::GetFocus()));
    // The arrow has to check the button it reaches, not merely focus it.
    checked_after_arrow = static_cast<int>(d.IsDlgButtonChecked(IDC_WIN_OPTION_B));
    // Pressed on the second radio button. Going to the first one would mean the group was treated
    // as separate tab stops.
    PressKey(d, WXK_TAB, true);
    visited.push_back(::GetDlgCtrlID(::GetFocus()));
    PressKey(d, WXK_TAB, true);
    visited.push_back(::GetDlgCtrlID(::GetFocus()));
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // Shift+Tab leaves the radio group whole: the edit before it, then the
  // list before that.
  EXPECT_EQ((std::vector<int>{IDC_WIN_OPTION_A, IDC_WIN_OPTION_B, IDC_WIN_NOTES, IDC_WIN_QUIET}), visited);
  EXPECT_EQ(BST_CHECKED, checked_after_arrow);
}

TEST_F(WindowedDialogs, HelpAnsweredByTheDialogOpensNoHelpAndColourChangesReachEveryControl) {
  RegisteredArrowsClass registered;
  std::vector<DWORD_PTR> contexts;
  // The hook is shared by the whole process and refers to a local list, so it is removed again
  // once the list has been compared.
  Zav::platform::set_dialog_help_hook([&](DWORD_PTR context) { contexts.push_back(context); });
  for (const bool answer : {true, false}) {
    WindowedDialog dialog;
    dialog.answer_help = answer;
    Zav::platform::set_dialog_driver([](CDialog& d) {
      PressKey(d, WXK_F1);
      d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(1, dialog.help_messages);
  }
  // Two presses of F1 but one entry: the dialog that answered TRUE kept the request to itself. The
  // other passed it on, and the context is the template's number added to 0x20000, the base MFC
  // uses for dialog help.
  EXPECT_EQ(std::vector<DWORD_PTR>{0x20000u + IDD_TEST_WINDOWED}, contexts);
  Zav::platform::set_dialog_help_hook(nullptr);

  WindowedDialog dialog;
  Zav::platform::set_dialog_driver([](CDialog& d) {
    const INT index = COLOR_3DFACE;
    const COLORREF colour = GetSysColor(COLOR_3DFACE);
    // Sets the colour to the value it already has, which announces a change without altering the
    // look for later tests.
    SetSysColors(1, &index, &colour);
    ::SendMessage(d.m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // Checks that the message arrived, not how often: SetSysColors announces the change as well as
  // the explicit send.
  EXPECT_FALSE(dialog.colour_changes.empty());
}

TEST_F(WindowedDialogs, FontRedrawTextLimitAndTheBitmapResourceOnNativeControls) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  LRESULT font_back = 0;
  // The negative height asks for characters 20 pixels high rather than a line height of 20, which
  // is what the native font's pixel size is compared with.
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
  int pixel_height = 0;
  bool frozen = false;
  bool thawed = false;
  bool bitmap = false;
  std::string limited_model, limited_native;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    const HWND caption = Item(d, IDC_WIN_CAPTION);
    ::SendMessage(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    font_back = ::SendMessage(caption, WM_GETFONT, 0, 0);
    pixel_height = Zav::ui::NativeControlOf(caption)->GetFont().GetPixelSize().y;
    const HWND list = Item(d, IDC_WIN_LIST);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    frozen = Zav::ui::NativeControlOf(list)->IsFrozen();
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("while frozen"));
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // The list was empty before, so one row means that the string added while drawing was off is
    // there once drawing is on again.
    thawed = !Zav::ui::NativeControlOf(list)->IsFrozen() && NativeOf<wxListBox>(d, IDC_WIN_LIST)->GetCount() == 1;
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Typing keeps to the edit's limit, natively too.
    const HWND notes = Item(d, IDC_WIN_NOTES);
    ::SendMessage(notes, EM_LIMITTEXT, 4, 0);
    // Six characters against a limit of four: both the model and the native edit have to end up
    // with "1234". Checking both catches a native that shows more than the program would read.
    TypeNatively(NativeOf<wxTextCtrl>(d, IDC_WIN_NOTES), "123456");
    CString kept;
    CWnd::FromHandle(notes)->GetWindowText(kept);
    limited_model = static_cast<LPCSTR>(kept);
    limited_native = NativeOf<wxTextCtrl>(d, IDC_WIN_NOTES)->GetValue().utf8_string();
    auto* picture = NativeOf<wxStaticBitmap>(d, IDC_WIN_BITMAP);
    bitmap = picture != nullptr && picture->GetBitmap().IsOk() && picture->GetBitmap().GetWidth() == 16;
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // Deleted only after the dialog has ended, since the caption used the font until then.
  DeleteObject(font);
  EXPECT_EQ(reinterpret_cast<LRESULT>(font), font_back);
  EXPECT_NEAR(20, pixel_height, 1);  // the toolkit's nearest size
  EXPECT_TRUE(frozen);
  EXPECT_TRUE(thawed);
  EXPECT_TRUE(bitmap);
  EXPECT_EQ("1234", limited_model);
  EXPECT_EQ("1234", limited_native);
}

// The raster parts on screen are their raster images, pixel for pixel.
TEST_F(WindowedDialogs, RasterPartsOnScreenEqualTheirImages) {
  RegisteredArrowsClass registered;
  WindowedDialog dialog;
  std::vector<std::uint32_t> control_screen, control_image, box_screen;
  bool captured = false;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    auto& self = static_cast<WindowedDialog&>(d);
    // Some state in the other controls, for the screenshot.
    for (const char* text : {"Survey line 1", "Survey line 2", "Survey line 3"}) {
      ::SendMessage(Item(d, IDC_WIN_LIST), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    ::SendMessage(Item(d, IDC_WIN_LIST), LB_SETCURSEL, 1, 0);
    ::SendMessage(Item(d, IDC_WIN_QUIET), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Quiet item"));
    ::SendMessage(Item(d, IDC_WIN_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("30"));
    ::SendMessage(Item(d, IDC_WIN_COMBO), CB_SETCURSEL, 0, 0);
    d.SetDlgItemText(IDC_WIN_NOTES, "Notes on the survey");
    d.CheckDlgButton(IDC_WIN_OPTION_B, BST_CHECKED);
    EXPECT_FALSE(NativeOf<wxRadioButton>(d, IDC_WIN_OPTION_A)->GetValue());
    EXPECT_TRUE(NativeOf<wxRadioButton>(d, IDC_WIN_OPTION_B)->GetValue());
    // The focus is moved before the final refresh, so the recorded box and the captured one show
    // the same state.
    d.GotoDlgCtrl(CWnd::FromHandle(Item(d, IDC_WIN_NOTES)));  // the combo's box drawn without focus
    Zav::ui::NativeControlOf(Item(d, IDC_WIN_COLOURS))->Refresh();
    ::InvalidateRect(self.arrows.m_hWnd, nullptr, TRUE);
    // Gives both repaints time to happen; the sync that follows comes before the screen is read,
    // so that the capture does not run ahead of the drawing.
    RunFor(500);
    Zav::ui::SyncWithServer();
    RECT control{};
    ::GetWindowRect(self.arrows.m_hWnd, &control);
    const int width = control.right - control.left;
    const int height = control.bottom - control.top;
    HDC image = Zav::ui::ClientImageOf(self.arrows.m_hWnd);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const COLORREF c = GetPixel(image, x, y);
        // Put together as 0xRRGGBB, the order in which the capture delivers its pixels, so the two
        // lists can be compared directly.
        control_image.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    }
    RECT box{};
    // The order matters: the box's rectangle is filled in by the second call and used by the
    // third, and the chain stops at the first failure.
    captured = Zav::ui::CaptureScreenArea(control.left, control.top, width, height, control_screen) &&
               Zav::ui::OwnerDrawnBoxOnScreen(Item(d, IDC_WIN_COLOURS), box) &&
               Zav::ui::CaptureScreenArea(box.left, box.top, box.right - box.left, box.bottom - box.top, box_screen);
    if (const char* path = std::getenv("ZAV_DIALOG_SCREENSHOT")) {
      // For looking at by hand: the whole dialog as the server shows it.
      RECT all{};
      ::GetWindowRect(d.m_hWnd, &all);
      std::vector<std::uint32_t> pixels;
      if (Zav::ui::CaptureScreenArea(all.left, all.top, all.right - all.left, all.bottom - all.top, pixels)) {
        Zav::ui::BitmapOfPixels(pixels, all.right - all.left, all.bottom - all.top).ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
      }
    }
    d.EndDialog(IDOK);
  });
  // Runs before DoModal and so before the driver, which needs the PNG handler when a screenshot is
  // asked for.
  wxInitAllImageHandlers();
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_TRUE(captured);
  EXPECT_FALSE(control_image.empty());
  EXPECT_EQ(control_image, control_screen);
  // Equal sizes are required first because the loop below uses one index for both lists.
  ASSERT_EQ(dialog.colours.last_box.size(), box_screen.size());
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < box_screen.size(); ++i) {
    // The counter is still 0 only at the first difference, so first keeps that position. In a box
    // 100 wide, 205 would be row 2, column 5.
    if (box_screen[i] != dialog.colours.last_box[i] && differing++ == 0) first = i;
  }
  EXPECT_EQ(0u, differing) << "first at " << first << " of width " << dialog.colours.box_width << ": "
                           << std::hex << box_screen[first] << " vs " << dialog.colours.last_box[first];
}

}  // namespace

namespace {

// A dialog that paints its own background (as the crash dialog does): the
// raster's erase shows under and around the native controls.
class PaintedDialog : public WindowedDialog {
 public:
  // The wparam of the erase message is the DC to paint on. The answer TRUE says that the
  // background is done, so no default erase follows to paint over the red.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_ERASEBKGND) {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      HBRUSH brush = CreateSolidBrush(RGB(200, 16, 16));
      FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
      DeleteObject(brush);
      return TRUE;
    }
    return WindowedDialog::WindowProc(message, wparam, lparam);
  }
};

TEST_F(WindowedDialogs, ADialogPaintsItsOwnBackgroundThroughTheRaster) {
  RegisteredArrowsClass registered;
  PaintedDialog dialog;
  std::vector<std::uint32_t> corner;
  bool captured = false;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    ::InvalidateRect(d.m_hWnd, nullptr, TRUE);
    RunFor(300);
    Zav::ui::SyncWithServer();
    // A blank strip at the bottom left, below the link and beside the buttons.
    RECT client{};
    ::GetClientRect(d.m_hWnd, &client);
    const wxPoint origin = Zav::ui::WxWindowOf(d.m_hWnd)->GetScreenPosition();
    // A block of 20 by 8 pixels that starts 4 pixels from the left edge and 12 above the bottom,
    // so its last row is still 4 pixels clear of the edge.
    captured = Zav::ui::CaptureScreenArea(origin.x + 4, origin.y + client.bottom - 12, 20, 8, corner);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_TRUE(captured);
  // RGB(200, 16, 16) in the capture's order is 0xC81010; a single pixel of any other colour fails
  // the comparison.
  EXPECT_EQ(std::vector<std::uint32_t>(20 * 8, 0xC81010u), corner);
}

}  // namespace

namespace {

// Holds one list view, one tree and one tab control, and records the code of each WM_NOTIFY that
// reaches the dialog.
class CommonDialog : public CDialog {
 public:
  CommonDialog() : CDialog(IDD_TEST_COMMON) {}
  CListCtrl view;
  CTreeCtrl tree;
  CTabCtrl tabs;
  std::vector<int> tab_notes;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_VIEW, view);
    DDX_Control(dx, IDC_TEST_TREE, tree);
    DDX_Control(dx, IDC_TEST_TABS, tabs);
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The sender is not checked, so a notification from the list or the tree would appear here too
    // and break the exact comparison at the end.
    if (message == WM_NOTIFY) tab_notes.push_back(static_cast<int>(reinterpret_cast<NMHDR*>(lparam)->code));
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

TEST_F(WindowedDialogs, ListTreeAndTabControlsShowTheirObjectsAndTabsNotifyTheUsersChoice) {
  CommonDialog dialog;
  int columns = 0, rows = 0;
  std::string cell, heading;
  std::vector<std::string> tree_texts;
  LRESULT header_count = 0;
  int fitted = 0, header_width = 0;
  int tab_pages = 0, tab_shown = -1, tab_after = -1;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    auto& self = static_cast<CommonDialog&>(d);
    // Ten pixels are far too few for this heading, so the later fit to the header has to widen the
    // column visibly.
    self.view.InsertColumn(0, "Sound velocity in water", LVCFMT_LEFT, 10);
    self.view.InsertColumn(1, "Depth", LVCFMT_LEFT, 60);
    self.view.InsertItem(0, "1500");
    self.view.SetItemText(0, 1, "12.5");
    const HWND view = Item(d, IDC_TEST_VIEW);
    // The header of a list view is its child window with the control number 0.
    header_count = ::SendMessage(::GetDlgItem(view, 0), HDM_GETITEMCOUNT, 0, 0);
    ::SendMessage(view, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    fitted = self.view.GetColumnWidth(0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    // The heading has 23 characters. Its width is measured in the default GUI font as a lower
    // bound for the fitted column, which may add margins.
    GetTextExtentPoint32A(dc, "Sound velocity in water", 23, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    header_width = size.cx;
    const HTREEITEM top = self.tree.InsertItem("Survey");
    self.tree.InsertItem("Line 1", top);
    RunFor(100);  // the loop brings the natives up to date
    auto* native = NativeOf<wxListCtrl>(d, IDC_TEST_VIEW);
    columns = native->GetColumnCount();
    rows = native->GetItemCount();
    cell = native->GetItemText(0, 1).utf8_string();
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    native->GetColumn(0, column);
    heading = column.GetText().utf8_string();
    self.tabs.InsertItem(0, "View");
    self.tabs.InsertItem(1, "System");
    self.tabs.SetCurSel(1);
    RunFor(100);
    auto* book = NativeOf<wxNotebook>(d, IDC_TEST_TABS);
    tab_pages = static_cast<int>(book->GetPageCount());
    tab_shown = book->GetSelection();
    // SetSelection sends the toolkit's page events, unlike ChangeSelection, so it can stand in for
    // a click.
    book->SetSelection(0);  // the user's click on the first tab
    tab_after = self.tabs.GetCurSel();
    auto* tree = NativeOf<wxTreeCtrl>(d, IDC_TEST_TREE);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    if (first.IsOk()) {
      tree_texts.push_back(tree->GetItemText(first).utf8_string());
      wxTreeItemIdValue inner;
      const wxTreeItemId child = tree->GetFirstChild(first, inner);
      if (child.IsOk()) tree_texts.push_back(tree->GetItemText(child).utf8_string());
    }
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(2, header_count);
  EXPECT_GE(fitted, header_width);
  EXPECT_EQ(2, columns);
  EXPECT_EQ(1, rows);
  EXPECT_EQ("12.5", cell);
  EXPECT_EQ("Sound velocity in water", heading);
  EXPECT_EQ((std::vector<std::string>{"Survey", "Line 1"}), tree_texts);
  EXPECT_EQ(2, tab_pages);
  EXPECT_EQ(1, tab_shown);
  EXPECT_EQ(0, tab_after);
  // Two entries although the tab changed twice: the change made from code with SetCurSel is
  // silent, and the user's is announced before and after it happens.
  EXPECT_EQ((std::vector<int>{-552, -551}), dialog.tab_notes);  // TCN_SELCHANGING, TCN_SELCHANGE
}

}  // namespace

namespace {

// One number with limits from 0 to 100. Both pages use the same control number, which does not
// clash because each page has its own window.
class ValuePage : public CPropertyPage {
 public:
  ValuePage(UINT id, int value) : CPropertyPage(id), m_value(value) {}
  int m_value;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_TEST_PAGE_VALUE, m_value);
    DDV_MinMaxInt(dx, m_value, 0, 100);
  }
};

TEST_F(WindowedDialogs, APropertySheetShowsItsPagesAsTabsAndTheUserEndsIt) {
  ValuePage view(IDD_TEST_PAGE_VIEW, 5);
  ValuePage system(IDD_TEST_PAGE_SYSTEM, 7);
  CPropertySheet sheet("Settings", nullptr, 0);
  sheet.AddPage(&view);
  sheet.AddPage(&system);
  std::string tab_text;
  int shown_page = -1;
  bool refused_switch = false;
  std::string page_value;
  // The sheet's driver is separate from the dialogs' one and TearDown does not reset it, so the
  // test removes it itself after DoModal.
  Zav::platform::set_property_sheet_driver([&](CPropertySheet& s) {
    wxNotebook* book = nullptr;
    for (wxWindow* child : Zav::ui::WxWindowOf(s.m_hWnd)->GetChildren()) {
      if (book == nullptr) book = dynamic_cast<wxNotebook*>(child);
    }
    ASSERT_NE(nullptr, book);
    auto* value = dynamic_cast<wxTextCtrl*>(Zav::ui::NativeControlOf(::GetDlgItem(view.m_hWnd, IDC_TEST_PAGE_VALUE)));
    ASSERT_NE(nullptr, value);
    page_value = value->GetValue().utf8_string();
    // An invalid value keeps the user on the page.
    value->SetValue("500");
    // 500 is above the page's limit of 100, so leaving the page fails its validation and the sheet
    // has to stay on page 0.
    book->SetSelection(1);
    RunFor(100);
    // Both sides are checked: the native tabs must have gone back, and the sheet's own idea of the
    // active page must not have moved.
    refused_switch = book->GetSelection() == 0 && s.GetActiveIndex() == 0;
    Zav::platform::clear_recorded_message_boxes();
    value->SetValue("50");
    book->SetSelection(1);
    shown_page = book->GetSelection();
    // The active tab's text changed through the sheet's tab control.
    const HWND tab = reinterpret_cast<HWND>(::SendMessage(s.m_hWnd, PSM_GETTABCONTROL, 0, 0));
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The field is not const because the same structure is used for reading a text back; setting
    // an item only reads it.
    item.pszText = const_cast<LPSTR>("Units");
    ::SendMessage(tab, TCM_SETITEM, static_cast<WPARAM>(s.GetActiveIndex()), reinterpret_cast<LPARAM>(&item));
    RunFor(150);
    // Page 1 is the active one by now, so the new text must appear on its tab and not on the
    // first.
    tab_text = book->GetPageText(1).utf8_string();
    // The user presses OK.
    for (wxWindow* child : Zav::ui::WxWindowOf(s.m_hWnd)->GetChildren()) {
      // The OK button is found by its label among the sheet's direct children; children that are
      // not buttons give null and are skipped.
      auto* button = dynamic_cast<wxButton*>(child);
      if (button != nullptr && button->GetLabel() == "OK") ClickNatively(button);
    }
  });
  EXPECT_EQ(IDOK, sheet.DoModal());
  Zav::platform::set_property_sheet_driver(nullptr);
  EXPECT_EQ("5", page_value);
  EXPECT_TRUE(refused_switch);
  EXPECT_EQ(1, shown_page);
  EXPECT_EQ("Units", tab_text);
  // The refused 500 left no trace, and the second page keeps the 7 it started with.
  EXPECT_EQ(50, view.m_value);
  EXPECT_EQ(7, system.m_value);
}

// The X window of a dialog's or sheet's top-level window; 0 when none.
unsigned long XWindowOf(HWND window) {
  // The cast lets child windows through as null, since only a top-level window has the frame
  // window asked for here.
  auto* top = dynamic_cast<wxTopLevelWindow*>(Zav::ui::WxWindowOf(window));
  return top != nullptr ? Zav::ui::FrameXWindow(*top) : 0;
}

// A property sheet opened from a dialog has the keyboard while it runs;
// when the user ends it the dialog has it again, on the control that had
// it, as after a nested dialog.
TEST_F(WindowedDialogs, APropertySheetGivesTheKeyboardBackToTheDialogThatOpenedIt) {
  ExchangeDialog outer;
  bool sheet_had_the_keys = false;
  bool sheet_ended = false;
  bool keys_back = false;
  int focus_after = 0;
  Zav::platform::set_dialog_driver([&](CDialog& d) {
    const unsigned long dialog = XWindowOf(d.m_hWnd);
    // The X server moves the keyboard to a new window in its own time, so this is waited for.
    // Otherwise a sheet opened too early would have nothing to give back.
    ASSERT_TRUE(WaitUntil([&] { return zav_test::KeysGoTo(dialog); })) << "the dialog never had the keyboard";
    // Chosen as a control other than the first one, so that a focus merely reset to the dialog's
    // start would be noticed.
    d.GotoDlgCtrl(d.GetDlgItem(IDC_TEST_TEXT));
    ValuePage view(IDD_TEST_PAGE_VIEW, 5);
    CPropertySheet sheet("Settings", nullptr, 0);
    sheet.AddPage(&view);
    Zav::platform::set_property_sheet_driver([&](CPropertySheet& s) {
      const unsigned long window = XWindowOf(s.m_hWnd);
      sheet_had_the_keys = WaitUntil([&] { return zav_test::KeysGoTo(window); });
      for (wxWindow* child : Zav::ui::WxWindowOf(s.m_hWnd)->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button != nullptr && button->GetLabel() == "OK") ClickNatively(button);
      }
    });
    // The sheet runs its modal loop inside the dialog's driver, so the dialog is still open
    // underneath and can be examined afterwards.
    sheet_ended = sheet.DoModal() == IDOK;
    Zav::platform::set_property_sheet_driver(nullptr);
    keys_back = WaitUntil([&] { return zav_test::KeysGoTo(dialog); });
    // Read after the wait for the keyboard, once the toolkit has had the chance to restore the
    // focus inside the window.
    focus_after = ::GetDlgCtrlID(::GetFocus());
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, outer.DoModal());
  EXPECT_TRUE(sheet_had_the_keys) << "the sheet never had the keyboard";
  EXPECT_TRUE(sheet_ended);
  EXPECT_TRUE(keys_back) << "the dialog did not have the keyboard again after the sheet";
  EXPECT_EQ(IDC_TEST_TEXT, focus_after) << "the control that had the keyboard";
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

}  // namespace

namespace {

// The file dialog shown as the toolkit's chooser starts in the folder given
// in the backslash form and answers with the path as the system names it.
TEST_F(WindowedDialogs, TheNativeFileChooserAnswersTheFileDialogAsTheSystemNamesIt) {
  // The chooser keeps its settings in memory here (no session bus under Xvfb).
  const zav_test::ScopedEnvironment environment({"GSETTINGS_BACKEND"});
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  zav_test::TempFolder folder;
  { std::ofstream(folder.Path("a.clr")) << "0 0 0\n"; }
  Zav::ui::InstallNativeFileChooser();
  // The user picks a.clr in the chooser, then cancels a second one.
  std::string start_folder;
  bool choose = true;
  wxTimer user;
  // Plays the user while a chooser is open, since DoModal does not return until the chooser ends.
  user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxFileDialog* chooser = Zav::ui::OpenFileChooser();
    if (chooser == nullptr) return;
    // Taken at the first sight of the chooser, before SetPath below can change its folder.
    if (start_folder.empty()) start_folder = chooser->GetDirectory().utf8_string();
    if (choose) {
      // The chooser selects a named file once it has read the folder.
      const wxString wanted = wxString::FromUTF8(folder.Path("a.clr").c_str());
      // The choice is repeated at each tick until the chooser reports it. Ending the chooser
      // earlier could answer with no file or another one.
      if (chooser->GetPath() != wanted) {
        chooser->SetPath(wanted);
        return;
      }
    }
    chooser->EndModal(choose ? wxID_OK : wxID_CANCEL);
  });
  user.Start(100);
  // Removing the last two characters, the separator and the x, leaves the folder itself without a
  // trailing separator.
  const std::string start = Zav::platform::ToWindowsPath(folder.Path("x").substr(0, folder.Path("x").size() - 2));
  CFileDialog dialog(TRUE, "clr", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                     "Colour maps (*.clr)|*.clr|All files (*.*)|*.*||");
  // The structure keeps just a pointer, so the string has to live until DoModal has returned.
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_STREQ("a.clr", dialog.GetFileName());
  EXPECT_STREQ(folder.Path("a.clr").c_str(), dialog.GetPathName());
  EXPECT_EQ(Zav::platform::ToDiskPath(start.c_str()), start_folder);
  // The timer now cancels the next chooser. The hook that serves the file dialogs is removed at
  // the end, after the timer has stopped.
  choose = false;
  start_folder.clear();
  CFileDialog cancelled(TRUE, "clr");
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  user.Stop();
  Zav::platform::set_file_chooser_hook(nullptr);
}

// Sets `*finalized` as the toolkit object it is attached to is finalized
// (an object's data goes only then; its weak references go when it is
// destroyed, while a kept reference still holds it).
void NoteFinalized(gpointer finalized) { *static_cast<bool*>(finalized) = true; }

TEST_F(WindowedDialogs, EveryChooserIsFinalizedWhenItsFileDialogEnds) {
  // Opened and ended again and again (the display's Browse button), no
  // chooser may stay alive: a reference kept to it would keep its whole
  // widget tree, its folder model and its filters.
  const zav_test::ScopedEnvironment environment({"GSETTINGS_BACKEND"});
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  zav_test::TempFolder folder;
  { std::ofstream(folder.Path("a.clr")) << "0 0 0\n"; }
  Zav::ui::InstallNativeFileChooser();
  // Taken before the first opening, as the number of windows the process must come back to.
  const std::size_t windows_before = wxTopLevelWindows.GetCount();
  constexpr int kOpenings = 3;
  bool finalized[kOpenings] = {};
  int opened = 0;
  bool watching = false;  // this opening's chooser (a new one may take a freed one's address)
  wxTimer user;
  user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxFileDialog* chooser = Zav::ui::OpenFileChooser();
    // The file dialog object can exist before its native widget does; the watch needs the widget,
    // so such a tick is passed over.
    if (chooser == nullptr || chooser->GetHandle() == nullptr) return;
    if (!watching && opened < kOpenings) {
      watching = true;
      // Ties a flag to the widget: attached data is released at finalization, and its release
      // function sets the flag. The increment gives each opening its own slot, and the test on
      // opened keeps it inside the array.
      g_object_set_data_full(G_OBJECT(chooser->GetHandle()), "zav-test-finalized", &finalized[opened++],
                             NoteFinalized);
    }
    chooser->EndModal(wxID_CANCEL);
  });
  user.Start(20);
  const std::string start =
      Zav::platform::ToWindowsPath(std::filesystem::path(folder.Path("a.clr")).parent_path().string());
  for (int opening = 0; opening < kOpenings; ++opening) {
    CFileDialog dialog(TRUE, "clr", "a.clr", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                       "Colour maps (*.clr)|*.clr||");
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    // Reset before the dialog opens, so that the next tick attaches its flag to the new chooser.
    watching = false;
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // The first opening must have raised the count to 1, the second to 2, and so on; a chooser
    // that was never seen would leave its flag unset for the wrong reason.
    EXPECT_EQ(opening + 1, opened) << "each opening shows its own chooser";
    // The toolkit lets go of a chooser once its folder reading has stopped.
    EXPECT_TRUE(WaitUntil([&] { return finalized[opening]; }))
        << "chooser " << opening + 1 << " is still alive after its file dialog ended";
  }
  user.Stop();
  EXPECT_EQ(nullptr, Zav::ui::OpenFileChooser());
  // The toolkit deletes closed top-level windows later, from its loop, so the count is waited for
  // rather than read once.
  EXPECT_TRUE(WaitUntil([&] { return wxTopLevelWindows.GetCount() == windows_before; }))
      << wxTopLevelWindows.GetCount() - windows_before << " top-level windows left behind";
  Zav::platform::set_file_chooser_hook(nullptr);
}

// The toolkit's calls the colour check below makes, looked up in the process.
struct StyleCalls {
  // The calls are kept as pointers with plain void arguments, so the test needs no GTK headers or
  // link. A call the process does not have stays null.
  void (*forall)(void* container, void (*callback)(void* widget, void* data), void* data) = nullptr;
  GType (*container_type)() = nullptr;
  GType (*button_type)() = nullptr;
  GType (*chooser_widget_type)() = nullptr;
  int (*mapped)(void* widget) = nullptr;
  void* (*style_context)(void* widget) = nullptr;
  int (*state)(void* context) = nullptr;
  void (*color)(void* context, int state, double* rgba) = nullptr;  // a GdkRGBA: four doubles
  void (*set_state)(void* widget, int flags, int clear) = nullptr;
  void (*unset_state)(void* widget, int flags) = nullptr;
  void (*queue_draw)(void* widget) = nullptr;
  void* (*frame_clock)(void* widget) = nullptr;
  long long (*frame_time)(void* clock) = nullptr;  // microseconds

  StyleCalls() {
    LookUp(forall, "gtk_container_forall");
    LookUp(container_type, "gtk_container_get_type");
    LookUp(button_type, "gtk_button_get_type");
    LookUp(chooser_widget_type, "gtk_file_chooser_widget_get_type");
    LookUp(mapped, "gtk_widget_get_mapped");
    LookUp(style_context, "gtk_widget_get_style_context");
    LookUp(state, "gtk_style_context_get_state");
    LookUp(color, "gtk_style_context_get_color");
    LookUp(set_state, "gtk_widget_set_state_flags");
    LookUp(unset_state, "gtk_widget_unset_state_flags");
    LookUp(queue_draw, "gtk_widget_queue_draw");
    LookUp(frame_clock, "gtk_widget_get_frame_clock");
    LookUp(frame_time, "gdk_frame_clock_get_frame_time");
  }
  // Has to name each pointer above; one left out here could be called while null instead of having
  // the test skipped.
  bool found() const {
    return forall && container_type && button_type && chooser_widget_type && mapped && style_context && state &&
           color && set_state && unset_state && queue_draw && frame_clock && frame_time;
  }
  bool Is(void* widget, GType type) const { return G_TYPE_CHECK_INSTANCE_TYPE(widget, type); }
  // The first widget under `top` (itself included), depth first, of `type`
  // and mapped.
  void* FindMapped(void* top, GType type) const {
    // The type is checked together with being mapped, so a hidden widget does not end the search;
    // its children are still looked through.
    if (Is(top, type) && mapped(top) != 0) return top;
    if (!Is(top, container_type())) return nullptr;
    struct Search {
      const StyleCalls* calls;
      GType type;
      void* found;
    } search{this, type, nullptr};
    // Unlike the foreach call, forall also visits a container's internal children, which is where
    // composite widgets such as the chooser keep their parts. The walk cannot be stopped early, so
    // the callback does nothing once a widget has been found. It captures nothing, as a C callback
    // requires, and gets its state through the data pointer.
    forall(
        top,
        [](void* child, void* data) {
          auto* s = static_cast<Search*>(data);
          if (s->found == nullptr) s->found = s->calls->FindMapped(child, s->type);
        },
        &search);
    return search.found;
  }
  // The widget's colour in its state now, as it is drawn at its frame time.
  void ColourOf(void* widget, double* rgba) const {
    void* context = style_context(widget);
    color(context, state(context), rgba);
  }
  // The widget's frame time (0 while it has no frame clock).
  long long FrameTime(void* widget) const {
    void* clock = frame_clock(widget);
    return clock != nullptr ? frame_time(clock) : 0;
  }

 private:
  template <typename F>
  static void LookUp(F& call, const char* name) {
    call = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
  }
};

// GTK's flag for widgets whose window does not have the keyboard: bit 6, that is 64.
constexpr int kGtkStateBackdrop = 1 << 6;

// A GdkRGBA.
struct Colour {
  double rgba[4] = {};
  // Compares exactly, without a tolerance, because a colour slightly on its way to another one is
  // just what the test has to notice.
  bool operator==(const Colour& other) const {
    for (int i = 0; i < 4; ++i) {
      if (rgba[i] != other.rgba[i]) return false;
    }
    return true;
  }
};

// Google Test finds this through the argument's namespace and uses it to show both colours when a
// comparison fails.
void PrintTo(const Colour& colour, std::ostream* out) {
  *out << "rgba(" << colour.rgba[0] << ", " << colour.rgba[1] << ", " << colour.rgba[2] << ", " << colour.rgba[3]
       << ")";
}

// The toolkit recolours the chooser's icons for every colour they are drawn
// in and keeps each recolouring while its icon theme keeps the icon: a
// transition's in-between colours, met anew at each change of state (the
// chooser's window losing the keyboard and taking it back, the pointer over
// a button), would pile up opening after opening. A button inside the
// chooser has the colour of its new state at once when its state changes:
// the colour right after the change is the colour of that state a second of
// frames later (longer than a theme's transitions), the window drawn.
TEST_F(WindowedDialogs, AButtonInsideTheChooserTakesItsNewColourAtOnce) {
  const StyleCalls gtk;
  // Decided before anything is opened; with another toolkit the lookups find nothing and the test
  // has no subject.
  if (!gtk.found()) GTEST_SKIP() << "the toolkit is not GTK 3";
  const zav_test::ScopedEnvironment environment({"GSETTINGS_BACKEND"});
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  zav_test::TempFolder folder;
  { std::ofstream(folder.Path("a.clr")) << "0 0 0\n"; }
  Zav::ui::InstallNativeFileChooser();
  // One second, counted in the microseconds of the frame clock.
  constexpr long long kSettledUs = 1000000;
  void* button = nullptr;
  bool checked = false;
  int state = 0;
  int now = 0;
  long long changed_at = 0;
  Colour before;
  Colour at_once;
  Colour settled;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(Zav::tools::ScaledMs(10000));
  wxTimer user;
  user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxFileDialog* chooser = Zav::ui::OpenFileChooser();
    if (chooser == nullptr || checked || chooser->GetHandle() == nullptr) return;
    // Gives up by closing the chooser, so that DoModal returns; checked stays false, and the
    // assertion after it reports the failure.
    if (std::chrono::steady_clock::now() > limit) {
      chooser->EndModal(wxID_CANCEL);
      return;
    }
    if (button == nullptr) {
      // Two searches in turn: first the chooser widget, then a button inside it. Searching from
      // the window directly could return one of the dialog's own buttons, such as Cancel.
      void* widget = gtk.FindMapped(chooser->GetHandle(), gtk.chooser_widget_type());
      button = widget != nullptr ? gtk.FindMapped(widget, gtk.button_type()) : nullptr;
      if (button == nullptr || gtk.FrameTime(button) == 0) {  // not on screen yet
        button = nullptr;
        return;
      }
      g_object_ref(button);  // kept while it is watched, should the chooser replace it
      state = gtk.state(gtk.style_context(button));
      gtk.ColourOf(button, before.rgba);
      // Turns the backdrop flag round whichever way it stands: a state of 0 becomes 64, and 64
      // becomes 0. The test thus works whether or not the window has the keyboard.
      if ((state & kGtkStateBackdrop) == 0) {
        gtk.set_state(button, kGtkStateBackdrop, 0);
      } else {
        gtk.unset_state(button, kGtkStateBackdrop);
      }
      now = gtk.state(gtk.style_context(button));
      // Read in the same tick as the change, with no frame in between, so a running transition
      // would still show a colour close to the old one.
      gtk.ColourOf(button, at_once.rgba);
      changed_at = gtk.FrameTime(button);
    }
    // Frames go on while the window is drawn again and again.
    gtk.queue_draw(button);
    // Measured in frame time and not by the clock, because transitions advance with the frames: a
    // second without drawing would settle nothing.
    if (gtk.FrameTime(button) - changed_at < kSettledUs) return;
    // In the state it was changed to (the toolkit may have changed others
    // since, as a button that can no longer be used).
    gtk.color(gtk.style_context(button), now, settled.rgba);
    // Puts the flag back as it was found, before the chooser closes.
    if ((state & kGtkStateBackdrop) == 0) {
      gtk.unset_state(button, kGtkStateBackdrop);
    } else {
      gtk.set_state(button, kGtkStateBackdrop, 0);
    }
    checked = true;
    chooser->EndModal(wxID_CANCEL);
  });
  user.Start(20);
  const std::string start =
      Zav::platform::ToWindowsPath(std::filesystem::path(folder.Path("a.clr")).parent_path().string());
  CFileDialog dialog(TRUE, "clr", "a.clr", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                     "Colour maps (*.clr)|*.clr||");
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  const INT_PTR answer = dialog.DoModal();
  user.Stop();
  // Released after the chooser has ended, to match the reference taken when the button was picked.
  if (button != nullptr) g_object_unref(button);
  Zav::platform::set_file_chooser_hook(nullptr);
  ASSERT_TRUE(checked) << "no button of the chooser came on screen, or its frames stopped";
  EXPECT_EQ(IDCANCEL, answer);
  // Exclusive or flips the one flag: from 64 the expected state is 0, from 0 it is 64. Any other
  // flag that differs would make the colours incomparable.
  ASSERT_EQ(state ^ kGtkStateBackdrop, now) << "the button's state flags did not change as set";
  // When old and new colour are the same, an instant change and a slow one look alike, so the
  // comparison below would prove nothing.
  if (settled == before) GTEST_SKIP() << "the theme gives a backdrop button no colour of its own";
  EXPECT_EQ(settled, at_once) << "the button's colour went on changing after its state changed";
}

}  // namespace
