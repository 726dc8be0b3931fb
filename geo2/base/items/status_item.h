// A status code for definitions (0 after construction; the meaning of other
// values belongs to the definitions), alone and with an authority.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/authority.h"
#include "geo2/base/items/named_item.h"

namespace Zav::geo2 {

/// The status values; only 0 (the default) and 11 have a fixed meaning here.
using status_type_t = std::int32_t;

template <typename Status = status_type_t>
class status_item : public named_item {
public:
    status_item() = default;
    explicit status_item(std::string name) : named_item(std::move(name)) {}

    std::int32_t status() const noexcept { return status_; }
    virtual void set_status(std::int32_t status) { status_ = status; }
    /// True when the status is above 0.
    virtual bool has_status() const { return status_ > 0; }
    virtual bool is_status_11() const { return status_ == 11; }

protected:
    std::int32_t status_ = 0;
};

class authorized_status_item : public status_item<status_type_t>, public authorized_item {
public:
    authorized_status_item() = default;
    /// Status 0, empty authority, code -1.
    explicit authorized_status_item(std::string name) : status_item(std::move(name)) {}
    ~authorized_status_item() override = default;
};

}  // namespace Zav::geo2
