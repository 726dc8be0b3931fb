// Zav::geo2::east_north_loader, the grid loader of easting/northing grids ("eednnd"): a 24-byte header of float triples in degrees, easting first, then float cells, rows from the north.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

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

class east_north_loader : public single_grid_loader<float> {
 public:
  east_north_loader() = default;
  ~east_north_loader() override;

  // Registers a default east_north_loader under "eednnd" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  bool rows_ascending() const override { return false; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  east_north_loader(const east_north_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
