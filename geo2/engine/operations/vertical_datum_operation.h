// The vertical datum operation (type 2): ellipsoidal heights to heights of a
// vertical datum and back, by the sum of the separations its models give
// (geoid grids, fixed offsets). A model that cannot answer for a point fails
// that point's height instead of giving a separation of 0.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class operation_builder;
class vertical_datum;

class vertical_datum_operation : public operation {
public:
    /// Failure mark of a height no model answers for.
    static constexpr std::uint16_t kHeightFailed = 0x0200;

    /// Type 2, 0x1014 → 0x1024, empty names, no models.
    vertical_datum_operation();
    /// A vertical datum's models in order: each non-null model's cached
    /// operation (its get_operation), when not null. The entries are
    /// borrowed: the models must outlive this operation.
    explicit vertical_datum_operation(const std::vector<operation_builder*>& models);
    /// The datum's models in order, as the form above: each non-null model's
    /// get_operation() when not null, borrowed. The datum keeps this list in
    /// step with its models (add_model_operation, remove_model_operation).
    explicit vertical_datum_operation(const vertical_datum& datum);
    /// Clones of every non-null operation, owned.
    explicit vertical_datum_operation(const std::vector<const operation*>& operations);
    /// Clones of the other's model operations, owned.
    vertical_datum_operation(const vertical_datum_operation& other);
    vertical_datum_operation& operator=(const vertical_datum_operation&) = delete;
    ~vertical_datum_operation() override;

    /// Empties the model list.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// Stores the owner and hands it to every model operation.
    void set_owner(operation_owner* owner) override;
    /// This operation for type 2 and the source point's index (the kind is
    /// not looked at); else null.
    operation* match_type_kind_index(int type, coordinate_kind kind, int index) override;
    /// This operation for type 2 and the source point's name.
    operation* match_type_kind_name(int type, coordinate_kind kind, const std::string& name) override;
    operation* match_type_index(int type, int index) override;
    /// Ellipsoidal to vertical height: z − separation, target kind
    /// (kind & ~0x10) | 0x20. Without a separation the height follows the
    /// result policy and the target is marked 0x200. A foreign point follows
    /// the input policy (marked 0x100).
    coordinate_point forward(const coordinate_point& point) override;
    /// Vertical to ellipsoidal height: z + separation, source kind
    /// (kind & ~0x20) | 0x10; failures as forward.
    coordinate_point reverse(const coordinate_point& point) override;
    /// Its own two points and every model operation.
    void invalidate() override;
    /// No vertical-height bit 0x20 and the source's datum.
    bool accepts_source(const coordinate_point& point) const override;
    /// The bit 0x20 and the target's datum.
    bool accepts_target(const coordinate_point& point) const override;

    /// Appends the operation (borrowed) and gives it this operation's owner;
    /// nothing for null.
    void add_model_operation(operation* model);
    /// Removes every entry equal to it (deleting it when owned); nothing for
    /// null.
    void remove_model_operation(operation* model);
    const std::vector<operation*>& model_operations() const noexcept { return models_; }

    /// The sum of the models' separations at the point (p.z minus each
    /// model's forward z); nothing when a model gives no value (it fails,
    /// throws, or needs a conversion without an owner). 0 without models.
    std::optional<double> separation(const coordinate_point& point);

private:
    coordinate_point run(const coordinate_point& point, bool forward);

    std::vector<operation*> models_;
    std::vector<std::unique_ptr<operation>> owned_;
};

}  // namespace Zav::geo2
