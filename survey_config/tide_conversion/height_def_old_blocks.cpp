// The conversion of the old height blocks (24, 25, 28, 30; 31 holds current
// records): each old record becomes a height record, settings of the object
// that carries its system and, in block 30, a tide strategy of the model.
#include <cstring>
#include <vector>

#include "survey_config/blockfile/block_walk.h"
#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/bounded_bytes.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/tide_conversion/tide_def_converter.h"

namespace {

// The record size of each old height block; 0 for an id that is none.
std::size_t OldHeightRecordSize(int blockId)
{
    // The size is the step of the read loop, so a wrong one would shift every later record of the
    // block. The 0 for other ids makes ConvertOldHeightBlock return 0 before it reads anything.
    switch (blockId) {
    case 24:
        return 336;
    case 25:
        return 400;
    case 28:
        return 2368;
    case 30:
        return 3456;
    case 31:
        return sizeof(sHeightDef);
    default:
        return 0;
    }
}

constexpr int kBlockWithTide = 30;
constexpr int kBlockCurrentHeight = 31;

// Offsets in the old records.
constexpr std::size_t kOldSystemId = 0;
// The fields that all four old blocks share lie below 336, inside even the smallest record, that
// of block 24. Offsets from 336 on are read for block 30 only.
constexpr std::size_t kOldSetting = 4;
constexpr std::size_t kOldTideMode = 8;
constexpr std::size_t kOldSetting224 = 12;
constexpr std::size_t kOldSecondSlot = 16;
constexpr std::size_t kOldTideInteger2 = 20;
constexpr std::size_t kOldFirstSlot = 24;
constexpr std::size_t kOldTideReal = 32;
constexpr std::size_t kOldSecondFlag = 320;
constexpr std::size_t kOldTideOn = 324;
constexpr std::size_t kOldFirstFlag = 328;
constexpr std::size_t kOldTideIds = 336;
constexpr std::size_t kOldTidePaths = 352;
// Follows directly on the four paths of 261 bytes each: 352 + 4 * 261 = 1396.
constexpr std::size_t kOldSquatOn = 1396;
constexpr std::size_t kOldSetting216On = 1400;
constexpr std::size_t kOldSetting216 = 1404;
constexpr std::size_t kOldSetting220 = 1408;

// The tide definition a block 30 record carries.
sTideDef OldTideDefinition(const Zav::BoundedBytes& old)
{
    sTideDef definition{};
    // Kind -1 is a disabled tide. It stays when the tide is switched off and also when the mode is
    // neither 1 nor 2, so mode 3 with the tide on still gives -1.
    definition.Kind = -1;
    if (old.ReadOr<std::int32_t>(kOldTideOn, 0) != 0) {
        const std::int32_t mode = old.ReadOr<std::int32_t>(kOldTideMode, 0);
        if (mode == 1) {
            definition.Kind = -2;
        } else if (mode == 2) {
            definition.Kind = 1;
        }
    }
    definition.Integer = -1;
    // The old record holds this value as an 8-byte double, the definition as a float.
    definition.Real = static_cast<float>(old.ReadOr<double>(kOldTideReal, 0.0));
    definition.Integer2 = old.ReadOr<std::int32_t>(kOldTideInteger2, 0);
    old.CopyPadded(kOldTideIds, definition.Ids, sizeof definition.Ids);
    old.CopyPadded(kOldTidePaths, definition.Paths, sizeof definition.Paths);
    // Each path stays inside its own bytes.
    for (auto& path : definition.Paths) {
        // A path that fills its field without a terminator loses its last character here; a
        // shorter one is unchanged.
        path[sizeof path - 1] = '\0';
    }
    return definition;
}

} // namespace

int CHeightDefList::ConvertOldHeightBlock(CFile& file, int blockId, CObjDefList* objects,
                                          const CObsDefList* observations, const CNodeDefList* nodes,
                                          const CAdjDefList* computations, Zav::Tides::CTideModel* tideModel)
{
    const std::size_t recordSize = OldHeightRecordSize(blockId);
    if (recordSize == 0) {
        return 0;
    }
    sBlockHead head{};
    if (!Zav::blockfile::ReadHead(file, head)) {
        return 0;
    }
    // An empty block is a success with nothing to convert, unlike an unreadable head.
    if (head.Size <= 0) {
        return 1;
    }
    // Taken right after the head was read, so the head's size counts only the data behind it.
    const ULONGLONG dataEnd = file.GetPosition() + static_cast<ULONGLONG>(head.Size);
    std::vector<unsigned char> bytes(recordSize);
    while (file.GetPosition() < dataEnd) {
        // A record cut by the block's end is zero-padded; one cut by the
        // file's end ends the conversion.
        const ULONGLONG position = file.GetPosition();
        // A block 24 with 700 data bytes holds two records of 336 and a rest of 28: the third pass
        // expects 28 bytes, and getting fewer means that the file itself has ended. Records
        // converted before that stay in the list.
        const ULONGLONG expected = std::min<ULONGLONG>(recordSize, dataEnd - position);
        const UINT read = Zav::ReadBoundedRecord(file, dataEnd, bytes.data(), static_cast<UINT>(recordSize));
        if (read < expected) {
            return 0;
        }
        const Zav::BoundedBytes old(bytes.data(), bytes.size());

        // Current records are taken over byte for byte and touch neither objects nor the tide
        // model.
        if (blockId == kBlockCurrentHeight) {
            sHeightDef record{};
            std::memcpy(&record, bytes.data(), sizeof record);
            AppendCopy(record);
            continue;
        }
        const std::int32_t systemId = old.ReadOr<std::int32_t>(kOldSystemId, 0);
        // Appended before the object is looked up, so the height record is kept even when no
        // object carries the system.
        AppendCopy(sHeightDef{16, 1, systemId, old.ReadOr<std::int32_t>(kOldSetting, 0)});

        sObjDef* object = objects != nullptr ? objects->FindObjectOfSystem(systemId, observations, nodes) : nullptr;
        if (object == nullptr) {
            continue;
        }
        // The two slots are filled from the front without a gap. With only the second flag set and
        // a value of 7 the result is {7, 0}; with both set and values 5 and 7 it is {5, 7}.
        object->Group132[0] = 0;
        object->Group132[1] = 0;
        int slot = 0;
        if (old.ReadOr<std::int32_t>(kOldFirstFlag, 0) != 0) {
            object->Group132[slot++] = old.ReadOr<std::int32_t>(kOldFirstSlot, 0);
        }
        if (old.ReadOr<std::int32_t>(kOldSecondFlag, 0) != 0) {
            object->Group132[slot] = old.ReadOr<std::int32_t>(kOldSecondSlot, 0);
        }

        // For blocks 24, 25 and 28 the object's tide and its settings 212 to 224 keep their
        // values.
        if (blockId != kBlockWithTide) {
            continue;
        }
        // Each record's tide definition is a first one: a converter per record.
        CTideDefConverter converter(nodes, observations, computations, tideModel);
        // A fresh converter counts its definition as unchanged, so a strategy of the same kind
        // already in the model is reused by its kind alone. The result is 0 when no strategy could
        // be made.
        object->Tide[0] = converter.Convert(OldTideDefinition(old));
        // Only a cleared flag writes the setting; otherwise the object keeps the value it had.
        if (old.ReadOr<std::int32_t>(kOldSquatOn, 0) == 0) {
            object->Setting212 = -1;
        }
        // The stored value counts only when its own flag is set; otherwise the setting becomes 0.
        object->Setting216 =
            old.ReadOr<std::int32_t>(kOldSetting216On, 0) == 0 ? 0 : old.ReadOr<std::int32_t>(kOldSetting216, 0);
        object->Setting220 = old.ReadOr<std::int32_t>(kOldSetting220, 0);
        object->Setting224 = old.ReadOr<std::int32_t>(kOldSetting224, 0);
    }
    return 1;
}
