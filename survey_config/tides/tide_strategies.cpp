// The find of the tide strategies collection.
#include "survey_config/tides/tide_strategies.h"

namespace Zav::Tides {

CTideStrategyBase* CTideStrategies::FindByKind(int kind) const
{
    for (const auto& strategy : GetItems()) {
        if (strategy->kind() == kind) {
            return strategy.get();
        }
    }
    return nullptr;
}

} // namespace Zav::Tides
