// The datum-level naming shared by geodetic, vertical and engineering datums:
// the datum's own name, index, authority text and code, beside the names of
// the reference system that uses it.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/index_item.h"

namespace Zav::geo2 {

class datum_item {
public:
    /// Index −1, empty authority text, code −1.
    explicit datum_item(const std::string& name = {}) : datum_(name, -1, authority()) {}
    datum_item(const datum_item&) = default;
    datum_item(datum_item&&) noexcept = default;
    datum_item& operator=(const datum_item&) = default;
    datum_item& operator=(datum_item&&) noexcept = default;
    virtual ~datum_item() = default;

    /// The whole record (name, index, authority text and code).
    const authorized_index_item& datum() const noexcept { return datum_; }

    const std::string& datum_name() const noexcept { return datum_.name(); }
    void set_datum_name(const std::string& name) { datum_.set_name(name); }
    std::int32_t datum_index() const noexcept { return datum_.index(); }
    void set_datum_index(std::int32_t index) { datum_.set_index(index); }
    const std::string& datum_authority_name() const noexcept { return datum_.authority_name(); }
    std::int32_t datum_authority_code() const noexcept { return datum_.authority_code(); }

    /// The authority text, and the code read from the start of `code_text` as
    /// a decimal integer; −1 when the text does not begin with one (so
    /// "EPSG:6326" gives −1).
    void set_authority(const std::string& text, const std::string& code_text);

private:
    authorized_index_item datum_;
};

}  // namespace Zav::geo2
