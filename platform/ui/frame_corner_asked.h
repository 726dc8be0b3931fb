// The frame's corner asked again as the asked place's watch ends. The
// toolkit learns the move only from the window manager's answer, which a busy
// manager sends late: until the toolkit has the frame elsewhere, the frame is
// where it was asked (as a move the program asks itself is at once).
//   kNotAsked -> kWaiting   Ask(): from where the toolkit had the frame, for
//                           a bound (corner_heard_within).
//   kWaiting  -> kNotAsked  the toolkit has the frame elsewhere or the bound
//                           passed (seen by Counts()); a move or size of the
//                           program's (Drop()).
// While it counts the frame's outer and normal rectangles have the asked
// corner (frame_placement.h).
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <variant>

namespace Zav::ui {

class FrameCornerAsked {
 public:
  using Clock = std::chrono::steady_clock;
  struct NotAsked {};
  struct Waiting {
    wxPoint from;  // where the toolkit had the frame as the corner was asked
    Clock::time_point until;
  };

  void Ask(const wxPoint& from, Clock::time_point until) { state_ = Waiting{from, until}; }
  void Drop() { state_ = NotAsked{}; }
  // Whether it still counts with the toolkit's frame at `at`; dropped once not.
  bool Counts(const wxPoint& at, Clock::time_point now) {
    const Waiting* waiting = std::get_if<Waiting>(&state_);
    if (waiting == nullptr) return false;
    if (at == waiting->from && now < waiting->until) return true;
    Drop();
    return false;
  }
  // Whether it was asked and not yet seen ended (Counts() judges the end).
  bool Waits() const { return std::holds_alternative<Waiting>(state_); }

 private:
  std::variant<NotAsked, Waiting> state_;
};

}  // namespace Zav::ui
