// shift_tin, the shift definition of a triangle-network height model ("TIN
// shift"): the shift fields and the TIN file, and the TIN height operation
// it builds.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/models/shift.h"

namespace Zav::geo2 {

class shift_tin : public shift {
 public:
  static constexpr std::int32_t kTinHeightOperation = 12;

  // shift("TIN shift", 1), value kind 240 (heights), unit flags 0x1014,
  // no file.
  shift_tin();
  shift_tin(const shift_tin&) = default;
  shift_tin& operator=(const shift_tin&) = default;
  ~shift_tin() override = default;

  // 12 for value kind 240, else 0.
  std::int32_t operation_type() const override;
  // Value kind 240: a tin_height_operation on the unit flags, the format
  // name of the format code, the scales, the height offset (the mask value)
  // and the file; else null.
  std::unique_ptr<operation> create_operation() const override;
  std::unique_ptr<shift> clone() const override;
  // The shift fields and, for another shift_tin, the file names equal.
  bool equals(const shift& other) const override;

  const std::string& file_name() const noexcept { return file_name_; }
  void set_file_name(const std::string& file) {
    file_name_ = file;
    reset();
  }

 private:
  std::string file_name_;
};

}  // namespace Zav::geo2
