// The X server's events for one window held back from the toolkit and
// handed back later, in order: its ConfigureNotify events, and the
// PropertyNotify events of chosen properties of its. A busy toolkit hears of
// a window manager's answers (a move, a new size, new frame extents, a new
// state) only after the manager has done more, which a test makes happen so
// rather than by chance.
#pragma once

#include <memory>
#include <vector>

namespace zav_test {

class HeldEvents {
public:
    HeldEvents();
    ~HeldEvents(); // hands back what it still holds
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;

    // From now on, the toolkit gets no ConfigureNotify of `window` (one
    // window at a time); false when the toolkit offers no way to filter its
    // events.
    bool HoldConfigures(unsigned long window);
    // From now on, the toolkit gets no PropertyNotify of `property` of
    // `window` (nor the window system's record of what the server reported,
    // after HoldEventsBeforeTheWindowSystem); false as HoldConfigures.
    bool HoldPropertyChanges(unsigned long window, const char* property);
    // Hands the toolkit the first ConfigureNotify held (the manager's first
    // answer), while the rest stay held: the toolkit reads it before the
    // events the server sent after it. False when none is held.
    bool HandOverTheFirstConfigure();
    // The events held back go to the toolkit's queue in the order the server
    // sent them, and the next ones go straight to it.
    void Release();
    // How many events are held back now.
    int Held() const;

private:
    friend void HoldEventsBeforeTheWindowSystem();
    struct State;
    std::unique_ptr<State> state_;
};

// Puts the process's hold on the toolkit's events first among the filters
// of its events, before the window system's own (which keeps what the
// server reported of its windows): a held event is then unheard by both,
// as one the toolkit has not read yet. Called before the toolkit starts;
// without it the first hold adds the filter, after any the window system
// added by then.
void HoldEventsBeforeTheWindowSystem();

// One step of a drag of a top-level window as its window manager reports it:
// its client window's place on the root and its size.
struct ConfigureStep {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A window manager's reports of a drag of top-level `window`: a synthetic
// ConfigureNotify for each step, in order, sent from a connection of its
// own (as the manager sends them) and flushed to the server; false without
// an X server.
bool SendConfigureSteps(unsigned long window, const std::vector<ConfigureStep>& steps);

// How many requests the toolkit's connection has made to the X server so
// far (the request number its next request gets).
unsigned long ToolkitRequestsSoFar();

} // namespace zav_test
