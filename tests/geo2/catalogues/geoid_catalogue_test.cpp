// The geoid model catalogue on small "GEOIDMODELS.xml" files: property
// order, kinds from the id, skipped ids, empty and repeated children, a
// missing root, broken XML and case-sensitive names.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "geo2/catalogues/geoid_catalogue.h"
#include "tests/foundation/files/temp_folder.h"

namespace {

using Zav::geo2::geoid_catalogue;
using Zav::geo2::geoid_catalogue_entry;
using pairs = std::vector<geoid_catalogue_entry::pair>;

class GeoidCatalogueTest : public ::testing::Test {
 protected:
  // Writes the body to the catalogue file and reads it back. With wrap the body is placed inside a
  // GEOIDMODELS root; without it the body is the whole file, for tests of a wrong root or broken
  // XML. Each call overwrites the same file, while catalogues returned earlier keep their entries.
  geoid_catalogue Read(const std::string& body, bool wrap = true) {
    const std::string text = wrap ? "<?xml version=\"1.0\"?>\n<GEOIDMODELS>\n" + body + "\n</GEOIDMODELS>\n" : body;
    folder_.Write("GEOIDMODELS.xml", text);
    return geoid_catalogue((folder_.path() / "GEOIDMODELS.xml").string());
  }
  zav_test::TempFolder folder_;
};

TEST_F(GeoidCatalogueTest, PropertiesInTheOrderOfSetting) {
  const geoid_catalogue c = Read(
      "<GeoidModel id=\"5\" status=\"1\"><GeoidName>EGM96</GeoidName><ShortName>E</ShortName>"
      "<GeoidFile>egm96.gtx</GeoidFile></GeoidModel>");
  ASSERT_EQ(c.entries().size(), 1u);
  // The model kind, property 27, is stored first, then the attributes id and status, then the
  // children in file order. ShortName has no property id and leaves no pair.
  EXPECT_EQ(c.entries()[0].pairs(),
            (pairs{{27, "Geoid_Height_Model"}, {0, "5"}, {2, "1"}, {1, "EGM96"}, {14, "egm96.gtx"}}));
  EXPECT_EQ(c.entries()[0].id(), 5);
  EXPECT_EQ(c.entries()[0].property(14), "egm96.gtx");
  // A property that was not set reads as an empty string.
  EXPECT_EQ(c.entries()[0].property(20), "");
}

TEST_F(GeoidCatalogueTest, HeightCorrectionModelFromItsId) {
  // The id 1500 makes this a height correction, where 5 gave a geoid model. The element has
  // attributes only, which is enough for an entry.
  const geoid_catalogue c = Read("<LevelModel id=\"1500\" epsg=\"5703\" method=\"m\"/>");
  ASSERT_EQ(c.entries().size(), 1u);
  EXPECT_EQ(c.entries()[0].pairs(), (pairs{{27, "Height_Correction_Model"}, {0, "1500"}, {4, "5703"}, {6, "m"}}));
}

TEST_F(GeoidCatalogueTest, SkippedIdsAndTheNextEntry) {
  // The numbers 0, 1, 999, 1000 and 2000 are refused as ids, as are an empty id, text, digits
  // followed by a letter, and a number too large for a 32-bit int.
  for (const char* id : {"0", "1", "999", "1000", "2000", "", "abc", "5x", "99999999999"}) {
    SCOPED_TRACE(id);
    // The second element shows that a refused one is passed over with its children: its name does
    // not leak into the next entry, and reading goes on.
    const geoid_catalogue c = Read(std::string("<GeoidModel id=\"") + id +
                                   "\"><GeoidName>skipped</GeoidName></GeoidModel>"
                                   "<GeoidModel id=\"7\"><GeoidName>kept</GeoidName></GeoidModel>");
    ASSERT_EQ(c.entries().size(), 1u);
    EXPECT_EQ(c.entries()[0].property(1), "kept");
  }
  // Without an id the reader walks into the element's children.
  const geoid_catalogue nested = Read("<Group><GeoidModel id=\"8\"><Mask>1</Mask></GeoidModel></Group>");
  ASSERT_EQ(nested.entries().size(), 1u);
  EXPECT_EQ(nested.entries()[0].property(20), "1");
}

TEST_F(GeoidCatalogueTest, EmptyRepeatedAndUnknownChildren) {
  // The empty Mask sets nothing, the second StDev replaces the first, and "geoidname" is unknown
  // because names are matched by case.
  const geoid_catalogue c = Read(
      "<GeoidModel id=\"9\"><Mask></Mask><StDev>0.1</StDev><StDev>0.2</StDev><geoidname>x</geoidname>"
      "<FileUnit>deg</FileUnit></GeoidModel>");
  ASSERT_EQ(c.entries().size(), 1u);
  EXPECT_EQ(c.entries()[0].pairs(), (pairs{{27, "Geoid_Height_Model"}, {0, "9"}, {26, "0.2"}, {16, "deg"}}));
}

TEST_F(GeoidCatalogueTest, FilesThatGiveNothingOrPart) {
  // The id would be accepted, but elements under another root are not read.
  EXPECT_TRUE(Read("<OTHER><GeoidModel id=\"5\"/></OTHER>", false).entries().empty());
  EXPECT_TRUE(geoid_catalogue("").entries().empty());
  EXPECT_TRUE(geoid_catalogue((folder_.path() / "absent.xml").string()).entries().empty());
  // Parsing stops at the stray "<<<". Models 5 and 6, complete before it, are kept, and 7 after it
  // is lost.
  const geoid_catalogue broken = Read(
      "<?xml version=\"1.0\"?><GEOIDMODELS><GeoidModel id=\"5\"><GeoidName>a</GeoidName></GeoidModel>"
      "<GeoidModel id=\"6\"><GeoidName>b</GeoidName></GeoidModel><<<GeoidModel id=\"7\"/>",
      false);
  ASSERT_EQ(broken.entries().size(), 2u);
  EXPECT_EQ(broken.entries()[1].property(1), "b");
}

TEST(GeoidCataloguePropertyIds, TableAndEntryRules) {
  EXPECT_EQ(Zav::geo2::property_id("GeoidFile"), 14);
  EXPECT_EQ(Zav::geo2::property_id("StDev"), 26);
  EXPECT_EQ(Zav::geo2::property_id("ShortName"), -1);
  EXPECT_EQ(Zav::geo2::property_id("geoidfile"), -1);
  geoid_catalogue_entry e;
  e.set_property(1, "a");
  e.set_property(0, "12");
  e.set_property(1, "b");
  // Setting property 1 again changes its value but keeps its first place, ahead of property 0.
  EXPECT_EQ(e.pairs(), (pairs{{1, "b"}, {0, "12"}}));
  EXPECT_EQ(e.id(), 12);
  // The id is worked out from the text of property 0, so one that is not a number gives 0, the
  // same as a cleared entry.
  e.set_property(0, "x");
  EXPECT_EQ(e.id(), 0);
  e.clear();
  EXPECT_EQ(e.id(), 0);
}

}  // namespace
