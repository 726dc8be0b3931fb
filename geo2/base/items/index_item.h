// An integer index (-1 for none), alone and with an authority. The
// authorised form is the datum record of the datum definitions and the source
// and target datum references of the transformation definitions.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/authority.h"
#include "geo2/base/items/named_item.h"

namespace Zav::geo2 {

class index_item : public named_item {
public:
    index_item() = default;
    index_item(std::string name, std::int32_t index) : named_item(std::move(name)), index_(index) {}

    std::int32_t index() const noexcept { return index_; }
    /// Both setters store the given integer as the index.
    virtual void set_index(std::int32_t index) { index_ = index; }
    virtual void set_index_value(std::int32_t index) { index_ = index; }

protected:
    std::int32_t index_ = -1;
};

/// Name, index, authority text and code.
class authorized_index_item : public index_item, public authorized_item {
public:
    authorized_index_item() = default;
    authorized_index_item(std::string name, std::int32_t index, authority a)
        : index_item(std::move(name), index), authorized_item(std::move(a)) {}
    authorized_index_item(const authorized_index_item&) = default;
    authorized_index_item(authorized_index_item&&) noexcept = default;
    authorized_index_item& operator=(const authorized_index_item&) = default;
    authorized_index_item& operator=(authorized_index_item&&) noexcept = default;
    ~authorized_index_item() override = default;
};

}  // namespace Zav::geo2
