// Result record initialisers and the node-result lookup over the results
// buffer's table pairs.
#include "survey_config/computations/node_result.h"

#include <algorithm>
#include <cstring>

#include "foundation/ipc/ipc_buffer.h"

void InitAdjustNodeResult(sAdjustNodeResult* r, int nodeId, int value)
{
    if (r == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    r->Size = static_cast<std::int32_t>(sizeof *r);
    r->Version = 258;
    r->NodeId = nodeId;
    r->Status = 2;
    r->Value28 = value;
    r->Value344 = 1.0;
    r->Value352 = 1.0;
}

void ResetAdjustNodeResult(sAdjustNodeResult* r)
{
    if (r != nullptr) {
        InitAdjustNodeResult(r, r->NodeId, r->Value28);
    }
}

void InitAdjustResultHead(sAdjustResultHead* head, int computationId)
{
    if (head != nullptr) {
        std::memset(static_cast<void*>(head), 0, sizeof *head);
        head->ComputationId = computationId;
    }
}

void ResetAdjustResultHead(sAdjustResultHead* head)
{
    if (head != nullptr) {
        InitAdjustResultHead(head, head->ComputationId);
    }
}

void InitAdjustResultShortHead(sAdjustResultShortHead* head, int computationId)
{
    if (head != nullptr) {
        std::memset(static_cast<void*>(head), 0, sizeof *head);
        head->ComputationId = computationId;
    }
}

void ResetAdjustResultShortHead(sAdjustResultShortHead* head)
{
    if (head != nullptr) {
        InitAdjustResultShortHead(head, head->ComputationId);
    }
}

bool IsAcceptedResultStatus(int level, std::uint32_t status)
{
    return level < 1 || status == 0 || status == 1 || (status & 0x10000000u) != 0 ||
           (level > 1 && status == 0x200000u);
}

namespace {

// Where a node result's id lies.
constexpr std::size_t kIdOffset = 8;
constexpr std::uint32_t kIdEnd = 12;

template <class Head>
bool ReadNodeResultWith(CIpcBuffer* buffer, int computationId, int nodeId, Head* headOut,
                        sAdjustNodeResult* resultOut, int level)
{
    if (buffer == nullptr || computationId < 1 || nodeId < 1) {
        return false;
    }
    const int n = static_cast<int>(std::min<std::uint32_t>(buffer->GetTableCount(), 0x7FFFFFFEu));
    if (n < 1) {
        return false;
    }
    // A head whose node table is missing (odd table count) is not read.
    for (int t = 1; t + 1 <= n; t += 2) {
        Head head{};
        // A copy that met a shrink by another process is no head: the
        // buffer is broken (CIpcBuffer::CopyBroken) and nothing is found.
        // A table with no slot leaves the head zeros.
        if (buffer->ReadRecord(t, 1, &head, sizeof head) == CIpcBuffer::RecordCopy::NotWhole) {
            return false;
        }
        if (head.ComputationId != computationId) {
            continue;
        }
        const int nodeTable = t + 1;
        const std::uint32_t count = std::min(buffer->GetRecordCount(nodeTable), buffer->GetSlotCount(nodeTable));
        // Only the ids are copied out first (the lock checked the block
        // against the mapping; count is within its slots); a record too
        // short to hold an id keeps the prepared 0 and matches nothing.
        const std::uint32_t recordSize = buffer->GetRecordSize(nodeTable);
        for (std::uint32_t r = 1; r <= count; ++r) {
            std::int32_t id = 0;
            if (recordSize >= kIdEnd &&
                buffer->ReadTableBytes(nodeTable, static_cast<UINT>(std::size_t{r - 1} * recordSize + kIdOffset), &id,
                                       sizeof id) != CIpcBuffer::RecordCopy::Done) {
                return false;  // met a shrink: no id to match, the buffer is broken
            }
            if (id != nodeId) {
                continue;
            }
            // The whole record over a freshly prepared one: a short record
            // leaves the prepared values, not another record's bytes. The
            // copy is what is handed out, so the id is judged again on it: a
            // peer may have rewritten the record since the look in place.
            sAdjustNodeResult result;
            InitAdjustNodeResult(&result, 0, 0);
            const CIpcBuffer::RecordCopy copy = buffer->ReadRecord(t + 1, static_cast<int>(r), &result, sizeof result);
            if (copy == CIpcBuffer::RecordCopy::NotWhole) {
                return false;  // met a shrink: the buffer is broken (CopyBroken)
            }
            if (copy == CIpcBuffer::RecordCopy::NoSuchRecord) {
                break;  // past the table's slots
            }
            if (result.NodeId != nodeId) {
                continue;
            }
            if (!IsAcceptedResultStatus(level, result.Status)) {
                break;
            }
            if (headOut != nullptr) {
                *headOut = head;
            }
            if (resultOut != nullptr) {
                *resultOut = result;
            }
            return true;
        }
    }
    return false;
}

} // namespace

bool ReadNodeResult(CIpcBuffer* buffer, int computationId, int nodeId, sAdjustResultHead* headOut,
                    sAdjustNodeResult* resultOut, int level)
{
    return ReadNodeResultWith(buffer, computationId, nodeId, headOut, resultOut, level);
}

bool ReadNodeResultShortHead(CIpcBuffer* buffer, int computationId, int nodeId, sAdjustResultShortHead* headOut,
                             sAdjustNodeResult* resultOut, int level)
{
    return ReadNodeResultWith(buffer, computationId, nodeId, headOut, resultOut, level);
}
