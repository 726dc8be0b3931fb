// Dialog data exchange: DDX_ moves values between a dialog's members and its
// controls (loading with m_bSaveAndValidate FALSE, saving with TRUE), DDV_
// checks ranges while saving. A failure shows the framework's message box,
// puts the focus on the control (an edit with all its text selected) and
// throws CUserException, which UpdateData catches.
#pragma once

#include "platform/mfc/mfc_string.h"
#include "platform/mfc/wnd.h"

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;

  // The control `id` of the dialog, remembered as the one a later DDV_ or
  // Fail refers to; throws CUserException (after a debugger line) when the
  // dialog has no such control.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Focuses the last prepared control (selecting an edit's text) and throws
  // CUserException. The message was shown before.
  [[noreturn]] void Fail();
};

// The framework's texts of the exchange, in English in every UI language.
namespace Zav::platform {
inline constexpr const char kParseIntText[] = "Please enter an integer.";
inline constexpr const char kParseUIntText[] = "Please enter a positive integer.";
inline constexpr const char kParseRealText[] = "Please enter a number.";
inline constexpr const char kIntRangeText[] = "Please enter an integer between %1 and %2.";
inline constexpr const char kRealRangeText[] = "Please enter a number between %1 and %2.";
}  // namespace Zav::platform

// int "%d", UINT "%u", float "%.*g" with 6 digits, double with 15. Saving
// reads a number with blanks around it and nothing else; a value the type
// cannot hold fails as unparsable; UINT refuses a minus sign.
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
// The radio buttons from `id` up to the next WS_GROUP: the index of the
// checked one, -1 when none; loading -1 unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// A check box's state: 0, 1 or 2.
void DDX_Check(CDataExchange* dx, int id, int& value);
// Subclasses control `id` by `control` once (PreSubclassWindow runs); later
// GetDlgItem gives that object.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Range checks, only while saving, on the control last prepared.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);
