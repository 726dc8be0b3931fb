// datums_item, the mixin of the vertical and engineering datums with three
// reference items: a first and a second reference, and the transformation
// that leads to the datum (its name and authority).
#pragma once

#include "geo2/base/items/index_item.h"

namespace Zav::geo2 {

class datums_item {
public:
    /// Three items with empty names, index -1, empty authority, code -1.
    datums_item() = default;
    datums_item(const datums_item&) = default;
    datums_item(datums_item&&) noexcept = default;
    datums_item& operator=(const datums_item&) = default;
    datums_item& operator=(datums_item&&) noexcept = default;
    virtual ~datums_item() = default;

    const authorized_index_item& first_reference() const noexcept { return first_; }
    authorized_index_item& first_reference() noexcept { return first_; }
    const authorized_index_item& second_reference() const noexcept { return second_; }
    authorized_index_item& second_reference() noexcept { return second_; }
    const authorized_index_item& transformation_reference() const noexcept { return transformation_; }
    authorized_index_item& transformation_reference() noexcept { return transformation_; }

    /// The three items back to their defaults.
    void reset_references() { *this = datums_item(); }

private:
    authorized_index_item first_{{}, -1, authority()};
    authorized_index_item second_{{}, -1, authority()};
    authorized_index_item transformation_{{}, -1, authority()};
};

}  // namespace Zav::geo2
