// The vocabulary of the template block file: the block ids (which list or
// record kind a block's data holds) and the 8-byte head in front of every
// block. A name ending in "(old)" marks a layout that is only read and
// converted, never written.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

enum eTemplateBlock : std::int32_t {
    eBlockUnused = 0,  // a freed block: its space stays, nobody asks for it
    eBlockHeaderOld = 1,
    eBlockSystemOld2 = 2,
    eBlockAdjustmentOld3 = 3,
    eBlockObservationOld4 = 4,
    eBlockObject = 5,
    eBlockNodeOld6 = 6,
    eBlockObservationEvents7 = 7,
    eBlockHistoryOld = 8,
    eBlockFixDefinition = 9,
    eBlockAdjustment10 = 10,
    eBlockObservation11 = 11,
    eBlockNode12 = 12,
    eBlockFixEvents = 13,
    eBlockAdjustmentEvents = 14,
    eBlockObservationEvents15 = 15,
    eBlockNodeEvents = 16,
    eBlockFilterOld17 = 17,
    eBlockFilterOld18 = 18,
    eBlockObservationFilter = 19,
    eBlockPositionFilterOld = 20,
    eBlockEchosounderAdjustmentOld = 21,
    eBlockEchosounderOld = 22,
    eBlockEchosounder = 23,
    eBlockHeightOld24 = 24,
    eBlockHeightOld25 = 25,
    eBlockVersion = 26,
    eBlockSystemOld27 = 27,
    eBlockHeightOld28 = 28,
    eBlockAnchorOld = 29,
    eBlockHeightOld30 = 30,
    eBlockHeight = 31,
    eBlockPositionFilter = 32,
    eBlockHeader = 33,
    eBlockAdjustment34 = 34,
    eBlockHistory = 35,
    eBlockSnippet = 36,
    eBlockObservationOld37 = 37,
    eBlockNode = 38,
    eBlockAnchor = 39,
    eBlockObservation = 40,
    eBlockAdcp = 41,
    eBlockMonitor = 42,
    eBlockSystem = 43,
    eBlockTide = 44,
};

#pragma pack(push, 1)
// The head of one block: its id and the size of the data that follow it.
struct sBlockHead {
    std::int32_t Id;    // eTemplateBlock; 0 marks a freed block
    std::int32_t Size;  // data bytes after the head
};
#pragma pack(pop)
static_assert(sizeof(sBlockHead) == 8, "a block head is 8 bytes in the file");

// The name of a block id: "Unused block type" for 0, the table's names for
// 1..44, "Unknown block type" for every other id.
CString GetBlockTypeName(int id);
