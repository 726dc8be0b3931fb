// Tests of the geodetic settings file: what a file gives (values, groups,
// tokens), the files that are not taken or that fail, resets, and the
// numeric getters' fallbacks.
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/xml/reader.h"
#include "geo2/base/geo_error.h"
#include "geo2/base/settings.h"
#include "tests/geo2/base/settings_test_support.h"

namespace {

using Zav::geo2::settings;
using entry_list = settings::entry_list;

class SettingsTest : public zav_test::SettingsFileTest {};

// The file's groups land in the tables through the tokens; a repeated name
// counts once, the first one winning even when it is empty; unknown groups
// and names stored under id 0 behave as written.
TEST_F(SettingsTest, FileGivesValuesLocationsAndDirectories) {
  settings::set_path_token("$SETTINGS_PATH$", "C:\\Geo");
  settings::set_path_token("$PUBLIC_PATH$", "/pub");
  UseSettingsFile(zav_test::SettingsXml(R"(
  <grid_mask_value>-9999</grid_mask_value>
  <grid_mask_value>5</grid_mask_value>
  <paths>
    <settings>$SETTINGS_PATH$</settings>
    <public>$PUBLIC_PATH$Extra</public>
    <other>D:\X</other>
  </paths>
  <directories><geoid>Geoid</geoid></directories>
  <directories><shift>Shift</shift></directories>
  <ignored><project>/elsewhere</project></ignored>
  <first_empty></first_empty>
  <first_empty>later</first_empty>)"));

  EXPECT_TRUE(settings::load());
  EXPECT_EQ(settings::get_value("grid_mask_value"), "-9999");
  EXPECT_EQ(settings::get_value("first_empty"), "");
  EXPECT_EQ(settings::get_value("GRID_MASK_VALUE"), "") << "keys are case-sensitive";
  EXPECT_EQ(settings::locations(), (entry_list{{0, "D:/X/"}, {3, "/pub/Extra/"}, {4, "C:/Geo/"}}));
  EXPECT_EQ(settings::directories(), (entry_list{{1, "Geoid/"}}));
  EXPECT_EQ(settings::location(1), "") << "a location of an ignored group";
}

// Text split by a comment is one value; whitespace around it is kept.
TEST_F(SettingsTest, ValueTextIsTheJoinedTextChildren) {
  UseSettingsFile(zav_test::SettingsXml("<name>GEOID<!-- c -->POINTS</name><padded> 7 </padded>"));
  EXPECT_EQ(settings::get_value("name"), "GEOIDPOINTS");
  EXPECT_EQ(settings::get_value("padded"), " 7 ");
  EXPECT_EQ(settings::get_int("padded", 0), 7);
}

// get_int and get_double are std::stoi / std::stod with the default on any
// failure.
TEST_F(SettingsTest, NumericGettersFallBackToTheDefault) {
  UseSettingsFile(zav_test::SettingsXml(
      "<trailing>12abc</trailing><letters>abc</letters><huge>99999999999</huge>"
      "<real>1.5e3x</real><huge_real>1e999</huge_real><negative>-3</negative>"
      "<tiny_real>1e-400</tiny_real><huge_negative>-99999999999</huge_negative>"));
  struct Case {
    const char* key;
    int expected_int;
    double expected_double;
  };
  const Case cases[] = {
      {"trailing", 12, 12.0},    // leading number, rest ignored
      {"letters", 42, 4.5},      // no number
      {"missing", 42, 4.5},      // absent key (empty value)
      {"huge", 42, 99999999999.0},  // out of int range
      {"real", 1, 1500.0},
      {"huge_real", 1, 4.5},     // out of double range
      {"negative", -3, -3.0},
      {"tiny_real", 1, 4.5},     // below the double range (underflow)
      {"huge_negative", 42, -99999999999.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings::get_int(c.key, 42), c.expected_int) << c.key;
    EXPECT_EQ(settings::get_double(c.key, 4.5), c.expected_double) << c.key;
  }
  EXPECT_EQ(settings::get_string("missing", "fallback"), "fallback");
  EXPECT_EQ(settings::get_string("trailing", "fallback"), "12abc");
}

// Files that are not accepted: load is false, nothing is taken and every
// getter gives its default, again on each call.
TEST_F(SettingsTest, FilesThatAreNotTakenGiveDefaults) {
  const char* const files[] = {
      "",
      "<other version=\"1\" date=\"2\"><grid_mask_value>1</grid_mask_value></other>",
      "<geo_settings date=\"2\"><grid_mask_value>1</grid_mask_value></geo_settings>",
      "<geo_settings version=\"\" date=\"2\"><grid_mask_value>1</grid_mask_value></geo_settings>",
      "<geo_settings version=\"1\"><grid_mask_value>1</grid_mask_value></geo_settings>",
      "<geo_settings version=\"1\" date=\"\"><grid_mask_value>1</grid_mask_value></geo_settings>",
      "no xml < at all <geo_settings version=\"1\" date=\"2\"><grid_mask_value>1</grid_mask_value></geo_settings>",
      "<?xml version=\"1.0\"?><a><<geo_settings version=\"1\" date=\"2\"/></a>",
  };
  for (const char* content : files) {
    SCOPED_TRACE(content);
    UseSettingsFile(content);
    EXPECT_FALSE(settings::load());
    EXPECT_EQ(settings::get_double("grid_mask_value", -999.0), -999.0);
    EXPECT_EQ(settings::get_double("grid_mask_value", -999.0), -999.0);
    EXPECT_TRUE(settings::locations().empty());
  }
}

TEST_F(SettingsTest, AFileRemovedAfterInitIsNotLoaded) {
  const std::string path = UseSettingsFile(zav_test::SettingsXml("<a>1</a>"));
  boost::filesystem::remove(path);
  EXPECT_FALSE(settings::load());
  EXPECT_EQ(settings::get_value("a"), "");
}

// A file broken after its root fails from load and from every getter, and
// nothing of it is kept.
TEST_F(SettingsTest, AFileBrokenAfterTheRootFailsEveryTime) {
  const char* const files[] = {
      "<geo_settings version=\"1\" date=\"2\"><a>1</a><b>2</c></geo_settings>",
      "<geo_settings version=\"1\" date=\"2\"><a>1</a><paths><settings>/s</settings>",
  };
  for (const char* content : files) {
    SCOPED_TRACE(content);
    UseSettingsFile(content);
    EXPECT_THROW(settings::load(), Zav::xml::reader::parse_error);
    EXPECT_THROW(settings::get_value("a"), Zav::xml::reader::parse_error);
    EXPECT_THROW(settings::get_int("a", 0), Zav::xml::reader::parse_error);
    EXPECT_TRUE(settings::locations().empty()) << "nothing of the file is kept";
  }
}

// A comment inside a group is passed over like one directly under the root.
TEST_F(SettingsTest, CommentInsideAGroupIsSkipped) {
  UseSettingsFile(zav_test::SettingsXml(R"(<!-- top -->
  <paths><!-- where the data lives --><settings>/s</settings><?pi x?><public>/p</public></paths>
  <directories><!-- c --><geoid>Geoid</geoid></directories>)"));
  EXPECT_TRUE(settings::load());
  EXPECT_EQ(settings::locations(), (entry_list{{3, "/p/"}, {4, "/s/"}}));
  EXPECT_EQ(settings::directories(), (entry_list{{1, "Geoid/"}}));
}

// A comment before the root element does not hide the file's settings.
TEST_F(SettingsTest, CommentBeforeTheRootStillGivesTheSettings) {
  UseSettingsFile(
      "<?xml version=\"1.0\"?>\n<!-- written by hand -->\n<geo_settings version=\"1\" date=\"2\">"
      "<a>1</a><paths><settings>/s</settings></paths></geo_settings>");
  EXPECT_TRUE(settings::load());
  EXPECT_EQ(settings::get_value("a"), "1");
  EXPECT_EQ(settings::location(4), "/s/");
}

// init of a missing file throws with the path; the values loaded before stay
// (loaded stays true), and the path is kept for the next load.
TEST_F(SettingsTest, InitOfAMissingFileThrowsAndKeepsThePath) {
  UseSettingsFile(zav_test::SettingsXml("<a>1</a>"));
  ASSERT_EQ(settings::get_value("a"), "1");
  const std::string missing = folder_.str() + "/absent.xml";
  try {
    settings::init(missing);
    FAIL() << "no error";
  } catch (const Zav::geo2::geo_error& e) {
    EXPECT_STREQ(e.what(), ("settings::init - Cannot find geodetic settings file: '" + missing + "'").c_str());
  }
  EXPECT_EQ(settings::get_value("a"), "1");
  settings::reset();
  EXPECT_FALSE(settings::load()) << "the missing path is the one kept";
  EXPECT_THROW(settings::init(""), Zav::geo2::geo_error);
  EXPECT_THROW(settings::init(folder_.str(), "absent.xml"), Zav::geo2::geo_error);
}

TEST_F(SettingsTest, InitAcceptsAnyExistingEntryAndJoinsFolderAndFile) {
  EXPECT_TRUE(settings::init(folder_.str()));  // a folder exists too
  EXPECT_FALSE(settings::load());
  folder_.Write("settings.xml", zav_test::SettingsXml("<a>2</a>"));
  EXPECT_TRUE(settings::init(" " + folder_.str() + "\\ ", "settings.xml"));
  EXPECT_EQ(settings::get_value("a"), "2");
}

// A file read once is not read again until init or reset.
TEST_F(SettingsTest, LoadReadsOnceUntilReset) {
  UseSettingsFile(zav_test::SettingsXml("<a>1</a>"));
  EXPECT_EQ(settings::get_value("a"), "1");
  folder_.Write("settings.xml", zav_test::SettingsXml("<a>2</a>"));
  EXPECT_EQ(settings::get_value("a"), "1");
  settings::set_value("b", "3");
  EXPECT_EQ(settings::get_value("b"), "3");
  settings::reset();
  EXPECT_EQ(settings::get_value("a"), "2");
  EXPECT_EQ(settings::get_value("b"), "");
}

// A "directories" group replaces the whole table.
TEST_F(SettingsTest, DirectoriesGroupReplacesTheTable) {
  settings::set_directories({{1, "Geoid"}, {4, "Setup"}});
  UseSettingsFile(zav_test::SettingsXml("<directories><shift>Shift</shift><odd>Odd</odd></directories>"));
  EXPECT_TRUE(settings::load());
  EXPECT_EQ(settings::directories(), (entry_list{{0, "Odd/"}, {2, "Shift/"}}));
}

// ---- Tables, tokens and resets --------------------------------------------------

TEST_F(SettingsTest, ResetKeepsDirectoriesAndTokens) {
  settings::set_path_token("$KEEP$", "/keep");
  settings::set_directories({{1, "Geoid"}});
  settings::set_location(2, "/support");
  settings::set_value("a", "1");
  settings::reset();
  EXPECT_TRUE(settings::locations().empty());
  EXPECT_EQ(settings::directory_name(1), "Geoid/");
  EXPECT_EQ(settings::expand_path_tokens("$KEEP$x"), "/keep/x");
}

TEST_F(SettingsTest, LocationSettersKeepGenericFormAndIgnoreIdZero) {
  settings::set_location(0, "/zero");
  EXPECT_TRUE(settings::locations().empty());
  EXPECT_EQ(settings::location(0), "");
  settings::set_location(2, "  C:\\Data\\  ");
  settings::set_location(5, "");
  EXPECT_EQ(settings::location(2), "C:/Data/");
  EXPECT_EQ(settings::location(5), "");
  settings::set_locations({{1, "/a"}, {1, "/b//"}, {6, "$NOT_SET$"}, {0, "rel\\x"}});
  EXPECT_EQ(settings::locations(), (entry_list{{0, "rel/x/"}, {1, "/b//"}}));
  EXPECT_EQ(settings::location(6), "$NOT_SET$") << "a whole token is stored as written";
  EXPECT_EQ(settings::location(0), "");
  settings::set_directory(0, "X");
  settings::set_directory(3, "NadCon");
  EXPECT_EQ(settings::directory_name(3), "NadCon/");
  EXPECT_EQ(settings::directory_name(0), "");
}

TEST_F(SettingsTest, TokensExpandInLocationsAndDirectories) {
  settings::set_locations({{3, "$PUB_T$"}, {4, "$SET_T$Sub"}, {5, "$NONE_T$"}});
  settings::set_directories({{1, "$SET_T$Geoid"}});
  EXPECT_EQ(settings::locations(), (entry_list{{4, "$SET_T$Sub/"}})) << "only a whole token counts as unexpanded";
  settings::set_path_token("$PUB_T$", "\\\\server\\pub");
  settings::set_path_token("$SET_T$", "/set");
  settings::set_path_token("NOT_A_TOKEN", "/x");
  EXPECT_EQ(settings::locations(), (entry_list{{3, "//server/pub/"}, {4, "/set/Sub/"}}));
  EXPECT_EQ(settings::location(5), "$NONE_T$");
  EXPECT_EQ(settings::directory_name(1), "/set/Geoid/");
  settings::remove_unexpanded_locations();
  EXPECT_EQ(settings::location(5), "");
}

TEST_F(SettingsTest, TokenWhoseFolderHoldsItselfStillEnds) {
  settings::set_path_token("$LOOP_T$", "/a/$LOOP_T$/b");
  EXPECT_EQ(settings::expand_path_tokens("$LOOP_T$c$LOOP_T$"), "/a/$LOOP_T$/b/c/a/$LOOP_T$/b/");
  settings::set_locations({{1, "$LOOP_T$"}});
  EXPECT_EQ(settings::location(1), "/a/$LOOP_T$/b/");
}

TEST_F(SettingsTest, NamesAndTokensAreRecognisedExactly) {
  struct Case {
    const char* name;
    int location;
    int directory;
  };
  const Case cases[] = {{"project", 1, 0}, {"support", 2, 0}, {"public", 3, 0}, {"settings", 4, 0},
                        {"program", 5, 0}, {"app_data", 6, 0}, {"geoid", 0, 1},   {"shift", 0, 2},
                        {"nadcon", 0, 3},  {"setup", 0, 4},    {"Geoid", 0, 0},   {"", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(settings::location_id(c.name), c.location) << c.name;
    EXPECT_EQ(settings::directory_id(c.name), c.directory) << c.name;
  }
  EXPECT_TRUE(settings::is_path_token("$PUBLIC_PATH$"));
  EXPECT_FALSE(settings::is_path_token(""));
  EXPECT_FALSE(settings::is_path_token("$PUBLIC_PATH$x"));
}

TEST_F(SettingsTest, LocationFolderJoinsLocationAndDirectory) {
  settings::set_location(4, folder_.str());
  settings::set_directories({{1, "Geoid"}});
  EXPECT_EQ(settings::location_folder(4, 0), Folder());
  EXPECT_EQ(settings::location_folder(4, 1), Folder("Geoid"));
  EXPECT_EQ(settings::location_folder(4, 3), "") << "absent directory";
  EXPECT_EQ(settings::location_folder(2, 0), "") << "absent location";
  EXPECT_EQ(settings::location_path("m.gtx", 4, 1), Folder("Geoid") + "m.gtx");
  EXPECT_EQ(settings::join_location_directory({4, ""}, {1, "Geoid/"}), "");
  EXPECT_EQ(settings::join_location_directory({4, "/a/"}, {1, "Geoid/"}), "/a/Geoid/");
}

}  // namespace
