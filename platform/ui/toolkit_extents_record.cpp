// The toolkit's record of frame extents (toolkit_extents_record.h), set
// from the state the X server last reported (reported_window_state.h).
// wx reaches the record only through a private member function; it is used
// only with the wxWidgets versions its meaning was checked against.
#include "platform/ui/toolkit_extents_record.h"

#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/version.h>
#include <wx/versioninfo.h>

#include <algorithm>
#include <map>
#include <string>

#include "platform/ui/frame_surface.h"
#include "platform/ui/reported_window_state.h"
#include "platform/win32/debug_output.h"

// The wxWidgets versions whose GetCachedDecorSize was read (a static
// record per kind of decorations: title bar, border, tool window; written
// by the toolkit at each change of a normal window's extents, read as it
// makes a window and turns a reported move into an outer corner) and under
// which the windowed tests checked the record's job. Another version builds
// without the private member: the record is then the toolkit's own.
#if wxCHECK_VERSION(3, 2, 2) && !wxCHECK_VERSION(3, 2, 3)
#define ZAV_TOOLKIT_EXTENTS_RECORD_CHECKED 1
#else
#define ZAV_TOOLKIT_EXTENTS_RECORD_CHECKED 0
#endif

namespace Zav::ui {

namespace {

using DecorSize = wxTopLevelWindowGTK::DecorSize;

// Whether the toolkit's library the program runs with is the version its
// headers were (the record's meaning is the library's), once.
bool LibraryAsBuilt() {
  static const bool same = [] {
    const wxVersionInfo library = wxGetLibraryVersionInfo();
    return library.GetMajor() == wxMAJOR_VERSION && library.GetMinor() == wxMINOR_VERSION &&
           library.GetMicro() == wxRELEASE_NUMBER;
  }();
  return same;
}

#if ZAV_TOOLKIT_EXTENTS_RECORD_CHECKED
using RecordMemberPointer = DecorSize& (wxTopLevelWindowGTK::*)();

// wx finds a window's record through a private member function; its address
// is taken by an explicit instantiation, which may name a private member.
template <RecordMemberPointer Member>
struct RecordAccess {
  friend RecordMemberPointer RecordMember() { return Member; }
};
RecordMemberPointer RecordMember();
template struct RecordAccess<&wxTopLevelWindowGTK::GetCachedDecorSize>;

// The Motif decorations bits that make a window decorated to wx's record
// (GDK_DECOR_BORDER | GDK_DECOR_TITLE): a frame of the default style's kind.
constexpr int kDecorated = 2 | 8;

// The record of `top`'s kind of decorations; null where it is not kept.
DecorSize* RecordOf(wxTopLevelWindow& top) { return LibraryAsBuilt() ? &(top.*RecordMember())() : nullptr; }

// The record a decorated window of `unmade`'s kind (made but for its
// toolkit window) starts with; null where it is not kept.
DecorSize* DecoratedRecordOf(wxTopLevelWindow& unmade) {
  if (!LibraryAsBuilt()) return nullptr;
  const int decorations = unmade.m_gdkDecor;
  unmade.m_gdkDecor = kDecorated;
  DecorSize& record = (unmade.*RecordMember())();
  unmade.m_gdkDecor = decorations;
  return &record;
}
#else
DecorSize* RecordOf(wxTopLevelWindow&) { return nullptr; }
DecorSize* DecoratedRecordOf(wxTopLevelWindow&) { return nullptr; }
#endif

// Tells once that the record is left as the toolkit keeps it.
void TellNotKept() {
  static bool told = false;
  if (told) return;
  told = true;
  const wxVersionInfo library = wxGetLibraryVersionInfo();
  OutputDebugStringA(("The toolkit's record of frame extents is left as wxWidgets " +
                      std::to_string(library.GetMajor()) + "." + std::to_string(library.GetMinor()) + "." +
                      std::to_string(library.GetMicro()) + " keeps it (built with " +
                      std::to_string(wxMAJOR_VERSION) + "." + std::to_string(wxMINOR_VERSION) + "." +
                      std::to_string(wxRELEASE_NUMBER) + "): its use was checked with other versions only\n")
                         .c_str());
}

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
  DecorSize* kept_record = RecordOf(*top);
  if (kept_record == nullptr) return;
  DecorSize& record = *kept_record;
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
  if (!ToolkitExtentsRecordKept()) {
    TellNotKept();
    return;
  }
  SetConfigureHook(&BeforeConfigure);
  _XDisplay* display = ToolkitDisplay();
  const unsigned long manager = display != nullptr ? ReportedWindowManager(display) : 0;
  if (manager == 0 || manager != g_learnt.manager) return;
  DecorSize* record = DecoratedRecordOf(unmade);
  if (record == nullptr) return;
  if (const auto kept = g_learnt.normal.find(record); kept != g_learnt.normal.end()) *record = kept->second;
}

bool ToolkitExtentsRecordKept() { return ZAV_TOOLKIT_EXTENTS_RECORD_CHECKED && LibraryAsBuilt(); }

}  // namespace Zav::ui
