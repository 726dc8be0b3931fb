// vertical_model: constructors, the datum reference and the shared equality
// rule of vertical models.
#include "geo2/engine/models/vertical_model.h"

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/models/model_settings.h"

namespace Zav::geo2 {

// Keeps a vertical model as two parts, the parameter set inherited from grid_model_item and the
// datum reference in datum_. Constructors fill the reference first and then write the kind and
// ellipsoid into the parameters. The equality rule reads both parts, while method name and
// accuracy fall back to defaults when the parameters give none.
vertical_model::vertical_model(int kind) : datum_({}, -1, authority()) {
    if (kind != 0) set_model_kind(kind, false);
}

vertical_model::vertical_model(int kind, const std::string& datum_name, int datum_index)
    : datum_(datum_name, datum_index, authority()) {
    if (kind != 0) set_model_kind(kind, false);
}

vertical_model::vertical_model(int kind, const datum_ellipsoid& ellipsoid)
    : datum_(ellipsoid.name(), -1, authority()) {
    if (kind != 0) set_model_kind(kind, false);
    set_model_ellipsoid(ellipsoid, false);
}

// operation_builder is default-constructed instead of copied, so the new model starts without any
// operation built by the source.
vertical_model::vertical_model(const vertical_model& other)
    : operation_builder(), grid_model_item(other), datum_(other.datum_) {}

vertical_model& vertical_model::operator=(const vertical_model& other) {
    if (this == &other) return *this;
    datum_ = other.datum_;
    grid_model_item::operator=(other);
    return *this;
}

bool vertical_model::matches(const vertical_model& other) const {
    if (model_kind() != other.model_kind()) return false;
    // Differing indices do not settle the matter: 3 and 5 still match when both names are equal
    // and non-empty.
    if (datum_.index() != -1 && datum_.index() == other.datum_.index()) return true;
    return !datum_.name().empty() && datum_.name() == other.datum_.name();
}

std::string vertical_model::method_name() const {
    std::string stored = grid_model_item::method_name();
    return stored.empty() ? default_method_name() : stored;
}

void vertical_model::reset_datum() {
    set_model_kind(0, false);
    datum_ = authorized_index_item({}, -1, authority());
}

double vertical_model::accuracy() const {
    const double own = grid_model_item::accuracy();
    return own > 0 ? own : grid_default_accuracy();
}

}  // namespace Zav::geo2
