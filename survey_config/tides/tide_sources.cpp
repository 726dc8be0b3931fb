// The finds of the tide sources collection.
#include "survey_config/tides/tide_sources.h"

namespace Zav::Tides {

// Searches the collection in order by what a source refers to, not by the source's own id, and
// passes over sources of the other class. The collection keeps ownership of the returned object.
CTideSourceObservation* CTideSources::FindObservationSource(std::uint32_t observationId) const
{
    for (const auto& source : GetItems()) {
        auto* observation = dynamic_cast<CTideSourceObservation*>(source.get());
        if (observation != nullptr && observation->get_observation_id() == observationId) {
            return observation;
        }
    }
    return nullptr;
}

// Only the node is compared, so a second path of the same node is not reached.
CTideSourceFile* CTideSources::FindFileSource(std::uint32_t nodeId) const
{
    for (const auto& source : GetItems()) {
        auto* file = dynamic_cast<CTideSourceFile*>(source.get());
        if (file != nullptr && file->get_node_id() == nodeId) {
            return file;
        }
    }
    return nullptr;
}

} // namespace Zav::Tides
