// Small services of the WKT reader and writer and of the grid loaders: the
// grid-name tests, unit and authority assignment, the reading of AUTHORITY
// nodes, and the list of named parameters a reader collects while it reads
// a method.
#pragma once

#include <string>
#include <vector>

#include "geo2/base/items/authority.h"
#include "geo2/base/items/unit_of_measure.h"
#include "geo2/base/wkt/const_wkt_object.h"

namespace Zav::geo2 {

/// The name holds "ostn02" (letters compared without regard to case).
bool is_ostn02_grid(const std::string& name);
/// The name holds "hpgn".
bool is_hpgn_grid(const std::string& name);
/// The name holds "ostn15".
bool is_ostn15_grid(const std::string& name);

/// Name, alias, authority and factor; the type only when the source's is
/// not 0.
void assign_unit(unit_of_measure& target, const unit_of_measure& source);

/// An AUTHORITY node with exactly two values: text and code (integer);
/// true. Anything else: false, `out` unchanged.
bool read_authority(const wkt::const_wkt_object_interface& node, authority& out);
/// The first AUTHORITY child of `parent`, read with read_authority; false
/// when there is none.
bool find_authority(const wkt::const_wkt_object_node& parent, authority& out);
/// Appends the message to the reader's error text; false, so a reading step
/// can fail in one statement.
bool append_error(std::string& error_text, const std::string& message);

/// A named parameter as read: its name, its value text and its unit.
struct parameter_record {
    std::string name;
    std::string value;
    unit_of_measure unit = unit_of_measure();
};
using parameter_list = std::vector<parameter_record>;

/// The first record whose name equals the name upper-cased (ASCII letters
/// only, whatever the locale), or end().
parameter_list::const_iterator find_parameter(const parameter_list& list, const std::string& name);
/// Copies the found record (unit through assign_unit) into `out`; false when
/// none is found.
bool take_parameter(const parameter_list& list, const std::string& name, parameter_record& out);
/// A copy of the found record, or an empty one with the unnamed unit.
parameter_record parameter(const parameter_list& list, const std::string& name);
/// The value read as a number (0 without one); converted into `unit` when
/// the record's unit is named with a factor above the tolerance and `unit`'s
/// factor is above it too; otherwise as read.
double value_in(const parameter_record& record, const unit_of_measure& unit);

}  // namespace Zav::geo2
