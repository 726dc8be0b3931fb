// Names with an alias (an abbreviation or symbol such as "m" or "ft"), and
// the name-alias-authority combination under units, areas and methods.
#pragma once

#include <string>

#include "geo2/base/items/authority.h"
#include "geo2/base/items/named_item.h"

namespace Zav::geo2 {

class alias_item : public named_item {
public:
    alias_item() = default;
    alias_item(std::string name, std::string alias) : named_item(std::move(name)), alias_(std::move(alias)) {}

    const std::string& alias() const noexcept { return alias_; }
    /// Replaces the alias (no-op when given its own alias).
    virtual void set_alias(const std::string& alias)
    {
        if (&alias != &alias_)
            alias_ = alias;
    }

protected:
    std::string alias_;
};

/// Name, alias, authority text and authority code.
class authorized_alias_item : public alias_item, public authorized_item {
public:
    authorized_alias_item() = default;
    authorized_alias_item(std::string name, std::string alias)
        : alias_item(std::move(name), std::move(alias)) {}
    authorized_alias_item(std::string name, std::string alias, authority a)
        : alias_item(std::move(name), std::move(alias)), authorized_item(std::move(a)) {}
    authorized_alias_item(const authorized_alias_item&) = default;
    authorized_alias_item(authorized_alias_item&&) noexcept = default;
    authorized_alias_item& operator=(const authorized_alias_item&) = default;
    authorized_alias_item& operator=(authorized_alias_item&&) noexcept = default;
    ~authorized_alias_item() override = default;
};

}  // namespace Zav::geo2
