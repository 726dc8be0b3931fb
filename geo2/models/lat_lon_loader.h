// Zav::geo2::lat_lon_loader, the grid loader of latitude/longitude grids ("lldlld"): a 24-byte header of float triples in arc-seconds, latitude first, then float cells, rows from the north.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/core/loaders/grid_data_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace lat_lon_layout {
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kYMin = 0;  // floats
constexpr std::size_t kYMax = 4;
constexpr std::size_t kYStep = 8;
constexpr std::size_t kXMin = 12;
constexpr std::size_t kXMax = 16;
constexpr std::size_t kXStep = 20;
}  // namespace lat_lon_layout

class lat_lon_loader : public grid_data_loader<float, data_record_2d<float>> {
 public:
  lat_lon_loader() = default;
  ~lat_lon_loader() override;

  // Registers a default lat_lon_loader under "lldlld" (kept if one exists).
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
  lat_lon_loader(const lat_lon_loader& other) : grid_data_loader(other) {}
};

}  // namespace Zav::geo2
