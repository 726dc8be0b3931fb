// The states of a change of decorations (frame_decoration_change.h).
#include "platform/ui/frame_decoration_change.h"

#include <wx/timer.h>

namespace Zav::ui {

// The state starts as Settled, the variant's first alternative, so nothing is kept until Changed()
// has set the rectangle and Keep() the state.
FrameDecorationChange::FrameDecorationChange(int made_decorations) : made_(made_decorations) {}
FrameDecorationChange::~FrameDecorationChange() = default;

// Ends whatever was under way but leaves a running watch alone: its next look finds Settled and
// stops it, unless Keep() follows first.
void FrameDecorationChange::Changed(const wxRect& outer) {
  kept_ = outer;
  state_ = Settled{};
}

void FrameDecorationChange::Keep(const KeepingOuter& keeping) { state_ = keeping; }

void FrameDecorationChange::Settle() {
  state_ = Settled{};
  StopWatch();
}

void FrameDecorationChange::Asked(const wxRect& place) {
  if (!Is<Settled>()) kept_ = place;
}

// The bound itself counts as passed; Settled has none and answers true.
bool FrameDecorationChange::Overdue(Clock::time_point now) const {
  if (const KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_)) return now >= keeping->until;
  if (const AskingOuter* asking = std::get_if<AskingOuter>(&state_)) return now >= asking->until;
  return true;
}

// Compared for difference, not order, so a count that wraps round still tells a change.
bool FrameDecorationChange::ManagerSpoke(unsigned long framings) const {
  if (const KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_)) return framings != keeping->framings_at_change;
  if (const AskingOuter* asking = std::get_if<AskingOuter>(&state_)) return framings != asking->framings_at_change;
  return true;
}

bool FrameDecorationChange::ExtentsAsAtChange(const FrameExtentSides& extents) const {
  const KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_);
  return keeping != nullptr && extents == keeping->extents_at_change;
}

bool FrameDecorationChange::TakenBeforeFramed() const {
  const KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_);
  return keeping != nullptr && keeping->taken_before_framed;
}

void FrameDecorationChange::SawFramed() {
  if (KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_)) keeping->taken_before_framed = false;
}

// With 4 framings at the change and 5 now, 5 is stored: ManagerSpoke() is false again until the
// count leaves 5.
void FrameDecorationChange::WaitAgain(unsigned long framings, Clock::time_point until) {
  if (KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_)) {
    keeping->framings_at_change = framings;
    keeping->until = until;
  }
}

void FrameDecorationChange::FrameGone() {
  const KeepingOuter* keeping = std::get_if<KeepingOuter>(&state_);
  if (keeping == nullptr) return;
  // The bound is carried over, not renewed, so both states together share the time given to the
  // change.
  state_ = AskingOuter{keeping->framings_at_change, keeping->until, 0, std::nullopt, {}};
}

void FrameDecorationChange::AskAgain() {
  if (AskingOuter* asking = std::get_if<AskingOuter>(&state_)) {
    ++asking->asks;
    // Until AskSent(), AskIsSent() and AnswerLost() answer false, so looks in between queue no
    // second ask.
    asking->asked_from.reset();
  }
}

void FrameDecorationChange::AskSent(const wxPoint& from, Clock::time_point at) {
  if (AskingOuter* asking = std::get_if<AskingOuter>(&state_)) {
    asking->asked_from = from;
    asking->asked_at = at;
  }
}

bool FrameDecorationChange::AskIsSent() const {
  const AskingOuter* asking = std::get_if<AskingOuter>(&state_);
  return asking != nullptr && asking->asked_from.has_value();
}

// With at most 3 asks and 500 ms, a frame that stays elsewhere is asked again 500 ms after the
// first and second asks; after the third this stays false and only the state's bound ends the
// wait.
bool FrameDecorationChange::AnswerLost(const wxPoint& at, Clock::time_point now,
                                       std::chrono::milliseconds answered_within, int asked_at_most) const {
  const AskingOuter* asking = std::get_if<AskingOuter>(&state_);
  if (asking == nullptr || !asking->asked_from) return false;
  const bool moved = at != *asking->asked_from;
  const bool overdue = now >= asking->asked_at + answered_within;
  return (moved || overdue) && asking->asks < asked_at_most;
}

void FrameDecorationChange::Watch(const std::function<void()>& look, int every_ms) {
  // Bound once, as a second binding would call a look twice per tick.
  if (!watch_) {
    watch_ = std::make_unique<wxTimer>();
    watch_->Bind(wxEVT_TIMER, [look](wxTimerEvent&) { look(); });
  }
  watch_->Start(every_ms);
}

// Stopped but not destroyed: Settle() may run inside this timer's own event, and the next Watch()
// starts it again.
void FrameDecorationChange::StopWatch() {
  if (watch_) watch_->Stop();
}

}  // namespace Zav::ui
