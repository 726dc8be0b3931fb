// The tools every header record upgrade step is built from: field maps as
// data (one row per field: new offset, old offset, width, kind) run by one
// helper, the common conversion pattern (old records in list order, new ones
// built in zeroed blocks and appended, old ones removed) and the activation
// rule of the layout flag. Old records are read through bounded views and new
// ones written only inside their blocks, so no step can leave a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/bounded_bytes.h"

namespace Zav::hdr {

using Zav::BoundedBytes;

enum class eUpgradeMove : std::uint8_t {
    Copy,           // Width bytes as they are
    FloatToDouble,  // float32 at From, float64 at To
    DoubleToFloat,
    IntToDouble,
    Text,           // at most Width - 1 characters of the old text (SourceWidth bytes) at To, terminated
    ConstInt,       // Value at To
    ConstFloat,     // Constant as float32 at To
    ConstDouble,    // Constant as float64 at To
    StdDev,         // D(Value, Quantity) as float32 at To
};

struct sUpgradeMove {
    std::uint16_t To = 0;
    std::uint16_t From = 0;
    std::uint16_t Width = 0;        // Copy: bytes; Text: the new field's width
    std::uint16_t SourceWidth = 0;  // Text: the old field's width
    eUpgradeMove Kind = eUpgradeMove::Copy;
    std::int32_t Value = 0;         // ConstInt: the value; StdDev: the observation type
    std::int32_t Quantity = 0;      // StdDev: the quantity type
    double Constant = 0.0;          // ConstFloat, ConstDouble
};

// Row builders, so each field map reads as the table it is.
constexpr sUpgradeMove Copy(std::uint16_t to, std::uint16_t from, std::uint16_t width)
{
    return {to, from, width, 0, eUpgradeMove::Copy, 0, 0, 0.0};
}
constexpr sUpgradeMove FloatToDouble(std::uint16_t to, std::uint16_t from)
{
    return {to, from, 0, 0, eUpgradeMove::FloatToDouble, 0, 0, 0.0};
}
constexpr sUpgradeMove DoubleToFloat(std::uint16_t to, std::uint16_t from)
{
    return {to, from, 0, 0, eUpgradeMove::DoubleToFloat, 0, 0, 0.0};
}
constexpr sUpgradeMove IntToDouble(std::uint16_t to, std::uint16_t from)
{
    return {to, from, 0, 0, eUpgradeMove::IntToDouble, 0, 0, 0.0};
}
constexpr sUpgradeMove Text(std::uint16_t to, std::uint16_t width, std::uint16_t from, std::uint16_t sourceWidth)
{
    return {to, from, width, sourceWidth, eUpgradeMove::Text, 0, 0, 0.0};
}
constexpr sUpgradeMove ConstInt(std::uint16_t to, std::int32_t value)
{
    return {to, 0, 0, 0, eUpgradeMove::ConstInt, value, 0, 0.0};
}
constexpr sUpgradeMove ConstFloat(std::uint16_t to, double value)
{
    return {to, 0, 0, 0, eUpgradeMove::ConstFloat, 0, 0, value};
}
constexpr sUpgradeMove ConstDouble(std::uint16_t to, double value)
{
    return {to, 0, 0, 0, eUpgradeMove::ConstDouble, 0, 0, value};
}
constexpr sUpgradeMove StdDev(std::uint16_t to, std::int32_t type, std::int32_t quantity)
{
    return {to, 0, 0, 0, eUpgradeMove::StdDev, type, quantity, 0.0};
}

// The bytes a row reads in the old record (source) or writes in the new one.
constexpr std::size_t UpgradeMoveWidth(const sUpgradeMove& move, bool source)
{
    switch (move.Kind) {
    case eUpgradeMove::Copy: return move.Width;
    case eUpgradeMove::Text: return source ? move.SourceWidth : move.Width;
    case eUpgradeMove::FloatToDouble:
    case eUpgradeMove::IntToDouble: return source ? 4 : 8;
    case eUpgradeMove::DoubleToFloat: return source ? 8 : 4;
    case eUpgradeMove::ConstDouble: return source ? 0 : 8;
    default: return source ? 0 : 4;
    }
}

// Whether every row reads inside `oldSize` and writes inside `newSize`: each
// table is checked against its two record sizes at compile time.
constexpr bool UpgradeMovesFit(std::span<const sUpgradeMove> moves, std::size_t oldSize, std::size_t newSize)
{
    for (const sUpgradeMove& move : moves) {
        if (move.From + UpgradeMoveWidth(move, true) > oldSize || move.To + UpgradeMoveWidth(move, false) > newSize) {
            return false;
        }
        if (move.Kind == eUpgradeMove::Text && move.Width == 0) {
            return false;
        }
    }
    return true;
}

// Runs the rows in order from `oldRecord` into `block`. A field outside the
// old record reads as zero; a field outside the block is not written.
void RunUpgradeMoves(std::span<const sUpgradeMove> moves, const BoundedBytes& oldRecord, std::vector<std::uint8_t>& block);

// Writes at most width - 1 characters of `text` at `offset`, terminated and
// zero to the field's end, inside the block only.
void PutText(std::vector<std::uint8_t>& block, std::size_t offset, std::size_t width, const std::string& text);

// A copy of one old record as the conversion pattern takes it.
struct sOldRecord {
    std::vector<std::uint8_t> Data;  // at least the old id's fixed size
    std::int32_t EventIndex = -1;
    BoundedBytes View() const { return BoundedBytes(Data.data(), Data.size()); }
    bool Recorded() const { return EventIndex != -1; }
};

// Copies of the records of `id` in list order.
std::vector<sOldRecord> TakeRecords(const CHdrList& list, int id);
// RemoveRecord(id, 1) until it fails.
void RemoveAllRecords(CHdrList& list, int id);
// Whether any copy is recorded.
bool AnyRecorded(const std::vector<sOldRecord>& records);

// Builds one new record from an old one into a zeroed block of the new id's size.
using BuildRecord = std::function<void(const sOldRecord& old, std::vector<std::uint8_t>& block)>;

// The conversion pattern: every record of `oldId` becomes a record of `newId`
// built by `build`, appended after all records with the old event index when
// `carryEvent`, else -1; then all records of `oldId` are removed. Returns the
// copies that were converted.
std::vector<sOldRecord> ConvertRecords(CHdrList& list, int oldId, int newId, bool carryEvent, const BuildRecord& build);
// As ConvertRecords with one field map.
std::vector<sOldRecord> ConvertRecords(CHdrList& list, int oldId, int newId, bool carryEvent,
                                       std::span<const sUpgradeMove> moves);

// The activation rule: when `anyRecorded` is false, the layout flag (int at
// 0) of every record of `newId` with event index -1 becomes 1; with `limit`
// above 0 only the first `limit` records of the id are walked.
void ActivateLayout(CHdrList& list, int newId, bool anyRecorded, int limit = 0);

// Sets the 576-byte vertical reference at `offset` of the block from a
// number, a packed height-model code and two values (the definitions' rule,
// SetVerticalReferenceFromCode); nothing when it does not fit the block.
void PutVerticalReferenceFromCode(std::vector<std::uint8_t>& block, std::size_t offset, int number, int packedCode,
                                  double value1, double value2);
// The height-model number of the oldest GNSS position records (73, 164):
// their int at 0 less 4 when it is 5 or more, else 0.
int GnssModelNumber(const BoundedBytes& old);
// The node number (int at 4) of the variable node record 201 of the object at
// the position; 0 when there is none.
int VariableNodeNumberAt(CHdrList& list, int objectId, float x, float y, float z);

// A new zeroed block of the id's fixed size.
std::vector<std::uint8_t> NewBlock(int id);

}  // namespace Zav::hdr
