// The smallest building block of geodetic definitions: a name. Every mixin
// that names something (authorities, aliases, statuses, indexes) derives
// from it.
#pragma once

#include <string>

namespace Zav::geo2 {

class named_item {
public:
    named_item() = default;
    explicit named_item(std::string name) : name_(std::move(name)) {}
    named_item(const named_item&) = default;
    named_item(named_item&&) noexcept = default;
    named_item& operator=(const named_item&) = default;
    named_item& operator=(named_item&&) noexcept = default;
    virtual ~named_item() = default;

    const std::string& name() const noexcept { return name_; }
    /// Replaces the name (no-op when given its own name).
    void set_name(const std::string& name)
    {
        if (&name != &name_)
            name_ = name;
    }

protected:
    std::string name_;
};

}  // namespace Zav::geo2
