// Zav::geo2::gtx_loader, the grid loader of GTX height grids ("gtx"): a 40-byte header of double origin and steps in degrees and counts, then float cells, rows from the south, in either byte order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/core/loaders/grid_data_loader.h"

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

class gtx_loader : public grid_data_loader<float, data_record_2d<float>> {
 public:
  gtx_loader() = default;
  ~gtx_loader() override;

  // Registers a default gtx_loader under "gtx" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  // Null value -88.8888, the common settings, then, for a file whose base
  // name holds "vertcon" or "vcn" (case ignored), the applied scales × -0.001.
  void apply_value_settings() override;
  unsigned record_size() const override { return 4; }
  bool columns_ascending() const override { return true; }
  bool rows_ascending() const override { return true; }
  // The kept result once read (the file is not touched again). False with
  // the flag clear and nothing changed for a file shorter than the header,
  // a failed check or a header whose grid the file does not hold; a file
  // that cannot be opened goes through throw_file_not_found.
  bool read_header() override;

 protected:
  gtx_loader(const gtx_loader& other) : grid_data_loader(other) {}
};

}  // namespace Zav::geo2
