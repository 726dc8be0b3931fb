// A change of a top-level frame's decorations (its caption style) as a
// window manager handles it: the outer rectangle is kept through it. Each
// state waits for the manager's word (its framings moved on from those at
// the change) before the placement judges anything (frame_placement.cpp).
//   kSettled      -> kKeepingOuter Keep(): a shown normal frame under a
//                                  manager that tells extents (or one asked
//                                  out of a full screen).
//   kKeepingOuter -> kSettled      decorated: the toolkit took in new
//                                  extents (the kept rectangle asked after
//                                  its pass).
//                 -> kAskingOuter  undecorated: the manager's frame is gone
//                                  (FrameGone(), the kept rectangle asked
//                                  again); while taken before framed, first
//                                  the window framed, the hint set once more
//                                  if the manager framed it decorated
//                                  (WaitAgain()).
//   kAskingOuter  -> kSettled      the frame is at the kept rectangle.
//                 -> kAskingOuter  elsewhere once moved or the answer is
//                                  overdue (outer_answered_within): asked
//                                  again (AskAgain()), up to
//                                  outer_asked_at_most times.
//   either        -> kSettled      decorations_settle passed, maximised or
//                                  minimised (Settle()).
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "platform/ui/frame_extent_sides.h"

class wxTimer;

namespace Zav::ui {

class FrameDecorationChange {
 public:
  using Clock = std::chrono::steady_clock;
  struct Settled {};
  // The outer rectangle kept until the manager has handled the change and
  // the toolkit took in the new frame extents (undecorated: until the
  // manager has nothing around the window).
  struct KeepingOuter {
    FrameExtentSides extents_at_change;  // the toolkit's
    // The manager's changes of the frame around the window as reported at
    // the change: it has handled it once they moved on.
    unsigned long framings_at_change = 0;
    Clock::time_point until;
    // Taken away as the frame was shown, before the manager had framed it:
    // a manager that read the decorations as it framed the window may have
    // missed their change.
    bool taken_before_framed = false;
  };
  // Undecorated, the manager's frame gone: the outer rectangle asked again
  // after it, kept until the frame is back at it.
  struct AskingOuter {
    unsigned long framings_at_change = 0;
    Clock::time_point until;
    int asks = 0;  // since the manager's frame went
    // Where the toolkit had the frame when the kept rectangle was last asked
    // again, and when; none while that ask is not sent yet.
    std::optional<wxPoint> asked_from;
    Clock::time_point asked_at;
  };

  explicit FrameDecorationChange(int made_decorations);
  ~FrameDecorationChange();
  FrameDecorationChange(const FrameDecorationChange&) = delete;
  FrameDecorationChange& operator=(const FrameDecorationChange&) = delete;

  // The outer rectangle kept through the last change.
  const wxRect& kept() const { return kept_; }
  // The decorations the frame was made with (those a caption gives back).
  int made() const { return made_; }
  void Made(int decorations) { made_ = decorations; }
  template <class S>
  bool Is() const {
    return std::holds_alternative<S>(state_);
  }

  // A change at outer rectangle `outer`: settled until kept.
  void Changed(const wxRect& outer);
  void Keep(const KeepingOuter& keeping);
  void Settle();
  // The program asked `place`: the rectangle given back, while one is kept.
  void Asked(const wxRect& place);
  // Whether its bound has passed.
  bool Overdue(Clock::time_point now) const;
  // Whether the manager's framings moved on from those at the change.
  bool ManagerSpoke(unsigned long framings) const;
  // Whether the toolkit's `extents` are still those at the change.
  bool ExtentsAsAtChange(const FrameExtentSides& extents) const;
  bool TakenBeforeFramed() const;
  // kKeepingOuter: the window framed, no longer taken before.
  void SawFramed();
  // kKeepingOuter: the hint set once more, the manager's next word waited
  // for within a new bound.
  void WaitAgain(unsigned long framings, Clock::time_point until);
  // kKeepingOuter -> kAskingOuter, nothing asked yet.
  void FrameGone();
  // kAskingOuter: asked once more, the ask not sent yet.
  void AskAgain();
  // kAskingOuter: the ask sent with the toolkit's frame at `from`.
  void AskSent(const wxPoint& from, Clock::time_point at);
  bool AskIsSent() const;
  // kAskingOuter, the ask sent: whether the frame, heard at `at`, is to be
  // asked again (moved since, or the answer overdue, and asks left).
  bool AnswerLost(const wxPoint& at, Clock::time_point now, std::chrono::milliseconds answered_within,
                  int asked_at_most) const;

  // Watched every `every_ms` by `look` (the one of the first watch: the
  // placement's look); the watch stops as it settles.
  void Watch(const std::function<void()>& look, int every_ms);
  void StopWatch();

 private:
  int made_;
  wxRect kept_;
  std::variant<Settled, KeepingOuter, AskingOuter> state_;
  std::unique_ptr<wxTimer> watch_;
};

}  // namespace Zav::ui
