// Zav::geo2::gtx_loader, the grid loader of GTX height grids ("gtx"): a 40-byte header of double origin and steps in degrees and counts, then float cells, rows from the south, in either byte order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian unless detected otherwise).
namespace gtx_layout {
constexpr std::size_t kHeaderSize = 40;
constexpr std::size_t kYMin = 0;  // doubles
constexpr std::size_t kXMin = 8;
constexpr std::size_t kYStep = 16;
constexpr std::size_t kXStep = 24;
constexpr std::size_t kRows = 32;     // uint32
constexpr std::size_t kColumns = 36;  // uint32
constexpr double kNullValue = -88.8888;
}  // namespace gtx_layout

class gtx_loader : public single_grid_loader<float> {
 public:
  gtx_loader() = default;
  ~gtx_loader() override;

  // Registers a default gtx_loader under "gtx" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  // Null value -88.8888, the common settings, then, for a file whose base
  // name holds "vertcon" or "vcn" (case ignored), the applied scales × -0.001.
  void apply_value_settings() override;
  bool rows_ascending() const override { return true; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  gtx_loader(const gtx_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
