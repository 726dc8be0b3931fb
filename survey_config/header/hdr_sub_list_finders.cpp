// The sub-list finders: one walk over the blocks with a field test each.
#include "survey_config/header/hdr_sub_list_finders.h"

#include "survey_config/header/hdr_fields.h"

using Zav::BoundedBytes;
using Zav::hdr::I32;
using Zav::hdr::Mod10000;

namespace {

// The shared walk behind the finders below. It stops at the first match, and the returned block
// still belongs to the sub-list, so Fill or DeleteAll makes the pointer invalid.
template <class Match>
HdrBlock* FirstBlock(const CHdrSubList* blocks, Match match)
{
    if (blocks == nullptr) {
        return nullptr;
    }
    for (POSITION position = blocks->GetHeadPosition(); position != nullptr;) {
        HdrBlock* block = blocks->GetNextBlock(position);
        // A null element is skipped before its data is touched, and the view carries the block's
        // length so that field reads stay inside it.
        if (block != nullptr && match(BoundedBytes(block->data(), block->size()))) {
            return block;
        }
    }
    return nullptr;
}

// Treats a key of -1 as a wildcard: AnyOr(-1, 7) and AnyOr(7, 7) hold, AnyOr(7, 8) does not.
bool AnyOr(int key, std::int32_t value)
{
    return key == -1 || value == key;
}

} // namespace

HdrBlock* FindSubListBlock(int key, const CHdrSubList* blocks)
{
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 0) == key; });
}

HdrBlock* FindSubListBlock2(int key, int key2, const CHdrSubList* blocks)
{
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 0) == key && I32(d, 4) == key2; });
}

HdrBlock* FindSubListBlock3(int key, int key2, int key3, const CHdrSubList* blocks)
{
    // Only the wanted key is reduced, once before the walk; the stored field is compared as it is.
    // A key3 of 20003 therefore finds a field holding 3, not one holding 20003.
    const int third = Mod10000(key3);
    return FirstBlock(blocks, [=](const BoundedBytes& d) {
        return I32(d, 0) == key && I32(d, 4) == key2 && AnyOr(third, I32(d, 8));
    });
}

HdrBlock* FindSubListBlock3At4(int key, int key2, int key3, const CHdrSubList* blocks)
{
    const int third = Mod10000(key3);
    return FirstBlock(blocks, [=](const BoundedBytes& d) {
        return I32(d, 4) == key && I32(d, 8) == key2 && AnyOr(third, I32(d, 12));
    });
}

HdrBlock* FindSubListBlockAt4(int key, const CHdrSubList* blocks)
{
    // A field missing from a short block reads as 0, so a key of 0 would match blocks that have no
    // such field.
    if (key < 1) {
        return nullptr;
    }
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 4) == key; });
}

HdrBlock* FindSubListBlockAt4And8(int key, int key2, const CHdrSubList* blocks)
{
    if (key < 1) {
        return nullptr;
    }
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 4) == key && I32(d, 8) == key2; });
}

HdrBlock* FindSubListBlockAt12And8(int key, int key2, const CHdrSubList* blocks)
{
    if (key < 1) {
        return nullptr;
    }
    // Here key2 is compared without reduction, and -1 accepts whatever field 8 holds.
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 12) == key && AnyOr(key2, I32(d, 8)); });
}

HdrBlock* FindSubListBlockNumber(int number, const CHdrSubList* blocks)
{
    if (number < 1 || number > 9999) {
        return nullptr;
    }
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 0) == number; });
}

HdrBlock* FindSubListBlockAt8(int key, const CHdrSubList* blocks)
{
    // Only 0 is refused, as it would match blocks too short to hold field 8; negative keys are
    // searched for.
    if (key == 0) {
        return nullptr;
    }
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 8) == key; });
}

HdrBlock* FindSubListBlockAt8And4(int key, int key2, const CHdrSubList* blocks)
{
    // The first key belongs to the later field: key is compared at 8 and key2 at 4. No key is
    // refused, so zeros also match absent fields.
    return FirstBlock(blocks, [=](const BoundedBytes& d) { return I32(d, 8) == key && I32(d, 4) == key2; });
}
