// The operation of a grid shift transformation: up to three operations in a
// row between two geocentric sides, the source projection, the grid shift
// and the target projection in reverse. A point the grid cannot shift keeps
// the grid's failure marks on the side it reaches.
#pragma once

#include <memory>

#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

class transformation_grid_operation : public transformation_operation {
public:
    /// Type 6, 0x1011 on both sides, empty names; the shift operation alone.
    explicit transformation_grid_operation(std::unique_ptr<operation> shift);
    /// The projections are kept only when both are given.
    transformation_grid_operation(std::unique_ptr<operation> source_projection, std::unique_ptr<operation> shift,
                                  std::unique_ptr<operation> target_projection);
    /// Clones of every held operation.
    transformation_grid_operation(const transformation_grid_operation& other);
    transformation_grid_operation& operator=(const transformation_grid_operation&) = delete;
    ~transformation_grid_operation() override;

    void set_shift_operation(std::unique_ptr<operation> shift);
    /// Both kept only when both are given; the owner is passed on again.
    void set_projection_operations(std::unique_ptr<operation> source, std::unique_ptr<operation> target);
    const operation* shift_operation() const noexcept { return shift_.get(); }
    operation* shift_operation() noexcept { return shift_.get(); }
    const operation* source_projection_operation() const noexcept { return source_projection_.get(); }
    const operation* target_projection_operation() const noexcept { return target_projection_.get(); }

    /// Deletes the three operations.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    bool set_point(const coordinate_point& point) override;
    void set_owner(operation_owner* owner) override;
    operation* match_type_kind_index(int type, coordinate_kind kind, int index) override;
    operation* match_type_kind_name(int type, coordinate_kind kind, const std::string& name) override;
    operation* match_kind_index(coordinate_kind kind, int index) override;
    operation* match_kind_name(coordinate_kind kind, const std::string& name) override;
    operation* match_point_number(int number) override;
    operation* match_type_index(int type, int index) override;
    /// The source gets n, the held operations n + 1 onwards (source
    /// projection, shift, target projection), the target the last counter;
    /// returns that counter + 1.
    int number_points(int first) override;
    bool advance(coordinate_point& point, int number, int index, coordinate_kind kind) override;
    bool advance_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind) override;
    /// Throws invalid_transformation without a shift operation; a foreign
    /// point follows the input policy (marked 0x100).
    coordinate_point forward(const coordinate_point& point) override;
    bool retreat(coordinate_point& point, int number, int index, coordinate_kind kind) override;
    bool retreat_named(coordinate_point& point, int number, const std::string& name, coordinate_kind kind) override;
    coordinate_point reverse(const coordinate_point& point) override;
    bool has_result(int index, coordinate_kind kind) const override;
    bool has_result_named(const std::string& name, coordinate_kind kind) const override;
    bool serves(int index, coordinate_kind kind) const override;
    bool serves_named(const std::string& name, coordinate_kind kind) const override;
    void invalidate() override;
    std::size_t collect_valid_numbers(std::vector<int>& list) const override;
    /// This operation's valid side, else the first held operation's; else
    /// throws undefined_result.
    coordinate_point result(int index, coordinate_kind kind) const override;
    /// True (false) with projections; else the shift operation's answer.
    bool keeps_direction(const geodetic_datum& first, const geodetic_datum& second) const override;
    bool reverses_direction(const geodetic_datum& first, const geodetic_datum& second) const override;
    void set_source_index(int index) override;
    void set_source_name(const std::string& name) override;
    void set_target_index(int index) override;
    void set_target_name(const std::string& name) override;

private:
    // The held operations in chain order (null ones skipped).
    template <class F>
    void each_held(F&& f) const;
    template <class Key>
    bool advance_by(coordinate_point& point, int number, const Key& key, coordinate_kind kind);
    template <class Key>
    bool retreat_by(coordinate_point& point, int number, const Key& key, coordinate_kind kind);
    coordinate_point run(const coordinate_point& point, bool forward);

    std::unique_ptr<operation> source_projection_;
    std::unique_ptr<operation> shift_;
    std::unique_ptr<operation> target_projection_;
};

}  // namespace Zav::geo2
