// DDX_/DDV_: number formatting and strict parsing of edit texts, radio
// groups, check boxes, control subclassing and the range checks.
#include "platform/mfc/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/mfc/control_models.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/exception.h"
#include "platform/mfc/string_table.h"
#include "platform/mfc/ui_hooks.h"
#include "platform/mfc/window_tree.h"
#include "platform/win32/debug_output.h"
#include "resources/strings_framework.h"

namespace {

// Moves dialog values between controls and variables, one control per call. A DDX_ function
// prepares its control through CDataExchange, which records the id, then loads the control and
// returns, or reads it, parses strictly and stores the result. A DDV_ function gets no id: it
// relies on the last prepared one, so it has to follow the DDX_ call for the same control.
// Failures while parsing or checking go through FailWith, which shows the text and leaves by
// exception, so the variable of a failed parse keeps its old value and later exchanges do not run.
std::string TextOf(HWND control) {
  CString text;
  CWnd::FromHandle(control)->GetWindowText(text);
  return std::string(static_cast<LPCSTR>(text));
}

// Line breaks do not count as blanks, so a number followed by one in a multi-line edit is refused
// by the parsers.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text between leading and trailing blanks; empty when nothing is left.
std::string Trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// With `allow_minus` the result goes to `out_signed`, otherwise to `out_unsigned`; the other
// output is left alone, and both are untouched on failure. `minimum` is consulted only in the
// signed case.
bool ParseInteger(const std::string& text, long long minimum, unsigned long long maximum, bool allow_minus,
                  long long& out_signed, unsigned long long& out_unsigned) {
  const std::string number = Trimmed(text);
  if (number.empty()) return false;
  const char first = number[0];
  if (first == '-' && !allow_minus) return false;
  // Digits with one optional sign, nothing else (no blanks after the sign).
  const std::size_t digits_at = (first == '-' || first == '+') ? 1 : 0;
  // A sign on its own, such as "-", has no digits and fails here.
  if (digits_at >= number.size()) return false;
  for (std::size_t i = digits_at; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
  }
  // The strto functions set errno on overflow but do not clear it, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  if (allow_minus) {
    const long long value = std::strtoll(number.c_str(), nullptr, 10);
    // The test for `value > 0` comes before the cast because a negative value would turn into a
    // huge unsigned one and exceed `maximum`. For an int, 2147483648 fits a long long without
    // ERANGE and is refused only by this comparison.
    if (errno == ERANGE || value < minimum || (value > 0 && static_cast<unsigned long long>(value) > maximum)) {
      return false;
    }
    out_signed = value;
    return true;
  }
  const unsigned long long value = std::strtoull(number.c_str() + (first == '+' ? 1 : 0), nullptr, 10);
  if (errno == ERANGE || value > maximum) return false;
  out_unsigned = value;
  return true;
}

// Succeeds only for a finite value whose magnitude is at most `limit`; `out` is written only then.
// With FLT_MAX as the limit, "1e39" fails although a double can hold it.
bool ParseReal(const std::string& text, double limit, double& out) {
  const std::string number = Trimmed(text);
  if (number.empty()) return false;
  for (const char c : number) {
    // Plain decimal numbers only: no hexadecimal forms, infinities or NaN.
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  }
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  // The character filter lets through malformed text such as "1e" or "1-2"; strtod stops early in
  // it, so anything left over means failure.
  if (end != number.c_str() + number.size()) return false;
  // ERANGE also reports underflow. "1e400" gives a huge value and fails, while "1e-400" gives zero
  // or a tiny value and is accepted.
  if (errno == ERANGE && std::fabs(value) > 1.0) return false;
  if (!std::isfinite(value) || std::fabs(value) > limit) return false;
  out = value;
  return true;
}

// The shortest fitting form is chosen by %g, so 0.1f with 6 digits gives "0.1" and 1234567 gives
// "1.23457e+06", an exponent form that ParseReal also reads. With at most 15 digits the text fits
// the buffer easily.
std::string FormatReal(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// A message of the exchange from the string table (its registered text when
// no table has another).
std::string FrameworkText(UINT id, const char* registered) {
  const LPCSTR text = AfxFindString(id);
  return text != nullptr ? text : registered;
}

// "%1" and "%2" replaced by the bounds.
std::string RangeText(const std::string& pattern, const std::string& low, const std::string& high) {
  std::string text = pattern;
  const auto replace = [&text](const std::string& key, const std::string& value) {
    // Only the first occurrence of a marker is replaced, and a pattern without it stays as it is.
    // Bounds 1 and 10 turn "between %1 and %2" into "between 1 and 10".
    const std::size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
  };
  replace("%1", low);
  replace("%2", high);
  return text;
}

// The box comes first and the focus moves after it is closed, because Fail throws and nothing
// after it would run. Callers depend on this never returning: they use the parsed value right
// after the check.
[[noreturn]] void FailWith(CDataExchange* dx, const std::string& text) {
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL save_and_validate)
    : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

// A null dialog pointer ends up in the same branch as a missing control. The id is recorded only
// after the lookup succeeds, so a failed call leaves the previous control as the last one.
HWND CDataExchange::PrepareCtrl(int id) {
  const HWND control = ::GetDlgItem(m_pDlgWnd != nullptr ? m_pDlgWnd->m_hWnd : nullptr, id);
  if (control == nullptr) {
    OutputDebugStringA(("The dialog has no control with id " + std::to_string(id) + "\n").c_str());
    AfxThrowUserException();
  }
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  const HWND control = PrepareCtrl(id);
  // Has to come after PrepareCtrl, which resets the flag.
  m_bEditLastControl = TRUE;
  return control;
}

// Looks the control up again by its recorded id. If it is not found, the focus step is skipped but
// the exception is still thrown.
void CDataExchange::Fail() {
  const HWND control = ::GetDlgItem(m_pDlgWnd != nullptr ? m_pDlgWnd->m_hWnd : nullptr, m_idLastControl);
  if (control != nullptr) {
    ::SetFocus(control);
    // The range 0 to -1 selects the whole text, so the user's next typing replaces it.
    if (m_bEditLastControl) ::SendMessage(control, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, std::to_string(value).c_str());
    return;
  }
  long long parsed = 0;
  unsigned long long unused = 0;
  if (!ParseInteger(TextOf(control), INT_MIN, INT_MAX, true, parsed, unused)) {
    FailWith(dx, FrameworkText(kIdsParseInt, Zav::platform::kParseIntText));
  }
  value = static_cast<int>(parsed);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, std::to_string(value).c_str());
    return;
  }
  long long unused = 0;
  unsigned long long parsed = 0;
  // The bounds 0 and UINT_MAX make 4294967296 fail instead of wrapping to 0 in the cast below.
  if (!ParseInteger(TextOf(control), 0, UINT_MAX, false, unused, parsed)) {
    FailWith(dx, FrameworkText(kIdsParseUInt, Zav::platform::kParseUIntText));
  }
  value = static_cast<UINT>(parsed);
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, FormatReal(value, FLT_DIG).c_str());
    return;
  }
  double parsed = 0;
  if (!ParseReal(TextOf(control), FLT_MAX, parsed)) FailWith(dx, FrameworkText(kIdsParseReal, Zav::platform::kParseRealText));
  value = static_cast<float>(parsed);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, FormatReal(value, DBL_DIG).c_str());
    return;
  }
  double parsed = 0;
  if (!ParseReal(TextOf(control), DBL_MAX, parsed)) FailWith(dx, FrameworkText(kIdsParseReal, Zav::platform::kParseRealText));
  value = parsed;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  const HWND control = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    ::SetWindowTextA(control, value);
    return;
  }
  value = TextOf(control).c_str();
}

// `id` must name the first radio button of the group, since indexes count from there.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  const HWND first = dx->PrepareCtrl(id);
  // Stays -1 when the loop finds no checked button.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND button : Zav::platform::GroupFrom(::GetParent(first), id)) {
    const DWORD type = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK;
    // Other controls inside the group are skipped without taking an index: in radio, static, radio
    // the second radio button is 1.
    if (type != BS_AUTORADIOBUTTON && type != BS_RADIOBUTTON) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  const HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    return;
  }
  // A value outside 0 to 2 is shown as unchecked; 3, for example, loads as 0. The variable itself
  // is not changed.
  const int state = value >= BST_UNCHECKED && value <= BST_INDETERMINATE ? value : BST_UNCHECKED;
  ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  const HWND window = dx->PrepareCtrl(id);
  // The exchange runs again on each load and save; once `control` holds this window there is
  // nothing left to do.
  if (control.m_hWnd == window) return;
  // Done before SubclassWindow attaches `control` to the same handle. The step is skipped when the
  // window is not a CDialog.
  if (auto* dialog = dynamic_cast<CDialog*>(dx->m_pDlgWnd)) dialog->ReleaseOwnedObject(window);
  // A headless model's own handle (a combo box not yet placed) gives way.
  if (control.m_hWnd != nullptr) control.CWnd::Detach();
  if (!control.SubclassWindow(window)) {
    OutputDebugStringA(("Control " + std::to_string(id) + " could not be subclassed\n").c_str());
    AfxThrowNotSupportedException();
  }
}

// Both bounds are inclusive. While loading it returns at once, so an out-of-range variable is
// still shown.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  FailWith(dx, RangeText(FrameworkText(kIdsParseIntRange, Zav::platform::kIntRangeText), std::to_string(minimum), std::to_string(maximum)));
}

// Shares the integer range message with DDV_MinMaxInt.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  FailWith(dx, RangeText(FrameworkText(kIdsParseIntRange, Zav::platform::kIntRangeText), std::to_string(minimum), std::to_string(maximum)));
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  // The bounds are printed with the same number of digits that DDX_Text uses for a float, so 0.1f
  // reads as 0.1 in the message.
  FailWith(dx, RangeText(FrameworkText(kIdsParseRealRange, Zav::platform::kRealRangeText), FormatReal(minimum, FLT_DIG), FormatReal(maximum, FLT_DIG)));
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
  FailWith(dx, RangeText(FrameworkText(kIdsParseRealRange, Zav::platform::kRealRangeText), FormatReal(minimum, DBL_DIG), FormatReal(maximum, DBL_DIG)));
}
