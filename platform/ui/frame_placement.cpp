// The frame's placement (frame_placement.h): what the asked place's watch,
// the normal rectangle through maximising and restoring, and the outer
// rectangle kept through a change of decorations judge, in that order.
#include "platform/ui/frame_placement.h"

#include <wx/frame.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/ui/frame_surface.h"
#include "platform/ui/frame_test_hook.h"

namespace Zav::ui {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The frame extents the toolkit holds for the frame: left, right, top, bottom.
FrameExtentSides ToolkitExtents(const wxFrame& frame) {
  return {{frame.m_decorSize.left, frame.m_decorSize.right, frame.m_decorSize.top, frame.m_decorSize.bottom}};
}

}  // namespace

const FramePlacement::Bounds FramePlacement::kBounds = {
    .framed_within = milliseconds(5000),
    .settled_once_framed = milliseconds(3000),
    .corner_heard_within = milliseconds(3000),
    .restored_within = milliseconds(3000),
    .held_size_looked_at_after = milliseconds(1000),
    .decorations_settle = milliseconds(5000),
    .outer_asked_at_most = 3,
    .outer_answered_within = milliseconds(500),
    .look_every_ms = 20,
};

FramePlacement::FramePlacement(wxFrame& frame, HWND handle, bool caption, std::function<bool()> iconic)
    : frame_(frame),
      handle_(handle),
      iconic_(std::move(iconic)),
      self_(std::make_shared<FramePlacement*>(this)),
      caption_(caption),
      decorations_(FrameDecorations(frame)) {}

FramePlacement::~FramePlacement() = default;

void FramePlacement::After(std::function<void(FramePlacement&)> step) {
  const std::weak_ptr<FramePlacement*> self = self_;
  frame_.CallAfter([self, step = std::move(step)] {
    if (const std::shared_ptr<FramePlacement*> alive = self.lock()) step(**alive);
  });
}

// --- The asked place -------------------------------------------------------

FrameExtentSides FramePlacement::ServerExtents() {
  FrameExtentSides extents;
  if (!FrameExtentsOnServer(frame_, extents.sides)) extents = {};
  return extents;
}

void FramePlacement::Asked(const wxRect& place) {
  asked_.Ask(place);
  // Given back once the manager has handled the change of decorations.
  decorations_.Asked(place);
  // Asked while normal, or before the first show (a stored placement): the
  // normal rectangle, also when it is then shown maximised.
  if (!shape_.Is<FrameNormalRect::Maximised>() && !frame_.IsMaximized()) shape_.Asked(place);
  if (frame_.IsShown()) WatchUntilFramed();
}

void FramePlacement::Shown() {
  if (asked_.Watched()) WatchUntilFramed();
}

// A window manager places a window it frames by its own rule and may ignore
// the place asked before (the toolkit's first show of a frame loses it): the
// shown frame is watched until a manager has framed it, then its place is
// asked again where it differs.
void FramePlacement::WatchUntilFramed() {
  asked_.Watch(Clock::now() + kBounds.framed_within, [this] { LookAtAskedPlace(); }, kBounds.look_every_ms);
}

void FramePlacement::EndAskedPlace() {
  asked_.End();
  TrackNormal(Knowledge::kAskedNow);
}

void FramePlacement::LookAtAskedPlace() {
  if (asked_.Overdue(Clock::now())) {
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
    frame_.SetSize(asked_.rect());
    MoveFrameCorner(frame_, asked_.rect().x, asked_.rect().y);
    return;
  }
  wxRect placed;
  const FramePlace place = ManagedFrameRect(frame_, placed, !caption_);
  // The place the server has now, with the size it has with it: judged
  // once the toolkit has read the events that brought the frame there (a
  // manager or a pager may have moved it since; a manager that maximises
  // in steps moves it first).
  if (place == FramePlace::kFramed && !FrameEventsRead(frame_)) return;
  switch (place) {
    case FramePlace::kNotYet: return;
    case FramePlace::kNoManager: break;
    case FramePlace::kFramed:
      // Framed late (a busy machine): the toolkit's layout at the asked
      // size and a manager's late decorations still get their time.
      if (asked_.IsPlacing()) {
        asked_.SawFramed(placed, ServerExtents(), Clock::now() + kBounds.settled_once_framed);
        const std::weak_ptr<FramePlacement*> self = self_;
        if (RunFrameTestHook(FrameHookPoint::kFramed, handle_) != FrameHookAnswer::kNoHook) {
          if (self.expired()) return;  // the hook ended the frame
          // Judged as the server has the frame after the hook, at a
          // later look where the toolkit has yet to read how it got there.
          if (ManagedFrameRect(frame_, placed, !caption_) != FramePlace::kFramed || !FrameEventsRead(frame_)) return;
        }
      }
      // Sized by someone else once framed at the asked size: the watch has
      // nothing left to ask (the normal rectangle follows the frame).
      if (KeepAChangeOfSomeoneElses(placed)) break;
      // Only the corner, once the toolkit has laid the window out at its
      // size (its first show passes through other sizes meanwhile, which a
      // request made then could make the window keep); a size a manager
      // never gives (one that tells no decorations ahead grows the window
      // by them) waits until the bound.
      if (placed.GetSize() != asked_.rect().GetSize()) {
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
        if (decorations != wxSize(0, 0) && placed.GetSize() - asked_.rect().GetSize() == decorations &&
            asked_.AskSizeAgainOnce()) {
          frame_.SetSize(asked_.rect());
          return;
        }
        // Shown without a caption, the toolkit may have taken the extents
        // a manager set before it read that the window wants none out of
        // the asked size, and kept the smaller client as the manager took
        // them away again (between two looks, unseen above): the toolkit's
        // own size is then not the asked one either. Asked once more, now
        // that it knows there are none.
        if (!caption_ && decorations == wxSize(0, 0) && frame_.GetSize() != asked_.rect().GetSize() &&
            asked_.AskSizeAgainOnce()) {
          frame_.SetSize(asked_.rect());
          MoveFrameCorner(frame_, asked_.rect().x, asked_.rect().y);
          return;
        }
        if (asked_.Within(Clock::now())) return;
      }
      if (placed.GetPosition() != asked_.rect().GetPosition()) {
        // Maximised meanwhile, at a size the toolkit has not heard of yet
        // (a manager may also move the frame before it sizes it): a corner
        // asked now would take it out of the manager's state.
        if (FrameSizedByManagerOnServer(frame_)) break;
        corner_.Ask(frame_.GetPosition(), Clock::now() + kBounds.corner_heard_within);
        const std::weak_ptr<FramePlacement*> self = self_;
        const bool ask = RunFrameTestHook(FrameHookPoint::kCornerAsk, handle_) != FrameHookAnswer::kHoldBack;
        if (self.expired()) return;  // the hook ended the frame
        if (ask) MoveFrameCorner(frame_, asked_.rect().x, asked_.rect().y);
      }
      break;
  }
  EndAskedPlace();
}

// Moved since the watch last saw it, at the same size and frame extents (a
// manager that frames the window anew changes those), to another place
// than the asked one: a pager's, a script's or the user's move, kept as the
// asked corner (and the normal rectangle's) instead of being asked back.
// Sized since the watch saw it framed at the asked size, at the same
// extents: someone else's too, which the watch asks nothing back over
// (true: the watch is over).
bool FramePlacement::KeepAChangeOfSomeoneElses(const wxRect& placed) {
  const FrameExtentSides extents = ServerExtents();
  // A manager that maximises a frame may move it before it sizes it: no
  // change of someone else's while it holds a state of its own.
  const bool managers_own = FrameSizedByManagerOnServer(frame_);
  if (!managers_own && asked_.MovedBySomeoneElse(placed, extents)) {
    asked_.TakeCorner(placed.GetPosition());
    shape_.MoveNormalCorner(placed.GetPosition());
  }
  const bool resized = !managers_own && asked_.ResizedBySomeoneElse(placed, extents);
  asked_.SeenFramed(placed, extents);
  return resized;
}

bool FramePlacement::CornerAskedCounts() { return corner_.Counts(frame_.GetPosition(), Clock::now()); }

wxRect FramePlacement::Outer() {
  wxRect r = frame_.GetRect();
  if (CornerAskedCounts()) r.SetPosition(asked_.rect().GetPosition());
  return r;
}

// --- The shape and the normal rectangle --------------------------------------

wxRect FramePlacement::PlacementRect(Knowledge knowledge) {
  // A corner asked whose answer is overdue is no longer counted, before the
  // server's rectangle is judged.
  const wxRect outer = Outer();
  if (!caption_ || asked_.Watched() || corner_.Waits() || !decorations_.Is<FrameDecorationChange::Settled>()) {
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
  const bool placing = asked_.Watched() || CornerAskedCounts() || !decorations_.Is<FrameDecorationChange::Settled>();
  // A size held whose look is not due yet, where the server (asked now, by
  // the look above) holds the frame normal at it: the size the frame has,
  // whatever the manager may still do.
  if (!placing && shape_.Is<FrameNormalRect::Resized>() && HeldSizeIsOnServer()) {
    return PlacementRect(Knowledge::kAskedNow);
  }
  const bool unsettled = !shape_.Is<FrameNormalRect::Normal>() || placing;
  if (shape_.normal() && unsettled) return *shape_.normal();
  return PlacementRect(Knowledge::kAskedNow);
}

void FramePlacement::TrackNormal(Knowledge knowledge) {
  if (!frame_.IsShown()) return;
  LearnNormalExtents();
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
  if (!zoomed && reported && shape_.Is<FrameNormalRect::Maximised>()) zoomed = FrameMaximisedOrHiddenOnServer(frame_);
  if (zoomed) {
    // A size held meanwhile was the maximised one, told first; so was a
    // size maximised one way just before (a manager that maximises one
    // way, then the other).
    shape_.Maximise();
    return;
  }
  const wxRect now = PlacementRect(knowledge);
  if (shape_.Is<FrameNormalRect::Maximised>()) {
    shape_.LeaveMaximised();
    FollowServerExtents();
    // Back from maximised at another rectangle than before (the manager
    // framed the window maximised and never knew its normal one): asked
    // again, after the toolkit's pass that told the change.
    if (!shape_.Restore(now, Clock::now() + kBounds.restored_within)) return;
    After([](FramePlacement& placement) {
      if (!placement.shape_.Is<FrameNormalRect::Restoring>() || !placement.shape_.normal()) return;
      const std::weak_ptr<FramePlacement*> self = placement.self_;
      if (RunFrameTestHook(FrameHookPoint::kNormalAsk, placement.handle_) != FrameHookAnswer::kNoHook) {
        if (self.expired()) return;  // the hook ended the frame
        if (!placement.shape_.Is<FrameNormalRect::Restoring>() || !placement.shape_.normal()) return;
      }
      // The toolkit takes its frame extents off the size asked: those of
      // the normal frame, not the maximised frame's it or the server may
      // still hold (a manager may set the new ones after the state, and
      // the toolkit read them only after this).
      placement.TellRestoredExtents();
      const wxRect& r = *placement.shape_.normal();
      placement.frame_.SetSize(r);
      MoveFrameCorner(placement.frame_, r.x, r.y);
    });
    return;
  }
  if (shape_.Is<FrameNormalRect::Restoring>()) {
    // The toolkit asks the corner at once and the size after it: a manager
    // that keeps a window growing in place on the screen (openbox) moves one
    // that no longer fits back onto it. Asked once more with the size in,
    // the corner is a move of its own, which such a manager grants as far as
    // its own rule for a moving window lets it.
    switch (shape_.LookWhileRestoring(now, Clock::now())) {
      case FrameNormalRect::RestoreLook::kWaiting: return;
      case FrameNormalRect::RestoreLook::kAskCornerAgain:
        MoveFrameCorner(frame_, shape_.normal()->x, shape_.normal()->y);
        return;
      case FrameNormalRect::RestoreLook::kBack: break;
    }
  }
  // While the asked place is watched, or the outer rectangle kept through a
  // change of decorations, the rectangle asked is the normal one; a size
  // the server and the toolkit do not yet agree on is one passed through
  // (the toolkit's first layout of a shown frame at 2 x 1 pixels), or one
  // the toolkit has not heard of yet: a busy toolkit hears of the manager's
  // changes late, maybe only after it has maximised the window.
  if (asked_.Watched() || !decorations_.Is<FrameDecorationChange::Settled>()) return;
  wxRect server;
  const FramePlace place = reported ? ReportedFrameRect(frame_, server) : ManagedFrameRect(frame_, server);
  const bool framed = caption_ && place == FramePlace::kFramed;
  const wxSize toolkit = frame_.GetRect().GetSize();
  if (now.GetSize() != toolkit || (framed && server.GetSize() != toolkit)) return;
  FollowNormal(now, knowledge, place != FramePlace::kNoManager);
}

void FramePlacement::FollowNormal(const wxRect& now, Knowledge knowledge, bool managed) {
  const auto one_way = [&] {
    return knowledge == Knowledge::kReported ? FrameReportedMaximisedOneWay(frame_) : FrameMaximisedOneWayOnServer(frame_);
  };
  // A held size at a look after it: the server, asked now, holds the frame
  // normal (TrackNormal), at that size. It is the frame's own size (the
  // user's drag or snap to the work area's edge, another client's), the
  // normal rectangle; no rectangle before it is kept to give back, unless
  // the frame is maximised one way. A look is one the server's change of
  // state after the size brings (the manager's word), or one once the held
  // size's look is due: a manager that tells a maximised size before its
  // state has set the state by then.
  const bool looked_at = knowledge == Knowledge::kStateChanged ||
                         (knowledge == Knowledge::kAskedNow && shape_.HeldLookDue(Clock::now()));
  if (shape_.Holds(now.GetSize()) && looked_at) {
    if (FrameSizeReadIsOnServer(frame_)) shape_.TakeNormal(now, one_way());
    // Else the toolkit has a size the server does not (one only told, or
    // changed since): the event that tells the server's brings the next
    // judgement.
    return;
  }
  // The same size (a move), a size no maximise gives, a size of a frame
  // maximised one way (normal by the one rule), or any size where no window
  // manager runs (none maximises a frame but the program): normal.
  const std::optional<wxRect> normal = shape_.normal();
  const bool may_be_maximised = managed && MayBeMaximised(now.GetSize());
  if (!normal || now.GetSize() == normal->GetSize() || !may_be_maximised || one_way()) {
    const bool one_way_step = normal && now.GetSize() != normal->GetSize() && may_be_maximised;
    shape_.TakeNormal(now, one_way_step);
    return;
  }
  // A size a maximise may give, reported or asked now while the server
  // holds the frame normal: a manager may tell the maximised size before
  // the maximised state. Held until a look at the server after it decides
  // it: a maximised state drops it (TrackNormal), a normal one at that size
  // makes it the normal rectangle (above); so does a new size no maximise
  // gives. The stored placement meanwhile is the normal rectangle before
  // it, unless the server holds the frame normal at the held size (Normal).
  shape_.Hold(now, Clock::now() + kBounds.held_size_looked_at_after, [this] { TrackNormal(Knowledge::kAskedNow); });
}

bool FramePlacement::HeldSizeIsOnServer() {
  return shape_.Holds(frame_.GetRect().GetSize()) && FrameSizeReadIsOnServer(frame_);
}

bool FramePlacement::MayBeMaximised(const wxSize& size) {
  const wxRect area = FrameWorkArea(frame_);
  const FrameExtentSides toolkit = ToolkitExtents(frame_);
  const int* extents = toolkit.sides;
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
  FrameExtentSides server;
  if (!caption_ || !FrameExtentsOnServer(frame_, server.sides) || server == ToolkitExtents(frame_)) return;
  TellFrameDecorations(frame_, server.sides);
}

void FramePlacement::LearnNormalExtents() {
  if (!caption_ || !decorations_.Is<FrameDecorationChange::Settled>()) return;
  FrameExtentSides reported;
  unsigned long manager = 0;
  if (!ReportedNormalFrameExtents(frame_, reported.sides, manager)) return;
  if (!normal_extents_ || normal_extents_->manager != manager) {
    normal_extents_ = NormalExtents{manager, reported};
    return;
  }
  for (int i = 0; i < 4; ++i) {
    normal_extents_->largest.sides[i] = std::max(normal_extents_->largest.sides[i], reported.sides[i]);
  }
}

void FramePlacement::TellRestoredExtents() {
  if (!caption_) return;
  FrameExtentSides restored;
  if (!FrameExtentsOnServer(frame_, restored.sides)) return;
  if (normal_extents_) {
    for (int i = 0; i < 4; ++i) {
      restored.sides[i] = std::max(restored.sides[i], normal_extents_->largest.sides[i]);
    }
  }
  if (restored == ToolkitExtents(frame_)) return;
  TellFrameDecorations(frame_, restored.sides);
}

void FramePlacement::CaptionChanged(bool caption) {
  if (caption == caption_) return;
  caption_ = caption;
  normal_extents_.reset();
  if (!caption) decorations_.Made(FrameDecorations(frame_));
  // With a window manager that tells frame extents the outer rectangle is
  // kept until wx has taken in the new ones (KeepOuter).
  const bool keep = frame_.IsShown() && !frame_.IsIconized() && !frame_.IsMaximized() && WindowManagerTellsDecorations();
  decorations_.Changed(Outer());
  const FrameDecorationChange::KeepingOuter keeping{
      .extents_at_change = ToolkitExtents(frame_),
      .framings_at_change = FrameReportedFramings(frame_),
      .until = Clock::now() + kBounds.decorations_settle,
  };
  if (keep) decorations_.Keep(keeping);
  SetFrameDecorations(frame_, caption ? decorations_.made() : 0);
  // A window the manager put in a full screen of its own while it was
  // undecorated (one as large as its monitor) stays there, unframed, as its
  // decorations come back, unless it is asked out: the manager then frames
  // it, and the kept outer rectangle is given back once it has.
  if (caption && frame_.IsShown() && AskFrameOutOfFullScreen(frame_)) {
    if (!frame_.IsIconized() && !frame_.IsMaximized()) {
      decorations_.Keep(keeping);
    } else {
      decorations_.Settle();
    }
  }
  const bool keeping_outer = decorations_.Is<FrameDecorationChange::KeepingOuter>();
  wxRect framed;
  if (!caption && keeping_outer && ReportedFrameRect(frame_, framed) == FramePlace::kNotYet) {
    FrameDecorationChange::KeepingOuter taken = keeping;
    taken.taken_before_framed = true;
    decorations_.Keep(taken);
  }
  if (keeping_outer) decorations_.Watch([this] { KeepOuter(); }, kBounds.look_every_ms);
  if (!caption && keeping_outer) {
    // Without decorations the window has none around it, whatever frame
    // extents a manager leaves on it: the client takes the whole outer
    // rectangle, at its corner, at once. The outer rectangle stays kept
    // until the frame is back at it: the client's size it passes through
    // meanwhile is no normal rectangle.
    ForgetFrameDecorations(frame_);
    After([](FramePlacement& placement) {
      const wxRect& kept = placement.decorations_.kept();
      placement.frame_.SetSize(kept);
      MoveFrameCorner(placement.frame_, kept.x, kept.y);
    });
  }
}

// wx learns the new frame extents and takes their change out of the outer
// size, which is then given back.
void FramePlacement::KeepOuter() {
  if (decorations_.Is<FrameDecorationChange::Settled>()) {
    decorations_.StopWatch();
    return;
  }
  if (decorations_.Overdue(Clock::now()) || frame_.IsIconized() || frame_.IsMaximized()) {
    decorations_.Settle();
    return;
  }
  // Nothing is judged before the manager's word on the change: until then
  // the frame extents on the window and the frame's place are those of the
  // old decorations (a busy manager handles the change late, and a corner
  // asked meanwhile it grants the old frame, then moves the window again as
  // it frames it anew).
  if (!decorations_.ManagerSpoke(FrameReportedFramings(frame_))) return;
  if (!caption_) {
    KeepOuterUndecorated();
    return;
  }
  if (decorations_.ExtentsAsAtChange(ToolkitExtents(frame_))) {
    // A manager that left its extents on the window while it was
    // undecorated (the toolkit was told there were none) may frame it
    // again without setting them anew: the toolkit then never hears of
    // them. Told them as the server has them, as the manager's own news.
    FrameExtentSides server;
    if (!ReportedFrameExtents(frame_, server.sides) || server == ToolkitExtents(frame_)) return;
    TellFrameDecorations(frame_, server.sides);
    if (decorations_.ExtentsAsAtChange(ToolkitExtents(frame_))) return;
  }
  decorations_.Settle();  // the new extents are in: one step back to the kept rectangle
  // After the toolkit's layout pass that told the change: a size asked for
  // inside it is lost.
  After([](FramePlacement& placement) {
    const wxRect& kept = placement.decorations_.kept();
    if (placement.frame_.GetRect() != kept) placement.frame_.SetSize(kept);
    MoveFrameCorner(placement.frame_, kept.x, kept.y);
  });
}

// Undecorated: kept until the manager has nothing around the window, then
// until the frame is back at the kept rectangle, asked again after that.
void FramePlacement::KeepOuterUndecorated() {
  const bool decorated = !FrameReportedUndecorated(frame_);
  if (decorations_.TakenBeforeFramed()) {
    // Taken away before the manager had framed the window: its word is the
    // window framed (extents it sets earlier are its answer to the
    // toolkit's question, not yet a frame).
    if (!FrameReportedFramed(frame_)) return;
    decorations_.SawFramed();
    // Framed with decorations around the window: a manager that read them
    // as it framed it may have missed their change meanwhile (fluxbox).
    // The hint is set once more, a change it hears now, and its next word
    // waited for.
    if (decorated) {
      SetFrameDecorations(frame_, 0);
      decorations_.WaitAgain(FrameReportedFramings(frame_), Clock::now() + kBounds.decorations_settle);
      return;
    }
  }
  if (decorations_.Is<FrameDecorationChange::KeepingOuter>()) {
    if (decorated) return;
    // A manager that takes its frame away leaves the window where its
    // client was (metacity), whatever was asked while it still framed it.
    decorations_.FrameGone();
    AskOuterAgain();
    return;
  }
  if (!decorations_.AskIsSent()) return;
  const wxRect outer = Outer();
  if (outer == decorations_.kept()) {
    decorations_.Settle();
    return;
  }
  // Heard elsewhere since (the manager moved it after the ask went out), or
  // still elsewhere once the answer is overdue.
  if (decorations_.AnswerLost(outer.GetPosition(), Clock::now(), kBounds.outer_answered_within,
                              kBounds.outer_asked_at_most)) {
    AskOuterAgain();
  }
}

void FramePlacement::AskOuterAgain() {
  decorations_.AskAgain();
  After([](FramePlacement& placement) {
    if (!placement.decorations_.Is<FrameDecorationChange::AskingOuter>()) return;
    placement.decorations_.AskSent(placement.Outer().GetPosition(), Clock::now());
    const std::weak_ptr<FramePlacement*> self = placement.self_;
    if (RunFrameTestHook(FrameHookPoint::kOuterAsk, placement.handle_) != FrameHookAnswer::kNoHook && self.expired()) {
      return;  // the hook ended the frame
    }
    // The manager has nothing around the window: frame extents the toolkit
    // was told late, of the frame that went, would come off the size asked.
    ForgetFrameDecorations(placement.frame_);
    const wxRect& kept = placement.decorations_.kept();
    if (placement.frame_.GetRect() != kept) placement.frame_.SetSize(kept);
    MoveFrameCorner(placement.frame_, kept.x, kept.y);
  });
}

}  // namespace Zav::ui
