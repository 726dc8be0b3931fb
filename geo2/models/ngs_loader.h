// Zav::geo2::ngs_loader, the grid loader of NGS grids ("ngs"): a 44-byte header of double origin and steps in degrees, counts and a check value 1, then float cells, rows from the south.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/core/loaders/grid_data_loader.h"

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

class ngs_loader : public grid_data_loader<float, data_record_2d<float>> {
 public:
  ngs_loader() = default;
  ~ngs_loader() override;

  // Registers a default ngs_loader under "ngs" (kept if one exists).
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
  ngs_loader(const ngs_loader& other) : grid_data_loader(other) {}
};

}  // namespace Zav::geo2
