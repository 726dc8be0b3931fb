// vertical_datum: the model list under its add rule, the fixed offsets, the
// built operation kept in step with the models, and the transformation name.
#include "geo2/engine/datums/vertical_datum.h"

#include <algorithm>
#include <cmath>

#include "geo2/engine/models/geoid.h"
#include "geo2/engine/models/geoid_model.h"
#include "geo2/base/items/world_area.h"
#include "geo2/engine/models/model_keys.h"
#include "geo2/engine/models/fixed_vertical_offset.h"
#include "geo2/engine/operations/operation_type.h"
#include "geo2/engine/operations/vertical_datum_operation.h"

namespace Zav::geo2 {

namespace {

// Keeps a height datum's ordered list of vertical models in step with an operation that, once
// built, borrows the operations of those models. Additions pass through add_candidate, which
// applies the add rule, and push_model, which extends the built operation. Removals move the model
// out of the list, detach its operation and only then delete it, because the built operation must
// not outlive what it borrows. The fixed offsets and the transformation name are worked out from
// the list on request.
bool is_height_model_kind(int kind) {
    return kind == vertical_model::kGeoidModel || kind == vertical_model::kGeoidHeightModel ||
           kind == vertical_model::kHeightCorrectionModel;
}

// Lowers only ASCII letters, so the answer does not depend on the locale: "MSL Height" passes,
// "MSL heights" does not.
bool ends_with_height(const std::string& text) {
    static const std::string kHeight = "height";
    if (text.size() < kHeight.size()) return false;
    for (std::size_t i = 0; i < kHeight.size(); ++i) {
        char c = text[text.size() - kHeight.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kHeight[i]) return false;
    }
    return true;
}

void append_entry(std::string& list, const std::string& entry) {
    if (!list.empty()) list += " + ";
    list += entry;
}

}  // namespace

vertical_datum::vertical_datum() { reset_unit(); }

vertical_datum::vertical_datum(const std::string& name) : geodetic_item(name), datum_item(name) { reset_unit(); }

// The builder base starts fresh instead of being copied, since the other's operation borrows the
// other's models. The models are cloned one by one, so the two datums own separate lists.
vertical_datum::vertical_datum(const vertical_datum& other)
    : operation_builder(),
      geodetic_item(other),
      datum_item(other),
      datums_item(other),
      reference_datum_(other.reference_datum_) {
    assign_models(other.models_);
}

vertical_datum& vertical_datum::operator=(const vertical_datum& other) {
    // Without this return a self-assignment would drop the built operation for no change.
    if (this == &other) return *this;
    // Cloning the other's operation and then adding every new model's
    // operation to it would count each model twice; the datum builds its
    // own on the next get_operation instead.
    operation_builder::reset();
    geodetic_item::operator=(other);
    datum_item::operator=(other);
    datums_item::operator=(other);
    reference_datum_ = other.reference_datum_;
    assign_models(other.models_);
    return *this;
}

vertical_datum::~vertical_datum() {
    // The built operation borrows the models' operations: it goes first.
    operation_builder::reset();
}

std::unique_ptr<operation> vertical_datum::create_operation() const {
    return std::make_unique<vertical_datum_operation>(*this);
}

int vertical_datum::operation_type() const { return operation_vertical_datum; }

// Reaches only the models stored now; a model added later keeps the status it came with.
void vertical_datum::set_status(std::int32_t status) {
    geodetic_item::set_status(status);
    for (const auto& model : models_) model->set_status(status);
}

void vertical_datum::reset_unit() {
    unit_ = unit_of_measure::metre();
    normalize_unit();
}

void vertical_datum::reset_area() {
    area_ = world_area();
    check_area();
}

// ---- Adding ------------------------------------------------------------------

vertical_model* vertical_datum::add_candidate(std::unique_ptr<vertical_model> candidate) {
    // The candidate is owned here, so a refused one is deleted on return and the caller gets null.
    if (!candidate || !candidate->is_valid()) return nullptr;
    // Fixed offsets skip the duplicate test because they add up: two of 0.5 m give a total of 1.0
    // m.
    if (candidate->model_kind() != vertical_model::kFixedOffset && find_equal_model(*candidate) != nullptr)
        return nullptr;
    return push_model(std::move(candidate));
}

vertical_model* vertical_datum::push_model(std::unique_ptr<vertical_model> model) {
    models_.push_back(std::move(model));
    // The address belongs to the model, not to the vector slot, so it stays good when the vector
    // grows and until the model is removed.
    vertical_model* stored = models_.back().get();
    // The cast is unchecked. It relies on create_operation making a vertical_datum_operation; an
    // override that returned another type would break it here and in detach_operation.
    if (auto* built = static_cast<vertical_datum_operation*>(current_operation())) {
        built->add_model_operation(stored->get_operation());
        // Its cached points were converted without the new model.
        built->invalidate();
    }
    return stored;
}

vertical_model* vertical_datum::add_geoid_model(const grid_model_item& parameters, const std::string& datum_name,
                                                int datum_index, int model_kind) {
    return add_candidate(std::make_unique<geoid_model>(parameters, datum_name, datum_index, model_kind));
}

vertical_model* vertical_datum::add_geoid_model(const geoid* prototype, const std::string& datum_name,
                                                int datum_index, int model_kind) {
    return add_candidate(std::make_unique<geoid_model>(prototype, datum_name, datum_index, model_kind));
}

vertical_model* vertical_datum::add_fixed_offset(double metres, const std::string& datum_name, int datum_index) {
    return add_candidate(std::make_unique<fixed_vertical_offset>(metres, datum_name, datum_index));
}

vertical_model* vertical_datum::add_fixed_offset(double value, const unit_of_measure& unit,
                                                 const std::string& datum_name, int datum_index) {
    return add_candidate(std::make_unique<fixed_vertical_offset>(value, unit, datum_name, datum_index));
}

vertical_model* vertical_datum::add_model(const vertical_model& model) { return add_candidate(model.clone()); }

// ---- Finding -------------------------------------------------------------------

vertical_model* vertical_datum::find_equal_model(const vertical_model& model) const {
    for (const auto& stored : models_)
        if (stored->matches(model)) return stored.get();
    return nullptr;
}

vertical_model* vertical_datum::find_geoid_model(const geoid* prototype, const std::string& datum_name,
                                                 int datum_index) const {
    // The geoid_model is a temporary used for the comparison alone; the pointer returned is to a
    // stored model.
    return find_equal_model(geoid_model(prototype, datum_name, datum_index, vertical_model::kGeoidModel));
}

vertical_model* vertical_datum::find_fixed_offset(double metres, const std::string& datum_name,
                                                  int datum_index) const {
    return find_equal_model(fixed_vertical_offset(metres, datum_name, datum_index));
}

vertical_model* vertical_datum::find_fixed_offset(double value, const unit_of_measure& unit,
                                                  const std::string& datum_name, int datum_index) const {
    return find_equal_model(fixed_vertical_offset(value, unit, datum_name, datum_index));
}

vertical_model* vertical_datum::find_model(int model_id, const std::string& file_name, const std::string& datum_name,
                                           int datum_index) const {
    for (const auto& model : models_) {
        // The model's own parameter set, not that of a geoid it owns.
        const grid_model_item& own = *model;
        const std::string own_file = own.file_name();
        // The stored file decides which key counts: for a vkd file the given model id is ignored,
        // for any other the given file name is.
        const bool same = is_vkd_model_file(own_file) ? own_file == file_name : own.model_id() == model_id;
        if (same && model->datum_index() == datum_index && model->datum_name() == datum_name) return model.get();
    }
    return nullptr;
}

// ---- Fixed offsets -----------------------------------------------------------------

double vertical_datum::fixed_offset(int n) const {
    // With offsets 0.2 and −0.05 m in the list, n = 1 returns −0.05, n = −1 returns the sum 0.15
    // and n = 2 returns 0. A 0 can therefore also be a real offset. Negative n other than −1 gives
    // 0.
    double sum = 0;
    int count = 0;
    for (const auto& model : models_) {
        if (model->model_kind() != vertical_model::kFixedOffset) continue;
        // A model that reports the fixed-offset kind but is of another class is passed over
        // without using up an index.
        const auto* offset = dynamic_cast<const fixed_vertical_offset*>(model.get());
        if (offset == nullptr) continue;
        if (n == -1)
            sum += offset->offset();
        else if (count == n)
            return offset->offset();
        ++count;
    }
    return n == -1 ? sum : 0.0;
}

// The factor is metres per unit: with 0.3048, an offset of 3.048 m is returned as 10.
double vertical_datum::fixed_offset(int n, const unit_of_measure& unit) const { return fixed_offset(n) / unit.factor(); }

vertical_model* vertical_datum::replace_fixed_offset(double new_metres, double old_metres,
                                                     const std::string& datum_name, int datum_index) {
    // When no offset equals the old value the search yields null, which remove_model ignores, so
    // the new offset is added all the same. It goes to the end of the list, not to the place of
    // the old one.
    remove_model(find_fixed_offset(old_metres, datum_name, datum_index));
    return add_fixed_offset(new_metres, datum_name, datum_index);
}

vertical_model* vertical_datum::replace_fixed_offset(double new_value, double old_value, const unit_of_measure& unit,
                                                     const std::string& datum_name, int datum_index) {
    // Both values become metres before the search: with a factor of 0.3048, a change from 10 to 20
    // looks for 3.048 m and adds 6.096 m.
    return replace_fixed_offset(new_value * unit.factor(), old_value * unit.factor(), datum_name, datum_index);
}

vertical_model* vertical_datum::set_fixed_offset(double metres, const std::string& datum_name, int datum_index) {
    // The old offsets go first, so if the new one is refused as invalid the datum is left with
    // none.
    remove_models_of_kind(vertical_model::kFixedOffset);
    return add_fixed_offset(metres, datum_name, datum_index);
}

vertical_model* vertical_datum::set_fixed_offset(double value, const unit_of_measure& unit,
                                                 const std::string& datum_name, int datum_index) {
    return set_fixed_offset(value * unit.factor(), datum_name, datum_index);
}

// ---- Removing --------------------------------------------------------------------

void vertical_datum::detach_operation(vertical_model& model) {
    auto* built = static_cast<vertical_datum_operation*>(current_operation());
    if (built != nullptr) {
        built->remove_model_operation(model.current_operation());
        // Points cached by the built operation were converted with the model that has just left.
        built->invalidate();
    }
}

void vertical_datum::remove_model(const vertical_model* model) {
    if (model == nullptr) return;
    // Compares addresses only and never follows the given pointer, so a model this datum does not
    // own is ignored.
    const auto it = std::find_if(models_.begin(), models_.end(), [&](const auto& m) { return m.get() == model; });
    if (it == models_.end()) return;
    // Holds the model past the erase, which would otherwise delete it before detach_operation can
    // use it; it dies at the end of the function.
    std::unique_ptr<vertical_model> gone = std::move(*it);
    models_.erase(it);
    detach_operation(*gone);
}

void vertical_datum::remove_models_of_kind(int kind) {
    model_list kept;
    model_list gone;
    // Splits the list in one pass and keeps the order of the models that stay.
    for (auto& model : models_) (model->model_kind() == kind ? gone : kept).push_back(std::move(model));
    models_ = std::move(kept);
    for (auto& model : gone) detach_operation(*model);
}

void vertical_datum::delete_models() {
    model_list gone = std::move(models_);
    models_.clear();
    // The local list still owns the models while they are detached and deletes them all on return.
    for (auto& model : gone) detach_operation(*model);
}

void vertical_datum::assign_models(const model_list& models) {
    // Given its own list, the datum would delete the models before it could clone them.
    if (&models == &models_) return;
    delete_models();
    // Each model is cloned and put through the add rule, so the result may be shorter than the
    // source.
    for (const auto& model : models)
        if (model) add_model(*model);
}

// ---- Names --------------------------------------------------------------------------

void vertical_datum::rename_datum_reference(const std::string& old_name, const std::string& new_name) {
    if (old_name == new_name) return;
    // The reference datum and the models refer to a datum by name, so both have to change together
    // to keep pointing at the same one.
    if (reference_datum_.name() == old_name) reference_datum_.set_name(new_name);
    for (const auto& model : models_)
        if (model->datum_name() == old_name) model->set_datum_name(new_name);
}

void vertical_datum::clear() {
    reference_datum_ = authorized_index_item({}, -1, authority());
    datum_item::operator=(datum_item());
    reset_references();
    delete_models();
}

void vertical_datum::build_transformation_name() {
    authorized_index_item& transformation = transformation_reference();
    if (!name().empty() && !datum_name().empty() && !transformation.name().empty()) return;
    // Both flags are taken before the loop and do not change when a name is set inside it. With
    // several named geoids, the last one therefore supplies the names that were empty at the
    // start.
    const bool name_empty = name().empty();
    const bool datum_name_empty = datum_name().empty();
    std::string reference;
    std::string list;
    for (const auto& model : models_) {
        const int kind = model->model_kind();
        if (is_height_model_kind(kind)) {
            const auto* geoid_holder = dynamic_cast<const geoid_model*>(model.get());
            if (geoid_holder != nullptr && geoid_holder->has_geoid()) {
                const std::string& geoid_name = geoid_holder->get_geoid()->name();
                // A geoid name is split at " - ": "EGM - MSL - 2" gives first "EGM" and second
                // "MSL", and the remainder is dropped. Without a second dash the whole rest
                // becomes the second part.
                const std::size_t dash = geoid_name.find(" - ");
                if (dash != std::string::npos) {
                    const std::string first = geoid_name.substr(0, dash);
                    const std::string rest = geoid_name.substr(dash + 3);
                    const std::string second = rest.substr(0, rest.find(" - "));
                    if (name_empty) set_name(first);
                    if (datum_name_empty) set_datum_name(second);
                    append_entry(list, first);
                } else if (!geoid_name.empty()) {
                    if (name_empty) set_name(geoid_name);
                    if (datum_name_empty) set_datum_name(geoid_name);
                    append_entry(list, geoid_name);
                }
            }
            // The first height model with a datum name sets the reference; fixed offsets have no
            // say in it.
            if (reference.empty()) reference = model->datum_name();
        } else if (kind == vertical_model::kFixedOffset) {
            append_entry(list, "offset");
        }
    }
    // Reached when the item or datum name was the one missing; an existing transformation name is
    // kept.
    if (!transformation.name().empty()) return;
    if (reference.empty()) reference = reference_datum_.name();
    // For a geoid "EGM - MSL" on datum "WGS 84" plus one offset, with an empty item name, this
    // gives "WGS 84 to EGM", then "WGS 84 to EGM height (EGM + offset)". A name that already ends
    // in "height" gets no second one.
    std::string text = reference + " to " + name();
    if (!ends_with_height(text)) text += " height";
    if (!list.empty()) text += " (" + list + ")";
    transformation.set_name(text);
}

}  // namespace Zav::geo2
