// Zav::geo2::ntv2_loader, the grid loader of NTv2 grid shift files: the
// overview and sub-grid headers (datums, ellipsoids, nested sub-grids) and
// the node records of latitude and longitude shifts with their accuracies.
#pragma once

#include <cstdint>
#include <memory>

#include "geo2/engine/loaders/grid_data_loader.h"

namespace Zav::geo2 {

// The one-value record: its first float is the value.
#pragma pack(push, 1)
struct ntv2_record_1d {
  float value;
  float unused;
};
// One node: latitude shift, longitude shift (positive west), latitude
// accuracy, longitude accuracy.
struct ntv2_record_2d {
  float latitude_shift;
  float longitude_shift;
  float latitude_accuracy;
  float longitude_accuracy;
};
#pragma pack(pop)
static_assert(sizeof(ntv2_record_1d) == 8);
static_assert(sizeof(ntv2_record_2d) == 16);

template <>
struct record_1d_traits<ntv2_record_1d> {
  using value_type = float;
};
// The first component is the stored longitude shift (the second float).
template <>
struct record_2d_traits<ntv2_record_2d> {
  using value_type = float;
  static constexpr int first_index = 1;
};

// Byte offsets of the NTv2 header fields (little-endian; keys not checked).
namespace ntv2_layout {
constexpr std::uint64_t kOverviewSize = 176;
constexpr std::uint64_t kSubHeaderSize = 176;
constexpr std::uint64_t kNodeSize = 16;
constexpr std::size_t kNumFile = 40;   // int32
constexpr std::size_t kGsType = 56;    // 8 characters
constexpr std::size_t kSystemF = 88;   // 8 characters
constexpr std::size_t kSystemT = 104;  // 8 characters
constexpr std::size_t kMajorF = 120;   // doubles
constexpr std::size_t kMinorF = 136;
constexpr std::size_t kMajorT = 152;
constexpr std::size_t kMinorT = 168;
// Within a sub-grid header.
constexpr std::size_t kSubName = 8;  // 8 characters
constexpr std::size_t kParent = 24;  // 8 characters
constexpr std::size_t kSouthLat = 72;  // doubles
constexpr std::size_t kNorthLat = 88;
constexpr std::size_t kEastLong = 104;
constexpr std::size_t kWestLong = 120;
constexpr std::size_t kLatInc = 136;
constexpr std::size_t kLongInc = 152;
constexpr std::size_t kGsCount = 168;  // int32
}  // namespace ntv2_layout

// x is east-positive longitude, y latitude; rows ascend, columns descend. A
// two-value read gives per node (stored longitude shift × applied x, stored
// latitude shift × applied y) where applied x = +1/3600 and applied y =
// −1/3600 for a "SECONDS" file (radians with the radian bit): the first
// keeps the file's positive-west sense, the second is the latitude shift
// with its sign reversed. The grid shifts apply exactly this contract.
class ntv2_loader : public grid_data_loader<ntv2_record_1d, ntv2_record_2d> {
 public:
  ntv2_loader() = default;
  ~ntv2_loader() override;

  // Registers a default ntv2_loader under "ntv2" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  // The grid loader's, then both applied horizontal scales negated.
  void apply_value_settings() override;
  // Selects sub-grid `index` (name, parent, limits, data offset). Nothing
  // changes for −1, an index not below the sub-grid count, a file that
  // cannot be read, or a sub-grid whose numbers fail the header checks.
  // Columns, rows and window stay: call read_header_and_size again.
  void select_grid(int index) override;
  unsigned record_size() const override { return sizeof(ntv2_record_1d); }
  bool columns_ascending() const override { return false; }
  bool rows_ascending() const override { return true; }
  // Overview (sub-grid count, unit, ellipsoids) and the first sub-grid. The
  // kept result once read; false for a short file or failed checks.
  bool read_header() override;

 protected:
  ntv2_loader(const ntv2_loader& other) : grid_data_loader(other) {}

 private:
  struct sub_grid {
    std::string name;
    std::string parent;
    grid_limits x;
    grid_limits y;
    std::int32_t count = 0;
  };
  // Reads a sub-grid header block; false when its numbers fail the checks or
  // its records do not fit in the file after `data_offset`.
  bool parse_sub_grid(const std::vector<char>& block, std::uint64_t data_offset, sub_grid& out) const;
  // Opens the file at the current path, resetting when the path changed.
  bool open_by_path();
};

}  // namespace Zav::geo2
