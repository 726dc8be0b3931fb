// Zav::geo2::nadcon_loader, the grid loader of NADCON .las/.los shift grids ("nadcon"): a header record with a 64-byte text, counts and float origin and steps in degrees; every stored row, the header too, holds columns + 1 floats and a data row starts with a value that is not a cell.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "geo2/engine/loaders/single_grid_loader.h"

namespace Zav::geo2 {

// Byte offsets of the header fields (little-endian).
namespace nadcon_layout {
constexpr std::size_t kHeaderSize = 96;  // read; the record itself is (columns + 1) × 4
constexpr std::size_t kColumns = 64;     // uint32
constexpr std::size_t kRows = 68;        // uint32
constexpr std::size_t kZCount = 72;      // int32, must be 1
constexpr std::size_t kXMin = 76;        // floats
constexpr std::size_t kXStep = 80;
constexpr std::size_t kYMin = 84;
constexpr std::size_t kYStep = 88;
constexpr unsigned kColumnOffset = 1;
}  // namespace nadcon_layout

class nadcon_loader : public single_grid_loader<float> {
 public:
  nadcon_loader() = default;
  ~nadcon_loader() override;

  // Registers a default nadcon_loader under "nadcon" (kept if one exists).
  void register_loader() override;
  std::unique_ptr<grid_loader> clone() const override;
  // The NADCON folder's files: a name that holds the NADCON directory's
  // sub-folder name (case ignored) is looked up among the model folders
  // (find_model_file(name, 0)), any other name in the NADCON directory
  // (find_model_file(name, 3)); the result goes to the common set_file.
  bool set_file(const std::string& name) override;
  bool rows_ascending() const override { return true; }
  // Reads the header once, as single_grid_loader::read_single_header says.
  bool read_header() override;

 protected:
  nadcon_loader(const nadcon_loader& other) : single_grid_loader(other) {}
};

}  // namespace Zav::geo2
