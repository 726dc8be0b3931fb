// Writes the seed corpus of the echo-sounder data-buffer fuzz target: run by
// hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Without it the seeds
// are only built, and each must hold the tables it describes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "survey_config/records/live_records.h"
#include "tests/display/marivane/marivane_fixture.h"
#include "tests/fuzz/marivane_data_buffer_fuzz_input.h"

namespace {

using namespace zav_fuzz::marivane;
using zav_marivane_test::DepthRecord;
using zav_marivane_test::TimeAt;

// Copies the record's raw object bytes, so Record must be trivially copyable. The old size is
// taken before the resize and data() after it, because growing the vector may move its storage.
template <class Record>
void Append(std::vector<std::uint8_t>& out, const Record& record)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof record);
    std::memcpy(out.data() + at, &record, sizeof record);
}

Table DepthRing()
{
    Table table;
    table.typeIndex = 0;
    table.ring = true;
    table.slots = 4;
    table.recordSize = sizeof(sSinglebeamRecord);
    table.count = 3;
    for (int k = 1; k <= 3; ++k) {
        Append(table.data, DepthRecord(kDepthObservation, k, 10.0 + k));
    }
    // Only three records were appended, so this zero-fills the fourth slot and brings the data to
    // the full slots * recordSize.
    table.data.resize(4 * sizeof(sSinglebeamRecord), 0);
    return table;
}

// Builds a one-record table whose record is a head followed directly by four beam entries; kind
// goes into the head's ValueKind.
Table BeamTable(int typeIndex, int kind)
{
    Table table;
    table.typeIndex = typeIndex;
    table.slots = 1;
    // One head plus four entries, 80 + 4 * 48 = 272 bytes. These are literals, so they must change
    // together with BeamCount, the loop below and the struct sizes.
    table.recordSize = 80 + 4 * 48;
    table.count = 1;
    sBeamRecordHead head{};
    head.Time = TimeAt(5.0);
    head.ObsId = kDepthObservation;
    head.ValueKind = static_cast<std::uint16_t>(kind);
    head.SoundVelocity = 1500.0;
    head.SampleRate = 1000;
    head.BeamCount = 4;
    Append(table.data, head);
    for (int k = 0; k < 4; ++k) {
        sEchoSounderBeamEntry entry{};
        entry.Value1 = 0.01 * (k + 1);
        entry.Value3 = 20.0 + k;
        entry.BeamNumber = k + 1;
        Append(table.data, entry);
    }
    return table;
}

Table SamplesTable()
{
    Table table;
    table.typeIndex = 3;
    table.slots = 1;
    // The 100 extra bytes are the one-byte samples pushed after the head; SampleCount and the loop
    // bound must match them.
    table.recordSize = sizeof(sRawSamplesRecord) + 100;
    table.count = 1;
    sRawSamplesRecord head{};
    head.Time = TimeAt(6.0);
    head.ObsId = kSamplesObservation;
    head.SoundSpeed = 1500.0;
    head.SampleRate = 20000.0;
    head.SampleCount = 100;
    head.SampleType = 1;
    Append(table.data, head);
    for (int k = 0; k < 100; ++k) {
        // A flat level of 20 with a single peak of 255 at index 60.
        table.data.push_back(static_cast<std::uint8_t>(k == 60 ? 255 : 20));
    }
    return table;
}

TEST(MarivaneFuzzSeeds, SeedsOfEveryTableType)
{
    // Together the seeds cover type indexes 0 to 3 and beam kinds 0 to 2. Each name is also used
    // as the output file name.
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds = {
        {"depth_ring", Encode(0, {DepthRing()})},
        {"multibeam_kinds", Encode(2, {BeamTable(1, 0), BeamTable(1, 1)})},
        {"multi_transducer_and_samples", Encode(3, {BeamTable(2, 2), SamplesTable()})},
        {"all_types", Encode(4, {DepthRing(), BeamTable(1, 2), BeamTable(2, 0), SamplesTable()})},
    };
    for (const auto& [name, bytes] : seeds) {
        EXPECT_GT(bytes.size(), 16u) << name;
        EXPECT_LT(bytes.size(), 4096u) << name;
    }
    const char* folder = std::getenv("ZAV_FUZZ_SEEDS");
    // An unset and an empty variable both end the test here, before anything touches the disk.
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    const std::filesystem::path target = std::filesystem::path(folder) / "marivane_data_buffer";
    std::filesystem::create_directories(target);
    for (const auto& [name, bytes] : seeds) {
        // Binary mode prevents newline translation, and opening truncates an existing file, so a
        // rerun replaces old seeds.
        std::ofstream out(target / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }
}

} // namespace
