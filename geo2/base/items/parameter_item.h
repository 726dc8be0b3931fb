// Numbered parameters of a definition: a "given" flag per parameter id and
// the hooks through which the owner rebuilds what depends on its values.
// E is the owner's parameter id enumeration; ids outside 0 .. count-1 are
// answered with false and never touch a flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zav::geo2 {

/// A number from a parameter text; `fallback` when it holds none or a
/// non-finite one.
double parameter_text_number(const std::string& text, double fallback);

template <typename E>
class parameter_item {
public:
    /// All flags clear.
    explicit parameter_item(std::int32_t count) : given_(count > 0 ? std::size_t(count) : 0), count_(count) {}
    parameter_item(const parameter_item&) = default;
    parameter_item(parameter_item&&) noexcept = default;
    parameter_item& operator=(const parameter_item&) = default;
    parameter_item& operator=(parameter_item&&) noexcept = default;
    virtual ~parameter_item() = default;

    std::int32_t parameter_count() const noexcept { return count_; }

    /// Numeric value of a parameter.
    virtual double get_parameter_value(E id) const = 0;
    virtual void set_parameter_value(E id, double value, bool notify) = 0;
    /// Sets a parameter from its text form.
    virtual void set_parameter_text(E id, const std::string& text, bool notify) = 0;
    /// True when the id is in range and its flag is set.
    virtual bool is_parameter_set(E id) const { return in_range(id) && given_[index(id)]; }
    /// Text form of a parameter.
    virtual std::string get_parameter_text(E id) const = 0;
    /// 0 none, 1 length, 2 angle, 3 scale, 4 time (10 to 14 as unit types).
    virtual std::int32_t parameter_value_kind(E id) const = 0;
    virtual bool is_length_parameter(E id) const { return parameter_value_kind(id) % 10 == 1; }
    virtual bool is_angle_parameter(E id) const { return parameter_value_kind(id) % 10 == 2; }
    virtual bool is_scale_parameter(E id) const { return parameter_value_kind(id) % 10 == 3; }
    virtual bool is_time_parameter(E id) const { return parameter_value_kind(id) % 10 == 4; }
    virtual bool is_kind_above_10(E id) const { return parameter_value_kind(id) > 10; }
    /// Rebuilds what depends on the parameters.
    virtual void parameters_changed() = 0;
    /// parameters_changed() when the id is in range, nothing otherwise.
    virtual void notify_parameter(E id)
    {
        if (in_range(id))
            parameters_changed();
    }
    /// Whether a change of this id requires parameters_changed().
    virtual bool notifies_change(E id) const = 0;

    /// Sets a length or angle parameter (kinds 1 and 2, 0.0 when the text
    /// holds no number) or a scale (kind 3, 1.0) from its text; false, and
    /// nothing set, for the other kinds.
    bool set_number_text(E id, const std::string& text, bool notify)
    {
        const std::int32_t kind = parameter_value_kind(id);
        if (kind < 1 || kind > 3)
            return false;
        set_parameter_value(id, parameter_text_number(text, kind == 3 ? 1.0 : 0.0), notify);
        return true;
    }

    /// Sets the id's flag when in range; with `notify` and notifies_change(id),
    /// notify_parameter(id).
    void mark_parameter_set(E id, bool notify)
    {
        if (in_range(id))
            given_[index(id)] = true;
        if (notify && notifies_change(id))
            notify_parameter(id);
    }

    /// Sets the flags of three ids (each when in range); with `notify` and any
    /// of them notifying, notify_parameter once with the highest id.
    void set_given(E a, E b, E c, bool notify)
    {
        for (E id : {a, b, c})
            if (in_range(id))
                given_[index(id)] = true;
        if (notify && (notifies_change(a) || notifies_change(b) || notifies_change(c))) {
            E highest = a;
            if (static_cast<std::int64_t>(b) > static_cast<std::int64_t>(highest))
                highest = b;
            if (static_cast<std::int64_t>(c) > static_cast<std::int64_t>(highest))
                highest = c;
            notify_parameter(highest);
        }
    }

protected:
    bool in_range(E id) const noexcept
    {
        const auto i = static_cast<std::int64_t>(id);
        return i >= 0 && i < count_;
    }
    static std::size_t index(E id) noexcept { return static_cast<std::size_t>(id); }

    std::vector<bool> given_;
    std::int32_t count_;
};

}  // namespace Zav::geo2
