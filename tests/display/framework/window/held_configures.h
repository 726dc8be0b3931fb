// The X server's ConfigureNotify events for one window held back from the
// toolkit and handed back later, in order: a busy toolkit hears of a window
// manager's answers (a move, a new size) only after the manager has done
// more, which a test makes happen so rather than by chance.
#pragma once

#include <memory>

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

} // namespace zav_test
