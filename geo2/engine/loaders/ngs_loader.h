// Zav::geo2::ngs_loader, the grid loader of NGS grids ("ngs"): a 44-byte header of double origin and steps in degrees, counts and a check value 1, then float cells, rows from the south.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace ngs_layout {
constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kYMin = 0;  // doubles
constexpr std::size_t kXMin = 8;
constexpr std::size_t kYStep = 16;
constexpr std::size_t kXStep = 24;
constexpr std::size_t kRows = 32;     // uint32
constexpr std::size_t kColumns = 36;  // uint32
constexpr std::size_t kCheck = 40;    // int32, must be 1
}  // namespace ngs_layout

class ngs_loader : public single_grid_loader<float> {
 public:
  ngs_loader() = default;
  ~ngs_loader() override;

  // Registers a default ngs_loader under "ngs" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  bool rows_ascending() const override { return true; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  ngs_loader(const ngs_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
