// The plain field moves of the record converters as data: each row copies
// one field from a source record to a target record at fixed offsets, with
// the conversion the field needs (widths, number kinds, times, texts). One
// runner applies a table, and a table turns round into its reverse, so each
// converter pair states its mapping once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class eFieldMove : std::uint8_t {
    Bytes,          // Width bytes as they are
    DoubleToFloat,  // float64 at From, float32 at To
    FloatToDouble,
    IntToDouble,    // int32 at From, float64 at To
    DoubleToInt,    // truncated towards zero; NaN gives 0, the ends of the range clip
    SystemToValue,  // SYSTEMTIME at From, sTimeValue at To (all-zero date: day 0, seconds -1)
    ValueToSystem,  // sTimeValue at From, SYSTEMTIME at To (unset: all zero)
    GpsToValue,     // sGpsTime at From, sTimeValue at To (offset 0; week below 1: unset)
    ValueToGps,
    SqrtDouble,     // the square root of a float64
    SquareDouble,
    Text,           // a text of at most Width - 1 characters, always terminated
    TextFill,       // a text of at most Width characters, terminated only when shorter
};

struct sFieldMove {
    std::uint16_t To;    // offset in the target
    std::uint16_t From;  // offset in the source
    std::uint16_t Width; // Bytes: the byte count; texts: the field width; else unused
    eFieldMove Kind;
};

// The bytes a move reads at From (source) or writes at To (target).
constexpr std::size_t FieldMoveWidth(const sFieldMove& move, bool source)
{
    switch (move.Kind) {
    case eFieldMove::Bytes:
    case eFieldMove::Text:
    case eFieldMove::TextFill: return move.Width;
    case eFieldMove::DoubleToFloat:
    case eFieldMove::DoubleToInt: return source ? 8 : 4;
    case eFieldMove::FloatToDouble:
    case eFieldMove::IntToDouble: return source ? 4 : 8;
    case eFieldMove::SqrtDouble:
    case eFieldMove::SquareDouble: return 8;
    default: return 16;  // the times
    }
}

// Whether every row reads inside `sourceSize` bytes and writes inside
// `targetSize` bytes: the converters check their tables with static_assert.
constexpr bool FieldMovesFit(std::span<const sFieldMove> moves, std::size_t sourceSize, std::size_t targetSize)
{
    for (const sFieldMove& move : moves) {
        if (move.From + FieldMoveWidth(move, true) > sourceSize || move.To + FieldMoveWidth(move, false) > targetSize) {
            return false;
        }
    }
    return true;
}

// Applies every row of `moves` from `source` to `target`. Texts are read up
// to their first zero byte within the field's width and never written past
// it. The caller's records hold every field of the table (FieldMovesFit).
void RunFieldMoves(std::span<const sFieldMove> moves, const void* source, void* target);

// The reverse of one row: From and To exchanged, the conversion inverted.
sFieldMove ReverseFieldMove(const sFieldMove& move);
// FieldMovesFit of the reversed rows.
constexpr bool ReversedFieldMovesFit(std::span<const sFieldMove> moves, std::size_t sourceSize,
                                     std::size_t targetSize)
{
    return FieldMovesFit(moves, targetSize, sourceSize);
}
// Runs the reverse of every row, target ← source, in table order.
void RunReversedFieldMoves(std::span<const sFieldMove> moves, const void* source, void* target);
