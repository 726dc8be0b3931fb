// The transform that changes nothing: its own inverse, tag 'iden'.
#pragma once

#include "geo2/engine/operations/transform.h"

namespace Zav::geo2 {

class identity final : public transform {
public:
    /// out = in.
    vertex& apply(vertex& out, const vertex& in) const override
    {
        out = in;
        return out;
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<identity>(); }
    std::unique_ptr<transform> inverse() const override { return std::make_unique<identity>(); }
    const std::type_info& type_descriptor() const override { return typeid(identity); }
    std::uint32_t tag() const override { return make_tag("iden"); }
};

}  // namespace Zav::geo2
