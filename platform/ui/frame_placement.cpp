// The frame's placement (frame_placement.h): the asked place's watch, the
// normal rectangle through maximising and restoring, and the outer
// rectangle kept through a change of decorations, in that order.
#include "platform/ui/frame_placement.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/ui/frame_surface.h"

namespace Zav::ui {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The frame extents the toolkit holds for the frame: left, right, top, bottom.
void ToolkitExtents(const wxFrame& frame, int (&extents)[4]) {
  extents[0] = frame.m_decorSize.left;
  extents[1] = frame.m_decorSize.right;
  extents[2] = frame.m_decorSize.top;
  extents[3] = frame.m_decorSize.bottom;
}

}  // namespace

const FramePlacement::Bounds FramePlacement::kBounds = {
    .framed_within = milliseconds(5000),
    .settled_once_framed = milliseconds(3000),
    .corner_heard_within = milliseconds(3000),
    .restored_within = milliseconds(3000),
    .decorations_settle = milliseconds(5000),
    .outer_asked_at_most = 3,
    .outer_answered_within = milliseconds(500),
    .look_every_ms = 20,
};

std::function<bool(HWND)>& CornerRequestHook() {
  static std::function<bool(HWND)> hook;
  return hook;
}

std::function<void(HWND)>& FramedHook() {
  static std::function<void(HWND)> hook;
  return hook;
}

std::function<void(HWND)>& OuterAskHook() {
  static std::function<void(HWND)> hook;
  return hook;
}

FramePlacement::FramePlacement(wxFrame& frame, HWND handle, bool caption, std::function<bool()> iconic)
    : frame_(frame),
      handle_(handle),
      iconic_(std::move(iconic)),
      self_(std::make_shared<FramePlacement*>(this)),
      caption_(caption),
      made_decorations_(FrameDecorations(frame)) {}

FramePlacement::~FramePlacement() = default;

void FramePlacement::After(std::function<void(FramePlacement&)> step) {
  const std::weak_ptr<FramePlacement*> self = self_;
  frame_.CallAfter([self, step = std::move(step)] {
    if (const std::shared_ptr<FramePlacement*> alive = self.lock()) step(**alive);
  });
}

// --- The asked place -------------------------------------------------------

void FramePlacement::Asked(const wxRect& place) {
  asked_ = AskedPlace::kPlacing;
  size_asked_again_ = false;
  asked_rect_ = place;
  // Given back once the manager has handled the change of decorations.
  if (decorations_ != Decorations::kSettled) kept_ = place;
  // Asked while normal, or before the first show (a stored placement): the
  // normal rectangle, also when it is then shown maximised.
  if (shape_ != Shape::kMaximised && !frame_.IsMaximized()) {
    normal_ = asked_rect_;
    if (shape_ == Shape::kRestoring || shape_ == Shape::kResized) shape_ = Shape::kNormal;
  }
  if (frame_.IsShown()) WatchUntilFramed();
}

void FramePlacement::Shown() {
  if (asked_ != AskedPlace::kNone) WatchUntilFramed();
}

// A window manager places a window it frames by its own rule and may ignore
// the place asked before (the toolkit's first show of a frame loses it): the
// shown frame is watched until a manager has framed it, then its place is
// asked again where it differs.
void FramePlacement::WatchUntilFramed() {
  if (!asked_watch_) {
    asked_watch_ = std::make_unique<wxTimer>();
    asked_watch_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { LookAtAskedPlace(); });
  }
  asked_until_ = Clock::now() + kBounds.framed_within;
  asked_ = AskedPlace::kPlacing;
  asked_watch_->Start(kBounds.look_every_ms);
}

void FramePlacement::EndAskedPlace() {
  asked_ = AskedPlace::kNone;
  asked_watch_->Stop();
  TrackNormal(Knowledge::kAskedNow);
}

void FramePlacement::LookAtAskedPlace() {
  if (asked_ == AskedPlace::kNone || Clock::now() > asked_until_) {
    EndAskedPlace();
    return;
  }
  if (!frame_.IsShown()) return;
  // Maximised or minimised meanwhile (a stored maximised placement): the
  // asked rectangle is the normal one, kept for un-maximising.
  if (frame_.IsMaximized() || frame_.IsIconized() || iconic_()) {
    EndAskedPlace();
    return;
  }
  // Shown without a caption, the toolkit may still have taken in the
  // extents a manager set before it read that the window wants no
  // decorations, and laid out the client inside them: told there are none,
  // and the asked rectangle asked again.
  const auto& told = frame_.m_decorSize;
  if (!caption_ && (told.left != 0 || told.right != 0 || told.top != 0 || told.bottom != 0)) {
    ForgetFrameDecorations(frame_);
    frame_.SetSize(asked_rect_);
    MoveFrameCorner(frame_, asked_rect_.x, asked_rect_.y);
    return;
  }
  wxRect placed;
  switch (ManagedFrameRect(frame_, placed, !caption_)) {
    case FramePlace::kNotYet: return;
    case FramePlace::kNoManager: break;
    case FramePlace::kFramed:
      // Framed late (a busy machine): the toolkit's layout at the asked
      // size and a manager's late decorations still get their time.
      if (asked_ == AskedPlace::kPlacing) {
        asked_ = AskedPlace::kFramed;
        asked_until_ = std::max(asked_until_, Clock::now() + kBounds.settled_once_framed);
        SawFramed(placed);
        if (const std::function<void(HWND)> hook = FramedHook()) {
          const std::weak_ptr<FramePlacement*> self = self_;
          hook(handle_);
          if (self.expired()) return;  // the hook ended the frame
          // Judged as the server has the frame after the hook.
          if (ManagedFrameRect(frame_, placed, !caption_) != FramePlace::kFramed) return;
        }
      }
      KeepAMoveOfSomeoneElses(placed);
      // Only the corner, once the toolkit has laid the window out at its
      // size (its first show passes through other sizes meanwhile, which a
      // request made then could make the window keep); a size a manager
      // never gives (one that tells no decorations ahead grows the window
      // by them) waits until the bound.
      if (placed.GetSize() != asked_rect_.GetSize()) {
        // Maximised (or minimised) meanwhile: the asked rectangle is the
        // normal one, kept for un-maximising; a corner asked now would take
        // the frame out of the manager's state.
        if (FrameSizedByManagerOnServer(frame_)) {
          EndAskedPlace();
          return;
        }
        // A manager that tells a window its decorations only once it has
        // framed it: the toolkit took the asked outer size for the client's
        // and grew the window by them when told. Asked once more, now that
        // it knows them.
        const auto& decor = frame_.m_decorSize;
        const wxSize decorations(decor.left + decor.right, decor.top + decor.bottom);
        if (!size_asked_again_ && decorations != wxSize(0, 0) &&
            placed.GetSize() - asked_rect_.GetSize() == decorations) {
          size_asked_again_ = true;
          frame_.SetSize(asked_rect_);
          return;
        }
        // Shown without a caption, the toolkit may have taken the extents
        // a manager set before it read that the window wants none out of
        // the asked size, and kept the smaller client as the manager took
        // them away again (between two looks, unseen above): the toolkit's
        // own size is then not the asked one either. Asked once more, now
        // that it knows there are none.
        if (!size_asked_again_ && !caption_ && decorations == wxSize(0, 0) &&
            frame_.GetSize() != asked_rect_.GetSize()) {
          size_asked_again_ = true;
          frame_.SetSize(asked_rect_);
          MoveFrameCorner(frame_, asked_rect_.x, asked_rect_.y);
          return;
        }
        if (Clock::now() < asked_until_) return;
      }
      if (placed.GetPosition() != asked_rect_.GetPosition()) {
        // Maximised meanwhile, at a size the toolkit has not heard of yet
        // (a manager may also move the frame before it sizes it): a corner
        // asked now would take it out of the manager's state.
        if (FrameSizedByManagerOnServer(frame_)) break;
        corner_asked_from_ = frame_.GetPosition();
        corner_asked_until_ = Clock::now() + kBounds.corner_heard_within;
        const std::weak_ptr<FramePlacement*> self = self_;
        const std::function<bool(HWND)> hook = CornerRequestHook();
        const bool ask = !hook || hook(handle_);
        if (self.expired()) return;  // the hook ended the frame
        if (ask) MoveFrameCorner(frame_, asked_rect_.x, asked_rect_.y);
      }
      break;
  }
  EndAskedPlace();
}

void FramePlacement::SawFramed(const wxRect& placed) {
  framed_at_ = placed;
  if (!FrameExtentsOnServer(frame_, framed_extents_)) std::fill(std::begin(framed_extents_), std::end(framed_extents_), 0);
}

// Moved since the watch last saw it, at the same size and frame extents (a
// manager that frames the window anew changes those), to another place
// than the asked one: a pager's, a script's or the user's move, kept as the
// asked corner (and the normal rectangle's) instead of being asked back.
void FramePlacement::KeepAMoveOfSomeoneElses(const wxRect& placed) {
  int extents[4] = {0, 0, 0, 0};
  if (!FrameExtentsOnServer(frame_, extents)) std::fill(std::begin(extents), std::end(extents), 0);
  const bool same_frame = placed.GetSize() == framed_at_.GetSize() &&
                          std::equal(std::begin(extents), std::end(extents), std::begin(framed_extents_));
  // A manager that maximises a frame may move it before it sizes it: no
  // move of someone else's while it holds a state of its own.
  if (same_frame && placed.GetPosition() != framed_at_.GetPosition() &&
      placed.GetPosition() != asked_rect_.GetPosition() && !FrameSizedByManagerOnServer(frame_)) {
    asked_rect_.SetPosition(placed.GetPosition());
    if (normal_ && shape_ == Shape::kNormal) normal_->SetPosition(placed.GetPosition());
  }
  SawFramed(placed);
}

bool FramePlacement::CornerAskedCounts() {
  if (!corner_asked_from_) return false;
  if (frame_.GetPosition() == *corner_asked_from_ && Clock::now() < corner_asked_until_) return true;
  corner_asked_from_.reset();
  return false;
}

wxRect FramePlacement::Outer() {
  wxRect r = frame_.GetRect();
  if (CornerAskedCounts()) r.SetPosition(asked_rect_.GetPosition());
  return r;
}

// --- The shape and the normal rectangle --------------------------------------

wxRect FramePlacement::PlacementRect(Knowledge knowledge) {
  // A corner asked whose answer is overdue is no longer counted, before the
  // server's rectangle is judged.
  const wxRect outer = Outer();
  if (!caption_ || asked_ != AskedPlace::kNone || corner_asked_from_ || decorations_ != Decorations::kSettled) {
    return outer;
  }
  wxRect placed;
  const FramePlace place =
      knowledge == Knowledge::kReported ? ReportedFrameRect(frame_, placed) : ManagedFrameRect(frame_, placed);
  return place == FramePlace::kFramed ? placed : outer;
}

wxRect FramePlacement::Normal() {
  TrackNormal(Knowledge::kAskedNow);
  // Not settled (frame_placement.h): the normal rectangle last known. A
  // program ended soon after its start otherwise stores a rectangle the
  // frame only passed through.
  const bool unsettled = shape_ != Shape::kNormal || asked_ != AskedPlace::kNone || CornerAskedCounts() ||
                         decorations_ != Decorations::kSettled;
  if (normal_ && unsettled) return *normal_;
  return PlacementRect(Knowledge::kAskedNow);
}

void FramePlacement::TrackNormal(Knowledge knowledge) {
  if (!frame_.IsShown()) return;
  const bool reported = knowledge == Knowledge::kReported;
  // The toolkit may hear of the maximised size before the state: the
  // server's state decides too.
  bool zoomed = frame_.IsMaximized() || frame_.IsIconized() || iconic_() ||
                (reported ? FrameReportedMaximisedOrHidden(frame_) : FrameMaximisedOrHiddenOnServer(frame_));
  // Maximised as the server was asked (a held size's end, the stored
  // placement), the state reported may be older than that answer, its
  // change still queued: leaving the maximised shape, which asks the normal
  // rectangle again where it differs (and so un-maximises the frame), is
  // judged by the server's word, once per change of state, not per step.
  if (!zoomed && reported && shape_ == Shape::kMaximised) zoomed = FrameMaximisedOrHiddenOnServer(frame_);
  if (zoomed) {
    // A size held meanwhile was the maximised one, told first; so was a
    // size maximised one way just before (a manager that maximises one
    // way, then the other).
    if (shape_ != Shape::kMaximised && before_one_way_) normal_ = *before_one_way_;
    before_one_way_.reset();
    shape_ = Shape::kMaximised;
    return;
  }
  const wxRect now = PlacementRect(knowledge);
  if (shape_ == Shape::kMaximised) {
    shape_ = Shape::kNormal;
    FollowServerExtents();
    if (!normal_ || now == *normal_) return;
    // Back from maximised at another rectangle than before (the manager
    // framed the window maximised and never knew its normal one): asked
    // again, after the toolkit's pass that told the change.
    shape_ = Shape::kRestoring;
    restore_corner_asked_ = false;
    restore_until_ = Clock::now() + kBounds.restored_within;
    After([](FramePlacement& placement) {
      if (placement.shape_ != Shape::kRestoring || !placement.normal_) return;
      const wxRect& r = *placement.normal_;
      placement.frame_.SetSize(r);
      MoveFrameCorner(placement.frame_, r.x, r.y);
    });
    return;
  }
  if (shape_ == Shape::kRestoring) {
    if (now != *normal_ && Clock::now() < restore_until_) {
      // The toolkit asks the corner at once and the size after it: a
      // manager that keeps a window growing in place on the screen (openbox)
      // moves one that no longer fits back onto it. Asked once more with
      // the size in, the corner is a move of its own, which such a manager
      // grants as far as its own rule for a moving window lets it.
      if (now.GetSize() == normal_->GetSize() && !restore_corner_asked_) {
        restore_corner_asked_ = true;
        MoveFrameCorner(frame_, normal_->x, normal_->y);
      }
      return;
    }
    shape_ = Shape::kNormal;
  }
  // While the asked place is watched, or the outer rectangle kept through a
  // change of decorations, the rectangle asked is the normal one; a size
  // the server and the toolkit do not yet agree on is one passed through
  // (the toolkit's first layout of a shown frame at 2 x 1 pixels), or one
  // the toolkit has not heard of yet: a busy toolkit hears of the manager's
  // changes late, maybe only after it has maximised the window.
  if (asked_ != AskedPlace::kNone || decorations_ != Decorations::kSettled) return;
  wxRect server;
  const FramePlace place = reported ? ReportedFrameRect(frame_, server) : ManagedFrameRect(frame_, server);
  const bool framed = caption_ && place == FramePlace::kFramed;
  const wxSize toolkit = frame_.GetRect().GetSize();
  if (now.GetSize() != toolkit || (framed && server.GetSize() != toolkit)) return;
  FollowNormal(now, knowledge);
}

void FramePlacement::FollowNormal(const wxRect& now, Knowledge knowledge) {
  // The same size (a move), a size no maximise gives, a size of a frame
  // maximised one way (normal by the one rule), or a held size the server's
  // state reported after it tells normal (the manager's word): normal.
  const bool held_and_stated_normal =
      shape_ == Shape::kResized && now.GetSize() == held_.GetSize() && knowledge == Knowledge::kStateChanged;
  const auto one_way = [&] {
    return knowledge == Knowledge::kReported ? FrameReportedMaximisedOneWay(frame_) : FrameMaximisedOneWayOnServer(frame_);
  };
  if (!normal_ || now.GetSize() == normal_->GetSize() || held_and_stated_normal || !MayBeMaximised(now.GetSize()) ||
      one_way()) {
    const bool one_way_step = normal_ && now.GetSize() != normal_->GetSize() && MayBeMaximised(now.GetSize());
    if (!one_way_step) {
      before_one_way_.reset();
    } else if (!before_one_way_) {
      before_one_way_ = normal_;
    }
    normal_ = now;
    shape_ = Shape::kNormal;
    return;
  }
  // A size a maximise may give, reported or asked now while the server
  // holds the frame normal: a manager may tell the maximised size before
  // the maximised state, however late it sets that. Held until the server
  // reports a change of state after it (a maximised one drops it,
  // TrackNormal) or a new size proves the frame normal; the stored
  // placement meanwhile is the normal rectangle before it.
  shape_ = Shape::kResized;
  held_ = now;
}

bool FramePlacement::MayBeMaximised(const wxSize& size) {
  const wxRect area = FrameWorkArea(frame_);
  int extents[4] = {0, 0, 0, 0};
  ToolkitExtents(frame_, extents);
  return size.x + extents[0] + extents[1] >= area.width || size.y + extents[2] + extents[3] >= area.height;
}

// --- The decorations -----------------------------------------------------------

// The toolkit ignores the frame extents a manager sets while it counts the
// frame maximised; a manager that sets the normal ones before it takes the
// maximised state away (fluxbox, xfwm4) leaves the toolkit with those of
// the maximised frame, which put its outer rectangle off by the borders
// (and the toolkit files them for the frames it makes after). Once the
// toolkit counts it normal again, it is told them as the server has them.
void FramePlacement::FollowServerExtents() {
  int server[4] = {0, 0, 0, 0};
  int told[4] = {0, 0, 0, 0};
  ToolkitExtents(frame_, told);
  if (!caption_ || !ReportedFrameExtents(frame_, server) ||
      std::equal(std::begin(server), std::end(server), std::begin(told))) {
    return;
  }
  TellFrameDecorations(frame_, server);
}

void FramePlacement::CaptionChanged(bool caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (!caption) made_decorations_ = FrameDecorations(frame_);
  // With a window manager that tells frame extents the outer rectangle is
  // kept until wx has taken in the new ones (KeepOuter).
  const bool keep = frame_.IsShown() && !frame_.IsIconized() && !frame_.IsMaximized() && WindowManagerTellsDecorations();
  decorations_ = keep ? Decorations::kKeepingOuter : Decorations::kSettled;
  kept_ = Outer();
  ToolkitExtents(frame_, extents_at_change_);
  framings_at_change_ = FrameReportedFramings(frame_);
  outer_asks_ = 0;
  outer_asked_from_.reset();
  keep_until_ = Clock::now() + kBounds.decorations_settle;
  SetFrameDecorations(frame_, caption ? made_decorations_ : 0);
  // A window the manager put in a full screen of its own while it was
  // undecorated (one as large as its monitor) stays there, unframed, as its
  // decorations come back, unless it is asked out: the manager then frames
  // it, and the kept outer rectangle is given back once it has.
  if (caption && frame_.IsShown() && AskFrameOutOfFullScreen(frame_)) {
    decorations_ = !frame_.IsIconized() && !frame_.IsMaximized() ? Decorations::kKeepingOuter : Decorations::kSettled;
  }
  wxRect framed;
  taken_before_framed_ = !caption && decorations_ == Decorations::kKeepingOuter &&
                         ReportedFrameRect(frame_, framed) == FramePlace::kNotYet;
  if (decorations_ == Decorations::kKeepingOuter) {
    if (!keep_watch_) {
      keep_watch_ = std::make_unique<wxTimer>();
      keep_watch_->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { KeepOuter(); });
    }
    keep_watch_->Start(kBounds.look_every_ms);
  }
  if (!caption && decorations_ == Decorations::kKeepingOuter) {
    // Without decorations the window has none around it, whatever frame
    // extents a manager leaves on it: the client takes the whole outer
    // rectangle, at its corner, at once. The outer rectangle stays kept
    // until the frame is back at it: the client's size it passes through
    // meanwhile is no normal rectangle.
    ForgetFrameDecorations(frame_);
    After([](FramePlacement& placement) {
      placement.frame_.SetSize(placement.kept_);
      MoveFrameCorner(placement.frame_, placement.kept_.x, placement.kept_.y);
    });
  }
}

// wx learns the new frame extents and takes their change out of the outer
// size, which is then given back.
void FramePlacement::KeepOuter() {
  const auto settled = [this] {
    decorations_ = Decorations::kSettled;
    if (keep_watch_) keep_watch_->Stop();
  };
  if (decorations_ == Decorations::kSettled) {
    if (keep_watch_) keep_watch_->Stop();
    return;
  }
  if (Clock::now() >= keep_until_ || frame_.IsIconized() || frame_.IsMaximized()) {
    settled();
    return;
  }
  // Nothing is judged before the manager's word on the change: until then
  // the frame extents on the window and the frame's place are those of the
  // old decorations (a busy manager handles the change late, and a corner
  // asked meanwhile it grants the old frame, then moves the window again as
  // it frames it anew).
  if (FrameReportedFramings(frame_) == framings_at_change_) return;
  if (!caption_) {
    KeepOuterUndecorated();
    return;
  }
  int extents[4] = {0, 0, 0, 0};
  ToolkitExtents(frame_, extents);
  if (std::equal(std::begin(extents), std::end(extents), std::begin(extents_at_change_))) {
    // A manager that left its extents on the window while it was
    // undecorated (the toolkit was told there were none) may frame it
    // again without setting them anew: the toolkit then never hears of
    // them. Told them as the server has them, as the manager's own news.
    int server[4] = {0, 0, 0, 0};
    if (!caption_ || !ReportedFrameExtents(frame_, server) ||
        std::equal(std::begin(server), std::end(server), std::begin(extents))) {
      return;
    }
    TellFrameDecorations(frame_, server);
    ToolkitExtents(frame_, extents);
    if (std::equal(std::begin(extents), std::end(extents), std::begin(extents_at_change_))) return;
  }
  settled();  // the new extents are in: one step back to the kept rectangle
  // After the toolkit's layout pass that told the change: a size asked for
  // inside it is lost.
  After([](FramePlacement& placement) {
    if (placement.frame_.GetRect() != placement.kept_) placement.frame_.SetSize(placement.kept_);
    MoveFrameCorner(placement.frame_, placement.kept_.x, placement.kept_.y);
  });
}

// Undecorated: kept until the manager has nothing around the window, then
// until the frame is back at the kept rectangle, asked again after that.
void FramePlacement::KeepOuterUndecorated() {
  const bool decorated = !FrameReportedUndecorated(frame_);
  if (taken_before_framed_) {
    // Taken away before the manager had framed the window: its word is the
    // window framed (extents it sets earlier are its answer to the
    // toolkit's question, not yet a frame).
    if (!FrameReportedFramed(frame_)) return;
    taken_before_framed_ = false;
    // Framed with decorations around the window: a manager that read them
    // as it framed it may have missed their change meanwhile (fluxbox).
    // The hint is set once more, a change it hears now, and its next word
    // waited for.
    if (decorated) {
      SetFrameDecorations(frame_, 0);
      decorations_ = Decorations::kKeepingOuter;
      framings_at_change_ = FrameReportedFramings(frame_);
      keep_until_ = Clock::now() + kBounds.decorations_settle;
      return;
    }
  }
  if (decorations_ == Decorations::kKeepingOuter) {
    if (decorated) return;
    // A manager that takes its frame away leaves the window where its
    // client was (metacity), whatever was asked while it still framed it.
    decorations_ = Decorations::kAskingOuter;
    AskOuterAgain();
    return;
  }
  if (!outer_asked_from_) return;  // the ask is not sent yet
  const wxRect outer = Outer();
  if (outer == kept_) {
    decorations_ = Decorations::kSettled;
    if (keep_watch_) keep_watch_->Stop();
    return;
  }
  // Heard elsewhere since (the manager moved it after the ask went out), or
  // still elsewhere once the answer is overdue.
  const bool moved = outer.GetPosition() != *outer_asked_from_;
  const bool overdue = Clock::now() >= outer_asked_at_ + kBounds.outer_answered_within;
  if ((moved || overdue) && outer_asks_ < kBounds.outer_asked_at_most) AskOuterAgain();
}

void FramePlacement::AskOuterAgain() {
  ++outer_asks_;
  outer_asked_from_.reset();
  After([](FramePlacement& placement) {
    if (placement.decorations_ != Decorations::kAskingOuter) return;
    placement.outer_asked_from_ = placement.Outer().GetPosition();
    placement.outer_asked_at_ = Clock::now();
    if (const std::function<void(HWND)> hook = OuterAskHook()) {
      const std::weak_ptr<FramePlacement*> self = placement.self_;
      hook(placement.handle_);
      if (self.expired()) return;  // the hook ended the frame
    }
    // The manager has nothing around the window: frame extents the toolkit
    // was told late, of the frame that went, would come off the size asked.
    ForgetFrameDecorations(placement.frame_);
    if (placement.frame_.GetRect() != placement.kept_) placement.frame_.SetSize(placement.kept_);
    MoveFrameCorner(placement.frame_, placement.kept_.x, placement.kept_.y);
  });
}

}  // namespace Zav::ui
