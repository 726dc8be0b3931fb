// The conversion of runs of old tide definitions into the tide model:
// shared strategies while the run is unchanged, existing sources lent to
// later strategies, skipped observations, kinds outside the table, the fill
// of each kind and the time-out taken from the computations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "survey_config/tide_conversion/tide_def_converter.h"
#include "survey_config/types/enumeration_texts.h"
#include "tests/survey_config/tide_conversion/tide_survey.h"

namespace {

using namespace Zav::Tides;

// Feeds definitions to a converter and compares the strategy ids it returns, 0 where it makes
// none, with the strategies and sources that end up in the model. The converter remembers the run
// so far, whether it is the first definition and whether all were equal, so the order of the
// Convert calls is part of what a test checks. The survey is filled first, because observations,
// nodes and computations decide which sources and time-outs a strategy gets.
class TideDefConverterTest : public ::testing::Test {
protected:
    TideSurvey s;
    // Each call starts a new run over the same survey: the converter's memory is fresh, while the
    // strategies and sources already in the model stay.
    CTideDefConverter Converter() { return CTideDefConverter(&s.nodes, &s.observations, &s.computations, &s.model); }
};

// Three equal definitions in a row yield one strategy with one source per observation, and the run
// still counts as unchanged.
TEST_F(TideDefConverterTest, EqualGaugeDefinitionsShareOneStrategy)
{
    s.TideObservation(101);
    s.TideObservation(102);
    CTideDefConverter converter = Converter();
    const sTideDef gauge = TideDefinition(1, {101, 102});
    const int first = converter.Convert(gauge);
    ASSERT_GT(first, 0);
    EXPECT_EQ(first, converter.Convert(gauge));
    EXPECT_EQ(first, converter.Convert(gauge));
    EXPECT_TRUE(converter.IsUnchanged());
    EXPECT_EQ(1u, s.model.Strategies().GetCount());
    EXPECT_EQ(2u, s.model.Sources().GetCount());
    EXPECT_EQ(2u, SourceIdsOf(s.model, first).size());
    const CTideStrategyBase* strategy = StrategyOf(s.model, first);
    // The new strategy takes its name from the text table entry of its kind.
    EXPECT_EQ(std::string(GetTideStrategyText(1).GetString()), strategy->get_name());
    EXPECT_NE(nullptr, s.model.Sources().FindObservationSource(101));
    EXPECT_NE(nullptr, s.model.Sources().FindObservationSource(102));
}

// Decided: a later strategy borrows the sources its observations already
// have, instead of ending with none.
TEST_F(TideDefConverterTest, DifferentGaugeOverTheSameObservationsBorrowsTheirSources)
{
    s.TideObservation(101);
    s.TideObservation(102);
    CTideDefConverter converter = Converter();
    const sTideDef first = TideDefinition(1, {101, 102});
    sTideDef second = first;
    // One differing setting is enough to end the unchanged run.
    second.Integer = 4;
    const int firstId = converter.Convert(first);
    const int secondId = converter.Convert(second);
    ASSERT_GT(secondId, 0);
    EXPECT_NE(firstId, secondId);
    // No second pair of sources is made; both strategies refer to the same two ids.
    EXPECT_EQ(2u, s.model.Sources().GetCount());
    EXPECT_EQ(SourceIdsOf(s.model, firstId), SourceIdsOf(s.model, secondId));
    EXPECT_EQ(4, static_cast<CTideStrategyGauge*>(StrategyOf(s.model, secondId))->settings().integer_setting);
    EXPECT_FALSE(converter.IsUnchanged());
    // Unchanged stays false: a definition equal to the first gets a strategy of its own.
    const int third = converter.Convert(first);
    EXPECT_NE(firstId, third);
    EXPECT_FALSE(converter.IsUnchanged());
    // The first and the third are equal in content but were made separately.
    EXPECT_EQ(3u, s.model.Strategies().GetCount());
}

// The gauge in the middle ends the unchanged run, after which equal gauges would no longer be
// shared. Disabled definitions (0 and -1) and kind -9 still find their earlier strategy.
TEST_F(TideDefConverterTest, DisabledAndMwlmDefinitionsAlwaysShare)
{
    s.TideObservation(101);
    CTideDefConverter converter = Converter();
    const int off = converter.Convert(TideDefinition(0));
    ASSERT_GT(off, 0);
    // Kind 0 of the old definition becomes strategy kind -1, which is why 0 and -1 share.
    EXPECT_EQ(-1, StrategyOf(s.model, off)->kind());
    converter.Convert(TideDefinition(1, {101}));
    EXPECT_FALSE(converter.IsUnchanged());
    EXPECT_EQ(off, converter.Convert(TideDefinition(-1)));
    EXPECT_EQ(off, converter.Convert(TideDefinition(0)));
    const int mwlm = converter.Convert(TideDefinition(-9));
    EXPECT_EQ(mwlm, converter.Convert(TideDefinition(-9)));
    EXPECT_EQ(-9, StrategyOf(s.model, mwlm)->kind());
    // One disabled, one gauge and one of kind -9.
    EXPECT_EQ(3u, s.model.Strategies().GetCount());
}

// The model holds a strategy of the same kind before the run starts. The first definition gets its
// id 40, and neither a strategy nor a source is added.
TEST_F(TideDefConverterTest, StrategyAlreadyInTheModelIsReused)
{
    s.TideObservation(101);
    auto existing = CreateTideStrategy(1);
    existing->set_id(40);
    // The pointer is moved into the model, so the id has to be set before this line.
    s.model.Strategies().Add(std::move(existing));
    CTideDefConverter converter = Converter();
    EXPECT_EQ(40, converter.Convert(TideDefinition(1, {101})));
    EXPECT_EQ(1u, s.model.Strategies().GetCount());
    EXPECT_EQ(0u, s.model.Sources().GetCount());
}

// Ids that lead to no usable tide observation are skipped one by one. If none is left, no strategy
// is made; if one is left, the strategy gets just that one.
TEST_F(TideDefConverterTest, ObservationsThatGiveNoSource)
{
    s.TideObservation(101, -1);             // no system
    s.Observation(103, 12, 6, 11);          // not a tide observation
    s.TideObservation(104);
    {
        CTideDefConverter converter = Converter();
        // No system, another observation type, an empty slot and an id not in the list: all four
        // give nothing, so the result is 0.
        EXPECT_EQ(0, converter.Convert(TideDefinition(1, {101, 103, 0, 999})));
        EXPECT_EQ(0u, s.model.Strategies().GetCount());
        EXPECT_EQ(0u, s.model.Sources().GetCount());
    }
    CTideDefConverter converter = Converter();
    // 104 appears twice but gives one source.
    const int id = converter.Convert(TideDefinition(1, {104, 101, 104, -3}));
    ASSERT_GT(id, 0);
    EXPECT_EQ(1u, SourceIdsOf(s.model, id).size());
    EXPECT_EQ(1u, s.model.Sources().GetCount());
}

TEST_F(TideDefConverterTest, KindsOutsideTheTableAndMissingLists)
{
    s.TideObservation(101);
    CTideDefConverter converter = Converter();
    // The observation is valid, so the 0 comes from the kind alone.
    EXPECT_EQ(0, converter.Convert(TideDefinition(5, {101})));
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
    EXPECT_EQ(0u, s.model.Sources().GetCount());

    // Each of these converters lacks one list or the model. Even a disabled definition, which
    // names no observation, gives 0, and the run does not start: IsFirst stays true.
    CTideDefConverter noNodes(nullptr, &s.observations, &s.computations, &s.model);
    CTideDefConverter noComputations(&s.nodes, &s.observations, nullptr, &s.model);
    CTideDefConverter noModel(&s.nodes, &s.observations, &s.computations, nullptr);
    for (CTideDefConverter* c : {&noNodes, &noComputations, &noModel}) {
        EXPECT_EQ(0, c->Convert(TideDefinition(1, {101})));
        EXPECT_EQ(0, c->Convert(TideDefinition(-1)));
        EXPECT_TRUE(c->IsFirst());
    }
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
    // Called directly with no strategy to fill, both report false.
    EXPECT_FALSE(converter.ConvertGauge(TideDefinition(1, {101}), nullptr));
    EXPECT_FALSE(converter.ConvertDisabled(TideDefinition(-1), nullptr));
}

TEST_F(TideDefConverterTest, NanSettingsCountAsDifferent)
{
    sTideDef a = TideDefinition(-3);
    a.Real = std::numeric_limits<float>::quiet_NaN();
    // NaN never equals itself, so a definition holding one differs even from its own copy.
    EXPECT_FALSE(CTideDefConverter::SameDefinition(a, a));
    sTideDef b = TideDefinition(-2, {5});
    std::strcpy(b.Paths[0], "tide.txt");
    sTideDef c = b;
    // The text ends at index 8, so a change at 10 lies outside what is compared.
    c.Paths[0][10] = 'x';  // after the terminator: the same text
    EXPECT_TRUE(CTideDefConverter::SameDefinition(b, c));
    // The second path was empty in both; the paths beyond the first count as well.
    c.Paths[1][0] = 'y';
    EXPECT_FALSE(CTideDefConverter::SameDefinition(b, c));
    sTideDef d = b;
    d.Integer4 = 2;
    EXPECT_FALSE(CTideDefConverter::SameDefinition(b, d));
}

TEST_F(TideDefConverterTest, FileClosestAndComputedFills)
{
    s.TideObservation(101);
    s.TideObservation(102, -1);
    s.TideObservation(103);
    s.Node(21, 1);
    CTideDefConverter converter = Converter();

    // Node 22 is not in the list and 21 is repeated, which leaves one source.
    sTideDef file = TideDefinition(-2, {21, 22, 21});
    file.Integer = 3;
    file.Real = 0.5f;
    // With no terminator, the reader has to stop at the array's end; the checks allow at most 261
    // characters.
    std::memset(file.Paths[0], 'p', sizeof file.Paths[0]);  // no terminator in its 261 bytes
    const int fileId = converter.Convert(file);
    ASSERT_GT(fileId, 0);
    ASSERT_EQ(1u, SourceIdsOf(s.model, fileId).size());
    const auto* source = s.model.Sources().FindFileSource(21);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(std::string(260, 'p'), source->get_file_path().substr(0, 260));
    EXPECT_LE(source->get_file_path().size(), 261u);
    const auto& fileSettings = static_cast<CTideStrategyFile*>(StrategyOf(s.model, fileId))->settings();
    EXPECT_EQ(3, fileSettings.integer_setting);
    EXPECT_EQ(0.5f, fileSettings.real_setting);

    // The closest kind names no observations and takes the survey's tide observations instead. 102
    // has no system, so two sources remain.
    sTideDef closest = TideDefinition(2);
    closest.Integer2 = 9;
    const int closestId = converter.Convert(closest);
    ASSERT_GT(closestId, 0);
    EXPECT_EQ(2u, SourceIdsOf(s.model, closestId).size());  // 101 and 103
    EXPECT_EQ(9u, static_cast<CTideStrategyClosest*>(StrategyOf(s.model, closestId))->get_second_integer_setting());

    // Every setting has its own value, so two fields swapped in the fill would be noticed.
    sTideDef computed = TideDefinition(-3);
    computed.Integer = 7;
    computed.Real = 1.25f;
    computed.Real2 = 2.5f;
    computed.Integer3 = 4;
    computed.Integer4 = 6;
    const int computedId = converter.Convert(computed);
    ASSERT_GT(computedId, 0);
    const auto& c = static_cast<CTideStrategyComputed*>(StrategyOf(s.model, computedId))->settings();
    EXPECT_EQ(7, c.integer_setting);
    EXPECT_EQ(1.25f, c.real_setting);
    EXPECT_EQ(2.5f, c.second_real_setting);
    EXPECT_EQ(4, c.second_integer_setting);
    EXPECT_EQ(6, c.third_integer_setting);
    // The survey has no computations, which gives the default time-out of 60, switched on.
    EXPECT_TRUE(c.timeout_enabled);
    EXPECT_EQ(60.0f, c.timeout);
}

// The lists are empty: node 21 cannot be found, and the closest kind has nothing to choose from.
TEST_F(TideDefConverterTest, FileDefinitionWithoutNodesGivesNothing)
{
    CTideDefConverter converter = Converter();
    EXPECT_EQ(0, converter.Convert(TideDefinition(-2, {21})));
    EXPECT_EQ(0, converter.Convert(TideDefinition(2)));  // no tide observation at all
    EXPECT_EQ(0u, s.model.Strategies().GetCount());
}

// The time-out of a new strategy from the computations' tide usages.
TEST(TideDefConverterTimeouts, FromTheComputationsTideUsages)
{
    struct Case {
        const char* name;
        float first;   // < 0: no tide usage
        float second;  // < 0: no tide usage; NaN: no computation
        bool enabled;
        float timeout;
    };
    const float none = -1.0f;
    // NaN fails every comparison, so the loop has to test for it with isnan before it looks at the
    // sign.
    const float absent = std::numeric_limits<float>::quiet_NaN();
    // Without a tide usage the default of 60 applies. Usages of 120 and 30 give 120, and a
    // computation without one does not count. A single usage of 0 switches the time-out off and
    // leaves 300 as the value, whatever the other usage says.
    const Case cases[] = {
        {"no computation", absent, absent, true, 60.0f},
        {"no tide usage", none, none, true, 60.0f},
        {"120 and a computation without", 120.0f, none, true, 120.0f},
        {"120 and 30", 120.0f, 30.0f, true, 120.0f},
        {"a usage without time-out", 120.0f, 0.0f, false, 300.0f},
    };
    for (const Case& c : cases) {
        // A new survey per case, or the computations and strategies of the last case would decide
        // this one.
        TideSurvey s;
        sObsDef* gauge = s.TideObservation(101);
        s.Node(21, 1);
        if (!std::isnan(c.first)) {
            // A null observation adds the computation without a tide usage. A time-out of 0 is not
            // negative, so it still adds a usage.
            s.ComputationUsing(1, c.first >= 0.0f ? gauge : nullptr, c.first);
        }
        if (!std::isnan(c.second)) {
            s.ComputationUsing(2, c.second >= 0.0f ? gauge : nullptr, c.second);
        }
        CTideDefConverter converter(&s.nodes, &s.observations, &s.computations, &s.model);
        const int id = converter.Convert(TideDefinition(-2, {21}));
        ASSERT_GT(id, 0) << c.name;
        const auto& settings = static_cast<CTideStrategyFile*>(StrategyOf(s.model, id))->settings();
        EXPECT_EQ(c.enabled, settings.timeout_enabled) << c.name;
        EXPECT_EQ(c.timeout, settings.timeout) << c.name;
    }
}

} // namespace
