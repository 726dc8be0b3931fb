// The "nadcon" grid loader: the header record, the lead value of every row and the NADCON folder rule of file names.
#include "geo2/engine/loaders/nadcon_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geo2/base/settings.h"
#include "geo2/engine/loaders/grid_header.h"

namespace Zav::geo2 {

// Reads grids whose header record is as long as a data row. set_file first picks the folder to
// search; read_header then hands decode to read_single_header, and decode works out the upper
// limits and the start of the data from the stored counts.
nadcon_loader::~nadcon_loader() = default;

void nadcon_loader::register_loader() { register_grid_loader("nadcon", nadcon_loader()); }

std::unique_ptr<grid_loader> nadcon_loader::clone() const { return std::unique_ptr<grid_loader>(new nadcon_loader(*this)); }

bool nadcon_loader::set_file(const std::string& name) {
  const std::string folder = settings::directory_name(3);
  const bool in_nadcon_folder = !folder.empty() && contains_ignoring_case(name, folder);
  const std::string found = settings::find_model_file(name, in_nadcon_folder ? 0 : 3);
  // Not found: the common set_file reports the name as given.
  return grid_loader::set_file(found.empty() ? name : found);
}

bool nadcon_loader::read_header() {
  using namespace nadcon_layout;
  using header_field::get;
  const auto decode = [&](const std::vector<char>& head, grid_header& out) {
    if (get<std::int32_t>(head, kZCount) != 1) return false;
    const std::uint64_t columns = get<std::uint32_t>(head, kColumns);
    const std::uint64_t rows = get<std::uint32_t>(head, kRows);
    const double f = axis_unit_factor(1);
    const double x_min = get<float>(head, kXMin) * f, x_step = get<float>(head, kXStep) * f;
    const double y_min = get<float>(head, kYMin) * f, y_step = get<float>(head, kYStep) * f;
    // The count becomes a double before 1 is taken off, so a count of 0 gives -1 rather than
    // wrapping round. With 5 columns from -100 in steps of 0.5 the upper limit is 4 × 0.5 - 100 =
    // -98.
    out.x = {x_min, (static_cast<double>(columns) - 1) * x_step + x_min, x_step};
    out.y = {y_min, (static_cast<double>(rows) - 1) * y_step + y_min, y_step};
    out.columns = columns;
    out.rows = rows;
    // The header fills one whole row, so 100 columns put the data at (100 + 1) × 4 = 404, not
    // right after the 96 bytes read.
    out.data_offset = (columns + kColumnOffset) * 4;
    out.column_offset = kColumnOffset;
    return true;
  };
  return read_single_header(kHeaderSize, decode);
}

}  // namespace Zav::geo2
