// The GDI records, handle types and constants that drawing code written for
// Windows names: colours, sizes, bitmap and DIB headers, icon and document
// records, laid out exactly as on Windows where callers store or pass them.
#pragma once

#include "platform/win32/font_enumeration.h"
#include "platform/win32/last_error.h"
#include "platform/win32/types.h"
#include "platform/win32/window_placement.h"

// ---- Handles -------------------------------------------------------------------
// Distinct pointer types, so that overloads on the object kind work as on
// Windows. A handle's value is a number that is never given out twice.
#define ZAV_DECLARE_GDI_HANDLE(name) \
  struct name##__;                   \
  using name = name##__*
// The struct behind each handle is declared but given no body here, so a handle cannot be
// dereferenced, and passing an HPEN where an HBRUSH is expected does not compile. Each still
// converts to HGDIOBJ, which is void*, without a cast; the way back needs one.
ZAV_DECLARE_GDI_HANDLE(HPEN);
ZAV_DECLARE_GDI_HANDLE(HBRUSH);
ZAV_DECLARE_GDI_HANDLE(HFONT);
ZAV_DECLARE_GDI_HANDLE(HBITMAP);
ZAV_DECLARE_GDI_HANDLE(HRGN);
ZAV_DECLARE_GDI_HANDLE(HPALETTE);
// HCURSOR below is the same type, so an overload cannot tell a cursor from an icon.
ZAV_DECLARE_GDI_HANDLE(HICON);
#undef ZAV_DECLARE_GDI_HANDLE
using HGDIOBJ = void*;
using HCURSOR = HICON;
struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

// ---- Colours -------------------------------------------------------------------
using LPINT = INT*;
using COLORREF = DWORD;
using LPCOLORREF = COLORREF*;
// Red lies in the lowest byte, so RGB(0x12, 0x34, 0x56) is 0x00563412. The top byte stays 0, which
// lets the special values below use it as a marker.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// The marker 2 in the top byte does not disturb the channels: PALETTERGB(1, 2, 3) is 0x02030201,
// and GetRValue still gives 1. Comparing it with RGB(1, 2, 3) fails, though, unless the top byte
// is masked off.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
// RGB() cannot produce this value because its top byte is 0. CLR_NONE is the same number, so only
// the context tells the two apart.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
// The channel bytes are all 0, so this must be tested before the channels are taken out;
// afterwards it looks like black.
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
static_assert(sizeof(COLORREF) == 4, "COLORREF is 32 bits");

// ---- Geometry ------------------------------------------------------------------
struct SIZE {
  LONG cx;
  LONG cy;
};
// Fails if LONG is ever mapped to the native long of 64-bit Linux, which would make the record 16
// bytes.
static_assert(sizeof(SIZE) == 8, "SIZE is two 32-bit fields");
using LPSIZE = SIZE*;

// a × b / c with the product in 64 bits, rounded half away from zero;
// -1 when c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// ---- Bitmaps and DIBs ----------------------------------------------------------
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
// Four LONGs and two WORDs take 20 bytes, then 4 bytes of padding align the pointer at offset 24,
// giving 32.
static_assert(sizeof(BITMAP) == 32, "BITMAP keeps its 64-bit Windows size");

#pragma pack(push, 2)
// The 2-byte packing puts bfSize at offset 2 and bfOffBits at 10, as in a bitmap file. With
// natural alignment they would move to 4 and 12 and the record would grow to 16 bytes. The pop
// afterwards keeps the packing away from the records that follow.
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Signed by the DIB convention: a positive height means the rows are stored bottom-up, a
  // negative one top-down. Size calculations need the absolute value.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be 0 for BI_RGB, in which case the size follows from width, height and bit count.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // By the DIB convention 0 means a full table at 8 bits or fewer: 256 entries for 8 bits, 16 for
  // 4.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

// Blue comes first, the reverse of COLORREF, so a COLORREF copied over this record would swap red
// and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Only the first entry of a table whose real length depends on the header. Storage has to be
  // sized by hand: 256 colours need 40 + 256 × 4 = 1064 bytes, not sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44, "BITMAPINFO is the header and one colour");
using LPBITMAPINFO = BITMAPINFO*;

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  // The red, green and blue channel masks, meaningful with BI_BITFIELDS.
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};
// The first three members end at 84, the handle is aligned to 88, and the offset at 96 is padded
// out to 104.
static_assert(sizeof(DIBSECTION) == 104, "DIBSECTION keeps its 64-bit Windows size");

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit palette indices instead of RGBQUAD entries, so it takes half
// the room.
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;
inline constexpr int GDI_ERROR_INT = -1;
// Where long has 64 bits this is the positive number 4294967295: it equals a DWORD or UINT result
// with all bits set, but not an int of -1. GDI_ERROR_INT is the form for int results.
#define GDI_ERROR (0xFFFFFFFFL)
// A macro because a reinterpret_cast cannot initialise a constexpr variable. The value is not
// null, so a null test does not catch it.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// ---- Icons and image lists -----------------------------------------------------
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
// Three 32-bit fields, 4 bytes of padding and two 8-byte handles.
static_assert(sizeof(ICONINFO) == 32, "ICONINFO keeps its 64-bit Windows size");
using PICONINFO = ICONINFO*;

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};
static_assert(sizeof(IMAGEINFO) == 40, "IMAGEINFO keeps its 64-bit Windows size");

// ---- Printing ------------------------------------------------------------------
struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
// Padding after cbSize and again after fwType brings 32 bytes of fields to 40.
static_assert(sizeof(DOCINFOA) == 40, "DOCINFOA keeps its 64-bit Windows size");
using DOCINFO = DOCINFOA;

// ---- System look ---------------------------------------------------------------
struct NONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTA lfMenuFont;
  LOGFONTA lfStatusFont;
  LOGFONTA lfMessageFont;
  int iPaddedBorderWidth;
};
// Six 4-byte fields, five 60-byte fonts and five more 4-byte fields: 24 + 300 + 20 = 344. Callers
// pass this size in cbSize, and without the last field it would be 340.
static_assert(sizeof(NONCLIENTMETRICSA) == 344, "NONCLIENTMETRICSA with the padded border is 344 bytes");
using NONCLIENTMETRICS = NONCLIENTMETRICSA;

// ---- Object kinds (GetObjectType) ----------------------------------------------
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

// ---- Stock objects -------------------------------------------------------------
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

// ---- Pens and brushes ----------------------------------------------------------
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

struct LOGPEN {
  UINT lopnStyle;
  // A POINT although a pen has one width: x carries it and y is not used.
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 16, "LOGPEN is 16 bytes");

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Pointer-sized because, depending on lbStyle, it holds an HS_ value or a handle.
  ULONG_PTR lbHatch;
};
static_assert(sizeof(LOGBRUSH) == 16, "LOGBRUSH keeps its 64-bit Windows size");

// ---- Device context attributes -------------------------------------------------
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, so a plain test for TA_RIGHT also hits centred text. Mask with
// TA_CENTER and compare: 6 is centred, 2 is right, 0 is left. TA_BASELINE contains TA_BOTTOM in
// the same way (24 = 16 + 8).
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR_UINT = 0xFFFFFFFFu;

inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

// Region results.
inline constexpr int ERROR_REGION = 0;
// An empty region is a success and not 0, so a non-zero result does not mean there is something to
// draw.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_COPY = 5;

// ---- Device capabilities -------------------------------------------------------
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
// A value reported for TECHNOLOGY, not an index. Despite the shared prefix it has nothing to do
// with the DrawText flags, where 1 is DT_CENTER.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
// The RC_ values are bits of the RASTERCAPS result and are tested one by one.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;

inline constexpr DWORD GR_GDIOBJECTS = 0;
inline constexpr DWORD GR_USEROBJECTS = 1;

// ---- Raster operations ---------------------------------------------------------
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation, with 0xF0 for pattern, 0xCC for source and
// 0xAA for destination. SRCPAINT is 0xCC | 0xAA = 0xEE, SRCAND 0xCC & 0xAA = 0x88, and SRCINVERT
// 0xCC ^ 0xAA = 0x66.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// ---- Edges ---------------------------------------------------------------------
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
// One outer and one inner bit make up each edge: raised is 1 | 4 = 5, sunken 2 | 8 = 10, etched 2
// | 4 = 6 and bump 1 | 8 = 9.
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_ADJUST = 0x2000;

// ---- Text ----------------------------------------------------------------------
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Zero, like DT_LEFT, so neither can be tested as a bit; they hold when the other alignment flags
// are absent.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

struct DRAWTEXTPARAMS {
  UINT cbSize;
  int iTabLength;
  int iLeftMargin;
  int iRightMargin;
  UINT uiLengthDrawn;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20, "DRAWTEXTPARAMS is 20 bytes");

inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
// InstanceFor takes the bold face from this weight upwards; FW_NORMAL and FW_DONTCARE give the
// regular one.
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
// The family sits in the high four bits and the pitch in the low ones of one byte: VARIABLE_PITCH
// | FF_SWISS is 0x22.
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;

// ---- Icons, image lists --------------------------------------------------------
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

inline constexpr UINT ILC_MASK = 0x00000001;
inline constexpr UINT ILC_COLOR = 0x00000000;
inline constexpr UINT ILC_COLORDDB = 0x000000FE;
inline constexpr UINT ILC_COLOR4 = 0x00000004;
inline constexpr UINT ILC_COLOR8 = 0x00000008;
// The depth values equal the bits per pixel and overlap: 24 is 16 + 8. Mask with ILC_COLORDDB,
// which covers them all but not ILC_MASK, and compare the result.
inline constexpr UINT ILC_COLOR16 = 0x00000010;
inline constexpr UINT ILC_COLOR24 = 0x00000018;
inline constexpr UINT ILC_COLOR32 = 0x00000020;
inline constexpr UINT ILD_NORMAL = 0x00000000;
inline constexpr UINT ILD_TRANSPARENT = 0x00000001;
inline constexpr UINT ILD_MASK = 0x00000010;
inline constexpr UINT ILD_IMAGE = 0x00000020;

// ---- Printing ------------------------------------------------------------------
inline constexpr int SP_ERROR = -1;
