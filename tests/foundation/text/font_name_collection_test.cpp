// Font-name collection through the platform's font enumeration: the type
// mask filters, and the extended callback keeps the full name.
#include "foundation/text/font_name_collection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives the platform's font enumeration a known set of three fonts and checks which names the two
// callbacks store in a FontNameCollection. SetUp installs the set and keeps the previous one in
// saved_, which TearDown puts back so that other tests do not see these fonts. Enumerate hands the
// collection's address through the LPARAM, and its type mask has to be set before that call. The
// last test calls the callbacks directly with records it fills itself.
class FontNameCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zav::platform::InstalledFont arial{"Arial", "Arial Bold", "Bold", "Western", ANSI_CHARSET, TRUETYPE_FONTTYPE, 700, 0};
    Zav::platform::InstalledFont system{"System", "System", "Regular", "Western", ANSI_CHARSET, RASTER_FONTTYPE, 400, 0};
    Zav::platform::InstalledFont printer{"Courier", "Courier", "Regular", "Western", ANSI_CHARSET,
                                         DEVICE_FONTTYPE | RASTER_FONTTYPE, 400, 0};
    saved_ = Zav::platform::set_installed_fonts({arial, system, printer});
  }
  void TearDown() override { Zav::platform::set_installed_fonts(saved_); }

  static void Enumerate(FONTENUMPROCA proc, FontNameCollection& collection) {
    LOGFONTA all{};
    // DEFAULT_CHARSET with the empty face name left by the zeroed record asks for fonts of all
    // names and character sets.
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(nullptr, &all, proc, reinterpret_cast<LPARAM>(&collection), 0);
  }

  std::vector<Zav::platform::InstalledFont> saved_;
};

}  // namespace

TEST_F(FontNameCollectionTest, MaskAcceptsOnlyFontsWithoutOtherTypeBits) {
  struct Case {
    DWORD mask;
    std::vector<std::string> expected;
  };
  // A font passes when its type has no bit outside the mask. Courier is both device and raster, so
  // the raster mask alone refuses it and the combined mask takes it, along with System.
  const Case cases[] = {
      {TRUETYPE_FONTTYPE, {"Arial"}},
      {RASTER_FONTTYPE, {"System"}},                       // the device raster font has a bit outside
      {RASTER_FONTTYPE | DEVICE_FONTTYPE, {"System", "Courier"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    FontNameCollection collection;
    collection.fontTypes = c.mask;
    Enumerate(CollectFontFaceNames, collection);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < collection.names.GetSize(); ++i) names.emplace_back(collection.names[i].GetString());
    EXPECT_EQ(c.expected, names) << c.mask;
  }
}

TEST_F(FontNameCollectionTest, FullNamesComeFromTheExtendedRecord) {
  FontNameCollection collection;
  collection.fontTypes = TRUETYPE_FONTTYPE;
  Enumerate(CollectFontFullNames, collection);
  ASSERT_EQ(1, collection.names.GetSize());
  EXPECT_STREQ("Arial Bold", collection.names[0]);
}

TEST(FontNameCollection, NamesFillingTheWholeFieldAreNotOverread) {
  // Both name fields are filled to the last byte with no terminating zero, so the callbacks have
  // to stop at the field size.
  ENUMLOGFONTEXA record{};
  std::memset(record.elfLogFont.lfFaceName, 'F', sizeof(record.elfLogFont.lfFaceName));
  std::memset(record.elfFullName, 'N', sizeof(record.elfFullName));
  FontNameCollection collection;
  collection.fontTypes = TRUETYPE_FONTTYPE;
  const TEXTMETRICA metrics{};
  EXPECT_EQ(TRUE, CollectFontFaceNames(&record.elfLogFont, &metrics, TRUETYPE_FONTTYPE,
                                       reinterpret_cast<LPARAM>(&collection)));
  // elfLogFont is the first member of the record, so its address also leads to the full name
  // behind it.
  EXPECT_EQ(TRUE, CollectFontFullNames(&record.elfLogFont, &metrics, TRUETYPE_FONTTYPE,
                                       reinterpret_cast<LPARAM>(&collection)));
  // Returning 0 would end the enumeration at the first unwanted font.
  EXPECT_EQ(TRUE, CollectFontFaceNames(&record.elfLogFont, &metrics, RASTER_FONTTYPE,
                                       reinterpret_cast<LPARAM>(&collection)));  // refused, still TRUE
  // Two names from three calls: the refused raster call added nothing.
  ASSERT_EQ(2, collection.names.GetSize());
  EXPECT_EQ(LF_FACESIZE, collection.names[0].GetLength());
  EXPECT_EQ(LF_FULLFACESIZE, collection.names[1].GetLength());
}
