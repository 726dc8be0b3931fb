// Zav::geo2::lat_lon_loader, the grid loader of latitude/longitude grids ("lldlld"): a 24-byte header of float triples in arc-seconds, latitude first, then float cells, rows from the north.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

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

class lat_lon_loader : public single_grid_loader<float> {
 public:
  lat_lon_loader() = default;
  ~lat_lon_loader() override;

  // Registers a default lat_lon_loader under "lldlld" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  bool rows_ascending() const override { return false; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  lat_lon_loader(const lat_lon_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
