// Zav::geo2::dsbb_loader, the grid loader of Surfer 6 binary grids ("dsbb"): a 56-byte header of counts and double limits in degrees, then float cells, rows from the south.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace dsbb_layout {
constexpr std::size_t kHeaderSize = 56;
constexpr std::size_t kColumns = 4;  // uint16
constexpr std::size_t kRows = 6;     // uint16
constexpr std::size_t kXMin = 8;     // doubles from here on
constexpr std::size_t kXMax = 16;
constexpr std::size_t kYMin = 24;
constexpr std::size_t kYMax = 32;
constexpr std::size_t kZMin = 40;
constexpr std::size_t kZMax = 48;
}  // namespace dsbb_layout

class dsbb_loader : public single_grid_loader<float> {
 public:
  dsbb_loader() = default;
  ~dsbb_loader() override;

  // Registers a default dsbb_loader under "dsbb" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  bool rows_ascending() const override { return true; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  dsbb_loader(const dsbb_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
