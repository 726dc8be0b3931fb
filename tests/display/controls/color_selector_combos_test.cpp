// The colour combos: the S-52 order and selection rules, the palette of the
// swatches, the owner drawing measured on a raster bitmap, the standard list
// from our own colour-name file found through the standard folders, and its
// built-in fallback.
#include "display/controls/color_selector_combos.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/controls/s52_colors.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_object.h"

namespace {

namespace fs = std::filesystem;

CString ItemText(CComboBox& combo, int index) {
  CString text;
  combo.GetLBText(index, text);
  return text;
}

TEST(S52ColorSelector, ListsTheColoursInTheDisplaysOrder) {
  CCmbS52ColorSelector combo(1);
  combo.Fill();
  combo.Fill();  // a second fill adds nothing
  ASSERT_EQ(24, combo.GetCount());
  EXPECT_STREQ("Black", ItemText(combo, 0).GetString());
  EXPECT_EQ(0u, combo.GetItemData(0));
  EXPECT_STREQ("Blue", ItemText(combo, 1).GetString());
  EXPECT_EQ(6u, combo.GetItemData(1));
  EXPECT_STREQ("Dark Brown", ItemText(combo, 22).GetString());
  EXPECT_STREQ("White", ItemText(combo, 23).GetString());
  EXPECT_EQ(1u, combo.GetItemData(23));
}

TEST(S52ColorSelector, SelectionByValueAndByName) {
  CCmbS52ColorSelector combo(1);
  combo.Fill();
  EXPECT_EQ(0, combo.GetSelectedColor());  // nothing selected yet
  EXPECT_TRUE(combo.GetSelectedName().IsEmpty());
  EXPECT_EQ(23, combo.SelectColor(1));
  EXPECT_EQ(23, combo.GetCurSel());
  EXPECT_EQ(24, combo.SelectColor(99));  // unknown: the count, selection kept
  EXPECT_EQ(23, combo.GetCurSel());
  EXPECT_EQ(1, combo.GetSelectedColor());
  EXPECT_STREQ("White", combo.GetSelectedName().GetString());
  combo.SelectByName("light gray");
  EXPECT_EQ(18, combo.GetSelectedColor());
  combo.SelectByName("no such colour");
  EXPECT_EQ(18, combo.GetSelectedColor());
}

TEST(S52ColorSelector, PaletteOnlyFromZeroToThree) {
  CCmbS52ColorSelector combo(1);
  for (int palette : {4, -1}) {
    combo.SetPalette(palette);
    EXPECT_EQ(1, combo.GetPalette());
  }
  combo.SetPalette(2);
  EXPECT_EQ(2, combo.GetPalette());
  EXPECT_TRUE(combo.IsFilled());  // SetPalette fills an empty list
  EXPECT_EQ(24, combo.GetCount());
}

// An item drawn onto a 120 x 20 raster bitmap.
class DrawnItem {
 public:
  DrawnItem() {
    dc_.CreateCompatibleDC(nullptr);
    bitmap_.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    old_ = dc_.SelectObject(&bitmap_);
  }
  ~DrawnItem() { dc_.SelectObject(old_); }
  void Draw(CColorSelectorBase& combo, int item, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.itemID = static_cast<UINT>(item);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hDC = dc_.m_hDC;
    draw.rcItem = RECT{0, 0, kWidth, kHeight};
    draw.itemData = combo.GetItemData(item);
    combo.DrawItem(&draw);
  }
  COLORREF At(int x, int y) const { return dc_.GetPixel(x, y) & 0xFFFFFFu; }
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 20;

 private:
  CDC dc_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

TEST(S52ColorSelector, DrawsTheSwatchInThePaletteAndTheSelectionHighlighted) {
  CCmbS52ColorSelector combo(1);
  combo.Fill();
  combo.SetPalette(2);
  DrawnItem drawn;
  drawn.Draw(combo, 0, 0);  // Black
  // Swatch: (2, 2) to (width / 4, height - 2), framed black.
  EXPECT_EQ(GetS52Color(0, 2), drawn.At(10, 10));
  EXPECT_EQ(RGB(185, 160, 170), drawn.At(10, 10));
  EXPECT_EQ(RGB(0, 0, 0), drawn.At(2, 10));                              // the frame
  EXPECT_EQ(GetSysColor(COLOR_WINDOW) & 0xFFFFFFu, drawn.At(1, 10));      // outside the swatch
  EXPECT_EQ(GetSysColor(COLOR_WINDOW) & 0xFFFFFFu, drawn.At(31, 10));     // right of x = width / 4

  drawn.Draw(combo, 1, ODS_SELECTED);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFFu, drawn.At(DrawnItem::kWidth - 2, 1));
  EXPECT_EQ(GetS52Color(6, 2), drawn.At(10, 10));

  // The name starts at left + 2 + width / 4 = 32: text pixels there, none
  // between the swatch and that column.
  drawn.Draw(combo, 0, 0);
  int textPixels = 0;
  for (int y = 2; y < DrawnItem::kHeight; ++y) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW) & 0xFFFFFFu, drawn.At(31, y)) << y;
    for (int x = 32; x < DrawnItem::kWidth; ++x) textPixels += drawn.At(x, y) != (GetSysColor(COLOR_WINDOW) & 0xFFFFFFu);
  }
  EXPECT_GT(textPixels, 10);
}

// The inactive caption text set to a colour of its own for a test, put back
// after it, also when the test fails.
class InactiveTextColour {
 public:
  explicit InactiveTextColour(COLORREF colour) {
    const INT index = COLOR_INACTIVECAPTIONTEXT;
    EXPECT_TRUE(SetSysColors(1, &index, &colour));
  }
  ~InactiveTextColour() { Zav::platform::reset_sys_colors(); }
  InactiveTextColour(const InactiveTextColour&) = delete;
  InactiveTextColour& operator=(const InactiveTextColour&) = delete;
};

// A disabled item, open list or closed box, shows no colour to choose: its
// swatch and its name are in the inactive caption text colour, whatever the
// item's own colour.
TEST(ColorSelectors, DisabledItemsShowSwatchAndNameInTheInactiveTextColour) {
  const COLORREF inactive = RGB(170, 171, 172);
  InactiveTextColour look(inactive);
  CCmbS52ColorSelector s52(1);
  s52.Fill();
  CCmbColorSelector standard;
  standard.AddColor("Red", RGB(255, 0, 0));
  standard.AddColor("White", RGB(255, 255, 255));
  DrawnItem drawn;
  for (const UINT state : {static_cast<UINT>(ODS_DISABLED), static_cast<UINT>(ODS_DISABLED | ODS_COMBOBOXEDIT)}) {
    for (CColorSelectorBase* combo : {static_cast<CColorSelectorBase*>(&s52), static_cast<CColorSelectorBase*>(&standard)}) {
      for (const int item : {0, combo->GetCount() - 1}) {
        SCOPED_TRACE(testing::Message() << ItemText(*combo, item).GetString() << " state " << state);
        drawn.Draw(*combo, item, state);
        EXPECT_EQ(inactive, drawn.At(10, 10)) << "the swatch";
        EXPECT_EQ(RGB(0, 0, 0), drawn.At(2, 10)) << "framed black";
        int name = 0;
        int other = 0;
        for (int y = 2; y < DrawnItem::kHeight; ++y) {
          for (int x = 32; x < DrawnItem::kWidth; ++x) {
            const COLORREF c = drawn.At(x, y);
            name += c == inactive ? 1 : 0;
            // Edges of the glyphs blend the name's colour into the window's.
            other += c != inactive && c != (GetSysColor(COLOR_WINDOW) & 0xFFFFFFu) &&
                             (GetRValue(c) < GetRValue(inactive) || GetBValue(c) < GetBValue(inactive))
                         ? 1
                         : 0;
          }
        }
        EXPECT_GT(name, 5) << "the name in the inactive colour";
        EXPECT_EQ(0, other) << "nothing darker than it";
      }
    }
  }
}

// Every item of both lists shows its own colour in its swatch, normal or
// selected (the closed box with the focus); "White" is white, never black.
TEST(ColorSelectors, EverySwatchShowsItsOwnColourWhenEnabled) {
  CCmbS52ColorSelector s52(1);
  s52.Fill();
  CCmbColorSelector standard;
  for (const auto& [name, colour] : std::vector<std::pair<const char*, COLORREF>>{
           {"Black", RGB(0, 0, 0)}, {"Silver", RGB(192, 192, 192)}, {"Red", RGB(255, 0, 0)}, {"White", RGB(255, 255, 255)}}) {
    standard.AddColor(name, colour);
  }
  DrawnItem drawn;
  for (const UINT state : {0u, static_cast<UINT>(ODS_SELECTED | ODS_FOCUS | ODS_COMBOBOXEDIT)}) {
    for (int item = 0; item < s52.GetCount(); ++item) {
      drawn.Draw(s52, item, state);
      EXPECT_EQ(GetS52Color(static_cast<int>(s52.GetItemData(item)), 1), drawn.At(10, 10))
          << ItemText(s52, item).GetString() << " state " << state;
    }
    for (int item = 0; item < standard.GetCount(); ++item) {
      drawn.Draw(standard, item, state);
      EXPECT_EQ(static_cast<COLORREF>(standard.GetItemData(item)), drawn.At(10, 10))
          << ItemText(standard, item).GetString() << " state " << state;
    }
  }
  drawn.Draw(standard, 3, 0);
  EXPECT_EQ(RGB(255, 255, 255), drawn.At(10, 10));  // "White"
}

// A folder of our own as the shared documents and current folder, so that
// the standard folders find only what a test puts there.
class StandardFolders : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zav-rgb-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "cwd");
    const char* old = ::getenv("PUBLIC");
    if (old != nullptr) oldPublic_ = old, hadPublic_ = true;
    ::setenv("PUBLIC", root_.c_str(), 1);
    oldCwd_ = fs::current_path();
    fs::current_path(root_ / "cwd");
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    if (hadPublic_) {
      ::setenv("PUBLIC", oldPublic_.c_str(), 1);
    } else {
      ::unsetenv("PUBLIC");
    }
    fs::remove_all(root_);
  }
  // Writes the colour-name file into the shared documents' settings folder.
  void WriteRgbFile(const std::string& text) {
    const fs::path folder = root_ / "Documents" / "ZAV" / "Sorim" / "Settings";
    fs::create_directories(folder);
    std::ofstream(folder / "Rgb.txt", std::ios::binary) << text;
  }
  fs::path root_;
  fs::path oldCwd_;
  std::string oldPublic_;
  bool hadPublic_ = false;
};

TEST_F(StandardFolders, WithoutAColourFileTheSixteenBuiltInColours) {
  CCmbColorSelector combo;
  combo.Fill();
  ASSERT_EQ(16, combo.GetCount());
  EXPECT_STREQ("Black", ItemText(combo, 0).GetString());
  EXPECT_STREQ("White", ItemText(combo, 15).GetString());
  EXPECT_EQ(RGB(0, 128, 128), combo.GetItemData(3));   // Aqua
  EXPECT_EQ(RGB(0, 255, 255), combo.GetItemData(11));  // Cyan
  EXPECT_EQ(12, combo.SelectColor(RGB(255, 0, 0)));
  EXPECT_EQ(16, combo.SelectColor(RGB(1, 2, 3)));
}

TEST_F(StandardFolders, ColourLinesOfOurOwnFileInTheirColumns) {
  std::string longName(5000, 'x');
  WriteRgbFile(
      "! a comment line\n"
      "\n"
      "255 250 250\t\tsnow\n"
      "  0   0 128\t\tnavy blue\r\n"
      "300   0   0\t\tx\n"
      " 10  20  30      \n"          // numbers but no name
      "  1   2   3 " + longName + "\n"  // any length
      "  9");                           // a short last line without a newline
  CCmbColorSelector combo;
  combo.Fill();
  ASSERT_EQ(4, combo.GetCount());
  EXPECT_STREQ("snow", ItemText(combo, 0).GetString());
  EXPECT_EQ(0xFAFAFFu, combo.GetItemData(0));
  EXPECT_STREQ("navy blue", ItemText(combo, 1).GetString());
  EXPECT_EQ(0x800000u, combo.GetItemData(1));
  EXPECT_STREQ("x", ItemText(combo, 2).GetString());
  EXPECT_EQ(RGB(44, 0, 0), combo.GetItemData(2));
  EXPECT_EQ(static_cast<int>(longName.size()), ItemText(combo, 3).GetLength());
}

TEST(ColorNameLine, ParsesTheColumnsAndRefusesOtherLines) {
  struct Case {
    const char* line;
    bool parsed;
    COLORREF color;
    const char* name;
  };
  const Case cases[] = {
      {"255 250 250\t\tsnow", true, 0xFAFAFF, "snow"},
      {"  0   0 128\t\tnavy blue", true, 0x800000, "navy blue"},
      {"300   0   0\t\tx", true, RGB(44, 0, 0), "x"},
      {"abc 12x 7  \tname", true, RGB(0, 12, 7), "name"},  // atoi: 0 without a number, stops at 'x'
      {"!255 0 0    red", false, 0, ""},
      {"", false, 0, ""},
      {"  1   2   3", false, 0, ""},
      {"  1   2   3 \t ", false, 0, ""},
  };
  for (const Case& c : cases) {
    Zav::display::NamedColor color;
    EXPECT_EQ(c.parsed, Zav::display::ParseColorNameLine(c.line, color)) << c.line;
    if (!c.parsed) continue;
    EXPECT_EQ(c.color, color.color) << c.line;
    EXPECT_EQ(c.name, color.name) << c.line;
  }
}

TEST(ColorSelector, AddsAndDeletesColoursByValueAndName) {
  CCmbColorSelector combo;
  EXPECT_EQ(0, combo.AddColor("Mine", RGB(1, 2, 3)));
  EXPECT_EQ(1, combo.AddColor("Yours", RGB(4, 5, 6)));
  EXPECT_EQ(RGB(4, 5, 6), combo.GetItemData(1));
  EXPECT_FALSE(combo.DeleteColor(RGB(9, 9, 9)));
  EXPECT_TRUE(combo.DeleteColorByName("MINE"));
  EXPECT_FALSE(combo.DeleteColorByName("Mine"));
  EXPECT_TRUE(combo.DeleteColor(RGB(4, 5, 6)));
  EXPECT_EQ(0, combo.GetCount());
}

}  // namespace
