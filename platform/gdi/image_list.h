// Image lists as tool bars and owner-drawn menus use them: equal-sized
// images, each with a mask when the list was made with ILC_MASK (1 where the
// destination shows through), a background colour (CLR_NONE by default),
// icons in and out, and drawing with or without transparency.
#pragma once

#include "platform/gdi/gdi_types.h"

// A list of cx × cy images; null for sizes below 1 or above 32767.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);

// Cuts `image` into images of the list's width (its top cy rows) and appends
// them; `mask` (monochrome, white where transparent) gives their masks.
// Result: the index of the first new image, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, the mask made of the pixels of colour `mask`, which are
// blackened in the stored image.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// Replaces image `index` with the icon (stretched to the list's size), or
// appends it when index is -1. Result: the image's index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
// A new icon of image `index` (the caller destroys it); null on failure.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);

// ILD_TRANSPARENT, or ILD_NORMAL with background CLR_NONE, keeps the
// destination where the mask is set; ILD_NORMAL with a background colour
// paints it there; ILD_MASK draws the mask (black where opaque).
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// rcImage is the image's place in the list's strip bitmaps hbmImage and
// hbmMask, which belong to the list.
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Removes image `index`, or all with -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
#define ImageList_RemoveAll(list) ImageList_Remove(list, -1)
// Sets the background colour; the previous one (CLR_NONE on failure).
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
