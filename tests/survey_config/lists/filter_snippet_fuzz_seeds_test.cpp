// Writes the seed corpora of the filter_blocks and snippet_settings fuzz
// targets: run by hand with ZAV_FUZZ_SEEDS set to tests/fuzz/corpus. Seeds
// come from the lists' own writers and the block-file builder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/mfc/archive.h"
#include "platform/mfc/mem_file.h"
#include "survey_config/lists/filt_def_list.h"
#include "survey_config/lists/snippet_settings.h"
#include "tests/survey_config/lists/definition_fixtures.h"
#include "tests/survey_config/support/block_file_builder.h"

namespace {

using zav_test::BlockFileBuilder;
using zav_test::Bytes;
using zav_test::RecordBytes;

// Produces starting inputs for two fuzz targets, one folder for each. Filter seeds cover a current
// block, a mix of older layouts and the two small block kinds. Snippet seeds cover one block and
// two serialised archives. Every seed passes through this writer, which does not create folders,
// so both must exist beforehand.
void WriteSeed(const std::string& folder, const std::string& name, const Bytes& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A block file of one block whose data are what `write` puts in a memory file.
template <class Write>
Bytes BlockOf(Write write) {
  CMemFile file;
  write(file);
  const Bytes block = zav_test::FileBytes(file);
  // Four bytes stand in front of the first block in a block file. The list writers produce only
  // the block itself, so they are added here.
  Bytes whole = {1, 0, 0, 0};
  whole.insert(whole.end(), block.begin(), block.end());
  return whole;
}

TEST(FuzzSeeds, DISABLED_WriteFilterAndSnippetSeeds) {
  const char* root = std::getenv("ZAV_FUZZ_SEEDS");
  // Stops the test before a std::string is built from a null pointer, which is undefined
  // behaviour.
  ASSERT_NE(root, nullptr);
  const std::string filters = std::string(root) + "/filter_blocks";
  const std::string snippets = std::string(root) + "/snippet_settings";

  zav_test::Owned<CFiltDefList> list;
  sFiltDef r{};
  r.ComputationId = 1;
  r.ObjectId = 2;
  SetFiltDefDefaults(&r);
  list.AppendCopy(r);
  WriteSeed(filters, "current31.blk", BlockOf([&list](CFile& f) { list.WriteBlock(f); }));
  // One block mixes three major versions: 3, the 152-byte layout of 1, and 4, which the reader
  // refuses. The seed therefore reaches both the upgrade paths and the failure path.
  RecordBytes v30(264);
  v30.Put<std::uint16_t>(4, 0x0003).Int32(44, 1).Double(48, 0.7);
  RecordBytes v1(152);
  v1.Put<std::uint16_t>(4, 0x0001).Int32(16, 2).Int32(112, 30);
  RecordBytes v4(264);
  v4.Put<std::uint16_t>(4, 0x0004);
  WriteSeed(filters, "layouts.blk", BlockFileBuilder().Block(32, zav_test::Join({v30, v1, v4})).bytes());
  // The layout without a version word. It has block id 20, because the id tells the reader to use
  // the 136-byte form.
  RecordBytes old(136);
  old.Int32(0, 1).Int32(4, 2).Int32(40, 1).Int32(72, -2).Int32(96, 20);
  WriteSeed(filters, "layout0.blk", BlockFileBuilder().Block(20, old).bytes());
  WriteSeed(filters, "obs19.blk", BlockFileBuilder().Block(19, RecordBytes(72).Int32(0, 1).Int32(4, 2)).bytes());

  CSnippetSettingsArray array;
  CSnippetSettings s;
  s.m_nKey = 2;
  s.m_strText1 = "text";
  array.Add(s);
  WriteSeed(snippets, "block36.blk", BlockOf([&array](CFile& f) { array.WriteToFile(f); }));
  // Both objects share the CObject base, so one loop stores the single settings object and the
  // whole array.
  for (auto [name, object] : {std::pair<const char*, CObject*>{"object.ar", &s}, {"array.ar", &array}}) {
    CMemFile file;
    {
      // The archive buffers its output, so it has to be closed before the bytes of the memory file
      // are taken.
      CArchive ar(&file, CArchive::store);
      object->Serialize(ar);
      ar.Close();
    }
    WriteSeed(snippets, name, zav_test::FileBytes(file));
  }
}

}  // namespace
