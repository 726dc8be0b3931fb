// Naming, ownership, reversal and operation access of transformation
// definitions.
#include "geo2/engine/operations/transformation_definition.h"

#include <utility>

#include "geo2/base/items/world_area.h"

namespace Zav::geo2 {

// Keeps a named entry and the one transformation it owns in step while they are copied, renamed,
// reversed and asked for operations. The datum references exist twice, here and inside the
// transformation: indices are written to both, names only here, and the names reach an operation
// when it is handed out. Copying clones the transformation, so two entries never share one.
// Without a transformation the operation requests give null.
transformation_definition::transformation_definition(const transformation_definition& other)
    : geodetic_item(other), source_datum_(other.source_datum_), target_datum_(other.target_datum_),
      owned_(other.owned_ ? other.owned_->clone() : nullptr)
{
}

transformation_definition& transformation_definition::operator=(const transformation_definition& other)
{
    if (this == &other)
        return *this;
    // The clone is made before any member changes, so a clone that throws leaves this entry as it
    // was.
    std::unique_ptr<transformation> owned = other.owned_ ? other.owned_->clone() : nullptr;
    geodetic_item::operator=(other);
    source_datum_ = other.source_datum_;
    target_datum_ = other.target_datum_;
    owned_ = std::move(owned);
    return *this;
}

void transformation_definition::set_datum_names(const std::string& source_name, const std::string& target_name)
{
    source_datum_.set_name(source_name);
    target_datum_.set_name(target_name);
    if (!source_name.empty() && !target_name.empty())
        set_name(source_name + " to " + target_name);
    else if (target_name.empty())
        set_name(std::string());
}

void transformation_definition::set_datum_indices(int source_index, int target_index)
{
    source_datum_.set_index(source_index);
    target_datum_.set_index(target_index);
    // transformation_grid::create_operation reads the indices from the transformation's own
    // references, so they are set there too. set_transformation copies none across: a
    // transformation set later keeps its own.
    if (owned_) {
        owned_->source_datum().set_index(source_index);
        owned_->target_datum().set_index(target_index);
    }
}

void transformation_definition::set_transformation(std::unique_ptr<transformation> owned)
{
    // Moving the object already held into owned_ would delete it and leave the pointer dangling,
    // so the argument only gives up its claim. Two nulls also end here.
    if (owned.get() == owned_.get()) {
        (void)owned.release();  // already ours
        return;
    }
    owned_ = std::move(owned);
}

void transformation_definition::set_transformation(const transformation& t)
{
    if (&t == owned_.get())
        return;
    owned_ = t.clone();
}

void transformation_definition::name_sides(operation& op) const
{
    op.set_source_name(source_datum_.name());
    op.set_target_name(target_datum_.name());
}

operation* transformation_definition::get_operation()
{
    if (!owned_)
        return nullptr;
    operation* op = owned_->get_operation();
    // Naming on each request lets a cached operation pick up names changed since it was created;
    // current_operation() skips this step.
    if (op != nullptr)
        name_sides(*op);
    return op;
}

std::unique_ptr<operation> transformation_definition::new_operation() const
{
    if (!owned_)
        return nullptr;
    std::unique_ptr<operation> op = owned_->create_operation();
    if (op)
        name_sides(*op);
    return op;
}

operation* transformation_definition::current_operation() const noexcept
{
    return owned_ ? owned_->current_operation() : nullptr;
}

void transformation_definition::reverse()
{
    // The whole references change places, names included, and the transformation swaps its own
    // pair to match.
    std::swap(source_datum_, target_datum_);
    if (owned_)
        owned_->reverse();
}

bool transformation_definition::is_status_11() const
{
    return status() == 11 || (owned_ && owned_->status() == 11);
}

void transformation_definition::reset_unit()
{
    const unit_of_measure metre = unit_of_measure::metre();
    if (unit_ != metre)
        unit_ = metre;
    normalize_unit();
}

void transformation_definition::reset_area()
{
    area_ = world_area();
    check_area();
}

}  // namespace Zav::geo2
