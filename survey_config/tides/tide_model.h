// CTideModel: the tide settings that objects and computations refer to,
// holding the tide sources (and, once they exist here, the tide strategies,
// which come first).
#pragma once

#include "survey_config/tides/tide_sources.h"

namespace Zav::Tides {

// The tide settings objects and computations refer to. Its strategies
// collection comes first in order once the strategies join it.
class CTideModel {
public:
    CTideSources& Sources() { return sources_; }
    const CTideSources& Sources() const { return sources_; }

private:
    CTideSources sources_;
};

} // namespace Zav::Tides
