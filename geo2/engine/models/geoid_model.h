// geoid_model, the vertical model of the geoid kinds (geoid, geoid height and
// height correction models): it names the vertical datum it belongs to and
// owns one geoid. Its own parameter set (kind, value unit, datum reference)
// stays apart from the parameters of its geoid.
#pragma once

#include <memory>
#include <string>

#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/vertical_model.h"

namespace Zav::geo2 {

class geoid_model : public vertical_model {
public:
    /// Kind 1, no geoid.
    geoid_model();
    /// The model of that datum and kind; its geoid is create_geoid(parameters)
    /// (null when no geoid kind fits); its value unit metre.
    geoid_model(const grid_model_item& parameters, const std::string& datum_name, int datum_index, int model_kind);
    /// The same with a clone of the prototype (no geoid for null).
    geoid_model(const geoid* prototype, const std::string& datum_name, int datum_index, int model_kind);
    /// The vertical model and a clone of the geoid.
    geoid_model(const geoid_model& other);
    /// Deletes the own geoid, resets the datum reference and kind, assigns the
    /// vertical model, then clones the other's geoid. Nothing on
    /// self-assignment.
    geoid_model& operator=(const geoid_model& other);
    ~geoid_model() override = default;

    /// Null without a geoid; else the geoid's operation, carrying the model's
    /// datum index and datum name.
    std::unique_ptr<operation> create_operation() const override;
    /// The geoid's, else 0.
    int operation_type() const override;
    /// The other is a geoid_model, the vertical models match (kind and
    /// datum), and, only when both hold a geoid, the geoids are equal.
    bool matches(const vertical_model& other) const override;
    bool equals(const vertical_model& other) const { return matches(other); }
    std::unique_ptr<vertical_model> clone() const override;
    /// has_geoid().
    bool is_valid() const override { return has_geoid(); }

    /// Nothing when a geoid is held whose model_id() is that of the
    /// parameters; else the geoid becomes create_geoid(parameters).
    void set_parameters(const grid_model_item& parameters);
    /// Nothing when the prototype is the geoid held (unless forced); else the
    /// geoid becomes a clone of it (none for null).
    void set_geoid(const geoid* prototype, bool force = false);
    bool has_geoid() const noexcept { return geoid_ != nullptr; }
    const geoid* get_geoid() const noexcept { return geoid_.get(); }
    geoid* get_geoid() noexcept { return geoid_.get(); }
    /// Deletes the geoid; with `reset`, also the datum reference and kind.
    void release_geoid(bool reset = false);

    /// A geoid is held and its model_id() is at least 0.
    bool has_model_id() const;
    /// The geoid's model_id(), else -1. (The model's own id is
    /// grid_model_item::model_id().)
    int model_id() const;
    /// The geoid's file name is not empty / a copy of it.
    bool has_file() const { return !file_name().empty(); }
    std::string file_name() const;
    /// The geoid's name when not empty, else the datum name.
    std::string display_name() const;
    /// The geoid's accuracy when above 0, else the model's own parameter 26.
    double accuracy() const;

    /// The model keeps its own parameters; its geoid is not touched.
    void parameters_changed() override {}

private:
    std::unique_ptr<geoid> geoid_;
};

}  // namespace Zav::geo2
