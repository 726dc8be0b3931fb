// grid_model_item, the parameter set that describes every grid-based model
// (geoid and height models, height corrections, grid and TIN shifts): name,
// authority, method, units and area with the model's ellipsoids, file, codes,
// scales, mask, limits, accuracy, kind and id, each readable and settable by
// its parameter id as text. Derived models react through parameters_changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/parameter_item.h"
#include "geo2/engine/models/grid_model_parameter_id.h"

namespace Zav::geo2 {

// A third scale at most this in magnitude counts as 0: such a triple is never
// taken.
inline constexpr double kScaleEpsilon = 2.220446049250313e-16;

class grid_model_item : public geodetic_model_item, public parameter_item<grid_model_parameter_id_t> {
 public:
  using id = grid_model_parameter_id_t;
  using parameter_list = std::vector<std::pair<id, std::string>>;
  using scale_triple = std::array<double, 3>;

  // Empty name, status 0, no authority, no method, both units unnamed (type
  // 0, factor 1), the unnamed whole-earth area; WGS 84 as model and target
  // ellipsoid, empty texts, codes -1, model kind 0, model id 0, scales
  // (1, 1, 1), mask 0; max value and accuracy the process-wide
  // "grid_max_value_m" and "grid_default_accuracy_m" of this moment. No flag
  // set.
  grid_model_item();
  // The default with the name, and set_model_id(model_id) (flag 0; authority
  // "ZAV" with the id as code).
  grid_model_item(const std::string& name, int model_id);
  // The default; a non-zero kind stored (flag 27); the ellipsoid as model
  // ellipsoid (flag 7).
  grid_model_item(int model_kind, const datum_ellipsoid& ellipsoid);
  // The default; a non-zero kind stored (flag 27); the shift kind (flag 17).
  grid_model_item(int model_kind, int shift_kind);
  // Every part and flag, except that the scale triple starts at (1, 1, 1)
  // and takes the source's triple and flag 19 only when its third scale is
  // not 0.
  grid_model_item(const grid_model_item& other);
  // Every part and flag (a unit's type only when the source's is not 0); the
  // scale triple and flag 19 only when the source's third scale is not 0.
  // Then parameters_changed(). Nothing on self-assignment.
  grid_model_item& operator=(const grid_model_item& other);
  ~grid_model_item() override = default;

  // ---- Units ---------------------------------------------------------------

  const unit_of_measure& grid_unit() const noexcept { return angular_unit_; }
  const unit_of_measure& value_unit() const noexcept { return linear_unit_; }
  // The grid unit takes the unit (type only when non-zero) and is
  // normalised; an undefined value unit then becomes value_unit_of(grid
  // unit). Stores grid_units_of(unit) as the grid units and marks flag 16.
  virtual void set_grid_unit(const unit_of_measure& unit);
  // The value unit takes the unit and is normalised.
  virtual void set_value_unit(const unit_of_measure& unit);
  // grid_unit_of(grid units), then value_unit_of(grid unit), each normalised.
  void reset_units() override;
  // The World area (EPSG 1262), then the area check.
  void reset_area() override;

  // ---- Generic access --------------------------------------------------------

  // 19 the third scale, 20 mask, 21 max value, 26 accuracy; 0 otherwise.
  double get_parameter_value(id parameter) const override;
  // 19: the third scale (a value of 0 is ignored); 20: 0 for a value of 0,
  // else the process-wide "grid_mask_value" whatever the value; 21, 26: the
  // value. Other ids: nothing.
  void set_parameter_value(id parameter, double value, bool notify) override;
  // Reads the text form: numbers that are no numbers give 0 (ints, lengths)
  // or 1.0 (scales, unit factors); names outside the tables give their
  // fallback codes; ids outside 0..27 are ignored.
  void set_parameter_text(id parameter, const std::string& text, bool notify) override;
  // 3/4 authority code >= 0 and text; 5/6 the method's; 22/23 and 24/25 the
  // grid and value unit defined (factor and name); the flag otherwise.
  bool is_parameter_set(id parameter) const override;
  // The text form; "unknown parameter" outside 0..27.
  std::string get_parameter_text(id parameter) const override;
  // 19 scale (3); 20, 21, 26 length (1); every other id 0.
  std::int32_t parameter_value_kind(id parameter) const override;
  // Ids 7, 8, 9, 13 and 14.
  bool notifies_change(id parameter) const override;

  // (id, text) for every id 0..27 whose is_parameter_set holds, in id order.
  parameter_list parameters() const;
  // set_parameter_text of each pair in order, without notification.
  void apply_parameters(const parameter_list& list);

  // ---- Typed access (each setter marks its flag; with notify, ids 7, 8, 9,
  // ---- 13 and 14 call parameters_changed) ------------------------------------

  // The stored id when not 0; else the authority code when it is >= 0 and
  // the authority text is exactly "ZAV"; else 0.
  int model_id() const;
  bool has_model_id() const { return model_id() != -1; }
  // Stores the id; an authority code still below 0 becomes "ZAV" / id.
  void set_model_id(int model_id, bool notify = true);
  void set_model_id(const std::string& text, bool notify = true);

  const datum_ellipsoid& model_ellipsoid() const noexcept { return model_ellipsoid_; }
  const datum_ellipsoid& source_ellipsoid() const noexcept { return model_ellipsoid_; }
  const datum_ellipsoid& target_ellipsoid() const noexcept { return target_ellipsoid_; }
  // The name forms take the catalogue ellipsoid of that name.
  void set_model_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify = true);
  void set_model_ellipsoid(const std::string& name, bool notify = true);
  void set_source_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify = true);
  void set_source_ellipsoid(const std::string& name, bool notify = true);
  void set_target_ellipsoid(const datum_ellipsoid& ellipsoid, bool notify = true);
  void set_target_ellipsoid(const std::string& name, bool notify = true);

  std::string ellipsoid_text() const { return ellipsoid_text_; }
  std::string target_ellipsoid_text() const { return target_ellipsoid_text_; }
  std::string extra_text() const { return extra_text_; }
  void set_ellipsoid_text(const std::string& text, bool notify = true);
  void set_target_ellipsoid_text(const std::string& text, bool notify = true);
  void set_extra_text(const std::string& text, bool notify = true);

  std::string file_folder() const { return file_folder_; }
  std::string file_name() const { return file_name_; }
  // Folder and name joined with the separator the folder already uses.
  std::string file_path() const;
  void set_file_folder(const std::string& folder, bool notify = true);
  void set_file_name(const std::string& name, bool notify = true);
  // For a vkd model file (".vkdvom", ".pro") only: its last path component
  // is looked up in the model directory (settings::find_file_in_directory,
  // 1 geoid or 2 shift); when found, file name and folder are set without
  // notification, parameters_changed() runs and the result is true.
  bool set_model_file(const std::string& path, int directory);

  int file_format() const noexcept { return file_format_; }
  std::string file_format_name() const;
  // Also stores default_grid_units(code) and sets the grid unit to its unit;
  // marks flag 15 only.
  void set_file_format(int code, bool notify = true);
  void set_file_format(const std::string& name, bool notify = true);

  int grid_units() const noexcept { return grid_units_; }
  std::string grid_units_name() const;
  // Also sets the grid unit to grid_unit_of(code).
  void set_grid_units(int code, bool notify = true);
  void set_grid_units(const std::string& name, bool notify = true);

  int shift_kind() const noexcept { return shift_kind_; }
  std::string shift_kind_name() const;
  void set_shift_kind(int code, bool notify = true);
  void set_shift_kind(const std::string& name, bool notify = true);

  int interpolation() const noexcept { return interpolation_; }
  std::string interpolation_name() const;
  void set_interpolation(int code, bool notify = true);
  void set_interpolation(const std::string& name, bool notify = true);
  // 0 for spline interpolation (1), else -1.
  int spline_code() const noexcept { return interpolation_ == 1 ? 0 : -1; }

  const scale_triple& scales() const noexcept { return scales_; }
  // A triple whose third scale is 0 is ignored entirely (no flag).
  void set_scales(const scale_triple& scales, bool notify = true);

  double mask_value() const noexcept { return mask_value_; }
  // 0 for a flag value of 0, else the process-wide "grid_mask_value" (times
  // the factor in the second form).
  void set_mask_value(double flag_value, bool notify = true);
  void set_mask_value(double flag_value, double factor, bool notify = true);

  double max_value() const noexcept { return max_value_; }
  void set_max_value(double value, bool notify = true);

  double accuracy() const noexcept { return accuracy_; }
  void set_accuracy(double metres, bool notify = true);

  int model_kind() const noexcept { return model_kind_; }
  // Nothing at all (no flag, no notification) when the kind is unchanged.
  void set_model_kind(int code, bool notify = true);
  void set_model_kind(const std::string& name, bool notify = true);

  // In order, stopping at the first difference: status, name, authority
  // code and text, method, grid and value unit, area, model and target
  // ellipsoid (axes), folder, file name, the four codes, the three scales,
  // mask, max value, accuracy (exactly), model kind, model id. The free
  // texts 10..12 and the flags take no part.
  friend bool operator==(const grid_model_item& a, const grid_model_item& b);
  friend bool operator!=(const grid_model_item& a, const grid_model_item& b) { return !(a == b); }

 protected:
  // Sets the grid unit as set_grid_unit does, without touching the grid
  // units code or any flag.
  void apply_grid_unit(const unit_of_measure& unit);
  void mark(id parameter, bool notify) { mark_parameter_set(parameter, notify); }

  datum_ellipsoid model_ellipsoid_;
  datum_ellipsoid target_ellipsoid_;
  std::string ellipsoid_text_;
  std::string target_ellipsoid_text_;
  std::string extra_text_;
  std::string file_folder_;
  std::string file_name_;
  int file_format_ = -1;
  int grid_units_ = -1;
  int shift_kind_ = -1;
  int interpolation_ = -1;
  scale_triple scales_{1.0, 1.0, 1.0};
  double mask_value_ = 0.0;
  double max_value_;
  double accuracy_;
  int model_kind_ = 0;
  int model_id_ = 0;
};

}  // namespace Zav::geo2
