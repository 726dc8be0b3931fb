// The depth plot's pixels, held fixed: two systems of a thousand samples with
// jumps past the window, a missing depth and the water column behind them,
// drawn in each of the eight drawing modes on both axes. Each picture of the
// plot area must hash to the value the straightforward drawing (one GDI call
// per segment and per dot) gave, so faster drawing leaves every pixel as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/app/marivane/marivane_view.h"
#include "tests/display/app/wcd_test_support.h"
#include "tests/display/marivane/marivane_fixture.h"

namespace {

using zav_marivane_test::MarivaneFixture;
using Zav::wcd_test::VerticalPing;

constexpr int kViewWidth = 600;
constexpr int kViewHeight = 400;
const double kFirstSample = 1'800'000'000.0; // unix seconds of the first sample

// A 32-bit memory DC whose pixels can be read back top row first.
class PixelSurface {
public:
    PixelSurface()
    {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, kViewWidth, kViewHeight);
        ReleaseDC(nullptr, screen);
        dc_.Attach(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.m_hDC, bitmap_);
        dc_.FillSolidRect(0, 0, kViewWidth, kViewHeight, RGB(1, 2, 3));
    }
    ~PixelSurface()
    {
        SelectObject(dc_.m_hDC, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_.Detach());
    }
    CDC& dc() { return dc_; }
    // FNV-1a over the red, green and blue bytes of every pixel of `r`.
    std::uint64_t Hash(const CRect& r)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kViewWidth) * kViewHeight);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kViewWidth;
        info.bmiHeader.biHeight = -kViewHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HBITMAP held = static_cast<HBITMAP>(SelectObject(dc_.m_hDC, old_));
        const int rows = GetDIBits(dc_.m_hDC, held, 0, kViewHeight, pixels.data(), &info, DIB_RGB_COLORS);
        SelectObject(dc_.m_hDC, held);
        EXPECT_EQ(kViewHeight, rows);
        std::uint64_t h = 14695981039346656037ull;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y) * kViewWidth + x];
                for (int shift = 0; shift < 24; shift += 8) {
                    h = (h ^ ((p >> shift) & 0xFF)) * 1099511628211ull;
                }
            }
        }
        return h;
    }

private:
    CDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// A view that paints like a ready window: background rebuilt for the client area.
class PaintingView : public CMarivaneView {
public:
    void MakeReady()
    {
        m_bReady = 1;
        RebuildBackground();
    }
    void RedrawAll() { m_bRedrawAll = 1; }
};

class ViewRedrawPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.InitialiseDisplay());
        CMarivaneDoc& doc = *f.doc;
        doc.m_ProjectSettings.Option10 = 2;
        doc.m_ProjectSettings.ColourPalette = 1;
        for (auto& [id, entry] : doc.m_SelectedSystems) {
            entry.show = 1;
            entry.focus = id == 1 ? 1 : 0;
            entry.showWcd = id == 1 ? 1 : 0;
            entry.monoColor = id == 1 ? 4 : 6;
            entry.wcdPaletteMode = 1;
            entry.wcdMinIntensity = -40;
            entry.wcdMaxIntensity = 0;
        }
        ViewProperties& vp = doc.m_ViewProperties;
        vp.VP_AutoRange = 0;
        vp.VP_StartDepth = 0;
        vp.VP_Range = 20;
        vp.VP_Plotwidth = 300;
        vp.VP_Grid = 1;
        vp.VP_Annotation = 0;
        vp.VP_Correction = 0;

        char path[] = "/tmp/zav_marivane_pixels_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        std::ofstream(path) << "0 0 0 255 10 0 255 0\n10 0 255 0 20 255 0 0\n";
        ASSERT_TRUE(doc.m_ColorScale.Load(CString(path)));
        std::remove(path);
        doc.AddView(&view);
        view.SetClientArea(kViewWidth, kViewHeight);
    }
    void TearDown() override { f.doc->RemoveView(&view); }

    // System 1: a wave with single samples far above and below the window
    // and a missing depth; system 2: steps, with long vertical jumps.
    void FillTracks(bool distanceAxis)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int id = 1; id <= 2; ++id) {
            DisplaySampleTrack& track = f.System(id).track;
            track.Clear();
            track.SetAxisMode(distanceAxis ? DisplaySampleTrack::kDistanceMode : 0);
            track.SetSpan(1000.0);
            for (int k = 0; k < 1000; ++k) {
                DisplaySample s;
                s.time = CZAVTime(kFirstSample + k * 0.07);
                if (id == 1) {
                    s.d = 8.0 + 5.0 * std::sin(k / 23.0);
                    if (k % 97 == 13) s.d = -6.0;
                    if (k % 131 == 40) s.d = 31.5;
                    if (k == 500) s.d = nan;
                } else {
                    s.d = 3.0 + 2.5 * ((k / 40) % 7);
                }
                s.scale = 1.0F;
                s.a = 1.0F;
                s.speed = 2.0 + (k % 5) * 0.5;
                track.Append(s, false);
            }
        }
    }
    // Pings of rising intensity down the beam for the water column.
    void QueuePings()
    {
        auto& pings = f.System(1).pings;
        for (int k = 0; k < 40; ++k) {
            std::vector<float> samples(200);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = -40.0F + static_cast<float>((i * 3 + k * 7) % 41);
            }
            pings.push_back(VerticalPing(2000.0, 1500.0, 0, samples, kFirstSample + 5.0 + k * 1.5));
        }
    }

    MarivaneFixture f;
    PaintingView view;
};

struct PixelCase {
    const char* name;
    int rainbow, lines, big;
    std::uint64_t timeAxis;
    std::uint64_t distanceAxis;
};

TEST_F(ViewRedrawPixels, EveryDrawingModeGivesTheSamePixels)
{
    const PixelCase cases[] = {
        {"single pixels", 0, 0, 0, 0x1027756d4a6d1cfa, 0x1742869796d164f3},
        {"dots", 0, 0, 1, 0x958146d91f4dd100, 0xa8810d258bf0a3e8},
        {"line only", 0, 1, 0, 0xd68be15e2facd522, 0xf4d519f3d96e57dd},
        {"line and dots", 0, 1, 1, 0x537018e7458dc91f, 0xe5ef792e87fb50e5},
        {"scale-colour dots of radius 1", 1, 0, 0, 0x43579170dc1a9264, 0x657e6546673e32c9},
        {"scale-colour dots of radius 2", 1, 0, 1, 0x588b8491f52313f4, 0x1ee7a6e9777224cc},
        {"scale-colour segments", 1, 1, 0, 0x351af648dc2d2477, 0x2628863a0eb7c8b5},
        {"scale-colour segments and dots", 1, 1, 1, 0x13ace0890abd99f1, 0xd10dd3b75607b73a},
    };
    for (const bool distanceAxis : {false, true}) {
        f.doc->m_ViewProperties.VP_Mode = distanceAxis ? 1 : 0;
        f.doc->m_ViewProperties.VP_Timespan = 60;
        FillTracks(distanceAxis);
        for (const PixelCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (distanceAxis ? ", distance axis" : ", time axis"));
            ViewProperties& vp = f.doc->m_ViewProperties;
            vp.VP_RainbowColor = c.rainbow;
            vp.VP_Lines = c.lines;
            vp.VP_BigDots = c.big;
            PixelSurface s;
            view.DrawBackground(&s.dc());
            view.DrawData(&s.dc()); // sets the image up at the plot size
            QueuePings();
            view.DrawData(&s.dc());
            const std::uint64_t hash = s.Hash(view.GetPlotRect());
            const std::uint64_t expected = distanceAxis ? c.distanceAxis : c.timeAxis;
            EXPECT_EQ(expected, hash) << "0x" << std::hex << hash;
        }
    }
}

// The paint leaves the background out under the plot, which the water
// column covers; with the water column and without it, and painted twice
// into one frame, the window must get the pixels of the background with
// the data drawn over it.
TEST_F(ViewRedrawPixels, ThePaintGivesBackgroundAndDataAsDrawnInOne)
{
    ViewProperties& vp = f.doc->m_ViewProperties;
    vp.VP_Mode = 0;
    vp.VP_Timespan = 60;
    vp.VP_Lines = 1;
    vp.VP_BigDots = 1;
    FillTracks(false);
    view.MakeReady();
    for (const int shown : {1, 0, 1}) {
        SCOPED_TRACE(shown ? "water column" : "no water column");
        for (auto& [id, entry] : f.doc->m_SelectedSystems) {
            entry.showWcd = id == 1 ? shown : 0;
        }
        PixelSurface setup;
        view.DrawBackground(&setup.dc());
        view.DrawData(&setup.dc()); // sets the image up at the plot size
        QueuePings();
        PixelSurface painted;
        view.RedrawAll();
        view.OnDraw(&painted.dc());
        PixelSurface reference;
        view.DrawBackground(&reference.dc());
        view.DrawData(&reference.dc());
        const CRect all(0, 0, kWidth, kHeight);
        EXPECT_EQ(reference.Hash(all), painted.Hash(all));
    }
}

}  // namespace
