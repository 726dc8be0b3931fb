// Scanbeam clipper (Vatti's method) for the area boolean operations. Edges of
// both operands are swept bottom to top; bundles of coincident edges, parities
// and horizontal states decide which quadrants around each vertex or crossing
// are inside the result, and output polygons grow as vertex chains that merge
// at local maxima. All nodes come from pools owned by one call.
#include "geometry/cg/area_clipper.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/pool/object_pool.hpp>
#include <boost/pool/pool.hpp>

#include "geometry/cg/area_measures.h"

namespace Zav::cg {
namespace {

using point = vertex<double>;

constexpr const char* kMalformed = "malformed area given as input to area binary operation";
constexpr double kBundleTolerance = 1e-9;
constexpr double kCrossingTolerance = 1e-9;

constexpr int kClip = 0;
constexpr int kSubject = 1;
constexpr int kAbove = 0;
constexpr int kBelow = 1;

enum class bundle_state { unbundled, head, tail };

// Horizontal states: none, a horizontal edge began at the bottom or the top.
constexpr int kNoHorizontal = 0;
// next state by [state][(exists - 1) * 2 + parity]
constexpr int kNextHorizontal[3][6] = {{1, 2, 2, 1, 0, 0}, {0, 0, 0, 0, 2, 2}, {0, 0, 0, 0, 1, 1}};

// Quadrant bits around a vertex or crossing.
constexpr int kTr = 1;
constexpr int kTl = 2;
constexpr int kBr = 4;
constexpr int kBl = 8;

struct chain_vertex {
  double x;
  double y;
  chain_vertex* next;
};

struct out_polygon {
  bool active;
  bool hole;
  chain_vertex* left;
  chain_vertex* right;
  out_polygon* proxy;
  // Polygons whose proxy is this one, as a list through member_next
  // (kept on the proxy only).
  out_polygon* members;
  out_polygon* members_tail;
  out_polygon* member_next;
};

struct edge {
  point bottom;
  point top;
  double xb;
  double xt;
  double dx;
  int kind;
  bool bundle[2][2];  // [above/below][operand]
  bool side[2];       // [operand]
  bundle_state state[2];
  out_polygon* out[2];
  edge* prev;
  edge* next;
  edge* successor;  // next edge of the bound
};

struct sorted_node {
  edge* e;
  double xb;
  double xt;
  double dx;
  sorted_node* prev;
};

struct crossing {
  edge* e0;
  edge* e1;
  double x;
  double y;
  crossing* next;
};

struct bound_start {
  double y;
  edge* first;
};

class clipper {
 public:
  explicit clipper(int op) : op_(op) {}

  area run(const area& subject, const area& clip) {
    build_bounds(clip, kClip);
    build_bounds(subject, kSubject);
    // Coordinates near the double range can overflow a slope to NaN; the
    // order then puts NaN last instead of breaking the sort.
    const auto less = [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; };
    std::stable_sort(minima_.begin(), minima_.end(), [&less](const bound_start& a, const bound_start& b) {
      if (a.y != b.y) return a.y < b.y;
      if (less(a.first->bottom.x, b.first->bottom.x)) return true;
      if (less(b.first->bottom.x, a.first->bottom.x)) return false;
      return less(a.first->dx, b.first->dx);
    });
    std::sort(beams_.begin(), beams_.end());
    beams_.erase(std::unique(beams_.begin(), beams_.end()), beams_.end());
    sweep();
    return collect();
  }

 private:
  // Local minima of one ring as bounds of rising edges.
  void build_bounds(const area& a, int kind) {
    for (const ring& r : a) {
      const auto& v = r.vertices;
      const std::size_t n = v.size();
      std::vector<point> kept;
      for (std::size_t k = 0; k < n; ++k) {
        const double before = v[(k + n - 1) % n].y;
        const double after = v[(k + 1) % n].y;
        if (v[k].y != before || v[k].y != after) kept.push_back(v[k]);
      }
      const std::size_t m = kept.size();
      if (m == 0) continue;
      for (const point& p : kept) beams_.push_back(p.y);
      const auto next = [m](std::size_t i) { return (i + 1) % m; };
      const auto prev = [m](std::size_t i) { return (i + m - 1) % m; };
      for (std::size_t i = 0; i < m; ++i) {
        if (kept[prev(i)].y >= kept[i].y && kept[next(i)].y > kept[i].y) add_bound(kept, i, next, kind);
      }
      for (std::size_t i = 0; i < m; ++i) {
        if (kept[prev(i)].y > kept[i].y && kept[next(i)].y >= kept[i].y) add_bound(kept, i, prev, kind);
      }
    }
  }

  template <class Step>
  void add_bound(const std::vector<point>& kept, std::size_t start, Step step, int kind) {
    edge* first = nullptr;
    edge* last = nullptr;
    std::size_t i = start;
    do {
      const std::size_t j = step(i);
      edge* e = edges_.construct();
      e->bottom = kept[i];
      e->top = kept[j];
      e->xb = e->bottom.x;
      e->xt = e->bottom.x;
      e->dx = (e->top.x - e->bottom.x) / (e->top.y - e->bottom.y);
      e->kind = kind;
      e->bundle[kAbove][kind] = true;
      e->bundle[kAbove][1 - kind] = false;
      e->bundle[kBelow][kClip] = e->bundle[kBelow][kSubject] = false;
      e->side[kSubject] = false;
      e->side[kClip] = op_ == area_operation_difference;
      e->state[kAbove] = e->state[kBelow] = bundle_state::unbundled;
      e->out[kAbove] = e->out[kBelow] = nullptr;
      e->prev = e->next = e->successor = nullptr;
      if (last != nullptr) {
        last->successor = e;
      } else {
        first = e;
      }
      last = e;
      i = j;
    } while (kept[step(i)].y > kept[i].y);
    minima_.push_back({kept[start].y, first});
  }

  // Inserts e into the active table by x at the beam bottom, then by dx,
  // after edges that compare equal.
  void add_active(edge* e) {
    edge* before = nullptr;
    edge* at = active_;
    while (at != nullptr && (e->xb > at->xb || (e->xb == at->xb && e->dx >= at->dx))) {
      before = at;
      at = at->next;
    }
    e->prev = before;
    e->next = at;
    if (before != nullptr) {
      before->next = e;
    } else {
      active_ = e;
    }
    if (at != nullptr) at->prev = e;
  }

  void sweep() {
    std::size_t minimum = 0;
    for (std::size_t beam = 0; beam < beams_.size(); ++beam) {
      const double yb = beams_[beam];
      const bool has_top = beam + 1 < beams_.size();
      const double yt = has_top ? beams_[beam + 1] : yb;

      while (minimum < minima_.size() && minima_[minimum].y == yb) {
        add_active(minima_[minimum].first);
        ++minimum;
      }
      if (active_ == nullptr) continue;
      bundle(yb);
      process_vertices(yb);
      remove_ended(yb, yt);
      if (!has_top) continue;
      process_crossings(yb, yt);
      prepare_next(yt);
    }
  }

  // Bundles coincident edges above the beam bottom: the rightmost of a bundle
  // is its head and carries the operands' above flags.
  void bundle(double yb) {
    edge* head = active_;
    for (edge* e = active_; e != nullptr; e = e->next) {
      e->bundle[kAbove][e->kind] = e->top.y != yb;
      e->bundle[kAbove][1 - e->kind] = false;
      e->state[kAbove] = bundle_state::unbundled;
      if (e == active_ || !e->bundle[kAbove][e->kind]) continue;
      if (std::fabs(head->xb - e->xb) <= kBundleTolerance && std::fabs(head->dx - e->dx) <= kBundleTolerance &&
          head->top.y != yb) {
        e->bundle[kAbove][e->kind] ^= head->bundle[kAbove][e->kind];
        e->bundle[kAbove][1 - e->kind] = head->bundle[kAbove][1 - e->kind];
        e->state[kAbove] = bundle_state::head;
        head->bundle[kAbove][kClip] = head->bundle[kAbove][kSubject] = false;
        head->state[kAbove] = bundle_state::tail;
      }
      head = e;
    }
  }

  // Whether a quadrant is in the result, from its insideness per operand.
  bool join(bool c, bool s) const {
    switch (op_) {
      case area_operation_xor: return c != s;
      case area_operation_union: return c || s;
      default: return c && s;
    }
  }

  void process_vertices(double yb) {
    bool parity[2] = {op_ == area_operation_difference, false};
    int horizontal[2] = {kNoHorizontal, kNoHorizontal};
    out_polygon* cf = nullptr;
    double px = -std::numeric_limits<double>::max();

    for (edge* e = active_; e != nullptr; e = e->next) {
      const int exists_clip = e->bundle[kAbove][kClip] + 2 * e->bundle[kBelow][kClip];
      const int exists_subject = e->bundle[kAbove][kSubject] + 2 * e->bundle[kBelow][kSubject];
      if (exists_clip == 0 && exists_subject == 0) continue;

      e->side[kClip] = parity[kClip];
      e->side[kSubject] = parity[kSubject];
      const bool pc = parity[kClip];
      const bool ps = parity[kSubject];
      const bool hc = horizontal[kClip] != kNoHorizontal;
      const bool hs = horizontal[kSubject] != kNoHorizontal;
      const bool ac = e->bundle[kAbove][kClip];
      const bool as = e->bundle[kAbove][kSubject];
      const bool bc = e->bundle[kBelow][kClip];
      const bool bs = e->bundle[kBelow][kSubject];

      bool contributing = false;
      switch (op_) {
        case area_operation_xor: contributing = exists_clip || exists_subject; break;
        case area_operation_union:
          contributing = (exists_clip && (!ps || hs)) || (exists_subject && (!pc || hc)) ||
                         (exists_clip && exists_subject && pc == ps);
          break;
        default:
          contributing = (exists_clip && (ps || hs)) || (exists_subject && (pc || hc)) ||
                         (exists_clip && exists_subject && pc == ps);
          break;
      }
      const int quadrants = (join(pc, ps) ? kBr : 0) | (join(pc != ac, ps != as) ? kBl : 0) |
                            (join(pc != hc, ps != hs) ? kTr : 0) |
                            (join((pc != hc) != bc, (ps != hs) != bs) ? kTl : 0);

      parity[kClip] = parity[kClip] != ac;
      parity[kSubject] = parity[kSubject] != as;
      if (exists_clip) {
        horizontal[kClip] = kNextHorizontal[horizontal[kClip]][(exists_clip - 1) * 2 + parity[kClip]];
      }
      if (exists_subject) {
        horizontal[kSubject] = kNextHorizontal[horizontal[kSubject]][(exists_subject - 1) * 2 + parity[kSubject]];
      }
      if (!contributing) continue;

      const double x = e->xb;
      const bool fresh_x = x != px;
      switch (quadrants) {
        case kBl:
        case kTr | kTl | kBr:
          e->out[kAbove] = new_polygon(x, yb);
          cf = e->out[kAbove];
          break;
        case kBr:
          if (fresh_x) add_right(cf, x, yb);
          e->out[kAbove] = cf;
          cf = nullptr;
          break;
        case kTl:
          add_left(e->out[kBelow], x, yb);
          cf = e->out[kBelow];
          break;
        case kTr:
          if (fresh_x) add_left(cf, x, yb);
          merge_right(cf, e->out[kBelow]);
          cf = nullptr;
          break;
        case kTl | kBl | kTr:
          if (fresh_x) add_left(cf, x, yb);
          e->out[kAbove] = cf;
          cf = nullptr;
          break;
        case kBr | kBl | kTr:
          add_right(e->out[kBelow], x, yb);
          cf = e->out[kBelow];
          e->out[kBelow] = nullptr;
          break;
        case kBr | kBl | kTl:
          if (fresh_x) add_right(cf, x, yb);
          merge_left(cf, e->out[kBelow]);
          cf = nullptr;
          e->out[kBelow] = nullptr;
          break;
        case kBr | kTl:
          if (fresh_x) add_right(cf, x, yb);
          merge_left(cf, e->out[kBelow]);
          e->out[kBelow] = nullptr;
          e->out[kAbove] = new_polygon(x, yb);
          cf = e->out[kAbove];
          break;
        case kBl | kTr:
          if (fresh_x) add_left(cf, x, yb);
          merge_right(cf, e->out[kBelow]);
          e->out[kBelow] = nullptr;
          e->out[kAbove] = new_polygon(x, yb);
          cf = e->out[kAbove];
          break;
        case kBl | kTl:
          if (e->bottom.y == yb) add_left(e->out[kBelow], x, yb);
          e->out[kAbove] = e->out[kBelow];
          break;
        case kBr | kTr:
          if (e->bottom.y == yb) add_right(e->out[kBelow], x, yb);
          e->out[kAbove] = e->out[kBelow];
          break;
        default: continue;  // no action, no x recorded
      }
      px = x;
    }
  }

  // Edges ending at the beam bottom leave; the others get their x at the top.
  void remove_ended(double yb, double yt) {
    for (edge* e = active_; e != nullptr; e = e->next) {
      if (e->top.y != yb) {
        e->xt = e->top.y == yt ? e->top.x : e->bottom.x + e->dx * (yt - e->bottom.y);
        continue;
      }
      edge* before = e->prev;
      edge* after = e->next;
      if (before != nullptr) {
        before->next = after;
      } else {
        active_ = after;
      }
      if (after != nullptr) after->prev = before;
      if (e->state[kBelow] == bundle_state::head && before != nullptr &&
          before->state[kBelow] == bundle_state::tail) {
        before->out[kBelow] = e->out[kBelow];
        before->state[kBelow] = bundle_state::unbundled;
        if (before->prev != nullptr && before->prev->state[kBelow] == bundle_state::tail) {
          before->state[kBelow] = bundle_state::head;
        }
      }
    }
  }

  // Crossings inside the beam, found by inserting the edges into a list
  // ordered by x at the top, and processed in order of height.
  void process_crossings(double yb, double yt) {
    sorted_node* sorted = nullptr;
    crossing* crossings = nullptr;
    for (edge* e = active_; e != nullptr; e = e->next) {
      if (e->state[kAbove] != bundle_state::head && !e->bundle[kAbove][kClip] && !e->bundle[kAbove][kSubject]) {
        continue;
      }
      sorted_node** link = &sorted;
      while (*link != nullptr) {
        sorted_node* entry = *link;
        const double den = (entry->xt - entry->xb) - (e->xt - e->xb);
        if (e->xt >= entry->xt || e->dx == entry->dx || std::fabs(den) <= kCrossingTolerance) break;
        const double r = (e->xb - entry->xb) / den;
        add_crossing(crossings, entry->e, e, entry->xb + r * (entry->xt - entry->xb), r * (yt - yb));
        link = &entry->prev;
      }
      auto* node = static_cast<sorted_node*>(nodes_.malloc());
      if (node == nullptr) throw std::bad_alloc();
      *node = {e, e->xb, e->xt, e->dx, *link};
      *link = node;
    }
    while (sorted != nullptr) {
      sorted_node* lower = sorted->prev;
      nodes_.free(sorted);
      sorted = lower;
    }

    // Crossings go in order of height. Where several edges meet in one point
    // rounding can give their crossings heights out of order; a pair that is
    // not next to each other in the table then waits for the first later
    // crossing whose pair is, as exact heights would have ordered them. A
    // crossing no order makes adjacent is dropped.
    while (crossings != nullptr) {
      crossing** link = &crossings;
      while (*link != nullptr && !adjacent((*link)->e0, (*link)->e1)) link = &(*link)->next;
      if (*link == nullptr) link = &crossings;
      crossing* c = *link;
      *link = c->next;
      const crossing here = *c;
      nodes_.free(c);
      if (adjacent(here.e0, here.e1)) cross(here, yb);
    }
  }

  // True when b is the next edge after a in the active table, bundle tails
  // aside (the edges a crossing swaps).
  static bool adjacent(const edge* a, const edge* b) {
    const edge* e = a->next;
    while (e != nullptr && e->state[kAbove] == bundle_state::tail) e = e->next;
    return e == b;
  }

  void add_crossing(crossing*& list, edge* e0, edge* e1, double x, double y) {
    crossing** link = &list;
    while (*link != nullptr && (*link)->y <= y) link = &(*link)->next;
    auto* c = static_cast<crossing*>(nodes_.malloc());
    if (c == nullptr) throw std::bad_alloc();
    *c = {e0, e1, x, y, *link};
    *link = c;
  }

  void cross(const crossing& c, double yb) {
    edge* e0 = c.e0;
    edge* e1 = c.e1;
    const double x = c.x;
    const double y = c.y + yb;

    bool in[2];
    for (int k = 0; k < 2; ++k) {
      in[k] = (e0->bundle[kAbove][k] && !e0->side[k]) || (e1->bundle[kAbove][k] && e1->side[k]) ||
              (!e0->bundle[kAbove][k] && !e1->bundle[kAbove][k] && e0->side[k] && e1->side[k]);
    }
    const bool e0c = e0->bundle[kAbove][kClip];
    const bool e0s = e0->bundle[kAbove][kSubject];
    const bool e1c = e1->bundle[kAbove][kClip];
    const bool e1s = e1->bundle[kAbove][kSubject];
    const int quadrants = (join(in[kClip], in[kSubject]) ? kTr : 0) |
                          (join(in[kClip] != e1c, in[kSubject] != e1s) ? kTl : 0) |
                          (join(in[kClip] != e0c, in[kSubject] != e0s) ? kBr : 0) |
                          (join((in[kClip] != e1c) != e0c, (in[kSubject] != e1s) != e0s) ? kBl : 0);

    out_polygon* p = e0->out[kAbove];
    out_polygon* q = e1->out[kAbove];
    switch (quadrants) {
      case kBl:
      case kTr | kTl | kBr:
        e0->out[kAbove] = e1->out[kAbove] = new_polygon(x, y);
        break;
      case kBr:
        if (p != nullptr) {
          add_right(p, x, y);
          e1->out[kAbove] = p;
          e0->out[kAbove] = nullptr;
        }
        break;
      case kTl:
        if (q != nullptr) {
          add_left(q, x, y);
          e0->out[kAbove] = q;
          e1->out[kAbove] = nullptr;
        }
        break;
      case kTr:
        if (p != nullptr && q != nullptr) {
          add_left(p, x, y);
          merge_right(p, q);
          e0->out[kAbove] = e1->out[kAbove] = nullptr;
        }
        break;
      case kTl | kBl | kTr:
        if (p != nullptr) {
          add_left(p, x, y);
          e1->out[kAbove] = p;
          e0->out[kAbove] = nullptr;
        }
        break;
      case kBr | kBl | kTr:
        if (q != nullptr) {
          add_right(q, x, y);
          e0->out[kAbove] = q;
          e1->out[kAbove] = nullptr;
        }
        break;
      case kBr | kBl | kTl:
        if (p != nullptr && q != nullptr) {
          add_right(p, x, y);
          merge_left(p, q);
          e0->out[kAbove] = e1->out[kAbove] = nullptr;
        }
        break;
      case kBr | kTl:
        if (p != nullptr && q != nullptr) {
          add_right(p, x, y);
          merge_left(p, q);
          e0->out[kAbove] = e1->out[kAbove] = new_polygon(x, y);
        }
        break;
      case kBl | kTr:
        if (p != nullptr && q != nullptr) {
          add_left(p, x, y);
          merge_right(p, q);
          e0->out[kAbove] = e1->out[kAbove] = new_polygon(x, y);
        }
        break;
      default: break;
    }

    // The edges change sides of each other's operand.
    for (int k = 0; k < 2; ++k) {
      if (e0->bundle[kAbove][k]) e1->side[k] = !e1->side[k];
      if (e1->bundle[kAbove][k]) e0->side[k] = !e0->side[k];
    }
    swap_active(e0, e1);
  }

  // Moves e0 with the tails of its bundle behind e1 (e1 the next edge after
  // e0 but for e1's tails, checked by the caller).
  void swap_active(edge* e0, edge* e1) {
    edge* before = e0->prev;
    if (e0->state[kAbove] == bundle_state::head) {
      while (before != nullptr && before->state[kAbove] == bundle_state::tail) before = before->prev;
    }
    edge* block0 = before != nullptr ? before->next : active_;  // first edge of e0's bundle
    edge* block1 = e0->next;                                     // first edge after it, up to e1
    edge* after = e1->next;
    if (block1 == nullptr) return;
    // before, [block0 .. e0], [block1 .. e1], after  ->  before, [block1 .. e1], [block0 .. e0], after
    if (before != nullptr) {
      before->next = block1;
    } else {
      active_ = block1;
    }
    block1->prev = before;
    e1->next = block0;
    block0->prev = e1;
    e0->next = after;
    if (after != nullptr) after->prev = e0;
  }

  // Each edge passes its above state below; edges ending at the top give way
  // to the next edge of their bound.
  void prepare_next(double yt) {
    for (edge* e = active_; e != nullptr;) {
      edge* after = e->next;
      edge* successor = e->successor;
      if (e->top.y == yt && successor != nullptr) {
        successor->out[kBelow] = e->out[kAbove];
        successor->state[kBelow] = e->state[kAbove];
        successor->bundle[kBelow][kClip] = e->bundle[kAbove][kClip];
        successor->bundle[kBelow][kSubject] = e->bundle[kAbove][kSubject];
        edge* before = e->prev;
        if (before != nullptr) {
          before->next = successor;
        } else {
          active_ = successor;
        }
        if (after != nullptr) after->prev = successor;
        successor->prev = before;
        successor->next = after;
      } else {
        e->out[kBelow] = e->out[kAbove];
        e->state[kBelow] = e->state[kAbove];
        e->bundle[kBelow][kClip] = e->bundle[kAbove][kClip];
        e->bundle[kBelow][kSubject] = e->bundle[kAbove][kSubject];
        e->xb = e->xt;
      }
      e->out[kAbove] = nullptr;
      e = after;
    }
  }

  chain_vertex* new_vertex(double x, double y, chain_vertex* next) {
    chain_vertex* v = vertices_.construct();
    *v = {x, y, next};
    return v;
  }

  out_polygon* new_polygon(double x, double y) {
    out_polygon* p = polygons_.construct();
    chain_vertex* v = new_vertex(x, y, nullptr);
    *p = {true, false, v, v, p, p, p, nullptr};
    output_.push_back(p);
    return p;
  }

  // Adding to a missing polygon does nothing.
  void add_left(out_polygon* p, double x, double y) {
    if (p == nullptr) return;
    out_polygon* proxy = p->proxy;
    proxy->left = new_vertex(x, y, proxy->left);
  }

  void add_right(out_polygon* p, double x, double y) {
    if (p == nullptr) return;
    out_polygon* proxy = p->proxy;
    chain_vertex* v = new_vertex(x, y, nullptr);
    proxy->right->next = v;
    proxy->right = v;
  }

  // p's chain goes in front of q's; q's outline becomes a hole.
  void merge_left(out_polygon* p, out_polygon* q) {
    if (p == nullptr || q == nullptr) throw std::runtime_error(kMalformed);
    q->proxy->hole = true;
    if (p->proxy == q->proxy) return;
    p->proxy->right->next = q->proxy->left;
    q->proxy->left = p->proxy->left;
    redirect(p->proxy, q->proxy);
  }

  // p's chain goes after q's; q's outline is an outer ring.
  void merge_right(out_polygon* p, out_polygon* q) {
    if (p == nullptr || q == nullptr) throw std::runtime_error(kMalformed);
    q->proxy->hole = false;
    if (p->proxy == q->proxy) return;
    q->proxy->right->next = p->proxy->left;
    q->proxy->right = p->proxy->right;
    redirect(p->proxy, q->proxy);
  }

  // Every polygon that used `from` as proxy becomes inactive and uses `to`.
  static void redirect(out_polygon* from, out_polygon* to) {
    for (out_polygon* m = from->members; m != nullptr; m = m->member_next) {
      m->active = false;
      m->proxy = to;
    }
    to->members_tail->member_next = from->members;
    to->members_tail = from->members_tail;
    from->members = from->members_tail = nullptr;
  }

  area collect() const {
    area result;
    for (const out_polygon* p : output_) {
      if (!p->active) continue;
      ring r;
      r.hole = p->proxy->hole;
      for (const chain_vertex* v = p->proxy->left; v != nullptr; v = v->next) r.vertices.push_back({v->x, v->y});
      if (r.vertices.size() < 3) continue;
      const double a = ring_area(r);
      if ((!r.hole && a >= 0) || (r.hole && a < 0)) std::reverse(r.vertices.begin(), r.vertices.end());
      cut_at_repeats(std::move(r), result);
    }
    std::erase_if(result, [](const ring& r) { return r.vertices.size() < 3; });
    return result;
  }

  struct point_hash {
    std::size_t operator()(const point& p) const {
      // 0 and -0 compare equal, so they must hash alike.
      const std::hash<double> h;
      return h(p.y == 0 ? 0.0 : p.y) ^ (h(p.x == 0 ? 0.0 : p.x) * 31);
    }
  };

  // Cuts a ring where it passes a vertex twice: each loop becomes a ring of
  // its own, a hole when it is tiny or counter-clockwise.
  static void cut_at_repeats(ring r, area& out) {
    std::vector<point> kept;
    std::unordered_map<point, std::size_t, point_hash> seen;
    std::vector<ring> loops;
    for (const point& v : r.vertices) {
      const auto found = seen.find(v);
      if (found == seen.end()) {
        seen.emplace(v, kept.size());
        kept.push_back(v);
        continue;
      }
      const std::size_t first = found->second;
      ring loop;
      loop.vertices.assign(kept.begin() + static_cast<std::ptrdiff_t>(first), kept.end());
      for (std::size_t k = first + 1; k < kept.size(); ++k) seen.erase(kept[k]);
      kept.resize(first + 1);
      loop.hole = loop.vertices.size() < 3 || ring_area(loop) >= 0;
      loops.push_back(std::move(loop));
    }
    r.vertices = std::move(kept);
    out.push_back(std::move(r));
    for (ring& loop : loops) out.push_back(std::move(loop));
  }

  const int op_;
  boost::object_pool<edge> edges_;
  boost::object_pool<out_polygon> polygons_;
  boost::object_pool<chain_vertex> vertices_;
  // Per-beam nodes (sorted list and crossings), freed after each beam.
  boost::pool<> nodes_{std::max(sizeof(sorted_node), sizeof(crossing))};
  std::vector<bound_start> minima_;
  std::vector<double> beams_;
  std::vector<out_polygon*> output_;
  edge* active_ = nullptr;
};

bool finite(const area& a) {
  for (const ring& r : a) {
    for (const point& p : r.vertices) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  return true;
}

}  // namespace

void area_binary_operation(int op, const area& subject, const area& clip, area& result) {
  if (op < area_operation_intersection || op > area_operation_union) throw std::runtime_error(kMalformed);
  if (!finite(subject) || !finite(clip)) throw std::runtime_error(kMalformed);
  const bool short_cut = (subject.empty() && (clip.empty() || op == area_operation_intersection ||
                                              op == area_operation_difference)) ||
                         (clip.empty() && op == area_operation_intersection);
  if (short_cut) {
    result.clear();
    return;
  }
  area computed = clipper(op).run(subject, clip);
  result = std::move(computed);
}

area area_intersection(const area& a, const area& b) {
  area result;
  area_binary_operation(area_operation_intersection, a, b, result);
  return result;
}

area area_difference(const area& a, const area& b) {
  area result;
  area_binary_operation(area_operation_difference, a, b, result);
  return result;
}

area area_xor(const area& a, const area& b) {
  area result;
  area_binary_operation(area_operation_xor, a, b, result);
  return result;
}

area area_union(const area& a, const area& b) {
  area result;
  area_binary_operation(area_operation_union, a, b, result);
  return result;
}

bool areas_overlap(const area& a, const area& b) {
  if (a.empty() || b.empty()) return false;
  return !area_intersection(a, b).empty();
}

}  // namespace Zav::cg
