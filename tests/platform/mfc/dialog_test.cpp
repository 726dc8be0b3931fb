// Dialogs from a compiled template without a display: data exchange and
// validation through the framework's messages, radio groups, notifications
// from the user only, keys, help requests, subclassed controls and the
// driver that ends every modal dialog.
#include "platform/mfc/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/data_exchange.h"
#include "platform/mfc/dialog_controls.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/list_ctrl.h"
#include "platform/mfc/tab_ctrl.h"
#include "platform/mfc/tree_ctrl.h"
#include "platform/win32/keyboard_state.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module_resources.h"
#include "resources/strings_framework.h"
#include "tests/platform/mfc/resources/dialog_test_ids.h"
#include "tests/support/scoped_notice_sink.h"

namespace {

using Zav::platform::DialogClick;
using Zav::platform::DialogKey;
using Zav::platform::DialogSelect;
using Zav::platform::DialogType;

// The driver for one test, removed again at its end.
class DriverScope {
 public:
  // Clears the records before installing the driver, so the counts a test reads belong to its own
  // dialogs. Nothing is cleared at the end, which leaves the records readable after DoModal.
  explicit DriverScope(Zav::platform::DialogDriver driver) {
    Zav::platform::clear_recorded_dialog_failures();
    Zav::platform::clear_recorded_message_boxes();
    Zav::platform::set_dialog_driver(std::move(driver));
  }
  // Sets no driver rather than the one before. Several scopes in one test therefore work as
  // replacements, each new one taking over, and not as a stack that returns to the earlier driver.
  ~DriverScope() { Zav::platform::set_dialog_driver(nullptr); }
};

std::string Text(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return std::string(static_cast<LPCSTR>(text));
}

// The settings a dialog of the display exchanges, with ranges like theirs.
class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  int m_int = 5;
  UINT m_uint = 60;
  float m_float = 1.0f;
  double m_double = 0.1;
  CString m_text = "Survey";
  // A zero-based index into the radio group, so 2 means button C; -1 stands for no button checked.
  int m_radio = 2;
  int m_check = 1;
  // Off by default, so a test of plain exchange cannot fail on a range.
  bool m_validate = false;

  // Runs in both directions: loading writes the members to the controls, saving reads them back.
  // Each DDV call follows the DDX call of its field at once, because a failed check puts the focus
  // on the control exchanged last. The order of the fields also decides which of several errors is
  // shown.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_TEST_INT, m_int);
    if (m_validate) DDV_MinMaxInt(dx, m_int, -100, 10000);
    DDX_Text(dx, IDC_TEST_UINT, m_uint);
    if (m_validate) DDV_MinMaxUInt(dx, m_uint, 1, 604800);
    DDX_Text(dx, IDC_TEST_FLOAT, m_float);
    if (m_validate) DDV_MinMaxFloat(dx, m_float, 0.1f, 10.0f);
    DDX_Text(dx, IDC_TEST_DOUBLE, m_double);
    if (m_validate) DDV_MinMaxDouble(dx, m_double, 0.0, 1.0);
    DDX_Text(dx, IDC_TEST_TEXT, m_text);
    DDX_Radio(dx, IDC_TEST_RADIO_A, m_radio);
    DDX_Check(dx, IDC_TEST_CHECK, m_check);
  }
};

TEST(DialogExchange, LoadsTheControlsAndSavesTheValuesBackUnchanged) {
  ExchangeDialog dialog;
  std::vector<std::string> seen;
  // The driver plays the user: it runs inside DoModal once the controls are loaded. It copies the
  // texts out because the controls are gone when DoModal returns.
  DriverScope scope([&](CDialog& d) {
    seen = {Text(d, IDC_TEST_INT), Text(d, IDC_TEST_UINT), Text(d, IDC_TEST_FLOAT), Text(d, IDC_TEST_DOUBLE),
            Text(d, IDC_TEST_TEXT)};
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_A));
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_B));
    EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_C));
    EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_TEST_CHECK));
    // OK saves the controls into the members before it closes the dialog, so the checks after
    // DoModal see values that went out as text and came back.
    DialogClick(d, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"5", "60", "1", "0.1", "Survey"}), seen);
  EXPECT_EQ(5, dialog.m_int);
  EXPECT_EQ(60u, dialog.m_uint);
  EXPECT_EQ(1.0f, dialog.m_float);
  EXPECT_EQ(0.1, dialog.m_double);
  EXPECT_STREQ("Survey", dialog.m_text);
  EXPECT_EQ(2, dialog.m_radio);
  EXPECT_EQ(1, dialog.m_check);
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
}

TEST(DialogExchange, FloatTextsUseSixSignificantDigits) {
  ExchangeDialog dialog;
  dialog.m_float = 0.1f;
  dialog.m_double = 2.0 / 3.0;
  DriverScope scope([](CDialog& d) {
    // The nearest float to 0.1 is about 0.100000001490116. Six digits round that to 0.1; the
    // fifteen digits used for a double would show the tail.
    EXPECT_EQ("0.1", Text(d, IDC_TEST_FLOAT));
    // Fifteen significant digits: the sixes are cut after the fourteenth and the last one rounds
    // up to 7.
    EXPECT_EQ("0.666666666666667", Text(d, IDC_TEST_DOUBLE));
    d.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

struct ValidationCase {
  int control;
  const char* typed;
  const char* message;  // null: accepted
};

TEST(DialogExchange, TheFirstFailingFieldShowsItsMessageAndKeepsTheDialogOpen) {
  // Syntax and range fail with different texts. "20000" is a good integer but above 10000, so the
  // range text appears; "99999999999" does not fit 32 bits and counts as no integer. "4294967296"
  // is one more than a UINT holds, and "1e39" is beyond the largest float, about 3.4e38. Blanks
  // around a number are accepted, blanks inside it are not.
  const ValidationCase cases[] = {
      {IDC_TEST_INT, "abc", "Please enter an integer."},
      {IDC_TEST_INT, "20000", "Please enter an integer between -100 and 10000."},
      {IDC_TEST_INT, "99999999999", "Please enter an integer."},
      {IDC_TEST_INT, "1 2", "Please enter an integer."},
      {IDC_TEST_UINT, "-1", "Please enter a positive integer."},
      {IDC_TEST_UINT, "0", "Please enter an integer between 1 and 604800."},
      {IDC_TEST_UINT, "4294967296", "Please enter a positive integer."},
      {IDC_TEST_FLOAT, "12", "Please enter a number between 0.1 and 10."},
      {IDC_TEST_FLOAT, "1e39", "Please enter a number."},
      {IDC_TEST_FLOAT, "nan", "Please enter a number."},
      {IDC_TEST_DOUBLE, "1.5x", "Please enter a number."},
      {IDC_TEST_INT, " 7 ", nullptr},
      {IDC_TEST_FLOAT, "\t2.5 ", nullptr},
  };
  for (const ValidationCase& test : cases) {
    SCOPED_TRACE(test.typed);
    ExchangeDialog dialog;
    dialog.m_validate = true;
    bool stayed_open = false;
    HWND focus = nullptr;
    HWND control = nullptr;
    DWORD selection = 0;
    std::string text;
    DriverScope scope([&](CDialog& d) {
      // A valid value in an earlier field must not hide the failing one.
      DialogType(d, test.control, test.typed);
      DialogClick(d, IDOK);
      // Read straight after the click, before the driver closes the dialog itself, since
      // afterwards every dialog has ended.
      stayed_open = !d.IsEnded();
      // Focus, control and selection are taken while the dialog exists; their handles are just
      // compared as values later.
      focus = ::GetFocus();
      control = ::GetDlgItem(d.m_hWnd, test.control);
      selection = static_cast<DWORD>(::SendMessage(control, EM_GETSEL, 0, 0));
      text = Text(d, test.control);
      // A rejected OK leaves the dialog open and the driver has to end it, or the run would be
      // recorded as a failure. An accepted value has closed it already.
      if (stayed_open) d.EndDialog(IDCANCEL);
    });
    const INT_PTR result = dialog.DoModal();
    const auto boxes = Zav::platform::recorded_message_boxes();
    if (test.message == nullptr) {
      EXPECT_EQ(IDOK, result);
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stayed_open);
    // Exactly one box: the exchange stops at the first failing field and does not go on to
    // complain about others.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(test.message, boxes[0].text);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, boxes[0].type);
    EXPECT_EQ(control, focus);
    // EM_GETSEL packs the start into the low word and the end into the high word. For "abc" that
    // is 0 and 3, the whole text, so the next key typed replaces the bad entry.
    EXPECT_EQ(0, LOWORD(selection));
    EXPECT_EQ(text.size(), HIWORD(selection));
  }
}

TEST(DialogExchange, RangeChecksRunOnlyWhenSaving) {
  ExchangeDialog dialog;
  dialog.m_validate = true;
  dialog.m_int = 20000;  // out of range, yet loading shows it without a message
  DriverScope scope([](CDialog& d) {
    EXPECT_EQ("20000", Text(d, IDC_TEST_INT));
    // The same DoDataExchange runs here with the direction reversed: loading skips the range check
    // and succeeds, saving on the next line meets 20000 against a limit of 10000 and fails. One
    // box in total shows that the load was silent.
    EXPECT_TRUE(d.UpdateData(FALSE));
    EXPECT_FALSE(d.UpdateData(TRUE));
    d.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(1u, Zav::platform::recorded_message_boxes().size());
}

TEST(DialogExchange, ARadioGroupEndsAtTheNextGroupAndMinusOneClearsIt) {
  ExchangeDialog dialog;
  dialog.m_radio = -1;
  DriverScope scope([](CDialog& d) {
    d.CheckDlgButton(IDC_TEST_RADIO_D, BST_CHECKED);
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_A));
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_B));
    EXPECT_EQ(BST_UNCHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_C));
    // D starts a group of its own: it is not index 3 of the first group.
    EXPECT_TRUE(d.UpdateData(TRUE));
    // D is checked, but the scan of the first group stops before it, so the group counts as having
    // no choice.
    EXPECT_EQ(-1, static_cast<ExchangeDialog&>(d).m_radio);
    // A click checks B and clears the rest of its group only.
    DialogClick(d, IDC_TEST_RADIO_B);
    EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_TEST_RADIO_D));
    EXPECT_TRUE(d.UpdateData(TRUE));
    // B is the second button of its group, hence index 1. D keeps its check because the click
    // clears no further than the group's end.
    EXPECT_EQ(1, static_cast<ExchangeDialog&>(d).m_radio);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
}

TEST(DialogModal, WithoutADriverItEndsAtOnceWithAFailureRecorded) {
  // Cleared by hand since no DriverScope is used here: one would install a driver, and the point
  // is to have none.
  Zav::platform::clear_recorded_dialog_failures();
  Zav::platform::set_dialog_driver(nullptr);
  ExchangeDialog dialog;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  ASSERT_EQ(1u, Zav::platform::recorded_dialog_failures().size());
  EXPECT_NE(std::string::npos, Zav::platform::recorded_dialog_failures()[0].find("200"));

  // A driver that forgets to end the dialog is recorded too.
  DriverScope scope([](CDialog&) {});
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  // Still one and not two, because the scope's constructor cleared the failure recorded by the
  // first half of the test.
  EXPECT_EQ(1u, Zav::platform::recorded_dialog_failures().size());
}

TEST(DialogModal, AMissingOrDamagedTemplateGivesMinusOneAndOneLineSaid) {
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });
  // This driver would end a dialog with IDOK, so a result of -1 shows that the dialog did not open
  // at all.
  DriverScope scope([](CDialog& d) { d.EndDialog(IDOK); });
  CDialog missing(IDD_TEST_MISSING);
  EXPECT_EQ(-1, missing.DoModal());
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("299"));

  // Every cut of a good template is refused, never read past its end.
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_TEST_EXCHANGE), RT_DIALOG);
  ASSERT_NE(nullptr, resource);
  const DWORD size = SizeofResource(nullptr, resource);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
  // The whole resource must parse first; otherwise the loop below would pass for a template that
  // is refused at any length.
  ASSERT_TRUE(Zav::platform::ParseDialogTemplate(bytes, size).has_value());
  for (DWORD cut = 0; cut < size; ++cut) {
    // Each cut is copied to a vector of its own size, so a read past the end leaves the
    // allocation, where a memory checker can catch it, instead of landing on the rest of the good
    // template. The first round passes an empty range.
    const std::vector<std::uint8_t> part(bytes, bytes + cut);
    EXPECT_FALSE(Zav::platform::ParseDialogTemplate(part.data(), part.size()).has_value()) << cut;
  }
  // Registered cut short, the dialog does not open.
  Zav::platform::RegisterProgramResource(RT_DIALOG, MAKEINTRESOURCEA(298), bytes, size / 2);
  // Drops the line said for the missing template, so the count of one below belongs to the damaged
  // one.
  lines.clear();
  CDialog damaged(298);
  EXPECT_EQ(-1, damaged.DoModal());
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("298"));
}

TEST(DialogTemplate, ReadsTheControlsWithTheirClassesStylesAndBoxes) {
  const auto dialog = Zav::platform::LoadDialogTemplate(IDD_TEST_EXCHANGE);
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ("Exchange", dialog->caption);
  EXPECT_EQ(8, dialog->point_size);
  EXPECT_EQ("MS Sans Serif", dialog->face);
  EXPECT_EQ(220, dialog->cx);
  // The indices below follow the order of the controls in the template. A control added or moved
  // there shifts them, and both the count and the indices have to change with it.
  ASSERT_EQ(19u, dialog->items.size());
  EXPECT_EQ(Zav::platform::ControlClass::kEdit, dialog->items[0].kind);
  // A class given by name in the template is reported as kNamed with its name kept, while the
  // standard controls get a kind of their own.
  EXPECT_EQ(Zav::platform::ControlClass::kNamed, dialog->items[14].kind);
  EXPECT_EQ("MFCRangeSlider", dialog->items[14].class_name);
  EXPECT_EQ(Zav::platform::ControlClass::kComboBox, dialog->items[13].kind);
  EXPECT_EQ(static_cast<DWORD>(IDOK), dialog->items[16].id);
  EXPECT_EQ("OK", dialog->items[16].text);
  EXPECT_EQ(110, dialog->items[14].y);
}

// Notifications the dialog saw, in order.
class NotifiedDialog : public CDialog {
 public:
  NotifiedDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  std::vector<std::pair<int, int>> notes;  // control id, code
  // A non-zero lparam marks a command that comes from a control. OK and Cancel are left out so
  // that closing the dialog adds no entry, and the message still goes on to CDialog.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_COMMAND && lparam != 0 && LOWORD(wparam) != IDOK && LOWORD(wparam) != IDCANCEL) {
      notes.emplace_back(LOWORD(wparam), HIWORD(wparam));
    }
    return CDialog::WindowProc(message, wparam, lparam);
  }
};

TEST(DialogNotifications, ComeFromTheUserOnly) {
  NotifiedDialog dialog;
  DriverScope scope([&](CDialog& d) {
    const HWND combo = ::GetDlgItem(d.m_hWnd, IDC_TEST_COMBO);
    const HWND list = ::GetDlgItem(d.m_hWnd, IDC_TEST_LIST);
    const HWND quiet = ::GetDlgItem(d.m_hWnd, IDC_TEST_LIST_QUIET);
    for (const char* text : {"10", "30", "60"}) {
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      ::SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Code: nobody hears.
    ::SendMessage(combo, CB_SETCURSEL, 1, 0);
    ::SendMessage(list, LB_SETCURSEL, 1, 0);
    d.CheckDlgButton(IDC_TEST_CHECK, BST_CHECKED);
    // Filling the lists, moving the selections and setting the check by message must leave no
    // trace, or a dialog that fills its own controls would react to itself.
    EXPECT_TRUE(static_cast<NotifiedDialog&>(d).notes.empty());
    // The user: the dialog hears, a quiet list box stays quiet.
    DialogSelect(d, IDC_TEST_COMBO, 2);
    DialogSelect(d, IDC_TEST_LIST, 0);
    // The selection moves from item 0 to item 2 first, so this gives LBN_SELCHANGE and then
    // LBN_DBLCLK. Together with the selection before it, that makes the two changes in the
    // expected list.
    Zav::platform::DialogDoubleClick(d, IDC_TEST_LIST, 2);
    DialogSelect(d, IDC_TEST_LIST_QUIET, 2);
    Zav::platform::DialogDoubleClick(d, IDC_TEST_LIST_QUIET, 2);
    // Quiet means without notifications; the selection itself still moved to item 2.
    EXPECT_EQ(2, ::SendMessage(quiet, LB_GETCURSEL, 0, 0));
    EXPECT_EQ("60", Text(d, IDC_TEST_COMBO));
    // Typing into the drop-down combo is read back as its window text.
    DialogType(d, IDC_TEST_COMBO, "30");
    CString typed;
    CWnd::FromHandle(combo)->GetWindowText(typed);
    EXPECT_STREQ("30", typed);
    // A disabled combo takes no selection.
    EnableWindow(::GetDlgItem(d.m_hWnd, IDC_TEST_COLOUR_COMBO), FALSE);
    ::SendMessage(::GetDlgItem(d.m_hWnd, IDC_TEST_COLOUR_COMBO), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Red"));
    // The item "Red" exists at index 0, so the refusal comes from the combo being disabled and not
    // from a bad index. No entry for it appears in the notes either.
    DialogSelect(d, IDC_TEST_COLOUR_COMBO, 0);
    EXPECT_EQ(CB_ERR, ::SendMessage(::GetDlgItem(d.m_hWnd, IDC_TEST_COLOUR_COMBO), CB_GETCURSEL, 0, 0));
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // In the order the user acted: combo choice, list choice, the double click's pair, then typing
  // in the combo. The quiet list box and the disabled combo are absent.
  const std::vector<std::pair<int, int>> expected = {{IDC_TEST_COMBO, CBN_SELCHANGE},
                                                     {IDC_TEST_LIST, LBN_SELCHANGE},
                                                     {IDC_TEST_LIST, LBN_SELCHANGE},
                                                     {IDC_TEST_LIST, LBN_DBLCLK},
                                                     {IDC_TEST_COMBO, CBN_EDITCHANGE}};
  EXPECT_EQ(expected, dialog.notes);
}

TEST(DialogControls, AnswerOutOfRangeMessagesAsTheModelsDo) {
  DriverScope scope([](CDialog& d) {
    const HWND list = ::GetDlgItem(d.m_hWnd, IDC_TEST_LIST);
    EXPECT_EQ(0, ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first")));
    EXPECT_EQ(1, ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second")));
    EXPECT_EQ(LB_OKAY, ::SendMessage(list, LB_SETITEMDATA, 1, 0x5A5A));
    EXPECT_EQ(0x5A5A, ::SendMessage(list, LB_GETITEMDATA, 1, 0));
    // The length leaves out the terminating null, so a buffer for "second" needs seven bytes.
    EXPECT_EQ(6, ::SendMessage(list, LB_GETTEXTLEN, 1, 0));
    char text[16] = {};
    EXPECT_EQ(6, ::SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)));
    EXPECT_STREQ("second", text);
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_GETITEMDATA, 2, 0));
    // The index -1 is refused like any other bad one; it does not mean all items.
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(-1), 1));
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_GETTEXTLEN, 7, 0));
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_SETCURSEL, 9, 0));
    // Nothing was selected before, and the refused index 9 has not become the selection.
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_GETCURSEL, 0, 0));
    EXPECT_EQ(LB_ERR, ::SendMessage(list, LB_DELETESTRING, 5, 0));
    EXPECT_EQ(2, ::SendMessage(list, LB_GETCOUNT, 0, 0));
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, ::SendMessage(list, LB_GETCOUNT, 0, 0));

    // Edits keep to their limit when typed into: 32767 unless set.
    const HWND edit = ::GetDlgItem(d.m_hWnd, IDC_TEST_TEXT);
    EXPECT_EQ(32767, ::SendMessage(edit, EM_GETLIMITTEXT, 0, 0));
    ::SendMessage(edit, EM_LIMITTEXT, 5, 0);
    DialogType(d, IDC_TEST_TEXT, "abcdefgh");
    // Typing stops at the limit: of eight letters the first five stay.
    EXPECT_EQ("abcde", Text(d, IDC_TEST_TEXT));
    ::SendMessage(edit, EM_SETPASSWORDCHAR, '*', 0);
    EXPECT_EQ('*', ::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0));

    // The icon static keeps its icon.
    const HWND icon = ::GetDlgItem(d.m_hWnd, IDC_TEST_ICON);
    // The address of a local serves as a value that is not null and belongs to nothing else. It is
    // stored and handed back, so it need not be a real icon.
    const auto fake_icon = reinterpret_cast<WPARAM>(&text);
    // STM_SETICON returns the icon it replaces, and there was none.
    EXPECT_EQ(0, ::SendMessage(icon, STM_SETICON, fake_icon, 0));
    EXPECT_EQ(static_cast<LRESULT>(fake_icon), ::SendMessage(icon, STM_GETICON, 0, 0));
    EXPECT_EQ(nullptr, ::GetDlgItem(d.m_hWnd, 4242));
    d.EndDialog(IDOK);
  });
  CDialog dialog(IDD_TEST_EXCHANGE);
  EXPECT_EQ(IDOK, dialog.DoModal());
}

TEST(DialogKeys, EnterPressesTheDefaultButtonAndEscapeCancels) {
  ExchangeDialog dialog;
  DriverScope scope([](CDialog& d) { DialogKey(d, VK_RETURN); });
  EXPECT_EQ(IDOK, dialog.DoModal());

  // Replaces the driver of the scope above, which is still alive. The same dialog object is opened
  // again, so DoModal must leave it ready for another run.
  DriverScope escape([](CDialog& d) { DialogKey(d, VK_ESCAPE); });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());

  // Enter on a failing field leaves the dialog open like a click on OK.
  dialog.m_validate = true;
  bool open = false;
  DriverScope failing([&](CDialog& d) {
    DialogType(d, IDC_TEST_INT, "x");
    DialogKey(d, VK_RETURN);
    // Has to be read before EndDialog on the next line, after which the dialog counts as ended
    // either way.
    open = !d.IsEnded();
    d.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_TRUE(open);
}

class HelpDialog : public CDialog {
 public:
  HelpDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  bool answer = false;
  int asked = 0;

 protected:
  // The result tells the framework whether the request was dealt with: TRUE stops it here, FALSE
  // lets it go on to the dialog's help context.
  afx_msg LRESULT OnHelpRequest(WPARAM, LPARAM) {
    ++asked;
    return answer ? TRUE : FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpDialog, CDialog)
  ON_MESSAGE(WM_HELP, OnHelpRequest)
END_MESSAGE_MAP()

TEST(DialogHelp, AnAnsweredRequestOpensNoHelpAndOthersGiveTheTemplateContext) {
  std::vector<DWORD_PTR> contexts;
  // The hook takes the place of opening help and collects the contexts in a local vector, so the
  // former hook has to be put back before the test returns.
  auto old = Zav::platform::set_dialog_help_hook([&](DWORD_PTR context) { contexts.push_back(context); });
  HelpDialog dialog;
  dialog.answer = true;
  DriverScope scope([](CDialog& d) {
    DialogKey(d, VK_F1);
    d.EndDialog(IDOK);
  });
  dialog.DoModal();
  EXPECT_EQ(1, dialog.asked);
  EXPECT_TRUE(contexts.empty());

  dialog.answer = false;
  DriverScope unanswered([](CDialog& d) {
    DialogKey(d, VK_F1);
    DialogClick(d, ID_HELP);
    d.EndDialog(IDOK);
  });
  dialog.DoModal();
  // The context is 0x20000 plus the template's id. It appears twice because the F1 key and the
  // Help button each lead to it.
  EXPECT_EQ((std::vector<DWORD_PTR>{0x20000 + IDD_TEST_EXCHANGE, 0x20000 + IDD_TEST_EXCHANGE}), contexts);
  Zav::platform::set_dialog_help_hook(old);
}

// A combo class of the display's kind, placed over the template's control.
class ColourCombo : public CComboBox {
 public:
  int presubclassed = 0;
  int colour_changes = 0;
  // Counts the attachments, so that a second exchange which subclassed the control again would
  // show up as 2.
  void PreSubclassWindow() override { ++presubclassed; }

 protected:
  afx_msg void OnSysColorChange() { ++colour_changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColourCombo, CComboBox)
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

class ControlDialog : public CDialog {
 public:
  ControlDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  ColourCombo m_colours;
  int colour_changes = 0;
  // The first exchange ties the member to the template's combo. The dialog runs this on every load
  // and save, so the binding has to tolerate being repeated.
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TEST_COLOUR_COMBO, m_colours); }

 protected:
  afx_msg void OnSysColorChange() { ++colour_changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ControlDialog, CDialog)
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

TEST(DialogControls, DdxControlSubclassesOnceAndColourChangesReachEveryControl) {
  ControlDialog dialog;
  DriverScope scope([](CDialog& d) {
    auto& self = static_cast<ControlDialog&>(d);
    EXPECT_TRUE(d.UpdateData(TRUE));  // a second exchange subclasses nothing again
    EXPECT_EQ(1, self.m_colours.presubclassed);
    EXPECT_EQ(&self.m_colours, d.GetDlgItem(IDC_TEST_COLOUR_COMBO));
    // The object's calls reach the template's control.
    EXPECT_EQ(0, self.m_colours.AddString("Red"));
    EXPECT_EQ(1, ::SendMessage(::GetDlgItem(d.m_hWnd, IDC_TEST_COLOUR_COMBO), CB_GETCOUNT, 0, 0));
    // Neither handler passes the message on, so the combo's count of 1 comes from the framework
    // handing it to the children, even though the dialog has a handler of its own.
    d.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(1, self.colour_changes);
    EXPECT_EQ(1, self.m_colours.colour_changes);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // The member outlives the window it was attached to. Its handle must be cleared when the dialog
  // closes, so that the object is not left pointing at a dead control.
  EXPECT_EQ(nullptr, dialog.m_colours.m_hWnd);
}

class WrapperDialog : public CDialog {
 public:
  WrapperDialog() : CDialog(IDD_TEST_EXCHANGE) {}
  CEdit m_edit;
  CListBox m_list;
  CButton m_check;
  CStatic m_icon;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_TEXT, m_edit);
    DDX_Control(dx, IDC_TEST_LIST, m_list);
    DDX_Control(dx, IDC_TEST_CHECK, m_check);
    DDX_Control(dx, IDC_TEST_ICON, m_icon);
  }
};

TEST(DialogControls, WrappersWorkOverTheTemplatesControls) {
  WrapperDialog dialog;
  DriverScope scope([](CDialog& d) {
    auto& self = static_cast<WrapperDialog&>(d);
    self.m_edit.SetLimitText(3);
    EXPECT_EQ(3u, self.m_edit.GetLimitText());
    DialogType(d, IDC_TEST_TEXT, "12345");
    EXPECT_EQ("123", Text(d, IDC_TEST_TEXT));
    // The end -1 means up to the end of the text; with "123" in the field GetSel then reports 0
    // and 3.
    self.m_edit.SetSel(0, -1);
    int start = -1;
    int end = -1;
    self.m_edit.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(3, end);

    EXPECT_EQ(0, self.m_list.AddString("Depth"));
    EXPECT_EQ(LB_OKAY, self.m_list.SetItemData(0, 77));
    EXPECT_EQ(77u, self.m_list.GetItemData(0));
    CString text;
    self.m_list.GetText(0, text);
    EXPECT_STREQ("Depth", text);
    // There is one item, so index 3 is out of range. The text must come back empty and not keep
    // "Depth" from the call before.
    self.m_list.GetText(3, text);
    EXPECT_TRUE(text.IsEmpty());

    self.m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, d.IsDlgButtonChecked(IDC_TEST_CHECK));
    DialogClick(d, IDC_TEST_CHECK);
    EXPECT_EQ(BST_UNCHECKED, self.m_check.GetCheck());
    EnableWindow(self.m_check.m_hWnd, FALSE);
    DialogClick(d, IDC_TEST_CHECK);
    // The click before the disabling toggled the box off; this one must change nothing, or the box
    // would be checked again.
    EXPECT_EQ(BST_UNCHECKED, self.m_check.GetCheck());

    EXPECT_EQ(nullptr, self.m_icon.GetIcon());
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
}

class LinkDialog : public CDialog {
 public:
  LinkDialog() : CDialog(IDD_TEST_LINK) {}
  std::wstring url;

 protected:
  afx_msg void OnLinkClick(NMHDR* header, LRESULT* result) {
    // The cast holds because NMLINK begins with an NMHDR and the map ties this handler to a click
    // on the link control. The address is copied into the string because the structure belongs to
    // the sender.
    url = reinterpret_cast<NMLINK*>(header)->item.szUrl;
    *result = 0;
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LinkDialog, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_TEST_LINK, OnLinkClick)
END_MESSAGE_MAP()

TEST(DialogControls, ALinkClickReportsTheUrlOfItsMarkup) {
  LinkDialog dialog;
  // The driver clicks and does not end the dialog. OnLinkClick does that, so IDOK below also
  // proves that the notification arrived.
  DriverScope scope([](CDialog& d) { DialogClick(d, IDC_TEST_LINK); });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(L"https://example.org/help", dialog.url);
}

TEST(DialogUnits, MapThroughTheTemplateFontsBaseUnits) {
  RECT measured{};
  DriverScope scope([&](CDialog& d) {
    // Horizontal dialog units are quarters of the base width and vertical ones are eighths of the
    // base height, so 4 by 8 gives exactly one base unit each way.
    RECT rect{0, 0, 4, 8};
    d.MapDialogRect(&rect);
    measured = rect;
    d.EndDialog(IDOK);
  });
  CDialog dialog(IDD_TEST_EXCHANGE);
  dialog.DoModal();
  // One base unit each way: a small sans font is some pixels wide and high.
  EXPECT_GE(measured.right, 4);
  // A range and not one value, because the measured size depends on the font that the machine
  // supplies.
  EXPECT_LE(measured.right, 10);
  EXPECT_GE(measured.bottom, 10);
  EXPECT_LE(measured.bottom, 18);
}

}  // namespace

namespace {

// The exchange's messages come from the string table, where they are registered in English.
TEST(DialogExchange, ParseAndRangeTextsComeFromTheStringTable) {
  EXPECT_STREQ("Please enter an integer.", AfxFindString(kIdsParseInt));
  EXPECT_STREQ("Please enter a number between %1 and %2.", AfxFindString(kIdsParseRealRange));
  // Replaces the text for the whole process, to show that it is looked up when the message is
  // built. %1 takes the lower limit and %2 the upper one.
  AfxRegisterString(kIdsParseIntRange, "Between %1 and %2, please.");
  ExchangeDialog dialog;
  dialog.m_validate = true;
  DriverScope scope([](CDialog& d) {
    DialogType(d, IDC_TEST_INT, "20000");
    DialogClick(d, IDOK);
    d.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  // Put back before the ASSERT below, which leaves the test on failure; other tests compare
  // against the English text.
  AfxRegisterString(kIdsParseIntRange, "Please enter an integer between %1 and %2.");
  const auto boxes = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Between -100 and 10000, please.", boxes[0].text);
}

}  // namespace

namespace {

// The common controls of a template, taken over by the framework's objects:
// code that sends LVM_*, HDM_*, TVM_* and TCM_* to the template's controls
// reaches the objects' rows, items and tabs.
class CommonDialog : public CDialog {
 public:
  CommonDialog() : CDialog(IDD_TEST_COMMON) {}
  CListCtrl view;
  CTreeCtrl tree;
  CTabCtrl tabs;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TEST_VIEW, view);
    DDX_Control(dx, IDC_TEST_TREE, tree);
    DDX_Control(dx, IDC_TEST_TABS, tabs);
  }
};

TEST(DialogControls, CommonControlsOfATemplateAnswerThroughTheirHandles) {
  CommonDialog dialog;
  DriverScope scope([](CDialog& d) {
    auto& self = static_cast<CommonDialog&>(d);
    self.view.InsertColumn(0, "Sound velocity in water", LVCFMT_LEFT, 10);
    self.view.InsertColumn(1, "Depth");
    self.view.InsertItem(0, "1500");
    const HWND view = ::GetDlgItem(d.m_hWnd, IDC_TEST_VIEW);
    EXPECT_EQ(1, ::SendMessage(view, LVM_GETITEMCOUNT, 0, 0));
    // The header is a window of its own, a child of the list view with id 0, and counts the
    // columns rather than the rows.
    EXPECT_EQ(2, ::SendMessage(::GetDlgItem(view, 0), HDM_GETITEMCOUNT, 0, 0));
    ::SendMessage(view, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    // Column 0 was made 10 wide; fitting it to its long header text must widen it.
    EXPECT_GT(::SendMessage(view, LVM_GETCOLUMNWIDTH, 0, 0), 10);

    const HTREEITEM top = self.tree.InsertItem("Survey");
    self.tree.InsertItem("Line 1", top);
    self.tree.InsertItem("Line 2", top);
    const HWND tree = ::GetDlgItem(d.m_hWnd, IDC_TEST_TREE);
    std::vector<std::string> walked;
    // The caller owns the buffer: the control writes the text through pszText and cchTextMax tells
    // it how much room there is. The result is copied out before the buffer goes away.
    const auto text_of = [tree](HTREEITEM item) {
      char buffer[64] = {};
      TVITEM info{};
      info.mask = TVIF_TEXT;
      info.hItem = item;
      info.pszText = buffer;
      info.cchTextMax = sizeof buffer;
      ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
      return std::string(buffer);
    };
    const auto root = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    walked.push_back(text_of(root));
    for (auto child = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
         child != nullptr;
         child = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)))) {
      walked.push_back(text_of(child));
    }
    EXPECT_EQ((std::vector<std::string>{"Survey", "Line 1", "Line 2"}), walked);

    self.tabs.InsertItem(0, "View");
    // An array and not a literal, since pszText points to writable characters.
    char text[] = "System";
    TCITEM tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    EXPECT_TRUE(::SendMessage(::GetDlgItem(d.m_hWnd, IDC_TEST_TABS), TCM_SETITEM, 0, reinterpret_cast<LPARAM>(&tab)));
    char back[16] = {};
    // The structure is reused for reading, so pszText must now point to the empty buffer and
    // cchTextMax must give its size. The text was set through the handle and is read through the
    // object, which shows that both reach the same tab.
    tab.pszText = back;
    tab.cchTextMax = sizeof back;
    self.tabs.SendMessage(TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&tab));
    EXPECT_STREQ("System", back);
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
}

}  // namespace
