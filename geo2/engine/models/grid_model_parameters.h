// grid_model_parameters, the concrete grid model parameter set that model
// lists, readers, writers and loaders pass around by value: a grid_model_item
// whose change hook does nothing.
#pragma once

#include "geo2/engine/models/grid_model_item.h"

namespace Zav::geo2 {

class grid_model_parameters : public grid_model_item {
 public:
  grid_model_parameters() = default;
  // The default, then each pair applied in list order with
  // set_parameter_text, without notification.
  explicit grid_model_parameters(const parameter_list& list);
  // Copy construction of any parameter set (the scale rule of
  // grid_model_item's copy).
  grid_model_parameters(const grid_model_item& other) : grid_model_item(other) {}
  grid_model_parameters(const grid_model_parameters& other) : grid_model_item(other) {}
  grid_model_parameters& operator=(const grid_model_parameters& other) {
    grid_model_item::operator=(other);
    return *this;
  }
  grid_model_parameters& operator=(const grid_model_item& other) {
    grid_model_item::operator=(other);
    return *this;
  }
  ~grid_model_parameters() override = default;

  // The set that stands for "no model": model id -1 (flag 0), authority
  // "ZAV" with code -1, so has_model_id() is false.
  static grid_model_parameters unassigned();

  void parameters_changed() override {}
};

}  // namespace Zav::geo2
