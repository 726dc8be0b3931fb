// A top-level frame's normal rectangle (its place and size while neither
// maximised nor minimised, what un-maximising gives back) and the shape it
// is kept through:
//   kNormal    -> kResized   a new size that fills the work area one way,
//                            the frame normal on the server (Hold()), to be
//                            looked at again once its look is due.
//   kNormal,
//   kResized   -> kMaximised maximised or minimised, toolkit or server
//                            (Maximise()); a kNormal at a size maximised one
//                            way gives back the normal rectangle before it.
//   kResized   -> kNormal    the server, asked at a look once the held size's
//                            look is due or as it reports a change of state
//                            after it, holds the frame normal at that size:
//                            the frame's own size, the normal rectangle
//                            (TakeNormal()); a size no maximise gives, or
//                            maximised one way (TakeNormal()); Asked().
//   kMaximised -> kNormal    the server holds it normal at the normal
//                            rectangle (LeaveMaximised()).
//              -> kRestoring normal at another rectangle (Restore()): the
//                            normal rectangle asked again after the
//                            toolkit's pass.
//   kRestoring -> kNormal    back at the normal rectangle, restored_within
//                            passed (LookWhileRestoring()), or Asked().
// The placement judges the frame (frame_placement.cpp); this keeps what it
// judged, and looks again at a held size when its look is due.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class wxTimer;

namespace Zav::ui {

class FrameNormalRect {
 public:
  using Clock = std::chrono::steady_clock;

  FrameNormalRect();
  ~FrameNormalRect();
  FrameNormalRect(const FrameNormalRect&) = delete;
  FrameNormalRect& operator=(const FrameNormalRect&) = delete;
  // The normal rectangle follows the frame.
  struct Normal {
    // At a size maximised one way: the normal rectangle before it, given
    // back if a maximise follows (a manager may maximise one way, then the
    // other); dropped by any other normal size.
    std::optional<wxRect> before_one_way;
  };
  // A new size that may be a maximised one told first, held apart until the
  // server's state at a look after it is known.
  struct Resized {
    wxRect held;
    std::optional<wxRect> before_one_way;  // as in kNormal, kept while held
    // From then on a look at the server decides the held size: a manager
    // that tells a maximised size before its state has set the state by then.
    Clock::time_point look_due;
  };
  // Maximised or minimised: the normal rectangle is kept.
  struct Maximised {};
  // Back from maximised elsewhere: the normal rectangle asked again.
  struct Restoring {
    Clock::time_point until;
    bool corner_asked = false;  // the corner asked once more once the size was in
  };
  using State = std::variant<Normal, Resized, Maximised, Restoring>;

  const std::optional<wxRect>& normal() const { return normal_; }
  template <class S>
  bool Is() const {
    return std::holds_alternative<S>(state_);
  }
  // Whether a size is held and it is `size`.
  bool Holds(const wxSize& size) const;
  // Whether a size is held whose look is due at `now`.
  bool HeldLookDue(Clock::time_point now) const;

  // The program asked `place` while the frame is normal (or not shown yet):
  // the normal rectangle; a held size or a restore is over.
  void Asked(const wxRect& place);
  // A move of someone else's while normal moves the normal rectangle too.
  void MoveNormalCorner(const wxPoint& corner);
  // Maximised or minimised.
  void Maximise();
  // kMaximised -> kNormal, as the server holds the frame normal again.
  void LeaveMaximised() { state_ = Normal{}; }
  // Normal at `now` after a maximise: kRestoring until `until` where `now`
  // is not the normal rectangle (answers whether it is to be asked again).
  [[nodiscard]] bool Restore(const wxRect& now, Clock::time_point until);
  // What a look at the frame at `now` while restoring gives.
  enum class RestoreLook { kWaiting, kAskCornerAgain, kBack };
  [[nodiscard]] RestoreLook LookWhileRestoring(const wxRect& now, Clock::time_point at);
  // The frame normal at `now`: the normal rectangle. `one_way_step`: at a
  // size maximised one way, the rectangle before it is kept to give back.
  void TakeNormal(const wxRect& now, bool one_way_step);
  // A size a maximise may give while the server holds the frame normal:
  // held, its look due at `look_due` (a size held already keeps its own),
  // when `look` (the one of the first hold: the placement's look) is called
  // unless the held size is over by then. Empty: no look is called (the
  // placement looks itself).
  void Hold(const wxRect& now, Clock::time_point look_due, const std::function<void()>& look);

 private:
  std::optional<wxRect> BeforeOneWay() const;

  std::optional<wxRect> normal_;
  State state_;
  std::unique_ptr<wxTimer> look_;  // the held size's look, once a size was held
};

}  // namespace Zav::ui
