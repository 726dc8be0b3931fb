// The converter pairs whose fields move one by one: each states its mapping
// as a table (exchange offset ← record offset, width, conversion) checked at
// compile time against both record sizes; the reverse runs the same table
// the other way unless the pair says otherwise.
#include "survey_config/records/exchange_converters.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "survey_config/records/field_moves.h"
#include "survey_config/types/record_fields.h"

namespace {

using M = eFieldMove;

// Zeroes an exchange record and marks it with -1 at 0.
void BeginExchange(void* exchange, std::size_t size)
{
    // Zeroing must come before the marker and before a table's moves. Bytes that no row names,
    // such as 25..27 of the fix exchange record after its single byte at 24, then go out as 0 and
    // not as leftovers of the caller's buffer.
    std::memset(exchange, 0, size);
    SetRecordField<std::int32_t>(exchange, 0, -1);
}

// A field that has no table row, such as the PPS layout at 4, has to be set after this call,
// because the zeroing here would wipe an earlier value.
template <std::size_t N>
void Forward(const std::array<sFieldMove, N>& moves, const void* record, void* exchange, std::size_t exchangeSize)
{
    BeginExchange(exchange, exchangeSize);
    RunFieldMoves(moves, record, exchange);
}

// ---- The tables: {exchange offset, record offset, width, conversion} -----

constexpr std::array<sFieldMove, 6> kFix{{
    {4, 16, 4, M::Bytes},
    {8, 20, 16, M::Bytes},
    {24, 36, 1, M::Bytes},
    {28, 40, 4, M::Bytes},
    {32, 0, 0, M::SystemToValue},
    {48, 64, 4, M::Bytes},
}};
// The record is the source and the exchange the target, so the sizes stand in that order. A row
// that reaches past either end stops the build instead of overrunning a buffer at run time.
static_assert(FieldMovesFit(kFix, kFixRecordSize, kFixExchangeSize));
// The reverse names its own fields: {record offset, exchange offset, ...}.
constexpr std::array<sFieldMove, 5> kFixBack{{
    {20, 8, 16, M::TextFill},
    {16, 4, 4, M::Bytes},
    {40, 28, 4, M::Bytes},
    {64, 48, 4, M::Bytes},
    {0, 32, 0, M::ValueToSystem},
}};
// The sizes are swapped because these rows name the record as their target. Such a table runs
// through RunFieldMoves; turning it round would read the record and write the exchange.
static_assert(FieldMovesFit(kFixBack, kFixExchangeSize, kFixRecordSize));
// {record offset, event offset, ...}; the event text is 20 bytes, of which
// at most 16 characters are taken.
constexpr std::array<sFieldMove, 4> kFixFromEvent{{
    {16, 4, 4, M::Bytes},
    {20, 24, 16, M::TextFill},
    {40, 44, 4, M::Bytes},
    {0, 48, 0, M::ValueToSystem},
}};
static_assert(FieldMovesFit(kFixFromEvent, kFixEventSize, kFixRecordSize));

// Exchange 4 has no row, since PpsToExchange writes the layout there. Run in reverse, the table
// leaves record bytes 52..79 and 88..103 as the caller had them.
constexpr std::array<sFieldMove, 10> kPps{{
    {8, 8, 4, M::Bytes},
    {12, 12, 4, M::Bytes},
    {16, 80, 4, M::Bytes},
    {20, 84, 4, M::Bytes},
    {24, 0, 4, M::Bytes},
    {28, 4, 4, M::Bytes},
    {32, 16, 0, M::SystemToValue},
    {48, 32, 0, M::SystemToValue},
    {64, 48, 4, M::Bytes},
    {68, 104, 24, M::Bytes},
}};
static_assert(FieldMovesFit(kPps, kPpsRecordSize, kPpsExchangeSize));
// Layout 0 of the exchange: the six int32 and the two times as they are.
constexpr std::array<sFieldMove, 8> kPpsLayout0{{
    {8, 8, 4, M::Bytes},
    {12, 12, 4, M::Bytes},
    {16, 80, 4, M::Bytes},
    {20, 84, 4, M::Bytes},
    {24, 0, 4, M::Bytes},
    {28, 4, 4, M::Bytes},
    {32, 16, 16, M::Bytes},
    {48, 32, 16, M::Bytes},
}};
// This table runs only in reverse but is written and checked the forward way. Turning a row round
// swaps offsets and widths together, so a row that fits in one direction fits in the other.
static_assert(FieldMovesFit(kPpsLayout0, kPpsRecordSize, kPpsExchangeSize));

// Exchange 4 has no row and therefore stays 0 after Forward, which is the value
// PpsTimetagFromExchange asks for. A new row covering it would make the reverse refuse the
// forward's own output.
constexpr std::array<sFieldMove, 5> kPpsTimetag{{
    {24, 24, 16, M::Bytes},
    {8, 8, 0, M::SystemToValue},
    {40, 40, 0, M::SystemToValue},
    {56, 56, 0, M::SystemToValue},
    {72, 72, 100, M::Bytes},
}};
static_assert(FieldMovesFit(kPpsTimetag, kPpsTimetagRecordSize, kPpsTimetagExchangeSize));

constexpr std::array<sFieldMove, 3> kPpsPulse{{
    {8, 8, 16, M::Bytes},
    {24, 24, 0, M::SystemToValue},
    {40, 40, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kPpsPulse, kPpsPulseRecordSize, kPpsPulseExchangeSize));

// The record's SYSTEMTIME covers bytes 2..17 and its double starts at 40. Offsets like 2 suit no
// wider alignment, which works because the runner copies fields through memcpy.
constexpr std::array<sFieldMove, 2> kDepth{{
    {4, 40, 0, M::DoubleToFloat},
    {8, 2, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kDepth, kDepthRecordSize, kDepthExchangeSize));

// The first three rows narrow on export, so those values come back with float32 precision. The
// next three widen on export and narrow on import, so a value that began as a float32 returns
// unchanged.
constexpr std::array<sFieldMove, 8> kUsbl{{
    {4, 24, 0, M::DoubleToFloat},
    {8, 40, 0, M::DoubleToFloat},
    {12, 56, 0, M::DoubleToFloat},
    {24, 64, 0, M::FloatToDouble},
    {32, 68, 0, M::FloatToDouble},
    {40, 72, 0, M::FloatToDouble},
    {16, 76, 4, M::Bytes},
    {48, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kUsbl, kUsblRecordSize, kUsblExchangeSize));

// In the record each quality follows its double (24 and 32, 40 and 48, 56 and 64). The exchange
// groups the doubles at 8..31 and the qualities at 32..43, hence one row per field.
constexpr std::array<sFieldMove, 7> kAttitude{{
    {8, 24, 8, M::Bytes},
    {16, 40, 8, M::Bytes},
    {24, 56, 8, M::Bytes},
    {32, 32, 4, M::Bytes},
    {36, 48, 4, M::Bytes},
    {40, 64, 4, M::Bytes},
    {48, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kAttitude, kAttitudeRecordSize, kAttitudeExchangeSize));

constexpr std::array<sFieldMove, 3> kValue{{
    {8, 24, 8, M::Bytes},
    {16, 32, 4, M::Bytes},
    {24, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kValue, kValueRecordSize, kValueExchangeSize));

// Two times travel here: the SYSTEMTIME at record 0 goes to 48, the GPS time at record 40 to 8.
// Both records are filled to the last byte, 40 + 16 = 56 and 48 + 16 = 64, so neither has room for
// a wider field.
constexpr std::array<sFieldMove, 4> kValueGps{{
    {24, 24, 8, M::Bytes},
    {32, 32, 4, M::Bytes},
    {48, 0, 0, M::SystemToValue},
    {8, 40, 0, M::GpsToValue},
}};
static_assert(FieldMovesFit(kValueGps, kValueGpsRecordSize, kValueGpsExchangeSize));

// The doubles at record 40, 48 and 56 go out in opposite order, to 32, 24 and 16, so they cannot
// be merged into one 24-byte row. The block rows must stop around the converted element: 80 + 48 =
// 128 in the record, 56 + 48 = 104 in the exchange.
constexpr std::array<sFieldMove, 17> kEphemeris{{
    {8, 24, 8, M::Bytes},
    {192, 16, 0, M::IntToDouble},  // the satellite number
    {232, 32, 0, M::IntToDouble},
    {16, 56, 8, M::Bytes},
    {24, 48, 8, M::Bytes},
    {32, 40, 8, M::Bytes},
    {40, 64, 8, M::Bytes},
    {48, 72, 0, M::IntToDouble},
    {56, 80, 48, M::Bytes},        // six doubles
    {104, 128, 0, M::SqrtDouble},
    {112, 136, 72, M::Bytes},      // nine doubles
    {184, 208, 0, M::IntToDouble},
    {200, 216, 0, M::IntToDouble},
    {208, 220, 0, M::IntToDouble},
    {216, 224, 0, M::IntToDouble},
    {224, 232, 8, M::Bytes},
    {240, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kEphemeris, kEphemerisRecordSize, kEphemerisExchangeSize));

// The int32 fields at 24, 28 and 32 come from record 96, 128 and 112, not in rising order. Export
// cuts the fraction: 18.9 travels as 18 and returns as 18.0.
constexpr std::array<sFieldMove, 7> kIonosphere{{
    {40, 16, 64, M::Bytes},  // eight doubles
    {8, 80, 8, M::Bytes},
    {16, 88, 8, M::Bytes},
    {24, 96, 0, M::DoubleToInt},
    {28, 128, 0, M::DoubleToInt},
    {32, 112, 0, M::DoubleToInt},
    {104, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kIonosphere, kIonosphereRecordSize, kIonosphereExchangeSize));

constexpr std::array<sFieldMove, 2> kMeteo{{
    {4, 16, 16, M::Bytes},
    {24, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kMeteo, kMeteoRecordSize, kMeteoExchangeSize));

// Each text ends short of its neighbour: 4 + 15 = 19 before 24, 76 + 63 = 139 before 140, 172 + 11
// = 183 before 184. Widening a text by more than that gap would overwrite the next field.
constexpr std::array<sFieldMove, 10> kP594{{
    {4, 20, 15, M::Text},    // at most 14 characters
    {24, 40, 40, M::Bytes},  // five doubles
    {64, 80, 4, M::Bytes},
    {68, 84, 4, M::Bytes},
    {72, 88, 4, M::Bytes},
    {76, 92, 63, M::Text},   // at most 62 characters
    {140, 156, 32, M::Bytes},  // eight int32
    {172, 188, 11, M::Text},   // at most 10 characters
    {184, 200, 12, M::Bytes},  // three int32
    {200, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kP594, kP594RecordSize, kP594ExchangeSize));

constexpr std::array<sFieldMove, 2> kLayback{{
    {8, 24, 24, M::Bytes},  // three doubles
    {32, 0, 0, M::SystemToValue},
}};
static_assert(FieldMovesFit(kLayback, kLaybackRecordSize, kLaybackExchangeSize));

// Attitude validity bits by quality offset in the record.
struct AttitudeQuality {
    // Both offsets hold a float32 quality; Bit is its place in the record's flags at 68.
    std::size_t Record;
    std::size_t Exchange;
    std::uint32_t Bit;
};
constexpr AttitudeQuality kAttitudeQualities[] = {{32, 32, 0x4}, {48, 36, 0x2}, {64, 40, 0x1}};

} // namespace

void FixToExchange(const void* record, void* exchange) { Forward(kFix, record, exchange, kFixExchangeSize); }
void FixFromExchange(const void* exchange, void* record) { RunFieldMoves(kFixBack, exchange, record); }
void FixFromEvent(const void* event, void* record)
{
    RunFieldMoves(kFixFromEvent, event, record);
    // The event supplies no value for this field, and a table row can only copy, so the constant
    // is written separately. FixToExchange later carries it to exchange 48.
    SetRecordField<std::int32_t>(record, 64, 1);
}

void PpsToExchange(const void* record, void* exchange)
{
    Forward(kPps, record, exchange, kPpsExchangeSize);
    // Has to follow Forward, which leaves 0 here; with 0 the reverse would take the converted
    // times for raw SYSTEMTIME bytes.
    SetRecordField<std::int32_t>(exchange, 4, 1);
}

void PpsFromExchange(const void* exchange, void* record)
{
    switch (RecordField<std::int32_t>(exchange, 4)) {
    case 1: RunReversedFieldMoves(kPps, exchange, record); break;
    case 0:
        // The layout 0 table has no rows for record 48 and 104..127, so without this they would
        // keep values of an earlier record.
        std::memset(record, 0, kPpsRecordSize);
        RunReversedFieldMoves(kPpsLayout0, exchange, record);
        break;
    default: break;
    }
}

void PpsTimetagToExchange(const void* record, void* exchange)
{
    Forward(kPpsTimetag, record, exchange, kPpsTimetagExchangeSize);
}
void PpsTimetagFromExchange(const void* exchange, void* record)
{
    if (RecordField<std::int32_t>(exchange, 4) == 0) {
        RunReversedFieldMoves(kPpsTimetag, exchange, record);
    }
}

void PpsPulseToExchange(const void* record, void* exchange) { Forward(kPpsPulse, record, exchange, kPpsPulseExchangeSize); }
void PpsPulseFromExchange(const void* exchange, void* record)
{
    // PpsPulseToExchange leaves this int32 at 0, so its own output passes; with another value the
    // record stays untouched.
    if (RecordField<std::int32_t>(exchange, 4) == 0) {
        RunReversedFieldMoves(kPpsPulse, exchange, record);
    }
}

void DepthToExchange(const void* record, void* exchange) { Forward(kDepth, record, exchange, kDepthExchangeSize); }
void DepthFromExchange(const void* exchange, void* record)
{
    RunReversedFieldMoves(kDepth, exchange, record);
    // The exchange carries nothing for this double, so a value from an earlier depth is cleared
    // rather than paired with the new one.
    SetRecordField(record, 48, 0.0);
}

void UsblToExchange(const void* record, void* exchange) { Forward(kUsbl, record, exchange, kUsblExchangeSize); }
void UsblFromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kUsbl, exchange, record); }

void AttitudeToExchange(const void* record, void* exchange)
{
    Forward(kAttitude, record, exchange, kAttitudeExchangeSize);
    const auto flags = RecordField<std::uint32_t>(record, 68);
    for (const AttitudeQuality& q : kAttitudeQualities) {
        // Runs after the table has copied the qualities, so the marker replaces the copied one.
        // With flags 0x5 only exchange 36 becomes -999.0; the angle or heave value itself is still
        // exported.
        if ((flags & q.Bit) == 0) {
            SetRecordField(exchange, q.Exchange, kAttitudeInvalid);
        }
    }
}

void AttitudeFromExchange(const void* exchange, void* record)
{
    RunReversedFieldMoves(kAttitude, exchange, record);
    std::uint32_t flags = 0;
    for (const AttitudeQuality& q : kAttitudeQualities) {
        // An exact comparison works because the marker is stored and moved bit for bit. If only
        // exchange 36 holds it, record 48 becomes -1 and the flags end as 0x4 | 0x1 = 0x5. A NaN
        // compares unequal and counts as valid.
        if (RecordField<float>(exchange, q.Exchange) == kAttitudeInvalid) {
            SetRecordField(record, q.Record, -1.0f);
        } else {
            flags |= q.Bit;
        }
    }
    // Replaces the whole int32, so other bits the record had there are lost.
    SetRecordField(record, 68, flags);
    std::memset(static_cast<unsigned char*>(record) + 72, 0, 32);
}

void ValueToExchange(const void* record, void* exchange) { Forward(kValue, record, exchange, kValueExchangeSize); }
void ValueFromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kValue, exchange, record); }
void ValueGpsToExchange(const void* record, void* exchange)
{
    Forward(kValueGps, record, exchange, kValueGpsExchangeSize);
}
void ValueGpsFromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kValueGps, exchange, record); }

void EphemerisToExchange(const void* record, void* exchange)
{
    Forward(kEphemeris, record, exchange, kEphemerisExchangeSize);
}
void EphemerisFromExchange(const void* exchange, void* record)
{
    RunReversedFieldMoves(kEphemeris, exchange, record);
    // Cannot be a row of kEphemeris: run forward, both record fields would write exchange 192 and
    // the later row would win. This row already names the record as target, so it runs unreversed.
    RunFieldMoves(std::array<sFieldMove, 1>{{{212, 192, 0, M::DoubleToInt}}}, exchange, record);
}

void IonosphereToExchange(const void* record, void* exchange)
{
    Forward(kIonosphere, record, exchange, kIonosphereExchangeSize);
}
void IonosphereFromExchange(const void* exchange, void* record)
{
    RunReversedFieldMoves(kIonosphere, exchange, record);
    // These doubles lie between and after the three converted ones. Together with the table they
    // cover all 152 bytes, so nothing of the old record survives.
    for (std::size_t offset : {104, 120, 136, 144}) {
        SetRecordField(record, offset, 0.0);
    }
}

void MeteoToExchange(const void* record, void* exchange) { Forward(kMeteo, record, exchange, kMeteoExchangeSize); }
void MeteoFromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kMeteo, exchange, record); }

void P594ToExchange(const void* record, void* exchange) { Forward(kP594, record, exchange, kP594ExchangeSize); }
// Bytes after a text's terminator keep their old contents here, while the forward direction has
// zeroed them.
void P594FromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kP594, exchange, record); }

void LaybackToExchange(const void* record, void* exchange)
{
    Forward(kLayback, record, exchange, kLaybackExchangeSize);
}
void LaybackFromExchange(const void* exchange, void* record) { RunReversedFieldMoves(kLayback, exchange, record); }
