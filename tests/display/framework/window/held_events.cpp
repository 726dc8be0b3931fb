// The hold on the toolkit's events (held_events.h): one GDK filter of the
// process, first among its filters where asked so, which every hold asks in
// turn.
#include "tests/display/framework/window/held_events.h"

#include <dlfcn.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

namespace zav_test {

namespace {

constexpr int kFilterContinue = 0; // GDK_FILTER_CONTINUE
constexpr int kFilterRemove = 2;   // GDK_FILTER_REMOVE
using Filter = int (*)(void* xevent, void* event, void* data);
using FilterCall = void (*)(void* gdk_window, Filter filter, void* data);

// GDK's calls, looked up in the process (the toolkit's library is loaded).
FilterCall Look(const char* name)
{
    return reinterpret_cast<FilterCall>(::dlsym(RTLD_DEFAULT, name));
}

} // namespace

// What one HeldEvents wants held and what it has caught. Start puts its address in the
// process-wide list that Take walks, so it must leave that list, through Release, before it is
// destroyed.
struct HeldEvents::State {
    unsigned long configures = 0; // the window whose ConfigureNotify events are held
    // Window and property must both match: the same property on another window still reaches the
    // toolkit.
    std::vector<std::pair<unsigned long, Atom>> properties;
    bool holding = false;
    std::vector<XEvent> held;
    std::optional<XEvent> passing; // an event put back to reach the toolkit once

    bool Holds(const XEvent& event) const
    {
        if (event.type == ConfigureNotify) {
            return configures != 0 && event.xconfigure.window == configures;
        }
        if (event.type == PropertyNotify) {
            return std::find(properties.begin(), properties.end(),
                             std::make_pair(static_cast<unsigned long>(event.xproperty.window),
                                            event.xproperty.atom)) != properties.end();
        }
        return false;
    }

    // Every hold of the process, each asked in turn.
    static std::vector<State*>& Holds()
    {
        // Holds no ownership. The order is that in which the holds started, and Take asks them in
        // it.
        static std::vector<State*> holds;
        return holds;
    }
    // Before GDK's own handling of every event (a filter of no window).
    static int Take(void* xevent, void*, void*)
    {
        const auto* event = static_cast<const XEvent*>(xevent);
        for (State* state : Holds()) {
            // Asked before Holds, which would otherwise catch the put-back event a second time.
            // The whole structure is compared, serial included, and the mark is cleared on a
            // match, so it lets one event through.
            if (state->passing && event->type == ConfigureNotify &&
                std::memcmp(&state->passing->xconfigure, &event->xconfigure, sizeof event->xconfigure) == 0) {
                state->passing.reset();
                return kFilterContinue;
            }
            // The first hold that wants an event keeps it; a later hold on the same window neither
            // sees nor counts it.
            if (state->Holds(*event)) {
                state->held.push_back(*event);
                return kFilterRemove;
            }
        }
        return kFilterContinue;
    }
    // The one filter of the process, added once.
    static bool Filter()
    {
        static bool added = false;
        const FilterCall add = Look("gdk_window_add_filter");
        if (add == nullptr) {
            return added;
        }
        if (!added) {
            // The data is null because Take finds the holds through the list. The filter therefore
            // belongs to no single hold and stays in place when they end.
            add(nullptr, &State::Take, nullptr);
            added = true;
        }
        return true;
    }
    bool Start()
    {
        if (!Filter()) {
            return false;
        }
        // One HeldEvents may hold configures and several properties, yet it is listed once.
        if (!holding) {
            Holds().push_back(this);
            holding = true;
        }
        return true;
    }
};

void HoldEventsBeforeTheWindowSystem()
{
    // No hold need exist yet: with an empty list, Take passes every event on.
    HeldEvents::State::Filter();
}

HeldEvents::HeldEvents() : state_(std::make_unique<State>()) {}

HeldEvents::~HeldEvents()
{
    Release();
}

bool HeldEvents::HoldConfigures(unsigned long window)
{
    if (window == 0) {
        return false;
    }
    // Replaces an earlier window, whose events already caught stay held until Release.
    state_->configures = window;
    return state_->Start();
}

bool HeldEvents::HoldPropertyChanges(unsigned long window, const char* property)
{
    auto* display = static_cast<Display*>(wxGetX11Display());
    if (window == 0 || display == nullptr) {
        return false;
    }
    // Each call adds a pair to those already held. False makes the server create the atom if it is
    // new, so a property can be held before anyone has set it.
    state_->properties.emplace_back(window, XInternAtom(display, property, False));
    return state_->Start();
}

bool HeldEvents::HandOverTheFirstConfigure()
{
    auto* display = static_cast<Display*>(wxGetX11Display());
    std::vector<XEvent>& held = state_->held;
    // Property changes may stand before it in the list; they are skipped and stay held.
    const auto first =
        std::find_if(held.begin(), held.end(), [](const XEvent& event) { return event.type == ConfigureNotify; });
    if (display == nullptr || first == held.end()) {
        return false;
    }
    // Copied before the erase, which ends the iterator's validity. With configures A, B and C
    // held, A becomes the passing event and goes to the head of the queue, Take lets it through,
    // and B and C remain for Release.
    state_->passing = *first;
    held.erase(first);
    ::XPutBackEvent(display, &*state_->passing);
    return true;
}

void HeldEvents::Release()
{
    std::vector<State*>& holds = State::Holds();
    // The hold leaves the list before its events go back, so Take does not catch them for it
    // again. With holding cleared, a later hold call can list it anew.
    holds.erase(std::remove(holds.begin(), holds.end(), state_.get()), holds.end());
    state_->holding = false;
    state_->configures = 0;
    state_->properties.clear();
    // With A, B and C held, C is put back first and A last, so the toolkit reads A, B, C. Without
    // a display the held events are dropped.
    auto* display = static_cast<Display*>(wxGetX11Display());
    // Each goes to the head of the queue: the last first.
    for (auto event = state_->held.rbegin(); display != nullptr && event != state_->held.rend(); ++event) {
        ::XPutBackEvent(display, &*event);
    }
    state_->held.clear();
}

int HeldEvents::Held() const
{
    return static_cast<int>(state_->held.size());
}

bool SendConfigureSteps(unsigned long window, const std::vector<ConfigureStep>& steps)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    for (const ConfigureStep& step : steps) {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.display = display;
        event.xconfigure.event = window;
        event.xconfigure.window = window;
        event.xconfigure.x = step.x;
        event.xconfigure.y = step.y;
        event.xconfigure.width = step.width;
        event.xconfigure.height = step.height;
        XSendEvent(display, window, False, StructureNotifyMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

unsigned long ToolkitRequestsSoFar()
{
    auto* display = static_cast<Display*>(wxGetX11Display());
    // Reads Xlib's counter without sending a request. Readings of 120 and then 123 mean three
    // requests were made in between; 0 means there is no display.
    return display != nullptr ? XNextRequest(display) : 0;
}

} // namespace zav_test
