// Fuzz target of the node-result lookup over a real results buffer: the input
// lays out up to eight tables (record size, record count and data of each,
// any of them inconsistent), then the lookup runs by priority, by rank 0 and
// by id, under the reader's shared lock as the display's worker holds it. A
// found result must be the node asked for; a failed one leaves the output.
// The writer and the reader stay open for the whole run, as the controller's
// and the display's do, and the tables stay in place, changed only where the
// input changes them: every table added, removed or resized makes a new
// shared-memory generation, which costs far more than the lookup.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ipc/ipc_buffer.h"
#include "foundation/ipc/ipc_buffer_layout.h"
#include "foundation/ipc/multi_ipc_buffer.h"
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

// Makes table `t` (a table of this target's id for its place) the table
// the writer leaves when it adds a table of
// `recordSize`-byte records and no slot (TableWriter::AddTable with 0 slots)
// and then writes `length` bytes raw into it: `length` bytes (a write of
// none leaves the new table as it was) with the record size clipped to the
// length. A block of another size is resized (a new generation); the
// descriptor gets the record size, write index and time of such a table.
// The caller then writes the data over the whole block.
void ShapeNodeResultsTable(CIpcBuffer& buffer, int t, std::uint32_t recordSize, std::uint32_t length)
{
    if (buffer.GetTableSize(t) != length) {
        buffer.ResizeTable(t, length, true);
    }
    IpcBlockDescriptor d = buffer.GetTableDescriptor(t);
    d.recordSize = length == 0 ? recordSize : std::min(recordSize, length);
    d.writeIndex = 0;
    d.flags = 0;
    d.blockTime = Zav::IpcLayout::NewBufferTime();
    if (buffer.StoreTableDescriptor(t, d) == 0) {
        std::abort();  // nobody shrinks the segment here
    }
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
    // The tables stay in place between inputs: each is reshaped to what a
    // table newly added and written would be, which makes a generation only
    // when its size changes; tables are added or removed at the end only
    // when the count changes.
    Zav::tools::TableWriter& writer = Writer();
    writer.Lock();
    CIpcBuffer& buffer = writer.Buffer();
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (t == buffer.GetTableCount()) {
            buffer.AddTable(1 + static_cast<int>(t % 2), tables[t].length, 0);
        }
        ShapeNodeResultsTable(buffer, static_cast<int>(t) + 1, tables[t].recordSize, tables[t].length);
        writer.WriteRaw(static_cast<int>(t) + 1, data + tables[t].at, tables[t].length, tables[t].recordCount);
    }
    writer.Buffer().RemoveTablesFrom(static_cast<int>(tables.size()) + 1);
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
    reader.Unlock();
    return 0;
}
