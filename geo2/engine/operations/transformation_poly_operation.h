// The operation of a polynomial transformation: between two geocentric
// systems it takes a point to geographic coordinates on the source datum
// (through that datum's operation, found through the owner on first use),
// adds the polynomial shift in degrees, and carries the result to the
// target datum; the reverse inverts the shift by fixed-point iteration.
// Heights come from a matrix operation when the definition has one.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "geo2/base/items/area_of_use.h"
#include "geo2/engine/operations/transform.h"
#include "geo2/engine/operations/transformation_operation.h"

namespace Zav::geo2 {

class transformation_poly_operation : public transformation_operation {
public:
    /// Type 5, 0x1011 on both sides, empty names. Takes the three objects
    /// over (each may be null); working kind 0x0112 and its tolerance.
    transformation_poly_operation(std::unique_ptr<transform> polynomial, std::unique_ptr<transform> evaluation_offset,
                                  double source_scale, double target_scale, const area_of_use<double>& area,
                                  std::unique_ptr<operation> height_operation);
    /// Clones of the transforms and the height operation; no datum
    /// operations.
    transformation_poly_operation(const transformation_poly_operation& other);
    ~transformation_poly_operation() override;

    /// Drops the five owned objects.
    void release() override;
    std::unique_ptr<operation> clone() const override;
    /// invalid_transformation without owner or datum operations; else the
    /// cached pattern with the polynomial shift added.
    coordinate_point forward(const coordinate_point& point) override;
    /// The same with the shift inverted by at most 20 evaluations.
    coordinate_point reverse(const coordinate_point& point) override;
    void invalidate() override;
    void set_source_index(int index) override;
    void set_source_name(const std::string& name) override;
    void set_target_index(int index) override;
    void set_target_name(const std::string& name) override;

    /// Drops both transforms, then keeps each one given.
    void set_transforms(std::unique_ptr<transform> polynomial, std::unique_ptr<transform> evaluation_offset);
    void set_height_operation(std::unique_ptr<operation> height_operation);
    /// The kind the polynomial works in, with its tolerance.
    void set_working_kind(coordinate_kind kind);
    /// Finds and clones the missing datum operations through the owner
    /// (type 1, kind 0x0112, each side's name); once, under a lock.
    void resolve_datum_operations();

    /// The shifted vertex in the working kind: clamped into a named proper
    /// area, moved by the evaluation offset and scaled, the shifts added
    /// to the unclamped input; the height passes unchanged. Throws
    /// invalid_transformation without a polynomial.
    vertex apply_shift(const vertex& v) const;
    /// The point carried by the shift (forward) or its iterated inverse.
    coordinate_point apply_polynomial(const coordinate_point& point, bool forward);

    coordinate_kind working_kind() const noexcept { return working_kind_; }
    double working_tolerance() const noexcept { return working_tolerance_; }
    const transform* polynomial() const noexcept { return polynomial_.get(); }
    const transform* evaluation_offset() const noexcept { return evaluation_offset_.get(); }
    const operation* height_operation() const noexcept { return height_operation_.get(); }
    const operation* source_datum_operation() const noexcept { return source_datum_.load(); }
    const operation* target_datum_operation() const noexcept { return target_datum_.load(); }
    const area_of_use<double>& area() const noexcept { return area_; }

private:
    coordinate_point convert(const coordinate_point& point, bool forward);
    double height_from_matrix(coordinate_point reference, const coordinate_point& w, bool forward);
    bool area_is_clamping() const noexcept;
    void drop_datum_operations() noexcept;

    coordinate_kind working_kind_ = kind_geographic_radians;
    std::unique_ptr<transform> polynomial_;
    std::unique_ptr<transform> evaluation_offset_;
    double source_scale_ = 1.0;
    double target_scale_ = 1.0;
    double working_tolerance_ = 0;
    area_of_use<double> area_;
    std::unique_ptr<operation> height_operation_;
    // Found lazily and shared by all threads: published once under the
    // lock, read without it afterwards.
    std::atomic<operation*> source_datum_{nullptr};
    std::atomic<operation*> target_datum_{nullptr};
    std::mutex resolve_lock_;
};

}  // namespace Zav::geo2
