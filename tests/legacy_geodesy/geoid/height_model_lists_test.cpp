// Height model selection lists on a headless combo box, with an empty model
// registry: the model walks and their placeholders, the code-driven fill,
// model files of a folder (found by path, the current directory untouched)
// and the model texts.
#include "legacy_geodesy/geoid/height_model_lists.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "legacy_geodesy/engine/geodesy_texts.h"
#include "resources/strings_legacy_geodesy.h"
#include "tests/legacy_geodesy/geoid/geoid_test_fixture.h"

namespace {

using HeightModelListTest = zav_test::GeoidFolderTest;

// Fills a headless combo box through the list functions and reads it back as pairs of text and
// item data, so one comparison covers the order, the wording and the code behind each entry. Items
// does the reading, and Data keeps just the codes for tests where the wording does not matter.
// Model entries carry their model id, files carry a running number from 1, and a placeholder
// carries -1. Most expected lists rest on the fixture's model source 1, which yields geoid models
// 0, 1 and 900 and level models 1000 and 1900.
struct Item {
  std::string text;
  int data;
  // Needed so that whole vectors of items can be compared in one expectation.
  bool operator==(const Item&) const = default;
};
// GoogleTest finds this by argument-dependent look-up, so it has to stay in the namespace of Item;
// failures then show text and code instead of raw bytes.
void PrintTo(const Item& item, std::ostream* out) { *out << '"' << item.text << "\" " << item.data; }

std::vector<Item> Items(const CComboBox& box) {
  std::vector<Item> items;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString text;
    box.GetLBText(i, text);
    // Item data is stored unsigned; going through the signed pointer-sized type first brings a
    // placeholder's -1 back as -1.
    items.push_back({text.GetString(), static_cast<int>(static_cast<INT_PTR>(box.GetItemData(i)))});
  }
  return items;
}

std::vector<int> Data(const CComboBox& box) {
  std::vector<int> data;
  for (const Item& item : Items(box)) data.push_back(item.data);
  return data;
}

// Gives an empty string when the directory cannot be read.
std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

TEST_F(HeightModelListTest, ModelWalksFillTheBoxWithIdsAsData) {
  struct Case {
    const char* what;
    // The three walks share this signature, which lets one table drive them all.
    bool (*fill)(CComboBox*, int, int, int, int);
    int start;
    std::vector<int> data;
  };
  const Case cases[] = {
      {"geoid from 0", FillGeoidModelCombo, 0, {0, 1, 900}},
      {"geoid from 1", FillGeoidModelCombo, 1, {1, 900}},
      {"level from 1000", FillLevelModelCombo, 1000, {1000, 1900}},
      {"level from 1001", FillLevelModelCombo, 1001, {1900}},
      {"both kinds from 0", FillHeightModelCombo, 0, {0, 1, 900, 1900}},  // never the first level entry
  };
  for (const Case& c : cases) {
    CComboBox box;
    // The leftover entry shows that a fill replaces the content of the box; if it were kept, the
    // data comparison would fail.
    box.AddString("left over");
    EXPECT_TRUE(c.fill(&box, c.start, -1, 0, 1)) << c.what;
    EXPECT_EQ(c.data, Data(box)) << c.what;
  }
  CComboBox box;
  ASSERT_TRUE(FillGeoidModelCombo(&box, 0, -1, 0, 1));
  EXPECT_EQ("Undefined or Horizontal Datum", Items(box)[0].text) << "descriptive: the datum name";
  // The same box is filled again, so entry 0 comes from this call and not from the descriptive one
  // above.
  ASSERT_TRUE(FillGeoidModelCombo(&box, 0, -1, 0, 0));
  EXPECT_EQ("Horizontal Datum", Items(box)[0].text) << "otherwise the short name";
}

TEST_F(HeightModelListTest, EmptyListsGetTheirPlaceholder) {
  struct Case {
    const char* what;
    bool (*fill)(CComboBox*, int, int, int, int);
    int descriptive;
    const char* text;
  };
  const Case cases[] = {
      {"geoid", FillGeoidModelCombo, 0, "Not Available"},
      {"geoid", FillGeoidModelCombo, 1, "No geoid height model available"},
      {"level", FillLevelModelCombo, 1, "No height level model available"},
      {"both", FillHeightModelCombo, 1, "No height datum model available"},
  };
  SetGeoidModelSource(5);  // no source: every list is empty
  for (const Case& c : cases) {
    CComboBox box;
    // A list with nothing but its placeholder still counts as filled. False is the answer to a
    // null box.
    EXPECT_TRUE(c.fill(&box, 0, -1, 0, c.descriptive)) << c.what;
    EXPECT_EQ((std::vector<Item>{{c.text, -1}}), Items(box)) << c.what;
  }
}

TEST_F(HeightModelListTest, ANullBoxFillsNothing) {
  const CStringArray none;
  EXPECT_FALSE(FillHeightModelCombo(nullptr, 0, -1, 0, 1));
  EXPECT_FALSE(FillGeoidModelCombo(nullptr, 0, -1, 0, 1));
  EXPECT_FALSE(FillLevelModelCombo(nullptr, 1000, -1, 0, 1));
  EXPECT_FALSE(FillModelComboByFileOption(nullptr, 0, -1, 0, 1));
  EXPECT_FALSE(FillHeightModelComboByCode(nullptr, 0, 0, 0, 1));
  // The folder passed is the fixture's root, so the null box is what makes this fail.
  EXPECT_FALSE(FillModelFileCombo(nullptr, CString(root_.c_str()), none, 1));
  EXPECT_FALSE(FillNoGeoidCombo(nullptr, 1));
  EXPECT_FALSE(FillNoLevelCombo(nullptr, 1));
}

// The code holds the level part in its upper 16 bits and the geoid part below. 1001 << 16 is
// 65601536: its level part 1001 starts the level walk behind 1000, which leaves 1900 alone. With
// start code 0 and a selected code made of 1900 and 900, the level part comes from the selection
// and the walk starts at 1000. In both cases no geoid entry remains in the box.
TEST_F(HeightModelListTest, CodesWithALevelPartEndWithTheLevelModelsOnly) {
  struct Case {
    int startCode;
    int selectedCode;
    std::vector<int> data;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 900}},                      // level part 1000: geoids only
      {1001 << 16, 0, {1900}},                  // level part 1001 from the start code
      {0, (1900 << 16) | 900, {1000, 1900}},    // level part from the selected code, walk from 1000
      {-1, 0, {0, 1, 900}},                     // a negative code: the geoid walk as given
  };
  for (const Case& c : cases) {
    CComboBox box;
    EXPECT_TRUE(FillHeightModelComboByCode(&box, c.startCode, c.selectedCode, 0, 1)) << c.startCode;
    EXPECT_EQ(c.data, Data(box)) << c.startCode << " / " << c.selectedCode;
  }
}

TEST_F(HeightModelListTest, OneFileLayoutSkipsTheFirstGeoidEntry) {
  CComboBox box;
  // Model 0 supplies the file option to filter by, so it would match its own filter; its absence
  // from the list is due to where the walk starts.
  ASSERT_TRUE(FillModelComboByFileOption(&box, CGeoidInfo(0).FileOption, -1, 0, 0));
  const std::vector<int> data = Data(box);
  EXPECT_TRUE(std::find(data.begin(), data.end(), 0) == data.end()) << "the walk starts after model 0";
  for (const int id : data) {
    // Leaves out a placeholder, whose -1 is not a model id.
    if (id >= 0) {
      EXPECT_EQ(CGeoidInfo(0).FileOption, CGeoidInfo(id).FileOption) << id;
    }
  }
  // No model has this option, so the short placeholder replaces the earlier entries.
  EXPECT_TRUE(FillModelComboByFileOption(&box, -12345, -1, 0, 0));
  EXPECT_EQ((std::vector<Item>{{"Not Available", -1}}), Items(box));
}

TEST_F(HeightModelListTest, NoModelEntries) {
  CComboBox box;
  EXPECT_TRUE(FillNoGeoidCombo(&box, 1));
  EXPECT_EQ((std::vector<Item>{{"Undefined or Horizontal Datum", 0}}), Items(box));
  // Filling the same box again leaves one entry, not two. The codes 0 and 1000 are the ones that
  // stand for no geoid model and no level model.
  EXPECT_TRUE(FillNoLevelCombo(&box, 0));
  EXPECT_EQ((std::vector<Item>{{"No Level Correction", 1000}}), Items(box));
}

class ModelFileListTest : public HeightModelListTest {
 protected:
  std::string Models() const { return root_ + "/models"; }
  // Keeps the order of the names, which matters because files are numbered extension by extension.
  static void Extensions(CStringArray& array, std::initializer_list<const char*> names) {
    for (const char* name : names) array.Add(name);
  }
};

TEST_F(ModelFileListTest, FilesAreNumberedAcrossExtensionsInArrayOrder) {
  for (const char* name : {"b.vkdvom", "a.vkdvom", "c.gtx", "d.gtx", "e.txt"}) Touch(Models() + "/" + name);
  // A directory whose name matches an extension, to show that the name alone is not enough to be
  // listed.
  std::filesystem::create_directories(Models() + "/folder.gtx");
  CStringArray extensions;
  Extensions(extensions, {"vkdvom", "gtx"});
  for (const int descriptive : {0, 1}) {
    CComboBox box;
    ASSERT_TRUE(FillModelFileCombo(&box, CString(Models().c_str()), extensions, descriptive));
    const std::vector<Item> items = Items(box);
    ASSERT_EQ(4u, items.size()) << "directories and other extensions are left out";
    // Files of one extension may come in any order, so each group is compared as a set; only the
    // order of the groups is fixed.
    std::set<std::string> first, second;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(i + 1, items[i].data);
      std::string name = items[i].text;
      if (descriptive) {
        const std::string folder = Backslashed(Models());
        EXPECT_EQ(0u, name.find(folder)) << name << ": the full path";
        // Cuts off the folder and the separator after it, so both forms compare by bare file name.
        name = name.substr(folder.size() + 1);
      }
      (i < 2 ? first : second).insert(name);
    }
    EXPECT_EQ((std::set<std::string>{"a.vkdvom", "b.vkdvom"}), first);
    EXPECT_EQ((std::set<std::string>{"c.gtx", "d.gtx"}), second);
  }
}

TEST_F(ModelFileListTest, AFolderWithoutMatchesGetsThePlaceholder) {
  std::filesystem::create_directories(Models());
  Touch(Models() + "/readme.txt");
  CStringArray extensions;
  Extensions(extensions, {"gtx"});
  struct Case {
    std::string folder;
    int descriptive;
    const char* text;
  };
  const Case cases[] = {
      {Models(), 0, "No Files Found"},
      {Models(), 1, "No height model files available"},
      {root_ + "/missing", 0, "No Files Found"},
  };
  for (const Case& c : cases) {
    CComboBox box;
    // A folder that does not exist is treated like one without matches: a placeholder and a true
    // result.
    EXPECT_TRUE(FillModelFileCombo(&box, CString(c.folder.c_str()), extensions, c.descriptive));
    EXPECT_EQ((std::vector<Item>{{c.text, -1}}), Items(box)) << c.folder;
  }
}

TEST_F(ModelFileListTest, AnEmptyFolderMeansTheCurrentOne) {
  const std::string here = CurrentDirectory();
  // The file goes into the process's real working directory, outside the fixture's tree, and is
  // therefore removed at the end. The exact comparison relies on no other gtx file being there.
  Touch(here + "/here.gtx");
  CComboBox box;
  CStringArray extensions;
  Extensions(extensions, {"gtx"});
  ASSERT_TRUE(FillModelFileCombo(&box, CString(), extensions, 0));
  EXPECT_EQ((std::vector<Item>{{"here.gtx", 1}}), Items(box));
  std::filesystem::remove(here + "/here.gtx");
}

// The current directory belongs to the whole process, so a fill that changed it and changed it
// back would disturb other threads. A comparison before and after cannot see that, hence the
// thread that polls during the fills; fifty files and twenty rounds give it time to notice.
TEST_F(ModelFileListTest, TheCurrentDirectoryNeverMoves) {
  for (int i = 0; i < 50; ++i) Touch(Models() + "/m" + std::to_string(i) + ".gtx");
  CStringArray extensions;
  Extensions(extensions, {"gtx"});
  const std::string before = CurrentDirectory();
  std::atomic<bool> done{false};
  std::atomic<bool> moved{false};
  std::thread watcher([&] {
    while (!done.load()) {
      if (CurrentDirectory() != before) moved = true;
    }
  });
  for (int round = 0; round < 20; ++round) {
    CComboBox box;
    // These checks are non-fatal on purpose: leaving the test here would destroy a thread that is
    // still joinable, which ends the process.
    EXPECT_TRUE(FillModelFileCombo(&box, CString(Models().c_str()), extensions, round % 2));
    EXPECT_EQ(50, box.GetCount());
  }
  // Has to come before the join, because the watcher loops until it sees this flag.
  done = true;
  watcher.join();
  EXPECT_FALSE(moved.load()) << "another thread saw the current directory change";
  EXPECT_EQ(before, CurrentDirectory());
}

TEST_F(HeightModelListTest, ModelTextsWithAFile) {
  struct Case {
    int id;
    const char* file;
    int descriptive;
    const char* text;
  };
  // The file name without its folder, cut at either kind of slash, replaces what follows " - " in
  // the model text. A text without that separator is replaced as a whole, and an empty file name
  // leaves the text alone.
  const Case cases[] = {
      {900, "x\\harbour.vkdvom", 1, "Geoid Height - harbour.vkdvom"},
      {900, "/data/models/harbour.vkdvom", 1, "Geoid Height - harbour.vkdvom"},
      {900, "", 1, "Geoid Height - VKD Vertical Offset Model"},
      {0, "x\\harbour.vkdvom", 1, "harbour.vkdvom"},  // no " - " in the text
      {1000, "harbour.vkdvom", 0, "harbour.vkdvom"},
  };
  for (const Case& c : cases) {
    // The expected text is made a std::string so that contents are compared; two character
    // pointers would be compared by address.
    EXPECT_EQ(std::string(c.text), GetModelTextWithFile(c.id, CString(c.file), c.descriptive).GetString())
        << c.id << " " << c.file;
  }
  EXPECT_EQ(std::string("No Level Correction"), GetModelText(1000, 0).GetString());
}

TEST_F(HeightModelListTest, EngineListsRenameTheSurveyDatumEntry) {
  CComboBox box;
  ASSERT_TRUE(FillGeoidComboWithDatum(&box, "ED50 Datum", -1, 1));
  // Fatal, since the first entry is read right after it.
  ASSERT_GE(box.GetCount(), 1);
  const std::vector<Item> items = Items(box);
  // Only the text changes: the entry keeps code 0, and an empty datum name falls back to "Survey
  // Datum".
  EXPECT_EQ((Item{"ED50 Datum", 0}), items[0]);
  EXPECT_EQ(0, box.GetCurSel());
  ASSERT_TRUE(FillGeoidComboWithDatum(&box, "", -1, 1));
  EXPECT_EQ((Item{"Survey Datum", 0}), Items(box)[0]);
  // The engine's level list starts at 1000.
  ASSERT_TRUE(FillLevelModelCombo(&box, -1, 0));
  EXPECT_EQ(1000, Items(box)[0].data);
  EXPECT_FALSE(FillGeoidComboWithDatum(nullptr, "x", -1, 1));
}

}  // namespace
