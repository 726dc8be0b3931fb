// The X server's ConfigureNotify events for one window held back from the
// toolkit and handed back later, in order: a busy toolkit hears of a window
// manager's answers (a move, a new size) only after the manager has done
// more, which a test makes happen so rather than by chance.
#pragma once

#include <memory>
#include <vector>

namespace zav_test {

class HeldConfigures {
public:
    HeldConfigures();
    ~HeldConfigures(); // hands back what it still holds
    HeldConfigures(const HeldConfigures&) = delete;
    HeldConfigures& operator=(const HeldConfigures&) = delete;

    // From now on, the toolkit gets no ConfigureNotify of `window`; false
    // when the toolkit offers no way to filter its events.
    bool Hold(unsigned long window);
    // The events held back go to the toolkit's queue in the order the server
    // sent them, and the next ones go straight to it.
    void Release();
    // How many events are held back now.
    int Held() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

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
