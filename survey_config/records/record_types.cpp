// Size, time, owner, ping and group rules of the live record types.
#include "survey_config/records/record_types.h"

#include <climits>
#include <cstring>

#include "foundation/time/windows_time.h"
#include "survey_config/types/record_fields.h"

namespace {

// Answers questions about a raw record from its type number and its bytes: size, time, owners,
// ping and sensor group. Private tables give a fixed size, a time offset or an owner offset per
// type, and the public functions read the field found there or apply a rule of their own.
// FixedSize doubles as the list of known types: the time and owner tables fall back on it for
// their default offsets. No state is kept between calls.
std::int64_t Count(const void* record, std::size_t offset) { return RecordField<std::int32_t>(record, offset); }

// The fixed size of a type, or -1 for a type whose size depends on a count.
int FixedSize(int type)
{
    switch (type) {
    case 6: return 240;
    case 7: return 152;
    case 8: return 32;
    case 9: return 56;
    case 10: return 160;
    case 11: return 56;
    case 23: return 72;
    case 24: return 64;
    case 25: return 128;
    case 26: return 20;
    case 35: return 256;
    case 39: return 96;
    case 40: return 120;
    case 41: return 128;
    case 48: return 80;
    case 49: return 120;
    case 54: return 232;
    case 64: return 28;
    case 68: return 20;
    case 69: return 64;
    case 86: return 56;
    case 91: return 120;
    case 99: return 20;
    case 115: return 176;
    case 116: return 56;
    case 117: return 24;
    // These types are sized from a count in GetRecordSize. The -1 also differs from 0, so
    // TimeOffset and OwnerOffset still treat them as known types.
    case 55: case 59: case 73: case 83: case 84: case 87: case 89: case 100: case 110: case 123:
        return -1;
    default:
        return 0;
    }
}

// The offset of the record's SYSTEMTIME; -1 for none.
int TimeOffset(int type)
{
    switch (type) {
    case 41: return 32;
    case 48: case 55: case 83: case 91: case 100: case 123: return 2;
    case 115: return 40;
    case 116: return 24;
    // Type 87 holds an sTimeValue instead of a SYSTEMTIME, so GetRecordTime reads it before it
    // asks for an offset.
    case 87: case 117: return -1;
    default:
        // A known type without a case above has its time at the start. Type 73 has size -1 and so
        // gets offset 0; an unknown type has size 0 and gets -1.
        return FixedSize(type) != 0 ? 0 : -1;
    }
}

} // namespace

int GetRecordSize(int type, const void* record)
{
    const int fixed = FixedSize(type);
    // Fixed sizes and the 0 of unknown types return here without touching the record, so they work
    // with a null record too.
    if (fixed >= 0) {
        return fixed;
    }
    if (record == nullptr) {
        return 0;
    }
    std::int64_t size = 0;
    switch (type) {
    case 55: case 83: {
        const std::int64_t n = Count(record, 76);
        // A count of 256 gives 80 + 48 * 256 = 12368 bytes. A negative count becomes -1, which the
        // final check turns into 0.
        size = n < 0 ? -1 : 80 + 48 * n;
        break;
    }
    case 59: {
        const std::int64_t a = Count(record, 56);
        const std::int64_t b = Count(record, 52);
        // Two counts share the tail: a takes 36 bytes apiece and b takes 4. With a = 2 and b = 3
        // the size is 112 + 4 * 21 = 196.
        size = a < 0 || b < 0 ? -1 : 112 + 4 * (9 * a + b);
        break;
    }
    case 73: case 110: {
        const std::int64_t n = Count(record, 56);
        size = n < 0 ? -1 : 104 + n;
        break;
    }
    case 84: {
        const std::int64_t n = Count(record, 28);
        size = n < 0 ? -1 : 32 + n;
        break;
    }
    case 87: {
        const std::int64_t n = Count(record, 32);
        size = n < 0 ? -1 : 40 + n;
        break;
    }
    case 89: {
        const std::int64_t n = Count(record, 24);
        size = n < 0 ? -1 : 28 + n;
        break;
    }
    case 100: {
        std::int64_t width = Count(record, 104);
        // The sign of the sample type does not affect its width: type -2 with 1000 samples gives
        // 280 + 2 * 1000 = 2280 bytes.
        width = width < 0 ? -width : width;
        const std::int64_t n = RecordField<std::uint32_t>(record, 100);
        // The count is unsigned here. Even the largest width, 2^31, times the largest count, 2^32
        // - 1, plus 280 stays within 64 bits, so the range check below sees the true size.
        size = 280 + width * n;
        break;
    }
    case 123: {
        const std::int64_t n = Count(record, 52);
        size = n < 0 ? -1 : 60 + 120 * n;
        break;
    }
    default:
        return 0;
    }
    // Negative counts and sizes too large for int both end as 0, so a caller has one value to
    // test.
    return size < 0 || size > INT32_MAX ? 0 : static_cast<int>(size);
}

CZAVTime& GetRecordTime(CZAVTime& out, int type, const void* record)
{
    // Reset first, so each path that finds no time returns the unset time and not the caller's old
    // value.
    out = CZAVTime();
    if (record == nullptr) {
        return out;
    }
    if (type == 87) {
        out.SetTimeValue(RecordField<sTimeValue>(record, 16));
        return out;
    }
    const int offset = TimeOffset(type);
    if (offset >= 0) {
        out.SetTimeValue(SystemTimeToTimeValue(RecordField<SYSTEMTIME>(record, static_cast<std::size_t>(offset))));
    }
    return out;
}

namespace {

// The offset of the owner field, or 0 with `special` set for the special ids.
int OwnerOffset(int type, int& special, int n)
{
    // Stays 0 for types with neither an owner field nor a special id, and GetRecordOwnerId then
    // returns that 0.
    special = 0;
    switch (type) {
    // Returning -1 tells GetRecordOwnerId to use the special id. With n = 3 it is -1000003.
    case 6: special = -1000000 - n; return -1;
    case 7: special = -10003; return -1;
    case 8: special = -10004; return -1;
    case 23: special = -10001; return -1;
    case 41: special = -10006; return -1;
    case 68: special = -10002; return -1;
    case 99: special = -10005; return -1;
    case 35: return 32;
    case 48: case 55: case 83: case 91: case 100: case 123: return 20;
    case 87: return 8;
    case 115: case 116: return 4;
    case 64: case 117: return -1;
    default:
        // Known types without a case of their own keep the owner at 16; unknown types end with id
        // 0.
        return FixedSize(type) != 0 ? 16 : -1;
    }
}

} // namespace

int GetRecordOwnerId(int type, const void* record, int n)
{
    int special = 0;
    const int offset = OwnerOffset(type, special, n);
    // Tested before the record is looked at, so special ids are returned even for a null record.
    if (offset < 0) {
        return special;
    }
    return record == nullptr ? 0 : RecordField<std::int32_t>(record, static_cast<std::size_t>(offset));
}

void CollectRecordOwnerIds(std::set<int>& ids, int type, const void* record, int n)
{
    auto insertAt = [&](std::initializer_list<std::size_t> offsets) {
        for (std::size_t offset : offsets) {
            ids.insert(RecordField<std::int32_t>(record, offset));
        }
    };
    if (record != nullptr) {
        switch (type) {
        // Owner fields with equal values collapse to one entry in the set, and a field holding 0
        // is inserted as 0.
        case 35: insertAt({32, 48, 64}); return;
        case 39: insertAt({16, 32, 48}); return;
        case 40: case 49: insertAt({16, 36, 52}); return;
        case 11: case 86: insertAt({16}); return;
        default: break;
        }
    }
    // The remaining types, and a null record of any type, add the single id from GetRecordOwnerId,
    // which may be 0.
    ids.insert(GetRecordOwnerId(type, record, n));
}

int GetSpecialOwnerId(int type, int a, int b)
{
    switch (type) {
    case 6: return -1000000 - b;
    case 7: return -10003;
    case 8: return -10004;
    case 23: return -10001;
    // Built from the argument a alone; GetRecordOwnerId instead reads the field at 16 for this
    // type.
    case 26: return -a;
    case 41: return -10006;
    case 64: return -10007;
    case 68: return -10002;
    case 99: return -10005;
    default: return 0;
    }
}

int RecordTypeOfObservationType(int t)
{
    switch (t) {
    case 35: return 6;
    case 41: return 7;
    case 42: return 8;
    case 20: return 9;
    case 33: return 10;
    case 34: return 23;
    case 36: return 26;
    case 30: case 31: case 32: case 68: case 69: return 35;
    case 43: case 44: case 45: return 39;
    case 46: case 47: case 48: return 40;
    case 50: case 80: return 48;
    case 53: return 54;
    case 54: case 64: case 65: return 55;
    case 55: return 59;
    case 60: return 69;
    case 63: case 98: case 112: return 73;
    case 73: return 83;
    case 74: return 84;
    case 75: return 87;
    case 78: case 79: return 89;
    case 76: return 91;
    case 90: return 100;
    case 96: return 110;
    case 110: return 115;
    case 111: return 116;
    case 113: return 123;
    // Listed so that they do not fall into the generic range of the default case.
    case 14: case 15: case 16: case 17: case 18: case 19:
    case 24: case 25: case 26: case 27: case 28: case 29:
    case 37: case 38: case 39: case 58: case 62: case 77: case 89:
        return 0;
    default:
        // Unlisted types from 1 to 113 travel in record type 11: 97 gives 11, while 114 gives 0.
        return t >= 1 && t <= 113 ? 11 : 0;
    }
}

int GetRecordPingNumber(int type, const void* record)
{
    if (record == nullptr) {
        return 0;
    }
    switch (type) {
    case 48: case 55: case 83: return RecordField<std::int32_t>(record, 72);
    case 73: case 110: return RecordField<std::int32_t>(record, 36);
    case 100: return RecordField<std::int32_t>(record, 28);
    case 123: return RecordField<std::int32_t>(record, 56);
    default: return 0;
    }
}

bool IsSensorRawDataRecord(int type, const void* record)
{
    // The order matters: the flags at 20 are read only once the type is 73 and the record is not
    // null.
    return type == 73 && record != nullptr && (RecordField<std::uint16_t>(record, 20) & 0x20) != 0;
}

bool IsSensorRecord(int type, const void* record)
{
    switch (type) {
    case 6: case 7: case 8: case 9: case 10: case 11: case 26: case 35: case 39: case 40: case 41:
    case 49: case 68: case 69: case 86: case 89: case 115: case 116:
        return true;
    // The one type here whose answer depends on the record's contents, so a null record gives
    // false.
    case 73:
        return IsSensorRawDataRecord(type, record);
    default:
        return false;
    }
}
