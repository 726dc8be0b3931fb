// Fuzz target of the node-result lookup over a real results buffer: the input
// lays out up to eight tables (record size, record count and data of each,
// any of them inconsistent), then the lookup runs by priority, by rank 0 and
// by id, under the reader's shared lock as the display's worker holds it. A
// found result must be the node asked for; a failed one leaves the output.
// The writer and the reader stay open for the whole run, as the controller's
// and the display's do, and the tables in place serve the next input where
// they can: every table added, removed or resized makes a new shared-memory
// generation, which costs far more than the lookup.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/computations/adj_def_list.h"
#include "tools/table_writer.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zav_fuzz::Check;

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint32_t Take(std::size_t width)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width && at < size; ++i, ++at) {
            value |= static_cast<std::uint32_t>(data[at]) << (8 * i);
        }
        return value;
    }
};

const std::string& Name()
{
    static const std::string name = "zfnr" + std::to_string(::getpid());
    return name;
}

Zav::tools::TableWriter& Writer()
{
    static Zav::tools::TableWriter writer(Name());
    return writer;
}

CIpcBuffer& Reader()
{
    Writer();
    static CIpcBuffer reader(CString(Name().c_str()), 0);
    return reader;
}

// The tables the writer has in place, in order: the record size each was
// added with, the record size it holds now (a write that resizes the data
// clips it to the new length), the data's length and its table number.
struct TableInPlace {
    std::uint32_t recordSize;
    std::uint32_t heldRecordSize;
    std::uint32_t length;
    int number;
};

std::vector<TableInPlace>& InPlace()
{
    static std::vector<TableInPlace> tables;
    return tables;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const int level = static_cast<int>(in.Take(1) % 4);
    const int node = static_cast<int>(in.Take(1) % 8);
    const std::uint32_t classes = in.Take(1);

    struct Table {
        std::uint32_t recordSize;
        std::uint32_t recordCount;
        std::uint32_t length;
        std::size_t at;
    };
    std::vector<Table> tables(in.Take(1) % 9);
    for (Table& t : tables) {
        t.recordSize = in.Take(2) % 600;
        t.recordCount = in.Take(2);
        t.length = std::min<std::uint32_t>(in.Take(2) % 2048, static_cast<std::uint32_t>(size - std::min(in.at, size)));
        t.at = in.at;
        in.at += t.length;
    }
    // A table in place serves again when it was added with the same record
    // size and a write of the new length leaves it holding the record size a
    // new table would hold; the first one that does not is removed with the
    // tables after it, and the rest are added anew.
    Zav::tools::TableWriter& writer = Writer();
    writer.Lock();
    std::vector<TableInPlace>& inPlace = InPlace();
    std::size_t kept = 0;
    const auto serves = [&](std::size_t t) {
        const TableInPlace& held = inPlace[t];
        const std::uint32_t length = tables[t].length;
        return held.recordSize == tables[t].recordSize &&
               (held.length == length || (length > 0 && held.heldRecordSize >= std::min(held.recordSize, length)));
    };
    while (kept < tables.size() && kept < inPlace.size() && serves(kept))
        ++kept;
    if (kept < inPlace.size()) {
        writer.Buffer().RemoveTablesFrom(inPlace[kept].number);
        inPlace.resize(kept);
    }
    for (std::size_t t = kept; t < tables.size(); ++t) {
        const int number = writer.AddTable(1 + static_cast<int>(t % 2), 0, tables[t].recordSize);
        inPlace.push_back({tables[t].recordSize, tables[t].recordSize, 0, number});
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        writer.WriteRaw(inPlace[t].number, data + tables[t].at, tables[t].length, tables[t].recordCount);
        if (tables[t].length != inPlace[t].length) {
            inPlace[t].heldRecordSize = std::min(inPlace[t].heldRecordSize, tables[t].length);
            inPlace[t].length = tables[t].length;
        }
    }
    writer.Unlock();

    CAdjDefList list;
    for (int k = 0; k < 4; ++k) {
        auto* definition = new CAdjustDef(k + 1, "fuzz");
        definition->Setup().Priority = k - 1;
        definition->Setup().PriorityClass = static_cast<int>((classes >> (2 * k)) & 3u);
        list.Append(definition);
    }

    CIpcBuffer& reader = Reader();
    if (!reader.Lock()) {
        return 0;
    }
    for (int computation : {-1, 0, 1, 3, 9}) {
        sAdjustNodeResult result;
        InitAdjustNodeResult(&result, 77, 5);
        sAdjustResultHead head;
        InitAdjustResultHead(&head, 66);
        const CAdjustDef* found = list.FindNodeResult(&reader, computation, node, &head, &result, level);
        if (found != nullptr) {
            Check(result.NodeId == node && node >= 1);
            Check(head.ComputationId == found->GetId());
        } else {
            Check(result.NodeId == 77 && result.Value28 == 5 && head.ComputationId == 66);
        }
    }
    reader.m_buffer.Unlock();
    return 0;
}
