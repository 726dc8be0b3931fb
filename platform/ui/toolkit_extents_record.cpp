// The toolkit's record of frame extents (toolkit_extents_record.h), set
// from the state the X server last reported (reported_window_state.h).
#include "platform/ui/toolkit_extents_record.h"

#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <map>

#include "platform/ui/frame_surface.h"
#include "platform/ui/reported_window_state.h"

namespace Zav::ui {

namespace {

using DecorSize = wxTopLevelWindowGTK::DecorSize;
using RecordOf = DecorSize& (wxTopLevelWindowGTK::*)();

// wx finds a window's record through a private member function; its address
// is taken by an explicit instantiation, which may name a private member.
template <RecordOf Member>
struct RecordAccess {
  friend RecordOf RecordMember() { return Member; }
};
RecordOf RecordMember();
template struct RecordAccess<&wxTopLevelWindowGTK::GetCachedDecorSize>;

// The Motif decorations bits that make a window decorated to wx's record
// (GDK_DECOR_BORDER | GDK_DECOR_TITLE): a frame of the default style's kind.
constexpr int kDecorated = 2 | 8;

// The largest extents the manager gave a normal window, by the toolkit's
// record they belong to.
struct Learnt {
  unsigned long manager = 0;
  std::map<const DecorSize*, DecorSize> normal;
};
Learnt g_learnt;  // the UI thread's

_XDisplay* ToolkitDisplay() { return static_cast<_XDisplay*>(wxGetX11Display()); }

wxTopLevelWindow* TopLevelWindowOf(unsigned long xid) {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top != nullptr && FrameXWindow(*top) == xid) return top;
  }
  return nullptr;
}

void BeforeConfigure(unsigned long xid) {
  wxTopLevelWindow* top = xid != 0 ? TopLevelWindowOf(xid) : nullptr;
  if (top == nullptr || FrameDecorations(*top) == 0) return;
  _XDisplay* display = ToolkitDisplay();
  const unsigned long manager = display != nullptr ? ReportedWindowManager(display) : 0;
  if (manager == 0) return;
  const ReportedFrameState state = ReportedStateOf(display, xid);
  if (!state.mapped || !state.has_extents || state.unframed) return;
  // Read from the server once; a manager's nonsense is no border.
  const auto border = [&](int i) {
    return state.extents[i] >= 0 && state.extents[i] <= 0xffff ? static_cast<int>(state.extents[i]) : 0;
  };
  DecorSize own;
  own.left = border(0);
  own.right = border(1);
  own.top = border(2);
  own.bottom = border(3);
  DecorSize& record = (top->*RecordMember())();
  record = own;
  if (state.maximised_or_hidden) return;
  if (g_learnt.manager != manager) {
    g_learnt.normal.clear();
    g_learnt.manager = manager;
  }
  const auto [kept, fresh] = g_learnt.normal.try_emplace(&record, own);
  if (fresh) return;
  DecorSize& largest = kept->second;
  largest.left = std::max(largest.left, own.left);
  largest.right = std::max(largest.right, own.right);
  largest.top = std::max(largest.top, own.top);
  largest.bottom = std::max(largest.bottom, own.bottom);
}

}  // namespace

void BeforeTopLevelWindowIsMade(wxTopLevelWindow& unmade) {
  SetConfigureHook(&BeforeConfigure);
  _XDisplay* display = ToolkitDisplay();
  const unsigned long manager = display != nullptr ? ReportedWindowManager(display) : 0;
  if (manager == 0 || manager != g_learnt.manager) return;
  const int decorations = unmade.m_gdkDecor;
  unmade.m_gdkDecor = kDecorated;
  DecorSize& record = (unmade.*RecordMember())();
  unmade.m_gdkDecor = decorations;
  if (const auto kept = g_learnt.normal.find(&record); kept != g_learnt.normal.end()) record = kept->second;
}

}  // namespace Zav::ui
