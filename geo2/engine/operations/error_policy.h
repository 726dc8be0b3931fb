// What an operation does with an input it cannot handle: pass it through
// (mode 1, and any unknown mode), replace it by quiet NaN (2) or throw
// geo_error with the composed message (3). Mode 0 marks an unset policy of
// the coordinate manager, which then leaves the operation's own in charge.
#pragma once

#include <string>

#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

class coordinate_point;
class operation;

class error_policy {
public:
    static constexpr int kNotSet = 0;
    static constexpr int kPassThrough = 1;
    static constexpr int kQuietNaN = 2;
    static constexpr int kThrow = 3;

    /// The mode and an empty message.
    explicit error_policy(int mode = kPassThrough) : mode_(mode) {}
    error_policy(const error_policy&) = default;
    error_policy& operator=(const error_policy&) = default;
    virtual ~error_policy() = default;

    /// Sets the mode and clears the message.
    void set_mode(int mode)
    {
        mode_ = mode;
        message_.clear();
    }
    int mode() const noexcept { return mode_; }
    void set_message_text(std::string text) { message_ = std::move(text); }
    const std::string& message() const noexcept { return message_; }

    /// "Invalid Input in operation: <type name>, input: <input>, expected:
    /// <expected>", the points written by coordinate_point::to_string.
    void set_message(const coordinate_point& input, const coordinate_point& expected, const operation& raiser);

    /// out = v; mode 2 then sets z (height_only) or x, y and z to quiet NaN;
    /// mode 3 throws geo_error with the message ("Unknown error" when
    /// empty); other modes leave the copy. Returns out.
    vertex& apply(vertex& out, const vertex& v, bool height_only) const;

private:
    int mode_;
    std::string message_;
};

}  // namespace Zav::geo2
