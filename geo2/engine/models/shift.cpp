// The shift definition base: numeric equality and the method part with its
// defaults.
#include "geo2/engine/models/shift.h"

namespace Zav::geo2 {

// Keeps the numeric description of a shift together with its method, and separates both from the
// operation cached by the builder base. Copying and assigning carry over the description but not
// that operation, so each object builds its own. The method queries prefer stored data and
// otherwise use the virtual defaults a derived class may override.
shift::shift(std::string name, int shift_kind) : authorized_status_item(std::move(name)), shift_kind_(shift_kind) {}

shift::shift(const shift& other)
    : operation_builder(),
      authorized_status_item(other),
      method_item(other),
      shift_kind_(other.shift_kind_),
      value_kind_(other.value_kind_),
      coordinate_kind_(other.coordinate_kind_),
      grid_format_(other.grid_format_),
      interpolation_(other.interpolation_),
      scales_(other.scales_),
      mask_value_(other.mask_value_) {}

shift& shift::operator=(const shift& other) {
  if (this == &other) return *this;
  authorized_status_item::operator=(other);
  method_item::operator=(other);
  shift_kind_ = other.shift_kind_;
  value_kind_ = other.value_kind_;
  coordinate_kind_ = other.coordinate_kind_;
  grid_format_ = other.grid_format_;
  interpolation_ = other.interpolation_;
  scales_ = other.scales_;
  mask_value_ = other.mask_value_;
  // Assignment leaves the operation_builder base out, so this call is what drops an operation
  // built from the old values.
  reset();
  return *this;
}

bool shift::equals(const shift& other) const {
  // Definitions that differ only in their grid files compare equal here; shift_grid::full_equals
  // adds the file names.
  return shift_kind_ == other.shift_kind_ && value_kind_ == other.value_kind_ &&
         coordinate_kind_ == other.coordinate_kind_ && grid_format_ == other.grid_format_ &&
         interpolation_ == other.interpolation_ && scales_[0] == other.scales_[0] && scales_[1] == other.scales_[1] &&
         scales_[2] == other.scales_[2] && mask_value_ == other.mask_value_;
}

std::string shift::method_name() const {
  // The qualified call reads the stored name; an unqualified one would call this override again
  // without end.
  std::string name = method_item::method_name();
  return name.empty() ? default_method_name() : name;
}

authority shift::get_method_authority() const {
  if (method_.authority_code() >= 0 && !method_.authority_name().empty()) return method_.get_authority();
  return authority("EPSG", default_method_code());
}

}  // namespace Zav::geo2
