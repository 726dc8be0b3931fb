// Authorities and the mixin that carries one: an authority text ("EPSG" for
// the EPSG dataset, "ZAV" for the library's own codes) and a code, -1 for none.
#pragma once

#include <cstdint>
#include <string>

#include "geo2/base/items/named_item.h"

namespace Zav::geo2 {

/// The name is the authority text.
class authority : public named_item {
public:
    authority() = default;
    authority(std::string text, std::int32_t code) : named_item(std::move(text)), code_(code) {}

    std::int32_t code() const noexcept { return code_; }
    void set_code(std::int32_t code) noexcept { code_ = code; }

    friend bool operator==(const authority& a, const authority& b)
    {
        return a.code_ == b.code_ && a.name() == b.name();
    }

private:
    std::int32_t code_ = -1;
};

class authorized_item {
public:
    authorized_item() = default;
    explicit authorized_item(authority a) : authority_(std::move(a)) {}
    authorized_item(const authorized_item&) = default;
    authorized_item(authorized_item&&) noexcept = default;
    authorized_item& operator=(const authorized_item&) = default;
    authorized_item& operator=(authorized_item&&) noexcept = default;
    virtual ~authorized_item() = default;

    /// The authority (text and code) by value.
    authority get_authority() const { return authority_; }
    const std::string& authority_name() const noexcept { return authority_.name(); }
    std::int32_t authority_code() const noexcept { return authority_.code(); }

    /// Copies text and code.
    void set_authority(const authority& a)
    {
        if (&a != &authority_)
            authority_ = a;
    }
    /// Replaces only the text.
    void set_authority_name(const std::string& text) { authority_.set_name(text); }

protected:
    authority authority_;
};

}  // namespace Zav::geo2
