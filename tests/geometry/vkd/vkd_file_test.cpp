// Reading graphics files from disk: plain files, files inside tagged-data
// containers, large files read from the stream, and the whole-file read.
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/files/file_open_error.h"
#include "geometry/cad/primitives.h"
#include "geometry/vkd/read_file_contents.h"
#include "geometry/vkd/vkd_reader.h"
#include "tests/foundation/files/temp_folder.h"
#include "tests/geometry/sd_test_writer.h"
#include "tests/geometry/vkd_test_writer.h"

namespace {

using namespace zav_test::vkd;
namespace cad = Zav::cad;
namespace sdw = zav_test::sd;

const std::uint32_t kGrup = make_tag("grup");

// The outer group is read into the root itself, so the tree has a root named root with two layers
// below it, one holding a cloud of a single point and the other a mesh. No block sets an id, so
// the ids in the tests below are those the reader hands out.
std::string sample_vkd() {
  return file({level(kGrup, {block(make_tag("layr"), 0, "root"),
                             level(kGrup, {block(make_tag("layr"), 0, "points"),
                                           block(make_tag("pcld"), 1, block(make_tag("data"), 0, f64s({1, 2, 3})))}),
                             level(kGrup, {block(make_tag("layr"), 0, "tin"), mesh_block(3)})})});
}

// A flat description of a tree: kinds, ids, names and sizes in walk order.
struct describe : cad::visitor {
  std::string text;
  // Writes kind/id/name/size; for the root of sample_vkd() that is 1/0/root/2. A primitive without
  // a name leaves the third field empty, as in 5/2//1 for the point cloud.
  void note(const cad::primitive& p, std::size_t size) {
    const std::string* name = p.texts().find(make_tag("name"));
    text += std::to_string(p.kind()) + "/" + std::to_string(p.id()) + "/" + (name ? *name : "") + "/" +
            std::to_string(size) + ";";
  }
  // Returning true lets the walk go on into the group's children; the group is noted first, so
  // parents come before their contents in the text.
  bool enter(const cad::group& g) override {
    note(g, g.size());
    return true;
  }
  void visit(const cad::point_cloud& c) override { note(c, c.size()); }
  void visit(const cad::triangle_mesh& m) override { note(m, m.triangles.size()); }
};

std::string describe_tree(const cad::group& g) {
  describe d;
  g.accept(d);
  // Integer 1500 on the root holds the next free id. It is part of the description so that two
  // trees with equal contents but different id counters do not compare equal.
  const int* next = g.integers().find(1500);
  return d.text + (next ? "next " + std::to_string(*next) : "no next id");
}

TEST(VkdFile, PlainFileAndContainerGiveTheSameTree) {
  zav_test::TempFolder temp;
  const std::string vkd = sample_vkd();
  const cad::group plain(temp.Write("plain.vkd", vkd));
  const cad::group contained(temp.Write("contained.vkd", sdw::vkd_container(vkd)));
  // The expected text is spelled out for the plain file, so the comparison below cannot pass on
  // two equally wrong trees. Ids 0 to 4 are used in walk order, which makes 5 the next one.
  EXPECT_EQ("1/0/root/2;1/1/points/1;5/2//1;1/3/tin/1;6/4//8;next 5", describe_tree(plain));
  EXPECT_EQ(describe_tree(plain), describe_tree(contained));
}

TEST(VkdFile, ContainerWithExtendedTagHeaders) {
  zav_test::TempFolder temp;
  const std::string vkd = sample_vkd();
  // The extended header carries the data size as a 64-bit value, and the size has to match the vkd
  // bytes that follow it before the end tag.
  const std::string bytes = sdw::header("2.1", "Binary", {"created by a test\n"}) + sdw::extended_tag(10640, 0, 0, 1) +
                            sdw::extended_tag(1600, -1, static_cast<std::int64_t>(vkd.size()), 0) + vkd + sdw::end_tag();
  const cad::group contained(temp.Write("extended.vkd", bytes));
  EXPECT_EQ(describe_tree(cad::group(temp.Write("plain.vkd", vkd))), describe_tree(contained));
}

// The vkd data are found only when tag 10640 comes first and 1600 follows. The cases change the
// first tag, change the second, and leave out both.
TEST(VkdFile, ContainerWithOtherFirstTagsGivesAnEmptyGroup) {
  zav_test::TempFolder temp;
  const std::string vkd = sample_vkd();
  const std::string cases[] = {
      sdw::header() + sdw::tag(1000, 0) + sdw::tag(1600, static_cast<std::int32_t>(vkd.size())) + vkd + sdw::end_tag(),
      sdw::header() + sdw::tag(10640, 0) + sdw::tag(1601, static_cast<std::int32_t>(vkd.size())) + vkd + sdw::end_tag(),
      sdw::header() + sdw::end_tag(),
  };
  for (const auto& bytes : cases) {
    cad::group root;
    // A name set beforehand shows that such a file is no error and leaves the group's texts alone;
    // the next id is not written either.
    root.texts()[make_tag("name")] = "kept";
    cad::read_vkd_file(temp.Write("other.vkd", bytes), root);
    EXPECT_TRUE(root.empty());
    EXPECT_FALSE(root.integers().contains(1500));
    EXPECT_EQ("kept", *root.texts().find(make_tag("name")));
  }
}

TEST(VkdFile, ContainerHeaderThatIsNoContainerIsReadAsPlainData) {
  zav_test::TempFolder temp;
  // Version 3.0 is no container this reader takes: the file is read as plain vkd data and fails its header check.
  EXPECT_THROW(cad::group(temp.Write("v3.vkd", sdw::header("3.0") + sdw::tag(10640, 0) + sdw::end_tag())),
               Zav::vkd::not_vkd_error);
  // No "%%" at the start: plain data.
  EXPECT_THROW(cad::group(temp.Write("text.vkd", "% TDR 2.1 Binary\n")), Zav::vkd::not_vkd_error);
}

TEST(VkdFile, DataSizeBeyondTheFileIsCutAtItsEnd) {
  zav_test::TempFolder temp;
  const std::string vkd = sample_vkd();
  // The data tag is the last one and claims 2 GiB: the vkd data end with the file.
  const std::string bytes = sdw::header() + sdw::tag(10640, 0) + sdw::tag(1600, 0x7FFFFFFF) + vkd;
  EXPECT_EQ(describe_tree(cad::group(temp.Write("plain.vkd", vkd))), describe_tree(cad::group(temp.Write("big.vkd", bytes))));
  // The same with an end tag behind it: those bytes are no whole block of the level.
  EXPECT_THROW(cad::group(temp.Write("bigend.vkd", bytes + sdw::end_tag())), Zav::vkd::unexpected_eof_error);
}

TEST(VkdFile, MissingFileIsAnOpenError) {
  zav_test::TempFolder temp;
  try {
    cad::group g(temp.path() / "missing.vkd");
    // Reached only if the constructor did not throw; without it a missing error would let the test
    // pass.
    ADD_FAILURE();
  } catch (const Zav::file_open_error& e) {
    EXPECT_EQ("cannot open " + (temp.path() / "missing.vkd").string(), e.what());
  }
  // A folder exists but is no readable file, and it gives the same error type as a missing path.
  EXPECT_THROW(cad::group g(temp.path()), Zav::file_open_error);
}

TEST(VkdFile, LargeFileIsReadFromTheStream) {
  zav_test::TempFolder temp;
  const auto path = temp.path() / "large.vkd";
  constexpr std::uint32_t kHole = 60u * 1024 * 1024;
  {
    std::ofstream out(path.string(), std::ios::binary);
    out << header() << block_claiming(make_tag("hole"), 0, kHole, "");
    out.seekp(kHole, std::ios::cur);  // a sparse hole: the block's payload
    // The file already has its header, so the 8 header bytes of the sample are dropped and only
    // its blocks are appended. This write also gives the file its full length, since seeking past
    // the end alone does not extend it.
    out << sample_vkd().substr(8);
  }
  // Guards the purpose of the test: if the in-memory limit were raised above 60 MiB, the file
  // would no longer take the stream path and kHole would have to grow.
  ASSERT_GT(boost::filesystem::file_size(path), cad::kInMemoryReadLimit);
  const cad::group root(path);
  // The same blocks with a small skipped block before them, read from memory.
  const cad::group small(temp.Write("small.vkd", header() + block(make_tag("hole"), 0, "xyz") + sample_vkd().substr(8)));
  EXPECT_EQ(describe_tree(small), describe_tree(root));
  EXPECT_EQ("root", *root.texts().find(make_tag("name")));
}

TEST(ReadFileContents, ReadsUpToMaxAndTellsWhetherMaxWasReached) {
  zav_test::TempFolder temp;
  const auto path = temp.Write("ten", "0123456789");
  struct Case {
    std::size_t max;
    // True means that max bytes were read, not that more are left: a file of ten bytes read with
    // max 10 also gives true.
    std::string content;
    bool reached;
  } cases[] = {{100, "0123456789", false}, {10, "0123456789", true}, {4, "0123", true}};
  for (const auto& c : cases) {
    // Old content shows that the result replaces the string and is not appended to it.
    std::string out = "old";
    EXPECT_EQ(c.reached, Zav::read_file_contents(path, out, c.max)) << c.max;
    EXPECT_EQ(c.content, out);
  }
  std::string out;
  EXPECT_THROW(Zav::read_file_contents(temp.path() / "missing", out, 10), Zav::file_open_error);
  EXPECT_THROW(Zav::read_file_contents(temp.path(), out, 10), Zav::file_open_error);
  const Zav::file_read_error error(path);
  EXPECT_EQ("cannot read from " + path.string(), std::string(error.what()));
  EXPECT_EQ(path, error.path);
}

}  // namespace
