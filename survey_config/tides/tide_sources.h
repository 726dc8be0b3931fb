// CTideSources: the tide sources of a tide model, with the finds by
// observation and by node file.
#pragma once

#include <cstdint>

#include "survey_config/tides/tide_collection.h"
#include "survey_config/tides/tide_source.h"

namespace Zav::Tides {

class CTideSources : public CTideCollection<CTideSourceBase> {
public:
    // The first observation source of that observation; null when none.
    CTideSourceObservation* FindObservationSource(std::uint32_t observationId) const;
    // The first file source of that node; null when none.
    CTideSourceFile* FindFileSource(std::uint32_t nodeId) const;
};

} // namespace Zav::Tides
