// CTideDefConverter: turns a run of old tide definition records (sTideDef)
// into strategies and sources of one tide model, sharing a strategy between
// objects while their definitions are all equal. It reads the node,
// observation and computation lists, so it lives above the computations and
// the tide model area.
#pragma once

#include "survey_config/tides/tide_def.h"
#include "survey_config/tides/tide_model.h"

class CAdjDefList;
class CNodeDefList;
class CObsDefList;
struct sObsDef;

class CTideDefConverter {
public:
    // Stores the four pointers; the caller owns them and they must outlive
    // the converter. Any of them null: every Convert gives 0.
    CTideDefConverter(const CNodeDefList* nodes, const CObsDefList* observations, const CAdjDefList* computations,
                      Zav::Tides::CTideModel* tideModel);

    // The id of the strategy for `definition`, 0 when none was made. While
    // every definition so far equals the first one, and always for disabled
    // (kind 0 or -1) and MWLM definitions, a strategy of the kind already in
    // the model is reused. A new strategy is named after its kind and filled
    // by the step of its kind; one whose fill step fails is dropped (sources
    // it added stay in the model).
    int Convert(const sTideDef& definition);

    // The fill steps, each false for a null strategy. Gauge, file and
    // closest: false when the strategy ends with no source. A named
    // observation or node that has a source in the model already lends that
    // source's id (once per strategy); others get a new source.
    bool ConvertGauge(const sTideDef& definition, Zav::Tides::CTideStrategyGauge* strategy);
    bool ConvertFile(const sTideDef& definition, Zav::Tides::CTideStrategyFile* strategy);
    bool ConvertClosest(const sTideDef& definition, Zav::Tides::CTideStrategyClosest* strategy);
    bool ConvertComputed(const sTideDef& definition, Zav::Tides::CTideStrategyComputed* strategy);
    bool ConvertDisabled(const sTideDef& definition, Zav::Tides::CTideStrategyDisabled* strategy);
    bool ConvertMWLM(const sTideDef& definition, Zav::Tides::CTideStrategyMWLM* strategy);

    bool IsFirst() const { return first_; }
    bool IsUnchanged() const { return unchanged_; }

    // Whether two definitions are equal as the run compares them: kind, the
    // settings (a NaN counts as different), each id together with its path
    // (as zero-terminated texts within their 261 bytes) and the computed
    // fields.
    static bool SameDefinition(const sTideDef& a, const sTideDef& b);

private:
    // The largest tide time-out of the computations (0: some tide usage has
    // none); t > 0 sets and enables the time-out pair, else it is kept.
    template <class Settings>
    void ApplyTimeout(Settings& settings) const;
    // Adds the observation's source to the strategy: its existing one, or a
    // new observation source. Skips none, non-tide and system-less ones.
    void AddObservationSource(const sObsDef* observation, Zav::Tides::CTideStrategyWithSources& strategy);
    static void AddOnce(Zav::Tides::CTideStrategyWithSources& strategy, std::uint32_t sourceId);

    bool first_ = true;
    bool unchanged_ = true;
    sTideDef firstDefinition_{};
    const CNodeDefList* nodes_;
    const CObsDefList* observations_;
    const CAdjDefList* computations_;
    Zav::Tides::CTideModel* tideModel_;
};
