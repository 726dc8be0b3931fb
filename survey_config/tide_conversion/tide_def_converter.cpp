// The conversion of old tide definitions into strategies and sources of a
// tide model: the run's comparison, the reuse of strategies, the fill step
// of each kind and the time-out taken from the computations.
#include "survey_config/tide_conversion/tide_def_converter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "survey_config/computations/adj_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/types/enumeration_texts.h"

using namespace Zav::Tides;

namespace {

// Observation type "Tide".
constexpr int kTideObservationType = 59;
// The operand of sizeof is not evaluated, so no definition is built here.
constexpr std::size_t kPathWidth = sizeof(sTideDef{}.Paths[0]);

// A path of the definition as text: up to its first NUL inside its bytes.
std::string PathText(const char* path)
{
    // The search stops at the path's own width, so a path without a terminator gives all its bytes
    // and never runs into the next one. Bytes behind the first NUL are ignored, so leftovers there
    // do not make two definitions differ.
    const void* nul = std::memchr(path, 0, kPathWidth);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - path) : kPathWidth;
    return std::string(path, length);
}

// Exact float equality, a NaN never equal.
bool SameFloat(float a, float b)
{
    // A definition with a NaN in a compared float therefore differs even from an exact copy of
    // itself and ends the run when it is repeated.
    return a == b;
}

} // namespace

CTideDefConverter::CTideDefConverter(const CNodeDefList* nodes, const CObsDefList* observations,
                                     const CAdjDefList* computations, CTideModel* tideModel)
    : nodes_(nodes), observations_(observations), computations_(computations), tideModel_(tideModel)
{
}

bool CTideDefConverter::SameDefinition(const sTideDef& a, const sTideDef& b)
{
    if (a.Kind != b.Kind || a.Integer != b.Integer || !SameFloat(a.Real, b.Real) || a.Integer2 != b.Integer2) {
        return false;
    }
    // Compared position by position: the ids 5, 7 and 7, 5 make different definitions even though
    // they name the same sources.
    for (int i = 0; i < 4; ++i) {
        if (a.Ids[i] != b.Ids[i] || PathText(a.Paths[i]) != PathText(b.Paths[i])) {
            return false;
        }
    }
    return SameFloat(a.Real2, b.Real2) && a.Integer3 == b.Integer3 && a.Integer4 == b.Integer4;
}

int CTideDefConverter::Convert(const sTideDef& definition)
{
    if (nodes_ == nullptr || observations_ == nullptr || computations_ == nullptr || tideModel_ == nullptr) {
        return 0;
    }
    // Later definitions are compared with the first one, not with their predecessor, and
    // unchanged_ never becomes true again. For gauge definitions A, A, B, A in an empty model,
    // with every fill succeeding, the second A shares the first strategy, while B and the last A
    // each get a new one.
    if (first_) {
        firstDefinition_ = definition;
        first_ = false;
    } else if (unchanged_ && !SameDefinition(definition, firstDefinition_)) {
        unchanged_ = false;
    }

    // Kind 0 is mapped only after the comparison above, which sees the raw values. A kind 0
    // followed by a kind -1 thus ends the run, although both are disabled.
    const int kind = definition.Kind == 0 ? kTideStrategyDisabled : definition.Kind;
    CTideStrategies& strategies = tideModel_->Strategies();
    // The lookup goes by kind alone, so even the first definition takes up a strategy that was in
    // the model before the run. Disabled and MWLM strategies take no data from a definition, so
    // one of each can serve all objects.
    if (unchanged_ || kind == kTideStrategyDisabled || kind == kTideStrategyMWLM) {
        if (const CTideStrategyBase* existing = strategies.FindByKind(kind)) {
            return static_cast<int>(existing->get_id());
        }
    }

    // A kind for which no strategy can be created ends here with 0.
    std::unique_ptr<CTideStrategyBase> strategy = CreateTideStrategy(kind);
    if (strategy == nullptr) {
        return 0;
    }
    strategy->set_name(GetTideStrategyText(kind).GetString());

    bool filled = false;
    // The casts are unchecked and rely on CreateTideStrategy returning the class that belongs to
    // the kind. A kind without a case here leaves filled false, so its strategy is dropped and the
    // result is 0.
    switch (kind) {
    case kTideStrategyDisabled:
        filled = ConvertDisabled(definition, static_cast<CTideStrategyDisabled*>(strategy.get()));
        break;
    case kTideStrategyMWLM:
        filled = ConvertMWLM(definition, static_cast<CTideStrategyMWLM*>(strategy.get()));
        break;
    case kTideStrategyGauge:
        filled = ConvertGauge(definition, static_cast<CTideStrategyGauge*>(strategy.get()));
        break;
    case kTideStrategyFile:
        filled = ConvertFile(definition, static_cast<CTideStrategyFile*>(strategy.get()));
        break;
    case kTideStrategyClosest:
        filled = ConvertClosest(definition, static_cast<CTideStrategyClosest*>(strategy.get()));
        break;
    case kTideStrategyComputed:
        filled = ConvertComputed(definition, static_cast<CTideStrategyComputed*>(strategy.get()));
        break;
    default:
        break;
    }
    if (!filled) {
        return 0;
    }
    // Add may replace the strategy's id when it is 0 or already taken, so the returned id is the
    // one to hand out.
    return static_cast<int>(strategies.Add(std::move(strategy)));
}

// A template because the strategies have settings of different types that share the two time-out
// members.
template <class Settings>
void CTideDefConverter::ApplyTimeout(Settings& settings) const
{
    const float t = computations_->GetMaxTimeoutOfType(kTideObservationType, true, false);
    if (t > 0.0f) {
        settings.timeout = t;
        settings.timeout_enabled = true;
    }
}

void CTideDefConverter::AddOnce(CTideStrategyWithSources& strategy, std::uint32_t sourceId)
{
    // Keeps the order of first addition. A gauge definition that names the same observation twice
    // ends up with one source.
    const auto& ids = strategy.source_ids();
    if (std::find(ids.begin(), ids.end(), sourceId) == ids.end()) {
        strategy.add_source_id(sourceId);
    }
}

void CTideDefConverter::AddObservationSource(const sObsDef* observation, CTideStrategyWithSources& strategy)
{
    // The null test must come first, as the others read the record. A system id of 0 is accepted,
    // only negative ones are not. The id must be positive because it becomes unsigned below, where
    // -1 would turn into 4294967295.
    if (observation == nullptr || observation->Type != kTideObservationType || observation->SystemId < 0 ||
        observation->Id <= 0) {
        return;
    }
    const auto observationId = static_cast<std::uint32_t>(observation->Id);
    CTideSources& sources = tideModel_->Sources();
    // Sources belong to the model and are shared between strategies, so an observation that
    // already has one lends its id instead of getting a second.
    if (const CTideSourceObservation* existing = sources.FindObservationSource(observationId)) {
        AddOnce(strategy, existing->get_id());
        return;
    }
    auto source = MakeObservationSource();
    // Set before Add takes the source over: the pointer is empty afterwards, and
    // FindObservationSource needs this id to find the source again.
    source->set_observation_id(observationId);
    AddOnce(strategy, sources.Add(std::move(source)));
}

bool CTideDefConverter::ConvertGauge(const sTideDef& definition, CTideStrategyGauge* strategy)
{
    // The fill steps are public, so each checks what it uses instead of relying on the test in
    // Convert.
    if (strategy == nullptr || observations_ == nullptr || tideModel_ == nullptr || computations_ == nullptr) {
        return false;
    }
    strategy->settings().integer_setting = definition.Integer;
    strategy->settings().real_setting = definition.Real;
    ApplyTimeout(strategy->settings());
    // An id whose lookup gives null is skipped by AddObservationSource, so unused ids need no test
    // here.
    for (const std::int32_t id : definition.Ids) {
        AddObservationSource(observations_->Find(id), *strategy);
    }
    return strategy->source_count() > 0;
}

bool CTideDefConverter::ConvertFile(const sTideDef& definition, CTideStrategyFile* strategy)
{
    if (strategy == nullptr || nodes_ == nullptr || tideModel_ == nullptr || computations_ == nullptr) {
        return false;
    }
    strategy->settings().integer_setting = definition.Integer;
    strategy->settings().real_setting = definition.Real;
    ApplyTimeout(strategy->settings());
    CTideSources& sources = tideModel_->Sources();
    // The index ties id and path together: the node in Ids[i] gets the file in Paths[i].
    for (int i = 0; i < 4; ++i) {
        const sNodeDef* node = nodes_->Find(definition.Ids[i]);
        if (node == nullptr) {
            continue;
        }
        const auto nodeId = static_cast<std::uint32_t>(definition.Ids[i]);
        // Found by the node id alone: an existing source keeps its own path, and the one in this
        // definition is not used.
        if (const CTideSourceFile* existing = sources.FindFileSource(nodeId)) {
            AddOnce(*strategy, existing->get_id());
            continue;
        }
        // Only stored here: whoever opens the file resolves it inside its folders.
        auto source = std::make_unique<CTideSourceFile>();
        source->set_node_id(nodeId);
        source->set_file_path(PathText(definition.Paths[i]));
        AddOnce(*strategy, sources.Add(std::move(source)));
    }
    return strategy->source_count() > 0;
}

bool CTideDefConverter::ConvertClosest(const sTideDef& definition, CTideStrategyClosest* strategy)
{
    if (strategy == nullptr || observations_ == nullptr || tideModel_ == nullptr || computations_ == nullptr) {
        return false;
    }
    strategy->settings().integer_setting = definition.Integer;
    strategy->settings().real_setting = definition.Real;
    ApplyTimeout(strategy->settings());
    // The definition's ids play no part here: the whole observation list is offered, and
    // AddObservationSource picks out the tide observations.
    for (POSITION position = observations_->GetHeadPosition(); position != nullptr;) {
        AddObservationSource(observations_->GetNextRecord(position), *strategy);
    }
    if (strategy->source_count() == 0) {
        return false;
    }
    // The cast keeps the bit pattern, so an Integer2 of -1 is stored as 4294967295.
    strategy->set_second_integer_setting(static_cast<std::uint32_t>(definition.Integer2));
    return true;
}

bool CTideDefConverter::ConvertComputed(const sTideDef& definition, CTideStrategyComputed* strategy)
{
    // This kind has no sources, so it needs only the computations, for the time-out, and cannot
    // fail for want of a source.
    if (strategy == nullptr || computations_ == nullptr) {
        return false;
    }
    auto& settings = strategy->settings();
    settings.integer_setting = definition.Integer;
    settings.real_setting = definition.Real;
    // Integer3, Real2 and Integer4 are used by this kind only; the other fill steps ignore them.
    settings.second_integer_setting = definition.Integer3;
    settings.second_real_setting = definition.Real2;
    ApplyTimeout(settings);
    settings.third_integer_setting = definition.Integer4;
    return true;
}

bool CTideDefConverter::ConvertDisabled(const sTideDef&, CTideStrategyDisabled* strategy)
{
    // There is nothing to fill in, so any existing strategy of this kind is as good as a new one,
    // which is what lets Convert reuse it.
    return strategy != nullptr;
}

bool CTideDefConverter::ConvertMWLM(const sTideDef&, CTideStrategyMWLM* strategy)
{
    return strategy != nullptr;
}
