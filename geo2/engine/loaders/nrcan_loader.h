// Zav::geo2::nrcan_loader, the grid loader of NRCan integer grids ("nrcan"): an 80-byte header of integer limits in arc-seconds, steps, four check fields and a value factor, then int32 cells, rows from the north.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace nrcan_layout {
constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kYMin = 0;   // int32
constexpr std::size_t kYMax = 4;
constexpr std::size_t kXMin = 8;
constexpr std::size_t kXMax = 12;
constexpr std::size_t kYStep = 16;  // uint16
constexpr std::size_t kXStep = 18;
constexpr std::size_t kCheck22 = 22;  // int16, must be 1
constexpr std::size_t kFactor = 24;   // double
constexpr std::size_t kCheck32 = 32;  // int16, must be 4
constexpr std::size_t kCheck40 = 40;  // int16, must be 0
constexpr std::size_t kCheck48 = 48;  // int16, must be 1
}  // namespace nrcan_layout

class nrcan_loader : public single_grid_loader<int> {
 public:
  nrcan_loader() = default;
  ~nrcan_loader() override;

  // Registers a default nrcan_loader under "nrcan" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  bool rows_ascending() const override { return false; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  nrcan_loader(const nrcan_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
