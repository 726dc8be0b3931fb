// The asked place's states (frame_asked_place.h); what the watch judges on
// each look is the placement's (frame_placement.cpp).
#include "platform/ui/frame_asked_place.h"

#include <wx/timer.h>

#include <algorithm>

namespace Zav::ui {

// Keeps the rectangle asked for and one of three states: NothingAsked, Placing or Framed. Ask and
// Watch enter Placing, SawFramed turns Placing into Framed with the place and extents seen, and
// End returns to NothingAsked and stops the timer. The two SomeoneElse tests compare against what
// Framed recorded, so they answer false in the other states.
FrameAskedPlace::FrameAskedPlace() = default;
FrameAskedPlace::~FrameAskedPlace() = default;

void FrameAskedPlace::Ask(const wxRect& place) {
  rect_ = place;
  Clock::time_point until{};
  if (const Placing* placing = std::get_if<Placing>(&state_)) until = placing->until;
  if (const Framed* framed = std::get_if<Framed>(&state_)) until = framed->until;
  // A new place keeps the running deadline but may have its size asked again once more.
  state_ = Placing{until, false};
}

void FrameAskedPlace::Watch(Clock::time_point until, const std::function<void()>& look, int every_ms) {
  if (!watch_) {
    watch_ = std::make_unique<wxTimer>();
    // Bound when the timer is made, so the first `look` stays in use; later calls change the
    // deadline and the interval.
    watch_->Bind(wxEVT_TIMER, [look](wxTimerEvent&) { look(); });
  }
  bool size_asked_again = false;
  if (const Placing* placing = std::get_if<Placing>(&state_)) size_asked_again = placing->size_asked_again;
  if (const Framed* framed = std::get_if<Framed>(&state_)) size_asked_again = framed->size_asked_again;
  // Restarting the watch drops what Framed recorded but keeps the mark, so it does not earn a
  // second repeat of the size.
  state_ = Placing{until, size_asked_again};
  watch_->Start(every_ms);
}

void FrameAskedPlace::End() {
  state_ = NothingAsked{};
  if (watch_) watch_->Stop();
}

// The watch's bound; none while nothing is asked.
FrameAskedPlace::Clock::time_point FrameAskedPlace::Until() const {
  if (const Placing* placing = std::get_if<Placing>(&state_)) return placing->until;
  if (const Framed* framed = std::get_if<Framed>(&state_)) return framed->until;
  return {};
}

// Both this and Within compare strictly, so at the exact deadline of a running watch both are
// false.
bool FrameAskedPlace::Overdue(Clock::time_point now) const { return !Watched() || now > Until(); }

bool FrameAskedPlace::Within(Clock::time_point now) const { return Watched() && now < Until(); }

void FrameAskedPlace::SawFramed(const wxRect& at, const FrameExtentSides& extents, Clock::time_point until) {
  const Placing* placing = std::get_if<Placing>(&state_);
  if (placing == nullptr) return;
  // The deadline can only move later. The new state is built before the assignment destroys the
  // Placing that `placing` points to.
  state_ = Framed{std::max(placing->until, until), placing->size_asked_again, at, extents};
}

bool FrameAskedPlace::MovedBySomeoneElse(const wxRect& placed, const FrameExtentSides& extents) const {
  const Framed* framed = std::get_if<Framed>(&state_);
  if (framed == nullptr) return false;
  // A change of size or extents can shift the position by itself, so it does not count as a move.
  // Last seen at (100, 100) with (100, 80) asked, a jump to (300, 200) counts, but arriving at
  // (100, 80) does not.
  const bool same_frame = placed.GetSize() == framed->at.GetSize() && extents == framed->extents;
  return same_frame && placed.GetPosition() != framed->at.GetPosition() && placed.GetPosition() != rect_.GetPosition();
}

bool FrameAskedPlace::ResizedBySomeoneElse(const wxRect& placed, const FrameExtentSides& extents) const {
  const Framed* framed = std::get_if<Framed>(&state_);
  if (framed == nullptr) return false;
  // The asked size must have been reached at the last look; a window still on its way to it was
  // not resized by someone else.
  return framed->at.GetSize() == rect_.GetSize() && extents == framed->extents && placed.GetSize() != rect_.GetSize();
}

void FrameAskedPlace::SeenFramed(const wxRect& placed, const FrameExtentSides& extents) {
  Framed* framed = std::get_if<Framed>(&state_);
  if (framed == nullptr) return;
  // Later comparisons start from this look; the deadline stays as it was.
  framed->at = placed;
  framed->extents = extents;
}

bool FrameAskedPlace::AskSizeAgainOnce() {
  bool* asked_again = nullptr;
  if (Placing* placing = std::get_if<Placing>(&state_)) asked_again = &placing->size_asked_again;
  if (Framed* framed = std::get_if<Framed>(&state_)) asked_again = &framed->size_asked_again;
  // True once for each Ask, since the mark survives Watch and SawFramed.
  if (asked_again == nullptr || *asked_again) return false;
  *asked_again = true;
  return true;
}

}  // namespace Zav::ui
