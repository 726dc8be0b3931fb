// A top-level frame's placement as a window manager handles it: the place
// the program asked for the frame, its normal rectangle (its place and size
// while neither maximised nor minimised, what un-maximising gives back) and
// its outer rectangle through a change of its decorations. A window manager
// places a window it frames by its own rule, maximises and restores it,
// frames it anew as its decorations come and go, and tells the toolkit of
// each change late or not at all; the placement watches for each, within a
// bound of its own (kBounds), and asks again what was lost.
//
// Four state machines run side by side, each a class whose states hold
// their own fields (its header lists every way out of each state; kBounds
// holds every time bound):
//   the asked place and its watch until framed  frame_asked_place.h
//   the corner asked again as that watch ends   frame_corner_asked.h
//   the normal rectangle through maximising     frame_normal_rect.h
//   the outer rectangle through a change of
//   decorations                                 frame_decoration_change.h
// The placement judges the frame and the server for each and moves and
// sizes the frame; it keeps only what they share: the frame, its caption and
// the steps run after the toolkit's pass.
// The window system calls it from the frame's events; it moves and sizes
// the frame through the toolkit. The UI thread's.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/frame_asked_place.h"
#include "platform/ui/frame_corner_asked.h"
#include "platform/ui/frame_decoration_change.h"
#include "platform/ui/frame_extent_sides.h"
#include "platform/ui/frame_normal_rect.h"
#include "platform/win32/types.h"

class wxFrame;

namespace Zav::ui {

class FramePlacement {
 public:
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
    // A manager that tells a maximised size before its maximised state sets
    // the state within this bound: a held size is looked at again then, and
    // the server's state decides it.
    std::chrono::milliseconds held_size_looked_at_after;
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
  // frame's state (its word on a held size).
  enum class Knowledge { kReported, kAskedNow, kStateChanged };

  // `frame` (window `handle`) with its caption (WS_CAPTION) as made;
  // `iconic` tells whether the program holds the frame minimised.
  FramePlacement(wxFrame& frame, HWND handle, bool caption, std::function<bool()> iconic);
  ~FramePlacement();
  FramePlacement(const FramePlacement&) = delete;
  FramePlacement& operator=(const FramePlacement&) = delete;

  // The program moved or sized the frame: a corner asked again is no longer
  // waited for.
  void MovedOrSizedByTheProgram() { corner_.Drop(); }
  // The program asked for the frame's outer rectangle `place` (also where
  // it asked only a new size): also the outer rectangle kept through a
  // change of decorations under way.
  void Asked(const wxRect& place);
  // The frame was shown.
  void Shown();
  // A move or size event of the frame's (a window manager sends one per
  // step of a drag): judged with the frame's state as the server last
  // reported it. A new size that fills the work area one way or both, under
  // a window manager, is held (FrameNormalRect::Resized) until a look at the
  // server after it tells whether it is a maximised one (a manager may tell
  // the maximised size before it sets the maximised state): the server's
  // change of state after it, or a look once held_size_looked_at_after has
  // passed, which finds the frame maximised (the size dropped) or normal at
  // that size (the normal rectangle); or a new size after it. Never held
  // for good. Any other new size is normal at once.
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
    if (shape_.Is<FrameNormalRect::Resized>()) TrackNormal(Knowledge::kStateChanged);
  }
  // Whether the placement waits for nothing: no asked place watched, no
  // corner asked again still counted, no outer rectangle kept, no new size
  // held, no restore under way (so Normal() is the frame's own rectangle).
  // Judged as Normal() judges, with the frame's rectangle asked now: a
  // restore whose rectangle the frame reached without a further event of
  // the toolkit's is over.
  bool Settled() {
    TrackNormal(Knowledge::kAskedNow);
    return !asked_.Watched() && !CornerAskedCounts() && decorations_.Is<FrameDecorationChange::Settled>() &&
           (shape_.Is<FrameNormalRect::Normal>() || shape_.Is<FrameNormalRect::Maximised>());
  }
  // Whether a new size is held apart, not yet the normal rectangle.
  bool HoldsANewSize() const { return shape_.Is<FrameNormalRect::Resized>(); }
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
  // manager framed it at by its own rule), the one before a maximise, the
  // one kept through a change of decorations, and the one before a held
  // size (which may be a maximised one told first) unless the server, asked
  // now, holds the frame normal at the held size: then the frame's own.
  wxRect Normal();

 private:
  // Whether the corner asked again still counts: asked within its bound,
  // and the toolkit still has the frame where it was then.
  bool CornerAskedCounts();
  void WatchUntilFramed();
  // Keeps a move of someone else's; true where someone else sized the
  // frame, which ends the watch.
  bool KeepAChangeOfSomeoneElses(const wxRect& placed);
  void LookAtAskedPlace();
  void EndAskedPlace();
  void KeepOuter();
  void KeepOuterUndecorated();
  // Asks the kept outer rectangle again, after the toolkit's current pass.
  void AskOuterAgain();
  void FollowServerExtents();
  // Keeps the frame extents the server reported for the frame while it
  // held it normal (normal_extents_).
  void LearnNormalExtents();
  // Tells the toolkit the extents a restored frame has, before its normal
  // rectangle is asked: the larger, side by side, of those the server has
  // now and those learnt while it was normal.
  void TellRestoredExtents();
  void TrackNormal(Knowledge knowledge);
  // The frame normal at `now`, framed as the server has it (`managed`:
  // under a window manager): the normal rectangle, or a new size held until
  // a look at the server's state after it.
  void FollowNormal(const wxRect& now, Knowledge knowledge, bool managed);
  // Whether a size is held that the frame has, as the server has it now.
  bool HeldSizeIsOnServer();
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

  // The frame's extents as the server has them; none where it tells none.
  FrameExtentSides ServerExtents();

  wxFrame& frame_;
  HWND handle_;
  std::function<bool()> iconic_;
  std::shared_ptr<FramePlacement*> self_;  // what a step run later finds, while this lives
  // The caption as decorations: none without it, those it was made with
  // with it.
  bool caption_ = true;

  FrameAskedPlace asked_;
  FrameCornerAsked corner_;
  FrameNormalRect shape_;  // the normal rectangle and the shape it is kept through
  FrameDecorationChange decorations_;
  // The largest frame extents, side by side, the running manager (`manager`)
  // gave the frame while the server held it normal with the caption of
  // now: those a restore puts around it. A manager's borders never grow
  // with a maximise, and one may set a restored frame's extents only after
  // its state (openbox), so the server may still have the maximised
  // frame's as the normal rectangle is asked again. Forgotten as the
  // caption changes.
  struct NormalExtents {
    unsigned long manager = 0;
    FrameExtentSides largest;
  };
  std::optional<NormalExtents> normal_extents_;
};

}  // namespace Zav::ui
