// Documents, views, frames and the single-document template.
#include "platform/ui/doc_view.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <string>

#include "platform/mfc/archive.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/file.h"
#include "platform/mfc/string_table.h"
#include "platform/ui/app.h"
#include "platform/ui/dock_sides.h"
#include "platform/ui/keyboard_policy.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/toolkit_calls.h"
#include "platform/ui/wx_window_system.h"
#include "platform/gdi/icons.h"
#include "platform/win32/accelerator_table.h"

// Implements the document, view and frame classes and the template that opens a single document in
// one frame. The template makes the document, then the frame; a create context passed through
// window creation makes the frame build its view and the view attach itself to the document.
// Commands travel from the frame to the active view, its document and its template, then back to
// the frame and last to the application. The frame also keeps the list of control bars, whose
// order decides the layout, and moves bars between its edges and small floating windows. Frames
// and views delete themselves once their windows are gone, so they must be created on the heap and
// not touched after that.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

// ---- CDocument --------------------------------------------------------------------------

CDocument::~CDocument() {
  // Views can outlive the document, so their back pointers are cleared here; the view's command
  // routing and its OnDestroy both test that pointer for null.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  if (auto* single = dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate)) {
    // The template forgets the document only when it is the current one, so deleting a document
    // that was already replaced leaves the new one in place.
    if (single->m_pOnlyDoc == this) single->m_pOnlyDoc = nullptr;
  }
}

// A null title counts as empty. Each view's parent frame rebuilds its caption at once, and a view
// whose parent is not a frame is passed over.
void CDocument::SetTitle(LPCSTR title) {
  m_strTitle = title != nullptr ? title : "";
  for (CView* view : m_viewList) {
    auto* frame = dynamic_cast<CFrameWnd*>(view->GetParent());
    if (frame != nullptr) frame->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // Read before the path is emptied, because a title that came from a file must not survive into a
  // new document. After "a.txt" was open the title becomes "Untitled", while a title set by hand
  // with no path is kept.
  const bool titled_by_file = !m_strPathName.IsEmpty();
  m_strPathName.Empty();
  if (m_strTitle.IsEmpty() || titled_by_file) SetTitle("Untitled");
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
  CFile file;
  // The file is opened before the contents are cleared, so a null path or a failed open returns
  // FALSE with the document's data still intact.
  if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  DeleteContents();
  try {
    // The archive lives inside the try block, so it is destroyed before the handler runs, and the
    // no-flush flag keeps that destruction from doing more work on a failed load.
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(archive);
    archive.Close();
  } catch (CException* failure) {
    failure->Delete();
    // Serialize may have filled part of the document before it threw; clearing again leaves it
    // empty rather than half loaded.
    DeleteContents();
    return FALSE;
  }
  return TRUE;
}

void CDocument::SetPathName(LPCSTR path, BOOL /*add_to_recent*/) {
  m_strPathName = path != nullptr ? path : "";
  // ReverseFind gives -1 when the character is absent, so the larger result is the last separator
  // of either kind. For "/tmp/a.txt" it is 4 and the title is Mid(5), "a.txt"; for a bare "a.txt"
  // both are -1 and Mid(0) keeps the whole name.
  const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
  SetTitle(m_strPathName.Mid(slash + 1));
}

void CDocument::OnCloseDocument() {
  const BOOL auto_delete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // not deleted while its frames go
  // The frames are collected first, each once, because destroying a frame destroys its views, and
  // each view's OnDestroy takes itself out of m_viewList, which would break a loop running over
  // that list.
  std::vector<CFrameWnd*> frames;
  for (CView* view : m_viewList) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(view->m_hWnd)))) {
      if (std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
    }
  }
  for (CFrameWnd* frame : frames) frame->DestroyWindow();
  m_bAutoDelete = auto_delete;
  DeleteContents();
  // Nothing may use the document after this point when m_bAutoDelete was set on entry, callers
  // included.
  if (m_bAutoDelete) delete this;
}

// The sender is skipped because it is taken to show its own change already; a null sender updates
// every view.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hint_object) {
  for (CView* view : m_viewList) {
    if (view != sender) view->OnUpdate(sender, hint, hint_object);
  }
}

void CDocument::AddView(CView* view) {
  m_viewList.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  // Removing a view that is not in the list leaves the list as it was, but the view's document
  // pointer is cleared in either case.
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), view), m_viewList.end());
  view->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const {
  // A position is the view's index plus one, so that null can mean the end of the list while index
  // 0 still has a value of its own.
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CView* CDocument::GetNextView(POSITION& position) const {
  const auto index = reinterpret_cast<std::uintptr_t>(position) - 1;
  CView* view = index < m_viewList.size() ? m_viewList[index] : nullptr;
  // With two views the walk starts at 1, returns view 0 and moves to 2, then returns view 1 and
  // sets the position to null. Positions are plain indexes, so adding or removing views during a
  // walk shifts what they refer to.
  position = index + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return view;
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CCmdTarget::OnCmdMsg(id, code, extra, info)) return TRUE;
  // The template is asked only after the document's own message map has declined the command.
  return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(id, code, extra, info);
}

// ---- CView --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

void CView::OnUpdate(CView* /*sender*/, LPARAM /*hint*/, CObject* /*hint_object*/) { Invalidate(TRUE); }
// The first update is an ordinary one with no sender and no hint, so a view that overrides only
// OnUpdate is still filled at the start.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  // The view's handlers win over the document's for the same command.
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, code, extra, info);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& create) {
  if (create.lpszClass == nullptr) create.lpszClass = "AfxFrameOrView";  // double clicks reported
  // Clipping keeps the view from painting over its sibling bars and its own child windows.
  create.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT create) {
  // The creation parameter is read as a CCreateContext, so whoever creates a view must pass one or
  // null. With null, or without a current document, the view starts unattached.
  auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
  if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) {
    // The frame must drop its active view before the view object goes, since command routing,
    // focus and the caption all follow that pointer.
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr);
  }
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  // OnPrepareDC runs before OnDraw so that a derived view can set up the mapping or the origin for
  // the drawing.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::PostNcDestroy() { delete this; }

// ---- CFrameWnd ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
  // The frame owns the table loaded by LoadFrame.
  if (m_hAccelTable != nullptr) DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  CString title;
  if (const LPCSTR text = AfxFindString(id)) {
    // The resource string may hold several fields separated by newlines; only the first is the
    // caption. It is kept in m_strTitle as the fixed part that OnUpdateFrameTitle appends after
    // the document's title.
    title = text;
    const int newline = title.Find('\n');
    if (newline >= 0) title = title.Left(newline);
  }
  m_strTitle = title;
  m_hMenuDefault = LoadMenuA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_MENU), MAKEINTRESOURCEA(id));
  m_hAccelTable = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(id));
  m_pContext = context;
  // FWS_ADDTOTITLE is a framework flag and not a window style, so it is masked out. OnCreate runs
  // inside this call and builds the view from the context.
  const BOOL created = CreateEx(0, "AfxFrameOrView", title, style & ~FWS_ADDTOTITLE, 0, 0, 800, 600,
                                parent != nullptr ? parent->m_hWnd : nullptr, m_hMenuDefault, context);
  // The context belongs to the caller, in CreateNewFrame a local variable, so the pointer must not
  // outlast the creation.
  m_pContext = nullptr;
  if (created) {
    if (const HICON icon = LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id))) {
      SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
  }
  return created;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create) {
  auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
  // A frame without a context or a view class is valid and simply has no view; returning 0 lets
  // the creation go on, while the -1 results below abort it.
  if (context == nullptr || context->m_pNewViewClass == nullptr) return 0;
  auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
  if (view == nullptr) return -1;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The view takes the id AFX_IDW_PANE_FIRST, by which RecalcLayout later finds it. Its size here
  // is provisional, as the bars have not taken their edges yet.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, AFX_IDW_PANE_FIRST, context)) {
    delete view;
    return -1;
  }
  m_pViewActive = view;
  return 0;
}

void CFrameWnd::ActivateFrame(int command) {
  if (command == -1) command = SW_SHOW;
  ShowWindow(command);
}

CDocument* CFrameWnd::GetActiveDocument() {
  return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

// Cuts one strip per docked bar off the client rectangle and gives the view what is left. In an
// 800 by 600 client, a top bar of 30 gets 0,0 to 800,30, a bottom bar of 20 gets 0,580 to 800,600,
// and the view gets 0,30 to 800,580. A left bar handled after the top one starts at 30, so the
// list order decides who owns a corner.
void CFrameWnd::RecalcLayout(BOOL /*notify*/) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Bars take their edge in order; the view fills the rest. Bars that float
  // or are hidden take nothing.
  for (CControlBar* bar : AllBars()) {
    if (bar->m_hWnd == nullptr || bar->IsFloating() || !(bar->GetStyle() & WS_VISIBLE)) continue;
    if (::GetParent(bar->m_hWnd) != m_hWnd) continue;
    // For a bar at the left or right this value is used as its width.
    const int size = bar->BarHeight();
    switch (bar->DockSide()) {
      case AFX_IDW_DOCKBAR_TOP:
        bar->m_dockRect = {client.left, client.top, client.right, client.top + size};
        client.top += size;
        break;
      case AFX_IDW_DOCKBAR_LEFT:
        bar->m_dockRect = {client.left, client.top, client.left + size, client.bottom};
        client.left += size;
        break;
      case AFX_IDW_DOCKBAR_RIGHT:
        bar->m_dockRect = {client.right - size, client.top, client.right, client.bottom};
        client.right -= size;
        break;
      // The bottom side lands here, as does a bar whose side is none of the three above.
      default:
        bar->m_dockRect = {client.left, client.bottom - size, client.right, client.bottom};
        client.bottom -= size;
        break;
    }
    bar->MoveWindow(&bar->m_dockRect);
  }
  // A client smaller than its bars (as a window manager's first layout can
  // give) leaves the view empty, never inverted.
  client.right = std::max(client.right, client.left);
  // With a height of 10, a top bar of 30 and a bottom bar of 20, top is 30 and bottom is -10;
  // bottom is raised to 30, which gives height zero.
  client.bottom = std::max(client.bottom, client.top);
  CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
  if (view != nullptr) view->MoveWindow(&client);
}

// Registered bars come first in docking order, floating ones included although they are no longer
// children. Child bars that were never registered, such as a plain status bar, follow without
// duplicates, so they are laid out after the docked ones.
std::vector<CControlBar*> CFrameWnd::AllBars() const {
  std::vector<CControlBar*> bars = m_bars;
  for (const HWND child : Zav::platform::children_of(m_hWnd)) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child));
    if (bar != nullptr && std::find(bars.begin(), bars.end(), bar) == bars.end()) bars.push_back(bar);
  }
  return bars;
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
  m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

// Sets the sides the frame offers; a bar docks only where its own style allows the same side.
void CFrameWnd::EnableDocking(DWORD style) { m_dwDockStyle = style & CBRS_ALIGN_ANY; }

namespace {

using Zav::ui::DockSideAlignment;

// A floating bar's small window: a tool window of the frame's (the window
// manager keeps it above the frame), titled with the bar's name, its client
// the bar. Closing it hides the bar (the frame's View command shows it again).
class FloatFrame : public CWnd {
 public:
  // Not owned: the bar deletes nothing through this holder, and DockControlBar moves it out before
  // the holder is destroyed.
  CControlBar* bar = nullptr;
  afx_msg void OnClose() {
    if (bar != nullptr && bar->m_pDockSite != nullptr) {
      // The base handler is not called, so the window survives a close and the bar keeps its
      // floating place for the next show.
      bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
    } else {
      ShowWindow(SW_HIDE);
    }
  }
  // The window manager's frame, told late, takes its room from the client.
  afx_msg void OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {
    if (bar != nullptr) bar->FitFloatingWindow();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(FloatFrame, CWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
END_MESSAGE_MAP()

// GDK_WINDOW_TYPE_HINT_UTILITY: a small window of tools beside its owner.
constexpr int kUtilityWindowHint = 5;

// The bar's name: its window text, else the text of the frame's menu item
// that shows and hides it (the command of the bar's id), without its
// mnemonic mark and accelerator.
CString BarName(const CControlBar& bar, const CFrameWnd& frame) {
  CString name;
  bar.GetWindowText(name);
  if (!name.IsEmpty()) return name;
  const UINT id = static_cast<UINT>(bar.GetDlgCtrlID());
  // The attached menu is searched before the default one, which still serves when the frame
  // currently has no menu or a different one.
  for (const HMENU menu : {::GetMenu(frame.m_hWnd), frame.m_hMenuDefault}) {
    if (menu == nullptr || !::IsMenu(menu)) continue;
    char text[256] = {};
    if (::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) <= 0) continue;
    std::string plain;
    for (const char* c = text; *c != '\0' && *c != '\t'; ++c) {
      // A single ampersand marks the mnemonic and is dropped, and a doubled one stands for a real
      // ampersand. "&Tools\tCtrl+T" gives "Tools" and "Cut && Paste" gives "Cut & Paste".
      if (*c == '&' && c[1] != '&') continue;
      if (*c == '&') ++c;
      plain += *c;
    }
    // An owner-drawn menu may pad its texts with blanks.
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '\t')) plain.pop_back();
    if (!plain.empty()) return CString(plain.c_str());
  }
  return name;
}

// Makes the top-level window `window` a tool window of `owner`'s before it
// is first shown: the window manager keeps it above its owner, and it never
// takes the keyboard (its buttons answer the mouse; the user's keys stay in
// the frame he works in, at the drop, at a start and at a click on it).
void OwnToolWindow(HWND window, HWND owner) {
  wxWindow* native = Zav::ui::WxWindowOf(window);
  wxWindow* owner_native = Zav::ui::WxWindowOf(owner);
  if (native == nullptr || owner_native == nullptr) return;
  const Zav::ui::ToolkitCalls& gtk = Zav::ui::Toolkit();
  // Each toolkit call may be absent from the table and is then skipped; the window still works,
  // only without that hint.
  if (gtk.set_type_hint != nullptr) gtk.set_type_hint(native->GetHandle(), kUtilityWindowHint);
  if (gtk.set_transient_for != nullptr) gtk.set_transient_for(native->GetHandle(), owner_native->GetHandle());
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(native)) Zav::ui::NeverTakeTheKeyboard(*top);
}

// Whether the keyboard focus lies on `window` or inside it.
bool HoldsTheFocus(HWND window) {
  // Climbing the parents from the focused window also catches focus in a control nested inside the
  // bar; no focus at all gives false.
  for (HWND focus = ::GetFocus(); focus != nullptr; focus = ::GetParent(focus)) {
    if (focus == window) return true;
  }
  return false;
}

}  // namespace

// Docks a bar, or moves one already docked. The rectangle is in screen coordinates and says where
// it was dropped; without one, the bar returns to its remembered place if that was on the same
// side. A bar without a window or a docking context is ignored.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT side, LPCRECT rect) {
  if (bar == nullptr || bar->m_hWnd == nullptr || bar->m_pDockContext == nullptr) return;
  // Side 0 leaves the choice open: the first of top, bottom, left and right that both the frame
  // and the bar allow is taken.
  if (side == 0) {
    for (const UINT candidate : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                 AFX_IDW_DOCKBAR_RIGHT}) {
      if (DockSideAlignment(candidate) & m_dwDockStyle & bar->m_dwDockStyle) {
        side = candidate;
        break;
      }
    }
  }
  if ((DockSideAlignment(side) & m_dwDockStyle & bar->m_dwDockStyle) == 0) return;  // not a side both allow
  bar->m_pDockSite = this;
  if (bar->m_floating) {
    bar->m_floatPosition = bar->FloatPosition();  // where it floated last, also after the user moved it
    // The bar must leave the holder before the holder is destroyed, because destroying a window
    // destroys its children too.
    Zav::ui::ReparentNative(bar->m_hWnd, m_hWnd);
    bar->m_floating = FALSE;
    if (bar->m_floatFrame != nullptr) {
      bar->m_floatFrame->DestroyWindow();
      delete bar->m_floatFrame;
      bar->m_floatFrame = nullptr;
    }
  }
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // How far in from the side's edge a rectangle lies: the order of the bars of a side.
  auto depth = [&client, side](const RECT& r) -> long {
    switch (side) {
      case AFX_IDW_DOCKBAR_TOP: return r.top - client.top;
      case AFX_IDW_DOCKBAR_LEFT: return r.left - client.left;
      case AFX_IDW_DOCKBAR_RIGHT: return client.right - r.right;
      default: return client.bottom - r.bottom;
    }
  };
  RECT wanted = bar->m_dockRect;
  // The remembered rectangle counts only for the same side and when it is not empty, since a depth
  // measured from another edge would give a meaningless order.
  bool placed = bar->m_dockSide == side && wanted.right > wanted.left && wanted.bottom > wanted.top;
  if (rect != nullptr) {
    POINT corner{rect->left, rect->top};
    ::ScreenToClient(m_hWnd, &corner);
    wanted = {corner.x, corner.y, corner.x + (rect->right - rect->left), corner.y + (rect->bottom - rect->top)};
    placed = true;
  }
  bar->m_dockSide = side;
  // Taken out before the search, so the bar is neither listed twice nor compared with its own old
  // place.
  m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
  auto at = m_bars.end();
  if (placed) {
    at = std::find_if(m_bars.begin(), m_bars.end(), [&](CControlBar* other) {
      // The bar goes before the first one of its side that lies at the same depth or deeper. With
      // top bars at depths 0 and 30, a drop at 10 or at 30 lands between them and a drop at 60
      // goes to the end. Only the order is kept; RecalcLayout computes the final rectangles.
      return !other->IsFloating() && other->DockSide() == side && depth(other->m_dockRect) >= depth(wanted);
    });
  }
  m_bars.insert(at, bar);
  RecalcLayout();
}

// Floats a bar with its window at the given screen point. A docked bar gets a new holder window;
// one that already floats just has its holder moved.
void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point, DWORD /*style*/) {
  if (bar == nullptr || bar->m_hWnd == nullptr || bar->m_pDockContext == nullptr) return;
  bar->m_pDockSite = this;
  // A floating bar stays in the list although it leaves the frame's children; GetControlBar and
  // the idle update find it there.
  if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
  if (!bar->m_floating) {
    auto* holder = new FloatFrame;
    holder->bar = bar;
    bar->m_floating = TRUE;  // measured as it floats: lying horizontally
    const CSize size = bar->CalcFixedLayout(FALSE, TRUE);
    // Put back until the holder exists, so that a failed creation leaves the bar docked.
    bar->m_floating = FALSE;
    const int width = std::max<int>(size.cx, CControlBar::kLeastFloatingWidth);
    const int height = std::max<int>(size.cy, CControlBar::kLeastFloatingHeight);
    const CString title = BarName(*bar, *this);
    if (!holder->CreateEx(WS_EX_TOOLWINDOW, "AfxWnd", title, WS_POPUP | WS_CAPTION | WS_SYSMENU, point.x, point.y,
                          width, height, m_hWnd, nullptr)) {
      delete holder;
      return;
    }
    OwnToolWindow(holder->m_hWnd, m_hWnd);
    // A press on the gripper focused the bar; the frame keeps the keyboard
    // in a window of its own as the bar leaves it (its accelerators act on
    // the keys its focused window gets), as a bar's window never takes it.
    const bool focused = HoldsTheFocus(bar->m_hWnd);
    Zav::ui::ReparentNative(bar->m_hWnd, holder->m_hWnd);
    if (focused) {
      // Focus goes to the active view if it has a window, else to the frame itself.
      CView* view = GetActiveView();
      ::SetFocus(view != nullptr && view->m_hWnd != nullptr ? view->m_hWnd : m_hWnd);
    }
    bar->MoveWindow(0, 0, width, height);
    bar->m_floatFrame = holder;
    bar->m_floating = TRUE;
    bar->m_floatPosition = point;
    bar->m_floatPlacing = true;
    // Asked as a move: a window manager places a new window by its own rule.
    holder->SetWindowPos(nullptr, point.x, point.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    bar->FitFloatingWindow();
    // A hidden bar gets a hidden holder; otherwise an empty tool window would appear.
    if (bar->GetStyle() & WS_VISIBLE) holder->ShowWindow(SW_SHOWNOACTIVATE);
  } else if (bar->m_floatFrame != nullptr) {
    bar->m_floatPosition = point;
    bar->m_floatPlacing = true;
    bar->m_floatFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    bar->FitFloatingWindow();
  }
  bar->m_floatPosition = point;
  RecalcLayout();
}

void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  for (CControlBar* bar : AllBars()) {
    if (bar->m_hWnd == nullptr) continue;  // its window went; nothing to keep
    auto* info = new CControlBarInfo;
    info->m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
    info->m_bVisible = (bar->GetStyle() & WS_VISIBLE) != 0;
    info->m_bFloating = bar->IsFloating();
    info->m_bHorz = bar->DockSide() == AFX_IDW_DOCKBAR_TOP || bar->DockSide() == AFX_IDW_DOCKBAR_BOTTOM;
    // The side is saved for floating bars as well, so that they can return to it when docked
    // later.
    info->m_uMRUDockID = bar->DockSide();
    info->m_pointPos = bar->FloatPosition();
    info->m_rectMRUDockPos = bar->DockRect();
    state.m_arrBarInfo.push_back(info);
  }
}

void CFrameWnd::SetDockState(const CDockState& state) {
  const std::vector<CControlBar*> bars = AllBars();
  for (const CControlBarInfo* info : state.m_arrBarInfo) {
    CControlBar* bar = nullptr;
    for (CControlBar* known : bars) {
      // Bars are matched by control id; if two share an id, the later one in the list receives the
      // state.
      if (static_cast<UINT>(known->GetDlgCtrlID()) == info->m_nBarID) bar = known;
    }
    if (bar == nullptr) continue;  // a bar this frame no longer has
    bar->m_dockRect = info->m_rectMRUDockPos;
    const bool docks = bar->m_pDockContext != nullptr;
    if (info->m_bFloating && docks) {
      if (bar->m_floating) bar->m_dockSide = info->m_uMRUDockID;
      FloatControlBar(bar, info->m_pointPos);
      // The saved side and rectangle are kept while the bar floats; DockControlBar uses them when
      // the bar is docked on that side again without a drop rectangle.
      bar->m_dockSide = info->m_uMRUDockID;
      bar->m_dockRect = info->m_rectMRUDockPos;
    } else if (docks) {
      // The side is set before docking so that DockControlBar accepts the saved rectangle as a
      // place on this side and restores the order from it.
      bar->m_dockSide = info->m_uMRUDockID;
      DockControlBar(bar, info->m_uMRUDockID);
    }
    // Visibility comes last, when the bar is in its final window, and also applies to bars that
    // cannot dock.
    ShowControlBar(bar, info->m_bVisible, FALSE);
  }
  RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCSTR profile) const {
  CDockState state;
  GetDockState(state);
  state.SaveState(profile);
}

void CFrameWnd::LoadBarState(LPCSTR profile) {
  CDockState state;
  state.LoadState(profile);
  SetDockState(state);
}

// The list is searched first because a floating bar is a child of its holder and GetDlgItem on the
// frame would miss it. The second lookup finds unregistered child bars and gives null when the id
// belongs to another kind of window.
CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_bars) {  // floating ones too
    if (bar->m_hWnd != nullptr && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id))));
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wparam, LPARAM lparam) {
  for (CControlBar* bar : m_bars) {
    // A floating bar lies under its own top-level window, so the frame passes the idle update on
    // to it.
    if (bar->m_hWnd != nullptr && bar->IsFloating()) bar->SendMessage(WM_IDLEUPDATECMDUI, wparam, lparam);
  }
  return 0;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL /*delay*/) {
  if (bar == nullptr) return;
  bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  // The holder follows its bar, and neither is activated. The layout is then redone so that a
  // hidden docked bar gives its room to the view.
  if (bar->IsFloating() && bar->m_floatFrame != nullptr) bar->m_floatFrame->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

void CFrameWnd::SetMessageText(LPCSTR text) {
  auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
  if (bar == nullptr) return;
  // The text goes to the pane whose id is ID_SEPARATOR; without a status bar or such a pane it is
  // dropped.
  const int pane = bar->CommandToIndex(ID_SEPARATOR);
  if (pane >= 0) bar->SetPaneText(pane, text);
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
  if (flags == 0xFFFF && menu == nullptr) {
    // The menu closed: the prompt pane shows the idle text again.
    const LPCSTR idle = AfxFindString(AFX_IDS_IDLEMESSAGE);
    SetMessageText(idle != nullptr ? idle : "");
    return;
  }
  // For an entry that opens a submenu, the item value is a position and not a command id, so a
  // string lookup would find the wrong text. The previous prompt stays.
  if (flags & MF_POPUP) return;
  CString prompt;
  if (const LPCSTR text = AfxFindString(item)) {
    prompt = text;
    // The prompt is the part before the newline: "Open a file\nOpen" shows "Open a file". A
    // command without a string clears the pane.
    const int newline = prompt.Find('\n');
    if (newline >= 0) prompt = prompt.Left(newline);
  }
  SetMessageText(prompt);
}

void CFrameWnd::OnBarCheck(UINT id) {
  CControlBar* bar = GetControlBar(id);
  if (bar != nullptr) ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* state) {
  CControlBar* bar = GetControlBar(state->m_nID);
  if (bar == nullptr) {
    // No bar has this id, so another handler may still set the item's state.
    state->ContinueRouting();
    return;
  }
  state->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL /*make_visible*/) {
  // Only the active view gets its first update here, so the document must already be loaded or
  // reset.
  if (m_pViewActive != nullptr) m_pViewActive->OnInitialUpdate();
  if (document != nullptr) OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL /*add_to_title*/) {
  CDocument* document = GetActiveDocument();
  CString title;
  // A document titled "a.txt" in a frame titled "Editor" gives "a.txt - Editor"; without a
  // document or a title the caption is just "Editor".
  if (document != nullptr && !document->GetTitle().IsEmpty()) {
    title = document->GetTitle();
    title += " - ";
  }
  title += m_strTitle;
  SetWindowText(title);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* message) {
  // Only keyboard messages are offered to the accelerator table; all others are left for normal
  // dispatch.
  if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST || m_hAccelTable == nullptr) return FALSE;
  return TranslateAcceleratorA(m_hWnd, m_hAccelTable, message);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  // The active view comes first and brings its document and template along, so these can override
  // a command that the frame or the application also handles.
  if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, extra, info)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code, extra, info);
}

void CFrameWnd::OnSetFocus(CWnd* old_focus) {
  CView* view = GetActiveView();
  // The frame hands the keyboard on to its view; it keeps the focus only when no live view window
  // exists.
  if (view != nullptr && view->m_hWnd != nullptr && ::IsWindow(view->m_hWnd)) {
    ::SetFocus(view->m_hWnd);
    return;
  }
  CWnd::OnSetFocus(old_focus);
}

void CFrameWnd::OnClose() {
  // A close that reaches the frame through a modal dialog's loop (the
  // controller's exit while the user has a dialog open) waits until the
  // dialog and the command that opened it are done with the document.
  if (Zav::platform::DeferCloseWhileModal(m_hWnd)) return;
  CDocument* document = GetActiveDocument();
  if (document != nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd == this) {
    document->OnCloseDocument();  // destroys this frame with the views
    // This object may already be deleted here, since closing the document destroys the frame's
    // window and PostNcDestroy then frees it, so no member may be touched.
    return;
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // Bars may outlive the frame's object; they no longer dock here.
  for (CControlBar* bar : AllBars()) bar->m_pDockSite = nullptr;
  // Cleared only after the loop above, because AllBars reads this list to find the floating bars.
  m_bars.clear();
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    // Losing the main window ends the program: the pointers to it are cleared and the message loop
    // is told to quit.
    app->m_pMainWnd = nullptr;
    Zav::platform::SetMainWindow(nullptr);
    PostQuitMessage(0);
  }
}

void CFrameWnd::OnSize(UINT type, int, int) {
  // A minimized frame has no useful client area, so the bars and the view keep their last places.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL system_menu) {
  // The system menu holds window commands rather than application commands, so its items are not
  // updated.
  if (system_menu) return;
  Zav::platform::UpdatePopupCommandState(this, popup, m_bAutoMenuEnable);
}

void CFrameWnd::PostNcDestroy() { delete this; }

// ---- Templates ------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT id, CRuntimeClass* document_class, CRuntimeClass* frame_class,
                           CRuntimeClass* view_class)
    : m_nIDResource(id), m_pDocClass(document_class), m_pFrameClass(frame_class), m_pViewClass(view_class) {}

CDocument* CDocTemplate::CreateNewDocument() {
  auto* document = m_pDocClass != nullptr ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
  // The back pointer makes the document route unhandled commands to this template. The caller owns
  // the result, which is null when there is no class or it does not create a document.
  if (document != nullptr) document->m_pDocTemplate = this;
  return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
  CCreateContext context;
  context.m_pCurrentFrame = other;
  context.m_pCurrentDoc = document;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* frame = m_pFrameClass != nullptr ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
  if (frame == nullptr) return nullptr;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    if (frame->m_hWnd == nullptr) delete frame;  // a frame that never got a window
    return nullptr;
  }
  return frame;
}

BOOL CDocTemplate::GetDocString(CString& text, int field) const {
  text.Empty();
  const LPCSTR all = AfxFindString(m_nIDResource);
  if (all == nullptr) return FALSE;
  const CString whole(all);
  int start = 0;
  // Fields count from 0. In "App\nDoc\nFile", field 1 starts at 4 and ends before 7, giving "Doc".
  // Field 3 does not exist and returns FALSE with empty text, while an existing but empty field
  // returns TRUE.
  for (int n = 0; n < field; ++n) {
    start = whole.Find('\n', start);
    if (start < 0) return FALSE;
    ++start;
  }
  const int end = whole.Find('\n', start);
  text = end < 0 ? whole.Mid(start) : whole.Mid(start, end - start);
  return TRUE;
}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The document may outlive its template; without this its command routing would call into a
  // destroyed object.
  if (m_pOnlyDoc != nullptr) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

// Opens a file, or starts a new document when the path is null. The existing document and frame
// are reused when the first view still has a frame; otherwise a new pair is created.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL make_visible) {
  CDocument* document = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  if (document != nullptr && !document->Views().empty()) {
    frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(document->Views().front()->m_hWnd)));
  }
  const bool created = frame == nullptr;
  if (created) {
    if (document != nullptr) document->OnCloseDocument();  // one without a frame
    document = CreateNewDocument();
    if (document == nullptr) return nullptr;
    // Set before the frame is made; if a later step fails, the document's destructor clears this
    // pointer again.
    m_pOnlyDoc = document;
    frame = CreateNewFrame(document, nullptr);
    if (frame == nullptr) {
      delete document;
      return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame becomes the application's main window, but one that is already set is left
    // alone.
    if (app != nullptr && app->m_pMainWnd == nullptr) {
      app->m_pMainWnd = frame;
      Zav::platform::SetMainWindow(frame);
    }
  }
  const BOOL ready = path == nullptr ? document->OnNewDocument() : document->OnOpenDocument(path);
  if (!ready) {
    if (created) {
      // The frame goes first so that its views can detach from a document that still exists.
      frame->DestroyWindow();
      delete document;
    } else {
      document->OnNewDocument();  // what was there is gone: a new document stays
    }
    return nullptr;
  }
  // The path is recorded only after a successful load, so a failed open never shows the name of
  // that file; this also sets the title from the file name.
  if (path != nullptr) document->SetPathName(path);
  frame->InitialUpdateFrame(document, make_visible);
  return document;
}
