// The logical-to-device mapping: map modes, window and viewport origins and
// extents, LPtoDP/DPtoLP, and MulDiv, all rounding half away from zero.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/vector_intrinsics.h"

namespace Zav::gdi {

std::int64_t RoundDiv(__int128 n, std::int64_t d) {
  const bool negative = (n < 0) != (d < 0);
  // Coordinates times extents fit in 64 bits: one machine division, with
  // the same rounding (up when twice the remainder reaches the divisor).
  constexpr std::int64_t kWide = std::numeric_limits<std::int64_t>::max();
  if (n >= -kWide && n <= kWide && d != std::numeric_limits<std::int64_t>::min()) {
    const auto an = static_cast<std::uint64_t>(n < 0 ? -n : n);
    const auto ad = static_cast<std::uint64_t>(d < 0 ? -d : d);
    std::uint64_t q = an / ad;
    const std::uint64_t r = an % ad;
    if (r >= ad - r) ++q;
    return negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
  }
  const __int128 an = n < 0 ? -n : n;
  const __int128 ad = d < 0 ? -static_cast<__int128>(d) : d;
  const __int128 q = (2 * an + ad) / (2 * ad);
  return static_cast<std::int64_t>(negative ? -q : q);
}

std::int64_t DeviceX(const DcState& s, std::int64_t x) {
  if (s.viewport_ext.cx == s.window_ext.cx) return x - s.window_org.x + s.viewport_org.x;
  return RoundDiv(static_cast<__int128>(x - s.window_org.x) * s.viewport_ext.cx, s.window_ext.cx) + s.viewport_org.x;
}

std::int64_t DeviceY(const DcState& s, std::int64_t y) {
  if (s.viewport_ext.cy == s.window_ext.cy) return y - s.window_org.y + s.viewport_org.y;
  return RoundDiv(static_cast<__int128>(y - s.window_org.y) * s.viewport_ext.cy, s.window_ext.cy) + s.viewport_org.y;
}

DPoint ToLogical(const DcState& s, std::int64_t x, std::int64_t y) {
  return {RoundDiv(static_cast<__int128>(x - s.viewport_org.x) * s.window_ext.cx, s.viewport_ext.cx) + s.window_org.x,
          RoundDiv(static_cast<__int128>(y - s.viewport_org.y) * s.window_ext.cy, s.viewport_ext.cy) + s.window_org.y};
}

double ScaleY(const DcState& s) {
  return std::abs(static_cast<double>(s.viewport_ext.cy) / static_cast<double>(s.window_ext.cy));
}

int ClampInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

DeviceRect DeviceRectOf(const DcState& s, std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) {
  // Far-away coordinates are clamped to a range well inside int, so that
  // widths and later sums never overflow; nothing there is ever visible.
  static constexpr std::int64_t kFar = 1 << 28;
  auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  const DPoint a = ToDevice(s, left, top);
  const DPoint b = ToDevice(s, right, bottom);
  return {clamp(std::min(a.x, b.x)), clamp(std::min(a.y, b.y)), clamp(std::max(a.x, b.x)), clamp(std::max(a.y, b.y))};
}

}  // namespace Zav::gdi

using namespace Zav::gdi;

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t r = RoundDiv(static_cast<__int128>(a) * b, c);
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(r);
}

int SetMapMode(HDC dc, int mode) {
  auto d = FindDc(dc);
  if (!d || (mode != MM_TEXT && mode != MM_ANISOTROPIC)) return 0;
  const int old = d->state.map_mode;
  d->state.map_mode = mode;
  if (mode == MM_TEXT) {
    d->state.window_ext = {1, 1};
    d->state.viewport_ext = {1, 1};
  }
  return old;
}

int GetMapMode(HDC dc) {
  auto d = FindDc(dc);
  return d ? d->state.map_mode : 0;
}

namespace {

BOOL SetPoint(HDC dc, POINT DcState::*field, int x, int y, LPPOINT old) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.*field;
  d->state.*field = {x, y};
  return TRUE;
}

BOOL SetExtent(HDC dc, SIZE DcState::*field, int x, int y, LPSIZE old) {
  auto d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.*field;
  if (d->state.map_mode == MM_TEXT) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  d->state.*field = {x, y};
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::window_org, x, y, old); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPoint(dc, &DcState::viewport_org, x, y, old); }
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old) { return SetExtent(dc, &DcState::window_ext, x, y, old); }
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old) { return SetExtent(dc, &DcState::viewport_ext, x, y, old); }

BOOL GetWindowOrgEx(HDC dc, LPPOINT p) {
  auto d = FindDc(dc);
  if (!d || !p) return FALSE;
  *p = d->state.window_org;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT p) {
  auto d = FindDc(dc);
  if (!d || !p) return FALSE;
  *p = d->state.viewport_org;
  return TRUE;
}
BOOL GetWindowExtEx(HDC dc, LPSIZE s) {
  auto d = FindDc(dc);
  if (!d || !s) return FALSE;
  *s = d->state.window_ext;
  return TRUE;
}
BOOL GetViewportExtEx(HDC dc, LPSIZE s) {
  auto d = FindDc(dc);
  if (!d || !s) return FALSE;
  *s = d->state.viewport_ext;
  return TRUE;
}

namespace {

// One axis of the logical-to-device mapping for many points, without an
// integer division a point. While the product p = (v - window origin) x
// viewport extent stays below 2^48 in magnitude, the correctly rounded
// double quotient q of p by the window extent w is exact at halves and
// integers and otherwise within 1/(32|w|) of the true quotient, whose
// distance from the nearest half is at least 1/(2|w|); q + ±0.5 (itself
// rounded by no more than 1/(32|w|)) truncated is then RoundDiv's result to
// the unit. Larger products take RoundDiv.
class AxisMap {
 public:
  AxisMap(std::int64_t window_org, std::int64_t window_ext, std::int64_t viewport_org, std::int64_t viewport_ext)
      : window_org_(window_org), viewport_org_(viewport_org), numerator_(viewport_ext), divisor_(window_ext),
        same_(window_ext == viewport_ext) {}

  std::int64_t operator()(std::int64_t v) const {
    if (same_) return v - window_org_ + viewport_org_;
    const std::int64_t p = (v - window_org_) * numerator_;  // |v - org| < 2^33, |ext| <= 2^31
    if (p >= kExact || p <= -kExact) return RoundDiv(static_cast<__int128>(p), divisor_) + viewport_org_;
    const double q = static_cast<double>(p) / static_cast<double>(divisor_);
    return static_cast<std::int64_t>(q + std::copysign(0.5, q)) + viewport_org_;
  }

 private:
  static constexpr std::int64_t kExact = std::int64_t{1} << 48;
  std::int64_t window_org_, viewport_org_, numerator_, divisor_;
  bool same_;
};

// LPtoDP of eight points at a time, both axes, in AVX-512: AxisMap's
// arithmetic in doubles, lane by lane the same operations. The product p
// is exact in a double while below 2^53, so a lane is done here when its
// |p| < 2^48 (where AxisMap divides too); the quotient, plus or minus 0.5,
// truncated, plus the viewport origin, are integers below 2^49, exact, and
// are clamped to int as ClampInt does. Eight points with a lane outside
// that go through AxisMap. Returns how many points were done.
static_assert(sizeof(POINT) == 2 * sizeof(std::int32_t), "points are read as pairs of 32-bit coordinates");

// The mapping of both axes for four points, x and y in turn, as doubles.
struct EightLanes {
  __m512d window_org, numerator, divisor, viewport_org;
};

// Four points (eight coordinates) through the lanes; *ok false when a lane's
// |p| is not below 2^48.
__attribute__((target("avx512f"))) __m256i MapFour(const EightLanes& m, __m256i coordinates, bool* ok) {
  const __m512i sign = _mm512_set1_epi64(std::numeric_limits<std::int64_t>::min());
  const __m512d p = _mm512_mul_pd(_mm512_sub_pd(_mm512_cvtepi32_pd(coordinates), m.window_org), m.numerator);
  const __m512d magnitude = _mm512_castsi512_pd(_mm512_andnot_si512(sign, _mm512_castpd_si512(p)));
  *ok = _mm512_cmp_pd_mask(magnitude, _mm512_set1_pd(static_cast<double>(std::int64_t{1} << 48)), _CMP_LT_OQ) == 0xFF;
  const __m512d q = _mm512_div_pd(p, m.divisor);
  // copysign(0.5, q)
  const __m512d rounding = _mm512_castsi512_pd(
      _mm512_or_si512(_mm512_and_si512(_mm512_castpd_si512(q), sign), _mm512_castpd_si512(_mm512_set1_pd(0.5))));
  const __m512d whole = _mm512_roundscale_pd(_mm512_add_pd(q, rounding), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  const __m512d device = _mm512_min_pd(_mm512_max_pd(_mm512_add_pd(whole, m.viewport_org),
                                                     _mm512_set1_pd(std::numeric_limits<int>::min())),
                                       _mm512_set1_pd(std::numeric_limits<int>::max()));
  return _mm512_cvttpd_epi32(device);
}

// LPtoDP of eight points at a time, both axes, in AVX-512: AxisMap's
// arithmetic in doubles, lane by lane the same operations. The product p
// is exact in a double while below 2^53, so a lane is done here when its
// |p| < 2^48 (where AxisMap divides too); the quotient, plus or minus 0.5,
// truncated, plus the viewport origin, are integers below 2^49, exact, and
// are clamped to int as ClampInt does. Stops before eight points with a
// lane outside that, for AxisMap. Returns how many points were done.
__attribute__((target("avx512f"))) int MapPointsVector(const DcState& s, LPPOINT points, int count) {
  const EightLanes m{
      _mm512_set_pd(s.window_org.y, s.window_org.x, s.window_org.y, s.window_org.x, s.window_org.y, s.window_org.x,
                    s.window_org.y, s.window_org.x),
      _mm512_set_pd(s.viewport_ext.cy, s.viewport_ext.cx, s.viewport_ext.cy, s.viewport_ext.cx, s.viewport_ext.cy,
                    s.viewport_ext.cx, s.viewport_ext.cy, s.viewport_ext.cx),
      _mm512_set_pd(s.window_ext.cy, s.window_ext.cx, s.window_ext.cy, s.window_ext.cx, s.window_ext.cy,
                    s.window_ext.cx, s.window_ext.cy, s.window_ext.cx),
      _mm512_set_pd(s.viewport_org.y, s.viewport_org.x, s.viewport_org.y, s.viewport_org.x, s.viewport_org.y,
                    s.viewport_org.x, s.viewport_org.y, s.viewport_org.x)};
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m512i in = _mm512_loadu_si512(points + i);
    bool low_ok = false;
    bool high_ok = false;
    const __m256i low = MapFour(m, _mm512_castsi512_si256(in), &low_ok);
    const __m256i high = MapFour(m, _mm512_extracti64x4_epi64(in, 1), &high_ok);
    if (!low_ok || !high_ok) break;
    _mm512_storeu_si512(points + i, _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1));
  }
  return i;
}

bool HasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

}  // namespace

BOOL LPtoDP(HDC dc, LPPOINT points, int count) {
  auto d = FindDc(dc);
  if (!d || (!points && count > 0) || count < 0) return FALSE;
  const DcState& s = d->state;
  const AxisMap x(s.window_org.x, s.window_ext.cx, s.viewport_org.x, s.viewport_ext.cx);
  const AxisMap y(s.window_org.y, s.window_ext.cy, s.viewport_org.y, s.viewport_ext.cy);
  int i = 0;
  while (i < count) {
    if (HasAvx512() && (s.window_ext.cx != s.viewport_ext.cx || s.window_ext.cy != s.viewport_ext.cy)) {
      i += MapPointsVector(s, points + i, count - i);
    }
    // What the vector path leaves: the last points, or eight with a lane
    // too large for it.
    const int end = std::min(count, i + 8);
    for (; i < end; ++i) points[i] = {ClampInt(x(points[i].x)), ClampInt(y(points[i].y))};
  }
  return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count) {
  auto d = FindDc(dc);
  if (!d || (!points && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    const DPoint p = ToLogical(d->state, points[i].x, points[i].y);
    points[i] = {ClampInt(p.x), ClampInt(p.y)};
  }
  return TRUE;
}
