// A small survey for the tide conversion tests: the object, node and
// observation lists and computations of the computation fixture, a tide
// model, and builders of old tide definition records.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "survey_config/tides/tide_model.h"
#include "tests/survey_config/computations/computation_fixture.h"

inline constexpr int kTideType = 59;

struct TideSurvey : ComputationSurvey {
    CAdjDefList computations;
    Zav::Tides::CTideModel model;

    // A tide observation of system `systemId` at node 11 (made on first use).
    sObsDef* TideObservation(int id, int systemId = 6)
    {
        if (nodes.Find(11) == nullptr) {
            Object(1);
            Node(11, 1);
        }
        return Observation(id, kTideType, systemId, 11);
    }
    // A computation using the observation with that time-out (none: no usage).
    void ComputationUsing(int id, sObsDef* observation, float timeOut)
    {
        auto def = Computation(id);
        if (observation != nullptr) {
            Use(*def, observation, nodes, 0, timeOut);
        }
        computations.Append(def.release());
    }
};

inline sTideDef TideDefinition(int kind, std::initializer_list<int> ids = {})
{
    sTideDef definition{};
    definition.Kind = kind;
    definition.Integer = -1;
    int i = 0;
    for (const int id : ids) {
        definition.Ids[i++] = id;
    }
    return definition;
}

// The strategy with that id in the model; null when none.
inline Zav::Tides::CTideStrategyBase* StrategyOf(const Zav::Tides::CTideModel& model, int id)
{
    for (const auto& strategy : model.Strategies().GetItems()) {
        if (static_cast<int>(strategy->get_id()) == id) {
            return strategy.get();
        }
    }
    return nullptr;
}

inline std::vector<std::uint32_t> SourceIdsOf(const Zav::Tides::CTideModel& model, int id)
{
    const auto* strategy = dynamic_cast<const Zav::Tides::CTideStrategyWithSources*>(StrategyOf(model, id));
    return strategy != nullptr ? strategy->source_ids() : std::vector<std::uint32_t>{};
}
