// The transform: one mathematical step from a vertex to a vertex that knows
// its inverse. Transforms keep no mutable state, so one object may be
// applied from several threads at once; what clone() and inverse() hand out
// belongs to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "geo2/engine/operations/coordinate_kind.h"
#include "geo2/engine/operations/vertex.h"

namespace Zav::geo2 {

/// Four ASCII characters packed big-endian: tag("null") == 0x6E756C6C.
constexpr std::uint32_t make_tag(const char (&text)[5]) noexcept
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

class transform {
public:
    virtual ~transform() = default;

    /// Computes the output vertex from `in`, writes it to `out` and returns
    /// `out`. `out` and `in` may be the same object.
    virtual vertex& apply(vertex& out, const vertex& in) const = 0;
    /// A new, independent copy of the same class and state.
    virtual std::unique_ptr<transform> clone() const = 0;
    /// A new transform computing the reverse mapping.
    virtual std::unique_ptr<transform> inverse() const = 0;
    /// The kind the transform expects (0: any).
    virtual coordinate_kind source_kind() const { return 0; }
    /// The kind it produces (0: any).
    virtual coordinate_kind target_kind() const { return 0; }
    /// The run-time type of the concrete class.
    virtual const std::type_info& type_descriptor() const = 0;
    /// The EPSG method code; reverse classes negate their forward class's
    /// code; 0 without one.
    virtual std::int32_t epsg_code() const { return 0; }
    /// The method name, e.g. "Geocentric to Geographic"; empty by default.
    virtual std::string name() const { return {}; }
    /// The four-character class tag.
    virtual std::uint32_t tag() const { return make_tag("null"); }

protected:
    transform() = default;
    transform(const transform&) = default;
    transform& operator=(const transform&) = default;
};

}  // namespace Zav::geo2
