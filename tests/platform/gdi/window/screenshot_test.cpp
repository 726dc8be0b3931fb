// The window test of the raster: a picture drawn into a memory DC (fills,
// lines, text, a stretched DIB) is shown in a plain wx window through the
// cairo paint routine and read back from the X server, which must give the
// memory DC's pixels byte for byte. It starts its own Xvfb (once per process)
// and skips with a message when neither that nor a server on DISPLAY can be
// reached.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/cairo_paint.h"
#include "platform/gdi/gdi.h"
#include "tests/support/virtual_x_server.h"
#include "tests/platform/gdi/window/x_readback.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// The picture: every kind of drawing the display uses, small.
void DrawPicture(HDC dc) {
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
  RECT plot{10, 10, 150, 120};
  HBRUSH water = CreateSolidBrush(RGB(20, 40, 90));
  FillRect(dc, &plot, water);
  DeleteObject(water);
  DrawEdge(dc, &plot, EDGE_ETCHED, BF_RECT);
  // A palette DIB stretched into the plot.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[4];
  } info{{sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RGB, 0, 0, 0, 4, 0},
         {{40, 40, 200, 0}, {40, 200, 40, 0}, {200, 40, 40, 0}, {0, 220, 220, 0}}};
  const BYTE pixels[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 20, 60, 120, 50, 0, 0, 4, 2, pixels, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                SRCCOPY);
  // Lines: a grid and a depth series.
  HPEN grid = CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
  HGDIOBJ old_pen = SelectObject(dc, grid);
  for (int y = 30; y < 120; y += 25) {
    MoveToEx(dc, 12, y, nullptr);
    LineTo(dc, 148, y);
  }
  HPEN series = CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
  SelectObject(dc, series);
  const POINT depth[] = {{12, 40}, {40, 52}, {70, 45}, {100, 80}, {147, 70}};
  Polyline(dc, depth, 5);
  SelectObject(dc, old_pen);
  DeleteObject(grid);
  DeleteObject(series);
  Ellipse(dc, 160, 10, 190, 40);
  // Text: the depth label and a rotated fix annotation.
  SetBkMode(dc, TRANSPARENT);
  HFONT big = CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  HGDIOBJ old_font = SelectObject(dc, big);
  RECT label{150, 50, 235, 90};
  DrawTextA(dc, "12.34", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old_font);
  DeleteObject(big);
  HFONT up = CreateFontA(-12, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
  SelectObject(dc, up);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutA(dc, 120, 118, "  FIX 7", 7);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(up);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 10, 130, "Marivane &GDI test", 18);
}

class PictureWindow : public wxWindow {
 public:
  PictureWindow(wxWindow* parent, HDC picture) : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight)), picture_(picture) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PictureWindow::OnPaint, this);
  }
  int paints = 0;

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (!cr) return;
    const RECT area{0, 0, kWidth, kHeight};
    Zav::platform::PaintDcToCairo(cr, picture_, area, 0, 0);
    ++paints;
  }
  HDC picture_;
};

// Runs the event loop until `done` or `limit_ms` have passed.
bool WaitFor(const std::function<bool()>& done, int limit_ms) {
  for (int i = 0; i < limit_ms / 10; ++i) {
    wxTheApp->Yield(true);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The X server and the wx application, started on first use and kept for the
// rest of the process: GTK opens its display once per process, so every run
// of the test (as under --gtest_repeat) shares them. The application is
// cleaned up, and then the server stopped, when the process ends.
class Display {
 public:
  // The one display of the process; `skip` and `error` are empty when it is
  // usable.
  static Display& Get() {
    static Display display;
    return display;
  }
  const std::string& skip() const { return skip_; }
  // Empty unless the server answered but the toolkit did not start on it.
  const std::string& error() const { return error_; }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

 private:
  Display() {
    // A private 24-bit Xvfb keeps the test independent of the desktop;
    // without one, a server already on DISPLAY (as under xvfb-run) is used.
    std::string why;
    if (!server_.Start(&why)) {
      // An Xvfb that is installed and does not start is a fault here.
      if (zav_test::VirtualXServer::Installed()) {
        error_ = "the test's own Xvfb did not start: " + why;
        return;
      }
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display) {
        skip_ = "no X server: " + why + ", and DISPLAY is not set";
        return;
      }
    }
    const std::string display_name = std::getenv("DISPLAY");
    if (!zav_test::XServerAvailable(&why)) {
      skip_ = "no X server on " + display_name + ": " + why;
      return;
    }
    static int argc = 1;
    static char name[] = "zav_gdi_screenshot";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp());  // a GUI application, owned and deleted by wxEntryCleanup
    // The server answered, so a toolkit that cannot start on it is a fault
    // of the test's set-up, not a missing server: the test fails.
    if (!wxEntryStart(argc, argv)) {
      error_ = "wxWidgets cannot start on display " + display_name + ", which answered";
      return;
    }
    started_ = true;
  }
  ~Display() {
    if (started_) wxEntryCleanup();
  }

  zav_test::VirtualXServer server_;  // stopped after the application is cleaned up
  bool started_ = false;
  std::string skip_;
  std::string error_;
};

TEST(GdiScreenshot, WindowShowsTheSurfaceByteForByte) {
  const Display& display = Display::Get();
  if (!display.skip().empty()) GTEST_SKIP() << display.skip();
  ASSERT_TRUE(display.error().empty()) << display.error();
  std::string why;

  // The picture in a 32-bit top-down DIB section, so its bytes are at hand.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, surface);
  DrawPicture(memory);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "GDI", wxPoint(0, 0), wxDefaultSize,
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  frame->SetClientSize(kWidth, kHeight);
  auto* window = new PictureWindow(frame, memory);
  frame->Show();
  window->Refresh();
  ASSERT_TRUE(WaitFor([&] { return window->paints > 0; }, 30000)) << "the window was never painted";
  WaitFor([] { return false; }, 300);  // let the server settle

  const wxPoint at = window->ClientToScreen(wxPoint(0, 0));
  std::vector<std::uint32_t> shot;
  ASSERT_TRUE(zav_test::ReadScreen(at.x, at.y, kWidth, kHeight, &shot, &why)) << why;
  const auto* expected = static_cast<const std::uint32_t*>(bits);
  long differing = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) differing += shot[static_cast<std::size_t>(i)] != (expected[i] & 0xFFFFFF);
  EXPECT_EQ(differing, 0);

  // ZAV_SCREENSHOT_PNG: keep what the X server showed, for a person to look at.
  if (const char* png = std::getenv("ZAV_SCREENSHOT_PNG"); png && *png) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shot.data()),
                                                             CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
    cairo_surface_write_to_png(s, png);
    cairo_surface_destroy(s);
  }
  frame->Destroy();
  WaitFor([] { return false; }, 100);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(surface);
}

}  // namespace
