// The grid model parameter set: construction, copies, equality, the generic
// access by parameter id with its text forms, and the typed setters.
#include "geo2/engine/models/grid_model_item.h"

#include <cmath>

#include "foundation/files/path_text.h"
#include "foundation/text/string_conversion.h"
#include "geo2/engine/datums/ellipsoid_catalogue.h"
#include "geo2/base/items/world_area.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/model_settings.h"
#include "geo2/base/settings.h"
#include "geo2/base/wkt/keywords.h"

namespace Zav::geo2 {
namespace {

using gm_pid = grid_model_parameter_id_t;

// The limit itself counts as zero. The test serves the value scale and also the on/off flag passed
// to set_mask_value.
bool is_zero_scale(double value) { return std::fabs(value) <= kScaleEpsilon; }

}  // namespace

// ---- Construction and copies ---------------------------------------------------

grid_model_item::grid_model_item()
    : parameter_item(kGridModelParameterCount), max_value_(grid_max_value()), accuracy_(grid_default_accuracy()) {}

// set_model_id may also fill in the authority, so an item built this way can be identified through
// either.
grid_model_item::grid_model_item(const std::string& name, int model_id) : grid_model_item() {
  set_name(name);
  set_model_id(model_id, false);
}

grid_model_item::grid_model_item(int model_kind, const datum_ellipsoid& ellipsoid) : grid_model_item() {
  // Kind 0 means "not stated": the field keeps its initial value and is not marked as given.
  // Assigning the field directly, instead of calling set_model_kind, marks a non-zero kind even if
  // it equals the initial one.
  if (model_kind != 0) {
    model_kind_ = model_kind;
    mark(gm_pid::model_kind, false);
  }
  set_model_ellipsoid(ellipsoid, false);
}

grid_model_item::grid_model_item(int model_kind, int shift_kind) : grid_model_item() {
  if (model_kind != 0) {
    model_kind_ = model_kind;
    mark(gm_pid::model_kind, false);
  }
  // Unlike the model kind, the shift kind is marked as given even when it is 0.
  set_shift_kind(shift_kind, false);
}

grid_model_item::grid_model_item(const grid_model_item& other)
    : geodetic_model_item(other),
      parameter_item(other),
      model_ellipsoid_(other.model_ellipsoid_),
      target_ellipsoid_(other.target_ellipsoid_),
      ellipsoid_text_(other.ellipsoid_text_),
      target_ellipsoid_text_(other.target_ellipsoid_text_),
      extra_text_(other.extra_text_),
      file_folder_(other.file_folder_),
      file_name_(other.file_name_),
      file_format_(other.file_format_),
      grid_units_(other.grid_units_),
      shift_kind_(other.shift_kind_),
      interpolation_(other.interpolation_),
      mask_value_(other.mask_value_),
      max_value_(other.max_value_),
      accuracy_(other.accuracy_),
      model_kind_(other.model_kind_),
      model_id_(other.model_id_) {
  // The scales are left out of the initializer list because they are taken only when the value
  // scale is usable. With source scales {1, 1, 0} the new item keeps its default triple, and the
  // flag is cleared so that it does not report a scale that was never copied.
  if (!is_zero_scale(other.scales_[2]))
    scales_ = other.scales_;
  else
    given_[index(gm_pid::value_scale)] = false;
}

grid_model_item& grid_model_item::operator=(const grid_model_item& other) {
  // Self-assignment returns without announcing a change.
  if (this == &other) return *this;
  set_name(other.name());
  status_ = other.status_;
  authority_ = other.authority_;
  method_ = other.method_;
  // Units go through the helper, not plain assignment, so that each member keeps its own unit type
  // whatever the source holds.
  assign_unit_keeping_type(angular_unit_, other.angular_unit_);
  assign_unit_keeping_type(linear_unit_, other.linear_unit_);
  area_ = other.area_;
  // Must be read before given_ is overwritten on the next line, because the branch at the end may
  // have to restore it.
  const bool own_scale_flag = given_[index(gm_pid::value_scale)];
  given_ = other.given_;
  model_ellipsoid_ = other.model_ellipsoid_;
  target_ellipsoid_ = other.target_ellipsoid_;
  ellipsoid_text_ = other.ellipsoid_text_;
  target_ellipsoid_text_ = other.target_ellipsoid_text_;
  extra_text_ = other.extra_text_;
  file_folder_ = other.file_folder_;
  file_name_ = other.file_name_;
  file_format_ = other.file_format_;
  grid_units_ = other.grid_units_;
  shift_kind_ = other.shift_kind_;
  interpolation_ = other.interpolation_;
  mask_value_ = other.mask_value_;
  max_value_ = other.max_value_;
  accuracy_ = other.accuracy_;
  model_kind_ = other.model_kind_;
  model_id_ = other.model_id_;
  // A source without a usable value scale leaves this item's triple and its flag as they were: a
  // target with a given scale of 0.01 still has 0.01, marked as given, after taking over a source
  // whose scale is 0. The copy constructor differs, since a new object has no earlier scale to
  // protect.
  if (!is_zero_scale(other.scales_[2]))
    scales_ = other.scales_;
  else
    given_[index(gm_pid::value_scale)] = own_scale_flag;
  // Announced once, after the last field is in place, so that whoever reacts sees the complete new
  // state.
  parameters_changed();
  return *this;
}

// The two ellipsoid texts, the extra text and the given_ flags are not compared, so items
// differing only in those are equal. Numbers are compared exactly, without tolerance. The stored
// model_id_ is used and not model_id(), so an id held directly differs from the same id derived
// from the authority.
bool operator==(const grid_model_item& a, const grid_model_item& b) {
  return a.status() == b.status() && a.name() == b.name() && a.authority_code() == b.authority_code() &&
         a.authority_name() == b.authority_name() &&
         static_cast<const method_item&>(a) == static_cast<const method_item&>(b) && a.grid_unit() == b.grid_unit() &&
         a.value_unit() == b.value_unit() && static_cast<const area_item&>(a) == static_cast<const area_item&>(b) &&
         a.model_ellipsoid_ == b.model_ellipsoid_ && a.target_ellipsoid_ == b.target_ellipsoid_ &&
         a.file_folder_ == b.file_folder_ && a.file_name_ == b.file_name_ && a.file_format_ == b.file_format_ &&
         a.grid_units_ == b.grid_units_ && a.shift_kind_ == b.shift_kind_ && a.interpolation_ == b.interpolation_ &&
         a.scales_[0] == b.scales_[0] && a.scales_[1] == b.scales_[1] && a.scales_[2] == b.scales_[2] &&
         a.mask_value_ == b.mask_value_ && a.max_value_ == b.max_value_ && a.accuracy_ == b.accuracy_ &&
         a.model_kind_ == b.model_kind_ && a.model_id_ == b.model_id_;
}

// ---- Units ---------------------------------------------------------------------

void grid_model_item::apply_grid_unit(const unit_of_measure& unit) {
  assign_unit_keeping_type(angular_unit_, unit);
  normalize_angular_unit(0);
  // A value unit that is already defined survives a change of grid unit; only an undefined one is
  // derived from the new grid unit. Use reset_units to replace both.
  if (linear_unit_.is_defined()) return;
  linear_unit_ = value_unit_of(angular_unit_);
  normalize_linear_unit(0);
}

void grid_model_item::set_grid_unit(const unit_of_measure& unit) {
  apply_grid_unit(unit);
  // The code is derived back from the unit so that grid_units_ and the unit object stay in step,
  // as reset_units later rebuilds the unit from the code alone.
  grid_units_ = grid_units_of(unit);
  mark(gm_pid::grid_units, false);
}

// No flag is marked here; is_parameter_set judges the unit parameters by whether the unit itself
// is defined.
void grid_model_item::set_value_unit(const unit_of_measure& unit) {
  assign_unit_keeping_type(linear_unit_, unit);
  normalize_linear_unit(0);
}

void grid_model_item::reset_units() {
  // Rebuilds from the stored code, so changes made to the unit's name or factor are dropped. The
  // order matters: the value unit is derived from the grid unit after that has been normalized,
  // and it replaces even a defined one.
  angular_unit_ = grid_unit_of(grid_units_);
  normalize_angular_unit(0);
  linear_unit_ = value_unit_of(angular_unit_);
  normalize_linear_unit(0);
}

void grid_model_item::reset_area() {
  area_ = world_area();
  check_area();
}

// ---- Generic access --------------------------------------------------------------

double grid_model_item::get_parameter_value(id parameter) const {
  // Covers exactly the ids to which parameter_value_kind gives a non-zero kind. Any other id
  // yields 0.0, which looks like a real zero, so ask for the kind first. The unit factors are
  // numbers too but are reachable only as text.
  switch (parameter) {
    case gm_pid::value_scale:
      return scales_[2];
    case gm_pid::mask_value:
      return mask_value_;
    case gm_pid::max_value:
      return max_value_;
    case gm_pid::accuracy:
      return accuracy_;
    default:
      return 0.0;
  }
}

void grid_model_item::set_parameter_value(id parameter, double value, bool notify) {
  switch (parameter) {
    case gm_pid::value_scale:
      // The id addresses only the third scale; the first two are passed back unchanged.
      set_scales({scales_[0], scales_[1], value}, notify);
      break;
    case gm_pid::mask_value:
      // The number acts as a switch here: set_mask_value stores either 0.0 or the standard mask
      // value, not the number itself.
      set_mask_value(value, notify);
      break;
    case gm_pid::max_value:
      set_max_value(value, notify);
      break;
    case gm_pid::accuracy:
      set_accuracy(value, notify);
      break;
    default:
      break;
  }
}

void grid_model_item::set_parameter_text(id parameter, const std::string& text, bool notify) {
  // Only the last digit selects the numeric route. Kind 0 falls through to the switch on the id.
  const int kind = parameter_value_kind(parameter) % 10;
  if (kind == 1 || kind == 2) {
    set_parameter_value(parameter, str_to_double(text, 0.0), notify);
    return;
  }
  if (kind == 3) {
    // The fallback for a scale is 1.0 because set_scales ignores a zero, which would silently
    // leave the old scale in force.
    set_parameter_value(parameter, str_to_double(text, 1.0), notify);
    return;
  }
  // Cases that call a typed setter with `notify` return, since that setter marks the parameter
  // itself. Cases that write a member directly break and reach the common mark at the end; a new
  // case must follow one of the two patterns, or the parameter is marked twice or not at all.
  switch (parameter) {
    case gm_pid::model_id:
      set_model_id(text, notify);
      return;
    case gm_pid::model_name:
      set_name(text);
      break;
    case gm_pid::model_status:
      set_status(str_to_int(text, 0));
      break;
    case gm_pid::authority_name:
      set_authority_name(text);
      break;
    case gm_pid::authority_code:
      authority_.set_code(str_to_int(text, 0));
      break;
    case gm_pid::model_method_authority:
      method_.set_authority_name(text);
      break;
    case gm_pid::model_method_code: {
      // The authority is copied, changed and put back, so the method's authority name survives a
      // change of code.
      authority a = method_.get_authority();
      a.set_code(str_to_int(text, 0));
      method_.set_authority(a);
      break;
    }
    case gm_pid::model_ellipsoid:
      set_model_ellipsoid(text, notify);
      return;
    case gm_pid::source_ellipsoid:
      set_source_ellipsoid(text, notify);
      return;
    case gm_pid::target_ellipsoid:
      set_target_ellipsoid(text, notify);
      return;
    case gm_pid::ellipsoid_text:
      set_ellipsoid_text(text, notify);
      return;
    case gm_pid::target_ellipsoid_text:
      set_target_ellipsoid_text(text, notify);
      return;
    case gm_pid::extra_text:
      set_extra_text(text, notify);
      return;
    case gm_pid::file_folder:
      set_file_folder(text, notify);
      return;
    case gm_pid::file_name:
      set_file_name(text, notify);
      return;
    case gm_pid::file_format:
      set_file_format(text, notify);
      return;
    case gm_pid::grid_units:
      set_grid_units(text, notify);
      return;
    case gm_pid::shift_kind:
      set_shift_kind(text, notify);
      return;
    case gm_pid::interpolation:
      set_interpolation(text, notify);
      return;
    case gm_pid::grid_unit_name:
      angular_unit_.set_name(text);
      break;
    case gm_pid::value_unit_name:
      linear_unit_.set_name(text);
      break;
    case gm_pid::grid_unit_factor:
      angular_unit_.set_factor(str_to_double(text, 1.0));  // only a factor above the threshold is taken
      break;
    case gm_pid::value_unit_factor:
      linear_unit_.set_factor(str_to_double(text, 1.0));
      break;
    case gm_pid::model_kind:
      set_model_kind(text, notify);
      return;
    default:
      return;  // outside 0..27
  }
  mark(parameter, notify);
}

bool grid_model_item::is_parameter_set(id parameter) const {
  // Authority and unit parameters are judged by their contents and not by their flags, because
  // set_model_id and the unit setters can fill them without marking them. An authority counts only
  // as a pair: code 0 with a name is set, while a negative code or an empty name makes both ids
  // unset.
  switch (parameter) {
    case gm_pid::authority_name:
    case gm_pid::authority_code:
      return authority_code() >= 0 && !authority_name().empty();
    case gm_pid::model_method_authority:
    case gm_pid::model_method_code:
      return method_.authority_code() >= 0 && !method_.authority_name().empty();
    case gm_pid::grid_unit_name:
    case gm_pid::grid_unit_factor:
      return angular_unit_.is_defined();
    case gm_pid::value_unit_name:
    case gm_pid::value_unit_factor:
      return linear_unit_.is_defined();
    default:
      return parameter_item::is_parameter_set(parameter);
  }
}

std::string grid_model_item::get_parameter_text(id parameter) const {
  switch (parameter) {
    case gm_pid::model_id:
      return int_to_text(model_id_);
    case gm_pid::model_name:
      return name();
    case gm_pid::model_status:
      return int_to_text(status());
    case gm_pid::authority_name:
      return authority_name();
    case gm_pid::authority_code:
      return int_to_text(authority_code());
    case gm_pid::model_method_authority:
      return method_.authority_name();
    case gm_pid::model_method_code:
      return int_to_text(method_.authority_code());
    case gm_pid::model_ellipsoid:
    // Both ids read the same member; only their flags differ.
    case gm_pid::source_ellipsoid:
      return model_ellipsoid_.name();
    case gm_pid::target_ellipsoid:
      return target_ellipsoid_.name();
    case gm_pid::ellipsoid_text:
      return ellipsoid_text_;
    case gm_pid::target_ellipsoid_text:
      return target_ellipsoid_text_;
    case gm_pid::extra_text:
      return extra_text_;
    case gm_pid::file_folder:
      return file_folder_;
    case gm_pid::file_name:
      return file_name_;
    case gm_pid::file_format:
      return file_format_name();
    case gm_pid::grid_units:
      return grid_units_name();
    case gm_pid::shift_kind:
      return shift_kind_name();
    case gm_pid::interpolation:
      return interpolation_name();
    case gm_pid::value_scale:
      // Scales and unit factors are written to 15 places, while mask, maximum and accuracy get 4,
      // so a round trip through text keeps less of the latter.
      return double_to_fixed_text(scales_[2], 15);
    case gm_pid::mask_value:
      return double_to_fixed_text(mask_value_, 4);
    case gm_pid::max_value:
      return double_to_fixed_text(max_value_, 4);
    case gm_pid::grid_unit_name:
      return angular_unit_.name();
    case gm_pid::grid_unit_factor:
      return double_to_fixed_text(angular_unit_.factor(), 15);
    case gm_pid::value_unit_name:
      return linear_unit_.name();
    case gm_pid::value_unit_factor:
      return double_to_fixed_text(linear_unit_.factor(), 15);
    case gm_pid::accuracy:
      return double_to_fixed_text(accuracy_, 4);
    case gm_pid::model_kind:
      return model_kind_name(model_kind_);
  }
  // Every case above returns, so this is reached only by an id without a case. Leaving out a
  // default lets compilers warn when a new enumerator is not handled.
  return "unknown parameter";
}

std::int32_t grid_model_item::parameter_value_kind(id parameter) const {
  // These kinds steer set_parameter_text: 1 parses a number with fallback 0.0, 3 parses one with
  // fallback 1.0, and 0 leaves the text to the case for that id. A new numeric parameter needs an
  // entry here and in both value accessors.
  switch (parameter) {
    case gm_pid::value_scale:
      return 3;
    case gm_pid::mask_value:
    case gm_pid::max_value:
    case gm_pid::accuracy:
      return 1;
    default:
      return 0;
  }
}

bool grid_model_item::notifies_change(id parameter) const {
  switch (parameter) {
    case gm_pid::model_ellipsoid:
    case gm_pid::source_ellipsoid:
    case gm_pid::target_ellipsoid:
    case gm_pid::file_folder:
    case gm_pid::file_name:
      return true;
    default:
      return false;
  }
}

grid_model_item::parameter_list grid_model_item::parameters() const {
  parameter_list list;
  for (int i = 0; i < kGridModelParameterCount; ++i) {
    const auto parameter = static_cast<id>(i);
    // Only set parameters are listed, in ascending id order. If both the model and the source
    // ellipsoid were given, both appear with the same name.
    if (is_parameter_set(parameter)) list.emplace_back(parameter, get_parameter_text(parameter));
  }
  return list;
}

void grid_model_item::apply_parameters(const parameter_list& list) {
  // Entries take effect in list order, and later ones can override earlier ones: file_format
  // resets the grid units to the format's default, so a grid_units entry must follow it to last.
  // Nothing is announced here; the caller has to do that once the list is through.
  for (const auto& [parameter, text] : list) set_parameter_text(parameter, text, false);
}

// ---- Typed access -------------------------------------------------------------------

int grid_model_item::model_id() const {
  // The stored id wins. Without one, an authority code counts only under this library's own
  // authority name: code 1234 there yields 1234, but under another authority the result is 0,
  // meaning no id.
  if (model_id_ != 0) return model_id_;
  if (authority_code() >= 0 && authority_name() == wkt::keywords::zav) return authority_code();
  return 0;
}

void grid_model_item::set_model_id(int model_id, bool notify) {
  model_id_ = model_id;
  // An existing authority is never replaced. Setting id 5 on a fresh item and then 7 leaves the
  // authority at code 5 while model_id() returns 7.
  if (authority_code() < 0) set_authority(authority(std::string(wkt::keywords::zav), model_id));
  mark(gm_pid::model_id, notify);
}

void grid_model_item::set_model_id(const std::string& text, bool notify) {
  set_model_id(model_id_from_text(text), notify);
}

void grid_model_item::set_model_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify) {
  model_ellipsoid_ = ellipsoid;
  mark(gm_pid::model_ellipsoid, notify);
}

void grid_model_item::set_model_ellipsoid(const std::string& name, bool notify) {
  set_model_ellipsoid(find_datum_ellipsoid(name), notify);
}

void grid_model_item::set_source_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify) {
  // Source and model ellipsoid share one member, so the later call wins for both. The separate
  // flag records under which role it was given.
  model_ellipsoid_ = ellipsoid;
  mark(gm_pid::source_ellipsoid, notify);
}

void grid_model_item::set_source_ellipsoid(const std::string& name, bool notify) {
  set_source_ellipsoid(find_datum_ellipsoid(name), notify);
}

void grid_model_item::set_target_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify) {
  target_ellipsoid_ = ellipsoid;
  mark(gm_pid::target_ellipsoid, notify);
}

void grid_model_item::set_target_ellipsoid(const std::string& name, bool notify) {
  set_target_ellipsoid(find_datum_ellipsoid(name), notify);
}

void grid_model_item::set_ellipsoid_text(const std::string& text, bool notify) {
  // The text is only stored; it neither looks up nor changes model_ellipsoid_.
  ellipsoid_text_ = text;
  mark(gm_pid::ellipsoid_text, notify);
}

void grid_model_item::set_target_ellipsoid_text(const std::string& text, bool notify) {
  target_ellipsoid_text_ = text;
  mark(gm_pid::target_ellipsoid_text, notify);
}

void grid_model_item::set_extra_text(const std::string& text, bool notify) {
  extra_text_ = text;
  mark(gm_pid::extra_text, notify);
}

std::string grid_model_item::file_path() const { return path_join(file_folder_, file_name_); }

void grid_model_item::set_file_folder(const std::string& folder, bool notify) {
  file_folder_ = folder;
  mark(gm_pid::file_folder, notify);
}

void grid_model_item::set_file_name(const std::string& name, bool notify) {
  file_name_ = name;
  mark(gm_pid::file_name, notify);
}

// Any folder in `path` is used only to reach the bare name; the folder stored is the one where the
// settings search finds that name. Both failure exits come before the first setter, so a false
// result leaves the item unchanged.
bool grid_model_item::set_model_file(const std::string& path, int directory) {
  if (!is_vkd_model_file(path)) return false;
  // Either slash style is accepted, and the last separator of either kind decides: "a/b\c" gives
  // "c". A path without a separator is the name itself.
  const std::size_t separator = path.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const std::string folder = settings::find_file_in_directory(name, directory);
  if (folder.empty()) return false;
  // Both setters stay silent and one announcement follows, so that nobody reacts to the new name
  // combined with the old folder.
  set_file_name(name, false);
  set_file_folder(folder, false);
  parameters_changed();
  return true;
}

std::string grid_model_item::file_format_name() const { return grid_format_name(file_format_); }

void grid_model_item::set_file_format(int code, bool notify) {
  file_format_ = code;
  // Choosing a format overwrites the grid units with that format's default, so units that deviate
  // must be set after the format. A defined value unit stays, because apply_grid_unit derives only
  // a missing one.
  grid_units_ = default_grid_units(code);
  apply_grid_unit(grid_unit_of(grid_units_));
  // Only the format is marked. The derived grid units do not count as given unless they were
  // marked before.
  mark(gm_pid::file_format, notify);
}

void grid_model_item::set_file_format(const std::string& name, bool notify) {
  set_file_format(grid_format_from_name(name), notify);
}

// The qualification is needed because the member function hides the free function of the same
// name; the shift kind and interpolation names below need it too.
std::string grid_model_item::grid_units_name() const { return Zav::geo2::grid_units_name(grid_units_); }

void grid_model_item::set_grid_units(int code, bool notify) {
  grid_units_ = code;
  apply_grid_unit(grid_unit_of(code));
  mark(gm_pid::grid_units, notify);
}

void grid_model_item::set_grid_units(const std::string& name, bool notify) {
  set_grid_units(grid_units_from_name(name), notify);
}

std::string grid_model_item::shift_kind_name() const { return Zav::geo2::shift_kind_name(shift_kind_); }

void grid_model_item::set_shift_kind(int code, bool notify) {
  shift_kind_ = code;
  mark(gm_pid::shift_kind, notify);
}

void grid_model_item::set_shift_kind(const std::string& name, bool notify) {
  set_shift_kind(shift_kind_from_name(name), notify);
}

std::string grid_model_item::interpolation_name() const { return Zav::geo2::interpolation_name(interpolation_); }

void grid_model_item::set_interpolation(int code, bool notify) {
  interpolation_ = code;
  mark(gm_pid::interpolation, notify);
}

void grid_model_item::set_interpolation(const std::string& name, bool notify) {
  set_interpolation(interpolation_from_name(name), notify);
}

void grid_model_item::set_scales(const scale_triple& scales, bool notify) {
  // Only the third scale is tested, but a zero there rejects the whole triple: {2, 2, 0} changes
  // nothing and marks nothing. This keeps the stored value scale away from zero.
  if (is_zero_scale(scales[2])) return;
  scales_ = scales;
  mark(gm_pid::value_scale, notify);
}

void grid_model_item::set_mask_value(double flag_value, bool notify) {
  // Any non-zero input selects the standard mask value, so passing 5 does not store 5.
  mask_value_ = is_zero_scale(flag_value) ? 0.0 : grid_mask_value();
  mark(gm_pid::mask_value, notify);
}

void grid_model_item::set_mask_value(double flag_value, double factor, bool notify) {
  // The factor adapts the standard mask value to grids whose values are scaled: a factor of 1000
  // stores 1000 times that value. With a zero flag the factor has no effect.
  mask_value_ = is_zero_scale(flag_value) ? 0.0 : grid_mask_value() * factor;
  mark(gm_pid::mask_value, notify);
}

void grid_model_item::set_max_value(double value, bool notify) {
  // Stored as passed, without a range check, as is the accuracy below.
  max_value_ = value;
  mark(gm_pid::max_value, notify);
}

void grid_model_item::set_accuracy(double metres, bool notify) {
  accuracy_ = metres;
  mark(gm_pid::accuracy, notify);
}

void grid_model_item::set_model_kind(int code, bool notify) {
  // Setting the kind already held does nothing: the parameter is neither marked as given nor
  // announced.
  if (code == model_kind_) return;
  model_kind_ = code;
  mark(gm_pid::model_kind, notify);
}

void grid_model_item::set_model_kind(const std::string& name, bool notify) {
  set_model_kind(model_kind_from_name(name), notify);
}

}  // namespace Zav::geo2
