// The tables of data-record sizes, tails and time offsets, and the operations
// that read them. Every field is read and written with memcpy at its offset.
#include "survey_config/records/data_record_sizes.h"

#include <cstdint>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "survey_config/types/record_fields.h"

namespace {

// Answers, from the record id alone or with the record's bytes, how long a data record is and
// where its time stands. One switch gives the fixed size and whether a tail follows, a second the
// time offsets, and RuleLength computes the length with tail from counts in the record. An id
// given a tail in the first switch also needs a rule in RuleLength, or its length stays at the
// fixed size.
struct FixedSizeRule {
    int Size;
    bool Tail;
};

// An unlisted id gives size 0 and no tail, so callers can take 0 as an unknown record kind.
FixedSizeRule LookUpFixedSize(int id)
{
    switch (id) {
    case 83: case 86: case 87: case 96: return {64, false};
    case 85: case 104: case 150: case 156: return {24, false};
    case 94: case 117: return {40, false};
    case 98: return {104, false};
    case 102: return {72, false};
    case 115: return {256, false};
    case 116: return {120, false};
    case 145: case 172: case 255: return {40, true};
    case 146: case 250: return {216, false};
    case 148: return {136, true};
    case 152: return {48, false};
    case 158: case 175: case 186: return {32, true};
    case 165: return {160, false};
    case 178: return {312, false};
    case 211: case 227: case 242: return {152, false};
    case 216: return {56, false};
    case 222: case 232: return {112, false};
    case 223: case 224: return {112, true};
    case 235: return {320, true};
    case 239: return {88, true};
    case 252: return {96, false};
    case 259: return {288, false};
    case 261: return {128, false};
    case 263: return {92, true};
    default: return {0, false};
    }
}

struct TimeOffsets {
    int Value;   // -1: the id carries no time
    int Copy;    // -1: no SYSTEMTIME copy
};

// Offsets are in bytes from the record's start. An unlisted id gives -1 for both, which makes the
// time functions leave the record alone.
TimeOffsets LookUpTimeOffsets(int id)
{
    switch (id) {
    case 83: case 85: case 104: case 150: case 156: case 158: case 175: case 186: case 232: case 239: case 255:
        return {8, -1};
    case 148: return {8, 24};
    case 227: case 259: case 261: return {8, 32};
    case 211: case 222: case 223: case 224: case 263: return {8, 34};
    case 235: return {8, 42};
    case 94: case 117: case 145: case 172: case 252: return {24, -1};
    case 152: case 216: return {32, -1};
    case 250: return {40, -1};
    case 86: case 87: case 96: case 242: return {48, -1};
    case 102: return {56, -1};
    case 98: return {72, -1};
    case 116: return {104, -1};
    case 165: return {128, -1};
    case 146: return {200, -1};
    case 115: return {240, -1};
    case 178: return {296, -1};
    default: return {-1, -1};
    }
}

// Widened to 64 bits so that the multiplications and sums in RuleLength cannot overflow, whatever
// count the record holds.
std::int64_t Int32At(const void* record, std::size_t offset) { return RecordField<std::int32_t>(record, offset); }
std::int64_t Uint16At(const void* record, std::size_t offset) { return RecordField<std::uint16_t>(record, offset); }
// A count plus a base; -1 for a negative count.
std::int64_t Plus(std::int64_t count, std::int64_t base) { return count < 0 ? -1 : count + base; }

// The record length by the id's rule: the tail from the record's counts plus
// the rule's own base (which for some ids is not the fixed size); -1 when a
// count is negative.
std::int64_t RuleLength(int id, const void* record)
{
    switch (id) {
    // The count is unsigned, so no negative check is needed; 3 elements give 3 × 32 + 40 = 136
    // bytes.
    case 145: return Uint16At(record, 20) * 32 + 40;
    case 148: {
        const std::int64_t a = Int32At(record, 80);
        const std::int64_t b = Int32At(record, 76);
        // With a = 2 and b = 5 this is (18 + 5) × 4 + 136 = 228 bytes.
        return a < 0 || b < 0 ? -1 : (a * 9 + b) * 4 + 136;
    }
    case 158: return Plus(Int32At(record, 24), 32);
    case 172: return Uint16At(record, 18) * 24 + 40;
    // The base 32 is below the fixed size of some of these ids. For 263, a count of 10 gives 42,
    // which LengthWithTail raises to 92.
    case 175: case 186: case 223: case 224: case 263: return Plus(Int32At(record, 28), 32);
    case 235: case 255: return Plus(Int32At(record, 32), 40);
    case 239: return Plus(Int32At(record, 80), 88);
    default: return -1;
    }
}

// The rule's length, never below the fixed size (some rules count from a
// base below it, and the fixed fields are always there); the fixed size when
// a count is negative or the sum leaves the int32 range.
std::int64_t LengthWithTail(int id, const void* record, int fixedSize)
{
    const std::int64_t total = RuleLength(id, record);
    // The -1 for a negative count is caught here too, being below any fixed size.
    if (total < fixedSize || total > INT32_MAX) {
        return fixedSize;
    }
    return total;
}

} // namespace

// Either output pointer may be null when the caller wants only the other value.
void GetDataRecordFixedSize(int id, int* size, int* variable)
{
    const FixedSizeRule fixed = LookUpFixedSize(id);
    if (size != nullptr) {
        *size = fixed.Size;
    }
    if (variable != nullptr) {
        *variable = fixed.Tail ? 1 : 0;
    }
}

int GetDataRecordSize(int id) { return LookUpFixedSize(id).Size; }

// Reads the counts without a length check, so a record passed here must hold at least its fixed
// size.
int GetDataRecordLength(int id, const void* record)
{
    const FixedSizeRule fixed = LookUpFixedSize(id);
    if (!fixed.Tail || record == nullptr) {
        return fixed.Size;
    }
    return static_cast<int>(LengthWithTail(id, record, fixed.Size));
}

int GetDataRecordLength(int id, const void* record, std::size_t available)
{
    const FixedSizeRule fixed = LookUpFixedSize(id);
    if (record == nullptr) {
        return fixed.Size;
    }
    // Has to come before the tail rule: the counts lie inside the fixed part, so once that part is
    // held they can be read. For 175 the count takes bytes 28 to 31 of 32.
    if (static_cast<std::size_t>(fixed.Size) > available) {
        return 0;
    }
    if (!fixed.Tail) {
        return fixed.Size;
    }
    const std::int64_t total = LengthWithTail(id, record, fixed.Size);
    // A record that is not wholly held gives 0, not a shortened length. Id 158 with a count of 100
    // needs 132 bytes, so 120 available bytes give 0.
    return static_cast<std::uint64_t>(total) > available ? 0 : static_cast<int>(total);
}

CZAVTime& GetDataRecordTime(CZAVTime& out, int id, const void* record)
{
    // Reset first, so a null record or an id without a time leaves a default time and not the
    // caller's old one.
    out = CZAVTime();
    const TimeOffsets offsets = LookUpTimeOffsets(id);
    if (record == nullptr || offsets.Value < 0) {
        return out;
    }
    // Record 242 stores its time at byte 48 in one of two forms; a zero int32 at byte 4 marks the
    // SYSTEMTIME form, which is converted first.
    if (id == 242 && RecordField<std::int32_t>(record, 4) == 0) {
        out.SetTimeValue(SystemTimeToTimeValue(RecordField<SYSTEMTIME>(record, 48)));
        return out;
    }
    out.SetTimeValue(RecordField<sTimeValue>(record, static_cast<std::size_t>(offsets.Value)));
    return out;
}

void SetDataRecordTime(int id, void* record, const CZAVTime& time)
{
    const TimeOffsets offsets = LookUpTimeOffsets(id);
    if (record == nullptr || offsets.Value < 0) {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(record);
    sTimeValue value{};
    time.GetTimeValue(value);
    std::memcpy(bytes + offsets.Value, &value, sizeof value);
    // Some ids keep the same time a second time as a SYSTEMTIME, and both are written together so
    // that they agree. For 148 the value goes to byte 8 and the copy to byte 24.
    if (offsets.Copy >= 0) {
        const SYSTEMTIME copy = TimeToSystemTime(time);
        std::memcpy(bytes + offsets.Copy, &copy, sizeof copy);
    }
}

// Zeroes 16 bytes at an offset set by the id. For 98 that is bytes 88 to 103, the end of its
// 104-byte fixed part; for 259 it is bytes 48 to 63, well inside the record. False means that
// nothing was written.
bool ClearDataRecordTail(int id, void* record)
{
    int offset = -1;
    switch (id) {
    case 98: offset = 88; break;
    case 148: offset = 120; break;
    case 165: offset = 144; break;
    case 227: offset = 136; break;
    case 259: offset = 48; break;
    case 261: offset = 112; break;
    default: return false;
    }
    if (record == nullptr) {
        return false;
    }
    std::memset(static_cast<unsigned char*>(record) + offset, 0, 16);
    return true;
}
