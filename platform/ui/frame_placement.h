// A top-level frame's placement as a window manager handles it: the place
// the program asked for the frame, its normal rectangle (its place and size
// while neither maximised nor minimised, what un-maximising gives back) and
// its outer rectangle through a change of its decorations. A window manager
// places a window it frames by its own rule, maximises and restores it,
// frames it anew as its decorations come and go, and tells the toolkit of
// each change late or not at all; the placement watches for each, within a
// bound of its own (kBounds), and asks again what was lost.
//
// Four things go on side by side, each a state with its own fields
// (listed under it; kBounds holds every time bound):
//
// The asked place (asked_, asked_rect_, asked_watch_, asked_until_):
//   kNone    -> kPlacing  Asked(); watched from the show (Shown()).
//   kPlacing -> kFramed   the watch sees a manager's frame around it; its
//                         bound grows by settled_once_framed.
//            -> kNone     no manager, maximised or minimised, or
//                         framed_within passed.
//   kFramed  -> kNone     at the asked rectangle; a state of the manager's
//                         own at another size; settled_once_framed passed;
//                         or its corner asked again (below).
//   Within kPlacing/kFramed: size_asked_again_ (the asked size asked once
//   more, per Asked(), where decorations told late grew it or a manager's
//   early extents shrank an undecorated one); framed_at_ and
//   framed_extents_ (where the watch last saw it framed: a move at the same
//   size and extents is someone else's, kept as the asked corner).
// The corner asked again (corner_asked_from_, corner_asked_until_): set
//   as the watch ends by asking the corner; counts while the toolkit has
//   the frame where it was and corner_heard_within has not passed, ended by
//   either or by a move or size of the program's. Meanwhile Outer() and
//   Normal() give the asked corner.
// The shape (shape_, normal_, held_, restore_until_, restore_corner_asked_):
//   kNormal    -> kResized   a new size that fills the work area one way,
//                            the frame normal on the server (held_).
//   kNormal,
//   kResized   -> kMaximised maximised or minimised (toolkit or server); a
//                            kNormal at a size maximised one way gives back
//                            the normal rectangle before it (before_one_way_).
//   kResized   -> kNormal    a change of state the server reports after
//                            it, normal (held_ is the normal rectangle); a
//                            size no maximise gives, or maximised one way;
//                            Asked(). Never by a time.
//   kMaximised -> kNormal    the server holds it normal at normal_ (its
//                            frame extents told to the toolkit).
//              -> kRestoring normal at another rectangle: normal_ asked
//                            again after the toolkit's pass.
//   kRestoring -> kNormal    back at normal_, restored_within passed, or
//                            Asked(). Within it: restore_corner_asked_ (the
//                            corner asked once more once the size is in).
// The decorations (decorations_, kept_, extents_at_change_,
//   framings_at_change_, keep_until_, keep_watch_, taken_before_framed_,
//   outer_asks_, outer_asked_from_, outer_asked_at_); each waits for the
//   manager's word (framings_at_change_ moved on) before it judges:
//   kSettled      -> kKeepingOuter CaptionChanged() on a shown normal frame
//                                  under a manager that tells extents (or
//                                  one asked out of a full screen).
//   kKeepingOuter -> kSettled      decorated: the toolkit took in new
//                                  extents (kept_ asked after its pass).
//                 -> kAskingOuter  undecorated: the manager's frame is
//                                  gone (kept_ asked again); while
//                                  taken_before_framed_, first the window
//                                  framed, the hint set once more if the
//                                  manager framed it decorated.
//   kAskingOuter  -> kSettled      the frame is at kept_.
//                 -> kAskingOuter  elsewhere once moved or the answer is
//                                  overdue (outer_answered_within): asked
//                                  again, outer_asks_ up to
//                                  outer_asked_at_most (outer_asked_from_
//                                  empty until the ask is sent).
//   either        -> kSettled      decorations_settle passed, maximised or
//                                  minimised.
// The window system calls it from the frame's events; it moves and sizes
// the frame through the toolkit. The UI thread's.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/win32/types.h"

class wxFrame;
class wxTimer;

namespace Zav::ui {

class FramePlacement {
 public:
  enum class AskedPlace {
    kNone,     // nothing asked, or the asked place is settled
    kPlacing,  // asked; watched until a window manager has framed the shown frame
    kFramed,   // framed: its layout at the asked size and late decorations get their time
  };
  enum class Shape {
    kNormal,     // the normal rectangle follows the frame
    kResized,    // a new size that may be a maximised one told first, held apart until the
                 // server's state after it is known
    kMaximised,  // maximised or minimised: the normal rectangle is kept
    kRestoring,  // back from maximised elsewhere: the normal rectangle asked again
  };
  enum class Decorations {
    kSettled,
    kKeepingOuter,  // the outer rectangle kept until the manager has handled the change and the
                    // toolkit took in the new frame extents (undecorated: until the manager has
                    // nothing around the window)
    kAskingOuter,   // undecorated, the manager's frame gone: the outer rectangle asked again after
                    // it, kept until the frame is back at it
  };

  // How long each wait lasts at most, and how often a watch looks.
  struct Bounds {
    // A manager frames a new window within a few frames of the display; one
    // that has not within this bound keeps its own place for it.
    std::chrono::milliseconds framed_within;
    // Once framed, the toolkit has laid the frame out at the asked size, and
    // a manager that tells decorations late has told them, within this bound.
    std::chrono::milliseconds settled_once_framed;
    // A manager that moves a frame as asked tells the toolkit so within this
    // bound; one that has not declined the move (a corner on a monitor that
    // is gone): the frame is where the toolkit has it.
    std::chrono::milliseconds corner_heard_within;
    // A manager un-maximises a frame within this bound.
    std::chrono::milliseconds restored_within;
    // A manager that tells frame extents sets the new ones within this
    // bound; one that ignores the decorations hint never changes them.
    std::chrono::milliseconds decorations_settle;
    // A manager that takes the frame away with the decorations may put the
    // window where its client was: the kept outer rectangle is asked again
    // after that, at most this often (each time the frame was heard at
    // another place); a manager that keeps its own place then has it.
    int outer_asked_at_most;
    // A manager answers an ask for the kept rectangle within this bound:
    // a frame still elsewhere after it is asked again (the ask was lost, or
    // the toolkit took frame extents told late off its size).
    std::chrono::milliseconds outer_answered_within;
    // How often a watch looks at the frame.
    int look_every_ms;
  };
  static const Bounds kBounds;

  // Whether the frame's state at the server is as it last reported it (for
  // one of the toolkit's events: a window manager sends one per step of a
  // drag, and the answer asks the server nothing) or asked now.
  // kStateChanged: asked now, after the server reported a change of the
  // frame's state (its word after a held size).
  enum class Knowledge { kReported, kAskedNow, kStateChanged };

  // `frame` (window `handle`) with its caption (WS_CAPTION) as made;
  // `iconic` tells whether the program holds the frame minimised.
  FramePlacement(wxFrame& frame, HWND handle, bool caption, std::function<bool()> iconic);
  ~FramePlacement();
  FramePlacement(const FramePlacement&) = delete;
  FramePlacement& operator=(const FramePlacement&) = delete;

  // The program moved or sized the frame: a corner asked again is no longer
  // waited for.
  void MovedOrSizedByTheProgram() { corner_asked_from_.reset(); }
  // The program asked for the frame's outer rectangle `place` (also where
  // it asked only a new size): also the outer rectangle kept through a
  // change of decorations under way.
  void Asked(const wxRect& place);
  // The frame was shown.
  void Shown();
  // A move or size event of the frame's (a window manager sends one per
  // step of a drag): judged with the frame's state as the server last
  // reported it. A new size that fills the work area one way or both is
  // held (Shape::kResized) until the server's state after it tells whether
  // it is a maximised one (a manager may tell the maximised size before it
  // sets the maximised state, however late), or a new size after it is a
  // normal one: never by a time alone. Any other new size is normal at once.
  void Changed() {
    KeepOuter();
    TrackNormal(Knowledge::kReported);
  }
  // A minimise, restore or maximise event (one per change of state, not per
  // step of a drag): the frame's rectangle and state asked now, as a
  // manager may change its frame extents with the state and tell the new
  // ones after it.
  void StateChanged() { TrackNormal(Knowledge::kAskedNow); }
  // The server reported a change of the frame's state (_NET_WM_STATE; the
  // toolkit makes an event of some only): its word on a held size, judged
  // with the state asked now. Anything else waits for the toolkit's events.
  void StateReported() {
    if (shape_ == Shape::kResized) TrackNormal(Knowledge::kStateChanged);
  }
  // Whether the placement waits for nothing: no asked place watched, no
  // corner asked again still counted, no outer rectangle kept, no new size
  // held, no restore under way (so Normal() is the frame's own rectangle).
  bool Settled() {
    return asked_ == AskedPlace::kNone && !CornerAskedCounts() && decorations_ == Decorations::kSettled &&
           (shape_ == Shape::kNormal || shape_ == Shape::kMaximised);
  }
  // Whether a new size is held apart, not yet the normal rectangle.
  bool HoldsANewSize() const { return shape_ == Shape::kResized; }
  // The caption style is now `caption`: the decorations follow it at the
  // same outer rectangle.
  void CaptionChanged(bool caption);

  // The frame's outer rectangle as the program sees it.
  wxRect Outer();
  // The rectangle GetWindowPlacement gives as the normal one (what the
  // program stores at its end). Until the placement has settled it is the
  // one last known, never the toolkit's rectangle of the moment: the asked
  // one while the asked place is watched or its corner asked again counts
  // (the toolkit may still have its first layout's size, or the corner a
  // manager framed it at by its own rule), the one before a held size
  // (which may be a maximised one told first) or a maximise, the one kept
  // through a change of decorations.
  wxRect Normal();

 private:
  // Whether the corner asked again still counts: asked within its bound,
  // and the toolkit still has the frame where it was then.
  bool CornerAskedCounts();
  void WatchUntilFramed();
  void SawFramed(const wxRect& placed);
  void KeepAMoveOfSomeoneElses(const wxRect& placed);
  void LookAtAskedPlace();
  void EndAskedPlace();
  void KeepOuter();
  void KeepOuterUndecorated();
  // Asks the kept outer rectangle again, after the toolkit's current pass.
  void AskOuterAgain();
  void FollowServerExtents();
  void TrackNormal(Knowledge knowledge);
  // The frame normal at `now`, framed as the server has it: the normal
  // rectangle, or a new size held until the server's state after it.
  void FollowNormal(const wxRect& now, Knowledge knowledge);
  // Whether `size` (outer) fills the frame's work area one way or both,
  // within the frame's borders: a size a manager may give a maximise.
  bool MayBeMaximised(const wxSize& size);
  // Its outer rectangle to keep as its placement: where a window manager
  // has framed it with decorations, as the server has it (the toolkit may
  // keep the corner of another state after a change of state); else as the
  // program sees it.
  wxRect PlacementRect(Knowledge knowledge);
  // Runs `step` after the toolkit's current pass, while this placement lives.
  void After(std::function<void(FramePlacement&)> step);

  wxFrame& frame_;
  HWND handle_;
  std::function<bool()> iconic_;
  std::shared_ptr<FramePlacement*> self_;  // what a step run later finds, while this lives

  // The asked place (its outer rectangle) and its watch until framed.
  AskedPlace asked_ = AskedPlace::kNone;
  wxRect asked_rect_;
  std::unique_ptr<wxTimer> asked_watch_;
  std::chrono::steady_clock::time_point asked_until_;
  // The manager grew the frame asked at a size by its decorations (one that
  // tells them only once it has framed it): the size was asked again once
  // the toolkit knew them.
  bool size_asked_again_ = false;
  // Where the toolkit had the frame when its corner was asked again: the
  // toolkit learns the move only from the manager's answer, which a busy
  // manager sends late, so until its place changes the frame is where it
  // was asked (as a move the program itself asked for is at once).
  std::optional<wxPoint> corner_asked_from_;
  std::chrono::steady_clock::time_point corner_asked_until_;
  // Where, how large and with which frame extents the watch last saw the
  // framed frame: moved from there at the same size and extents to another
  // place than the asked one, someone else moved it (a pager, a script, the
  // user), and that place is kept.
  wxRect framed_at_;
  int framed_extents_[4] = {0, 0, 0, 0};

  // The shape and the normal rectangle.
  Shape shape_ = Shape::kNormal;
  std::optional<wxRect> normal_;
  bool restore_corner_asked_ = false;  // the corner asked again once the size was in
  std::chrono::steady_clock::time_point restore_until_;
  wxRect held_;  // the frame's rectangle at a new size not yet taken as normal
  // kNormal at a size maximised one way: the normal rectangle before it,
  // given back if a maximise follows (a manager may maximise one way, then
  // the other); dropped by any other normal size.
  std::optional<wxRect> before_one_way_;

  // The caption as decorations: none without it, those it was made with
  // with it. While a manager frames it anew, its outer rectangle stays.
  bool caption_ = true;
  int made_decorations_ = 0;
  Decorations decorations_ = Decorations::kSettled;
  wxRect kept_;
  int extents_at_change_[4] = {0, 0, 0, 0};
  // The manager's changes of the frame around the window as reported at
  // the change of decorations: it has handled it once they moved on.
  unsigned long framings_at_change_ = 0;
  // Taken away as the frame was shown, before the manager had framed it:
  // a manager that read the decorations as it framed the window may have
  // missed their change (set once more then, KeepOuterUndecorated).
  bool taken_before_framed_ = false;
  int outer_asks_ = 0;  // the kept rectangle asked again since the manager's frame went
  // Where the toolkit had the frame when the kept rectangle was last asked
  // again, and when; none while that ask is not sent yet.
  std::optional<wxPoint> outer_asked_from_;
  std::chrono::steady_clock::time_point outer_asked_at_;
  std::chrono::steady_clock::time_point keep_until_;
  std::unique_ptr<wxTimer> keep_watch_;
};

// A test's hook into the asked place's watch (SetCornerRequestHook,
// wx_window_system.h).
std::function<bool(HWND)>& CornerRequestHook();
// A test's hook into the asked place's watch as it first sees the frame
// framed (SetFramedHook, wx_window_system.h).
std::function<void(HWND)>& FramedHook();
// A test's hook into the ask for the kept rectangle after the manager's
// frame went (SetOuterAskHook, wx_window_system.h).
std::function<void(HWND)>& OuterAskHook();

}  // namespace Zav::ui
