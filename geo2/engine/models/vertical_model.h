// vertical_model, the base of the models a vertical datum holds (geoid and
// height-correction models, fixed height offsets): a grid model parameter
// set with a model kind (parameter 27) and a reference to the vertical datum
// the model belongs to, able to build the height operation it stands for.
#pragma once

#include <memory>
#include <string>

#include "geo2/base/items/index_item.h"
#include "geo2/engine/models/grid_model_item.h"
#include "geo2/engine/operations/operation_builder.h"

namespace Zav::geo2 {

class datum_ellipsoid;

class vertical_model : public operation_builder, public grid_model_item {
public:
    /// Model kinds (parameter 27).
    static constexpr int kGeoidModel = 1;
    static constexpr int kFixedOffset = 2;
    static constexpr int kGeoidHeightModel = 11;
    static constexpr int kHeightCorrectionModel = 12;

    /// Default parameters with the kind (when not 0) and an empty datum
    /// reference (index -1, code -1).
    explicit vertical_model(int kind);
    /// The reference names the datum and its index; empty authority, code -1.
    vertical_model(int kind, const std::string& datum_name, int datum_index);
    /// The ellipsoid as model ellipsoid; the reference takes the ellipsoid's
    /// name with index -1.
    vertical_model(int kind, const datum_ellipsoid& ellipsoid);
    /// Parameters and datum reference; no cached operation.
    vertical_model(const vertical_model& other);
    /// Parameters and datum reference; the cached operation stays.
    vertical_model& operator=(const vertical_model& other);
    ~vertical_model() override = default;

    std::unique_ptr<operation> create_operation() const override = 0;
    int operation_type() const override = 0;
    /// Same model kind and the same vertical datum: the own datum index is
    /// not -1 and equals the other's, or the own datum name is non-empty and
    /// byte-equal to the other's.
    virtual bool matches(const vertical_model& other) const;
    /// A deep copy owned by the caller.
    virtual std::unique_ptr<vertical_model> clone() const = 0;
    /// Whether the model can build an operation.
    virtual bool is_valid() const = 0;
    virtual int default_method_code() const { return 0; }
    virtual std::string default_method_name() const { return {}; }

    /// The stored method name, or default_method_name() when it is empty.
    std::string method_name() const override;

    /// Model kind 0 and the default datum reference.
    void reset_datum();
    std::string datum_name() const { return datum_.name(); }
    void set_datum_name(const std::string& name) { datum_.set_name(name); }
    int datum_index() const noexcept { return datum_.index(); }
    void set_datum_index(int index) { datum_.set_index(index); }
    const authorized_index_item& datum_reference() const noexcept { return datum_; }

    /// The accuracy parameter (26) when above 0, else the process-wide
    /// "grid_default_accuracy_m".
    double accuracy() const;

    void parameters_changed() override = 0;

protected:
    authorized_index_item datum_;
};

}  // namespace Zav::geo2
