// Fonts and text on a DC: logical fonts, metrics and extents, and the A and W
// forms of TextOut, ExtTextOut, TabbedTextOut and DrawText(Ex). ANSI text goes
// through the active ANSI code page; W text is UTF-16 units. Advances are
// whole pixels without kerning; glyphs are grey-scale anti-aliased. Text stays
// upright in device space; escapement 900 turns it 90° counter-clockwise about
// the mapped reference point (0, 900, 1800 and 2700 are supported), and
// clockwise where the mapping turns the coordinate system over (x and y
// scales of opposite sign, as a y axis pointing up): the text's cell then
// lies left of the point and reads downward from it. Glyphs are never mirrored.
#pragma once

#include "platform/gdi/gdi_types.h"

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD char_set, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face);
#define CreateFontIndirect CreateFontIndirectA
#define CreateFont CreateFontA

// Metrics of the DC's font in logical units. FALSE for a bad handle.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
#define GetTextMetrics GetTextMetricsA

// Width (sum of the advances) and height (tmHeight) of `count` characters.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
#define GetTextExtentPoint32 GetTextExtentPoint32A

// Tabs: with no stops every 8 average character widths, with one stop every
// that many pixels, else at the stops (relative to `tab_origin`, then every
// 8 average widths). Result: cx in the low word, cy in the high word.
DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int stop_count, const INT* stops);
DWORD GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int stop_count, const INT* stops);
LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int stop_count, const INT* stops, int tab_origin);
LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int stop_count, const INT* stops, int tab_origin);
#define GetTabbedTextExtent GetTabbedTextExtentA
#define TabbedTextOut TabbedTextOutA

// Text at (x, y) by the DC's text alignment; in OPAQUE mode the text cell is
// filled with the background colour first. TA_UPDATECP draws at the current
// position and moves it.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
#define TextOut TextOutA

// ETO_OPAQUE fills `rect` with the background colour, ETO_CLIPPED clips the
// text to it; `dx` (optional) gives each character's advance.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
#define ExtTextOut ExtTextOutA

// Formatted text in a rectangle: '&' underlines the next character ("&&" is
// one '&') unless DT_NOPREFIX; line feeds break lines unless DT_SINGLELINE;
// DT_LEFT/CENTER/RIGHT; DT_TOP, and with DT_SINGLELINE DT_VCENTER/DT_BOTTOM;
// clipped to the rectangle unless DT_NOCLIP; DT_CALCRECT only measures (the
// rectangle's right and bottom are set); DT_END_ELLIPSIS cuts a line and
// appends "..." to fit; DT_EXPANDTABS expands tabs. The DC's vertical text
// alignment still applies (TA_BOTTOM draws each line one tmHeight higher).
// Result: the height of the text, 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
int DrawTextExW(HDC dc, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params);
#define DrawText DrawTextA
#define DrawTextEx DrawTextExA

// Grey text: with `output` null, `data` is the text (count 0: up to its zero)
// drawn at (x, y) in COLOR_GRAYTEXT; otherwise the callback draws and its
// result is returned.
using GRAYSTRINGPROC = BOOL(CALLBACK*)(HDC dc, LPARAM data, int count);
BOOL GrayStringA(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height);
#define GrayString GrayStringA
