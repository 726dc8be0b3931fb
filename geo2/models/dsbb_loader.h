// Zav::geo2::dsbb_loader, the grid loader of Surfer 6 binary grids ("dsbb"): a 56-byte header of counts and double limits in degrees, then float cells, rows from the south.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/core/loaders/grid_data_loader.h"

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

class dsbb_loader : public grid_data_loader<float, data_record_2d<float>> {
 public:
  dsbb_loader() = default;
  ~dsbb_loader() override;

  // Registers a default dsbb_loader under "dsbb" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  unsigned record_size() const override { return 4; }
  bool columns_ascending() const override { return true; }
  bool rows_ascending() const override { return true; }
  // The kept result once read (the file is not touched again). False with
  // the flag clear and nothing changed for a file shorter than the header,
  // a failed check or a header whose grid the file does not hold; a file
  // that cannot be opened goes through throw_file_not_found.
  bool read_header() override;

 protected:
  dsbb_loader(const dsbb_loader& other) : grid_data_loader(other) {}
};

}  // namespace Zav::geo2
