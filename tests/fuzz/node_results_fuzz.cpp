// Fuzz target of the node-result lookup over a real results buffer: the input
// lays out up to eight tables (record size, record count and data of each,
// any of them inconsistent), then the lookup runs by priority, by rank 0 and
// by id, under the reader's shared lock as the display's worker holds it. A
// found result must be the node asked for; a failed one leaves the output.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ipc/ipc_buffer.h"
#include "survey_config/computations/adj_def_list.h"
#include "tools/table_writer.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    const int level = static_cast<int>(in.Take(1) % 4);
    const int node = static_cast<int>(in.Take(1) % 8);
    const std::uint32_t classes = in.Take(1);

    Zav::tools::TableWriter& writer = Writer();
    writer.Lock();
    writer.Buffer().RemoveTablesFrom(1);
    const std::uint32_t tables = in.Take(1) % 9;
    for (std::uint32_t t = 0; t < tables; ++t) {
        const std::uint32_t recordSize = in.Take(2) % 600;
        const std::uint32_t recordCount = in.Take(2);
        const std::uint32_t length = std::min<std::uint32_t>(in.Take(2) % 2048, static_cast<std::uint32_t>(size - std::min(in.at, size)));
        const int table = writer.AddTable(1 + static_cast<int>(t % 2), 0, recordSize);
        writer.WriteRaw(table, data + in.at, length, recordCount);
        in.at += length;
    }
    writer.Unlock();

    CAdjDefList list;
    for (int k = 0; k < 4; ++k) {
        auto* definition = new CAdjustDef(k + 1, "fuzz");
        definition->Setup().Priority = k - 1;
        definition->Setup().PriorityClass = static_cast<int>((classes >> (2 * k)) & 3u);
        list.Append(definition);
    }

    CIpcBuffer reader(CString(Name().c_str()), 0);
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
