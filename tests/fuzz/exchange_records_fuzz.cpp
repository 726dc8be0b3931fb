// Fuzz target of the exchange-record converters and the data-record sizes and
// times. Byte 0 picks an operation, byte 1 a parameter (direction, set, id);
// the rest are the source record, cut or zero-padded to its exact size in a
// buffer of its own, so any read or write past a record or field is caught.
// Also sizes and times any record id over the bytes, and captions them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/time/zav_time.h"
#include "survey_config/records/data_record_sizes.h"
#include "survey_config/records/exchange_converters.h"
#include "survey_config/records/position_exchange.h"
#include "survey_config/records/settings_builders.h"
#include "survey_config/types/tree_items.h"

namespace {

using Converter = void (*)(const void*, void*);

// Couples the two directions of one conversion with the byte sizes of both forms. The converters
// take bare pointers and no lengths, so these sizes alone decide how large the buffers in RunPair
// are.
struct Pair {
    Converter Forward;
    Converter Reverse;
    std::size_t RecordSize;
    std::size_t ExchangeSize;
};

// The position in this table is the slot number that byte 0 selects, so inserting or reordering
// rows changes which converter an existing input reaches.
const Pair kPairs[] = {
    {FixToExchange, FixFromExchange, kFixRecordSize, kFixExchangeSize},
    {PpsToExchange, PpsFromExchange, kPpsRecordSize, kPpsExchangeSize},
    {PpsTimetagToExchange, PpsTimetagFromExchange, kPpsTimetagRecordSize, kPpsTimetagExchangeSize},
    {PpsPulseToExchange, PpsPulseFromExchange, kPpsPulseRecordSize, kPpsPulseExchangeSize},
    {DepthToExchange, DepthFromExchange, kDepthRecordSize, kDepthExchangeSize},
    {UsblToExchange, UsblFromExchange, kUsblRecordSize, kUsblExchangeSize},
    {AttitudeToExchange, AttitudeFromExchange, kAttitudeRecordSize, kAttitudeExchangeSize},
    {ValueToExchange, ValueFromExchange, kValueRecordSize, kValueExchangeSize},
    {ValueGpsToExchange, ValueGpsFromExchange, kValueGpsRecordSize, kValueGpsExchangeSize},
    {EphemerisToExchange, EphemerisFromExchange, kEphemerisRecordSize, kEphemerisExchangeSize},
    {IonosphereToExchange, IonosphereFromExchange, kIonosphereRecordSize, kIonosphereExchangeSize},
    {MeteoToExchange, MeteoFromExchange, kMeteoRecordSize, kMeteoExchangeSize},
    {P594ToExchange, P594FromExchange, kP594RecordSize, kP594ExchangeSize},
    {LaybackToExchange, LaybackFromExchange, kLaybackRecordSize, kLaybackExchangeSize},
};
// Taken from the table itself, so a new row becomes reachable without another edit; with the 14
// rows here the special operations start at slot 14.
constexpr std::size_t kPairCount = sizeof kPairs / sizeof kPairs[0];

// The input bytes as a record of exactly `size` bytes.
std::vector<std::uint8_t> Exact(const std::uint8_t* data, std::size_t size, std::size_t wanted)
{
    // Zero-filling first makes short input well defined: 10 input bytes with 72 wanted give those
    // 10 followed by 62 zeros, while longer input is cut at `wanted`. The vector is a heap block
    // of exactly that size, which lets a sanitizer notice an access just past it.
    std::vector<std::uint8_t> bytes(wanted, 0);
    std::memcpy(bytes.data(), data, size < wanted ? size : wanted);
    return bytes;
}

void RunPair(const Pair& pair, bool reverse, const std::uint8_t* data, std::size_t size)
{
    // Forward starts from a raw record and feeds its result to the reverse converter, so that one
    // sees well-formed exchange data; the other branch hands it raw input instead.
    if (!reverse) {
        const auto record = Exact(data, size, pair.RecordSize);
        std::vector<std::uint8_t> exchange(pair.ExchangeSize);
        pair.Forward(record.data(), exchange.data());
        std::vector<std::uint8_t> back(pair.RecordSize);
        pair.Reverse(exchange.data(), back.data());
    } else {
        const auto exchange = Exact(data, size, pair.ExchangeSize);
        // The destination begins with input bytes rather than zeros, so the reverse converter also
        // runs over a record that already has content.
        auto record = Exact(data, size, pair.RecordSize);
        pair.Reverse(exchange.data(), record.data());
    }
}

// Handles the slots after the pair table. Cases 0 to 3 have argument lists or steps that do not
// fit Pair; 4 and 5 fall to the default and differ only in the range of record ids.
void RunSpecial(int which, std::uint8_t parameter, const std::uint8_t* data, std::size_t size)
{
    switch (which) {
    case 0: {  // differential correction, both ways
        const int sets[] = {1, 1000, 2, 7};
        // The set comes from a short list instead of the raw byte; parameter 6, for example, gives
        // index 2 and so set 2.
        const int set = sets[parameter % 4];
        const auto record = Exact(data, size, kDifferentialRecordSize);
        std::vector<std::uint8_t> exchange(kDifferentialExchangeSize);
        DifferentialToExchange(set, record.data(), exchange.data());
        auto back = Exact(data, size, kDifferentialRecordSize);
        DifferentialFromExchange(set, exchange.data(), back.data());
        // The second reverse call takes raw bytes as the exchange form, reaching values the
        // forward converter might not produce.
        const auto raw = Exact(data, size, kDifferentialExchangeSize);
        DifferentialFromExchange(set, raw.data(), back.data());
        break;
    }
    case 1: {  // positions
        const auto bytes = Exact(data, size, sizeof(sPositionRecord));
        sPositionRecord record;
        // Copying into a real struct, rather than casting the byte buffer, gives the converters a
        // properly aligned object.
        std::memcpy(&record, bytes.data(), sizeof record);
        sPositionExchange exchange{};
        sPositionQualityExchange quality{};
        sPositionExchangeFull full{};
        PositionToExchange(&record, &exchange, &quality);
        PositionToExchangeFull(&record, &full);
        // Bit 0 of the parameter decides whether the optional quality part is passed or null; bit
        // 1 does the same for the join and split below.
        PositionFromExchange(&exchange, (parameter & 1) ? &quality : nullptr, &record);
        // Replaces the converted result with raw input, so the full form is read back from
        // arbitrary field values.
        std::memcpy(&full, Exact(data, size, sizeof full).data(), sizeof full);
        PositionFromExchangeFull(&full, &record);
        std::memcpy(&exchange, Exact(data, size, sizeof exchange).data(), sizeof exchange);
        std::memcpy(&quality, Exact(data, size, sizeof quality).data(), sizeof quality);
        PositionFromExchange(&exchange, &quality, &record);
        JoinPositionExchange(&exchange, (parameter & 2) ? &quality : nullptr, &full);
        SplitPositionExchange(&full, &exchange, (parameter & 2) ? &quality : nullptr);
        break;
    }
    case 2: {  // fix from the event form
        const auto event = Exact(data, size, kFixEventSize);
        auto record = Exact(data, size, kFixRecordSize);
        FixFromEvent(event.data(), record.data());
        break;
    }
    case 3: {  // builders and value pairs over the same bytes
        const auto definition = Exact(data, size, kSensorDefinitionSize);
        const auto source = Exact(data, size, kSonarSourceSize);
        std::vector<std::uint8_t> head(kSonarHeadSize);
        std::vector<std::uint8_t> settings(kSonarSettingsSize);
        sSonarNames72 names72;
        sSonarNames36 names36;
        // The two name structs select different overloads or instantiations of the same builder,
        // so both calls are needed although their other arguments are equal.
        BuildSonarSettings(definition.data(), source.data(), head.data(), settings.data(), &names72);
        BuildSonarSettings(definition.data(), source.data(), head.data(), settings.data(), &names36);
        const auto laybackSource = Exact(data, size, kLaybackSourceSize);
        const auto settingsIn = Exact(data, size, kSonarSettingsSize);
        std::vector<std::uint8_t> laybackDef(kSensorDefinitionSize);
        std::vector<std::uint8_t> layback(kLaybackSettingsRecordSize);
        // Overwrites the names the builder produced, so the layback builder has to cope with
        // arbitrary name bytes, including ones without a terminating zero.
        std::memcpy(names72.Bytes, Exact(data, size, 72).data(), 72);
        std::memcpy(names36.Bytes, Exact(data, size, 36).data(), 36);
        BuildLaybackSettings(laybackSource.data(), settingsIn.data(), &names72, laybackDef.data(), layback.data());
        BuildLaybackSettings(laybackSource.data(), settingsIn.data(), &names36, laybackDef.data(), layback.data());
        const auto pairIn = Exact(data, size, kValuePairInSize);
        std::vector<std::uint8_t> pairOut(kValuePairOutSize);
        ReorderValuePair(parameter, pairIn.data(), pairOut.data());
        CopyValuePair(0, Exact(data, size, kValuePairCopyInSize).data(), pairOut.data());
        break;
    }
    default: {  // sizes, times and captions of any id over the bytes as they are
        // One byte covers only 256 ids, so `which` supplies the next bit: case 4 gives ids 0 to
        // 255 and case 5 gives 256 to 511, for example parameter 7 in case 5 is id 263.
        const int id = parameter + (which - 4) * 256;
        int fixed = 0;
        int variable = 0;
        GetDataRecordFixedSize(id, &fixed, &variable);
        // The length is computed from the bytes and their real count. The copy below relies on a
        // positive result never exceeding `size`.
        const int length = GetDataRecordLength(id, data, size);
        if (length > 0) {
            std::vector<std::uint8_t> record(data, data + length);
            // The time read from the record is written back to the same record, so the setter gets
            // a value the getter produced. All changes go to the copy, since the fuzzer's input
            // must stay unmodified.
            CZAVTime t;
            GetDataRecordTime(t, id, record.data());
            SetDataRecordTime(id, record.data(), t);
            ClearDataRecordTail(id, record.data());
            (void)GetDataRecordLength(id, record.data());
        }
        (void)GetHdrRecordCaption(id, data, size);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both selector bytes must exist before they are read; an input of exactly two bytes is
    // accepted and leaves an empty record that is padded with zeros.
    if (size < 2) {
        return 0;
    }
    const std::uint8_t op = data[0];
    const std::uint8_t parameter = data[1];
    data += 2;
    size -= 2;
    // Six extra slots follow the pairs: four special cases and two for the id ranges. With 14
    // pairs the modulus is 20, so op 37 gives slot 17, which is special case 3. A change in the
    // pair count remaps existing inputs.
    const std::size_t slot = op % (kPairCount + 6);
    if (slot < kPairCount) {
        RunPair(kPairs[slot], (parameter & 1) != 0, data, size);
    } else {
        RunSpecial(static_cast<int>(slot - kPairCount), parameter, data, size);
    }
    return 0;
}
