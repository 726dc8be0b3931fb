// The fixed system look: the colour table (Windows 10 light defaults), the
// system metrics and the non-client metrics.
#include "platform/gdi/system_look.h"

#include <array>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/win32/display_monitors.h"
#include "platform/win32/no_destructor.h"

namespace {

// Answers system colour, metric and non-client metric queries from constants held here, so a
// caller sees the same look on every desktop; screen sizes and the monitor count come from the
// monitor functions instead. One Look object holds the changeable part, the colour table and the
// change listener, and its mutex covers each access to them. SetSysColors checks the whole
// request, writes the table under the lock, and calls the listener after the lock is released.
constexpr int kColorCount = 31;

// The Windows 10 light defaults, by COLOR_x index.
constexpr std::array<COLORREF, kColorCount> kDefaultColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// The state shared between threads: hold mutex while reading or writing colors or listener. Stored
// colours have a zero high byte, because SetSysColors masks what it writes.
struct Look {
  std::mutex mutex;
  std::array<COLORREF, kColorCount> colors = kDefaultColors;
  Zav::platform::SysColorListener listener;
};

// The instance is built on the first call; C++ makes that initialisation of a function static
// thread-safe, so no lock is needed here.
Look& look() {
  static Zav::platform::NoDestructor<Look> instance;
  return instance.get();
}

LOGFONTA NonClientFont() {
  LOGFONTA f{};
  // A negative height asks for a character height of 12, without internal leading; a positive one
  // would mean the cell height.
  f.lfHeight = -12;
  f.lfWeight = FW_NORMAL;
  f.lfCharSet = ANSI_CHARSET;
  f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(f.lfFaceName, "MS Sans Serif");
  return f;
}

}  // namespace

DWORD GetSysColor(int index) {
  // The result 0 is also black, so a caller cannot tell a bad index from a black entry.
  if (index < 0 || index >= kColorCount) return 0;
  Look& l = look();
  std::lock_guard lock(l.mutex);
  return l.colors[static_cast<std::size_t>(index)];
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indices || !colors))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // All indices are checked before the first write, so a bad index late in the list leaves the
  // table unchanged.
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 0 || indices[i] >= kColorCount) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  Zav::platform::SysColorListener listener;
  {
    Look& l = look();
    std::lock_guard lock(l.mutex);
    // The high byte is dropped, so 0x02112233 is stored as 0x00112233. With a repeated index the
    // last entry wins.
    for (int i = 0; i < count; ++i) l.colors[static_cast<std::size_t>(indices[i])] = colors[i] & 0xFFFFFF;
    // The listener is copied under the lock and called after it. The mutex is not recursive, so a
    // listener that called GetSysColor while it was held would deadlock.
    listener = l.listener;
  }
  if (listener) listener();
  return TRUE;
}

int GetSystemMetrics(int index) {
  const RECT screen = Zav::platform::primary_display_monitor();
  const int width = screen.right - screen.left;
  const int height = screen.bottom - screen.top;
  switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXFULLSCREEN: return width;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return height;
    // The caption height (SM_CYCAPTION, 23) is taken off: a 1080-pixel screen gives 1057. Change
    // both numbers together.
    case SM_CYFULLSCREEN: return height - 23;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS: return static_cast<int>(Zav::platform::display_monitors().size());
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 15;
    default: return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT ui_param, PVOID param, UINT) {
  if (action != SPI_GETNONCLIENTMETRICS || !param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UINT size = 0;
  // The caller states its structure size in the first field, so that field is read before anything
  // is written to param.
  std::memcpy(&size, param, sizeof size);
  auto accepted = [](UINT n) { return n == 340 || n == 344; };
  if (!accepted(size) || (ui_param != 0 && ui_param != size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NONCLIENTMETRICSA m{};
  m.cbSize = size;
  m.iBorderWidth = 1;
  m.iScrollWidth = 17;
  m.iScrollHeight = 17;
  m.iCaptionWidth = 36;
  m.iCaptionHeight = 22;
  m.lfCaptionFont = NonClientFont();
  m.iSmCaptionWidth = 22;
  m.iSmCaptionHeight = 22;
  m.lfSmCaptionFont = NonClientFont();
  m.iMenuWidth = 19;
  m.iMenuHeight = 19;
  m.lfMenuFont = NonClientFont();
  m.lfStatusFont = NonClientFont();
  m.lfMessageFont = NonClientFont();
  m.iPaddedBorderWidth = 0;
  // Copies just as many bytes as the caller declared. With 340 the final iPaddedBorderWidth is
  // left out, so a shorter structure is not overrun.
  std::memcpy(param, &m, size);
  return TRUE;
}

namespace Zav::platform {

SysColorListener set_sys_color_listener(SysColorListener listener) {
  Look& l = look();
  std::lock_guard lock(l.mutex);
  // The old listener is handed back so the caller can restore it later; an empty function turns
  // notification off.
  return std::exchange(l.listener, std::move(listener));
}

// Does not call the listener, unlike SetSysColors, so anything that caches colours is not told.
void reset_sys_colors() {
  Look& l = look();
  std::lock_guard lock(l.mutex);
  l.colors = kDefaultColors;
}

}  // namespace Zav::platform
