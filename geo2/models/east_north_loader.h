// Zav::geo2::east_north_loader, the grid loader of easting/northing grids ("eednnd"): a 24-byte header of float triples in degrees, easting first, then float cells, rows from the north.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/core/loaders/grid_data_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace east_north_layout {
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kXMin = 0;  // floats
constexpr std::size_t kXMax = 4;
constexpr std::size_t kXStep = 8;
constexpr std::size_t kYMin = 12;
constexpr std::size_t kYMax = 16;
constexpr std::size_t kYStep = 20;
}  // namespace east_north_layout

class east_north_loader : public grid_data_loader<float, data_record_2d<float>> {
 public:
  east_north_loader() = default;
  ~east_north_loader() override;

  // Registers a default east_north_loader under "eednnd" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  unsigned record_size() const override { return 4; }
  bool columns_ascending() const override { return true; }
  bool rows_ascending() const override { return false; }
  // The kept result once read (the file is not touched again). False with
  // the flag clear and nothing changed for a file shorter than the header,
  // a failed check or a header whose grid the file does not hold; a file
  // that cannot be opened goes through throw_file_not_found.
  bool read_header() override;

 protected:
  east_north_loader(const east_north_loader& other) : grid_data_loader(other) {}
};

}  // namespace Zav::geo2
