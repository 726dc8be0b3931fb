// CTideStrategies: the tide strategies of a tide model, with the find by
// kind that shares disabled and MWLM strategies between objects.
#pragma once

#include "survey_config/tides/tide_collection.h"
#include "survey_config/tides/tide_strategy.h"

namespace Zav::Tides {

class CTideStrategies : public CTideCollection<CTideStrategyBase> {
public:
    // The first strategy (in collection order) of that kind; null when none.
    // The collection keeps ownership.
    CTideStrategyBase* FindByKind(int kind) const;
};

} // namespace Zav::Tides
