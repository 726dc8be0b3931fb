// The tables of the controller's settings buffer: which table (numbered from
// 1; table t is block t - 1 of the buffer) carries which list or record. From
// table 21 on the tables come in pairs, one pair per position computation.
#pragma once

#include <cstdint>

enum eTemplateTable : int {
    eTableCommand = 1,          // the controller link's command code, record 1
    eTableBufferNames = 2,      // names of further buffers, 16 bytes each
    eTableHeader = 3,           // header records, one packed stream
    eTableSystems = 4,          // sSysDef
    eTableObjects = 5,          // sObjDef
    eTableNodes = 6,            // sNodeDef
    eTableObservations = 7,     // sObsDef
    eTableProjectText8 = 8,     // one project text each, first record
    eTableProjectText9 = 9,
    eTableProjectText10 = 10,
    eTableIndexNames = 11,      // record i names index i - 1
    eTableDisplaySettings = 12, // one settings record, record 1
    eTableAnchors = 13,         // sAnchorDef
    eTableUnused14 = 14,
    eTableEchoSounders = 15,    // sEsDtmDef
    eTableSnippets = 16,        // sSnippetSettings
    eTableUnused17 = 17,
    eTableSurveyState = 18,     // one int32, record 1
    eTableSoundVelocity193 = 19, // header records 193 of the sound-velocity profile
    eTableSoundVelocity194 = 20, // header records 194 of the sound-velocity profile
    eTableFirstComputation = 21, // computation k: setup at 21 + 2k, usages at 22 + 2k
};

// The number of computation table pairs of a buffer with `tableCount` tables:
// (tables - 20) / 2 rounded down; none with 21 tables or fewer.
constexpr int GetComputationPairCount(std::uint32_t tableCount)
{
    return tableCount <= 20 ? 0 : static_cast<int>((tableCount - 20) / 2);
}
