// geoid_model: the geoid it owns, its equality rule and the operation it hands
// out with the datum's name and index.
#include "geo2/engine/models/geoid_model.h"

#include "geo2/engine/models/geoid_factory.h"

namespace Zav::geo2 {

// Ties one owned geoid to a vertical datum and answers most questions by asking that geoid, with a
// fallback when there is none. The geoid comes from the factory or from cloning a prototype, and
// copying a model clones it again, so two models never share one. It may be null at any time, so
// the methods test it before use. Replacing or releasing it ends the life of pointers handed out
// by get_geoid().
geoid_model::geoid_model() : vertical_model(kGeoidModel) {}

geoid_model::geoid_model(const grid_model_item& parameters, const std::string& datum_name, int datum_index,
                         int model_kind)
    : vertical_model(model_kind, datum_name, datum_index), geoid_(create_geoid(parameters)) {
    set_value_unit(unit_of_measure::metre());
}

geoid_model::geoid_model(const geoid* prototype, const std::string& datum_name, int datum_index, int model_kind)
    : vertical_model(model_kind, datum_name, datum_index), geoid_(prototype ? prototype->clone() : nullptr) {
    set_value_unit(unit_of_measure::metre());
}

geoid_model::geoid_model(const geoid_model& other)
    : vertical_model(other), geoid_(other.geoid_ ? other.geoid_->clone() : nullptr) {}

geoid_model& geoid_model::operator=(const geoid_model& other) {
    // Without this test, self-assignment would delete the geoid that is to be cloned below.
    if (this == &other) return *this;
    geoid_.reset();
    reset_datum();
    vertical_model::operator=(other);
    geoid_ = other.geoid_ ? other.geoid_->clone() : nullptr;
    return *this;
}

std::unique_ptr<operation> geoid_model::create_operation() const {
    if (!geoid_) return nullptr;
    std::unique_ptr<operation> op = geoid_->create_operation();
    // The operation may be null even with a geoid; the datum's index and name are written only on
    // a real one.
    if (op) {
        op->set_index(datum_.index());
        op->set_name(datum_.name());
    }
    return op;
}

int geoid_model::operation_type() const { return geoid_ ? geoid_->operation_type() : 0; }

bool geoid_model::matches(const vertical_model& other) const {
    const auto* model = dynamic_cast<const geoid_model*>(&other);
    if (model == nullptr || !vertical_model::matches(other)) return false;
    // Geoids are compared only when both exist, so a model without one matches any geoid_model of
    // the same kind and datum.
    if (geoid_ && model->geoid_) return geoid_->equals(*model->geoid_);
    return true;
}

std::unique_ptr<vertical_model> geoid_model::clone() const { return std::make_unique<geoid_model>(*this); }

void geoid_model::set_parameters(const grid_model_item& parameters) {
    // Only the ids are compared: parameters with the same id but another file name leave the held
    // geoid as it is.
    if (geoid_ && geoid_->model_id() == parameters.model_id()) return;
    geoid_ = create_geoid(parameters);
}

void geoid_model::set_geoid(const geoid* prototype, bool force) {
    // With force, passing the held geoid replaces it by a fresh clone, which has the parameters
    // but no shift object.
    if (!force && prototype == geoid_.get()) return;
    // The clone is made before the old geoid goes: the prototype may be it.
    std::unique_ptr<geoid> fresh = prototype ? prototype->clone() : nullptr;
    geoid_ = std::move(fresh);
}

void geoid_model::release_geoid(bool reset) {
    geoid_.reset();
    if (reset) reset_datum();
}

bool geoid_model::has_model_id() const { return geoid_ && geoid_->model_id() >= 0; }

int geoid_model::model_id() const { return geoid_ ? geoid_->model_id() : -1; }

std::string geoid_model::file_name() const { return geoid_ ? geoid_->file_name() : std::string(); }

std::string geoid_model::display_name() const {
    if (geoid_ && !geoid_->name().empty()) return geoid_->name();
    return datum_name();
}

double geoid_model::accuracy() const {
    // An accuracy of 0 or below counts as not given, so the model's own value is used.
    if (geoid_ && geoid_->accuracy() > 0) return geoid_->accuracy();
    return grid_model_item::accuracy();
}

}  // namespace Zav::geo2
