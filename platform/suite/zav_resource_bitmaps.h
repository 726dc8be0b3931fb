// Our stand-in for the suite's resource-bitmap library: the command images
// of tool bars and menus by icon id, in five sizes, as normal, hot or
// disabled images, in four palettes. The pictograms are our own, drawn from
// a few shapes at whatever size is asked, so every size is as sharp as the
// others.
#pragma once

#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/mfc/image_list.h"

// Ids of the images the library holds.
enum RegisteredIcons : int {
  IconViewProperties = 7050,
  IconSystemProperties = 10103,
  IconGrid = 7015,
  IconBigDots = 7017,
  IconLines = 7016,
  IconAutoRange = 7001,
  IconAnnotation = 3000,
  IconColours = 4002,
  IconAbout = 7027,
  IconContextHelp = 6000,
  IconHelpTopics = 6001,
};

// Size classes: 16 x 15, then 24, 32, 48 and 64 pixels square.
enum ButtonSize : int { ButtonSize16 = 0, ButtonSize24 = 1, ButtonSize32 = 2, ButtonSize48 = 3, ButtonSize64 = 4 };
// Which images a list holds.
enum ImageListMode : int { ImageListNormal = 0, ImageListHot = 1, ImageListDisabled = 2 };
// Colour palettes of the images: 0 the plain colours, 1 dusk (half
// saturation), 2 day (brighter), 3 night (dimmed, red-leaning).
enum PaletteMode : int { PaletteNormal = 0, PaletteDusk = 1, PaletteDay = 2, PaletteNight = 3 };

class CZavResourceBitmaps {
 public:
  // A new list whose image i shows icons[i] at the size of `size`, drawn for
  // `mode` and `palette` (ILC_COLOR32 | ILC_MASK; the area outside the
  // pictogram is transparent). An unknown id gives an empty, transparent
  // image at its index; an unknown size, mode or palette counts as 0.
  // `reserved` is not used. Never null; release it with FreeImageList.
  static CImageList* CreateImageList(const std::vector<RegisteredIcons>& icons, ButtonSize size,
                                     ImageListMode mode, PaletteMode palette, unsigned long* reserved);
  // Releases a list from CreateImageList; null is ignored.
  static void FreeImageList(CImageList* list);
  // Destroys an icon the program loaded; null is ignored.
  static void DeleteIcon(HICON icon);

  // The image size of a size class (class 0 for an unknown one).
  static SIZE ImageSize(int size);
  // Whether `id` is one of the library's icons.
  static bool IsKnownIcon(int id);
  // The pixels of one image, rows top down, 0x00RRGGBB, with `transparent`
  // where the pictogram does not cover (for tests and the list above).
  static std::vector<DWORD> RenderPixels(int id, int width, int height, int mode, int palette, DWORD transparent);
};
