// Tide strategies: the factory, defaults, comparison, cloning, the byte image
// of their streams, old and unknown versions, counts beyond the data, and
// the strategies collection of the tide model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/tides/tide_model.h"
#include "tests/survey_config/tides/stream_image.h"

namespace {

using namespace Zav::Tides;
using namespace zav_test::tides;

// Checks the tide strategy classes: what the factory makes for each kind, their defaults,
// equality, streams and the model's collection. Strategies come from CreateTideStrategy or are
// built directly, are filled through setters, and go through Stream and ReadError or are compared
// with hand-built images. Tests that loop over kinds hold base pointers and use dynamic_cast to
// reach the source ids or computed settings of the classes that have them. The last test is
// disabled and writes seed files, using the position in its kind list as the selector byte.
TEST(TideStrategies, FactoryKindsAndDefaults)
{
    EXPECT_EQ(nullptr, CreateTideStrategy(0));
    EXPECT_EQ(nullptr, CreateTideStrategy(3));
    EXPECT_EQ(nullptr, CreateTideStrategy(-4));
    for (const int kind : {-1, -2, -3, -9, 1, 2}) {
        auto strategy = CreateTideStrategy(kind);
        // An assertion rather than an expectation, since the lines below dereference the pointer.
        ASSERT_NE(nullptr, strategy) << kind;
        EXPECT_EQ(kind, strategy->kind());
        EXPECT_EQ(0u, strategy->get_id());
        EXPECT_EQ("", strategy->get_name());
    }
    // A correct kind() alone would not prove which class was made. The temporary strategy lives
    // until the end of the statement, and the pointer is only compared with null.
    EXPECT_NE(nullptr, dynamic_cast<CTideStrategyMWLM*>(CreateTideStrategy(-9).get()));

    CTideStrategyFile file;
    CTideStrategyGauge gauge;
    EXPECT_EQ(300.0f, file.settings().timeout);
    EXPECT_EQ(60.0f, gauge.settings().timeout);
    // Changing the timeout in a copy and comparing whole settings shows that the file and gauge
    // defaults differ in nothing else: 300 against 60.
    CTideSourceStrategySettings fileDefaults = file.settings();
    fileDefaults.timeout = 60.0f;
    EXPECT_EQ(fileDefaults, gauge.settings());
    EXPECT_EQ(-1, gauge.settings().integer_setting);
    EXPECT_EQ(0.0f, gauge.settings().real_setting);
    EXPECT_FALSE(gauge.settings().timeout_enabled);

    CTideStrategyClosest closest;
    EXPECT_EQ(gauge.settings(), closest.settings());
    EXPECT_EQ(0u, closest.get_second_integer_setting());

    // The settings are copied into a local because the temporary strategy is gone after this
    // statement.
    const CTideStrategyComputed::Settings computed = CTideStrategyComputed{}.settings();
    EXPECT_EQ(-1, computed.integer_setting);
    EXPECT_EQ(0.0f, computed.real_setting);
    EXPECT_EQ(10.0f, computed.second_real_setting);
    EXPECT_EQ(1, computed.second_integer_setting);
    EXPECT_FALSE(computed.timeout_enabled);
    EXPECT_EQ(60.0f, computed.timeout);
    EXPECT_EQ(-1, computed.third_integer_setting);
}

TEST(TideStrategies, EqualsTestsIdNameKindClassAndFields)
{
    CTideStrategyGauge a;
    a.set_id(3);
    a.set_name("Gauge");
    a.add_source_id(1);
    a.add_source_id(2);
    auto b = a.clone();
    EXPECT_TRUE(a.equals(*b));
    EXPECT_FALSE(a.not_equals(*b));

    // Same ids, other order: {1, 2} against {2, 1} must differ, so the source ids are compared as
    // a sequence and not as a set.
    auto& reordered = static_cast<CTideStrategyGauge&>(*b);
    reordered.clear_source_ids();
    reordered.add_source_id(2);
    reordered.add_source_id(1);
    EXPECT_FALSE(a.equals(*b));
    EXPECT_TRUE(a.not_equals(*b));

    // The same fields in a closest strategy: the kinds differ.
    CTideStrategyClosest closest;
    closest.set_id(3);
    closest.set_name("Gauge");
    closest.add_source_id(1);
    closest.add_source_id(2);
    // Checked from both sides, because equals is dispatched on the left operand and the relation
    // must be symmetric.
    EXPECT_FALSE(a.equals(closest));
    EXPECT_FALSE(closest.equals(a));

    auto renamed = a.clone();
    // Differs in the case of one letter only, so names are compared case-sensitively.
    renamed->set_name("gauge");
    EXPECT_FALSE(a.equals(*renamed));
    auto other = a.clone();
    other->set_id(4);
    EXPECT_FALSE(a.equals(*other));
    auto setting = a.clone();
    // One step away from the default 60, which proves that equals also covers the settings and not
    // just the base fields.
    static_cast<CTideStrategyGauge&>(*setting).settings().timeout = 61.0f;
    EXPECT_FALSE(a.equals(*setting));

    // Disabled and MWLM compare base and class only.
    CTideStrategyDisabled off;
    EXPECT_TRUE(off.equals(*off.clone()));
    CTideStrategyMWLM mwlm;
    EXPECT_FALSE(off.equals(mwlm));

    CTideStrategyComputed computed;
    computed.settings().third_integer_setting = 4;
    EXPECT_TRUE(computed.equals(*computed.clone()));
    auto computedOther = computed.clone();
    // The default here is 10, so 11 is the single difference between the two computed strategies.
    static_cast<CTideStrategyComputed&>(*computedOther).settings().second_real_setting = 11.0f;
    EXPECT_FALSE(computed.equals(*computedOther));
}

TEST(TideStrategies, ClosestStreamImage)
{
    CTideStrategyClosest closest;
    closest.set_name("N");
    closest.set_id(7);
    closest.add_source_id(3);
    closest.add_source_id(4);
    closest.settings().integer_setting = 5;
    closest.settings().real_setting = 1.5f;
    closest.settings().timeout_enabled = true;
    closest.settings().timeout = 90.0f;
    closest.set_second_integer_setting(8);
    // In the base part the name, a length and its characters, comes before the id. The own part
    // starts with version 2, then the settings, the second integer setting 8, and last the count 2
    // with the ids 3 and 4. With the one-letter name that makes 46 bytes, unpadded. The kind is
    // not in the stream, so a reader must already have an object of the right class.
    const Image expected = Image{}
                               .Put<std::int32_t>(1)
                               .Text("N")
                               .Put<std::uint32_t>(7)
                               .Put<std::int32_t>(2)
                               .Put<std::int32_t>(5)
                               .Put<float>(1.5f)
                               .Put<std::uint8_t>(1)
                               .Put<float>(90.0f)
                               .Put<std::uint32_t>(8)
                               .Put<std::uint32_t>(2)
                               .Put<std::uint32_t>(3)
                               .Put<std::uint32_t>(4);
    EXPECT_EQ(expected.bytes, Stream(closest));

    CTideStrategyClosest back;
    back.add_source_id(99);  // reading starts from the defaults
    EXPECT_EQ("", ReadError(back, expected.bytes));
    EXPECT_TRUE(back.equals(closest));
}

TEST(TideStrategies, EveryClassReadsBackWhatItWrites)
{
    for (const int kind : {-1, -2, -3, -9, 1, 2}) {
        auto strategy = CreateTideStrategy(kind);
        strategy->set_id(12);
        strategy->set_name("tide " + std::to_string(kind));
        // Only the classes with a source list pass this cast; the others go through the round trip
        // with their base fields and own settings.
        if (auto* withSources = dynamic_cast<CTideStrategyWithSources*>(strategy.get())) {
            withSources->add_source_id(6);
        }
        if (auto* computed = dynamic_cast<CTideStrategyComputed*>(strategy.get())) {
            computed->settings().timeout_enabled = true;
            computed->settings().second_integer_setting = 3;
        }
        // Made from the same kind as the writer, because reading fills an existing object and does
        // not choose the class.
        auto back = CreateTideStrategy(kind);
        EXPECT_EQ("", ReadError(*back, Stream(*strategy))) << kind;
        EXPECT_TRUE(back->equals(*strategy)) << kind;
    }
}

TEST(TideStrategies, VersionOneClosestDropsItsFiveExtraValues)
{
    // Builds the start common to both streams: base version 1, name "C", id 2, and then the own
    // version, which decides how the rest is read.
    auto head = [](std::int32_t version) {
        return Image{}.Put<std::int32_t>(1).Text("C").Put<std::uint32_t>(2).Put<std::int32_t>(version);
    };
    Image v2 = head(2);
    v2.Put<std::int32_t>(4).Put<float>(0.25f).Put<std::uint8_t>(1).Put<float>(30.0f);
    v2.Put<std::uint32_t>(9).Put<std::uint32_t>(1).Put<std::uint32_t>(5);
    Image v1 = head(1);
    // In version 1 a float (77) and an integer (-8) sit between the real setting and the time-out
    // flag. The reader must consume and drop them; otherwise the bytes of 77 would be taken for
    // the flag and the time-out.
    v1.Put<std::int32_t>(4).Put<float>(0.25f).Put<float>(77.0f).Put<std::int32_t>(-8);
    v1.Put<std::uint8_t>(1).Put<float>(30.0f);
    // Three more flag and float pairs stand between the time-out and the second integer setting.
    // With the two values above, version 1 is 23 bytes longer than version 2 for the same result.
    for (int i = 0; i < 3; ++i) {
        v1.Put<std::uint8_t>(1).Put<float>(3.0f + i);
    }
    v1.Put<std::uint32_t>(9).Put<std::uint32_t>(1).Put<std::uint32_t>(5);

    CTideStrategyClosest fromV2;
    CTideStrategyClosest fromV1;
    ASSERT_EQ("", ReadError(fromV2, v2.bytes));
    ASSERT_EQ("", ReadError(fromV1, v1.bytes));
    // Whole equality shows that all kept fields agree; the checks after it pin the values on both
    // sides of the dropped ones, so two equally wrong reads would not pass.
    EXPECT_TRUE(fromV1.equals(fromV2));
    EXPECT_EQ(9u, fromV1.get_second_integer_setting());
    EXPECT_EQ(std::vector<std::uint32_t>{5}, fromV1.source_ids());
    EXPECT_EQ(30.0f, fromV1.settings().timeout);
}

TEST(TideStrategies, UnknownVersionsNameTheirReader)
{
    struct Case {
        int kind;
        std::int32_t baseVersion;
        std::int32_t ownVersion;
        const char* reader;
    };
    // Each class refuses an own version just outside its range. The last row gives the gauge its
    // valid version 2 but a base version of 2, so the error must come from the base reader.
    const Case cases[] = {
        {-3, 1, 2, "Zav::Tides::CTideStrategyComputed::serialize_from"},
        {-1, 1, 0, "Zav::Tides::CTideStrategyDisabled::serialize_from"},
        {-9, 1, 2, "Zav::Tides::CTideStrategyMWLM::serialize_from"},
        {1, 1, 3, "Zav::Tides::CTideStrategyGauge::serialize_from"},
        {-2, 1, 0, "Zav::Tides::CTideStrategyFile::serialize_from"},
        {2, 1, 3, "Zav::Tides::CTideStrategyClosest::serialize_from"},
        {1, 2, 2, "Zav::Tides::CTideStrategyBase::serialize_from"},
    };
    for (const Case& c : cases) {
        // The name and id between the two version words must be read correctly for the own version
        // to be reached at all.
        const Image image =
            Image{}.Put<std::int32_t>(c.baseVersion).Text("x").Put<std::uint32_t>(5).Put<std::int32_t>(c.ownVersion);
        auto strategy = CreateTideStrategy(c.kind);
        EXPECT_EQ(std::string("Zav archive exception: Unsupported version in ") + c.reader + " - code: \"7\"",
                  ReadError(*strategy, image.bytes))
            << c.kind;
    }
    // What was read before the bad word stays; the rest keeps its defaults.
    CTideStrategyComputed computed;
    // Set away from the default 60 so that the last check can tell a reset from an untouched
    // field: the settings go back to their defaults even though the own version is refused.
    computed.settings().timeout = 5.0f;
    ReadError(computed, Image{}.Put<std::int32_t>(1).Text("kept").Put<std::uint32_t>(5).Put<std::int32_t>(2).bytes);
    EXPECT_EQ("kept", computed.get_name());
    EXPECT_EQ(5u, computed.get_id());
    EXPECT_EQ(60.0f, computed.settings().timeout);
}

TEST(TideStrategies, CountBeyondTheDataEndsAtTheArchivesError)
{
    // A gauge stream that is valid up to its source count, which claims 4294967295 ids while only
    // two follow.
    Image image = Image{}.Put<std::int32_t>(1).Text("G").Put<std::uint32_t>(1).Put<std::int32_t>(2);
    image.Put<std::int32_t>(0).Put<float>(0.0f).Put<std::uint8_t>(0).Put<float>(60.0f);
    image.Put<std::uint32_t>(0xFFFFFFFFu).Put<std::uint32_t>(3).Put<std::uint32_t>(4);
    CTideStrategyGauge gauge;
    // The cast to const picks the read-only archive, as in ReadError.
    Zav::ByteVectorArchive archive(static_cast<const std::vector<char>&>(image.bytes));
    try {
        gauge.serialize_from(archive);
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        // An exception of another type, such as a failed allocation for the claimed count, is not
        // caught and also fails the test.
        FAIL() << "a count beyond the data must end at the archive's error";
    } catch (const Zav::IArchiveException& e) {
        EXPECT_EQ(7, e.code());
    }
    // The ids read before the data ran out stay in the object; a failed read is not rolled back.
    EXPECT_EQ((std::vector<std::uint32_t>{3, 4}), gauge.source_ids());
}

TEST(TideStrategies, CollectionFindsByKindAndModelHoldsBoth)
{
    CTideModel model;
    EXPECT_EQ(nullptr, model.Strategies().FindByKind(1));
    auto first = CreateTideStrategy(1);
    first->set_id(4);
    EXPECT_EQ(4u, model.Strategies().Add(std::move(first)));
    auto second = CreateTideStrategy(1);
    second->set_id(4);  // taken: a new id
    const std::uint32_t secondId = model.Strategies().Add(std::move(second));
    EXPECT_NE(4u, secondId);
    EXPECT_NE(0u, secondId);
    // Adding null is allowed and returns 0, an id that the additions above never hand out.
    EXPECT_EQ(0u, model.Strategies().Add(nullptr));
    model.Strategies().Add(CreateTideStrategy(-1));
    ASSERT_NE(nullptr, model.Strategies().FindByKind(1));
    // Two strategies of kind 1 are held, and the search returns the one added first.
    EXPECT_EQ(4u, model.Strategies().FindByKind(1)->get_id());
    EXPECT_EQ(-1, model.Strategies().FindByKind(-1)->kind());
    // A kind the factory knows but that was not added here, so the search must not create it.
    EXPECT_EQ(nullptr, model.Strategies().FindByKind(-2));
    EXPECT_EQ(0u, model.Sources().GetCount());
}

// Writes the fuzz seeds of the tide strategy streams: a selector byte (the
// kind's index in the factory table) and a stream.
TEST(FuzzSeeds, DISABLED_WriteTideStrategySeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/tide_strategies";
    // The selector goes in front of the stream as a single byte. The folder must already exist,
    // since opening a file does not create it.
    auto write = [&](const std::string& name, char selector, const std::vector<char>& stream) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.put(selector);
        out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    };
    // The order matters: the index becomes the selector byte, so moving an entry would pair a
    // stream with another class.
    const int kinds[] = {-1, -2, -3, -9, 1, 2};
    for (char i = 0; i < 6; ++i) {
        auto strategy = CreateTideStrategy(kinds[static_cast<int>(i)]);
        strategy->set_id(3);
        strategy->set_name("seed");
        if (auto* withSources = dynamic_cast<CTideStrategyWithSources*>(strategy.get())) {
            withSources->add_source_id(1);
            withSources->add_source_id(2);
        }
        write("kind_" + std::to_string(kinds[static_cast<int>(i)]) + ".bin", i, Stream(*strategy));
    }
    // A version 1 closest stream with the same layout as in the version 1 test above, including
    // the values that the reader drops.
    Image v1 = Image{}.Put<std::int32_t>(1).Text("old").Put<std::uint32_t>(2).Put<std::int32_t>(1);
    v1.Put<std::int32_t>(4).Put<float>(0.25f).Put<float>(7.0f).Put<std::int32_t>(-8);
    v1.Put<std::uint8_t>(1).Put<float>(30.0f);
    for (int i = 0; i < 3; ++i) {
        v1.Put<std::uint8_t>(0).Put<float>(1.0f);
    }
    v1.Put<std::uint32_t>(9).Put<std::uint32_t>(1).Put<std::uint32_t>(5);
    // Selector 5 is the index of kind 2, the closest strategy, in the list above.
    write("closest_v1.bin", 5, v1.bytes);
}

} // namespace
