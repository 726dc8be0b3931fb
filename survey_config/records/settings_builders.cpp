// The sonar and layback settings builders and the value-pair copies: fixed
// values and field moves into zeroed outputs.
#include "survey_config/records/settings_builders.h"

#include <array>
#include <cstring>

#include "survey_config/records/field_moves.h"
#include "survey_config/types/record_fields.h"

namespace {

using M = eFieldMove;

// Builds sonar head, settings and names blocks from a sensor definition and a source block, and
// builds a layback definition and layback settings back from such blocks. Most fields travel
// through constexpr move tables, written as destination offset, source offset, size and kind;
// fixed and computed values are set by hand. Two layouts of the names block share the same code
// through NamesForm. Two separate functions copy value pairs into a wider layout.
constexpr double kDefaultSoundVelocity = 1485.0;
constexpr std::int32_t kObsTypeLayback = 97;

// Head ← definition.
constexpr std::array<sFieldMove, 3> kHead{{{0, 4, 4, M::Bytes}, {4, 44, 4, M::Bytes}, {48, 28, 4, M::Bytes}}};
// The source size comes before the destination size. Checking at compile time makes a table entry
// that does not fit stop the build.
static_assert(FieldMovesFit(kHead, kSensorDefinitionSize, kSonarHeadSize));
// Settings ← definition.
constexpr std::array<sFieldMove, 4> kSettings{
    {{0, 4, 4, M::Bytes}, {4, 44, 4, M::Bytes}, {8, 28, 4, M::Bytes}, {60, 40, 4, M::Bytes}}};
static_assert(FieldMovesFit(kSettings, kSensorDefinitionSize, kSonarSettingsSize));
// Settings ← source.
constexpr std::array<sFieldMove, 3> kSettingsSource{
    {{16, 56, 4, M::Bytes}, {20, 56, 4, M::Bytes}, {24, 56, 4, M::Bytes}}};
static_assert(FieldMovesFit(kSettingsSource, kSonarSourceSize, kSonarSettingsSize));

// Names ← definition, by form: {head 0, head 4, int32 32, text 1, text 2}.
struct NamesForm {
    std::uint16_t Id;
    std::uint16_t Word;
    std::uint16_t Int32;
    std::uint16_t Text1;
    std::uint16_t Text2;
    std::size_t Size;
};
// The 11-byte texts lie back to back: 16 + 11 = 27 here, and 12 + 11 = 23 in the 36-byte form,
// where all fields sit 4 bytes earlier.
constexpr NamesForm kNames72{4, 8, 12, 16, 27, sizeof(sSonarNames72)};
constexpr NamesForm kNames36{0, 4, 8, 12, 23, sizeof(sSonarNames36)};

constexpr std::array<sFieldMove, 5> NamesMoves(const NamesForm& f)
{
    return {{{f.Id, 4, 4, M::Bytes},
             {f.Word, 44, 4, M::Bytes},
             {f.Int32, 32, 4, M::Bytes},
             {f.Text1, 79, 11, M::Text},
             {f.Text2, 90, 11, M::Text}}};
}
static_assert(FieldMovesFit(NamesMoves(kNames72), kSensorDefinitionSize, kNames72.Size));
static_assert(FieldMovesFit(NamesMoves(kNames36), kSensorDefinitionSize, kNames36.Size));

// Definition ← names.
constexpr std::array<sFieldMove, 3> LaybackNameMoves(const NamesForm& f)
{
    return {{{32, f.Int32, 4, M::Bytes}, {79, f.Text1, 11, M::Text}, {90, f.Text2, 11, M::Text}}};
}
// The sizes swap places against the checks above, because the names block is now the source.
static_assert(FieldMovesFit(LaybackNameMoves(kNames72), kNames72.Size, kSensorDefinitionSize));
static_assert(FieldMovesFit(LaybackNameMoves(kNames36), kNames36.Size, kSensorDefinitionSize));

void BuildSonar(const void* definition, const void* source, void* head, void* settings, void* names,
                const NamesForm& form)
{
    // The outputs are cleared before any field is set, so bytes that no move covers read as 0. All
    // pointers must be valid, and each output must hold its full block size.
    std::memset(head, 0, kSonarHeadSize);
    std::memset(settings, 0, kSonarSettingsSize);
    std::memset(names, 0, form.Size);
    RunFieldMoves(kHead, definition, head);
    SetRecordField<std::int32_t>(head, 12, 1);
    SetRecordField<std::int32_t>(head, 36, 8);
    SetRecordField<std::int32_t>(head, 40, 2);
    SetRecordField<std::int32_t>(head, 44, 2);
    RunFieldMoves(kSettings, definition, settings);
    // The one source field at 56 fills 16, 20 and 24 of the settings.
    RunFieldMoves(kSettingsSource, source, settings);
    SetRecordField<std::int32_t>(settings, 12, 1);
    SetRecordField(settings, 52, static_cast<float>(kDefaultSoundVelocity));
    // The factor at 32 of the source scales the default velocity: 1.0 gives 1485. The value is
    // stored as a 4-byte float, as BuildLayback reads it; a double would run into the field at 60.
    SetRecordField(settings, 56, static_cast<float>(RecordField<double>(source, 32) * kDefaultSoundVelocity));
    SetRecordField<std::int32_t>(settings, 68, 1);
    RunFieldMoves(NamesMoves(form), definition, names);
}

// Keeps both parts of the layback ratio at 1 or more, which rules out division by zero. A NaN
// fails the comparison and also becomes 1.
float AboveOneOrOne(float x) { return x > 1.0f ? x : 1.0f; }

void BuildLayback(const void* source, const void* settings, const void* other, void* definition, void* layback,
                  const NamesForm& form)
{
    std::memset(definition, 0, kSensorDefinitionSize);
    std::memset(layback, 0, kLaybackSettingsRecordSize);
    SetRecordField(definition, 0, kObsTypeLayback);
    SetRecordField(definition, 4, RecordField<std::int32_t>(source, 0));
    // Copies the seven letters without a terminator; the memset above already left a 0 after them.
    std::memcpy(static_cast<unsigned char*>(definition) + 8, "LAYBACK", 7);
    // Reverses the head table: 48 of the head returns to 28 of the definition, just as 0 returns
    // to 4 and 4 to 44.
    SetRecordField(definition, 28, RecordField<std::int32_t>(source, 48));
    SetRecordField(definition, 40, RecordField<std::int32_t>(settings, 60));
    SetRecordField(definition, 44, RecordField<std::int32_t>(source, 4));
    RunFieldMoves(LaybackNameMoves(form), other, definition);

    // Read back from the definition, so this must follow the writes to its fields 0 and 4.
    SetRecordField(layback, 0, RecordField<std::int32_t>(definition, 0));
    SetRecordField(layback, 4, RecordField<std::int32_t>(definition, 4));
    SetRecordField(layback, 8, kDefaultSoundVelocity);
    // For settings made by BuildSonar with a factor of 1.0 this is 1485 / 1485 = 1. A factor of 0
    // gives 1 / 1485, since the upper part is raised to 1.
    const double ratio = static_cast<double>(AboveOneOrOne(RecordField<float>(settings, 56))) /
                         static_cast<double>(AboveOneOrOne(RecordField<float>(settings, 52)));
    SetRecordField(layback, 32, ratio);
    // The mean of two settings fields. BuildSonar fills both from one source value, so the mean is
    // then that value.
    SetRecordField(layback, 56, (RecordField<float>(settings, 16) + RecordField<float>(settings, 20)) / 2.0f);
}

} // namespace

void BuildSonarSettings(const void* definition, const void* source, void* head, void* settings, sSonarNames72* names)
{
    BuildSonar(definition, source, head, settings, names, kNames72);
}

void BuildSonarSettings(const void* definition, const void* source, void* head, void* settings, sSonarNames36* names)
{
    BuildSonar(definition, source, head, settings, names, kNames36);
}

void BuildLaybackSettings(const void* source, const void* settings, const sSonarNames72* other, void* definition,
                          void* layback)
{
    BuildLayback(source, settings, other, definition, layback, kNames72);
}

void BuildLaybackSettings(const void* source, const void* settings, const sSonarNames36* other, void* definition,
                          void* layback)
{
    BuildLayback(source, settings, other, definition, layback, kNames36);
}

void ReorderValuePair(int kind, const void* in, void* out)
{
    if (in == nullptr || out == nullptr) {
        return;
    }
    const double first = RecordField<double>(in, 0);
    const double second = RecordField<double>(in, 8);
    // Only the low 16 bits of kind count, so 65538 also selects this branch. The pair (3, 7)
    // becomes 7, 3, 0 here and 0, 3, 7 otherwise; the first value lands at 8 either way.
    if (static_cast<std::uint16_t>(kind) == 2) {
        SetRecordField(out, 0, second);
        SetRecordField(out, 8, first);
        SetRecordField(out, 16, 0.0);
    } else {
        SetRecordField(out, 0, 0.0);
        SetRecordField(out, 8, first);
        SetRecordField(out, 16, second);
    }
    SetRecordField(out, 24, RecordField<double>(in, 16));
    // The byte at 25 is widened to a double, while its neighbour at 24 stays a byte.
    SetRecordField(out, 32, static_cast<double>(RecordField<std::uint8_t>(in, 25)));
    SetRecordField(out, 40, RecordField<std::uint8_t>(in, 24));
    SetRecordField(out, 44, RecordField<std::int32_t>(in, 28));
}

void CopyValuePair(int /*unused*/, const void* in, void* out)
{
    if (in == nullptr || out == nullptr) {
        return;
    }
    SetRecordField(out, 0, RecordField<double>(in, 0));
    SetRecordField(out, 8, RecordField<double>(in, 8));
    // Clears 16 to 39, the three doubles that ReorderValuePair fills but this shorter input does
    // not supply.
    std::memset(static_cast<unsigned char*>(out) + 16, 0, 24);
    SetRecordField(out, 40, RecordField<std::uint8_t>(in, 16));
    SetRecordField(out, 44, RecordField<std::int32_t>(in, 20));
}
