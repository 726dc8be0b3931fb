// The about dialogs: the common steps (caption, icon, version texts) shared
// as small functions, each box's own texts, the link of the support box, and
// the showing functions.
#include "display/controls/about_box.h"

#include <cwctype>
#include <string>

#include "display/framework/file_version.h"
#include "platform/gdi/icons.h"
#include "platform/mfc/data_exchange.h"
#include "platform/win32/process_info.h"
#include "platform/win32/shell_execute.h"

namespace {

// Fills and shows three modal about boxes from an application name and the version resource of a
// module. A showing function puts its arguments into a dialog on the stack and calls DoModal;
// OnInitDialog then turns them into the caption, icon and display texts, and a final
// UpdateData(FALSE) sends the texts through DoDataExchange to the controls. The inputs therefore
// have to be set before DoModal. Each box owns the icon it extracted until its destructor, and the
// support box also opens the web address of a clicked link.
constexpr const char* kTranslation1 = "040904B0";
constexpr const char* kTranslation2 = "040904E4";
constexpr DWORD kMaxModulePath = 260;

// Null arguments become empty strings, which the boxes read as "not given": an empty version is
// replaced by the module's product version.
CString TextOrEmpty(const char* text) { return CString(text != nullptr ? text : ""); }

void SetCaption(CDialog& dialog, const CString& appName) {
  CString caption;
  caption.Format("About %s", static_cast<LPCSTR>(appName));
  dialog.SetWindowText(caption);
}

// Icon `index` of the module into the icon control; a module without it
// leaves the control empty. The icon is the caller's to destroy.
HICON SetModuleIcon(CStatic& control, const CString& modulePath, int index) {
  HICON icon = ExtractIconA(GetModuleHandleA(nullptr), modulePath, static_cast<UINT>(index));
  if (icon != nullptr) control.SetIcon(icon);
  return icon;
}

// Clearing the handle lets this run repeatedly: OnInitDialog calls it before fetching an icon, and
// the destructor calls it again at the end.
void ReleaseIcon(HICON& icon) {
  if (icon != nullptr) DestroyIcon(icon);
  icon = nullptr;
}

// "Version <version> (Build <file version>)", and " (<special build>)".
CString VersionLine(CFileVersion& version, const CString& shown) {
  CString line;
  const CString build = version.GetFileVersion();
  line.Format("Version %s (Build %s)", static_cast<LPCSTR>(shown), static_cast<LPCSTR>(build));
  const CString special = version.GetSpecialBuild();
  if (!special.IsEmpty()) line += " (" + special + ")";
  return line;
}

// One acknowledgement block: the second string, the first, a line break;
// nothing unless both exist.
void AppendCredit(CString& text, UINT first) {
  CString copyright;
  CString library;
  // Both strings are loaded before the text is touched, so a missing one cannot leave half a block
  // behind.
  if (!copyright.LoadString(first) || !library.LoadString(first + 1)) return;
  text += library;
  text += copyright;
  text += "\r\n";
}

void LoadOrEmpty(CString& text, UINT id) {
  // A string missing from the resources shows as a blank field and does not stop the box from
  // opening.
  if (!text.LoadString(id)) text.Empty();
}

// Only web addresses leave the box.
bool IsWebAddress(const std::wstring& url) {
  auto startsWith = [&](const wchar_t* prefix) {
    std::size_t i = 0;
    for (; prefix[i] != L'\0'; ++i) {
      if (i >= url.size() || std::towlower(static_cast<wint_t>(url[i])) != static_cast<wint_t>(prefix[i])) return false;
    }
    return i < url.size();  // something after the scheme
  };
  return startsWith(L"http://") || startsWith(L"https://");
}

}  // namespace

// ---- CAboutBoxDlg ----

CAboutBoxDlg::CAboutBoxDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

// The icon control only displays the handle and does not own it, so the icon has to last as long
// as the dialog and is destroyed here.
CAboutBoxDlg::~CAboutBoxDlg() { ReleaseIcon(m_icon); }

// The name field is bound twice, as a control and as text. The exchange can also run from controls
// to members, so it works on m_nameText and leaves the input m_appName alone.
void CAboutBoxDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ABOUT_NAME, m_nameLabel);
  DDX_Control(dx, IDC_ABOUT_ICON, m_iconControl);
  DDX_Text(dx, IDC_ABOUT_NAME, m_nameText);
  DDX_Text(dx, IDC_ABOUT_VERSION, m_versionLine);
  DDX_Text(dx, IDC_ABOUT_COPYRIGHT, m_copyright);
}

BOOL CAboutBoxDlg::OnInitDialog() {
  // Has to come first: the base class runs the first data exchange, which attaches m_iconControl
  // to its window, and SetModuleIcon needs that.
  CDialog::OnInitDialog();
  SetCaption(*this, m_appName);
  ReleaseIcon(m_icon);
  m_icon = SetModuleIcon(m_iconControl, m_modulePath, m_iconIndex);
  CFileVersion version(m_modulePath, kTranslation1, kTranslation2);
  m_nameText = m_appName;
  // A version given by the caller wins over the product version. The build number in the line
  // still comes from the module's file version.
  if (m_version.IsEmpty()) m_version = version.GetProductVersion();
  m_versionLine = VersionLine(version, m_version);
  m_copyright = version.GetLegalCopyright();
  // The exchange in the base call ran before these texts were set, so without this second one the
  // fields would not show them.
  UpdateData(FALSE);
  return TRUE;
}

// ---- CAboutBoxDlgEx ----

CAboutBoxDlgEx::CAboutBoxDlgEx(CWnd* parent) : CDialog(IDD_ABOUTBOX_EX, parent) {}

CAboutBoxDlgEx::~CAboutBoxDlgEx() { ReleaseIcon(m_icon); }

void CAboutBoxDlgEx::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ABOUT_NAME, m_nameLabel);
  DDX_Control(dx, IDC_ABOUT_ICON, m_iconControl);
  DDX_Text(dx, IDC_ABOUT_NAME, m_nameText);
  DDX_Text(dx, IDC_ABOUT_VERSION, m_versionLine);
  DDX_Text(dx, IDC_ABOUT_INFO_TEXT, m_infoText);
}

BOOL CAboutBoxDlgEx::OnInitDialog() {
  CDialog::OnInitDialog();
  SetCaption(*this, m_appName);
  ReleaseIcon(m_icon);
  m_icon = SetModuleIcon(m_iconControl, m_modulePath, 0);
  CFileVersion version(m_modulePath, kTranslation1, kTranslation2);
  m_nameText = m_appName;
  m_versionLine = VersionLine(version, version.GetProductVersion());
  m_infoText = version.GetLegalCopyright();
  m_infoText += "\r\n\r\n";
  if (m_creditFlags & kAboutCreditsFirst) AppendCredit(m_infoText, IDS_ABOUT_CREDIT_FIRST);
  // A credit takes two consecutive string ids, so the blocks start at offsets 0, 2 and 4. New
  // strings must keep this pairing.
  if (m_creditFlags & kAboutCreditsSecond) AppendCredit(m_infoText, IDS_ABOUT_CREDIT_FIRST + 2);
  if (m_creditFlags & kAboutCreditsThird) AppendCredit(m_infoText, IDS_ABOUT_CREDIT_FIRST + 4);
  // Needs both the flag and a text; the flag alone adds nothing, not even the line break.
  if ((m_creditFlags & kAboutExtraText) && !m_extraText.IsEmpty()) {
    m_infoText += m_extraText;
    m_infoText += "\r\n";
  }
  UpdateData(FALSE);
  return TRUE;
}

// ---- CAboutBoxDlgInfo ----

BEGIN_MESSAGE_MAP(CAboutBoxDlgInfo, CDialog)
  ON_NOTIFY(NM_CLICK, IDC_ABOUT_LINK, OnLinkClick)
END_MESSAGE_MAP()

CAboutBoxDlgInfo::CAboutBoxDlgInfo(CWnd* parent) : CDialog(IDD_ABOUTBOX_INFO, parent) {}

CAboutBoxDlgInfo::~CAboutBoxDlgInfo() { ReleaseIcon(m_icon); }

void CAboutBoxDlgInfo::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ABOUT_NAME, m_nameLabel);
  DDX_Control(dx, IDC_ABOUT_ICON, m_iconControl);
  DDX_Text(dx, IDC_ABOUT_NAME, m_nameText);
  DDX_Text(dx, IDC_ABOUT_VERSION, m_versionLine);
  DDX_Text(dx, IDC_ABOUT_COPYRIGHT, m_copyright);
  DDX_Text(dx, IDC_ABOUT_SUPPORT_TITLE, m_supportHeading);
  DDX_Text(dx, IDC_ABOUT_LINK, m_link);
  DDX_Text(dx, IDC_ABOUT_REGION1, m_region1);
  // The three region fields, and likewise the three phone fields, rely on consecutive control ids;
  // their strings below rely on consecutive string ids.
  DDX_Text(dx, IDC_ABOUT_REGION1 + 1, m_region2);
  DDX_Text(dx, IDC_ABOUT_REGION1 + 2, m_region3);
  DDX_Text(dx, IDC_ABOUT_PHONE1, m_phone1);
  DDX_Text(dx, IDC_ABOUT_PHONE1 + 1, m_phone2);
  DDX_Text(dx, IDC_ABOUT_PHONE1 + 2, m_phone3);
}

BOOL CAboutBoxDlgInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  SetCaption(*this, m_appName);
  ReleaseIcon(m_icon);
  m_icon = SetModuleIcon(m_iconControl, m_modulePath, m_iconIndex);
  CFileVersion version(m_modulePath, kTranslation1, kTranslation2);
  m_nameText = m_appName;
  if (m_version.IsEmpty()) m_version = version.GetProductVersion();
  m_versionLine = VersionLine(version, m_version);
  m_copyright = version.GetLegalCopyright();
  LoadOrEmpty(m_supportHeading, IDS_ABOUT_SUPPORT_TITLE);
  LoadOrEmpty(m_link, IDS_ABOUT_LINK);
  LoadOrEmpty(m_region1, IDS_ABOUT_REGION1);
  LoadOrEmpty(m_region2, IDS_ABOUT_REGION1 + 1);
  LoadOrEmpty(m_region3, IDS_ABOUT_REGION1 + 2);
  LoadOrEmpty(m_phone1, IDS_ABOUT_PHONE1);
  LoadOrEmpty(m_phone2, IDS_ABOUT_PHONE1 + 1);
  LoadOrEmpty(m_phone3, IDS_ABOUT_PHONE1 + 2);
  UpdateData(FALSE);
  return TRUE;
}

void CAboutBoxDlgInfo::OnLinkClick(NMHDR* header, LRESULT* result) {
  if (result != nullptr) *result = 0;
  if (header == nullptr) return;
  // The message map sends only clicks of the link control here, and for such a control the
  // notification header is the first part of an NMLINK.
  const auto* link = reinterpret_cast<const NMLINK*>(header);
  std::wstring url;
  // Stops at the terminator or at the end of the fixed array, whichever comes first.
  for (int i = 0; i < L_MAX_URL_LENGTH && link->item.szUrl[i] != L'\0'; ++i) url.push_back(link->item.szUrl[i]);
  // The address goes to the shell, which would open a file or program just as readily, so anything
  // but http and https is dropped without a message.
  if (url.empty() || !IsWebAddress(url)) return;
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- showing ----

namespace {

INT_PTR ShowPlain(const char* appName, const char* modulePath, int iconIndex) {
  CAboutBoxDlg dialog;
  dialog.m_appName = TextOrEmpty(appName);
  dialog.m_modulePath = TextOrEmpty(modulePath);
  dialog.m_iconIndex = iconIndex;
  return dialog.DoModal();
}

// A null version arrives as an empty string and makes the box show the module's own product
// version.
INT_PTR ShowInfo(const char* appName, const char* modulePath, const char* version, int iconIndex) {
  CAboutBoxDlgInfo dialog;
  dialog.m_appName = TextOrEmpty(appName);
  dialog.m_modulePath = TextOrEmpty(modulePath);
  dialog.m_version = TextOrEmpty(version);
  dialog.m_iconIndex = iconIndex;
  return dialog.DoModal();
}

INT_PTR ShowEx(const char* appName, const char* modulePath, int flags, const char* extraText) {
  CAboutBoxDlgEx dialog;
  dialog.m_appName = TextOrEmpty(appName);
  dialog.m_modulePath = TextOrEmpty(modulePath);
  dialog.m_creditFlags = flags;
  dialog.m_extraText = TextOrEmpty(extraText);
  return dialog.DoModal();
}

}  // namespace

INT_PTR ShowAboutBox(const char* appName, const char* modulePath) { return ShowPlain(appName, modulePath, 0); }

INT_PTR ShowAboutBox(const char* appName, const char* modulePath, int iconIndex) {
  return ShowPlain(appName, modulePath, iconIndex);
}

INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath) {
  return ShowInfo(appName, modulePath, nullptr, 0);
}

INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, int iconIndex) {
  return ShowInfo(appName, modulePath, nullptr, iconIndex);
}

INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, const char* version) {
  return ShowInfo(appName, modulePath, version, 0);
}

INT_PTR ShowAboutBoxInfo(const char* appName, const char* modulePath, const char* version, int iconIndex) {
  return ShowInfo(appName, modulePath, version, iconIndex);
}

INT_PTR ShowAboutBoxEx(const char* appName, const char* modulePath, int flags) {
  // No extra text goes along, so the extra-text flag has no effect through this form.
  return ShowEx(appName, modulePath, flags, nullptr);
}

INT_PTR ShowAboutBoxEx(const char* appName, const char* modulePath, const char* extraText) {
  // The text form passes just the extra-text flag; a caller who wants to choose credits uses the
  // flags form.
  return ShowEx(appName, modulePath, kAboutExtraText, extraText);
}

CString GetModulePath(HINSTANCE module) {
  char buffer[kMaxModulePath] = {};
  // A null module means the running program's own file. An empty string tells the caller that the
  // lookup failed.
  if (GetModuleFileNameA(module, buffer, kMaxModulePath) == 0) return CString();
  buffer[kMaxModulePath - 1] = '\0';  // a longer name comes back cut, as the system gives it
  return CString(buffer);
}
