// The headless tab control: TCM_* answers over the tab list.
#include "platform/mfc/tab_ctrl.h"

#include <algorithm>
#include <cstring>

// Keeps the tabs in tabs_ and the current one in selection_, and answers TCM_* messages from them.
// The constructor registers a handler on a headless handle, so the class's own methods and code
// holding only that handle both end in HandleMessage. When the object is attached to another
// window, WindowProc sends that window's TCM_* messages there too. selection_ is -1 exactly while
// tabs_ is empty; inserting and deleting keep it on the same tab where they can.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {
// The tab row's height and the border around the display area, in pixels,
// as the windowed tabs draw them.
constexpr int kTabRowHeight = 22;
// AdjustRect takes this off each side, and the tab row's height as well at the top.
constexpr int kBorder = 4;
}  // namespace

CTabCtrl::CTabCtrl() : headless_(Zav::platform::new_headless_window_handle()) {
  Zav::platform::register_window_handler(
      headless_, [this](UINT message, WPARAM wparam, LPARAM lparam) { return HandleMessage(message, wparam, lparam); });
  CWnd::Attach(headless_);
}

CTabCtrl::~CTabCtrl() {
  // After attaching to another window m_hWnd is no longer the headless handle, so that attachment
  // is not undone here.
  if (m_hWnd == headless_) CWnd::Detach();
  // The registered lambda captures this, so it is replaced before the object goes away.
  Zav::platform::register_window_handler(headless_, nullptr);
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPSTR>(text != nullptr ? text : "");
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CTabCtrl::GetItemText(int index) const {
  // Room for 255 characters and the terminator; longer texts come back cut.
  char text[256] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  return GetItem(index, &item) ? CString(text) : CString();
}

LRESULT CTabCtrl::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // A negative index cast to WPARAM by the callers turns negative again here and is refused.
  const int index = static_cast<int>(wparam);
  const bool in_range = index >= 0 && static_cast<std::size_t>(index) < tabs_.size();
  auto* item = reinterpret_cast<TCITEM*>(lparam);
  switch (message) {
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(tabs_.size());
    case TCM_INSERTITEM: {
      if (index < 0 || item == nullptr) return -1;
      const auto at = std::min(static_cast<std::size_t>(index), tabs_.size());
      Tab tab;
      if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr) tab.text = item->pszText;
      if ((item->mask & TCIF_IMAGE) != 0) tab.image = item->iImage;
      if ((item->mask & TCIF_PARAM) != 0) tab.data = item->lParam;
      tabs_.insert(tabs_.begin() + static_cast<std::ptrdiff_t>(at), std::move(tab));
      // The first tab becomes current. Later inserts at or before the current tab move it along:
      // with selection_ 1, inserting at 1 gives 2, inserting at 2 leaves 1.
      if (selection_ < 0) {
        selection_ = 0;
      } else if (static_cast<std::size_t>(selection_) >= at) {
        ++selection_;
      }
      return static_cast<LRESULT>(at);
    }
    case TCM_DELETEITEM:
      if (!in_range) return FALSE;
      tabs_.erase(tabs_.begin() + index);
      // Deleting the current tab selects the first one left, or -1 when none is.
      if (selection_ == index) {
        selection_ = tabs_.empty() ? -1 : 0;
      } else if (selection_ > index) {
        --selection_;
      }
      return TRUE;
    case TCM_GETITEM: {
      if (!in_range || item == nullptr) return FALSE;
      const Tab& tab = tabs_[static_cast<std::size_t>(index)];
      if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
        // cchTextMax counts the terminator: with 5, "Settings" is returned as "Sett".
        const std::size_t length = std::min(tab.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        std::memcpy(item->pszText, tab.text.data(), length);
        item->pszText[length] = '\0';
      }
      if ((item->mask & TCIF_IMAGE) != 0) item->iImage = tab.image;
      if ((item->mask & TCIF_PARAM) != 0) item->lParam = tab.data;
      return TRUE;
    }
    case TCM_SETITEM: {
      if (!in_range || item == nullptr) return FALSE;
      Tab& tab = tabs_[static_cast<std::size_t>(index)];
      if ((item->mask & TCIF_TEXT) != 0) tab.text = item->pszText != nullptr ? item->pszText : "";
      if ((item->mask & TCIF_IMAGE) != 0) tab.image = item->iImage;
      if ((item->mask & TCIF_PARAM) != 0) tab.data = item->lParam;
      return TRUE;
    }
    case TCM_GETCURSEL: return selection_;
    case TCM_SETCURSEL: {
      if (!in_range) return -1;
      const int before = selection_;
      selection_ = index;
      return before;
    }
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (rect == nullptr) return 0;
      // Nonzero wparam grows a display area to the window rectangle, zero shrinks it: (0, 0, 200,
      // 100) becomes (4, 26, 196, 96), and back.
      if (wparam != 0) {
        rect->left -= kBorder;
        rect->right += kBorder;
        rect->top -= kBorder + kTabRowHeight;
        rect->bottom += kBorder;
      } else {
        rect->left += kBorder;
        rect->right -= kBorder;
        rect->top += kBorder + kTabRowHeight;
        rect->bottom -= kBorder;
      }
      return 0;
    }
    default: return 0;
  }
}

LRESULT CTabCtrl::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages on the headless handle already reach HandleMessage through the registered handler;
  // only another window's are caught here.
  if (m_hWnd != headless_ && message >= TCM_FIRST && message < TCM_FIRST + 0x100) {
    return HandleMessage(message, wparam, lparam);
  }
  return CWnd::WindowProc(message, wparam, lparam);
}
