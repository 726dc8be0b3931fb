// The place the program asked for a top-level frame (its outer rectangle),
// watched once shown until a window manager has framed it: a manager places
// a window it frames by its own rule and may ignore the place asked before,
// so the watch asks it again where it differs (frame_placement.cpp).
//   kNone    -> kPlacing  Ask(); watched from the show (Watch()).
//   kPlacing -> kFramed   the watch sees a manager's frame around it; its
//                         bound grows by settled_once_framed (SawFramed()).
//            -> kNone     no manager, maximised or minimised, or
//                         framed_within passed (End()).
//   kFramed  -> kNone     at the asked rectangle; a state of the manager's
//                         own at another size; someone else's change of its
//                         size; settled_once_framed passed; or its corner
//                         asked again (frame_corner_asked.h).
//   kPlacing/kFramed -> kPlacing  Ask() again, or Watch() at a show.
// The asked rectangle itself outlives the watch: a corner asked again gives
// it until the toolkit hears of the move.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>

#include "platform/ui/frame_extent_sides.h"

class wxTimer;

namespace Zav::ui {

class FrameAskedPlace {
 public:
  using Clock = std::chrono::steady_clock;
  // Nothing asked, or the asked place is settled.
  struct NothingAsked {};
  // Asked; watched until a window manager has framed the shown frame.
  struct Placing {
    Clock::time_point until;
    // The asked size asked once more (a manager's decorations told late
    // grew it, or its early extents shrank an undecorated one): once per ask.
    bool size_asked_again = false;
  };
  // Framed: its layout at the asked size and late decorations get their time.
  struct Framed {
    Clock::time_point until;
    bool size_asked_again = false;
    // Where, how large and with which extents the watch last saw it framed:
    // a move from there at the same size and extents is someone else's.
    wxRect at;
    FrameExtentSides extents;
  };

  FrameAskedPlace();
  ~FrameAskedPlace();
  FrameAskedPlace(const FrameAskedPlace&) = delete;
  FrameAskedPlace& operator=(const FrameAskedPlace&) = delete;

  const wxRect& rect() const { return rect_; }
  bool Watched() const { return !std::holds_alternative<NothingAsked>(state_); }
  bool IsPlacing() const { return std::holds_alternative<Placing>(state_); }

  // Asked `place`: placing, its size not asked again yet (the bound of a
  // watch under way is kept; a show sets one).
  void Ask(const wxRect& place);
  // Watched from now, every `every_ms` by `look` (the one of the first
  // watch: the placement's look), until `until`.
  void Watch(Clock::time_point until, const std::function<void()>& look, int every_ms);
  // The watch ends: nothing asked is waited for.
  void End();
  // Whether the watch has nothing left to wait for: ended, or past its bound.
  bool Overdue(Clock::time_point now) const;
  // Whether the watch's bound is still ahead.
  bool Within(Clock::time_point now) const;
  // kPlacing -> kFramed, seen `at` with `extents`; its bound at least `until`.
  void SawFramed(const wxRect& at, const FrameExtentSides& extents, Clock::time_point until);
  // Whether `placed` (with `extents`) is a move since the watch last saw the
  // framed frame, at the same size and extents, to another place than the
  // asked one: someone else's (a pager's, a script's, the user's).
  bool MovedBySomeoneElse(const wxRect& placed, const FrameExtentSides& extents) const;
  // Whether `placed` (with `extents`) is another size than the asked one,
  // where the watch last saw the frame framed at the asked size with the
  // same extents: someone else's change of its size (the user's, a tiling
  // script's), whatever its place; nothing is asked back over it.
  bool ResizedBySomeoneElse(const wxRect& placed, const FrameExtentSides& extents) const;
  // Someone else's move is kept as the asked corner.
  void TakeCorner(const wxPoint& corner) { rect_.SetPosition(corner); }
  // kFramed: seen framed at `placed` with `extents`.
  void SeenFramed(const wxRect& placed, const FrameExtentSides& extents);
  // Whether the asked size may be asked once more (then counted as asked).
  [[nodiscard]] bool AskSizeAgainOnce();

 private:
  Clock::time_point Until() const;

  wxRect rect_;
  std::variant<NothingAsked, Placing, Framed> state_;
  std::unique_ptr<wxTimer> watch_;
};

}  // namespace Zav::ui
