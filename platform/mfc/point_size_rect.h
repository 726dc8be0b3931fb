// CPoint, CSize and CRect: the framework's value classes over POINT, SIZE and
// RECT, with the arithmetic drawing code uses. Rectangles exclude their
// right and bottom edge.
#pragma once

#include <algorithm>

#include "platform/gdi/gdi_types.h"

// Adds constructors, operators and rectangle geometry to the plain structs without adding any
// fields. Points and sizes mix by meaning: a point moved by a size is a point, while the
// difference of two points is a size. Rectangles keep their edges exactly as given, so one with
// left beyond right counts as empty until NormalizeRect swaps them. The rectangle operators are
// built on OffsetRect, IntersectRect and UnionRect, and so share their treatment of empty
// rectangles.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT: implicit as in the framework
  // The low word is the width and the high word the height. The SHORT casts keep the sign, so
  // 0xFFFF0005 gives 5 and -1.
  explicit CSize(DWORD packed) : SIZE{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>(packed >> 16)} {}
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(SIZE o) const { return {cx + o.cx, cy + o.cy}; }
  CSize operator-(SIZE o) const { return {cx - o.cx, cy - o.cy}; }
  CSize operator-() const { return {-cx, -cy}; }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT: implicit as in the framework
  explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint& operator+=(SIZE s) { return x += s.cx, y += s.cy, *this; }
  CPoint& operator-=(SIZE s) { return x -= s.cx, y -= s.cy, *this; }
  CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
  CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
  CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
  CPoint operator+(POINT p) const { return {x + p.x, y + p.y}; }
  CPoint operator-() const { return {-x, -y}; }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT: implicit as in the framework
  // The pointer is dereferenced at once and must not be null.
  CRect(const RECT* r) : RECT(*r) {}  // NOLINT
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  // The corners are not sorted; call NormalizeRect when b may lie left of or above a.
  CRect(POINT a, POINT b) : RECT{a.x, a.y, b.x, b.y} {}

  // Negative when the edges are reversed.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return {Width(), Height()}; }
  // Refers to the rectangle's own left and top, so changing the result moves that corner and
  // resizes the rectangle.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  operator LPRECT() { return this; }               // NOLINT
  operator LPCRECT() const { return this; }        // NOLINT

  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than IsRectEmpty: a rectangle with all edges at 5 is empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // Edges 0 and 10 take in 0 to 9, so adjoining rectangles never both claim a point on their
  // shared edge.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
  // Compares edges, not areas, so two empty rectangles at different places are unequal.
  BOOL EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }
  // Both sides move, so the width grows by twice x: edges 10 and 20 inflated by 3 become 7 and 23.
  void InflateRect(int x, int y) { left -= x, top -= y, right += x, bottom += y; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  // Nothing stops at zero: a width of 4 deflated by 3 becomes -2, which IsRectEmpty reports as
  // empty.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void OffsetRect(int x, int y) { left += x, top += y, right += x, bottom += y; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The overlap (empty: all zero); FALSE when empty.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // All four values are computed before SetRect writes, so a or b may be this rectangle, as in
    // operator&=. Edges 0..10 and 5..20 give 5..10; the disjoint 0..5 and 8..10 give 8..5, which
    // the next test finds empty.
    SetRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    if (IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    return TRUE;
  }
  // The bounding rectangle of two (empty ones ignored); FALSE when both are empty.
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    // Tests for emptiness on plain RECTs, by the same rule as IsRectEmpty.
    const bool ea = a->right <= a->left || a->bottom <= a->top;
    const bool eb = b->right <= b->left || b->bottom <= b->top;
    if (ea && eb) {
      SetRectEmpty();
      return FALSE;
    }
    // An empty operand must not add its position: joining a zeroed rectangle with 50..60 gives
    // 50..60, not 0..60.
    if (ea) return CopyRect(b), TRUE;
    if (eb) return CopyRect(a), TRUE;
    SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
    return TRUE;
  }
  bool operator==(const RECT& r) const { return EqualRect(&r) != 0; }
  bool operator!=(const RECT& r) const { return !(*this == r); }
  CRect& operator+=(POINT p) { return OffsetRect(p), *this; }
  CRect& operator-=(POINT p) { return OffsetRect(-p.x, -p.y), *this; }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  // Drops the BOOL result; when nothing overlaps, this rectangle ends up all zero.
  CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
  // Can gather a bounding box in a loop starting from a default CRect, since the empty start is
  // ignored.
  CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
};
