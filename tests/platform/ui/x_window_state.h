// What the X server holds for a top-level window that the window manager and
// compositor act on: its bounding shape and its opacity property, its owner,
// type and state hints, the stacking order and where the keys go. Kept apart
// from the tests because Xlib's macros collide with other headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zav_test {

struct XWindowState {
  bool shaped = false;                  // a bounding shape other than the window's rectangle
  long shape_area = 0;                  // pixels inside the bounding shape (the whole window when unshaped)
  long window_area = 0;                 // width x height
  std::optional<std::uint32_t> opacity;  // _NET_WM_WINDOW_OPACITY, absent when not set
};

// The state of X window `window` on $DISPLAY; nullopt when the server does
// not answer or the window does not exist.
std::optional<XWindowState> ReadXWindowState(unsigned long window);

// The opacity property's value for alpha 0 ... 255 as the toolkit writes it
// (opacity alpha / 255 of 0xFFFFFFFF).
std::uint32_t OpacityOfAlpha(int alpha);

// Whether a window manager runs on $DISPLAY (it names itself on the root,
// with a window that exists and names itself). In a pass whose wrapper
// started a manager (ZAV_TEST_WINDOW_MANAGER_PID), asking once it has ended
// fails the case (every question that judges the manager's marks does).
bool WindowManagerRuns();
// The top-level client windows, bottom to top: as their frames lie under
// the root when a window manager runs (the clients it lists, or the windows
// that carry WM_STATE), else the root's viewable children.
std::vector<unsigned long> StackingOrder();
// Whether `upper` lies above `lower` in StackingOrder (false when either is
// not in it).
bool StackedAbove(unsigned long upper, unsigned long lower);
// The window WM_TRANSIENT_FOR of `window` names; 0 when none.
unsigned long TransientFor(unsigned long window);
// Whether `window` is viewable (mapped, and every ancestor mapped).
bool WindowViewable(unsigned long window);
// Whether `window` exists (not destroyed).
bool WindowExists(unsigned long window);
// The viewable top-level client windows transient for `owner`.
std::vector<unsigned long> TransientsOf(unsigned long owner);
// The title the window shows (_NET_WM_NAME, UTF-8); empty when none.
std::string WindowTitle(unsigned long window);
// The 32-bit number `property` of `window` holds (a CARDINAL), nullopt when
// it holds none.
std::optional<unsigned long> CardinalProperty(unsigned long window, const char* property);
// The 32-bit items of `property` of `window` whose type is the atom named
// `type` ("CARDINAL" for _NET_FRAME_EXTENTS, "_MOTIF_WM_HINTS" for the
// decorations hint); empty when it holds none of that type.
std::vector<unsigned long> PropertyItems(unsigned long window, const char* property, const char* type);
// Where X window `window` lies on the root and its size; nullopt when the
// server does not answer or the window does not exist.
struct RootRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
std::optional<RootRect> RectOnRoot(unsigned long window);
// The work area the running window manager set on the root (_NET_WORKAREA,
// its first desktop's); the whole screen where none runs or it set none.
RootRect WorkArea();
// Moves and sizes top-level window `window` from a connection of its own,
// as another client (a user's tool, a pager) asks it: under a window manager
// the request goes to it, which places the window's frame there (its
// gravity: the frame's top-left corner at (x, y)); without one the window
// itself. False when the server refused.
bool MoveResizeElsewhere(unsigned long window, int x, int y, int width, int height);
// Asks the window manager from a connection of its own, as a title bar's
// button or a pager asks it, to maximise top-level `window` (both
// directions) or to take the maximised state away (`maximised` false): a
// _NET_WM_STATE client message to the root. False when the server refused.
bool AskMaximisedElsewhere(unsigned long window, bool maximised);
// The same for the vertical direction alone (a title bar's middle button
// under some managers).
bool AskMaximisedVerticallyElsewhere(unsigned long window, bool maximised);
// Sets the 32-bit items of `window`'s property `property` of `type` from a
// connection of its own, as another client writes it. False when the
// server refused.
bool SetPropertyItems(unsigned long window, const char* property, const char* type,
                      const std::vector<unsigned long>& items);
// Whether top-level `window` lies inside a window manager's frame (its
// parent is not the root); false when the server does not answer.
bool InsideAFrame(unsigned long window);
// Whether the atom list `property` of `window` holds the atom `value`.
bool HasAtom(unsigned long window, const char* property, const char* value);
// Whether the X server sends the keys to `window` (the input focus on it or
// inside it, or, with the focus on the pointer's root or on the root, the
// pointer inside it).
bool KeysGoTo(unsigned long window);
// The window the window manager names active (_NET_ACTIVE_WINDOW); 0 when
// none is or no window manager runs.
unsigned long ActiveWindow();
// Whether the user's keys act in top-level `window`: the keys go to it and,
// under a window manager, it is the active window.
bool ActiveWithTheKeys(unsigned long window);
// Whether a window manager runs and lists the hint named `hint` (such as
// "_NET_WM_USER_TIME") in the root window's _NET_SUPPORTED.
bool ManagerSupports(const char* hint);
// Destroys X window `window` from a connection of its own, as another
// client may; false when the server refused.
bool DestroyXWindowElsewhere(unsigned long window);
// Waits until the window manager has handled every event the server sent it
// so far (a frame-extents request answered, or the move of a window it does
// not manage carried out), at most `milliseconds`; without a window manager,
// one round trip to the server. False when it did not answer.
bool SettleWindowManager(int milliseconds);

}  // namespace zav_test
