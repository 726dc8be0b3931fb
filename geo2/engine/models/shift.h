// shift, the base of all shift definitions: how a grid file or a triangle
// network shifts coordinates (which components it delivers, the coordinate
// kind it is laid out in, format, interpolation, scales and no-data value).
// A light description, compared by its numbers; the loaded grid is not here.
// As an operation builder it creates the operation that opens the grid
// files on first request; every change drops that cached operation, so a
// definition changed after use never goes on applying the old grid.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "geo2/base/items/method_item.h"
#include "geo2/base/items/status_item.h"
#include "geo2/engine/operations/operation_builder.h"

namespace Zav::geo2 {

class shift : public operation_builder, public authorized_status_item, public method_item {
 public:
  using scale_triple = std::array<double, 3>;

  // Value kinds: what the grid delivers.
  static constexpr std::uint16_t kPositionValues = 0x0F;
  static constexpr std::uint16_t kHeightValues = 0xF0;

  // The name and shift kind (0 grid, 1 triangle network); status 0, no
  // authority, no method; value and coordinate kind 0, format and
  // interpolation -1, scales (1, 1, 1), mask 0.
  shift(std::string name, int shift_kind);
  // Every part but the cached operation: a copy starts without one.
  shift(const shift& other);
  // Every part; the cached operation is dropped (the next get_operation
  // builds one on the new values). Nothing happens on self-assignment.
  shift& operator=(const shift& other);
  ~shift() override = default;

  // The operation type this definition stands for.
  std::int32_t operation_type() const override = 0;
  // Shift kind, value kind, coordinate kind, format, interpolation, the three
  // scales and the mask all equal, doubles compared exactly (a NaN is never
  // equal). Names, authorities, methods and files take no part.
  virtual bool equals(const shift& other) const;
  // A new copy owned by the caller.
  virtual std::unique_ptr<shift> clone() const = 0;
  virtual std::int32_t default_method_code() const { return 0; }
  virtual std::string default_method_name() const { return {}; }

  // The stored method name, or default_method_name() when it is empty.
  std::string method_name() const override;
  // The stored method authority when its code is >= 0 and its text is not
  // empty; else "EPSG" with default_method_code().
  authority get_method_authority() const override;
  void set_method(const authorized_alias_item& method) {
    method_ = method;
    reset();
  }

  int shift_kind() const noexcept { return shift_kind_; }
  std::uint16_t value_kind() const noexcept { return value_kind_; }
  std::uint16_t coordinate_kind() const noexcept { return coordinate_kind_; }
  int grid_format() const noexcept { return grid_format_; }
  int interpolation() const noexcept { return interpolation_; }
  const scale_triple& scales() const noexcept { return scales_; }
  double mask_value() const noexcept { return mask_value_; }

  void set_value_kind(std::uint16_t kind) {
    value_kind_ = kind;
    reset();
  }
  void set_coordinate_kind(std::uint16_t kind) {
    coordinate_kind_ = kind;
    reset();
  }
  void set_grid_format(int code) {
    grid_format_ = code;
    reset();
  }
  void set_interpolation(int code) {
    interpolation_ = code;
    reset();
  }
  void set_scales(const scale_triple& scales) {
    scales_ = scales;
    reset();
  }
  // The no-data value; 0 means no mask.
  void set_mask_value(double value) {
    mask_value_ = value;
    reset();
  }

 protected:
  int shift_kind_;
  std::uint16_t value_kind_ = 0;
  std::uint16_t coordinate_kind_ = 0;
  int grid_format_ = -1;
  int interpolation_ = -1;
  scale_triple scales_{1.0, 1.0, 1.0};
  double mask_value_ = 0.0;
};

}  // namespace Zav::geo2
