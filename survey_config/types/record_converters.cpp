// The record converters as byte-range copies: each step names its source and
// target offsets, so the mapping reads as the layouts do.
#include "survey_config/types/record_converters.h"

#include <cstdint>
#include <cstring>

#include "survey_config/types/record_fields.h"

namespace {

// Moves record contents between old and current layouts by fixed byte offsets. The system
// definition converters share two helpers for the common head, which sits eight bytes further on
// in the current form, and the 512-byte pair adds the ranges that only it has. The echo-sounder
// converter goes one way and also spreads a packed flags word over separate fields. Source and
// target must be distinct buffers of the full record size, because the copies use memcpy and some
// targets are cleared before the source is read.
void Copy(void* target, std::size_t to, const void* source, std::size_t from, std::size_t length)
{
    std::memcpy(static_cast<unsigned char*>(target) + to, static_cast<const unsigned char*>(source) + from, length);
}

void ZeroByte(void* target, std::size_t at) { static_cast<unsigned char*>(target)[at] = 0; }

void StartCurrent(sSysDef* target)
{
    // Clearing has to precede every copy. It also gives zero to the parts an old form cannot
    // supply, such as everything from byte 156 on when the source has 148 bytes.
    std::memset(static_cast<void*>(target), 0, sizeof *target);
    target->Size = kSysDefSize;
    target->Version = kSysDefVersion;
}

// Bytes 0..147 of both old forms: the fields and the name.
void CopyOldHead(const void* source, sSysDef* target)
{
    Copy(target, 8, source, 0, 72);
    Copy(target, 80, source, 72, 76);
    // The old name may fill all 76 bytes without a terminator. Byte 155 is the last of the name,
    // so zeroing it ends the text at the cost of a 76th character.
    ZeroByte(target, 155);
}

void CopyHeadToOld(void* target, const sSysDef* source)
{
    Copy(target, 0, source, 8, 72);
    Copy(target, 72, source, 80, 76);
    ZeroByte(target, 147);
}

} // namespace

sSysDef* ConvertSysDef148To776(const void* source148, sSysDef* target776)
{
    // With a null source the target is returned as it was, neither cleared nor given a size and
    // version.
    if (source148 == nullptr || target776 == nullptr) {
        return target776;
    }
    StartCurrent(target776);
    CopyOldHead(source148, target776);
    return target776;
}

void ConvertSysDef776To148(void* target148, const sSysDef* source776)
{
    if (target148 == nullptr || source776 == nullptr) {
        return;
    }
    // Whatever the current record holds from byte 156 on has no place in this form and is lost, so
    // converting there and back does not restore it.
    CopyHeadToOld(target148, source776);
}

sSysDef* ConvertSysDef512To776(const void* source512, sSysDef* target776)
{
    if (source512 == nullptr || target776 == nullptr) {
        return target776;
    }
    StartCurrent(target776);
    CopyOldHead(source512, target776);
    // The 261 bytes end at 416 in the target, and the next line makes that last byte the
    // terminator. Source bytes 409 to 415 are not carried over.
    Copy(target776, 156, source512, 148, 261);
    ZeroByte(target776, 416);
    Copy(target776, 680, source512, 416, 16);
    Copy(target776, 696, source512, 432, 1);
    return target776;
}

void ConvertSysDef776To512(void* target512, const sSysDef* source776)
{
    if (target512 == nullptr || source776 == nullptr) {
        return;
    }
    CopyHeadToOld(target512, source776);
    Copy(target512, 148, source776, 156, 261);
    ZeroByte(target512, 408);
    // ConvertSysDef512To776 does not read this field, so the fixed 1 has no effect on a conversion
    // back. The target is not cleared here: bytes 409 to 411 and 433 to 511 keep what the caller
    // had in them, so clear the buffer beforehand if it is to be stored whole.
    SetRecordField<std::int32_t>(target512, 412, 1);
    Copy(target512, 416, source776, 680, 16);
    Copy(target512, 432, source776, 696, 1);
}

int ConvertEsDtmDef768To568(const void* source768, void* target568)
{
    if (source768 == nullptr || target568 == nullptr) {
        return -1;
    }
    const std::uint16_t version = RecordField<std::uint16_t>(source768, 4);
    if (version != 1) {
        // Version 3 gives 2, for example. Version 0 gives -1, the same result as a null pointer,
        // so -1 alone does not tell the two apart.
        return static_cast<int>(version) - 1;
    }
    const std::uint32_t flags = RecordField<std::uint32_t>(source768, 760);
    const auto flag = [flags](int bit) { return static_cast<std::int32_t>((flags >> bit) & 1u); };
    const auto int32At = [source768](std::size_t at) { return RecordField<std::int32_t>(source768, at); };
    const auto doubleAt = [source768](std::size_t at) { return RecordField<double>(source768, at); };
    void* t = target568;

    // The writes below leave gaps at 296 to 303, 356 to 359, 380 to 383, 468 to 471 and 548 to
    // 551; this clear is what sets them to zero.
    std::memset(t, 0, kEsDtmDefV14Size);
    SetRecordField<std::int32_t>(t, 0, static_cast<std::int32_t>(kEsDtmDefV14Size));
    SetRecordField(t, 4, int32At(8));
    SetRecordField(t, 8, flag(12));
    // Only bits 0, 1, 16 and 17 stay together in a word, at their old positions; the other flags
    // used become fields of their own. A source word of 0x11001 gives 0x10001 here and 1 at byte
    // 8, from bit 12.
    std::uint32_t bits = 0;
    bits |= flag(0) ? 0x1u : 0u;
    bits |= flag(1) ? 0x2u : 0u;
    bits |= flag(16) ? 0x10000u : 0u;
    bits |= flag(17) ? 0x20000u : 0u;
    SetRecordField(t, 12, bits);
    SetRecordField(t, 16, flag(13));
    SetRecordField(t, 20, int32At(16));
    SetRecordField(t, 24, doubleAt(424));
    SetRecordField(t, 32, doubleAt(432));
    SetRecordField(t, 40, flag(14));
    Copy(t, 44, source768, 504, 17);
    Copy(t, 61, source768, 20, 227);
    SetRecordField(t, 288, int32At(248));
    SetRecordField(t, 292, int32At(252));
    SetRecordField(t, 304, int32At(12));
    SetRecordField(t, 308, flag(2));
    SetRecordField(t, 312, doubleAt(264));
    SetRecordField(t, 320, doubleAt(272));
    SetRecordField(t, 328, flag(3));
    // The type of the value sets the width written, so the cast keeps this to one byte; 333 to 335
    // belong to the copy that follows.
    SetRecordField(t, 332, static_cast<std::uint8_t>(flag(18)));
    Copy(t, 333, source768, 465, 3);
    SetRecordField(t, 336, doubleAt(280));
    SetRecordField(t, 344, doubleAt(288));
    SetRecordField(t, 352, flag(4));
    SetRecordField(t, 360, doubleAt(296));
    SetRecordField(t, 368, doubleAt(304));
    SetRecordField(t, 376, flag(5));
    SetRecordField(t, 384, doubleAt(312));
    SetRecordField(t, 392, flag(6));
    Copy(t, 396, source768, 320, 31);
    // Byte 427 completes the 32 bytes begun at 396. The source run 464 to 487 is split in three:
    // its first byte goes here, the next three to 333 and the last twenty to 512.
    Copy(t, 427, source768, 464, 1);
    SetRecordField(t, 428, int32At(352));
    SetRecordField(t, 432, doubleAt(360));
    SetRecordField(t, 440, doubleAt(368));
    SetRecordField(t, 448, doubleAt(376));
    SetRecordField(t, 456, int32At(384));
    SetRecordField(t, 460, flag(15));
    SetRecordField(t, 464, int32At(388));
    SetRecordField(t, 472, doubleAt(392));
    SetRecordField(t, 480, doubleAt(400));
    SetRecordField(t, 488, int32At(408));
    SetRecordField(t, 492, int32At(412));
    SetRecordField(t, 496, int32At(416));
    SetRecordField(t, 500, flag(7));
    SetRecordField(t, 504, int32At(440));
    SetRecordField(t, 508, int32At(444));
    Copy(t, 512, source768, 468, 20);
    SetRecordField(t, 532, flag(8));
    SetRecordField(t, 536, int32At(448));
    SetRecordField(t, 540, int32At(452));
    SetRecordField(t, 544, int32At(488));
    SetRecordField(t, 552, doubleAt(496));
    SetRecordField(t, 560, int32At(456));
    // This field ends at byte 568, exactly the size of the target layout, so nothing can be added
    // after it.
    SetRecordField(t, 564, int32At(460));
    return 0;
}
