// The "eednnd" grid loader: the degree header, easting triple first.
#include "geo2/engine/loaders/east_north_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

// Decodes six floats, the easting triple before the northing one, into the two axes of the grid
// and hands the decoder to read_single_header. The header holds no cell counts, so they are
// derived from the axes.
east_north_loader::~east_north_loader() = default;

void east_north_loader::register_loader() { register_grid_loader("eednnd", east_north_loader()); }

std::unique_ptr<grid_loader> east_north_loader::clone() const { return std::unique_ptr<grid_loader>(new east_north_loader(*this)); }

bool east_north_loader::read_header() {
  using namespace east_north_layout;
  using header_field::get;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    const double f = axis_unit_factor(1);
    // Limits and step take the same factor, so their ratio, on which a count depends, stays the
    // same.
    out.x = {get<float>(head, kXMin) * f, get<float>(head, kXMax) * f, get<float>(head, kXStep) * f};
    out.y = {get<float>(head, kYMin) * f, get<float>(head, kYMax) * f, get<float>(head, kYStep) * f};
    out.columns = header_axis_count(out.x);
    out.rows = header_axis_count(out.y);
    return true;
  };
  return read_single_header(kHeaderSize, decode);
}

}  // namespace Zav::geo2
