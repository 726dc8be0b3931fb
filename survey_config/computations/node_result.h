// The records of the controller's computation-results buffer and the lookup
// of one node's latest result in it. Odd tables (1, 3, 5 ...) hold one result
// head each, the even table after each the node results of that computation.
// The caller holds the buffer's shared lock.
#pragma once

#include <cstdint>

class CIpcBuffer;

#pragma pack(push, 1)
struct sAdjustResultHead {
    std::uint8_t Data[32];       // 0: handed to the caller
    std::int32_t ComputationId;  // 32
    std::uint8_t Data36[4];      // 36
};
static_assert(sizeof(sAdjustResultHead) == 40, "a result head is 40 bytes");

struct sAdjustResultShortHead {
    std::uint8_t Data[20];       // 0
    std::int32_t ComputationId;  // 20
};
static_assert(sizeof(sAdjustResultShortHead) == 24, "a short result head is 24 bytes");

struct sAdjustNodeResult {
    std::int32_t Size;           // 0: 496
    std::uint16_t Version;       // 4: 258
    std::uint16_t Zero6;         // 6
    std::int32_t NodeId;         // 8
    std::uint32_t Status;        // 12: eObsStatus bits; 2 (No data) when prepared
    std::uint8_t Data16[12];     // 16
    std::int32_t Value28;        // 28
    std::uint8_t Data32[264];    // 32
    double Height;               // 296: node height
    std::uint8_t Data304[40];    // 304
    double Value344;             // 344: 1.0 when prepared
    double Value352;             // 352: 1.0 when prepared
    std::uint8_t Data360[136];   // 360
};
static_assert(sizeof(sAdjustNodeResult) == 496, "a node result is 496 bytes");
#pragma pack(pop)

// A prepared empty result: zero, size 496, version 258, the node, status 2,
// `value` at 28, 1.0 at 344 and 352. Null: nothing.
void InitAdjustNodeResult(sAdjustNodeResult* result, int nodeId, int value);
// The same, keeping the node id and the value at 28.
void ResetAdjustNodeResult(sAdjustNodeResult* result);
// A zeroed head with the computation id (the reset keeps the id).
void InitAdjustResultHead(sAdjustResultHead* head, int computationId);
void ResetAdjustResultHead(sAdjustResultHead* head);
void InitAdjustResultShortHead(sAdjustResultShortHead* head, int computationId);
void ResetAdjustResultShortHead(sAdjustResultShortHead* head);

// Level below 1, status 0 or 1, bit 0x10000000 (Predicted), or a level above
// 1 with status exactly 0x200000 (No rotation).
bool IsAcceptedResultStatus(int level, std::uint32_t status);

// Looks up node `nodeId` in the results of computation `computationId`: the
// head of each odd table t (while table t + 1 exists) names its computation;
// in the matching computation's node table the first record of the node
// decides (accepted: found; rejected: the next odd table). Short records read
// over a freshly prepared record. A record whose copy no longer carries the
// node (a peer rewrote it after the look in place) is passed over, so a
// result handed out is always the node's. On success copies the head and the node
// result to the outputs that are not null and returns true; otherwise
// leaves them untouched. False for no buffer, no tables, ids below 1.
[[nodiscard]] bool ReadNodeResult(CIpcBuffer* buffer, int computationId, int nodeId, sAdjustResultHead* headOut,
                                  sAdjustNodeResult* resultOut, int level);
// The same over 24-byte heads (computation id at 20).
[[nodiscard]] bool ReadNodeResultShortHead(CIpcBuffer* buffer, int computationId, int nodeId,
                                           sAdjustResultShortHead* headOut, sAdjustNodeResult* resultOut, int level);
