// Payload readers of the geometric elements: arcs (with their derived end
// points), elliptical arcs as stored, and splines read whole into a buffer
// and decoded with bounds-checked reads.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/vkd/buffer_read.h"
#include "geometry/vkd/payload.h"
#include "geometry/vkd/vkd_reader.h"

namespace Zav::vkd {

namespace {

// Decodes the payload of one block into a geometry object. The arc readers take a record of fixed
// size and pick fields at byte offsets; the circular ones also compute their end points from
// centre, radius and angles. The spline reader walks a buffer of variable length with a cursor and
// derives the degree from the counts. The block iterator is passed by value, so the caller's own
// position does not move, although the stream underneath is shared.
constexpr std::size_t kArcSize = 41;
// The 41 bytes of the flat arc (five doubles and a flag byte) plus two doubles for the heights.
constexpr std::size_t kArc3dSize = 57;
constexpr std::size_t kEllipticalArcSize = 57;

// The point at angle a (radians from +y towards +x) on a circle.
Zav::vertex<double> point_on_circle(double cx, double cy, double r, double a) {
  // Sine goes with x and cosine with y because the angle starts at +y: angle 0 gives (cx, cy + r),
  // and a quarter turn gives (cx + r, cy).
  return {cx + r * std::sin(a), cy + r * std::cos(a)};
}

}  // namespace

void read_arc(file_iterator block, Zav::cad::geom::arc& target) {
  const auto bytes = payload::fixed<kArcSize>(block);
  target.start_angle = payload::at<double>(bytes, 0);
  target.end_angle = payload::at<double>(bytes, 8);
  target.centre_x = payload::at<double>(bytes, 16);
  target.centre_y = payload::at<double>(bytes, 24);
  target.radius = payload::at<double>(bytes, 32);
  target.flag = bytes[40] != 0;
  target.start_point = point_on_circle(target.centre_x, target.centre_y, target.radius, target.start_angle);
  target.end_point = point_on_circle(target.centre_x, target.centre_y, target.radius, target.end_angle);
}

void read_arc_3d(file_iterator block, Zav::cad::geom::arc_3d& target) {
  const auto bytes = payload::fixed<kArc3dSize>(block);
  target.start_angle = payload::at<double>(bytes, 0);
  target.end_angle = payload::at<double>(bytes, 8);
  target.centre_x = payload::at<double>(bytes, 16);
  target.centre_y = payload::at<double>(bytes, 24);
  target.radius = payload::at<double>(bytes, 32);
  target.flag = bytes[40] != 0;
  // The heights follow the one-byte flag directly, hence the odd offsets 41 and 49.
  const double start_z = payload::at<double>(bytes, 41);
  const double end_z = payload::at<double>(bytes, 49);
  // The record holds no centre height, so the midpoint is used: ends at 2 and 6 give 4.
  target.centre_z = (start_z + end_z) / 2.0;
  const auto start = point_on_circle(target.centre_x, target.centre_y, target.radius, target.start_angle);
  const auto end = point_on_circle(target.centre_x, target.centre_y, target.radius, target.end_angle);
  target.start_point = {start.x, start.y, start_z};
  target.end_point = {end.x, end.y, end_z};
}

void read_elliptical_arc(file_iterator block, Zav::cad::geom::elliptical_arc& target) {
  const auto bytes = payload::fixed<kEllipticalArcSize>(block);
  for (std::size_t i = 0; i < 7; ++i) target.values[i] = payload::at<double>(bytes, 8 * i);
  target.flag = bytes[56] != 0;
}

void read_spline(file_iterator block, Zav::cad::geom::spline& target) {
  // The length is bounded by the level, hence by the bytes really present.
  std::vector<char> buffer(static_cast<std::size_t>(block.length()));
  // Relies on the length() call above, which reads the header and leaves the stream at the
  // payload's first byte.
  payload::read_bytes(block.stream(), buffer.data(), buffer.size());
  const char* cursor = buffer.data();
  const char* const end = buffer.data() + buffer.size();

  std::uint32_t control_count = 0;
  read_checked_buffer(cursor, end, control_count);
  std::vector<Zav::vertex3d<double, double>> control_points;
  // The count is unverified input, so the reservation is capped at the whole points (24 bytes
  // each) that the remaining bytes can hold. A count that is too large then fails in the loop's
  // checked read.
  control_points.reserve(std::min<std::size_t>(control_count, static_cast<std::size_t>(end - cursor) / 24));
  for (std::uint32_t i = 0; i < control_count; ++i) {
    double xyz[3];
    read_checked_buffer(cursor, end, xyz);
    control_points.emplace_back(xyz[0], xyz[1], xyz[2]);
  }
  std::vector<double> knots;
  binary_read(cursor, end, knots);

  // Knots = control points + degree + 1, so 4 points with 8 knots give degree 3. Signed 64-bit
  // arithmetic lets too few knots come out negative instead of wrapping.
  const std::int64_t degree = static_cast<std::int64_t>(knots.size()) - control_count - 1;
  if (degree < 1) throw std::logic_error("spline degree must be positive");
  // A degree of 3 needs at least 4 points; 3 points with 7 knots are rejected here.
  if (static_cast<std::int64_t>(control_count) <= degree)
    throw std::logic_error("spline does not have enough control points for the given polynomial degree");
  // The target is assigned only after every check has passed, so a throw leaves it unchanged.
  target.control_points = std::move(control_points);
  target.knots = std::move(knots);
  target.degree = static_cast<std::int32_t>(degree);
}

}  // namespace Zav::vkd
