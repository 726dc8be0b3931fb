// The frame placement's state machines on their own, without a window: what
// each keeps through a sequence of steps the placement judged, where a wrong
// field kept or dropped gives back the wrong rectangle at the program's end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/frame_asked_place.h"
#include "platform/ui/frame_corner_asked.h"
#include "platform/ui/frame_decoration_change.h"
#include "platform/ui/frame_normal_rect.h"

namespace {

using Zav::ui::FrameAskedPlace;
using Zav::ui::FrameCornerAsked;
using Zav::ui::FrameDecorationChange;
using Zav::ui::FrameExtentSides;
using Zav::ui::FrameNormalRect;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Feeds made-up rectangles, border extents and times to four small state holders and reads back
// what they kept. Times are passed in as values, so a bound is tested by adding milliseconds to a
// starting point and nothing has to sleep. The table tests replay a short sequence on a fresh
// object per case. The others lead one object through a sequence, where each check rests on the
// state left by the calls before it, so their lines cannot be reordered freely.
const wxRect kFirst(100, 100, 800, 600);
// Same size as kFirst at another corner, which lets a test tell a frame that is only misplaced
// from one that also has the wrong size, as kSmaller has.
const wxRect kMoved(140, 120, 800, 600);
const wxRect kTall(100, 0, 800, 1040);     // fills the work area one way
const wxRect kWide(0, 100, 1920, 600);     // fills it the other way
const wxRect kFull(0, 0, 1920, 1040);      // a maximised size told first
const wxRect kSmaller(200, 200, 640, 480);

// One thing the placement judged, as the normal rectangle is told of it.
struct Step {
  // The first three kinds and the asked one carry a rectangle; for a maximise the rectangle is
  // ignored and the table leaves it empty.
  enum Kind { kNormalAt, kOneWayAt, kHeldAt, kMaximised, kAsked } kind;
  wxRect rect;
};

// Turns a row of the table into calls. The flag of TakeNormal is the only difference between an
// ordinary size and one that fills the work area one way.
void Apply(FrameNormalRect& shape, const Step& step) {
  switch (step.kind) {
    case Step::kNormalAt: shape.TakeNormal(step.rect, false); break;
    case Step::kOneWayAt: shape.TakeNormal(step.rect, true); break;
    // The bound only matters to a later HeldLookDue, which the table test does not call, so
    // reading the real clock here has no effect on its results.
    case Step::kHeldAt: shape.Hold(step.rect, Clock::now() + milliseconds(1000), {}); break;
    case Step::kMaximised: shape.Maximise(); break;
    case Step::kAsked: shape.Asked(step.rect); break;
  }
}

TEST(FrameNormalRectTest, KeepsTheRectangleAMaximiseGivesBack) {
  struct Case {
    std::string what;
    std::vector<Step> steps;
    // What normal() must return after the last step, which need not be where the frame is by then.
    wxRect normal;
    bool maximised;
    // True while a size is held that has not been judged yet, neither normal nor the start of a
    // maximise.
    bool holds;
  };
  // For example kFirst, then kTall and kWide one way, then a maximise must give kFirst: neither
  // one-way rectangle replaces the one before them. With an ordinary kSmaller after kTall, the
  // maximise gives kSmaller instead.
  const Case cases[] = {
      {"a move is the normal rectangle", {{Step::kNormalAt, kFirst}, {Step::kNormalAt, kMoved}}, kMoved, false, false},
      {"a size held is not the normal rectangle yet",
       {{Step::kNormalAt, kFirst}, {Step::kHeldAt, kFull}},
       kFirst,
       false,
       true},
      {"a held size a maximise follows was the maximised one",
       {{Step::kNormalAt, kFirst}, {Step::kHeldAt, kFull}, {Step::kMaximised, {}}},
       kFirst,
       true,
       false},
      {"a held size is dropped by a normal one after it",
       {{Step::kNormalAt, kFirst}, {Step::kHeldAt, kFull}, {Step::kNormalAt, kSmaller}},
       kSmaller,
       false,
       false},
      {"maximised one way, then the other: the rectangle before both comes back",
       {{Step::kNormalAt, kFirst}, {Step::kOneWayAt, kTall}, {Step::kMaximised, {}}},
       kFirst,
       true,
       false},
      {"a second one-way step keeps the rectangle before the first",
       {{Step::kNormalAt, kFirst}, {Step::kOneWayAt, kTall}, {Step::kOneWayAt, kWide}, {Step::kMaximised, {}}},
       kFirst,
       true,
       false},
      {"one way, then held: the maximise still gives back the rectangle before",
       {{Step::kNormalAt, kFirst}, {Step::kOneWayAt, kTall}, {Step::kHeldAt, kFull}, {Step::kMaximised, {}}},
       kFirst,
       true,
       false},
      {"an ordinary size after a one-way step drops the rectangle before it",
       {{Step::kNormalAt, kFirst}, {Step::kOneWayAt, kTall}, {Step::kNormalAt, kSmaller}, {Step::kMaximised, {}}},
       kSmaller,
       true,
       false},
      {"a maximise gives back the rectangle before a one-way step only once",
       {{Step::kNormalAt, kFirst},
        {Step::kOneWayAt, kTall},
        {Step::kMaximised, {}},
        {Step::kMaximised, {}}},
       kFirst,
       true,
       false},
      {"a held size found normal at a later look is the normal rectangle a maximise gives back",
       {{Step::kNormalAt, kFirst}, {Step::kHeldAt, kTall}, {Step::kNormalAt, kTall}, {Step::kMaximised, {}}},
       kTall,
       true,
       false},
      {"asked while a size is held: the asked rectangle, nothing held",
       {{Step::kNormalAt, kFirst}, {Step::kHeldAt, kFull}, {Step::kAsked, kSmaller}},
       kSmaller,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that nothing held or remembered leaks into the next one.
    FrameNormalRect shape;
    for (const Step& step : c.steps) Apply(shape, step);
    // The rectangle is optional until a first one is taken, so this must stop the test before the
    // value is read below.
    ASSERT_TRUE(shape.normal().has_value());
    EXPECT_EQ(*shape.normal(), c.normal);
    EXPECT_EQ(shape.Is<FrameNormalRect::Maximised>(), c.maximised);
    EXPECT_EQ(shape.Is<FrameNormalRect::Resized>(), c.holds);
    // The held size is also asked for by its value. Wherever the table expects a held size it is
    // kFull, so the same flag serves both checks.
    EXPECT_EQ(shape.Holds(kFull.GetSize()), c.holds);
  }
}

TEST(FrameNormalRectTest, AHeldSizesLookIsDueOnceItsBoundPassedWhateverIsToldMeanwhile) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point due = start + milliseconds(1000);
  FrameNormalRect shape;
  shape.TakeNormal(kFirst, false);
  EXPECT_FALSE(shape.HeldLookDue(due)) << "nothing held";
  shape.Hold(kTall, due, {});
  EXPECT_FALSE(shape.HeldLookDue(start));
  // The bound is inclusive: the look is due at the very moment it names.
  EXPECT_TRUE(shape.HeldLookDue(due));
  // Holding the same rectangle again with a bound 5000 ms later leaves the first bound in force.
  // Otherwise a size reported over and over would put its look off without end.
  shape.Hold(kTall, due + milliseconds(5000), {});
  EXPECT_TRUE(shape.HeldLookDue(due)) << "the same size told again put its look off";
  // A different rectangle starts its own wait, so at the old bound nothing is due and at the new
  // one it is.
  shape.Hold(kFull, due + milliseconds(5000), {});
  EXPECT_FALSE(shape.HeldLookDue(due)) << "another size held kept the look of the one before";
  EXPECT_TRUE(shape.HeldLookDue(due + milliseconds(5000)));
  // A normal size ends the hold, and the bound goes with it even though its time has been reached.
  shape.TakeNormal(kSmaller, false);
  EXPECT_FALSE(shape.HeldLookDue(due + milliseconds(5000))) << "a look is due with nothing held";
}

TEST(FrameNormalRectTest, RestoresTheNormalRectangleWithinItsBound) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point until = start + milliseconds(3000);
  // Brings an object to the point where a restore may start: kFirst is the normal rectangle and
  // the frame has just left the maximised state.
  const auto maximised_at_first = [](FrameNormalRect& shape) {
    shape.TakeNormal(kFirst, false);
    shape.Maximise();
    shape.LeaveMaximised();
  };
  {
    SCOPED_TRACE("back at the normal rectangle: nothing to ask");
    FrameNormalRect shape;
    maximised_at_first(shape);
    // False means that the frame is already where it belongs, so the object goes straight to
    // Normal and the caller has nothing to ask for.
    EXPECT_FALSE(shape.Restore(kFirst, until));
    EXPECT_TRUE(shape.Is<FrameNormalRect::Normal>());
  }
  {
    SCOPED_TRACE("elsewhere: the corner asked once more once the size is in, then back");
    FrameNormalRect shape;
    maximised_at_first(shape);
    ASSERT_TRUE(shape.Restore(kSmaller, until));
    EXPECT_TRUE(shape.Is<FrameNormalRect::Restoring>());
    // kSmaller has the wrong size, so the corner is not asked for yet; the size has to arrive
    // first.
    EXPECT_EQ(shape.LookWhileRestoring(kSmaller, start), FrameNormalRect::RestoreLook::kWaiting);
    // kMoved has the right 800 by 600 but stands at (140, 120) instead of (100, 100), so now the
    // corner is asked for, and only this once.
    EXPECT_EQ(shape.LookWhileRestoring(kMoved, start), FrameNormalRect::RestoreLook::kAskCornerAgain);
    EXPECT_EQ(shape.LookWhileRestoring(kMoved, start), FrameNormalRect::RestoreLook::kWaiting)
        << "the corner was asked more than once";
    EXPECT_EQ(shape.LookWhileRestoring(kFirst, start), FrameNormalRect::RestoreLook::kBack);
    EXPECT_TRUE(shape.Is<FrameNormalRect::Normal>());
    EXPECT_EQ(*shape.normal(), kFirst);
  }
  {
    SCOPED_TRACE("elsewhere past the bound: given up, the normal rectangle kept");
    FrameNormalRect shape;
    maximised_at_first(shape);
    ASSERT_TRUE(shape.Restore(kSmaller, until));
    // At the bound itself the answer is kBack although the frame is still at kSmaller. The wait
    // ends, and the normal rectangle stays kFirst instead of taking over the place where the frame
    // got stuck.
    EXPECT_EQ(shape.LookWhileRestoring(kSmaller, until), FrameNormalRect::RestoreLook::kBack);
    EXPECT_EQ(*shape.normal(), kFirst);
  }
  {
    SCOPED_TRACE("asked meanwhile: the asked rectangle, no restore");
    FrameNormalRect shape;
    maximised_at_first(shape);
    ASSERT_TRUE(shape.Restore(kSmaller, until));
    // A rectangle the program asks for replaces the normal one and ends the restore at once, so
    // the old rectangle is not fought for any longer.
    shape.Asked(kMoved);
    EXPECT_TRUE(shape.Is<FrameNormalRect::Normal>());
    EXPECT_EQ(*shape.normal(), kMoved);
  }
}

TEST(FrameCornerAskedTest, CountsUntilTheToolkitHasTheFrameElsewhereOrTheBoundPassed) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point until = start + milliseconds(3000);
  const wxPoint from(10, 20);
  struct Case {
    std::string what;
    // Runs between the ask and the judged look, so a case can slip in a drop or an earlier look.
    std::function<void(FrameCornerAsked&)> meanwhile;
    wxPoint at;
    Clock::time_point now;
    bool counts;
  };
  const Case cases[] = {
      {"where it was, within the bound", [](FrameCornerAsked&) {}, from, start, true},
      {"moved", [](FrameCornerAsked&) {}, wxPoint(30, 20), start, false},
      {"the bound passed", [](FrameCornerAsked&) {}, from, until, false},
      {"a move of the program's", [](FrameCornerAsked& corner) { corner.Drop(); }, from, start, false},
      {"back where it was after a look that saw it elsewhere",
       [&](FrameCornerAsked& corner) { EXPECT_FALSE(corner.Counts(wxPoint(30, 20), start)); }, from, start, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameCornerAsked corner;
    EXPECT_FALSE(corner.Counts(from, start)) << "counted before it was asked";
    corner.Ask(from, until);
    c.meanwhile(corner);
    // Counts also changes the object: once it has answered false the wait is over. In the last
    // case a look at (30, 20) ends it, and a later look back at (10, 20) does not revive it.
    EXPECT_EQ(corner.Counts(c.at, c.now), c.counts);
    // Read after Counts on purpose, since that call is what ends the wait.
    EXPECT_EQ(corner.Waits(), c.counts);
  }
}

TEST(FrameAskedPlaceTest, KeepsAChangeOfSomeoneElsesOnlyAtTheSameFrame) {
  const Clock::time_point start = Clock::now();
  const FrameExtentSides borders{{4, 4, 24, 4}};
  // Differs from borders on each side, so a frame seen with these extents has been framed anew and
  // its new place or size is not put down to someone else.
  const FrameExtentSides thicker{{6, 6, 30, 6}};
  const wxRect asked(100, 100, 800, 600);
  const wxRect framed_at(60, 40, 800, 600);  // where the manager framed it by its own rule
  struct Case {
    std::string what;
    wxRect placed;
    FrameExtentSides extents;
    bool moved;    // a move of someone else's
    bool resized;  // a change of size of someone else's
  };
  // The comparison is with where the frame was first seen framed, (60, 40) at 800 by 600. At (300,
  // 200) with the same size and borders someone moved it; at (100, 100) it merely reached the
  // asked corner; at 640 by 480 it counts as resized and not as moved.
  const Case cases[] = {
      {"moved at the same size and extents", {300, 200, 800, 600}, borders, true, false},
      {"not moved", framed_at, borders, false, false},
      {"moved to the asked corner", {100, 100, 800, 600}, borders, false, false},
      {"moved at another size", {300, 200, 640, 480}, borders, false, true},
      {"sized in place", {60, 40, 800, 1040}, borders, false, true},
      {"moved with other extents (framed anew)", {300, 200, 800, 600}, thicker, false, false},
      {"sized with other extents (framed anew)", {60, 40, 812, 626}, thicker, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameAskedPlace place;
    place.Ask(asked);
    // Until SawFramed there is no framed place to compare with, so both questions must answer
    // false whatever they are given.
    EXPECT_FALSE(place.MovedBySomeoneElse(c.placed, c.extents)) << "judged before the frame was seen framed";
    EXPECT_FALSE(place.ResizedBySomeoneElse(c.placed, c.extents)) << "judged before the frame was seen framed";
    // Records the place and the extents that later looks are compared with, and ends the placing.
    place.SawFramed(framed_at, borders, start + milliseconds(3000));
    EXPECT_FALSE(place.IsPlacing());
    EXPECT_EQ(place.MovedBySomeoneElse(c.placed, c.extents), c.moved);
    EXPECT_EQ(place.ResizedBySomeoneElse(c.placed, c.extents), c.resized);
  }
  // First framed at another size than the asked one (a manager that told
  // its decorations late grew it): a size after it is no one else's yet.
  FrameAskedPlace grown;
  grown.Ask(asked);
  // 808 by 628 is the asked 800 by 600 plus the borders, 4 + 4 across and 24 + 4 down. As the
  // frame did not start at the asked size, neither a return to 800 by 600 nor another size is
  // taken for someone else's change.
  grown.SawFramed({60, 40, 808, 628}, borders, start + milliseconds(3000));
  EXPECT_FALSE(grown.ResizedBySomeoneElse({60, 40, 800, 600}, borders));
  EXPECT_FALSE(grown.ResizedBySomeoneElse({60, 40, 640, 480}, borders));
}

TEST(FrameAskedPlaceTest, AsksTheSizeAgainOncePerAskAndKeepsTheLaterBound) {
  const Clock::time_point start = Clock::now();
  FrameAskedPlace place;
  EXPECT_FALSE(place.Watched());
  // With nothing asked there is no bound to wait for, so the place counts as overdue from the
  // start.
  EXPECT_TRUE(place.Overdue(start));
  EXPECT_FALSE(place.AskSizeAgainOnce()) << "asked again with nothing asked";
  place.Ask(kFirst);
  EXPECT_TRUE(place.AskSizeAgainOnce());
  // Framing does not renew the permission to ask the size again; only a new Ask does.
  place.SawFramed(kFirst, {}, start + milliseconds(3000));
  EXPECT_FALSE(place.AskSizeAgainOnce()) << "asked again twice for one ask";
  place.Ask(kMoved);
  EXPECT_EQ(place.rect(), kMoved);
  EXPECT_TRUE(place.AskSizeAgainOnce()) << "a new ask may ask its size again";
  // Framed: the bound is the later of the watch's and the settling time.
  place.SawFramed(kMoved, {}, start + milliseconds(100));
  EXPECT_TRUE(place.Within(start + milliseconds(2000))) << "framing shortened the watch's bound";
  EXPECT_TRUE(place.Overdue(start + milliseconds(3001)));
  // Ending the watch leaves the asked rectangle readable.
  place.End();
  EXPECT_FALSE(place.Watched());
  EXPECT_EQ(place.rect(), kMoved) << "the asked rectangle went with the watch";
}

TEST(FrameDecorationChangeTest, AsksTheKeptRectangleAgainAtMostAsOftenAsAllowed) {
  const Clock::time_point start = Clock::now();
  const milliseconds answered_within(500);
  const int at_most = 3;
  FrameDecorationChange change(0);
  change.Changed(kFirst);
  // Outside a change in progress an ask does not touch the kept rectangle; after Keep the same
  // call replaces it.
  change.Asked(kMoved);
  EXPECT_EQ(change.kept(), kFirst) << "an ask after the change settled became the kept rectangle";
  change.Keep({.extents_at_change = {}, .framings_at_change = 7, .until = start + milliseconds(5000)});
  change.Asked(kMoved);
  EXPECT_EQ(change.kept(), kMoved) << "an ask during the change is not the rectangle given back";
  // The current number of framings is compared with the one noted at the change: 7 against 7 is no
  // news, 8 is.
  EXPECT_FALSE(change.ManagerSpoke(7));
  EXPECT_TRUE(change.ManagerSpoke(8));
  EXPECT_FALSE(change.Overdue(start));
  EXPECT_TRUE(change.Overdue(start + milliseconds(5000)));

  // Moves on from keeping the rectangle to asking for it, and takes the bound of the previous
  // state along.
  change.FrameGone();
  ASSERT_TRUE(change.Is<FrameDecorationChange::AskingOuter>());
  EXPECT_TRUE(change.Overdue(start + milliseconds(5000))) << "the bound was lost with the frame";
  // A place 40 pixels to the right of the kept rectangle, standing for an answer that did not put
  // the frame where it was asked.
  const wxPoint heard(kMoved.x + 40, kMoved.y);
  int asks = 0;
  // With at_most 3, the first and second rounds find the answer lost and ask again. In the third
  // round both answers are false, so the loop ends with asks at 3.
  for (;;) {
    change.AskAgain();
    ++asks;
    EXPECT_FALSE(change.AskIsSent());
    EXPECT_FALSE(change.AnswerLost(heard, start, answered_within, at_most)) << "judged before the ask went out";
    // The place heard and the time of sending are noted here; an answer is judged against these
    // two.
    change.AskSent(heard, start);
    ASSERT_TRUE(change.AskIsSent());
    EXPECT_FALSE(change.AnswerLost(heard, start, answered_within, at_most)) << "asked again with no news";
    // One pixel away from the noted place is already news, even with no time gone by.
    const bool moved_again = change.AnswerLost(wxPoint(heard.x + 1, heard.y), start, answered_within, at_most);
    // Here the place is unchanged and only the 500 ms have passed, the limit included. Both
    // questions concern the same sent ask, so they must agree on whether another one is allowed.
    const bool overdue_again = change.AnswerLost(heard, start + answered_within, answered_within, at_most);
    EXPECT_EQ(moved_again, asks < at_most) << "after " << asks << " asks";
    EXPECT_EQ(overdue_again, asks < at_most) << "after " << asks << " asks";
    if (!overdue_again) break;
    // Stops the test if the limit is not kept, since the loop would otherwise have no end.
    ASSERT_LE(asks, at_most);
  }
  EXPECT_EQ(asks, at_most);
  change.Settle();
  EXPECT_TRUE(change.Is<FrameDecorationChange::Settled>());
  // Settling ends the asking but keeps the rectangle that was asked for during the change.
  EXPECT_EQ(change.kept(), kMoved);
}

TEST(FrameDecorationChangeTest, WaitsForTheWindowFramedWhenTakenBeforeIt) {
  const Clock::time_point start = Clock::now();
  FrameDecorationChange change(0);
  change.Changed(kFirst);
  change.Keep({.extents_at_change = {{4, 4, 24, 4}},
               .framings_at_change = 1,
               .until = start + milliseconds(100),
               .taken_before_framed = true});
  EXPECT_TRUE(change.TakenBeforeFramed());
  EXPECT_TRUE(change.ExtentsAsAtChange({{4, 4, 24, 4}}));
  // Extents of zero differ from the noted ones, so they count as changed.
  EXPECT_FALSE(change.ExtentsAsAtChange({}));
  change.SawFramed();
  EXPECT_FALSE(change.TakenBeforeFramed());
  // The hint set once more: the manager's next word, within a new bound.
  change.WaitAgain(5, start + milliseconds(5000));
  EXPECT_TRUE(change.Is<FrameDecorationChange::KeepingOuter>());
  EXPECT_FALSE(change.ManagerSpoke(5));
  EXPECT_FALSE(change.Overdue(start + milliseconds(1000)));
  EXPECT_TRUE(change.ExtentsAsAtChange({{4, 4, 24, 4}})) << "the toolkit's extents at the change were lost";
}

}  // namespace
