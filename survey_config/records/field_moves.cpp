// The runner of the field-move tables: reads each field with memcpy, converts
// it and writes it, keeping texts inside their fields.
#include "survey_config/records/field_moves.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "foundation/time/zav_time.h"

namespace {

// Going through memcpy lets a field lie at any offset, aligned or not. T has to be trivially
// copyable.
template <class T>
T Read(const unsigned char* at)
{
    T value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void Write(unsigned char* at, const T& value)
{
    std::memcpy(at, &value, sizeof value);
}

std::int32_t DoubleToInt32(double x)
{
    // NaN is tested first because it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    // Both limits are exact as doubles, so whatever passes, infinities excluded, fits the cast:
    // -3.7 gives -3, 3e9 gives 2147483647.
    if (x >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<std::int32_t>(x);
}

// Copies the text of the source field (up to its first zero byte) into the
// target field: at most `limit` characters, and a terminator when the text
// leaves room for it in the `width` bytes.
void CopyText(const unsigned char* from, unsigned char* to, std::size_t width, std::size_t limit)
{
    // The search stops at `limit`, so a source field without a terminator is not read past its
    // end.
    const void* nul = std::memchr(from, 0, limit);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - from) : limit;
    std::memmove(to, from, length);
    // A Text row of width 15 has limit 14, so there is room for the terminator at index 14 at the
    // latest. A TextFill row of width 16 with 16 characters gets none. Bytes after the terminator
    // are left alone.
    if (length < width) {
        to[length] = 0;
    }
}

void RunOne(const sFieldMove& m, const unsigned char* s, unsigned char* t)
{
    const unsigned char* from = s + m.From;
    unsigned char* to = t + m.To;
    switch (m.Kind) {
    case eFieldMove::Bytes: std::memmove(to, from, m.Width); break;
    case eFieldMove::DoubleToFloat: Write(to, static_cast<float>(Read<double>(from))); break;
    case eFieldMove::FloatToDouble: Write(to, static_cast<double>(Read<float>(from))); break;
    case eFieldMove::IntToDouble: Write(to, static_cast<double>(Read<std::int32_t>(from))); break;
    case eFieldMove::DoubleToInt: Write(to, DoubleToInt32(Read<double>(from))); break;
    case eFieldMove::SystemToValue: Write(to, SystemTimeToTimeValue(Read<SYSTEMTIME>(from))); break;
    case eFieldMove::ValueToSystem: Write(to, TimeToSystemTime(CZAVTime(Read<sTimeValue>(from)))); break;
    // The offset 0.0 must match the one in ValueToGps, or a GPS time would shift on a round trip.
    case eFieldMove::GpsToValue: Write(to, GpsTimeToTimeValue(Read<sGpsTime>(from), 0.0)); break;
    case eFieldMove::ValueToGps: Write(to, TimeToGpsTime(CZAVTime(Read<sTimeValue>(from)), 0.0)); break;
    case eFieldMove::SqrtDouble: Write(to, std::sqrt(Read<double>(from))); break;
    case eFieldMove::SquareDouble: {
        const double x = Read<double>(from);
        Write(to, x * x);
        break;
    }
    case eFieldMove::Text:
        // With width 0, `Width - 1u` would wrap to a huge limit and the copy would run far out of
        // the field.
        if (m.Width > 0) {
            CopyText(from, to, m.Width, m.Width - 1u);
        }
        break;
    case eFieldMove::TextFill: CopyText(from, to, m.Width, m.Width); break;
    }
}

} // namespace

void RunFieldMoves(std::span<const sFieldMove> moves, const void* source, void* target)
{
    const auto* s = static_cast<const unsigned char*>(source);
    auto* t = static_cast<unsigned char*>(target);
    // Rows run in table order, so where two write the same bytes the later one stays.
    for (const sFieldMove& move : moves) {
        RunOne(move, s, t);
    }
}

sFieldMove ReverseFieldMove(const sFieldMove& move)
{
    // To is the struct's first member, so giving From first exchanges the offsets: {4, 40,
    // DoubleToFloat} turns into {40, 4, FloatToDouble}.
    sFieldMove r{move.From, move.To, move.Width, move.Kind};
    switch (move.Kind) {
    case eFieldMove::DoubleToFloat: r.Kind = eFieldMove::FloatToDouble; break;
    case eFieldMove::FloatToDouble: r.Kind = eFieldMove::DoubleToFloat; break;
    case eFieldMove::IntToDouble: r.Kind = eFieldMove::DoubleToInt; break;
    case eFieldMove::DoubleToInt: r.Kind = eFieldMove::IntToDouble; break;
    case eFieldMove::SystemToValue: r.Kind = eFieldMove::ValueToSystem; break;
    case eFieldMove::ValueToSystem: r.Kind = eFieldMove::SystemToValue; break;
    case eFieldMove::GpsToValue: r.Kind = eFieldMove::ValueToGps; break;
    case eFieldMove::ValueToGps: r.Kind = eFieldMove::GpsToValue; break;
    case eFieldMove::SqrtDouble: r.Kind = eFieldMove::SquareDouble; break;
    case eFieldMove::SquareDouble: r.Kind = eFieldMove::SqrtDouble; break;
    // Bytes, Text and TextFill are their own inverse. A new kind that converts needs a case above,
    // or its reverse would repeat the forward conversion.
    default: break;
    }
    return r;
}

void RunReversedFieldMoves(std::span<const sFieldMove> moves, const void* source, void* target)
{
    const auto* s = static_cast<const unsigned char*>(source);
    auto* t = static_cast<unsigned char*>(target);
    // `source` is here the record the table calls its target. Each row is turned round in a
    // temporary, so the constant table serves both directions.
    for (const sFieldMove& move : moves) {
        RunOne(ReverseFieldMove(move), s, t);
    }
}
