// CTideModel: the tide settings that objects and computations refer to: the
// tide strategies (first) and the tide sources they name by id.
#pragma once

#include "survey_config/tides/tide_sources.h"
#include "survey_config/tides/tide_strategies.h"

namespace Zav::Tides {

// The tide settings objects and computations refer to; owns both collections.
class CTideModel {
public:
    CTideStrategies& Strategies() { return strategies_; }
    const CTideStrategies& Strategies() const { return strategies_; }
    CTideSources& Sources() { return sources_; }
    const CTideSources& Sources() const { return sources_; }

private:
    CTideStrategies strategies_;
    CTideSources sources_;
};

} // namespace Zav::Tides
