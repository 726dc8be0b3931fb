// Tide sources: comparison, cloning, the byte image of their streams, old
// and unknown versions, early ends, dumps, and the ids the collection hands
// out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/archive/archive_exception.h"
#include "foundation/archive/byte_vector_archive.h"
#include "survey_config/tides/tide_model.h"
#include "tests/survey_config/tides/stream_image.h"

namespace {

using namespace Zav::Tides;
using namespace zav_test::tides;

// Checks the observation and file tide sources alone, then inside a model's collection. Each test
// sets fields through the setters, writes the object with Stream, and either compares the bytes
// with a hand-built Image or reads them back through ReadError, where an empty text means that no
// archive error was raised. Hand-built images also stand in for old, unknown and cut-off streams.
// The tests share no objects, so they can run in any order; the last one is disabled and writes
// files instead of checking behaviour.
TEST(TideSources, EqualsAndMatch)
{
    auto source = MakeObservationSource();
    source->set_observation_id(12);
    auto copy = source->clone();
    EXPECT_TRUE(source->equals(*copy));
    EXPECT_FALSE(source->not_equals(*copy));
    // The clone is an observation source underneath, which makes the downcast valid. Moving the
    // maximum from its default 10.0 to 11.0 must break equality but not match, since match leaves
    // the clipping settings out.
    static_cast<CTideSourceObservation&>(*copy).clipping().maximum = 11.0;
    EXPECT_FALSE(source->equals(*copy));
    EXPECT_TRUE(source->not_equals(*copy));
    EXPECT_TRUE(source->match(*copy));

    CTideSourceFile a;
    a.set_id(1);
    a.set_node_id(4);
    a.set_file_path("tides/a.tid");
    auto b = a.clone();
    // The id counts for equals but not for match, so two file sources with the same node and path
    // still match under ids 1 and 2.
    b->set_id(2);
    EXPECT_FALSE(a.equals(*b));
    EXPECT_TRUE(a.match(*b));
    // Only the case of the first letter changes, which pins that match compares paths
    // case-sensitively.
    static_cast<CTideSourceFile&>(*b).set_file_path("Tides/a.tid");
    EXPECT_FALSE(a.match(*b));
    // Tested from both sides, because the call is dispatched on the left operand and each class
    // must turn down the other.
    EXPECT_FALSE(a.match(*source));
    EXPECT_FALSE(source->match(a));
}

TEST(TideSources, ObservationStreamImage)
{
    CTideSourceObservation source;
    // The base part (version 1, id 0) comes before the class's own part (version 2, observation id
    // 0), followed by the clipping and filtering settings. Fields are packed without padding, 54
    // bytes in total. A Put without a type takes it from the literal, so -10.0 goes in as an
    // 8-byte double.
    const Image want = Image{}
                           .Put<std::int32_t>(1)
                           .Put<std::uint32_t>(0)
                           .Put<std::int32_t>(2)
                           .Put<std::uint32_t>(0)
                           .Put<std::int32_t>(0)
                           .Put<std::uint8_t>(0)
                           .Put(-10.0)
                           .Put(10.0)
                           .Put<std::int32_t>(2)
                           .Put<std::uint8_t>(0)
                           .Put<std::int32_t>(2)
                           .Put(0.2);
    // The image spells each flag as a single byte, so the comparison below only makes sense where
    // bool has that size.
    ASSERT_EQ(sizeof(bool), 1u);
    EXPECT_EQ(Stream(source), want.bytes);
}

TEST(TideSources, RoundTripsAndVersionOne)
{
    CTideSourceObservation source;
    source.set_id(3);
    source.set_observation_id(44);
    source.clipping() = {};
    source.clipping().enabled = true;
    source.filtering().filter_value = 0.7;
    CTideSourceObservation back;
    EXPECT_EQ(ReadError(back, Stream(source)), "");
    EXPECT_TRUE(back.equals(source));

    // Version 1 holds the observation id alone: the settings keep their defaults.
    back.clipping().enabled = true;
    // Together with the filter value 0.7 left from the round trip, this gives the object settings
    // that differ from the defaults, so the checks below prove that reading resets them.
    back.filtering().filter_kind = 9;
    const Image v1 = Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(5).Put<std::int32_t>(1).Put<std::uint32_t>(44);
    EXPECT_EQ(ReadError(back, v1.bytes), "");
    EXPECT_EQ(back.get_id(), 5u);
    EXPECT_EQ(back.get_observation_id(), 44u);
    EXPECT_FALSE(back.clipping().enabled);
    EXPECT_EQ(back.clipping().minimum, -10.0);
    EXPECT_EQ(back.clipping().maximum, 10.0);
    EXPECT_FALSE(back.filtering().enabled);
    EXPECT_EQ(back.filtering().filter_kind, 2);
    EXPECT_EQ(back.filtering().filter_value, 0.2);

    CTideSourceFile file;
    file.set_id(8);
    file.set_node_id(2);
    file.set_file_path("gauge.tid");
    CTideSourceFile fileBack;
    EXPECT_EQ(ReadError(fileBack, Stream(file)), "");
    EXPECT_TRUE(fileBack.equals(file));
}

TEST(TideSources, UnknownVersionsAndEarlyEnds)
{
    const std::string prefix = "Zav archive exception: Unsupported version in ";
    struct Case {
        std::int32_t baseVersion;
        std::int32_t ownVersion;
        const char* reader;
    };
    // Own versions 0 and 3 lie just outside the accepted 1 and 2. The last case pairs a good own
    // version with base version 2, so the error must name the base reader, which runs first.
    for (const Case c : {Case{1, 0, "Zav::Tides::CTideSourceObservation::serialize_from"},
                         Case{1, 3, "Zav::Tides::CTideSourceObservation::serialize_from"},
                         Case{2, 2, "Zav::Tides::CTideSourceBase::serialize_from"}}) {
        CTideSourceObservation source;
        const Image image = Image{}.Put(c.baseVersion).Put<std::uint32_t>(1).Put(c.ownVersion).Put<std::uint32_t>(9);
        const std::string text = ReadError(source, image.bytes);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test and leaves the end of the message open.
        EXPECT_EQ(text.rfind(prefix + c.reader, 0), 0u) << text;
    }
    CTideSourceFile file;
    // Versions are counted per class: 2 is valid for an observation source but unknown for a file
    // source.
    const Image badFile = Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(1).Put<std::int32_t>(2);
    EXPECT_NE(ReadError(file, badFile.bytes).find("Zav::Tides::CTideSourceFile::serialize_from"), std::string::npos);

    // Cut after the observation id of a version-2 stream.
    CTideSourceObservation source;
    const Image cut = Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(1).Put<std::int32_t>(2).Put<std::uint32_t>(9);
    EXPECT_NE(ReadError(source, cut.bytes), "");
    // A path length far beyond the data.
    const Image longPath =
        Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(1).Put<std::int32_t>(1).Put<std::uint32_t>(3).Put<std::uint32_t>(
            0x7FFFFFFF);
    // The length claims 2147483647 bytes and none follow. ReadError catches archive exceptions
    // only, so a failed allocation of that size would escape and fail the test.
    EXPECT_NE(ReadError(file, longPath.bytes), "");
}

TEST(TideSources, Dump)
{
    CTideSourceObservation observation;
    observation.set_id(4);
    observation.set_observation_id(17);
    observation.clipping().enabled = true;
    std::ostringstream a;
    observation.dump(a);
    EXPECT_EQ(a.str(), "===================\nCTideSourceBase\n_id: 4\nCTideSourceObservation\n_observation_id: 17\n");
    CTideSourceFile file;
    // Above the signed 32-bit maximum of 2147483647; printed as signed it would come out as
    // -294967296.
    file.set_id(4000000000u);
    file.set_node_id(3);
    file.set_file_path("x.tid");
    std::ostringstream b;
    file.dump(b);
    EXPECT_EQ(b.str(), "===================\nCTideSourceBase\n_id: 4000000000\nCTideSourceFile\n_node_id: 3\n_file_path: x.tid\n");
}

TEST(TideSources, CollectionIdsAndFinds)
{
    CTideModel model;
    CTideSources& sources = model.Sources();
    auto first = MakeObservationSource();
    first->set_id(5);
    first->set_observation_id(30);
    EXPECT_EQ(sources.Add(std::move(first)), 5u);
    auto taken = MakeObservationSource();
    taken->set_id(5);
    taken->set_observation_id(30);
    // Id 5 is already in use, so the collection must pick another. Only "not 0 and not taken" is
    // pinned, not the number itself.
    const std::uint32_t id = sources.Add(std::move(taken));
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 5u);
    EXPECT_EQ(sources.GetItems()[1]->get_id(), id);
    auto file = std::make_unique<CTideSourceFile>();
    file->set_node_id(7);
    const std::uint32_t fileId = sources.Add(std::move(file));
    EXPECT_NE(fileId, 0u);
    EXPECT_NE(fileId, 5u);
    EXPECT_NE(fileId, id);
    // Both observation sources carry observation id 30; the one added first is returned.
    EXPECT_EQ(sources.FindObservationSource(30), sources.GetItems()[0].get());
    EXPECT_EQ(sources.FindObservationSource(31), nullptr);
    EXPECT_EQ(sources.FindFileSource(7), sources.GetItems()[2].get());
    // 30 exists as an observation id but not as a node id, so the two searches must not mix their
    // keys.
    EXPECT_EQ(sources.FindFileSource(30), nullptr);
}

// Writes the seed corpus of the tide_sources fuzz target: run by hand with
// ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. A seed is the class byte (0
// observation, 1 file) and a stream.
TEST(FuzzSeeds, DISABLED_WriteTideSourceSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/tide_sources";
    // The stream opens files but creates no folders, so the target folder must exist beforehand.
    auto write = [&](const std::string& name, char selector, const std::vector<char>& stream) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out.put(selector);
        out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    };
    CTideSourceObservation observation;
    observation.set_id(2);
    observation.set_observation_id(59);
    observation.clipping().enabled = true;
    observation.filtering().filter_kind = 3;
    write("observation_v2.bin", 0, Stream(observation));
    write("observation_v1.bin", 0,
          Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(4).Put<std::int32_t>(1).Put<std::uint32_t>(7).bytes);
    // Own version 3 is unknown to the reader, so this seed leads to the version error.
    write("observation_v3.bin", 0,
          Image{}.Put<std::int32_t>(1).Put<std::uint32_t>(4).Put<std::int32_t>(3).Put<std::uint32_t>(7).bytes);
    CTideSourceFile file;
    file.set_id(9);
    file.set_node_id(12);
    file.set_file_path("tides/harbour.tid");
    write("file.bin", 1, Stream(file));
}

} // namespace
