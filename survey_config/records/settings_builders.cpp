// The sonar and layback settings builders and the value-pair copies: fixed
// values and field moves into zeroed outputs.
#include "survey_config/records/settings_builders.h"

#include <array>
#include <cstring>

#include "survey_config/records/field_moves.h"

namespace {

using M = eFieldMove;

template <class T>
T Read(const void* record, std::size_t offset)
{
    T value{};
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

template <class T>
void Write(void* record, std::size_t offset, const T& value)
{
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

constexpr double kDefaultSoundVelocity = 1485.0;
constexpr std::int32_t kObsTypeLayback = 97;

// Head ← definition.
constexpr std::array<sFieldMove, 3> kHead{{{0, 4, 4, M::Bytes}, {4, 44, 4, M::Bytes}, {48, 28, 4, M::Bytes}}};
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
static_assert(FieldMovesFit(LaybackNameMoves(kNames72), kNames72.Size, kSensorDefinitionSize));
static_assert(FieldMovesFit(LaybackNameMoves(kNames36), kNames36.Size, kSensorDefinitionSize));

void BuildSonar(const void* definition, const void* source, void* head, void* settings, void* names,
                const NamesForm& form)
{
    std::memset(head, 0, kSonarHeadSize);
    std::memset(settings, 0, kSonarSettingsSize);
    std::memset(names, 0, form.Size);
    RunFieldMoves(kHead, definition, head);
    Write<std::int32_t>(head, 12, 1);
    Write<std::int32_t>(head, 36, 8);
    Write<std::int32_t>(head, 40, 2);
    Write<std::int32_t>(head, 44, 2);
    RunFieldMoves(kSettings, definition, settings);
    RunFieldMoves(kSettingsSource, source, settings);
    Write<std::int32_t>(settings, 12, 1);
    Write(settings, 52, static_cast<float>(kDefaultSoundVelocity));
    Write(settings, 56, static_cast<float>(Read<double>(source, 32) * kDefaultSoundVelocity));
    Write<std::int32_t>(settings, 68, 1);
    RunFieldMoves(NamesMoves(form), definition, names);
}

float AboveOneOrOne(float x) { return x > 1.0f ? x : 1.0f; }

void BuildLayback(const void* source, const void* settings, const void* other, void* definition, void* layback,
                  const NamesForm& form)
{
    std::memset(definition, 0, kSensorDefinitionSize);
    std::memset(layback, 0, kLaybackSettingsRecordSize);
    Write(definition, 0, kObsTypeLayback);
    Write(definition, 4, Read<std::int32_t>(source, 0));
    std::memcpy(static_cast<unsigned char*>(definition) + 8, "LAYBACK", 7);
    Write(definition, 28, Read<std::int32_t>(source, 48));
    Write(definition, 40, Read<std::int32_t>(settings, 60));
    Write(definition, 44, Read<std::int32_t>(source, 4));
    RunFieldMoves(LaybackNameMoves(form), other, definition);

    Write(layback, 0, Read<std::int32_t>(definition, 0));
    Write(layback, 4, Read<std::int32_t>(definition, 4));
    Write(layback, 8, kDefaultSoundVelocity);
    const double ratio = static_cast<double>(AboveOneOrOne(Read<float>(settings, 56))) /
                         static_cast<double>(AboveOneOrOne(Read<float>(settings, 52)));
    Write(layback, 32, ratio);
    Write(layback, 56, (Read<float>(settings, 16) + Read<float>(settings, 20)) / 2.0f);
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
    const double first = Read<double>(in, 0);
    const double second = Read<double>(in, 8);
    if (static_cast<std::uint16_t>(kind) == 2) {
        Write(out, 0, second);
        Write(out, 8, first);
        Write(out, 16, 0.0);
    } else {
        Write(out, 0, 0.0);
        Write(out, 8, first);
        Write(out, 16, second);
    }
    Write(out, 24, Read<double>(in, 16));
    Write(out, 32, static_cast<double>(Read<std::uint8_t>(in, 25)));
    Write(out, 40, Read<std::uint8_t>(in, 24));
    Write(out, 44, Read<std::int32_t>(in, 28));
}

void CopyValuePair(int /*unused*/, const void* in, void* out)
{
    if (in == nullptr || out == nullptr) {
        return;
    }
    Write(out, 0, Read<double>(in, 0));
    Write(out, 8, Read<double>(in, 8));
    std::memset(static_cast<unsigned char*>(out) + 16, 0, 24);
    Write(out, 40, Read<std::uint8_t>(in, 16));
    Write(out, 44, Read<std::int32_t>(in, 20));
}
