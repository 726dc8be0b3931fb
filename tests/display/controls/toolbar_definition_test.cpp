// The command set and the toolbar definition over headless tool bars: the
// default and stored lists, separators and image indices, size classes, the
// rebuild by image width, listings and look-ups, and entries that are not
// commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/controls/toolbar_definition.h"
#include "display/controls/toolbar_definition_zav_resource.h"

namespace {

using Zav::UI::Customizable::CCommandSetBase;
using Zav::UI::Customizable::CDynamicToolBar;
using Zav::UI::Customizable::CToolbarDefinitionBase;
// Marks a separator inside a command list. It differs from 0, which ends the arrays given to
// AddToolbarDefinition, so a list can hold separators without being cut short.
constexpr UINT kSep = Zav::UI::Customizable::kSeparatorEntry;

// A definition whose image lists are plain lists of the class's size, one
// image per command, recording what was asked; a stored list can be given.
class RecordingDefinition : public CToolbarDefinitionBase {
 public:
  using CToolbarDefinitionBase::CToolbarDefinitionBase;
  // Records the request first, then builds a list whose image count equals commandIds.size(). Each
  // list raises live by one until it is handed back to ReleaseImageList.
  CImageList* CreateImageList(const std::vector<UINT>& commandIds, const std::vector<int>& imageIds, int mode,
                              int palette, int sizeClass) override {
    requests.push_back({commandIds, imageIds, mode, palette, sizeClass});
    const SIZE size = Zav::UI::Customizable::ToolbarImageSize(sizeClass);
    auto* list = new CImageList;
    list->Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 1);
    for (size_t i = 0; i < commandIds.size(); ++i) {
      // The pixels are left unset, since the tests read counts and sizes only. ImageList_Add
      // copies the bitmap into the list, so the handle can be deleted straight after.
      HBITMAP image = ::CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
      ImageList_Add(list->m_hImageList, image, nullptr);
      ::DeleteObject(image);
    }
    ++live;
    return list;
  }
  // Balances CreateImageList. A list deleted in another way leaves live above 0, which is how a
  // test notices that the definition did not hand it back.
  void ReleaseImageList(CImageList* list) override {
    --live;
    delete list;
  }
  // Plays the storage of changed lists. Without stored it returns false and leaves commands alone;
  // an empty vector in stored still returns true, which keeps "nothing stored" apart from "stored,
  // but empty".
  bool LoadToolbarDefinition(UINT, std::vector<UINT>& commands) override {
    if (!stored) return false;
    commands = *stored;
    return true;
  }
  // The arguments of one CreateImageList call. commandIds and imageIds run in parallel: entry i of
  // one belongs to entry i of the other.
  struct Request {
    std::vector<UINT> commandIds;
    std::vector<int> imageIds;
    int mode;
    int palette;
    int sizeClass;
  };
  std::vector<Request> requests;
  // Null means that nothing is stored. The stored-list test fills it before it calls
  // AddToolbarDefinition.
  std::unique_ptr<std::vector<UINT>> stored;
  // Lists created and not yet released.
  int live = 0;
};

// The image ids differ from the command ids, so a mix-up of the two shows in the recorded
// requests. Type 1 gives plain buttons, and flags of 0 keep the commands in both listings of the
// command set.
CCommandSetBase ThreeCommands() {
  CCommandSetBase set;
  set.AddCommand(100, "One", 7001, 1, 0);
  set.AddCommand(200, "Two", 7015, 1, 0);
  set.AddCommand(300, "Three", 7016, 1, 0);
  return set;
}

struct Button {
  UINT id;
  UINT style;
  int image;
};

// Reads the bar back in button order, separators included, so that entry i can be compared with
// entry i of the list the bar was built from.
std::vector<Button> Buttons(const CDynamicToolBar& bar) {
  std::vector<Button> buttons;
  for (int i = 0; i < bar.GetCount(); ++i) {
    Button b{};
    bar.GetButtonInfo(i, b.id, b.style, b.image);
    buttons.push_back(b);
  }
  return buttons;
}

TEST(ToolbarDefinition, TheGivenListBecomesCurrentAndDefaultWithoutItsEnd) {
  CCommandSetBase set = ThreeCommands();
  RecordingDefinition definition(&set);
  // The 0 ends the list, so the 200 behind it must not appear: six entries are given and four are
  // kept.
  const UINT list[] = {100, 200, kSep, 300, 0, 200};
  definition.AddToolbarDefinition(128, list);
  // The 9 in each vector must be gone afterwards: the getters replace the content and do not
  // append to it.
  std::vector<UINT> current{9};
  std::vector<UINT> defaults{9};
  ASSERT_TRUE(definition.GetToolbarDefinition(128, current));
  ASSERT_TRUE(definition.GetDefaultToolbarDefinition(128, defaults));
  EXPECT_EQ((std::vector<UINT>{100, 200, kSep, 300}), current);
  EXPECT_EQ(current, defaults);
  // An unknown bar gives false and still empties the vector, so the list of bar 128 is not left
  // standing in current.
  EXPECT_FALSE(definition.GetToolbarDefinition(129, current));
  EXPECT_TRUE(current.empty());
}

TEST(ToolbarDefinition, AStoredListSurvivesOnlyWhenAllItsEntriesAreCommands) {
  struct Case {
    const char* fault;
    std::vector<UINT> stored;
    std::vector<UINT> expected;
  };
  // In the last row 300 is a command but 999 is not. The whole stored list is dropped, not just
  // the bad entry, and the given {100, 200} is used. The empty list has no entry that could fail,
  // so it wins and the bar stays empty.
  const Case cases[] = {
      {"a valid stored list wins", {300, kSep, 100}, {300, kSep, 100}},
      {"an empty stored list passes", {}, {}},
      {"a vanished command drops the stored list", {300, 999}, {100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    CCommandSetBase set = ThreeCommands();
    RecordingDefinition definition(&set);
    definition.stored = std::make_unique<std::vector<UINT>>(c.stored);
    const UINT list[] = {100, 200, 0};
    definition.AddToolbarDefinition(7, list);
    std::vector<UINT> current;
    std::vector<UINT> defaults;
    definition.GetToolbarDefinition(7, current);
    definition.GetDefaultToolbarDefinition(7, defaults);
    EXPECT_EQ(c.expected, current);
    // Whatever was stored, the default remains the given list without its end mark.
    EXPECT_EQ((std::vector<UINT>{100, 200}), defaults);
  }
}

TEST(ToolbarDefinition, SeparatorsAnywhereKeepTheImageIndicesRunningOverCommands) {
  struct Case {
    const char* shape;
    std::vector<UINT> list;
  };
  // A separator takes a button position but no image. In the doubled shape 100, 200 and 300 stand
  // at positions 0, 3 and 4 and have the images 0, 1 and 2.
  const Case cases[] = {
      {"leading", {kSep, 100, 200, 300}},
      {"trailing", {100, 200, 300, kSep}},
      {"doubled", {100, kSep, kSep, 200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    CCommandSetBase set = ThreeCommands();
    RecordingDefinition definition(&set);
    std::vector<UINT> list = c.list;
    // The end mark goes into a copy, so c.list keeps the length that the bar is compared with.
    list.push_back(0);
    definition.AddToolbarDefinition(5, list.data());
    // The caller owns the returned bar, here through the unique_ptr.
    std::unique_ptr<CDynamicToolBar> bar(definition.BuildToolbar(nullptr, 5, 0, nullptr, 0));
    ASSERT_NE(nullptr, bar);
    const std::vector<Button> buttons = Buttons(*bar);
    ASSERT_EQ(c.list.size(), buttons.size());
    // Advances in the command branch only, so it is the image index expected for the next command.
    int next = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (c.list[i] == kSep) {
        EXPECT_NE(0u, buttons[i].style & TBBS_SEPARATOR) << i;
        EXPECT_EQ(0u, buttons[i].id) << i;
      } else {
        EXPECT_EQ(0u, buttons[i].style & TBBS_SEPARATOR) << i;
        EXPECT_EQ(c.list[i], buttons[i].id) << i;
        EXPECT_EQ(next++, buttons[i].image) << i;
      }
    }
    // The three lists ask for the commands only, normal, hot, disabled.
    ASSERT_EQ(3u, definition.requests.size());
    for (int mode = 0; mode < 3; ++mode) {
      EXPECT_EQ(mode, definition.requests[mode].mode);
      EXPECT_EQ((std::vector<UINT>{100, 200, 300}), definition.requests[mode].commandIds);
      EXPECT_EQ((std::vector<int>{7001, 7015, 7016}), definition.requests[mode].imageIds);
    }
    EXPECT_EQ(0, definition.live) << "every list is released after SetImageLists";
    // The definition's own lists are deleted by now. The bar must still have three images, so it
    // cannot be borrowing those lists.
    EXPECT_EQ(3, ImageList_GetImageCount(bar->ImageList(0)));
  }
}

TEST(ToolbarDefinition, SizeClassesGiveTheirButtonAndImageSizes) {
  struct Case {
    int sizeClass;
    SIZE button;
    SIZE image;
  };
  // Classes 7 and -1 lie outside 0 to 4 and fall back to the sizes of class 0. In each row the
  // button is 7 pixels wider and higher than the image: 16 by 15 gives 23 by 22, and 64 gives 71.
  const Case cases[] = {{0, {23, 22}, {16, 15}}, {1, {31, 31}, {24, 24}}, {2, {39, 39}, {32, 32}},
                        {3, {55, 55}, {48, 48}}, {4, {71, 71}, {64, 64}}, {7, {23, 22}, {16, 15}},
                        {-1, {23, 22}, {16, 15}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sizeClass);
    CCommandSetBase set = ThreeCommands();
    RecordingDefinition definition(&set);
    const UINT list[] = {100, 0};
    definition.AddToolbarDefinition(5, list);
    std::unique_ptr<CDynamicToolBar> bar(definition.BuildToolbar(nullptr, 5, c.sizeClass, nullptr, 3));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(c.button.cx, bar->GetButtonSize().cx);
    EXPECT_EQ(c.button.cy, bar->GetButtonSize().cy);
    EXPECT_EQ(c.image.cx, bar->GetImageSize().cx);
    EXPECT_EQ(c.image.cy, bar->GetImageSize().cy);
    // The last argument of BuildToolbar reaches the image request unchanged.
    EXPECT_EQ(3, definition.requests[0].palette);
  }
}

TEST(ToolbarDefinition, ImageWidthsMapToSizeClasses) {
  // Both sides of each step are tried: 23 is still class 0 and 24 is class 1, and likewise at 31
  // and 32, 47 and 48, 63 and 64. Widths of 0 and 200 take the lowest and the highest class.
  const std::pair<int, int> cases[] = {{0, 0},  {16, 0}, {23, 0}, {24, 1}, {31, 1}, {32, 2},
                                       {40, 2}, {47, 2}, {48, 3}, {63, 3}, {64, 4}, {200, 4}};
  for (const auto& [width, sizeClass] : cases) {
    EXPECT_EQ(sizeClass, Zav::UI::Customizable::SizeClassForImageWidth(width)) << width;
  }
}

TEST(ToolbarDefinition, ARebuildFollowsTheBarsImageWidth) {
  CCommandSetBase set = ThreeCommands();
  RecordingDefinition definition(&set);
  const UINT list[] = {100, 200, 0};
  definition.AddToolbarDefinition(5, list);
  std::unique_ptr<CDynamicToolBar> bar(definition.BuildToolbar(nullptr, 5, 0, nullptr, 0));
  ASSERT_NE(nullptr, bar);
  // The bar now holds 40-pixel images.
  CImageList wide;
  // Width 40 is not the size of a class. It falls into class 2, so the rebuild must ask for
  // 32-pixel images and make buttons 39 pixels wide.
  wide.Create(40, 40, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = ::CreateBitmap(40, 40, 1, 32, nullptr);
  ImageList_Add(wide.m_hImageList, image, nullptr);
  ::DeleteObject(image);
  bar->SetImageLists(&wide, &wide, &wide);
  // Drops the three requests of the first build, so that the counts below cover the rebuild alone.
  definition.requests.clear();
  // No size class is passed here: the rebuild has to take it from the images that the bar holds at
  // this moment.
  ASSERT_TRUE(definition.SetToolbarDefinition(5, {300, kSep, 100}, bar.get()));
  ASSERT_EQ(3u, definition.requests.size());
  EXPECT_EQ(2, definition.requests[0].sizeClass);
  EXPECT_EQ(0, definition.requests[0].palette);
  EXPECT_EQ(39, bar->GetButtonSize().cx);
  const std::vector<Button> buttons = Buttons(*bar);
  ASSERT_EQ(3u, buttons.size()) << "the old buttons are all removed";
  EXPECT_EQ(300u, buttons[0].id);
  EXPECT_EQ(100u, buttons[2].id);
  // Command 100 had image 0 in the first build. It now follows 300 and has image 1, though it is
  // button 2, because the separator between them takes no image.
  EXPECT_EQ(1, buttons[2].image);
  // No definition was added for bar 6, so the call is refused although 100 is a known command.
  EXPECT_FALSE(definition.SetToolbarDefinition(6, {100}, bar.get()));
}

TEST(ToolbarDefinition, EntriesThatAreNotCommandsAreSkipped) {
  CCommandSetBase set = ThreeCommands();
  RecordingDefinition definition(&set);
  // The temporary vector is gone after this statement, so the test relies on the definition
  // keeping a copy of the list.
  definition.AddToolbarDefinition(5, std::vector<UINT>{100, 0}.data());
  // Written straight into the member, past AddToolbarDefinition, to place the unknown 555 between
  // two commands. It must leave neither a button nor a gap in the images: 300 becomes button 1
  // with image 1.
  definition.m_definitions[5] = {100, 555, 300};
  std::unique_ptr<CDynamicToolBar> bar(definition.BuildToolbar(nullptr, 5, 0, nullptr, 0));
  ASSERT_NE(nullptr, bar);
  const std::vector<Button> buttons = Buttons(*bar);
  ASSERT_EQ(2u, buttons.size());
  EXPECT_EQ(300u, buttons[1].id);
  EXPECT_EQ(1, buttons[1].image);
  EXPECT_EQ((std::vector<UINT>{100, 300}), definition.requests[0].commandIds);

  // Refreshing the images asks for the bar's commands only.
  definition.requests.clear();
  EXPECT_TRUE(definition.RefreshToolbarImages(bar.get(), 2));
  ASSERT_EQ(3u, definition.requests.size());
  EXPECT_EQ((std::vector<UINT>{100, 300}), definition.requests[1].commandIds);
  EXPECT_EQ(2, definition.requests[1].palette);
  // A null bar gives false.
  EXPECT_FALSE(definition.RefreshToolbarImages(nullptr, 0));
}

TEST(ToolbarDefinition, AddButtonMakesButtonsDropDownsAndSeparators) {
  struct Case {
    int type;
    BYTE style;
    int image;
    bool arrows;
  };
  // Types 1, 3 and 5 keep the given image 4. Types 3 and 5 drop down, and 5 also turns on the
  // drawn arrows. Types 4, 0 and 9 become separators, for which the given image is replaced by -1.
  const Case cases[] = {{1, TBSTYLE_BUTTON, 4, false}, {3, TBSTYLE_DROPDOWN, 4, false},
                        {5, TBSTYLE_DROPDOWN, 4, true}, {4, TBSTYLE_SEP, -1, false},
                        {0, TBSTYLE_SEP, -1, false},    {9, TBSTYLE_SEP, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CCommandSetBase set;
    RecordingDefinition definition(&set);
    CDynamicToolBar bar;
    // The messages sent below need a window, so the bar is created first. Without WS_VISIBLE it
    // stays hidden.
    ASSERT_TRUE(bar.CreateEx(nullptr, 0x900, WS_CHILD, CRect(0, 0, 0, 0), 5));
    EXPECT_NE(0, definition.AddButton(&bar, 77, "x", 4, c.type));
    TBBUTTON button{};
    // Read as a raw TBBUTTON, because GetButtonInfo returns id, style and image but neither the
    // state nor the string index.
    ASSERT_TRUE(bar.SendMessage(TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ(77, button.idCommand);
    EXPECT_EQ(c.style, button.fsStyle);
    EXPECT_EQ(c.image, button.iBitmap);
    EXPECT_EQ(0, button.fsState);
    EXPECT_EQ(-1, button.iString);
    // The arrow style belongs to the whole bar and not to one button. With one bar shared by the
    // cases, type 5 would leave it on for the types after it.
    EXPECT_EQ(c.arrows, (bar.SendMessage(TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DRAWDDARROWS) != 0);
    bar.DestroyWindow();
  }
}

TEST(ToolbarDefinition, BuildToolbarsMakesOneHiddenBarPerDefinition) {
  CCommandSetBase set = ThreeCommands();
  RecordingDefinition definition(&set);
  // Bar 9 is added before bar 4, yet the bars come out by ascending id: bars[0] is 4 and bars[1]
  // is 9.
  definition.AddToolbarDefinition(9, std::vector<UINT>{300, 0}.data());
  definition.AddToolbarDefinition(4, std::vector<UINT>{100, kSep, 200, 0}.data());
  std::vector<CDynamicToolBar*> bars;
  ASSERT_TRUE(definition.BuildToolbars(nullptr, 1, bars, 0));
  ASSERT_EQ(2u, bars.size());
  EXPECT_EQ(4, bars[0]->GetDlgCtrlID());
  EXPECT_EQ(9, bars[1]->GetDlgCtrlID());
  EXPECT_EQ(0, ::GetWindowLongA(bars[0]->m_hWnd, GWL_STYLE) & WS_VISIBLE);
  EXPECT_NE(0u, bars[0]->GetBarStyle() & CBRS_GRIPPER);
  // The bars are handed over as plain pointers, so the caller destroys each window and then
  // deletes its object.
  for (CDynamicToolBar* bar : bars) {
    bar->DestroyWindow();
    delete bar;
  }
  // Without definitions there is nothing to build: the call for several bars gives false and the
  // one for a single bar gives null.
  CCommandSetBase empty;
  RecordingDefinition none(&empty);
  std::vector<CDynamicToolBar*> noBars;
  EXPECT_FALSE(none.BuildToolbars(nullptr, 0, noBars, 0));
  EXPECT_EQ(nullptr, none.BuildToolbar(nullptr, 1, 0, nullptr, 0));
}

TEST(ToolbarDefinition, OneImageListForTheCommandsOfSeveralBars) {
  CCommandSetBase set = ThreeCommands();
  RecordingDefinition definition(&set);
  definition.AddToolbarDefinition(1, std::vector<UINT>{100, kSep, 200, 0}.data());
  definition.AddToolbarDefinition(2, std::vector<UINT>{200, 999, 0}.data());
  // The 0 ends the list of bars. Bar 3 has no definition and adds nothing. The others follow in
  // the order asked for, so the commands of bar 2 come before those of bar 1.
  const UINT bars[] = {2, 3, 1, 0};
  std::vector<UINT> ids;
  std::unique_ptr<CImageList> list(definition.CreateToolbarsImageList(bars, ids));
  // Separators are left out, but 200 appears once for each bar that has it, and the unknown 999
  // keeps its place with image id 0. The position of an id is therefore also the index of its
  // image.
  EXPECT_EQ((std::vector<UINT>{200, 999, 100, 200}), ids);
  ASSERT_EQ(1u, definition.requests.size());
  EXPECT_EQ((std::vector<int>{7015, 0, 7001, 7015}), definition.requests[0].imageIds);
  EXPECT_EQ(0, definition.requests[0].mode);
  EXPECT_EQ(0, definition.requests[0].sizeClass);
}

// ---- Command set ---------------------------------------------------------------------

TEST(CommandSet, ListingsAppendOrClearAsTheyShould) {
  CCommandSetBase set;
  set.AddCommand(30, "c", 3, 1, 2);  // only out of the unflagged listing
  set.AddCommand(10, "a", 1, 1, 0);
  set.AddCommand(20, "b", 2, 1, 1);  // out of every listing
  std::vector<UINT> ids;
  // This listing appends, so the second call repeats both ids. They come out ascending, although
  // 30 was added before 10.
  EXPECT_TRUE(set.CollectCommandIds(ids));
  EXPECT_TRUE(set.CollectCommandIds(ids));
  EXPECT_EQ((std::vector<UINT>{10, 30, 10, 30}), ids);
  // This one clears the vector first: the four entries from above are gone and 10 alone remains.
  EXPECT_TRUE(set.CollectUnflaggedCommandIds(ids));
  EXPECT_EQ((std::vector<UINT>{10}), ids);
  ids = {5};
  // Asking for 20 by its id does not help, as flag 1 keeps it out here too. 30, with flag 2,
  // passes and goes behind the 5 already there.
  EXPECT_TRUE(set.CollectCommandIdsIn({20, 30}, ids));
  EXPECT_EQ((std::vector<UINT>{5, 30}), ids);
  CCommandSetBase empty;
  EXPECT_FALSE(empty.CollectCommandIds(ids));
}

TEST(CommandSet, LookUpsFillWhatTheyCanAndReportMissingIds) {
  CCommandSetBase set = ThreeCommands();
  std::vector<int> images{-5};
  // A missing id makes the result false but does not end the look-up. 444 gets a 0 in its place,
  // so 7016 still lines up with 300. The -5 in front shows that results are appended.
  EXPECT_FALSE(set.GetImageIds({100, 444, 300}, images));
  EXPECT_EQ((std::vector<int>{-5, 7001, 0, 7016}), images);
  std::vector<std::string> names;
  EXPECT_FALSE(set.GetCommandNames({444, 200}, names));
  EXPECT_EQ((std::vector<std::string>{"", "Two"}), names);
  std::vector<int> types;
  // An empty request misses no id, so it succeeds and adds nothing.
  EXPECT_TRUE(set.GetButtonTypes({}, types));
  EXPECT_TRUE(set.GetButtonTypes({200}, types));
  EXPECT_EQ((std::vector<int>{1}), types);

  std::string name = "keep";
  int image = -1;
  int type = -1;
  int flags = -1;
  // On failure the name passed in must keep its old value.
  EXPECT_FALSE(set.GetCommand(444, name, image, type, flags));
  EXPECT_EQ("keep", name);
  // SetCommand changes existing commands only, so a failed call must not create 444.
  EXPECT_FALSE(set.SetCommand(444, "new", 1, 1, 0));
  EXPECT_FALSE(set.HasCommand(444));
  EXPECT_TRUE(set.SetCommand(200, "Zwei", 9, 3, 2));
  // AddCommand with an id already in use replaces the entry and still returns true.
  EXPECT_TRUE(set.AddCommand(100, "Eins", 8, 5, 1));
  ASSERT_TRUE(set.GetCommand(200, name, image, type, flags));
  EXPECT_EQ("Zwei", name);
  EXPECT_EQ(9, image);
  EXPECT_EQ(3, type);
  EXPECT_EQ(2, flags);
  ASSERT_TRUE(set.GetCommand(100, name, image, type));
  EXPECT_EQ("Eins", name);
  EXPECT_EQ(5, type);
}

// ---- The resource definition ------------------------------------------------------------

TEST(ToolbarDefinitionZavResource, ListsComeFromTheResourceBitmapsAndNothingIsStored) {
  CCommandSetBase set = ThreeCommands();
  CToolbarDefinitionZavResource definition(&set, "Echo 1");
  std::vector<UINT> stored;
  // This definition keeps no lists: loading and saving both give false, even for a list of known
  // commands.
  EXPECT_FALSE(definition.LoadToolbarDefinition(1, stored));
  EXPECT_FALSE(definition.SaveToolbarDefinition(1, {100}));
  // Class 9 falls back to the 16-pixel images of class 0.
  const std::pair<int, int> sizes[] = {{0, 16}, {2, 32}, {4, 64}, {9, 16}};
  for (const auto& [sizeClass, width] : sizes) {
    // If the unknown 12345 were left out, the images behind it would move against their commands,
    // so the count has to stay 2.
    CImageList* list = definition.CreateImageList({100, 200}, {7001, 12345}, 1, 2, sizeClass);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2, list->GetImageCount()) << "an unknown icon still takes its index";
    IMAGEINFO info{};
    ASSERT_TRUE(list->GetImageInfo(0, &info));
    EXPECT_EQ(width, info.rcImage.right - info.rcImage.left) << sizeClass;
    // Lists go back through the definition that made them and are not deleted here.
    definition.ReleaseImageList(list);
  }
}

}  // namespace
