// The "ngs" grid loader: the degree header with its check value.
#include "geo2/engine/loaders/ngs_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

// Fills the grid header from the bytes that read_single_header passes to decode, computing the
// upper limits, which the format does not store.
ngs_loader::~ngs_loader() = default;

void ngs_loader::register_loader() { register_grid_loader("ngs", ngs_loader()); }

std::unique_ptr<grid_loader> ngs_loader::clone() const { return std::unique_ptr<grid_loader>(new ngs_loader(*this)); }

bool ngs_loader::read_header() {
  using namespace ngs_layout;
  using header_field::get;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    // A check value other than 1 rejects the header before any other field is used.
    if (get<std::int32_t>(head, kCheck) != 1) return false;
    const std::uint64_t columns = get<std::uint32_t>(head, kColumns);
    const std::uint64_t rows = get<std::uint32_t>(head, kRows);
    const double f = axis_unit_factor(1);
    const double x_min = get<double>(head, kXMin) * f, x_step = get<double>(head, kXStep) * f;
    const double y_min = get<double>(head, kYMin) * f, y_step = get<double>(head, kYStep) * f;
    // The upper limit lies count - 1 steps from the origin: 5 columns from 230 in steps of 0.25
    // end at 4 × 0.25 + 230 = 231.
    out.x = {x_min, (static_cast<double>(columns) - 1) * x_step + x_min, x_step};
    out.y = {y_min, (static_cast<double>(rows) - 1) * y_step + y_min, y_step};
    out.columns = columns;
    out.rows = rows;
    return true;
  };
  return read_single_header(kHeaderSize, decode);
}

}  // namespace Zav::geo2
