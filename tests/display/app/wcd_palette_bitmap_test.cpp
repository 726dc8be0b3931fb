// Bitmap 144 of the water-column settings dialog: the ramp of the EA400
// palette as the water-column colour library makes it, 192 x 15 pixels of
// 256 colours. The committed picture must keep matching the library; a
// disabled test writes it again (ZAV_WCD_PALETTE_BITMAP names the file).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "display/app/win_dib.h"
#include "platform/suite/water_column_colors.h"

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 15;

// The palette index of picture column x: the whole range, left to right.
BYTE IndexOfColumn(int x) { return static_cast<BYTE>(x * 255 / (kWidth - 1)); }

void MakePicture(CDib& picture)
{
    ASSERT_TRUE(picture.Create(kWidth, kHeight, 8));
    RGBQUAD table[kWcdColourTableSize];
    ASSERT_EQ(kWcdColourTableSize, AddEA400ColorTableToDib(table, 0, 255, RGB(255, 255, 255), RGB(255, 255, 255)));
    ASSERT_TRUE(picture.SetColorTable(table, kWcdColourTableSize));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            picture.Row(y)[x] = IndexOfColumn(x);
        }
    }
}

std::filesystem::path CommittedPicture()
{
    return std::filesystem::path(ZAV_SOURCE_DIR) / "resources" / "wcd_palette_ramp.bmp";
}

TEST(WcdPaletteBitmap, DISABLED_WritePicture)
{
    const char* path = std::getenv("ZAV_WCD_PALETTE_BITMAP");
    ASSERT_NE(nullptr, path) << "ZAV_WCD_PALETTE_BITMAP names the file to write";
    CDib picture;
    MakePicture(picture);
    ASSERT_TRUE(picture.SaveBmp(path));
}

TEST(WcdPaletteBitmap, TheCommittedPictureIsTheLibrarysRamp)
{
    CDib made;
    MakePicture(made);
    CDib committed;
    ASSERT_TRUE(committed.LoadBmp(CommittedPicture().c_str())) << CommittedPicture();
    ASSERT_EQ(8, committed.BitCount());
    ASSERT_EQ(kWidth, committed.Width());
    ASSERT_EQ(kHeight, committed.Height());
    for (int x = 0; x < kWidth; ++x) {
        const RGBQUAD want = made.ColourTable()[made.Row(3)[x]];
        const RGBQUAD got = committed.ColourTable()[committed.Row(3)[x]];
        EXPECT_EQ(RGB(want.rgbRed, want.rgbGreen, want.rgbBlue), RGB(got.rgbRed, got.rgbGreen, got.rgbBlue)) << x;
    }
}

} // namespace
