// The interface through which an operation reaches the coordinate manager
// that holds it: its neighbours by type, kind, datum index or name, point
// conversion to another datum and kind, and the manager's two error policies,
// which take the place of an operation's own when their mode is not 0. An
// operation never owns its owner.
#pragma once

#include <string>

#include "geo2/engine/operations/coordinate_kind.h"

namespace Zav::geo2 {

class coordinate_point;
class error_policy;
class operation;

class operation_owner {
public:
    virtual ~operation_owner() = default;

    /// An operation of `type` serving (index, kind), or null.
    virtual operation* find_operation(int type, coordinate_kind kind, int index) = 0;
    /// The same with the system name mapped to its datum index.
    virtual operation* find_operation(int type, coordinate_kind kind, const std::string& name) = 0;
    /// The first operation serving (kind, index), or null.
    virtual operation* find_operation(coordinate_kind kind, int index) = 0;
    /// The first operation serving (kind, name), or null.
    virtual operation* find_operation(coordinate_kind kind, const std::string& name) = 0;
    /// The operation of `type` whose datum index is `index`, or null.
    virtual operation* find_operation_by_type(int type, int index) = 0;
    /// The same by name.
    virtual operation* find_operation_by_type(int type, const std::string& name) = 0;
    /// Converts the point in place to (datum index, kind).
    virtual void convert_point(coordinate_point& point, int index, coordinate_kind kind) = 0;
    /// Converts the point in place to (system name, kind).
    virtual void convert_point(coordinate_point& point, const std::string& name, coordinate_kind kind) = 0;
    /// Sets the mode of the owner's result policy and clears its message.
    virtual void set_result_policy_mode(int mode) = 0;
    /// The owner's result policy (used for inputs an operation has no result
    /// for) in place of the operation's own when its mode is not 0.
    virtual error_policy& result_policy() = 0;
    /// Sets the mode of the owner's input policy and clears its message.
    virtual void set_input_policy_mode(int mode) = 0;
    /// The owner's input policy (used for points of a foreign system).
    virtual error_policy& input_policy() = 0;

protected:
    operation_owner() = default;
    operation_owner(const operation_owner&) = default;
    operation_owner& operator=(const operation_owner&) = default;
};

}  // namespace Zav::geo2
