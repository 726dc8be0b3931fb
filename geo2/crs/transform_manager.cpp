// The list of coordinate managers: copies in, stable pointers out, and the
// calls that build or test every manager of the list.
#include "geo2/crs/transform_manager.h"

namespace Zav::geo2 {

// Holds coordinate managers through unique pointers, so growth of the vector moves the pointers
// and not the managers. Managers come in as copies and go out as plain pointers that the list
// still owns. Each call takes the mutex of the list it reads or changes, and the whole-list calls
// keep it until their loop ends.
transform_manager::transform_manager(const transform_manager& other)
{
    lock_t guard(other.mutex_);
    managers_.reserve(other.managers_.size());
    for (const auto& m : other.managers_)
        managers_.push_back(std::make_unique<geo2::coordinate_manager>(*m));
}

transform_manager::~transform_manager() = default;

transform_manager& transform_manager::append_all(const transform_manager& other)
{
    if (&other == this)
        return *this;
    // Copying into a local list first means that a copy that throws leaves this list unchanged,
    // and that two lists appended to each other at once can't deadlock.
    std::vector<std::unique_ptr<geo2::coordinate_manager>> copies;
    {
        lock_t guard(other.mutex_);
        copies.reserve(other.managers_.size());
        for (const auto& m : other.managers_)
            copies.push_back(std::make_unique<geo2::coordinate_manager>(*m));
    }
    lock_t guard(mutex_);
    for (auto& m : copies)
        managers_.push_back(std::move(m));
    return *this;
}

int transform_manager::add_coordinate_manager(const geo2::coordinate_manager& manager)
{
    // Copied before locking, so a slow copy doesn't hold up other callers.
    auto copy = std::make_unique<geo2::coordinate_manager>(manager);
    lock_t guard(mutex_);
    managers_.push_back(std::move(copy));
    return static_cast<int>(managers_.size()) - 1;
}

geo2::coordinate_manager* transform_manager::coordinate_manager(int index)
{
    lock_t guard(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= managers_.size())
        return nullptr;
    return managers_[static_cast<std::size_t>(index)].get();
}

const geo2::coordinate_manager* transform_manager::coordinate_manager(int index) const
{
    lock_t guard(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= managers_.size())
        return nullptr;
    return managers_[static_cast<std::size_t>(index)].get();
}

std::size_t transform_manager::size() const
{
    lock_t guard(mutex_);
    return managers_.size();
}

void transform_manager::build_all()
{
    lock_t guard(mutex_);
    // If one build throws, the managers after it are not built in this call.
    for (auto& m : managers_)
        m->build();
}

void transform_manager::rebuild_built()
{
    lock_t guard(mutex_);
    for (auto& m : managers_)
        m->rebuild_if_built();
}

void transform_manager::build_unbuilt()
{
    lock_t guard(mutex_);
    for (auto& m : managers_)
        m->build_if_not_built();
}

bool transform_manager::all_ready() const
{
    lock_t guard(mutex_);
    // Without this test the loop would report an empty list as ready.
    if (managers_.empty())
        return false;
    for (const auto& m : managers_)
        if (!m->is_ready())
            return false;
    return true;
}

}  // namespace Zav::geo2
