// Font enumeration as the older code asks for it (EnumFontFamiliesExA with a
// callback per font), answering from a list of installed fonts. Headless by
// default: the list holds the families of the bundled metric-compatible
// fonts; the windowed program or a test installs its own list with
// set_installed_fonts. Only the records the callers read are filled.
#pragma once

#include "platform/win32/types.h"

#include <string>
#include <vector>

// A device context: only passed through here.
struct HDC__;
using HDC = HDC__*;
using LPARAM = LONG_PTR;

inline constexpr int LF_FACESIZE = 32;
inline constexpr int LF_FULLFACESIZE = 64;

// Font types given to the callback.
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Character sets.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;

// The Win32 logical font record (60 bytes).
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA keeps its Win32 size");
using LPLOGFONTA = LOGFONTA*;

// The Win32 text metrics record (56 bytes with its padding).
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICA) == 56, "TEXTMETRICA keeps its Win32 size");

// The extended logical font record of EnumFontFamiliesExA (188 bytes). The
// callback's LOGFONTA pointer points at the elfLogFont of one of these, so a
// callback of the extended enumeration may read it as this record.
struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTEXA) == 188, "ENUMLOGFONTEXA keeps its Win32 size");

// Called once per font; returning 0 stops the enumeration.
using FONTENUMPROCA = int(CALLBACK*)(const LOGFONTA* logical_font, const TEXTMETRICA* metrics, DWORD font_type,
                                     LPARAM user_value);

// Calls proc for every installed font that matches lpLogfont: its face name
// (ignoring ASCII case; an empty name matches every font) and its character
// set (DEFAULT_CHARSET matches every set). The LOGFONTA given to proc is the
// elfLogFont of an ENUMLOGFONTEXA. hdc and dwFlags are ignored. Returns the
// last value proc returned, or 1 when nothing matched (also for a null
// lpLogfont or proc, which enumerate nothing).
int EnumFontFamiliesExA(HDC hdc, LPLOGFONTA lpLogfont, FONTENUMPROCA lpProc, LPARAM lParam, DWORD dwFlags);

namespace Zav::platform {

// One installed font (family, style and character set) as the enumeration
// reports it. Texts longer than their Win32 fields are cut to fit.
struct InstalledFont {
  std::string face_name;   // the family, e.g. "Arial"
  std::string full_name;   // e.g. "Arial Bold"
  std::string style;       // e.g. "Bold"
  std::string script;      // e.g. "Western"
  BYTE char_set = ANSI_CHARSET;
  DWORD font_type = TRUETYPE_FONTTYPE;
  LONG weight = 400;
  BYTE italic = 0;
};

// The fonts the enumeration answers from, in enumeration order.
std::vector<InstalledFont> installed_fonts();

// Replaces the list for every later enumeration and returns the list it
// replaces. Safe from any thread.
std::vector<InstalledFont> set_installed_fonts(std::vector<InstalledFont> fonts);

// The headless default list: the regular styles of "Arial", "Courier New"
// and "Times New Roman" (TrueType, ANSI character set).
std::vector<InstalledFont> default_installed_fonts();

}  // namespace Zav::platform
