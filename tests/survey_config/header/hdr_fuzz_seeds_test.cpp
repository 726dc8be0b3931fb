// Writes the seed corpus of the hdr_template_block fuzz target: run by hand
// with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Each seed is an upgrade-mode
// byte and a template file built from the record layouts: one record of
// every old id, the old block 1, a current block written by the list, a file
// with observation events and a damaged block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/survey_config/header/hdr_upgrade_support.h"

namespace zav_test {
namespace {

void WriteSeed(const std::string& folder, const std::string& name, std::uint8_t mode, const Bytes& file) {
  Bytes bytes{mode};
  bytes.insert(bytes.end(), file.begin(), file.end());
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FuzzSeeds, DISABLED_WriteHeaderTemplateBlockSeeds) {
  const char* root = std::getenv("ZAV_FUZZ_SEEDS");
  ASSERT_NE(nullptr, root) << "set ZAV_FUZZ_SEEDS to the corpus folder";
  const std::string folder = std::string(root) + "/hdr_template_block";

  WriteSeed(folder, "every_old_id_forced.bin", 2, TemplateFile(EveryOldRecord(), false));
  WriteSeed(folder, "every_old_id_with_events.bin", 1, TemplateFile(EveryOldRecord(), true));

  // A few current records written by the list itself, read without upgrade.
  OwnedHdrList list;
  for (const int id : {24, 153, 206, 219, 258}) {
    const Bytes data = Ramp(static_cast<std::size_t>(GetHdrRecordSize(id)));
    list.AddRecord(id, static_cast<int>(data.size()), data.data(), id);
  }
  list.AddRecord(145, 5, Bytes(5, 7).data(), 3);
  auto file = BlockFileBuilder().Count(2).Block(7, 8, 0).MemFile();
  file->SeekToEnd();
  list.WriteBlock(*file, 0);
  WriteSeed(folder, "current_block.bin", 0, FileBytes(*file));

  // The old block 1: id, data of the fixed size, two indexes.
  Bytes old;
  for (const int id : {1, 24, 73, 35, 36}) {
    const Bytes head = RecordBytes(4).Int32(0, id).bytes();
    const Bytes data = Ramp(static_cast<std::size_t>(GetHdrRecordSize(id)));
    const Bytes tail = RecordBytes(8).Int32(0, 1).Int32(4, 2).bytes();
    old.insert(old.end(), head.begin(), head.end());
    old.insert(old.end(), data.begin(), data.end());
    old.insert(old.end(), tail.begin(), tail.end());
  }
  WriteSeed(folder, "old_block_1.bin", 1, BlockFileBuilder().Block(7, 4, 0).Block(1, old).bytes());

  // A second record whose size runs far past the block.
  Bytes records = RecordBytes(9).Int32(0, 28).Int32(5, 24).bytes();
  const Bytes first = Ramp(28);
  records.insert(records.end(), first.begin(), first.end());
  const Bytes rest = RecordBytes(4 + 9 + 4).Int32(0, -1).Int32(4, 0x7FFFFFF0).Int32(9, 145).bytes();
  records.insert(records.end(), rest.begin(), rest.end());
  WriteSeed(folder, "damaged_size.bin", 2, BlockFileBuilder().Block(33, records).bytes());

  // Records the steps look up across ids: nodes, reference points, dredging, layback.
  WriteSeed(folder, "lookups.bin", 2,
            TemplateFile({{201, RecordBytes(56).Int32(0, 100).Int32(4, 11).bytes(), -1},
                          {197, RecordBytes(104).Int32(0, 100).bytes(), -1},
                          {207, RecordBytes(552).Int32(0, 7).Int32(8, 11).Int32(12, 11).bytes(), -1},
                          {208, RecordBytes(112).Int32(4, 7).bytes(), -1},
                          {65, RecordBytes(104).Int32(0, 60).Int32(4, 3).Int32(32, 11).bytes(), -1},
                          {68, RecordBytes(64).Int32(4, 3).Int32(24, -1).bytes(), -1},
                          {129, RecordBytes(8).Int32(4, 33).bytes(), -1},
                          {166, RecordBytes(28080).Int32(40, 9).Int32(76, 1000).bytes(), -1}},
                         false));
}

}  // namespace
}  // namespace zav_test
