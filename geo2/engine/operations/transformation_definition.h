// The catalogue entry of a datum transformation: named after its source and
// target datums ("ED50 to WGS 84"), owning one transformation. The
// coordinate manager and the WKT reader create, copy, reverse and query them.
#pragma once

#include <memory>
#include <string>

#include "geo2/base/items/geodetic_item.h"
#include "geo2/base/items/index_item.h"
#include "geo2/engine/operations/transformation.h"

namespace Zav::geo2 {

class transformation_definition : public geodetic_item {
public:
    /// Item defaults, default references, no transformation.
    transformation_definition() = default;
    /// The item and references, and a clone of the other's transformation.
    transformation_definition(const transformation_definition& other);
    /// The same; the previous transformation is deleted. Nothing on
    /// self-assignment.
    transformation_definition& operator=(const transformation_definition& other);
    ~transformation_definition() override = default;

    /// Stores both names; the definition is named "source to target" when
    /// both are given, unnamed when the target is empty, and keeps its name
    /// when only the source is empty.
    void set_datum_names(const std::string& source_name, const std::string& target_name);
    /// Both indices, also in the owned transformation's references.
    void set_datum_indices(int source_index, int target_index);
    /// Takes the transformation over (null leaves none).
    void set_transformation(std::unique_ptr<transformation> owned);
    /// Owns a clone of `t`; nothing when `t` is the owned transformation.
    void set_transformation(const transformation& t);
    transformation* get_transformation() const noexcept { return owned_.get(); }
    /// Deletes the transformation.
    void reset() noexcept { owned_.reset(); }

    /// Null without a transformation; else its cached operation (created on
    /// first use, kept by the transformation) with its sides named after the
    /// source and target datums.
    operation* get_operation();
    /// The same as a new operation owned by the caller.
    std::unique_ptr<operation> new_operation() const;
    /// The transformation's cached operation without creating one.
    operation* current_operation() const noexcept;

    /// Exchanges the references and reverses the transformation; the name
    /// stays.
    void reverse();

    /// Own status 11 or the transformation's status 11.
    bool is_status_11() const override;
    /// The metre when the unit differs, then normalize_unit().
    void reset_unit() override;
    /// The World area, then check_area().
    void reset_area() override;

    const authorized_index_item& source_datum() const noexcept { return source_datum_; }
    const authorized_index_item& target_datum() const noexcept { return target_datum_; }

private:
    void name_sides(operation& op) const;

    authorized_index_item source_datum_;
    authorized_index_item target_datum_;
    std::unique_ptr<transformation> owned_;
};

}  // namespace Zav::geo2
