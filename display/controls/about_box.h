// The suite's about dialogs: the program's icon, name and version texts read
// from the version resource of its own module, and, depending on the box,
// its copyright, acknowledgements of the libraries it uses, or a support
// block with a link to the maker's web page. Shown modally by the functions
// at the end; the objects live on the showing function's stack.
//
// The version texts come through the display framework's CFileVersion, so a
// program that shows these boxes links the framework.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_controls.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win32/types.h"

// Templates, controls and strings (resources/about_box.rc).
inline constexpr UINT IDD_ABOUTBOX = 50706;
inline constexpr UINT IDD_ABOUTBOX_EX = 50712;
inline constexpr UINT IDD_ABOUTBOX_INFO = 50715;
inline constexpr int IDC_ABOUT_ICON = 50707;
inline constexpr int IDC_ABOUT_NAME = 50708;
inline constexpr int IDC_ABOUT_VERSION = 50709;
inline constexpr int IDC_ABOUT_COPYRIGHT = 50710;
inline constexpr int IDC_ABOUT_INFO_TEXT = 50711;
inline constexpr int IDC_ABOUT_SUPPORT_TITLE = 50716;
inline constexpr int IDC_ABOUT_REGION1 = 50719;  // 50719 ... 50721
inline constexpr int IDC_ABOUT_LINK = 50722;
inline constexpr int IDC_ABOUT_PHONE1 = 50723;   // 50723 ... 50725
// Acknowledgements: flag 1 appends strings 50701 and 50700, flag 2 50703 and
// 50702, flag 4 50705 and 50704 (a library line and a copyright line each).
inline constexpr UINT IDS_ABOUT_CREDIT_FIRST = 50700;
inline constexpr UINT IDS_ABOUT_SUPPORT_TITLE = 50726;
inline constexpr UINT IDS_ABOUT_REGION1 = 50727;  // 50727 ... 50729
inline constexpr UINT IDS_ABOUT_LINK = 50730;
inline constexpr UINT IDS_ABOUT_PHONE1 = 50731;   // 50731 ... 50733

// Acknowledgement flags of CAboutBoxDlgEx.
inline constexpr int kAboutCreditsFirst = 1;
inline constexpr int kAboutCreditsSecond = 2;
inline constexpr int kAboutCreditsThird = 4;
inline constexpr int kAboutExtraText = 8;

// Icon, name, "Version <product> (Build <file>)" and the copyright.
class CAboutBoxDlg : public CDialog {
 public:
  explicit CAboutBoxDlg(CWnd* parent = nullptr);
  ~CAboutBoxDlg() override;

  // Caption "About <name>"; icon m_iconIndex of the module (left empty when
  // it has none); the version line with the given version, or the module's
  // "ProductVersion" when m_version is empty, and its "FileVersion", plus
  // " (<special build>)" when "SpecialBuild" is not empty; "LegalCopyright".
  // A module without a version block shows "Version  (Build )" and no
  // copyright. TRUE.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_appName;
  CString m_modulePath;
  CStatic m_nameLabel;
  CStatic m_iconControl;
  CString m_versionLine;
  CString m_nameText;
  CString m_version;
  CString m_copyright;
  int m_iconIndex = 0;

 private:
  HICON m_icon = nullptr;  // extracted for the icon control; destroyed with the box
};

// Icon 0, name, version line (always the product version) and a read-only
// text: the copyright, a blank line, then the acknowledgements chosen by
// m_creditFlags.
class CAboutBoxDlgEx : public CDialog {
 public:
  explicit CAboutBoxDlgEx(CWnd* parent = nullptr);
  ~CAboutBoxDlgEx() override;

  // As CAboutBoxDlg, with m_infoText = "LegalCopyright" + "\r\n\r\n" and then
  // for flags 1, 2 and 4 in that order the two strings of the flag and
  // "\r\n" (only when both strings exist), for flag 8 m_extraText + "\r\n"
  // when it is not empty. TRUE.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_appName;
  CString m_modulePath;
  CStatic m_nameLabel;
  CStatic m_iconControl;
  CString m_versionLine;
  CString m_nameText;
  CString m_infoText;
  CString m_extraText;
  int m_creditFlags = 0;

 private:
  HICON m_icon = nullptr;
};

// CAboutBoxDlg with a support block: a title, three regions with their
// telephone numbers and a link to the maker's web page.
class CAboutBoxDlgInfo : public CDialog {
 public:
  explicit CAboutBoxDlgInfo(CWnd* parent = nullptr);
  ~CAboutBoxDlgInfo() override;

  // The steps of CAboutBoxDlg, then the support texts from the string table
  // (50726, 50730, 50727 ... 50729, 50731 ... 50733; a missing one stays empty).
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  CString m_appName;
  CString m_modulePath;
  CStatic m_nameLabel;
  CStatic m_iconControl;
  CString m_versionLine;
  CString m_nameText;
  CString m_version;
  CString m_copyright;
  CString m_supportHeading;
  CString m_link;
  CString m_phone1;
  CString m_phone2;
  CString m_phone3;
  CString m_region1;
  CString m_region2;
  CString m_region3;
  int m_iconIndex = 0;

 protected:
  // A click on the link: its URL goes to ShellExecuteW "open", shown
  // normally, only when it is an "http://" or "https://" address (any case),
  // so a string table entry can never make the click start a program.
  afx_msg void OnLinkClick(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

 private:
  HICON m_icon = nullptr;
};

// Each shows its box modally without a parent and returns DoModal's result
// (IDOK, or -1 when the template is missing). Null texts count as empty.
INT_PTR ShowAboutBox(const char* appName, const char* modulePath);
INT_PTR ShowAboutBox(const char* appName, const char* modulePath, int iconIndex);
INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath);
INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, int iconIndex);
INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, const char* version);
INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, const char* version, int iconIndex);
INT_PTR ShowAboutBoxEx(const char* appName, const char* modulePath, int flags);
// Flags 8: the copyright and then the extra text only.
INT_PTR ShowAboutBoxEx(const char* appName, const char* modulePath, const char* extraText);

// The module's file name as GetModuleFileName gives it into a buffer of 260
// characters (a longer name is cut; null: the program itself); empty when
// it cannot be had.
CString GetModulePath(HINSTANCE module);
