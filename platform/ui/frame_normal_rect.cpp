// The normal rectangle's shapes (frame_normal_rect.h).
#include "platform/ui/frame_normal_rect.h"

#include <wx/timer.h>

#include <algorithm>

namespace Zav::ui {

FrameNormalRect::FrameNormalRect() = default;
FrameNormalRect::~FrameNormalRect() = default;

std::optional<wxRect> FrameNormalRect::BeforeOneWay() const {
  if (const Normal* normal = std::get_if<Normal>(&state_)) return normal->before_one_way;
  if (const Resized* resized = std::get_if<Resized>(&state_)) return resized->before_one_way;
  return std::nullopt;
}

bool FrameNormalRect::Holds(const wxSize& size) const {
  const Resized* resized = std::get_if<Resized>(&state_);
  return resized != nullptr && resized->held.GetSize() == size;
}

bool FrameNormalRect::HeldLookDue(Clock::time_point now) const {
  const Resized* resized = std::get_if<Resized>(&state_);
  return resized != nullptr && now >= resized->look_due;
}

void FrameNormalRect::Asked(const wxRect& place) {
  normal_ = place;
  if (Is<Restoring>() || Is<Resized>()) state_ = Normal{BeforeOneWay()};
}

void FrameNormalRect::MoveNormalCorner(const wxPoint& corner) {
  if (normal_ && Is<Normal>()) normal_->SetPosition(corner);
}

void FrameNormalRect::Maximise() {
  // A size held meanwhile was the maximised one, told first; so was a size
  // maximised one way just before.
  if (const std::optional<wxRect> before = BeforeOneWay()) normal_ = *before;
  state_ = Maximised{};
}

bool FrameNormalRect::Restore(const wxRect& now, Clock::time_point until) {
  if (!normal_ || now == *normal_) return false;
  state_ = Restoring{until, false};
  return true;
}

FrameNormalRect::RestoreLook FrameNormalRect::LookWhileRestoring(const wxRect& now, Clock::time_point at) {
  Restoring* restoring = std::get_if<Restoring>(&state_);
  if (restoring == nullptr) return RestoreLook::kBack;
  if (normal_ && now != *normal_ && at < restoring->until) {
    // The corner once more once the size is in: a manager that keeps a
    // window growing in place on the screen moves one that no longer fits
    // back onto it, and grants a move of its own.
    if (now.GetSize() == normal_->GetSize() && !restoring->corner_asked) {
      restoring->corner_asked = true;
      return RestoreLook::kAskCornerAgain;
    }
    return RestoreLook::kWaiting;
  }
  state_ = Normal{};
  return RestoreLook::kBack;
}

void FrameNormalRect::TakeNormal(const wxRect& now, bool one_way_step) {
  std::optional<wxRect> before = BeforeOneWay();
  if (!one_way_step) {
    before.reset();
  } else if (!before) {
    before = normal_;
  }
  normal_ = now;
  state_ = Normal{before};
}

void FrameNormalRect::Hold(const wxRect& now, Clock::time_point look_due, const std::function<void()>& look) {
  const Resized* resized = std::get_if<Resized>(&state_);
  if (resized != nullptr && resized->held.GetSize() == now.GetSize()) look_due = resized->look_due;
  state_ = Resized{now, BeforeOneWay(), look_due};
  if (!look) return;
  if (!look_) {
    look_ = std::make_unique<wxTimer>();
    look_->Bind(wxEVT_TIMER, [this, look](wxTimerEvent&) {
      if (Is<Resized>()) look();
    });
  }
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(look_due - Clock::now());
  // Once more at the due time, however often the size was told meanwhile.
  look_->StartOnce(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 1)));
}

}  // namespace Zav::ui
