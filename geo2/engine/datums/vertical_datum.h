// vertical_datum, a height datum defined relative to a horizontal reference
// datum by an ordered list of vertical models (geoid and height-correction
// models, fixed height offsets). Its operation (type 2) follows the model
// list: models added or removed after it was built are added to or taken out
// of it, so it never keeps the operation of a model that is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_item.h"
#include "geo2/engine/datums/datums_item.h"
#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/engine/models/grid_model_item.h"
#include "geo2/engine/models/vertical_model.h"
#include "geo2/engine/operations/operation_builder.h"

namespace Zav::geo2 {

class geoid;

class vertical_datum : public operation_builder, public geodetic_item, public datum_item, public datums_item {
public:
    using model_list = std::vector<std::unique_ptr<vertical_model>>;

    /// Empty names, status 0, unit metre, default items and reference datum,
    /// no models.
    vertical_datum();
    /// The name as item name and datum name.
    explicit vertical_datum(const std::string& name);
    /// The items and the reference datum; the other's models through
    /// assign_models (invalid and duplicate models are left out). No built
    /// operation.
    vertical_datum(const vertical_datum& other);
    /// The items, the reference items, the reference datum and the models
    /// (assign_models). The datum is left without a built operation: the next
    /// get_operation builds one from its own models.
    vertical_datum& operator=(const vertical_datum& other);
    /// Drops the built operation, then the models.
    ~vertical_datum() override;

    /// A new vertical_datum_operation over the models' operations.
    std::unique_ptr<operation> create_operation() const override;
    /// 2.
    int operation_type() const override;

    /// The datum's status and that of every model.
    void set_status(std::int32_t status) override;
    /// The metre, then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    using geodetic_item::set_authority;
    using datum_item::set_authority;

    // ---- Reference (horizontal) datum ----------------------------------------
    const authorized_index_item& reference_datum() const noexcept { return reference_datum_; }
    void set_reference_datum_name(const std::string& name) { reference_datum_.set_name(name); }
    std::string reference_datum_name() const { return reference_datum_.name(); }
    void set_reference_datum_index(int index) { reference_datum_.set_index(index); }
    int reference_datum_index() const noexcept { return reference_datum_.index(); }

    // ---- Models ----------------------------------------------------------------
    // The add forms return the stored model (owned by the datum), or null when
    // nothing was added: a model is added when it is valid and either a fixed
    // offset (offsets may repeat) or equal to no stored model.

    /// A geoid_model built from the parameters.
    vertical_model* add_geoid_model(const grid_model_item& parameters, const std::string& datum_name,
                                    int datum_index, int model_kind);
    /// A geoid_model with a clone of the prototype.
    vertical_model* add_geoid_model(const geoid* prototype, const std::string& datum_name, int datum_index,
                                    int model_kind);
    /// A fixed offset in metres, or in the unit.
    vertical_model* add_fixed_offset(double metres, const std::string& datum_name, int datum_index);
    vertical_model* add_fixed_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                     int datum_index);
    /// A clone of any vertical model.
    vertical_model* add_model(const vertical_model& model);

    /// The first stored model that matches the given one, else null.
    vertical_model* find_equal_model(const vertical_model& model) const;
    /// find_equal_model of a kind-1 geoid_model built from the prototype.
    vertical_model* find_geoid_model(const geoid* prototype, const std::string& datum_name, int datum_index) const;
    /// find_equal_model of a fixed offset.
    vertical_model* find_fixed_offset(double metres, const std::string& datum_name, int datum_index) const;
    vertical_model* find_fixed_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                      int datum_index) const;
    /// The first model whose own parameter set matches: a vkd network model
    /// file (parameter 14) by exact file name, any other by model id; and whose
    /// datum index and datum name equal the given ones. Else null.
    vertical_model* find_model(int model_id, const std::string& file_name, const std::string& datum_name,
                               int datum_index) const;

    /// The n-th fixed offset in metres (kind-2 models only, from 0); -1 the
    /// sum of all; past the last 0. The unit form divides by the factor.
    double fixed_offset(int n) const;
    double fixed_offset(int n, const unit_of_measure& unit) const;
    /// Removes the model equal to a fixed offset of the old value (if any),
    /// then adds one of the new value.
    vertical_model* replace_fixed_offset(double new_metres, double old_metres, const std::string& datum_name,
                                         int datum_index);
    vertical_model* replace_fixed_offset(double new_value, double old_value, const unit_of_measure& unit,
                                         const std::string& datum_name, int datum_index);
    /// Removes every fixed offset, then adds one of the value.
    vertical_model* set_fixed_offset(double metres, const std::string& datum_name, int datum_index);
    vertical_model* set_fixed_offset(double value, const unit_of_measure& unit, const std::string& datum_name,
                                     int datum_index);

    /// Every occurrence leaves the list, its operation leaves the built
    /// operation, then the model is deleted. Nothing for null.
    void remove_model(const vertical_model* model);
    /// remove_model of every model of that kind.
    void remove_models_of_kind(int kind);
    /// Every model (and its operation in the built operation) is deleted.
    void delete_models();
    /// delete_models, then each non-null model of the list in order under the
    /// add rule.
    void assign_models(const model_list& models);
    const model_list& models() const noexcept { return models_; }

    /// Nothing for equal names; else the reference datum's name and each
    /// model's datum name equal to the old name become the new one.
    void rename_datum_reference(const std::string& old_name, const std::string& new_name);
    /// Reference datum, datum item and reference items to their defaults, then
    /// delete_models().
    void clear();
    /// Fills the item name, the datum name and the transformation reference's
    /// name, where still empty, from the models (e.g. "WGS 84 to MSL height
    /// (EGM + offset)").
    void build_transformation_name();

private:
    // The add rule; takes ownership of the candidate.
    vertical_model* add_candidate(std::unique_ptr<vertical_model> candidate);
    // Appends and, when the operation is built, adds the model's operation.
    vertical_model* push_model(std::unique_ptr<vertical_model> model);
    // Takes the model's operation out of the built operation.
    void detach_operation(vertical_model& model);

    authorized_index_item reference_datum_{{}, -1, authority()};
    model_list models_;
};

}  // namespace Zav::geo2
