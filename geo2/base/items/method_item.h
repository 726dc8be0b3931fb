// The method aspect of a definition: the name, alias and authority of the
// method (for example an EPSG operation-method code) that computes it.
#pragma once

#include <string>

#include "geo2/base/items/alias_item.h"

namespace Zav::geo2 {

class method_item {
public:
    method_item() = default;
    explicit method_item(authorized_alias_item method) : method_(std::move(method)) {}
    method_item(const method_item&) = default;
    method_item(method_item&&) noexcept = default;
    method_item& operator=(const method_item&) = default;
    method_item& operator=(method_item&&) noexcept = default;
    virtual ~method_item() = default;

    const authorized_alias_item& method() const noexcept { return method_; }

    /// A copy of the method name.
    virtual std::string method_name() const { return method_.name(); }
    /// A copy of the method alias.
    virtual std::string get_method_alias() const { return method_.alias(); }
    /// The method's authority (text and code) by value.
    virtual authority get_method_authority() const { return method_.get_authority(); }

    /// The method's authority text and code become those given.
    void set_method_authority(const authority& a) { method_.set_authority(a); }

    /// Alias, name, authority code and text all equal.
    friend bool operator==(const method_item& a, const method_item& b)
    {
        return a.method_.alias() == b.method_.alias() && a.method_.name() == b.method_.name() &&
               a.method_.authority_code() == b.method_.authority_code() &&
               a.method_.authority_name() == b.method_.authority_name();
    }

protected:
    authorized_alias_item method_;
};

}  // namespace Zav::geo2
