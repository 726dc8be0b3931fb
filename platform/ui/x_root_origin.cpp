// The kept root origin (x_root_origin.h): a filter on the toolkit's X
// events keeps each watched window's place in its parent, as the server
// reports it; the origin on the root is their sum.
#include "platform/ui/x_root_origin.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/toolkit_calls.h"

namespace Zav::ui {

namespace {

constexpr int kFilterContinue = 0;  // GDK_FILTER_CONTINUE
// A window tree deeper than this between a top-level window and the root
// is not followed (no window manager nests its frames so deep).
constexpr int kDeepestChain = 16;

// One window of a chain: its origin (inside its border) in its parent's.
struct Link {
  Window window = 0;
  int x = 0;
  int y = 0;
};

// The windows from a top-level window up to the root's child that holds
// it, each with its place; read again once `known` is false.
struct Chain {
  bool known = false;
  std::vector<Link> links;
};

struct Kept {
  Display* display = nullptr;  // the connection whose events are watched
  std::map<Window, Chain> chains;
  unsigned long reads = 0;
};
Kept g_kept;  // the UI thread's

bool Holds(const Chain& chain, Window window) {
  return std::any_of(chain.links.begin(), chain.links.end(), [window](const Link& link) { return link.window == window; });
}

int Watch(void* xevent, void*, void*) {
  const auto* event = static_cast<const XEvent*>(xevent);
  switch (event->type) {
    case ConfigureNotify: {
      // A window manager's own word on a client's place (sent, in root
      // coordinates) is not the server's: only the server's counts.
      const XConfigureEvent& changed = event->xconfigure;
      if (changed.send_event) break;
      for (auto& [top, chain] : g_kept.chains) {
        for (Link& link : chain.links) {
          if (link.window != changed.window) continue;
          link.x = changed.x + changed.border_width;
          link.y = changed.y + changed.border_width;
        }
      }
      break;
    }
    case ReparentNotify:
      for (auto& [top, chain] : g_kept.chains) {
        if (Holds(chain, event->xreparent.window)) chain.known = false;
      }
      break;
    case DestroyNotify:
      g_kept.chains.erase(event->xdestroywindow.window);
      for (auto& [top, chain] : g_kept.chains) {
        if (Holds(chain, event->xdestroywindow.window)) chain.known = false;
      }
      break;
    default:
      break;
  }
  return kFilterContinue;
}

// Watches the events of `display` (the toolkit's), once; false when the
// toolkit offers no filter.
bool Watching(Display* display) {
  if (display == nullptr) return false;
  if (g_kept.display == display) return true;
  const ToolkitCalls& gdk = Toolkit();
  if (g_kept.display != nullptr || gdk.add_filter == nullptr) return false;  // one connection only
  g_kept.display = display;
  gdk.add_filter(nullptr, &Watch, nullptr);
  return true;
}

// Reads the chain of `window` from the server: each window's structure
// events are asked for first (the toolkit's own selection stays), then its
// place and its parent are read, so that a change after the read is
// reported, and one before it is in what was read.
bool ReadChain(Display* display, Window window, Chain& chain) {
  ++g_kept.reads;
  chain.links.clear();
  chain.known = false;
  const Window root = DefaultRootWindow(display);
  for (int depth = 0; depth < kDeepestChain && window != 0 && window != root; ++depth) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    if ((attributes.your_event_mask & StructureNotifyMask) == 0) {
      XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
    }
    Window root_out = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth_bits = 0;
    if (XGetGeometry(display, window, &root_out, &x, &y, &width, &height, &border, &depth_bits) == 0) return false;
    chain.links.push_back(Link{window, x + static_cast<int>(border), y + static_cast<int>(border)});
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root_out, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  chain.known = window == root;
  return chain.known;
}

}  // namespace

bool KeptRootOrigin(Display* display, unsigned long window, int& x, int& y) {
  if (window == 0 || !Watching(display)) return false;
  Chain& chain = g_kept.chains[window];
  if (!chain.known) {
    const ToolkitTrap trap;
    if (!trap.set() || !ReadChain(display, window, chain)) {
      g_kept.chains.erase(window);
      return false;
    }
  }
  x = 0;
  y = 0;
  for (const Link& link : chain.links) {
    x += link.x;
    y += link.y;
  }
  return true;
}

unsigned long RootOriginReads() { return g_kept.reads; }

}  // namespace Zav::ui
