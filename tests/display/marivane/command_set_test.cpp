// The display's command set over its own string table: names in English and
// German (a child process started with ZAV_UI_LANGUAGE=de-DE or a German
// locale), the image
// ids, and the default tool bar 128.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "display/app/marivane/command_set.h"
#include "display/controls/toolbar_definition_zav_resource.h"
#include "platform/win32/ui_language.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_environment.h"

namespace {

// Short name for the separator entry, so that the expected tool bar list below reads as one row.
constexpr UINT kSep = Zav::UI::Customizable::kSeparatorEntry;

// Runs in a child process, which chooses its language from the environment it was started with.
// The parent sets the variables first and then reads the one line printed here; the argument is
// the command id in decimal.
ZAV_TEST_HELPER(command_name) {
  Zav::platform::ChooseUiLanguage();
  zav_test::HelperSay(CCommandSet::CommandName(static_cast<UINT>(std::stoul(args.at(0)))));
  return 0;
}

TEST(MarivaneCommandSet, TheElevenCommandsWithTheirNamesAndImages) {
  struct Row {
    UINT id;
    const char* name;
    int image;
  };
  const Row rows[] = {
      {32772, "View Properties", 7050}, {32780, "System Properties", 10103}, {32776, "Draw Grid", 7015},
      {32783, "Show Big Dots", 7017},   {32774, "Draw Lines", 7016},          {32773, "Auto Range", 7001},
      {32782, "Annotation", 3000},      {32781, "Display Colors", 4002},      {57664, "About", 7027},
      {57669, "Help", 6000},            {57667, "Help Topics", 6001},
  };
  CCommandSet set;
  // The count catches a command too many, and the loop catches one that is missing or changed.
  EXPECT_EQ(std::size(rows), set.m_commands.size());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    std::string name;
    int image = 0;
    int type = 0;
    // Starts at -1 because 0 is the expected answer; a GetCommand that left it alone would
    // otherwise pass.
    int flags = -1;
    ASSERT_TRUE(set.GetCommand(row.id, name, image, type, flags));
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.image, image);
    EXPECT_EQ(1, type);
    EXPECT_EQ(0, flags);
  }
}

TEST(MarivaneCommandSet, NamesAreTheTextAfterTheFirstLineBreakOrTheWholeText) {
  EXPECT_EQ("View Properties", CCommandSet::CommandName(32772));
  // The status text 2003 has no line break.
  EXPECT_EQ("ES System Name [Beam number]  Apply C-O (+ Watercolumn Data)", CCommandSet::CommandName(2003));
  // Only the first line break splits: "a\nb\nc" gives "b\nc". A break at the end gives an empty
  // name, not the whole text.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"}, {"prompt\ntip", "tip"}, {"a\nb\nc", "b\nc"}, {"prompt\n", ""}, {"", ""}};
  for (const auto& [prompt, name] : cases) EXPECT_EQ(name, CCommandSet::ToolTipPart(prompt)) << prompt;
}

TEST(MarivaneCommandSet, GermanNamesComeFromTheGermanStringTable) {
  // Restores the four variables when the test ends. LC_ALL and LC_MESSAGES take precedence over
  // LANG, so they are removed before LANG is tried.
  zav_test::ScopedEnvironment environment({Zav::platform::kUiLanguageVariable, "LC_ALL", "LC_MESSAGES", "LANG"});
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv(Zav::platform::kUiLanguageVariable, "de-DE", 1);
  zav_test::HelperProcess german("command_name", {"32772"});
  EXPECT_EQ("Ansicht Eigenschaften", german.ReadLine().value_or("<none>"));
  EXPECT_EQ(0, german.Wait());
  // The user's locale gives the language as well.
  ::unsetenv(Zav::platform::kUiLanguageVariable);
  ::setenv("LANG", "de_CH.UTF-8", 1);
  // The Swiss locale gets the German table too, so the language part decides and not the country.
  zav_test::HelperProcess swiss("command_name", {"32772"});
  EXPECT_EQ("Ansicht Eigenschaften", swiss.ReadLine().value_or("<none>"));
  EXPECT_EQ(0, swiss.Wait());
  ::setenv("LANG", "C.UTF-8", 1);
  zav_test::HelperProcess english("command_name", {"32772"});
  EXPECT_EQ("View Properties", english.ReadLine().value_or("<none>"));
  EXPECT_EQ(0, english.Wait());
}

TEST(MarivaneCommandSet, TheMainToolBarHasTwelvePositionsThreeOfThemSeparators) {
  CCommandSet set;
  CToolbarDefinitionZavResource definition(&set, "Echo 1");
  set.DefineToolbars(&definition);
  std::vector<UINT> ids;
  ASSERT_TRUE(definition.GetToolbarIds(ids));
  EXPECT_EQ((std::vector<UINT>{128}), ids);
  std::vector<UINT> list;
  ASSERT_TRUE(definition.GetToolbarDefinition(128, list));
  // Nine of the eleven commands are on the bar; About (57664) and Help Topics (57667) are not.
  EXPECT_EQ((std::vector<UINT>{32772, 32780, kSep, 32776, 32783, 32774, 32782, kSep, 32773, 32781, kSep, 57669}),
            list);
  std::vector<UINT> defaults;
  definition.GetDefaultToolbarDefinition(128, defaults);
  EXPECT_EQ(list, defaults);

  // The context menu's images: one per command of the bar, in its order.
  const UINT bars[] = {128, 0};
  std::vector<UINT> commands;
  // The list of bars ends with 0. Separators get no image, so the 12 positions give 9 images and 9
  // command ids.
  CImageList* images = definition.CreateToolbarsImageList(bars, commands);
  ASSERT_NE(nullptr, images);
  EXPECT_EQ(9u, commands.size());
  EXPECT_EQ(9, images->GetImageCount());
  // The image list goes back through the definition that made it and is not deleted here.
  definition.ReleaseImageList(images);

  std::unique_ptr<Zav::UI::Customizable::CDynamicToolBar> bar(definition.BuildToolbar(nullptr, 128, 3, nullptr, 2));
  ASSERT_NE(nullptr, bar);
  // Unlike the image list, the bar counts its separators: 9 commands and 3 separators.
  EXPECT_EQ(12, bar->GetCount());
  EXPECT_EQ(48, bar->GetImageWidth());
  bar->DestroyWindow();
}

}  // namespace
