// Writes the seed corpus of the template_file_operations fuzz target: run by
// hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed is a choice
// byte, two chain offsets and a file built from the block layouts: the old
// and the new history block, a recorded database with its fix index, node
// events and block-7 chains, and a file whose heads lie.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/time/time_value.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/header/his_list.h"
#include "tests/survey_config/support/block_file_builder.h"
#include "tests/survey_config/support/record_bytes.h"

namespace zav_test {
namespace {

void WriteSeed(const std::string& folder, const std::string& name, std::uint8_t choice, std::int32_t first,
               std::int32_t second, const Bytes& file)
{
    Bytes bytes = RecordBytes(9).Byte(0, choice).Int32(1, first).Int32(5, second).bytes();
    bytes.insert(bytes.end(), file.begin(), file.end());
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(FuzzSeeds, DISABLED_WriteTemplateFileOperationsSeeds)
{
    const char* root = std::getenv("ZAV_FUZZ_SEEDS");
    ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
    const std::string folder = std::string(root) + "/template_file_operations";
    const SYSTEMTIME time{2022, 6, 1, 7, 12, 0, 30, 500};

    const Bytes old = RecordBytes(104).Int32(0, 3).Put(4, time).Int32(20, 7).Text(24, "upgraded").bytes();
    WriteSeed(folder, "old_history.bin", 0x10, 0, 0,
              BlockFileBuilder().Count(2).Block(5, 16).Block(8, Concat({old, old})).Block(9, 12).bytes());

    CHisList history;
    history.SetAction(2, 0, &time);
    history.SetText(2, "surveyor", "copied");
    CMemFile memory;
    history.WriteToFile(memory);
    const Bytes block = FileBytes(memory);
    WriteSeed(folder, "new_history.bin", 0x20, 0, 0,
              BlockFileBuilder().Block(33, 8).Block(35, Bytes(block.begin() + 8, block.end())).bytes());

    // Block 7 with a fix chain (layout A, 56 bytes) and a heartbeat chain
    // (24 bytes) after it; blocks 9 and 13 with two fixes; node events.
    const sTimeValue stored{59732, 0, 43230.5};
    const Bytes fixA = Concat({RecordBytes(56).Int32(0, 56).Int32(4, 1).Put(32, stored).bytes(),
                               RecordBytes(56).Int32(0, -1).Int32(4, 2).Put(32, stored).bytes()});
    const Bytes beats = Concat({RecordBytes(24).Int32(0, 136).Put(8, stored).bytes(),
                                RecordBytes(24).Int32(0, -1).Put(8, stored).bytes()});
    const Bytes fixes = Concat({RecordBytes(24).Int32(0, 24).Put(4, time).Int32(20, 1).bytes(),
                                RecordBytes(24).Int32(0, -1).Put(4, time).Int32(20, 2).bytes()});
    const Bytes nodes = Concat({RecordBytes(152).Int32(0, 152).Put(4, time).bytes(),
                                RecordBytes(152).Int32(0, -1).Put(4, time).bytes()});
    WriteSeed(folder, "recorded_database.bin", 0x0D, 0, 112,
              BlockFileBuilder()
                  .Block(7, Concat({fixA, beats}))
                  .Block(9, RecordBytes(12).Int32(0, 0).Int32(4, 24).bytes())
                  .Block(13, fixes)
                  .Block(12, RecordBytes(20).Int32(8, 0).bytes())
                  .Block(16, 4)
                  .Block(0, nodes)
                  .bytes());
    WriteSeed(folder, "old_fix_layout.bin", 0x02, 0, 0,
              BlockFileBuilder().Block(7, RecordBytes(64).Int32(0, 0).Int32(4, 5).bytes()).bytes());

    // Heads that lie: a history block longer than the file, a negative size.
    WriteSeed(folder, "lying_heads.bin", 0x07, -1, 1 << 30,
              BlockFileBuilder().Count(5).BlockWithSize(35, 20000, Bytes(600, 1)).BlockWithSize(7, -8, Bytes(8, 2)).bytes());
}

} // namespace
} // namespace zav_test
