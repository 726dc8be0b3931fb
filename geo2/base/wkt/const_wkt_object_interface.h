// The read-only view of a WKT node shared by both trees, so that readers of
// WKT (unit reader, model lists, reference-system readers) take either the
// read-only document or an editable tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zav::geo2::wkt {

class const_wkt_object_interface {
public:
    virtual ~const_wkt_object_interface() = default;

    /// Text of value 0; empty when the node has no values.
    virtual std::string name() const = 0;
    /// Whether the node's keyword matches the text (exact in the read-only
    /// tree; a prefix test after leading blanks in the editable tree).
    virtual bool is_keyword(std::string_view keyword) const = 0;
    /// Whether the object is a document root.
    virtual bool is_root() const = 0;
    virtual std::uint32_t value_count() const = 0;
    /// Whether some value equals the text exactly.
    virtual bool has_value(std::string_view text) const = 0;
    /// atoi of value i; 0 at or beyond the count.
    virtual int value_as_int(std::uint32_t index) const = 0;
    /// atof of value i; 0 at or beyond the count.
    virtual double value_as_double(std::uint32_t index) const = 0;
    /// Text of value i; empty at or beyond the count.
    virtual std::string value(std::uint32_t index) const = 0;
    virtual std::uint32_t child_count() const = 0;
    /// The first child, or null.
    virtual const const_wkt_object_interface* first_child() const = 0;
    /// This node when its keyword equals the text, else the first hit among
    /// the children in order, depth first; null when none.
    virtual const const_wkt_object_interface* find(std::string_view keyword) const = 0;
    /// Like find, counting only nodes whose name equals `name` too.
    virtual const const_wkt_object_interface* find_named(std::string_view keyword,
                                                         std::string_view name) const = 0;
    /// The first direct child with that keyword, or null.
    virtual const const_wkt_object_interface* child(std::string_view keyword) const = 0;
    /// The first direct child with that keyword and a value equal to the text.
    virtual const const_wkt_object_interface* child_with_value(std::string_view keyword,
                                                               std::string_view text) const = 0;

protected:
    const_wkt_object_interface() = default;
    const_wkt_object_interface(const const_wkt_object_interface&) = default;
    const_wkt_object_interface& operator=(const const_wkt_object_interface&) = default;
};

}  // namespace Zav::geo2::wkt
