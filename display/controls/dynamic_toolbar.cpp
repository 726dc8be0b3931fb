// The dynamic tool bar: owned image copies, its own non-client frame, the
// customise menu and the hidden-while-floating report.
#include "display/controls/dynamic_toolbar.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/mfc/menu.h"
#include "platform/ui/dock_state.h"
#include "platform/win32/keyboard_state.h"

namespace Zav::UI::Customizable {

// Runs a tool bar that keeps its own copies of three image lists, paints its own frame and can be
// fixed in place. Create and CreateEx record the parent as owner; SetImageLists duplicates the
// given lists and passes the copies to the control, and ReplaceImage later changes single images
// in them. Lock parks the dock context in m_savedDockSupport and gives it back. A customise
// request and hiding while floating are reported by posted messages whose numbers are held in
// members; a number of 0 turns that report off.
IMPLEMENT_DYNAMIC(CDynamicToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CDynamicToolBar, CToolBar)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_WM_CLOSE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CDynamicToolBar::~CDynamicToolBar() {
  delete m_normalImages;
  delete m_disabledImages;
  delete m_hotImages;
  // A bar locked at its end still holds its support aside; one given back is
  // the base's to delete.
  if (m_savedDockSupport != nullptr && m_savedDockSupport != m_pDockContext) delete m_savedDockSupport;
}

BOOL CDynamicToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  const BOOL created = CToolBar::Create(parent, style, id);
  m_owner = parent;
  SetBorders(2, 1, 1, 2);
  return created;
}

BOOL CDynamicToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id) {
  const BOOL created = CToolBar::CreateEx(parent, controlStyle, style, borders, id);
  m_owner = parent;
  return created;
}

namespace {

// Null comes back for a missing source, one without a handle or a failed copy; SendImageLists then
// sends a null handle, which leaves the control without that list.
CImageList* Duplicate(CImageList* source) {
  if (source == nullptr || source->m_hImageList == nullptr) return nullptr;
  auto* copy = new CImageList;
  if (!copy->Create(source)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

LPARAM ListParam(CImageList* list) {
  return reinterpret_cast<LPARAM>(list != nullptr ? list->m_hImageList : nullptr);
}

}  // namespace

void CDynamicToolBar::SendImageLists() {
  if (m_hWnd == nullptr) return;
  SendMessage(TB_SETIMAGELIST, 0, ListParam(m_normalImages));
  SendMessage(TB_SETHOTIMAGELIST, 0, ListParam(m_hotImages));
  SendMessage(TB_SETDISABLEDIMAGELIST, 0, ListParam(m_disabledImages));
}

void CDynamicToolBar::SetImageLists(CImageList* normal, CImageList* hot, CImageList* disabled) {
  // The bar lets go of the old lists before they are deleted.
  CImageList* old[] = {m_normalImages, m_hotImages, m_disabledImages};
  m_normalImages = Duplicate(normal);
  m_hotImages = Duplicate(hot);
  m_disabledImages = Duplicate(disabled);
  SendImageLists();
  for (CImageList* list : old) delete list;
  SetBorders(2, 1, 1, 2);
}

void CDynamicToolBar::ReplaceImage(CImageList* normal, CImageList* hot, CImageList* disabled, int index) {
  // All three held lists must exist before any image is replaced. A missing list among those
  // given, by contrast, is just skipped.
  if (m_normalImages == nullptr || m_hotImages == nullptr || m_disabledImages == nullptr) return;
  const std::pair<CImageList*, CImageList*> pairs[] = {
      {normal, m_normalImages}, {hot, m_hotImages}, {disabled, m_disabledImages}};
  for (const auto& [given, held] : pairs) {
    if (given == nullptr || given->m_hImageList == nullptr) continue;
    HICON icon = ImageList_GetIcon(given->m_hImageList, index, ILD_NORMAL);
    if (icon == nullptr) continue;
    // The held list copies the icon, so the one ImageList_GetIcon made can be destroyed right
    // after.
    ImageList_ReplaceIcon(held->m_hImageList, index, icon);
    DestroyIcon(icon);
  }
  SendImageLists();
}

int CDynamicToolBar::GetImageWidth() const {
  if (m_normalImages == nullptr || m_normalImages->m_hImageList == nullptr) return 0;
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(m_normalImages->m_hImageList, 0, &info)) return 0;
  return info.rcImage.right - info.rcImage.left;
}

bool CDynamicToolBar::GetButtonIds(std::vector<UINT>& ids) const {
  ids.clear();
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    UINT id = 0;
    UINT style = 0;
    int image = 0;
    GetButtonInfo(i, id, style, image);
    // Separators are left out, so positions in `ids` can differ from button positions: button,
    // separator, button yields two ids.
    if ((style & TBBS_SEPARATOR) == 0) ids.push_back(id);
  }
  return true;
}

BOOL CDynamicToolBar::Lock(BOOL lock, CFrameWnd* frame) {
  if (frame == nullptr) return FALSE;
  if (lock) {
    if (m_pDockContext == nullptr) return FALSE;
    if (IsFloating()) frame->DockControlBar(this);
    if (m_savedDockSupport != nullptr && m_savedDockSupport != m_pDockContext) delete m_savedDockSupport;
    m_savedDockSupport = m_pDockContext;
    // MFC starts dragging a bar only when it has a dock context, so the user cannot move this one
    // until the context is given back.
    m_pDockContext = nullptr;
    return TRUE;
  }
  if (m_savedDockSupport == nullptr) return FALSE;
  if (IsFloating()) frame->DockControlBar(this);
  // Both members now point to the same object. The comparisons at the next lock and in the
  // destructor rely on this to avoid deleting a context the base class still uses.
  m_pDockContext = m_savedDockSupport;
  return TRUE;
}

COLORREF CDynamicToolBar::FrameColour() {
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  auto lighter = [](BYTE v) {
    // Each channel grows by a tenth and stops at 255: 212 becomes 233, while 240 would reach 264
    // and becomes 255.
    const float scaled = static_cast<float>(v) * 1.1f;
    return static_cast<BYTE>(std::min(scaled, 255.0f));
  };
  return RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face)));
}

void CDynamicToolBar::PaintFrame(HDC dc, const RECT& window, const RECT& client) {
  HBRUSH brush = CreateSolidBrush(FrameColour());
  if (brush == nullptr) return;
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
  if (pen == nullptr) {
    DeleteObject(brush);
    return;
  }
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // `client` is in window coordinates here, so its left and top are the border widths, and the
  // four strips surround the client area without covering it.
  const RECT strips[] = {{0, 0, client.left, height},
                         {client.right, 0, width, height},
                         {0, 0, width, client.top},
                         {0, client.bottom, width, height}};
  for (const RECT& strip : strips) FillRect(dc, &strip, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int leftBorder = client.left;
  const int topBorder = client.top;
  if (leftBorder > topBorder) {  // a horizontal bar: the gripper at its left
    // LineTo leaves out its end point, so each dash covers x 3 to 6. A height of 26 gives dashes
    // at y 6, 8 and so on up to 18.
    for (int y = 6; y < height - 6; y += 2) {
      MoveToEx(dc, 3, y, nullptr);
      LineTo(dc, 7, y);
    }
  } else {  // a vertical bar: the gripper at its top
    for (int x = 6; x < width - 6; x += 2) {
      MoveToEx(dc, x, 3, nullptr);
      LineTo(dc, x, 7);
    }
  }
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, width, 0);
  MoveToEx(dc, 0, height - 2, nullptr);
  LineTo(dc, width, height - 2);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  DeleteObject(brush);
}

BOOL CDynamicToolBar::OnEraseBkgnd(CDC* dc) { return CToolBar::OnEraseBkgnd(dc); }

void CDynamicToolBar::OnPaint() { CToolBar::OnPaint(); }

void CDynamicToolBar::OnNcPaint() {
  CWindowDC dc(this);
  if (dc.m_hDC == nullptr) return;
  RECT window{};
  RECT client{};
  GetWindowRect(&window);
  GetClientRect(&client);
  POINT origin{0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  // A window DC starts at the window's corner, not the client's. With the window's left at 100 and
  // the client's at 108 on screen, dx is 8 and a client span of 0 to 200 becomes 8 to 208.
  const int dx = origin.x - window.left;
  const int dy = origin.y - window.top;
  client = RECT{client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
  window = RECT{0, 0, window.right - window.left, window.bottom - window.top};
  PaintFrame(dc.m_hDC, window, client);
}

void CDynamicToolBar::OnRightClick(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_customizeMessage == 0) return;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, kCustomizeCommand, "Customize this toolbar");
  MENUITEMINFOA state{};
  state.cbSize = sizeof state;
  state.fMask = MIIM_STATE;
  state.fState = MFS_DEFAULT;
  ::SetMenuItemInfoA(menu.m_hMenu, kCustomizeCommand, FALSE, &state);
  POINT at{0, 0};
  ::GetCursorPos(&at);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means the
  // menu was dismissed.
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this));
  if (chosen == kCustomizeCommand) {
    if (CWnd* main = AfxGetMainWnd()) {
      const UINT id = header != nullptr ? static_cast<UINT>(header->idFrom) : static_cast<UINT>(GetDlgCtrlID());
      main->PostMessage(m_customizeMessage, 0, static_cast<LPARAM>(id));
    }
  }
}

// Being empty, this keeps WM_CLOSE from the default handling, which would destroy the window.
void CDynamicToolBar::OnClose() {}

void CDynamicToolBar::OnWindowPosChanged(WINDOWPOS* /*position*/) {
  // This message arrives after the change, so IsWindowVisible gives the new state. Further
  // position changes while the bar stays hidden post the report again.
  if (IsFloating() && !IsWindowVisible() && m_hiddenMessage != 0) {
    CWnd* target = m_owner != nullptr ? m_owner : GetParent();
    if (target != nullptr) target->PostMessage(m_hiddenMessage, 0, static_cast<LPARAM>(GetDlgCtrlID()));
  }
}

}  // namespace Zav::UI::Customizable
