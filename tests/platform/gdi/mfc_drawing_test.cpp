// The MFC-style drawing classes: CDC's own FillSolidRect and Draw3dRect,
// selection with previous objects and temporary wrappers, CreatePointFont,
// CImageList copies, and printing through CPrintDialog to the stand-in.
#include <gtest/gtest.h>

#include <cairo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mfc/dc.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/print_dialog.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scoped_notice_sink.h"
#include "tests/support/unique_name.h"
#include "tests/platform/gdi/gdi_test_support.h"

namespace {

using zav_test::kWhite;
using zav_test::kRed;
using zav_test::kBlue;

// A CDC over a memory DC holding a 32-bit bitmap.
struct Canvas {
  CDC dc;
  CBitmap bitmap;
  HGDIOBJ old = nullptr;  // a handle: temporary wrappers may be gone by the end
  Canvas(int w, int h) {
    CDC* screen = CDC::FromHandle(::GetDC(nullptr));
    dc.CreateCompatibleDC(screen);
    bitmap.CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen->m_hDC);
    CDC::DeleteTempMap();
    old = dc.SelectObject(&bitmap)->m_hObject;
    dc.FillSolidRect(0, 0, w, h, kWhite);
  }
  ~Canvas() { ::SelectObject(dc.m_hDC, old); }
};

TEST(MfcDrawing, FillSolidRectFillsExactlyAndKeepsTheBackgroundColour) {
  Canvas c(6, 5);
  c.dc.SetBkColor(kBlue);
  c.dc.FillSolidRect(1, 1, 3, 2, kRed);
  int red = 0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) red += c.dc.GetPixel(x, y) == kRed;
  }
  EXPECT_EQ(red, 6);
  EXPECT_EQ(c.dc.GetPixel(1, 1), kRed);
  EXPECT_EQ(c.dc.GetPixel(3, 2), kRed);
  EXPECT_EQ(c.dc.GetBkColor(), kRed);
  // A rectangle given backwards is normalised.
  const RECT backwards{5, 5, 4, 4};
  c.dc.FillSolidRect(&backwards, kBlue);
  EXPECT_EQ(c.dc.GetPixel(4, 4), kBlue);
}

TEST(MfcDrawing, Draw3dRectOnFourByFour) {
  Canvas c(4, 4);
  c.dc.Draw3dRect(0, 0, 4, 4, kRed, kBlue);
  const char* expected[4] = {"RRRB", "R..B", "R..B", "BBBB"};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const COLORREF want = expected[y][x] == 'R' ? kRed : expected[y][x] == 'B' ? kBlue : kWhite;
      EXPECT_EQ(c.dc.GetPixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(MfcDrawing, SelectObjectReturnsThePreviousObject) {
  Canvas c(2, 2);
  CPen red(PS_SOLID, 0, kRed), blue(PS_SOLID, 0, kBlue);
  CPen* original = c.dc.SelectObject(&red);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(c.dc.SelectObject(&blue), &red);  // a permanent object comes back as itself
  EXPECT_EQ(c.dc.SelectObject(original), &blue);
  CGdiObject* stock = c.dc.SelectStockObject(NULL_BRUSH);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(stock->m_hObject), stock);
  CGdiObject::DeleteTempMap();
  EXPECT_EQ(::GetObjectType(original ? ::GetStockObject(BLACK_PEN) : nullptr), OBJ_PEN);
  EXPECT_EQ(CDC::FromHandle(c.dc.m_hDC), &c.dc);
}

TEST(MfcDrawing, PointFontsAt96Dpi) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
  LOGFONTA lf{};
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
}

TEST(MfcDrawing, ImageListCopiesAndBitmapResources) {
  CImageList list;
  ASSERT_TRUE(list.Create(2, 2, ILC_COLORDDB | ILC_MASK, 1, 1));
  Canvas strip(4, 2);
  strip.dc.FillSolidRect(0, 0, 2, 2, kRed);
  EXPECT_EQ(list.Add(&strip.bitmap, RGB(255, 255, 255)), 0);
  CImageList copy;
  ASSERT_TRUE(copy.Create(&list));
  EXPECT_EQ(copy.GetImageCount(), 2);
  EXPECT_NE(copy.m_hImageList, list.m_hImageList);
  CImageList missing;
  EXPECT_FALSE(missing.Create(30999u, 2, 1, kWhite));
}

class PrinterEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("zav-print-" + zav_test::UniqueName("p"));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    unsetenv("ZAV_DEFAULT_PRINTER");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
};

// Draws the test picture: a stretched 2 × 2 bitmap over the top-left quarter.
void DrawPage(HDC page) {
  HDC source = ::CreateCompatibleDC(nullptr);
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 2, 2);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  ::SetPixelV(source, 0, 0, kRed);
  ::SetPixelV(source, 1, 0, kBlue);
  ::SetPixelV(source, 0, 1, RGB(0, 128, 0));
  ::SetPixelV(source, 1, 1, RGB(10, 20, 30));
  ::StretchBlt(page, 0, 0, 1240, 1754, source, 0, 0, 2, 2, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(source);
}

TEST_F(PrinterEnvironment, PngPageEqualsThePageDrawn) {
  const std::string target = (folder_ / "survey.png").string();
  setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
  CPrintDialog dialog(FALSE);
  ASSERT_TRUE(dialog.GetDefaults());
  CDC printer;
  ASSERT_TRUE(printer.Attach(dialog.CreatePrinterDC()));
  EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 2480);
  EXPECT_EQ(printer.GetDeviceCaps(VERTRES), 3508);
  ASSERT_GT(printer.StartDoc("Depth plot"), 0);
  ASSERT_GT(printer.StartPage(), 0);
  DrawPage(printer.m_hDC);
  ASSERT_GT(printer.EndPage(), 0);
  ASSERT_GT(printer.EndDoc(), 0);

  const std::filesystem::path page = folder_ / "survey-1.png";
  ASSERT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  cairo_surface_t* png = cairo_image_surface_create_from_png(page.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(png), 2480);
  ASSERT_EQ(cairo_image_surface_get_height(png), 3508);
  // The same picture drawn into a white memory page, compared byte by byte.
  HDC memory = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2480, -3508, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP reference = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, reference);
  ::PatBlt(memory, 0, 0, 2480, 3508, WHITENESS);
  DrawPage(memory);
  const auto* expected = static_cast<const std::uint32_t*>(bits);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  long differing = 0;
  for (int y = 0; y < 3508; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < 2480; ++x) differing += (row[x] & 0xFFFFFF) != (expected[y * 2480 + x] & 0xFFFFFF);
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(png);
  ::SelectObject(memory, old);
  ::DeleteObject(reference);
  ::DeleteDC(memory);
}

TEST_F(PrinterEnvironment, UnsetPrinterWritesNumberedPagesToTheTemporaryFolder) {
  unsetenv("ZAV_DEFAULT_PRINTER");
  const char* old_tmp = std::getenv("TMPDIR");
  const std::string saved_tmp = old_tmp ? old_tmp : "";
  setenv("TMPDIR", folder_.c_str(), 1);
  HDC printer = Zav::platform::CreateDefaultPrinterDC();
  ASSERT_NE(printer, nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), "Depth plot", nullptr, nullptr, 0};
  const int started = StartDocA(printer, &doc);
  for (int page = 0; page < 2; ++page) {
    StartPage(printer);
    EndPage(printer);
  }
  const int ended = EndDoc(printer);
  DeleteDC(printer);
  if (old_tmp) {
    setenv("TMPDIR", saved_tmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_GT(started, 0);
  ASSERT_GT(ended, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  // "<document>-<YYYYMMDD>-<HHMMSS>-<page>.png"
  EXPECT_EQ(names[0].rfind("Depth plot-", 0), 0u);
  EXPECT_EQ(names[0].size(), std::string("Depth plot-20261212-221500-1.png").size());
  EXPECT_EQ(names[0].substr(names[0].size() - 6), "-1.png");
  EXPECT_EQ(names[1].substr(names[1].size() - 6), "-2.png");
}

TEST_F(PrinterEnvironment, PdfIsWrittenWhole) {
  const std::string target = (folder_ / "survey.pdf").string();
  setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
  HDC printer = Zav::platform::CreateDefaultPrinterDC();
  ASSERT_NE(printer, nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(printer), 0);
    DrawPage(printer);
    ASSERT_GT(EndPage(printer), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(target));  // not before the end
  ASSERT_GT(EndDoc(printer), 0);
  std::ifstream in(target, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(EndDoc(printer), SP_ERROR);
  DeleteDC(printer);
}

// A printer file the user keeps as a link (into a shared folder, say) stays
// one: the PDF and the pages are written where the links lead, and a link
// that leads nowhere makes the document fail without a file anywhere.
TEST_F(PrinterEnvironment, PrintedFilesAreWrittenThroughTheUsersLinks) {
  const std::filesystem::path shared = folder_ / "shared";
  std::filesystem::create_directories(shared);
  std::ofstream(shared / "survey.pdf") << "an older print";
  std::ofstream(shared / "page-1.png") << "an older page";
  std::filesystem::create_symlink("shared/survey.pdf", folder_ / "survey.pdf");
  std::filesystem::create_symlink(shared / "page-1.png", folder_ / "page-1.png");
  const auto print = [](const std::string& target) {
    setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
    HDC printer = Zav::platform::CreateDefaultPrinterDC();
    DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
    int result = StartDocA(printer, &doc);
    if (result > 0) {
      StartPage(printer);
      DrawPage(printer);
      result = EndPage(printer);
    }
    if (result > 0) result = EndDoc(printer);
    DeleteDC(printer);
    return result;
  };
  const auto head = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(5, '\0');
    in.read(text.data(), 5);
    return text;
  };
  ASSERT_GT(print((folder_ / "survey.pdf").string()), 0);
  ASSERT_GT(print((folder_ / "page.png").string()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "survey.pdf"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "page-1.png"));
  EXPECT_EQ("%PDF-", head(shared / "survey.pdf"));
  EXPECT_EQ("\x89PNG\r", head(shared / "page-1.png"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), std::filesystem::directory_iterator()), 2);

  std::filesystem::create_symlink(shared / "gone" / "x.pdf", folder_ / "nowhere.pdf");
  EXPECT_EQ(SP_ERROR, print((folder_ / "nowhere.pdf").string()));
  EXPECT_FALSE(std::filesystem::exists(shared / "gone"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "nowhere.pdf"));
}

TEST_F(PrinterEnvironment, AbortLeavesNoFile) {
  const std::string target = (folder_ / "survey.pdf").string();
  setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
  HDC printer = Zav::platform::CreateDefaultPrinterDC();
  DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  StartPage(printer);
  EndPage(printer);
  ASSERT_GT(AbortDoc(printer), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  DeleteDC(printer);
}

TEST_F(PrinterEnvironment, LpQueueGetsThePdfAsAnArgumentVector) {
  // A stand-in `lp` first on the PATH records its arguments, one per line.
  const std::filesystem::path bin = folder_ / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path args = folder_ / "lp-args";
  {
    std::ofstream script(bin / "lp");
    script << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << args.string() << "'; done\n";
  }
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* old_tmp = std::getenv("TMPDIR");
  const std::string saved_tmp = old_tmp ? old_tmp : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  setenv("TMPDIR", folder_.c_str(), 1);
  setenv("ZAV_DEFAULT_PRINTER", "lp:plotter; rm -rf x", 1);
  HDC printer = Zav::platform::CreateDefaultPrinterDC();
  ASSERT_NE(printer, nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), "Depth/plot", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  StartPage(printer);
  DrawPage(printer);
  EndPage(printer);
  const int ended = EndDoc(printer);
  DeleteDC(printer);
  setenv("PATH", old_path.c_str(), 1);
  if (old_tmp) {
    setenv("TMPDIR", saved_tmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_GT(ended, 0);
  std::ifstream in(args);
  std::string destination, file, extra;
  std::getline(in, destination);
  std::getline(in, file);
  EXPECT_EQ(destination, "-dplotter; rm -rf x");  // one argument, never a shell command
  EXPECT_FALSE(std::getline(in, extra));
  EXPECT_EQ(std::filesystem::path(file).parent_path(), folder_);
  EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("Depth_plot-", 0), 0u);
  std::ifstream pdf(file, std::ios::binary);
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

// A spooler that never ends (a queue that blocks its client) does not hold
// the print for ever: EndDoc gives up after its bound, ends the spooler and
// says what it gave up where the program's notices go (its log).
TEST_F(PrinterEnvironment, ASpoolerThatNeverEndsIsGivenUpWithALine) {
  const std::filesystem::path bin = folder_ / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path started = folder_ / "lp-started";
  {
    std::ofstream script(bin / "lp");
    script << "#!/bin/sh\necho $$ > '" << started.string() << "'\nexec sleep 100000\n";
  }
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  const zav_test::ScopedEnvironment saved{"PATH", "TMPDIR"};
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  setenv("TMPDIR", folder_.c_str(), 1);
  setenv("ZAV_DEFAULT_PRINTER", "lp:stuck", 1);
  std::vector<std::string> lines;
  const zav_test::ScopedNoticeSink sink([&lines](const std::string& line) { lines.push_back(line); });
  HDC printer = Zav::platform::CreateDefaultPrinterDC();
  ASSERT_NE(printer, nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(printer, &doc), 0);
  StartPage(printer);
  EndPage(printer);
  const auto begun = std::chrono::steady_clock::now();
  const int ended = EndDoc(printer);
  const auto waited = std::chrono::steady_clock::now() - begun;
  DeleteDC(printer);
  EXPECT_EQ(SP_ERROR, ended);
  EXPECT_GE(waited, std::chrono::milliseconds(Zav::platform::kPrintSpoolerWaitMs));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::string::npos, lines.front().find("GDI: lp -dstuck ")) << lines.front();
  EXPECT_NE(std::string::npos,
            lines.front().find(" did not end within " + std::to_string(Zav::platform::kPrintSpoolerWaitMs) +
                               " ms; it was ended and the job given up"))
      << lines.front();
  // The spooler is gone, not left running.
  long pid = 0;
  std::ifstream(started) >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_NE(0, ::kill(static_cast<pid_t>(pid), 0));
}

TEST_F(PrinterEnvironment, NoPrinterAndUnwritableTargets) {
  setenv("ZAV_DEFAULT_PRINTER", "none", 1);
  CPrintDialog none(FALSE);
  EXPECT_FALSE(none.GetDefaults());
  EXPECT_EQ(none.CreatePrinterDC(), nullptr);
  for (const char* name : {"missing/out.png", "missing/out.pdf"}) {
    const std::string target = (folder_ / name).string();
    setenv("ZAV_DEFAULT_PRINTER", target.c_str(), 1);
    CPrintDialog dialog(FALSE, PD_RETURNDC);
    ASSERT_TRUE(dialog.GetDefaults()) << name;
    HDC printer = dialog.GetPrinterDC();
    ASSERT_NE(printer, nullptr);
    DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocA(printer, &doc), SP_ERROR) << name;
    EXPECT_EQ(StartPage(printer), SP_ERROR);
    DeleteDC(printer);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  // A memory DC is no printer.
  HDC memory = CreateCompatibleDC(nullptr);
  DOCINFOA doc{sizeof(DOCINFOA), "Plot", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocA(memory, &doc), SP_ERROR);
  DeleteDC(memory);
}

}  // namespace
