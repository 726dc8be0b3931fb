// The "lldlld" grid loader: the arc-second header, latitude triple first.
#include "geo2/engine/loaders/lat_lon_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

// Supplies the header step of the arc-second format: decode turns six floats into two axes, and
// read_single_header, given the header size and that function, drives the reading.
lat_lon_loader::~lat_lon_loader() = default;

void lat_lon_loader::register_loader() { register_grid_loader("lldlld", lat_lon_loader()); }

std::unique_ptr<grid_loader> lat_lon_loader::clone() const { return std::unique_ptr<grid_loader>(new lat_lon_loader(*this)); }

bool lat_lon_loader::read_header() {
  using namespace lat_lon_layout;
  using header_field::get;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    const double f = axis_unit_factor(2);
    out.y = {get<float>(head, kYMin) * f, get<float>(head, kYMax) * f, get<float>(head, kYStep) * f};
    out.x = {get<float>(head, kXMin) * f, get<float>(head, kXMax) * f, get<float>(head, kXStep) * f};
    // The header stores no counts, so both are derived from the limits and step just filled in;
    // the axes must be set first.
    out.columns = header_axis_count(out.x);
    out.rows = header_axis_count(out.y);
    return true;
  };
  return read_single_header(kHeaderSize, decode);
}

}  // namespace Zav::geo2
