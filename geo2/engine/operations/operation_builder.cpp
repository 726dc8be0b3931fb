// Creating, publishing, copying and handing over the cached operation.
#include "geo2/engine/operations/operation_builder.h"

#include <utility>

namespace Zav::geo2 {

namespace {

// Creates an operation on first request and hands it out as a raw pointer. cached_ owns the
// object, while published_ mirrors its address so that later requests skip the lock. Copying a
// builder clones the operation; moving or swapping transfers the same object.
std::unique_ptr<operation> clone_operation(const operation* op)
{
    return op != nullptr ? op->clone() : nullptr;
}

}  // namespace

operation_builder::operation_builder(const operation_builder& other)
{
    std::lock_guard guard(other.lock_);
    hold(clone_operation(other.cached_.get()));
}

operation_builder::operation_builder(operation_builder&& other) noexcept
{
    std::lock_guard guard(other.lock_);
    hold(std::move(other.cached_));
    other.published_.store(nullptr, std::memory_order_release);
}

operation_builder& operation_builder::operator=(const operation_builder& other)
{
    if (this == &other)
        return *this;
    // Cloning under the other lock alone means the two locks are never held together, and a clone
    // that throws leaves this builder unchanged.
    std::unique_ptr<operation> copy;
    {
        std::lock_guard guard(other.lock_);
        copy = clone_operation(other.cached_.get());
    }
    std::lock_guard guard(lock_);
    hold(std::move(copy));
    return *this;
}

operation_builder& operation_builder::operator=(operation_builder&& other) noexcept
{
    if (this == &other)
        return *this;
    std::scoped_lock guard(lock_, other.lock_);
    hold(std::move(other.cached_));
    other.published_.store(nullptr, std::memory_order_release);
    return *this;
}

// Destroys the operation held before, so pointers get_operation returned earlier must no longer be
// in use.
void operation_builder::hold(std::unique_ptr<operation> op) noexcept
{
    cached_ = std::move(op);
    published_.store(cached_.get(), std::memory_order_release);
}

operation* operation_builder::get_operation()
{
    // Acquire pairs with the release store in hold, making the operation's construction visible
    // here.
    if (operation* op = published_.load(std::memory_order_acquire))
        return op;
    std::lock_guard guard(lock_);
    // Another thread may have created it during the wait for the lock. A null creation is not
    // remembered; the next call tries again.
    if (!cached_) {
        std::unique_ptr<operation> created = create_operation();
        if (created)
            hold(std::move(created));
    }
    return cached_.get();
}

void operation_builder::swap(operation_builder& other) noexcept
{
    if (this == &other)
        return;
    std::scoped_lock guard(lock_, other.lock_);
    // Only ownership changes, so pointers already handed out stay valid.
    cached_.swap(other.cached_);
    published_.store(cached_.get(), std::memory_order_release);
    other.published_.store(other.cached_.get(), std::memory_order_release);
}

void operation_builder::reset() noexcept
{
    std::lock_guard guard(lock_);
    hold(nullptr);
}

}  // namespace Zav::geo2
