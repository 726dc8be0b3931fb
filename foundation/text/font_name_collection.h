// Collecting font names into a list for the font pickers: callbacks for the
// Win32 font enumeration that append each accepted font's name to a
// collection record passed as the enumeration's user value.
#pragma once

#include "platform/mfc/array.h"
#include "platform/win32/font_enumeration.h"
#include "platform/win32/types.h"

// The collection record: the names gathered so far, followed by the mask of
// accepted font types (RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE).
// The caller passes its address as the enumeration's user value.
struct FontNameCollection {
  CStringArray names;
  DWORD fontTypes = 0;
};

// When font_type has no bit outside the collection's mask, appends the
// logical font's face name to the collection's names. Always returns TRUE, so
// the enumeration goes on. user_value: the address of a FontNameCollection.
BOOL CALLBACK CollectFontFaceNames(const LOGFONTA* logical_font, const TEXTMETRICA* metrics, DWORD font_type,
                                  LPARAM user_value);

// As CollectFontFaceNames for the extended enumeration (EnumFontFamiliesExA):
// appends the full font name of the ENUMLOGFONTEXA record whose elfLogFont
// logical_font points at.
BOOL CALLBACK CollectFontFullNames(const LOGFONTA* logical_font, const TEXTMETRICA* metrics, DWORD font_type,
                                  LPARAM user_value);
