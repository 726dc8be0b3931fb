// Plate carrée: the pair's clones and inverses (both directions are the
// identity).
#include "geo2/engine/projections/plate_carree.h"


namespace Zav::geo2 {

namespace {

// Both directions pass the point through unchanged, so identity serves as the projection and as
// its check. The work left lies in forward_checked and reverse_checked, which each apply calls
// with it, and in the clones and twins that carry the settings across.
vertex identity(const vertex& p) noexcept { return p; }

}  // namespace

vertex& plate_carree::apply(vertex& out, const vertex& in) const
{
    return out = forward_checked(in, identity, identity);
}

std::unique_ptr<transform> plate_carree::clone() const { return std::make_unique<plate_carree>(*this); }

std::unique_ptr<transform> plate_carree::inverse() const { return std::make_unique<reverse_plate_carree>(*this); }

vertex& reverse_plate_carree::apply(vertex& out, const vertex& in) const
{
    return out = reverse_checked(in, identity, identity);
}

std::unique_ptr<transform> reverse_plate_carree::clone() const { return std::make_unique<reverse_plate_carree>(*this); }

std::unique_ptr<transform> reverse_plate_carree::inverse() const
{
    // The cast picks the forward part of this object, so the copy has the forward type and the
    // same settings.
    return std::make_unique<plate_carree>(static_cast<const plate_carree&>(*this));
}

}  // namespace Zav::geo2
