// The tool bar: its buttons and TB_* messages, layout along its docking
// side, painting, clicks, idle command updates and the gripper drag.
#include "platform/ui/tool_bar.h"

#include <algorithm>
#include <cstring>

#include <wx/window.h>

#include "platform/gdi/gdi.h"
#include "platform/mfc/string_table.h"
#include "platform/ui/wx_window_system.h"
#include "platform/win32/code_page.h"
#include "platform/gdi/icons.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_view.h"
#include "platform/win32/module_resources.h"
#include "platform/win32/tool_bar_resource.h"

// Keeps a tool bar as a list of TBBUTTON records and derives layout, hit testing and painting from
// it on demand. Program calls, TB_* messages and idle updates change the records; most go through
// Changed, which has the frame recalculated if its insets differ, repaints, and refits a floating
// window. Borders and gripper lie outside the client area, so button coordinates start at 0 and a
// point on the gripper is negative. A press is remembered until the button is released or the
// capture is lost, and a click goes to the command target as WM_COMMAND. Without a window system
// the same object works behind a headless handle.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONUP()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr int kGripper = 6;      // the gripper's room before the first button
constexpr int kSeparator = 8;    // a separator's length along the bar
constexpr COLORREF kTransparentGrey = RGB(192, 192, 192);  // shows the bar through in loaded strips
constexpr const char* kClassName = "AfxToolBar";

// The bar's window class: double clicks on the gripper toggle docking.
const char* ToolBarClass() {
  // Registered once, on the first call; the result is kept, and if registering failed each later
  // call returns the other class name.
  static const bool registered = [] {
    WNDCLASSA window_class{};
    window_class.style = CS_DBLCLKS;
    window_class.lpszClassName = kClassName;
    return RegisterClassA(&window_class) != FALSE;
  }();
  return registered ? kClassName : "AfxControlBar";
}

// Tested in this order, so a style with several side bits takes the first match, and one with none
// of the three means the top.
UINT SideOf(DWORD style) {
  if (style & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (style & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (style & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return AFX_IDW_DOCKBAR_TOP;
}

// The state of one button as the frame's update handlers set it.
class ToolCmdUI : public CCmdUI {
 public:
  explicit ToolCmdUI(CToolBar* bar) : bar_(bar) {}
  // The flag records that a handler has decided about this button; UpdateButtons clears it before
  // each one.
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    Set(TBSTATE_ENABLED, on != FALSE);
  }
  // 1 checks, 2 makes indeterminate, and any other value clears both, so the two bits are never
  // left set together.
  void SetCheck(int check) override {
    Set(TBSTATE_CHECKED, check == 1);
    Set(TBSTATE_INDETERMINATE, check == 2);
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(LPCSTR) override {}

 private:
  // Works on the combined style of GetButtonStyle: TBSTYLE_* in the low word, the state in the
  // high word, with enabled stored inverted as TBBS_DISABLED. Enabling therefore clears a bit,
  // while checking sets MAKELONG(0, TBSTATE_CHECKED).
  void Set(BYTE bit, bool on) {
    UINT id = 0;
    UINT style = 0;
    int image = 0;
    bar_->GetButtonInfo(static_cast<int>(m_nIndex), id, style, image);
    const UINT state_bit = bit == TBSTATE_ENABLED ? TBBS_DISABLED : MAKELONG(0, bit);
    const bool set = bit == TBSTATE_ENABLED ? !on : on;
    const UINT changed = set ? (style | state_bit) : (style & ~state_bit);
    // Written only on a real change, since this runs for each button at idle and every write
    // repaints the button.
    if (changed != style) bar_->SetButtonStyle(static_cast<int>(m_nIndex), changed);
  }
  CToolBar* bar_;
};

}  // namespace

CToolBar::CToolBar() = default;

// Of the image lists only the one SetBitmap made is the bar's to destroy; those set by message
// stay with whoever set them. A headless window is destroyed here, while the object is still a
// CToolBar.
CToolBar::~CToolBar() {
  if (headless_ && m_hWnd != nullptr) DestroyWindow();
  if (lists_[kLoaded] != nullptr) ImageList_Destroy(lists_[kLoaded]);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, 0, style, CRect(left_border_, top_border_, right_border_, bottom_border_), id);
}

// Borders, style and side are set before the window exists because CalcFixedLayout reads them for
// the first size. SetBorders can be called this early: Changed does nothing without a window.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD control_style, DWORD style, CRect borders, UINT id) {
  SetBorders(&borders);
  control_style_ = control_style;
  m_dwStyle = style & CBRS_ALL;
  m_dockSide = SideOf(style);
  // Null when the parent is not a frame; commands then go to the parent window, and no prompts are
  // shown.
  m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
  const DWORD window_style = (style & ~CBRS_ALL) | WS_CHILD;
  const HWND parent_window = parent != nullptr ? parent->m_hWnd : nullptr;
  if (Zav::platform::GetWindowSystem() == nullptr) return CreateHeadless(window_style, parent_window, id);
  const CSize size = CalcFixedLayout(FALSE, TRUE);
  if (!CWnd::CreateEx(0, ToolBarClass(), nullptr, window_style, 0, 0, size.cx, size.cy, parent_window,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)))) {
    return FALSE;
  }
  // The pointer leaving the bar ends the tip and the prompt of the button it was over.
  if (wxWindow* window = Zav::ui::WxWindowOf(m_hWnd)) {
    // The handler holds the window handle and not the object: it looks the bar up anew for each
    // event and does nothing if no bar belongs to the handle any more.
    const HWND handle = m_hWnd;
    window->Bind(wxEVT_LEAVE_WINDOW, [handle](wxMouseEvent& event) {
      if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(handle))) bar->PointerLeft();
      event.Skip();
    });
  }
  return TRUE;
}

// hover_id_ is 0 when no button is under the pointer, so there is nothing to take back. Resetting
// it also lets OnMouseMove show the tip again when the pointer returns to the same button.
void CToolBar::PointerLeft() {
  if (hover_id_ == 0) return;
  hover_id_ = 0;
  if (wxWindow* window = Zav::ui::WxWindowOf(m_hWnd)) window->UnsetToolTip();
  // The frame's idle prompt, when the program has one.
  const LPCSTR idle = AfxFindString(AFX_IDS_IDLEMESSAGE);
  if ((m_dwStyle & CBRS_FLYBY) && m_pDockSite != nullptr) m_pDockSite->SetMessageText(idle != nullptr ? idle : "");
}

// Without a window system the bar lives behind a headless handle: its
// messages and calls work, nothing is shown.
BOOL CToolBar::CreateHeadless(DWORD style, HWND parent, UINT id) {
  const HWND handle = Zav::platform::new_headless_window_handle();
  // The handler under the bar answers 0 to whatever reaches it, there being no native window to do
  // so.
  Zav::platform::register_window_handler(handle, [](UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  Zav::platform::set_window_relation(handle, parent, static_cast<int>(id));
  Zav::platform::KeptWindowState state;
  state.style = style;
  Zav::platform::SetKeptState(handle, state);
  if (!SubclassWindow(handle)) return FALSE;
  headless_ = true;
  // No system creates this window, so WM_CREATE is sent by hand after the object is attached; as
  // with a real window, an answer of -1 calls the creation off.
  CREATESTRUCT create{nullptr, nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), parent, 0, 0, 0, 0,
                      static_cast<LONG>(style), nullptr, kClassName, 0};
  if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CToolBar::SetBorders(int left, int top, int right, int bottom) {
  left_border_ = std::max(left, 0);
  top_border_ = std::max(top, 0);
  right_border_ = std::max(right, 0);
  bottom_border_ = std::max(bottom, 0);
  Changed();
}

// One measure below 1 rejects both sizes, so layout and image list creation can count on positive
// ones. Images already loaded are not cut again.
void CToolBar::SetSizes(SIZE button, SIZE image) {
  if (button.cx < 1 || button.cy < 1 || image.cx < 1 || image.cy < 1) return;
  button_size_ = button;
  image_size_ = image;
  Changed();
}

// Images are numbered over the real buttons alone: for ids 100, ID_SEPARATOR, 101 the buttons get
// images 0 and 1. For a separator iBitmap holds a width instead. A null ids gives count
// separators. The new list replaces the old one in one step.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (count < 0) return FALSE;
  std::vector<TBBUTTON> buttons;
  int image = 0;
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    button.iString = -1;
    const UINT id = ids != nullptr ? ids[i] : ID_SEPARATOR;
    if (id == ID_SEPARATOR) {
      button.fsStyle = TBSTYLE_SEP;
      button.iBitmap = kSeparator;
    } else {
      button.idCommand = static_cast<int>(id);
      button.fsState = TBSTATE_ENABLED;
      button.iBitmap = image++;
    }
    buttons.push_back(button);
  }
  buttons_ = std::move(buttons);
  Changed();
  return TRUE;
}

BOOL CToolBar::LoadToolBar(LPCSTR name) {
  Zav::platform::ToolBarResource resource;
  if (!Zav::platform::LoadToolBarResource(AfxFindResourceHandle(name, RT_TOOLBAR), name, resource)) return FALSE;
  if (!SetButtons(resource.ids.data(), static_cast<int>(resource.ids.size()))) return FALSE;
  // The sizes must be set before LoadBitmap, since SetBitmap cuts the strip by image_size_. A
  // button is 7 larger than its image each way: 16 by 15 gives 23 by 22.
  SetSizes(SIZE{resource.image_width + 7, resource.image_height + 7}, SIZE{resource.image_width, resource.image_height});
  return LoadBitmap(name);
}

BOOL CToolBar::LoadBitmap(LPCSTR name) {
  const HBITMAP bitmap = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
  if (bitmap == nullptr) return FALSE;
  const BOOL set = SetBitmap(bitmap);
  // The image list has its own copy of the pixels, so the bitmap can go whether or not SetBitmap
  // succeeded.
  DeleteObject(bitmap);
  return set;
}

// The strip is cut into images image_size_.cx wide, and its grey pixels become transparent. The
// old list is destroyed only once the new one is filled, so a failure leaves the bar's images as
// they were.
BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
  if (bitmap == nullptr) return FALSE;
  HIMAGELIST list = ImageList_Create(image_size_.cx, image_size_.cy, ILC_COLOR32 | ILC_MASK, 4, 4);
  if (list == nullptr || ImageList_AddMasked(list, bitmap, kTransparentGrey) < 0) {
    if (list != nullptr) ImageList_Destroy(list);
    return FALSE;
  }
  if (lists_[kLoaded] != nullptr) ImageList_Destroy(lists_[kLoaded]);
  lists_[kLoaded] = list;
  Changed();
  return TRUE;
}

// Separators are passed over, unlike in the status bar: their idCommand is 0 and would otherwise
// answer a search for 0.
int CToolBar::CommandToIndex(UINT id) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (!(buttons_[i].fsStyle & TBSTYLE_SEP) && static_cast<UINT>(buttons_[i].idCommand) == id) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

UINT CToolBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  const TBBUTTON& button = buttons_[static_cast<std::size_t>(index)];
  return (button.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(button.idCommand);
}

// A floating bar is laid out horizontally whatever side it was docked at last; m_dockSide keeps
// that side meanwhile.
bool CToolBar::Vertical() const {
  return !m_floating && (m_dockSide == AFX_IDW_DOCKBAR_LEFT || m_dockSide == AFX_IDW_DOCKBAR_RIGHT);
}

// The extent along the bar. Hidden is tested first, so a hidden separator takes no room either.
int CToolBar::ButtonLength(const TBBUTTON& button) const {
  if (button.fsState & TBSTATE_HIDDEN) return 0;
  if (button.fsStyle & TBSTYLE_SEP) return kSeparator;
  return Vertical() ? button_size_.cy : button_size_.cx;
}

// The lengths of the buttons before it are added up: with buttons 23 wide, a button after one
// button and a separator lies from 31 to 54. A hidden button gets a rectangle of no length, which
// HitButton can never hit.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount()) return;
  const bool vertical = Vertical();
  int along = 0;  // the borders and the gripper lie outside the client
  for (int i = 0; i < index; ++i) along += ButtonLength(buttons_[static_cast<std::size_t>(i)]);
  const int length = ButtonLength(buttons_[static_cast<std::size_t>(index)]);
  const int across = 0;
  const int thickness = vertical ? button_size_.cx : button_size_.cy;
  *rect = vertical ? RECT{across, along, across + thickness, along + length}
                   : RECT{along, across, along + length, across + thickness};
}

UINT CToolBar::GetButtonStyle(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  const TBBUTTON& button = buttons_[static_cast<std::size_t>(index)];
  // The XOR turns TBSTATE_ENABLED into its opposite, so an enabled button without other states has
  // a high word of 0, and a disabled one has TBBS_DISABLED set.
  return MAKELONG(button.fsStyle, button.fsState ^ TBSTATE_ENABLED);
}

// The reverse of GetButtonStyle: the same XOR brings the enabled bit back. It repaints just this
// button and does not go through Changed, which keeps idle updates cheap.
void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  TBBUTTON& button = buttons_[static_cast<std::size_t>(index)];
  button.fsStyle = static_cast<BYTE>(LOWORD(style));
  button.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
  if (m_hWnd != nullptr && !headless_) {
    RECT rect{};
    GetItemRect(index, &rect);
    InvalidateRect(&rect, FALSE);
  }
}

// An index out of range leaves the outputs untouched; ToolCmdUI::Set starts them at 0 for that
// reason.
void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  if (index < 0 || index >= GetCount()) return;
  id = GetItemID(index);
  style = GetButtonStyle(index);
  image = buttons_[static_cast<std::size_t>(index)].iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  SetButtonStyle(index, style);
  TBBUTTON& button = buttons_[static_cast<std::size_t>(index)];
  button.idCommand = static_cast<int>(id);
  button.iBitmap = image;
  Changed();
}

// The top and bottom borders count across the bar in either direction; on a vertical bar they lie
// at its left and right, as Insets places them.
int CToolBar::BarHeight() const {
  return top_border_ + bottom_border_ + (Vertical() ? button_size_.cx : button_size_.cy);
}

// Side and floating flag are changed for the measuring, because ButtonLength and BarHeight ask
// Vertical(), and are put back before returning. With borders of 1, a gripper and two 23 by 22
// buttons around a separator, the length is 1 + 1 + 6 + 23 + 8 + 23 = 62 and the thickness 24.
CSize CToolBar::CalcFixedLayout(BOOL /*stretch*/, BOOL horizontal) {
  const bool was_floating = m_floating;
  const UINT was_side = m_dockSide;
  // Measured as if laid out in the asked direction.
  if (horizontal && Vertical()) m_floating = TRUE;
  if (!horizontal && !Vertical()) {
    m_floating = FALSE;
    m_dockSide = AFX_IDW_DOCKBAR_LEFT;
  }
  int length = left_border_ + right_border_ + ((m_dwStyle & CBRS_GRIPPER) ? kGripper : 0);
  for (const TBBUTTON& button : buttons_) length += ButtonLength(button);
  const int thickness = BarHeight();
  m_floating = was_floating;
  m_dockSide = was_side;
  return horizontal ? CSize(length, thickness) : CSize(thickness, length);
}

// The room around the client on each side, not a rectangle. On a vertical bar it is turned: the
// gripper and left border go to the top, the right border to the bottom, top and bottom borders to
// left and right.
RECT CToolBar::Insets() const {
  const int lead = left_border_ + ((m_dwStyle & CBRS_GRIPPER) ? kGripper : 0);
  if (Vertical()) return RECT{top_border_, lead, bottom_border_, right_border_};
  return RECT{lead, top_border_, right_border_, bottom_border_};
}

// The client starts behind the gripper, so a point on it is negative along the bar. True only when
// there is a docking context, which is why the mouse handlers use the pointer without a test of
// their own.
bool CToolBar::OnGripper(CPoint point) const {
  return m_pDockContext != nullptr && (Vertical() ? point.y : point.x) < 0;
}

// To be called after a change that can affect layout or looks. It may come before the window
// exists, as creation measures everything afresh.
void CToolBar::Changed() {
  if (m_hWnd == nullptr || headless_) return;
  const RECT insets = Insets();
  // applied_ holds the insets last handed out in WM_NCCALCSIZE. Only a difference asks for a new
  // frame calculation, which a change of borders, gripper or direction brings about.
  if (insets.left != applied_.left || insets.top != applied_.top || insets.right != applied_.right ||
      insets.bottom != applied_.bottom) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate(TRUE);
  // A floating bar's window follows its length.
  FitFloatingWindow();
}

// Right and bottom edges do not count, so a point on the border of two buttons belongs to the
// second. Separators are found too; callers must sort them out.
int CToolBar::HitButton(POINT point) const {
  for (int i = 0; i < GetCount(); ++i) {
    RECT rect{};
    GetItemRect(i, &rect);
    if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) return i;
  }
  return -1;
}

// ---- Messages ----------------------------------------------------------------------------

LRESULT CToolBar::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // The TB_* messages come first; what they leave unhandled goes on to the idle update, the frame
  // messages and at last the base class.
  bool handled = false;
  const LRESULT result = HandleToolBarMessage(message, wparam, lparam, handled);
  if (handled) return result;
  if (message == WM_IDLEUPDATECMDUI) {
    UpdateButtons(static_cast<BOOL>(wparam));
    return 0;
  }
  if (message == WM_NCCALCSIZE && !headless_ && lparam != 0) {
    // The borders and the gripper are the bar's frame.
    auto* rect = reinterpret_cast<RECT*>(lparam);
    // Both forms of this message have a RECT at the start of what lparam points to, so one cast
    // serves both. The insets are recorded here for Changed to compare with.
    applied_ = Insets();
    rect->left += applied_.left;
    rect->top += applied_.top;
    rect->right -= applied_.right;
    rect->bottom -= applied_.bottom;
    return 0;
  }
  if (message == WM_NCHITTEST) {
    // All of the bar counts as client: clicks on the gripper arrive as mouse
    // messages with coordinates before the client's.
    const LRESULT hit = CControlBar::WindowProc(message, wparam, lparam);
    return hit == HTNOWHERE ? HTNOWHERE : HTCLIENT;
  }
  return CControlBar::WindowProc(message, wparam, lparam);
}

// handled is true unless the switch reaches its default, so a message refused with FALSE or -1
// still counts as handled and does not reach the base class.
LRESULT CToolBar::HandleToolBarMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  handled = true;
  // wparam is a position for some messages, a count for TB_ADDBUTTONSA and a command id for the
  // state messages; index and in_range mean something for the first kind only.
  const int index = static_cast<int>(wparam);
  const bool in_range = index >= 0 && index < GetCount();
  auto state_of = [this](WPARAM id) -> TBBUTTON* {
    const int at = CommandToIndex(static_cast<UINT>(id));
    return at < 0 ? nullptr : &buttons_[static_cast<std::size_t>(at)];
  };
  // Finds the button by command id and changes the one bit; FALSE when no button has the id.
  auto set_state = [&](BYTE bit, bool on) -> LRESULT {
    TBBUTTON* button = state_of(wparam);
    if (button == nullptr) return FALSE;
    button->fsState = static_cast<BYTE>(on ? (button->fsState | bit) : (button->fsState & ~bit));
    Changed();
    return TRUE;
  };
  // The previous list goes back to the sender and is not destroyed, since it never belonged to the
  // bar.
  auto swap_list = [&](int which) -> LRESULT {
    const HIMAGELIST previous = lists_[which];
    lists_[which] = reinterpret_cast<HIMAGELIST>(lparam);
    Changed();
    return reinterpret_cast<LRESULT>(previous);
  };
  switch (message) {
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
      const auto* given = reinterpret_cast<LPCTBBUTTON>(lparam);
      const bool insert = message == TB_INSERTBUTTONA;
      const int count = insert ? 1 : index;
      // An insert may name the position just past the last button, which appends; adding takes
      // wparam as the number of records at lparam.
      if (given == nullptr || count < 0 || (insert && (index < 0 || index > GetCount()))) return FALSE;
      auto at = insert ? buttons_.begin() + index : buttons_.end();
      buttons_.insert(at, given, given + count);
      Changed();
      return TRUE;
    }
    case TB_DELETEBUTTON:
      if (!in_range) return FALSE;
      buttons_.erase(buttons_.begin() + index);
      Changed();
      return TRUE;
    case TB_GETBUTTON:
      if (!in_range || lparam == 0) return FALSE;
      *reinterpret_cast<LPTBBUTTON>(lparam) = buttons_[static_cast<std::size_t>(index)];
      return TRUE;
    case TB_BUTTONCOUNT:
      return GetCount();
    case TB_COMMANDTOINDEX:
      return CommandToIndex(static_cast<UINT>(wparam));
    case TB_GETITEMRECT:
      if (!in_range || lparam == 0) return FALSE;
      GetItemRect(index, reinterpret_cast<LPRECT>(lparam));
      return TRUE;
    case TB_BUTTONSTRUCTSIZE:
    case TB_AUTOSIZE:
      Changed();
      return 0;
    case TB_SETBUTTONSIZE:
      SetSizes(SIZE{LOWORD(lparam), HIWORD(lparam)}, image_size_);
      return TRUE;
    case TB_SETBITMAPSIZE:
      SetSizes(button_size_, SIZE{LOWORD(lparam), HIWORD(lparam)});
      return TRUE;
    case TB_GETBUTTONSIZE:
      return MAKELONG(button_size_.cx, button_size_.cy);
    case TB_SETIMAGELIST: return swap_list(kNormal);
    case TB_SETHOTIMAGELIST: return swap_list(kHot);
    case TB_SETDISABLEDIMAGELIST: return swap_list(kDisabled);
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(lists_[kNormal]);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(lists_[kHot]);
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(lists_[kDisabled]);
    case TB_SETEXTENDEDSTYLE: {
      const DWORD previous = extended_style_;
      extended_style_ = static_cast<DWORD>(lparam);
      return static_cast<LRESULT>(previous);
    }
    case TB_GETEXTENDEDSTYLE:
      return static_cast<LRESULT>(extended_style_);
    case TB_ENABLEBUTTON: return set_state(TBSTATE_ENABLED, LOWORD(lparam) != 0);
    case TB_CHECKBUTTON: return set_state(TBSTATE_CHECKED, LOWORD(lparam) != 0);
    case TB_PRESSBUTTON: return set_state(TBSTATE_PRESSED, LOWORD(lparam) != 0);
    case TB_HIDEBUTTON: return set_state(TBSTATE_HIDDEN, LOWORD(lparam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONHIDDEN: {
      const TBBUTTON* button = state_of(wparam);
      const BYTE bit = message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED
                       : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                                                       : TBSTATE_HIDDEN;
      return button != nullptr && (button->fsState & bit) ? TRUE : FALSE;
    }
    case TB_SETSTATE: {
      TBBUTTON* button = state_of(wparam);
      if (button == nullptr) return FALSE;
      // Replaces the whole state at once, unlike set_state: bits missing from lparam are cleared,
      // enabled included.
      button->fsState = static_cast<BYTE>(LOWORD(lparam));
      Changed();
      return TRUE;
    }
    case TB_GETSTATE: {
      const TBBUTTON* button = state_of(wparam);
      return button != nullptr ? button->fsState : -1;
    }
    default:
      handled = false;
      return 0;
  }
}

// Offers each button to the command target, whose update handlers set its state through ToolCmdUI.
// Separators have no command and are passed over.
void CToolBar::UpdateButtons(BOOL disable_if_no_handler) {
  CWnd* target = CommandTarget();
  if (target == nullptr) return;
  ToolCmdUI state(this);
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const TBBUTTON& button = buttons_[state.m_nIndex];
    if (button.fsStyle & TBSTYLE_SEP) continue;
    state.m_nID = static_cast<UINT>(button.idCommand);
    state.m_bEnableChanged = FALSE;
    state.m_bContinueRouting = FALSE;
    // Ids of the system commands are left as they are, like menu items.
    state.DoUpdate(target, disable_if_no_handler && state.m_nID < 0xF000);
    // Counted again because a handler may add or remove buttons; the index thus stays within the
    // list, and button is not used after the call.
    state.m_nIndexMax = static_cast<UINT>(GetCount());
  }
}

// ---- Painting ----------------------------------------------------------------------------

BOOL CToolBar::OnEraseBkgnd(CDC*) { return TRUE; }  // OnPaint covers everything

// The frame: the face colour around the client, the gripper before the
// first button, an etched line along the bottom border.
void CToolBar::OnNcPaint() {
  CWindowDC dc(this);
  const HDC hdc = dc.m_hDC;
  if (hdc == nullptr) return;
  RECT outer{};
  GetWindowRect(&outer);
  // A window DC starts at the window's outer corner, so the strips are measured from 0 by width
  // and height, not in screen coordinates.
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const RECT insets = Insets();
  const RECT strips[] = {{0, 0, insets.left, height},
                         {width - insets.right, 0, width, height},
                         {0, 0, width, insets.top},
                         {0, height - insets.bottom, width, height}};
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  for (const RECT& strip : strips) FillRect(hdc, &strip, face);
  DeleteObject(face);
  if (m_dwStyle & CBRS_GRIPPER) {
    // Placed in the gripper's room just before the client: with a left inset of 7 it runs from 2
    // to 5, and it stays 2 clear of the bar's edges across.
    RECT grip = Vertical() ? RECT{2, insets.top - kGripper + 1, width - 2, insets.top - kGripper + 4}
                           : RECT{insets.left - kGripper + 1, 2, insets.left - kGripper + 4, height - 2};
    DrawEdge(hdc, &grip, BDR_RAISEDINNER, BF_RECT);
  }
  // The etched line is 2 thick, so it needs at least that much inset to stay off the client.
  if ((m_dwStyle & CBRS_BORDER_BOTTOM) && insets.bottom >= 2) {
    RECT line{0, height - 2, width, height};
    DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
  }
}

namespace {

// A disabled button without disabled images: its image halfway to the face colour.
void Fade(HDC dc, const RECT& area) {
  // Each channel is averaged with the face colour: with a face of 192, black becomes 96 and white
  // 223. Face pixels would not change and are skipped, as are those outside the clipping area,
  // which read as CLR_INVALID.
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == face || c == CLR_INVALID) continue;
      SetPixel(dc, x, y,
               RGB((GetRValue(c) + GetRValue(face)) / 2, (GetGValue(c) + GetGValue(face)) / 2,
                   (GetBValue(c) + GetBValue(face)) / 2));
    }
  }
}

}  // namespace

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  const HDC hdc = dc.m_hDC;
  RECT client{};
  GetClientRect(&client);
  // The whole client is filled here because OnEraseBkgnd leaves it alone.
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_3DFACE));
  FillRect(hdc, &client, face);
  DeleteObject(face);
  const bool vertical = Vertical();
  // A list set by TB_SETIMAGELIST goes before the strip loaded from the resource.
  const HIMAGELIST normal = lists_[kNormal] != nullptr ? lists_[kNormal] : lists_[kLoaded];
  for (int i = 0; i < GetCount(); ++i) {
    const TBBUTTON& button = buttons_[static_cast<std::size_t>(i)];
    if (button.fsState & TBSTATE_HIDDEN) continue;
    RECT rect{};
    GetItemRect(i, &rect);
    if (button.fsStyle & TBSTYLE_SEP) {
      RECT line = vertical ? RECT{rect.left + 2, (rect.top + rect.bottom) / 2 - 1, rect.right - 2, (rect.top + rect.bottom) / 2 + 1}
                           : RECT{(rect.left + rect.right) / 2 - 1, rect.top + 2, (rect.left + rect.right) / 2 + 1, rect.bottom - 2};
      DrawEdge(hdc, &line, EDGE_ETCHED, vertical ? BF_TOP : BF_LEFT);
      continue;
    }
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
    const bool pressed = (button.fsState & TBSTATE_PRESSED) != 0;
    if (checked) {
      HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_3DHILIGHT));
      RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
      FillRect(hdc, &inner, light);
      DeleteObject(light);
    }
    if (checked || pressed) {
      DrawEdge(hdc, &rect, BDR_SUNKENOUTER, BF_RECT);
    } else if (!(control_style_ & TBSTYLE_FLAT)) {
      DrawEdge(hdc, &rect, BDR_RAISEDINNER, BF_RECT);
    }
    const HIMAGELIST list = !enabled && lists_[kDisabled] != nullptr ? lists_[kDisabled] : normal;
    // A button whose image number lies outside the list keeps its background and edge and is drawn
    // without an image.
    if (list == nullptr || button.iBitmap < 0 || button.iBitmap >= ImageList_GetImageCount(list)) continue;
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    // A pressed or checked button's image moves by one pixel to look pushed in: a 16 wide image in
    // a 23 wide button at 0 is drawn at 3, or at 4 when pushed.
    const int shift = pressed || checked ? 1 : 0;
    const int x = (rect.left + rect.right - cx) / 2 + shift;
    const int y = (rect.top + rect.bottom - cy) / 2 + shift;
    ImageList_Draw(list, button.iBitmap, hdc, x, y, ILD_TRANSPARENT);
    // Only for images from the normal list; a list of disabled images is drawn as it is.
    if (!enabled && list != lists_[kDisabled]) Fade(hdc, RECT{x, y, x + cx, y + cy});
  }
}

// ---- Mouse -------------------------------------------------------------------------------

namespace {

// The docking context is given screen points, which do not shift when the bar's own window moves
// during the drag.
POINT ToScreen(HWND window, CPoint point) {
  POINT screen{point.x, point.y};
  ::ClientToScreen(window, &screen);
  return screen;
}

}  // namespace

// The gripper is asked first, as its points lie outside every button. A press on a separator or a
// disabled button does nothing.
void CToolBar::OnLButtonDown(UINT, CPoint point) {
  if (OnGripper(point)) {
    m_pDockContext->StartDrag(ToScreen(m_hWnd, point));
    return;
  }
  const int hit = HitButton(point);
  if (hit < 0) return;
  TBBUTTON& button = buttons_[static_cast<std::size_t>(hit)];
  if ((button.fsStyle & TBSTYLE_SEP) || !(button.fsState & TBSTATE_ENABLED)) return;
  pressed_ = hit;
  button.fsState |= TBSTATE_PRESSED;
  // With the capture the release reaches the bar even when the pointer has left it, so the button
  // cannot stay pressed.
  SetCapture();
  Changed();
}

// The second press of two quick ones arrives as a double click; off the gripper it is handled as a
// plain press, so fast clicking loses none.
void CToolBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (OnGripper(point)) {
    m_pDockContext->ToggleDocking();
    return;
  }
  OnLButtonDown(flags, point);
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
  if (m_pDockContext != nullptr && m_pDockContext->m_bDragging) {
    m_pDockContext->Move(ToScreen(m_hWnd, point));
    return;
  }
  const int hit = HitButton(point);
  const UINT id = hit >= 0 ? GetItemID(hit) : 0;
  // Work is done only when the pointer comes to another command; separators and empty places count
  // as 0.
  if (id == hover_id_) return;
  hover_id_ = id;
  // The command's string: its prompt, then after '\n' its tip.
  CString prompt;
  CString tip;
  if (const LPCSTR text = id != 0 ? AfxFindString(id) : nullptr) {
    prompt = text;
    const int newline = prompt.Find('\n');
    // For a string "Save the file\nSave" the prompt is "Save the file" and the tip "Save". Without
    // a newline the whole string is the prompt and there is no tip.
    if (newline >= 0) {
      tip = prompt.Mid(newline + 1);
      prompt = prompt.Left(newline);
    }
  }
  if (m_dwStyle & CBRS_TOOLTIPS) {
    if (wxWindow* window = Zav::ui::WxWindowOf(m_hWnd)) {
      if (tip.IsEmpty()) {
        window->UnsetToolTip();
      } else {
        window->SetToolTip(wxString::FromUTF8(Zav::platform::AnsiToDisplayUtf8(static_cast<LPCSTR>(tip)).c_str()));
      }
    }
  }
  if ((m_dwStyle & CBRS_FLYBY) && m_pDockSite != nullptr) m_pDockSite->SetMessageText(prompt);
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  if (m_pDockContext != nullptr && m_pDockContext->m_bDragging) {
    m_pDockContext->EndDrag(ToScreen(m_hWnd, point));
    return;
  }
  if (pressed_ < 0) return;
  const int index = pressed_;
  // Cleared before the capture is released, so that OnCaptureChanged finds no press left to undo.
  pressed_ = -1;
  // The list may have become shorter while the button was held down.
  if (index >= GetCount()) return;
  buttons_[static_cast<std::size_t>(index)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Changed();
  if (HitButton(point) != index) return;  // let go elsewhere: no click
  TBBUTTON& button = buttons_[static_cast<std::size_t>(index)];
  if (button.fsStyle & TBSTYLE_CHECK) {
    // A check button in a group ends up checked however often it is clicked, the other group
    // buttons losing their check first; one outside a group toggles.
    if (button.fsStyle & TBSTYLE_GROUP) {
      for (TBBUTTON& other : buttons_) {
        if (other.fsStyle & TBSTYLE_GROUP) other.fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
      }
      button.fsState |= TBSTATE_CHECKED;
    } else {
      button.fsState ^= TBSTATE_CHECKED;
    }
  }
  // Copied before sending, since the command's handler may change the button list and with it what
  // button refers to.
  const UINT id = static_cast<UINT>(button.idCommand);
  if (CWnd* target = CommandTarget()) {
    target->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CToolBar::OnRButtonUp(UINT, CPoint point) {
  NMMOUSE notify{};
  notify.hdr.hwndFrom = m_hWnd;
  notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notify.hdr.code = NM_RCLICK;
  const int hit = HitButton(point);
  // Empty room is reported as -1, and a separator as ID_SEPARATOR. The record lives on the stack,
  // which is enough because SendMessage returns only after the target has handled it.
  notify.dwItemSpec = hit >= 0 ? GetItemID(hit) : static_cast<DWORD_PTR>(-1);
  notify.pt = point;
  if (CWnd* target = CommandTarget()) target->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
}

// When the capture goes elsewhere in the middle of a drag or a press, the drag is cancelled and
// the button comes up without sending its command. The range test covers buttons removed in the
// meantime.
void CToolBar::OnCaptureChanged(CWnd*) {
  if (m_pDockContext != nullptr && m_pDockContext->m_bDragging) m_pDockContext->CancelDrag();
  if (pressed_ >= 0 && pressed_ < GetCount()) {
    buttons_[static_cast<std::size_t>(pressed_)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
    Changed();
  }
  pressed_ = -1;
}
