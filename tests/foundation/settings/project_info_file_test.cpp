// The project-information file "zav.project": what a save writes, what it
// keeps of other programs' values and elements, and that a file it cannot
// read is never overwritten.
#include "foundation/settings/project_info_file.h"
#include "tests/foundation/settings/project_settings_fixture.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace pt = boost::property_tree;

class ProjectInfoFileTest : public zav_test::ProjectSettingsTest {
 protected:
  boost::filesystem::path Path() const { return Disk("zav.project"); }

  // Replaces the whole file and adds nothing, so callers put kDeclaration in front themselves.
  void Put(const std::string& xml) const { WriteText(Disk("zav.project"), xml); }

  // The file's top-level elements in order, with their texts.
  std::vector<std::pair<std::string, std::string>> Elements() const {
    // Reads the file with the XML parser directly, not through the class under test, so a save is
    // checked independently of the class's own reading. Trimming hides white space around a text,
    // and an element that only has children is listed with an empty text. A malformed file makes
    // read_xml throw, so tests of such files compare the raw text.
    pt::ptree tree;
    pt::read_xml(Disk("zav.project"), tree, pt::xml_parser::trim_whitespace);
    std::vector<std::pair<std::string, std::string>> elements;
    for (const auto& child : tree) elements.emplace_back(child.first, child.second.data());
    return elements;
  }
};

// The elements follow the declaration side by side, with no single root element around them.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST_F(ProjectInfoFileTest, NewFileHoldsTheFiveTextsThenTheVersion) {
  {
    Zav::project_info_file info(Path());
    // With no file on disk a value is absent, which is different from being empty.
    EXPECT_FALSE(info.get_user().has_value());
    // Set in another order than the file's: the file keeps its key order.
    info.set_job_number("J-42");
    info.set_crs_wkt("GEOGCRS[\"WGS 84\"]");
    info.set_survey_type("Multibeam");
    // The ampersand and angle brackets have to be escaped in the file; both the direct parse and
    // the second object below must give them back unchanged.
    info.set_user("Ann & Bob <survey>");
    info.set_description("Harbour survey");
    ASSERT_TRUE(info.save());
  }
  // The version is never set here: the save adds it, after the five texts.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"description", "Harbour survey"}, {"user", "Ann & Bob <survey>"},   {"survey_type", "Multibeam"},
      {"crs_wkt", "GEOGCRS[\"WGS 84\"]"}, {"job_number", "J-42"},          {"version", "100"}};
  EXPECT_EQ(expected, Elements());
  // Elements() does not report the declaration, so the raw text is searched; position 0 means that
  // nothing comes before it.
  EXPECT_EQ(0u, ReadText(Disk("zav.project")).find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

  const Zav::project_info_file again(Path());
  EXPECT_EQ("Ann & Bob <survey>", again.get_user().value_or("-"));
  EXPECT_EQ("GEOGCRS[\"WGS 84\"]", again.get_crs_wkt().value_or("-"));
}

TEST_F(ProjectInfoFileTest, VersionIsWrittenAsAtLeast100) {
  // Pairs of stored and written version. A number of 100 or more is kept, as 120 is, while a lower
  // one, a text that is no number and an empty text all become 100.
  const std::pair<const char*, const char*> cases[] = {
      {"120", "120"}, {"100", "100"}, {"7", "100"}, {"abc", "100"}, {"", "100"}};
  for (const auto& [stored, written] : cases) {
    SCOPED_TRACE(stored);
    Put(std::string(kDeclaration) + "<version>" + stored + "</version>\n<user>u</user>\n");
    {
      Zav::project_info_file info(Path());
      // A real change, from "u" to "v", so that the save has something to write.
      info.set_user("v");
      ASSERT_TRUE(info.save());
    }
    const auto elements = Elements();
    // Still two elements: the existing version is rewritten in its place at the front, not added
    // again at the end.
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ((std::pair<std::string, std::string>{"version", written}), elements[0]);
    EXPECT_EQ((std::pair<std::string, std::string>{"user", "v"}), elements[1]);
  }
}

// Two programs with the file open: each save writes only its own changes.
TEST_F(ProjectInfoFileTest, AnotherProgramsChangeSurvivesASave) {
  Put(std::string(kDeclaration) + "<description>old</description><user>old user</user>");
  // Opened before the other object saves, so it has read "old" as the description and must not
  // write that back.
  Zav::project_info_file mine(Path());
  {
    Zav::project_info_file theirs(Path());
    theirs.set_description("theirs");
    ASSERT_TRUE(theirs.save());
  }
  mine.set_user("mine");
  ASSERT_TRUE(mine.save());
  // The save also brings this object up to date: its getter now gives the other program's text,
  // which it never set.
  EXPECT_EQ("theirs", mine.get_description().value_or("-"));
  const auto elements = Elements();
  // The third element is the version, which the file did not have at first.
  ASSERT_EQ(3u, elements.size());
  EXPECT_EQ("theirs", elements[0].second);
  EXPECT_EQ("mine", elements[1].second);
}

TEST_F(ProjectInfoFileTest, ValuesItDoesNotChangeAndUnknownElementsAreKeptAsWritten) {
  Put(std::string(kDeclaration) +
      "<creation_app>Console</creation_app>\n<creation_date_time>4.5e9</creation_date_time>\n"
      "<last_opened_date_time>not a number</last_opened_date_time>\n"
      "<vessel><name>Seeadler</name></vessel>\n<user>x</user>\n");
  {
    Zav::project_info_file info(Path());
    info.set_user("y");
    ASSERT_TRUE(info.save());
  }
  // The date "4.5e9" is not reformatted and the unreadable one is not dropped. The vessel shows an
  // empty text because its content is a nested element, checked separately below.
  const std::vector<std::pair<std::string, std::string>> expected = {{"creation_app", "Console"},
                                                                     {"creation_date_time", "4.5e9"},
                                                                     {"last_opened_date_time", "not a number"},
                                                                     {"vessel", ""},
                                                                     {"user", "y"},
                                                                     {"version", "100"}};
  EXPECT_EQ(expected, Elements());
  pt::ptree tree;
  pt::read_xml(Disk("zav.project"), tree);
  EXPECT_EQ("Seeadler", tree.get<std::string>("vessel.name"));
}

TEST_F(ProjectInfoFileTest, WhiteSpaceAroundAValueIsNotPartOfIt) {
  // The line breaks, tab and spaces at the ends go, and the three spaces between the words become
  // one.
  Put(std::string(kDeclaration) + "<user>\n\t  Ann   Smith \n</user>");
  const Zav::project_info_file info(Path());
  EXPECT_EQ("Ann Smith", info.get_user().value_or("-"));
}

TEST_F(ProjectInfoFileTest, DestructionWritesOnlyWhenSomethingChanged) {
  Put(std::string(kDeclaration) + "<user>same</user>");
  {
    Zav::project_info_file info(Path());
    info.set_user("same");  // the value it has: not a change
    // Removed while the object is still alive, so that any write at its destruction would show as
    // a new file.
    std::filesystem::remove(Disk("zav.project"));
  }
  EXPECT_FALSE(std::filesystem::exists(Disk("zav.project")));
  {
    Zav::project_info_file info(Path());
    info.set_job_number("");  // absent to empty: a change
  }
  // Fatal, because Elements() would throw if the file were missing.
  ASSERT_TRUE(std::filesystem::exists(Disk("zav.project")));
  const std::vector<std::pair<std::string, std::string>> expected = {{"job_number", ""}, {"version", "100"}};
  EXPECT_EQ(expected, Elements());
}

TEST_F(ProjectInfoFileTest, MalformedFileGivesNoValuesAndIsNeverOverwritten) {
  // The user element is complete and only the description is left open, yet neither value may be
  // taken from the file.
  const std::string malformed = std::string(kDeclaration) + "<user>Ann</user><description>open";
  Put(malformed);
  {
    Zav::project_info_file info(Path());
    EXPECT_FALSE(info.get_user().has_value());
    EXPECT_FALSE(info.get_description().has_value());
    info.set_user("Bob");
    EXPECT_FALSE(info.save());
  }  // destruction with the change still pending writes nothing either
  EXPECT_EQ(malformed, ReadText(Disk("zav.project")));
}

// A project information file the user keeps as a link stays one: a save
// writes where it leads; a link that leads nowhere is a file that cannot be
// read, never started afresh, and nothing is made where it leads.
TEST_F(ProjectInfoFileTest, AFileKeptAsALinkStaysOneAndALinkThatLeadsNowhereIsNeverWritten) {
  std::filesystem::create_directories(Disk("shared"));
  WriteText(Disk("shared/zav.project"), std::string(kDeclaration) + "<user>Ann</user>\n<version>100</version>\n");
  // The link's target is relative, so it is resolved from the directory that holds the link.
  std::filesystem::create_symlink("shared/zav.project", Path().string());
  {
    Zav::project_info_file info(Path());
    EXPECT_EQ("Ann", info.get_user().value_or("<none>"));
    info.set_user("Bob");
    EXPECT_TRUE(info.save());
  }
  // The link must still be there with its target text unchanged; a save that put a new file in its
  // place would make read_symlink fail.
  EXPECT_EQ("shared/zav.project", std::filesystem::read_symlink(Path().string()).string());
  EXPECT_NE(std::string::npos, ReadText(Disk("shared/zav.project")).find("<user>Bob</user>"));

  // Removes the link itself; the file it leads to stays.
  std::filesystem::remove(Path().string());
  std::filesystem::create_symlink("gone/zav.project", Path().string());
  {
    Zav::project_info_file info(Path());
    EXPECT_FALSE(info.get_user().has_value());
    info.set_user("Carl");
    EXPECT_FALSE(info.save());
  }  // nor at its destruction
  EXPECT_EQ("gone/zav.project", std::filesystem::read_symlink(Path().string()).string());
  // Not even the missing directory may be created on the way to the target.
  EXPECT_FALSE(std::filesystem::exists(Disk("gone")));
}

}  // namespace
