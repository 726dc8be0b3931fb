// The mixin through which a definition (transformation, datum, projection,
// shift model) creates its operation on first request and keeps it. The
// first get_operation creates and publishes the operation under the
// builder's own lock; later calls read the published pointer without one.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "geo2/engine/operations/operation.h"

namespace Zav::geo2 {

class operation_builder {
public:
    /// No cached operation.
    operation_builder() = default;
    /// A clone of the other's cached operation, when it has one.
    operation_builder(const operation_builder& other);
    /// Takes the other's cached operation over; the other is left empty.
    operation_builder(operation_builder&& other) noexcept;
    /// Drops the own cached operation, then keeps a clone of the other's.
    operation_builder& operator=(const operation_builder& other);
    /// Drops the own, takes the other's over.
    operation_builder& operator=(operation_builder&& other) noexcept;
    /// Virtual, so a definition held through its builder base is deleted
    /// whole.
    virtual ~operation_builder() = default;

    /// A new operation, owned by the caller; null when the definition cannot
    /// build one.
    virtual std::unique_ptr<operation> create_operation() const = 0;
    /// The operation type create_operation produces.
    virtual int operation_type() const = 0;

    /// The cached operation; created through create_operation() on the first
    /// call (once, even when threads ask at the same time). The builder keeps
    /// it; null, and nothing cached, when create_operation() gives null.
    operation* get_operation();
    /// The cached operation without creating one.
    operation* current_operation() const noexcept { return published_.load(std::memory_order_acquire); }
    /// Exchanges the cached operations.
    void swap(operation_builder& other) noexcept;
    /// Drops the cached operation.
    void reset() noexcept;

private:
    void hold(std::unique_ptr<operation> op) noexcept;

    mutable std::mutex lock_;
    std::unique_ptr<operation> cached_;
    std::atomic<operation*> published_{nullptr};
};

}  // namespace Zav::geo2
