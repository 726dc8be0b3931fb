// The depth plot drawn into a memory DC, no window: margins and frame, grid
// rows, the placement of samples, the eight drawing modes, the depth label,
// contrast colours, the colour-map colours, the point mapping on both axes,
// the water-column queue, fixes, a held document lock and extreme values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "display/app/marivane/marivane_view.h"
#include "display/controls/s52_colors.h"
#include "foundation/time/time_text.h"
#include "platform/suite/unit_library.h"
#include "platform/gdi/system_look.h"
#include "tests/display/app/wcd_test_support.h"
#include "tests/display/marivane/marivane_fixture.h"

namespace {

using zav_marivane_test::MarivaneFixture;
using Zav::wcd_test::VerticalPing;

// A 32-bit memory DC to draw into.
class DrawSurface {
public:
    DrawSurface(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        dc_.Attach(CreateCompatibleDC(nullptr));
        old_ = SelectObject(dc_.m_hDC, bitmap_);
        dc_.FillSolidRect(0, 0, width, height, RGB(1, 2, 3));
    }
    ~DrawSurface()
    {
        SelectObject(dc_.m_hDC, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_.Detach());
    }
    CDC& dc() { return dc_; }
    COLORREF At(int x, int y) { return GetPixel(dc_.m_hDC, x, y); }
    // Pixels of `colour` in [x0, x1] x [y0, y1].
    int Count(int x0, int y0, int x1, int y1, COLORREF colour)
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += At(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

private:
    CDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kScheme = 1;
const double kBase = 1'800'000'000.0; // unix seconds of the test's first sample

// The view on the fixture's document: system 1 shown with the focus and
// colour 4, system 2 hidden, no water column, window 0 ... 20 m over 60 s.
class ViewDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.InitialiseDisplay());
        CMarivaneDoc& doc = *f.doc;
        doc.m_ProjectSettings.Option10 = 2;
        doc.m_ProjectSettings.ColourPalette = kScheme;
        for (auto& [id, entry] : doc.m_SelectedSystems) {
            entry.show = id == 1 ? 1 : 0;
            entry.focus = id == 1 ? 1 : 0;
            entry.showWcd = 0;
            entry.monoColor = 4;
        }
        ViewProperties& vp = doc.m_ViewProperties;
        vp.VP_Mode = 0;
        vp.VP_AutoRange = 0;
        vp.VP_StartDepth = 0;
        vp.VP_Range = 20;
        vp.VP_Timespan = 60;
        vp.VP_Grid = 1;
        vp.VP_Lines = 1;
        vp.VP_BigDots = 0;
        vp.VP_RainbowColor = 0;
        vp.VP_Annotation = 0;
        vp.VP_Correction = 0;
        track().Clear();
        doc.AddView(&view);
        view.SetClientArea(kWidth, kHeight);
    }
    void TearDown() override { f.doc->RemoveView(&view); }

    DisplaySampleTrack& track() { return f.System(1).track; }
    void Add(double seconds, double depth, double speed = 0.0, float scale = 1.0F)
    {
        DisplaySample s;
        s.time = CZAVTime(kBase + seconds);
        s.d = depth;
        s.scale = scale;
        s.a = 1.0F;
        s.speed = speed;
        track().Append(s, false);
    }
    // System 1's water column alone, without grid lines, over samples of
    // the first 50 s.
    void WaterColumnAloneOverFiftySeconds()
    {
        f.doc->m_ViewProperties.VP_Grid = 0;
        SelectedSystem& entry = f.doc->m_SelectedSystems.Find(1)->second;
        entry.show = 0;
        entry.showWcd = 1;
        for (int t = 0; t <= 50; t += 5) {
            Add(t, 10.0);
        }
    }
    // Background and data, as a paint composes them.
    void Draw(DrawSurface& s)
    {
        view.DrawBackground(&s.dc());
        view.DrawData(&s.dc());
    }
    COLORREF Token(int token) const { return GetS52Color(token, kScheme); }
    // The device position of (age, depth) in the 0 ... 60 s, 0 ... 20 m window.
    CPoint Expected(double age, double depth) const
    {
        const CRect& p = view.GetPlotRect();
        return CPoint(p.left + static_cast<int>(std::lround(p.Width() * (60.0 - age) / 60.0)),
                      p.top + static_cast<int>(std::lround(p.Height() * depth / 20.0)));
    }

    MarivaneFixture f;
    CMarivaneView view;
};

TEST_F(ViewDrawing, MarginsFrameAndDepthScaleRectangle)
{
    DrawSurface s(kWidth, kHeight);
    const int w = s.dc().GetTextExtent("00000.00", 8).cx;
    view.DrawBackground(&s.dc());
    const CRect& plot = view.GetPlotRect();
    EXPECT_EQ(CRect(9, 9, kWidth - std::max(60, w + 30), kHeight - 9), plot);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), s.At(2, 2));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), s.At(plot.left - 1, 100));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), s.At(plot.right, 100));
    EXPECT_EQ(Token(1), s.At(plot.left + 5, plot.top + 20));
    const CRect& scale = view.GetDepthScaleRect();
    EXPECT_EQ(CRect(plot.right + 5, plot.top, kWidth - 9, plot.bottom), scale);
    EXPECT_EQ(Token(1), s.At(scale.left + 3, scale.top + 40));
}

TEST_F(ViewDrawing, GridRowsAtQuartersAndOffDrawsNone)
{
    const COLORREF wing = Token(18);
    const COLORREF main = Token(17);
    ASSERT_NE(wing, main);
    {
        DrawSurface s(kWidth, kHeight);
        Draw(s);
        const CRect& plot = view.GetPlotRect();
        const int x = plot.left + 30;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const int row = plot.top + plot.Height() * k / 4;
            const COLORREF colour = k == 2 ? main : wing;
            EXPECT_GE(s.Count(x, row - 1, x, row + 1, colour), 1);
        }
        EXPECT_EQ(0, s.Count(x, plot.top + plot.Height() / 8 - 3, x, plot.top + plot.Height() / 8 + 3, wing));
    }
    f.doc->m_ViewProperties.VP_Grid = 0;
    DrawSurface s(kWidth, kHeight);
    view.DrawBackground(&s.dc());
    const CRect& plot = view.GetPlotRect();
    EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, wing)) << "background";
    EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, main)) << "background";
    view.DrawData(&s.dc());
    EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, wing)) << "data layer";
    EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, main)) << "data layer";
}

TEST_F(ViewDrawing, StartDepthOnTopEndDepthOnBottomNewestOnRightEdge)
{
    f.doc->m_ViewProperties.VP_Grid = 0;
    f.doc->m_ViewProperties.VP_Lines = 0;
    f.doc->m_ViewProperties.VP_BigDots = 1;
    Add(0, 0.0);   // age 60: left edge, start depth: top row
    Add(30, 20.0); // age 30, end depth: bottom row
    Add(60, 10.0); // newest: right edge
    DrawSurface s(kWidth, kHeight);
    Draw(s);
    const CRect& plot = view.GetPlotRect();
    const COLORREF c = Token(4);
    EXPECT_GE(s.Count(plot.left, plot.top, plot.left + 2, plot.top, c), 1) << "top-left";
    EXPECT_EQ(0, s.Count(plot.left, plot.top - 3, plot.left + 2, plot.top - 1, c)) << "clipped above";
    const int mid = plot.left + plot.Width() / 2;
    EXPECT_GE(s.Count(mid - 3, plot.bottom - 1, mid + 3, plot.bottom - 1, c), 1) << "bottom row";
    EXPECT_EQ(0, s.Count(mid - 3, plot.bottom, mid + 3, plot.bottom + 2, c)) << "clipped below";
    const int row = plot.top + plot.Height() / 2;
    EXPECT_GE(s.Count(plot.right - 1, row - 3, plot.right - 1, row + 3, c), 1) << "right edge";
    EXPECT_EQ(0, s.Count(plot.right, row - 3, plot.right + 2, row + 3, c)) << "clipped right";
    EXPECT_EQ(CZAVTime(kBase + 60), view.GetNewestDrawnTime());
}

TEST_F(ViewDrawing, ASingleWildDepthIsASpikeClippedToThePlot)
{
    // 10 m throughout, one sample at the far end of what a depth can be: the
    // line runs from 10 m to the plot's edge on the wild value's side and
    // back, and nothing is drawn outside the plot or on the other side.
    f.doc->m_ViewProperties.VP_Grid = 0;
    for (const double wild : {11999.0, -11999.0}) {
        SCOPED_TRACE(wild);
        track().Clear();
        for (int t = 0; t <= 60; t += 10) {
            Add(t, t == 30 ? wild : 10.0);
        }
        DrawSurface s(kWidth, kHeight);
        Draw(s);
        const CRect& plot = view.GetPlotRect();
        const COLORREF c = Token(4);
        const int mid = plot.left + plot.Width() / 2;
        const int edge = wild > 0 ? plot.bottom - 1 : plot.top;
        const int outside = wild > 0 ? plot.bottom : plot.top - 1;
        // Its neighbours lie a sixth of the width away: the spike's sides
        // meet the edge well inside them, not straight below them.
        const int inside = plot.Width() / 6 - 12;
        EXPECT_GE(s.Count(mid - inside, edge, mid + inside, edge, c), 2) << "the spike reaches the plot's edge";
        EXPECT_EQ(0, s.Count(0, outside, kWidth - 1, outside, c)) << "nothing beyond it";
        const int far = wild > 0 ? plot.top + 2 : plot.bottom - 3;
        EXPECT_EQ(0, s.Count(plot.left, far, plot.right - 1, far, c)) << "no line to the other edge";
        const int line = Expected(0, 10.0).y;
        EXPECT_GT(s.Count(plot.left, line - 1, plot.right - 1, line + 1, c), plot.Width() / 2) << "the 10 m line";
    }
}

TEST_F(ViewDrawing, BigDotOfRadiusTwoCoversFourByFourPixels)
{
    DrawSurface s(kWidth, kHeight);
    view.DrawBackground(&s.dc());
    view.SetupMapping(&s.dc(), view.GetPlotRect(), 0, 60, 20, 0);
    POINT p{16350, -16350};
    view.DrawBigDot(&s.dc(), p.x, p.y, RGB(250, 0, 250), 2);
    s.dc().LPtoDP(&p);
    view.RestoreMapping(&s.dc());
    EXPECT_EQ(16, s.Count(p.x - 4, p.y - 4, p.x + 4, p.y + 4, RGB(250, 0, 250)));
    EXPECT_EQ(4, s.Count(p.x - 2, p.y - 2, p.x + 1, p.y - 2, RGB(250, 0, 250)));
    EXPECT_EQ(4, s.Count(p.x - 2, p.y - 2, p.x - 2, p.y + 1, RGB(250, 0, 250)));
}

// ---- The eight drawing modes -------------------------------------------------------

struct ModeCase {
    const char* name;
    int rainbow, lines, big;
    int countNearSample;  // pixels of the expected colour in a 7 x 7 box around the middle sample
    bool midpointDrawn;   // between two samples
};

TEST_F(ViewDrawing, EachDrawingModeLeavesItsOwnPixels)
{
    char path[] = "/tmp/zav_marivane_scale_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "0 200 100 0 40 200 100 0\n";
    ASSERT_TRUE(f.doc->m_ColorScale.Load(CString(path)));
    std::remove(path);
    const ModeCase cases[] = {
        {"line only", 0, 1, 0, 7, true},
        {"line and dots", 0, 1, 1, 19, true},
        {"single pixels", 0, 0, 0, 1, false},
        {"dots", 0, 0, 1, 16, false},
        {"scale-colour dots of radius 1", 1, 0, 0, 4, false},
        {"scale-colour dots of radius 2", 1, 0, 1, 16, false},
        {"scale-colour segments", 1, 1, 0, 7, true},
        {"scale-colour segments and dots", 1, 1, 1, 19, true},
    };
    f.doc->m_ViewProperties.VP_Grid = 0;
    Add(10, 10.0);
    Add(30, 10.0);
    Add(50, 10.0);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewProperties& vp = f.doc->m_ViewProperties;
        vp.VP_RainbowColor = c.rainbow;
        vp.VP_Lines = c.lines;
        vp.VP_BigDots = c.big;
        DrawSurface s(kWidth, kHeight);
        Draw(s);
        const COLORREF colour = c.rainbow ? view.ScaleColourOf(10.0) : Token(4);
        ASSERT_NE(Token(4), view.ScaleColourOf(10.0));
        const COLORREF other = c.rainbow ? Token(4) : view.ScaleColourOf(10.0);
        const CPoint p = Expected(20.0, 10.0); // the middle sample
        EXPECT_EQ(c.countNearSample, s.Count(p.x - 3, p.y - 3, p.x + 3, p.y + 3, colour));
        const CPoint m = Expected(30.0, 10.0);
        EXPECT_EQ(c.midpointDrawn, s.Count(m.x, m.y - 1, m.x, m.y + 1, colour) > 0);
        const CRect& plot = view.GetPlotRect();
        EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, other)) << "other colour";
    }
}

// ---- Depth scale -------------------------------------------------------------------

TEST_F(ViewDrawing, FloatingLabelIsHeldBetweenTenAndEightyPercent)
{
    DrawSurface s(kWidth, kHeight);
    view.DrawBackground(&s.dc());
    const CRect& r = view.GetDepthScaleRect();
    struct Case {
        int start, end;
        double value, p;
    } cases[] = {
        {0, 100, 5.0, 0.1}, {0, 100, -50.0, 0.1}, {0, 100, 95.0, 0.8}, {0, 100, 50.0, 0.5},
        {7, 7, 7.0, 0.5},   {7, 7, 100.0, 0.5},   {0, 100, std::nan(""), 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        view.SetDepthWindow(c.start, c.end);
        EXPECT_EQ(static_cast<int>((r.top - 15 / 2) + (r.bottom - r.top) * c.p), view.FloatingLabelTop(c.value, 15));
        EXPECT_EQ(static_cast<int>((r.top - (-15) / 2) + (r.bottom - r.top) * c.p),
                  view.FloatingLabelTop(c.value, -15));
    }
}

TEST_F(ViewDrawing, EmptyFocusTrackShowsZeroAndAHeldLockTheLastCopy)
{
    DrawSurface s(kWidth, kHeight);
    Draw(s);
    EXPECT_EQ(CString(" 0.00"), view.FocusValueText());
    Add(0, 12.5);
    Draw(s);
    EXPECT_EQ(CString("12.50"), view.FocusValueText());
    f.doc->m_ProjectSettings.Option10 = 3;
    EXPECT_EQ(CString("12.500"), view.FocusValueText());
    f.doc->m_ProjectSettings.Option10 = 2;

    // Another thread holds the document lock: the data layers are skipped and
    // the scale keeps the value copied before.
    Add(1, 15.0);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        CSingleLock lock(f.doc->m_pMutex);
        lock.Lock();
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        lock.Unlock();
    });
    while (!held) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    f.doc->m_ViewProperties.VP_Grid = 0;
    DrawSurface locked(kWidth, kHeight);
    Draw(locked);
    release = true;
    holder.join();
    EXPECT_EQ(CString("12.50"), view.FocusValueText());
    const CRect& plot = view.GetPlotRect();
    EXPECT_EQ(0, locked.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, Token(4))) << "no series";
    Draw(locked);
    EXPECT_EQ(CString("15.00"), view.FocusValueText());
}

TEST(MarivaneContrast, BlackOrWhiteThatDiffersFromTheColour)
{
    EXPECT_EQ(GetS52Color(0, 1), CMarivaneView::ContrastColor(RGB(255, 255, 255), 1));
    EXPECT_EQ(GetS52Color(1, 1), CMarivaneView::ContrastColor(RGB(0, 0, 0), 1));
    ASSERT_EQ(RGB(185, 160, 170), GetS52Color(0, 2));
    EXPECT_EQ(RGB(10, 10, 10), CMarivaneView::ContrastColor(RGB(185, 160, 170), 2));
    EXPECT_EQ(GetS52Color(1, 2), RGB(10, 10, 10));
}

TEST_F(ViewDrawing, ColourMapColoursAreHeldInsideTheWindow)
{
    char path[] = "/tmp/zav_marivane_scale_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "-10 0 0 0 30 200 100 0\n";
    ASSERT_TRUE(f.doc->m_ColorScale.Load(CString(path)));
    std::remove(path);
    view.SetDepthWindow(0, 20);
    const CColorScale& scale = f.doc->m_ColorScale;
    EXPECT_EQ(scale.GetColor(0.01), view.ScaleColourOf(-5.0));
    EXPECT_EQ(scale.GetColor(20.0), view.ScaleColourOf(25.0));
    EXPECT_EQ(scale.GetColor(7.0), view.ScaleColourOf(7.0));
    EXPECT_EQ(scale.GetColor(20.0), view.ScaleColourOf(std::nan("")));
}

// ---- Mapping of samples ------------------------------------------------------------

TEST_F(ViewDrawing, TimeAxisOldSamplesTakeThePreviousPoint)
{
    track().SetSpan(1000.0); // keep every sample
    Add(0, 5.0);   // age 70 > 66: before any placed one, top-left
    Add(5, 5.0);   // age 65: left of the plot
    Add(50, 40.0); // below the window, still mapped
    Add(70, 10.0); // newest
    DrawSurface s(kWidth, kHeight);
    view.DrawBackground(&s.dc());
    view.SetDepthWindow(0, 20);
    view.SetupMapping(&s.dc(), view.GetPlotRect(), 0, 60, 20, 0);
    POINT points[4];
    ASSERT_EQ(4, view.MapSamplesToPoints(track(), points, false, 60.0));
    view.RestoreMapping(&s.dc());
    EXPECT_EQ(0, points[0].x);
    EXPECT_EQ(0, points[0].y);
    EXPECT_EQ(static_cast<int>(-5.0 * 1000 * 32700 / 60000.0), points[1].x);
    EXPECT_EQ(static_cast<int>(-5.0 * 1000 * 32700 / 20000.0), points[1].y);
    EXPECT_EQ(static_cast<int>(-40.0 * 1000 * 32700 / 20000.0), points[2].y);
    EXPECT_EQ(32700, points[3].x);
}

// Each correction mode places a sample at its own corrected depth: as
// measured (0), a x d + b (1) and a x d - c (2), all times the scale.
TEST_F(ViewDrawing, SamplesArePlacedAtTheirCorrectedDepth)
{
    track().SetSpan(1000.0);
    DisplaySample s;
    s.time = CZAVTime(kBase + 10.0);
    s.d = 5.0;
    s.a = 1.5F;
    s.b = 2.0F;
    s.c = 1.0F;
    s.scale = 2.0F;
    track().Append(s, false);
    const double depths[] = {10.0, 19.0, 13.0};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        f.doc->m_ViewProperties.VP_Correction = mode;
        DrawSurface surface(kWidth, kHeight);
        view.DrawBackground(&surface.dc());
        view.SetDepthWindow(0, 20);
        view.SetupMapping(&surface.dc(), view.GetPlotRect(), 0, 60, 20, 0);
        POINT point{};
        ASSERT_EQ(1, view.MapSamplesToPoints(track(), &point, false, 60.0));
        view.RestoreMapping(&surface.dc());
        EXPECT_EQ(32700, point.x);
        EXPECT_NEAR(-depths[mode] * 32700 / 20.0, point.y, 1.0);
    }
}

TEST_F(ViewDrawing, DistanceAxisMatchesTheTrackDistances)
{
    f.doc->m_ViewProperties.VP_Mode = 1;
    f.doc->m_ViewProperties.VP_Plotwidth = 100;
    track().SetAxisMode(DisplaySampleTrack::kDistanceMode);
    track().SetSpan(1000.0);
    Add(0, 5.0, 2.0);
    Add(10, 5.0, 2.0);
    Add(20, 5.0, 3.0);
    Add(30, 5.0, 3.0);
    DrawSurface s(kWidth, kHeight);
    view.DrawBackground(&s.dc());
    view.SetupMapping(&s.dc(), view.GetPlotRect(), 0, 100, 20, 0);
    POINT points[4];
    ASSERT_EQ(4, view.MapSamplesToPoints(track(), points, true, 100.0));
    view.RestoreMapping(&s.dc());
    // Each sample lies at the sum of the track's own segment lengths from it
    // to the newest sample (each segment travelled at its older end's speed).
    const std::vector<DisplaySample> samples(track().Samples().begin(), track().Samples().end());
    const double expected[4] = {10 * 2.0 + 10 * 2.0 + 10 * 3.0, 10 * 2.0 + 10 * 3.0, 10 * 3.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        double sum = 0.0;
        for (int j = i; j < 4; ++j) {
            sum += samples[j].distance;
        }
        EXPECT_DOUBLE_EQ(expected[i], sum);
        EXPECT_NEAR((100.0 - expected[i]) * 327.0, points[i].x, 1.0);
    }
}

TEST_F(ViewDrawing, ExtremeDepthsAndAnEmptyWindowComplete)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Add(0, 1e300);
    Add(1, -1e300);
    Add(2, nan);
    Add(3, 5.0);
    Add(4, std::numeric_limits<double>::infinity());
    for (int rainbow = 0; rainbow < 2; ++rainbow) {
        for (int lines = 0; lines < 2; ++lines) {
            f.doc->m_ViewProperties.VP_RainbowColor = rainbow;
            f.doc->m_ViewProperties.VP_Lines = lines;
            f.doc->m_ViewProperties.VP_Annotation = 1;
            f.doc->m_ViewProperties.VP_Range = 0;
            f.doc->m_ViewProperties.VP_Timespan = 0;
            DrawSurface s(kWidth, kHeight);
            Draw(s);
            Draw(s);
            EXPECT_EQ(view.GetStartDepth(), view.GetEndDepth());
        }
    }
}

// ---- Water column ------------------------------------------------------------------

TEST_F(ViewDrawing, PingsLeaveTheQueueUnlessNewerThanTheTrack)
{
    f.doc->m_ViewProperties.VP_Grid = 0;
    SelectedSystem& entry = f.doc->m_SelectedSystems.Find(1)->second;
    entry.show = 0; // the image alone
    for (int t = 0; t <= 50; t += 5) {
        Add(t, 10.0);
    }
    const CRect* plot = nullptr;
    {
        DrawSurface s(kWidth, kHeight);
        Draw(s); // no water-column system: nothing stretched
        plot = &view.GetPlotRect();
        EXPECT_EQ(plot->Width() * plot->Height(),
                  s.Count(plot->left, plot->top, plot->right - 1, plot->bottom - 1, Token(1)));
    }
    entry.showWcd = 1;
    DrawSurface s(kWidth, kHeight);
    Draw(s); // sets the image up on the track
    auto& pings = f.System(1).pings;
    pings.push_back(VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, 0.0F), kBase + 20.0));
    pings.push_back(VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, 0.0F), kBase + 100.0));
    pings.push_back(VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, 0.0F), kBase + 45.0));
    Draw(s);
    ASSERT_EQ(2u, pings.size()) << "the placed ping left, the newer one and those behind it stay";
    // The placed ping is painted around the middle column of the image.
    const CWinDib& dib = f.doc->m_WcdImage.GetDib();
    int painted = -1;
    for (int c = 0; c < plot->Width() && painted < 0; ++c) {
        if (dib.Row(plot->Height() / 4)[c] != 0) {
            painted = c;
        }
    }
    EXPECT_NEAR(plot->Width() / 2, painted, 3);
    ASSERT_GE(painted, 0);
    const RGBQUAD q = dib.ColourTable()[dib.Row(plot->Height() / 4)[painted]];
    const COLORREF ramp = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    ASSERT_NE(Token(1), ramp);
    const int x = plot->left + painted;
    EXPECT_GT(s.Count(x, plot->top, x, plot->bottom - 1, ramp), plot->Height() / 2) << "stretched into the plot";
    Add(100, 10.0);
    Draw(s);
    EXPECT_TRUE(pings.empty());
}

TEST_F(ViewDrawing, UnpaintedWaterColumnTakesTheBackgroundColourAtOnce)
{
    // The image covers the plot; its unpainted part shows the background
    // colour, also right after the colour changed and before any repaint.
    WaterColumnAloneOverFiftySeconds();
    for (const int token : {f.doc->m_ViewProperties.colors[0], 2, 7}) {
        SCOPED_TRACE(token);
        f.doc->m_ViewProperties.colors[0] = token;
        ASSERT_NE(Token(token), RGB(1, 2, 3));
        DrawSurface s(kWidth, kHeight);
        Draw(s);
        const CRect& plot = view.GetPlotRect();
        EXPECT_EQ(plot.Width() * plot.Height(),
                  s.Count(plot.left, plot.top, plot.right - 1, plot.bottom - 1, Token(token)));
    }
}

TEST_F(ViewDrawing, AfterABackgroundChangeThePlotBeforeTheFirstPingIsTheNewColourAlone)
{
    // Pings painted on the right; the part of the plot no ping reached yet
    // shows the chosen background in every pixel after each change, while
    // the painted pings keep their colours.
    WaterColumnAloneOverFiftySeconds();
    {
        DrawSurface s(kWidth, kHeight);
        Draw(s); // sets the image up on the track
        auto& pings = f.System(1).pings;
        for (int t = 30; t <= 50; t += 5) {
            pings.push_back(VerticalPing(2000.0, 1500.0, 0, std::vector<float>(60, 0.0F), kBase + t));
        }
        Draw(s);
        ASSERT_TRUE(pings.empty());
    }
    const CRect plot = view.GetPlotRect();
    const CWinDib& dib = f.doc->m_WcdImage.GetDib();
    int painted = -1;
    for (int c = 0; c < plot.Width() && painted < 0; ++c) {
        if (dib.Row(plot.Height() / 4)[c] != 0) {
            painted = c;
        }
    }
    ASSERT_GT(painted, plot.Width() / 3) << "the pings are on the right";
    for (const int token : {2, 7, 13, 1}) {
        SCOPED_TRACE(token);
        f.doc->m_ViewProperties.colors[0] = token;
        DrawSurface s(kWidth, kHeight);
        Draw(s);
        EXPECT_EQ(painted * plot.Height(),
                  s.Count(plot.left, plot.top, plot.left + painted - 1, plot.bottom - 1, Token(token)));
        const int x = plot.left + painted;
        EXPECT_LT(s.Count(x, plot.top, x, plot.bottom - 1, Token(token)), plot.Height() / 2)
            << "the painted ping keeps its colours";
    }
}

// The rows of column x in [top, bottom) showing `colour`, as their middle;
// -1 when none does.
double MiddleRowOf(DrawSurface& s, int x, int top, int bottom, COLORREF colour)
{
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        if (s.At(x, y) == colour) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return first < 0 ? -1.0 : (first + last) / 2.0;
}

TEST_F(ViewDrawing, PingsLieAtTheDepthsOfTheAxisInTheDisplayUnit)
{
    // A flat sea bed at 10 m under pings 37.5 m deep whose strong samples
    // lie at 9.75 ... 10.125 m. After the unit or the window changes, every
    // ping painted before is painted again; its echo must lie where the axis
    // puts 10 m in the display unit, which is where the depth series of
    // samples taken in that unit shows the bed, not at its metres. A ping's
    // ranges are metres whatever unit the depth observation states its
    // depths in, and the image follows a new unit at once, before a depth in
    // that unit has come (the samples taken before keep the unit they came in).
    constexpr float kFeet = 3.2808399F; // feet per metre
    struct Case {
        const char* what;
        float observedIn;   // the depth observation's unit, per metre
        int paintedUnit;    // VP_Unit while the pings came
        int paintedRange;   // the window then: 0 ... this
        int shownUnit;      // VP_Unit after the change
        int shownRange;     // the window after
        bool depthsAfter;   // whether depths came after the change
    };
    const Case cases[] = {
        {"metres, then feet over a wider window", 1.0F, 0, 20, 1, 40, true},
        {"feet, then an auto-range step", 1.0F, 1, 40, 1, 50, true},
        {"metres, then feet over the same window", 1.0F, 0, 40, 1, 40, true},
        {"metres, then feet before a depth in feet came", 1.0F, 0, 20, 1, 40, false},
        {"depths observed in feet on a plot in metres", kFeet, 0, 20, 0, 30, true},
        {"depths observed in feet on a plot in feet", kFeet, 1, 40, 1, 50, true},
    };
    const auto perMetre = [kFeet](int unit) { return unit == 1 ? kFeet : 1.0F; };
    std::vector<float> samples(100, -100.0F);
    samples[26] = samples[27] = 20.0F;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sample as the worker takes it: the depth in the observation's
        // unit with the factor from that unit into the display unit.
        const auto addBed = [&](double seconds, int unit) {
            Add(seconds, 10.0 * c.observedIn, 0.0, perMetre(unit) / c.observedIn);
        };
        track().Clear();
        f.System(1).pings.clear();
        ViewProperties& vp = f.doc->m_ViewProperties;
        vp.VP_Grid = 0;
        vp.VP_Range = c.paintedRange;
        vp.VP_Unit = c.paintedUnit;
        f.doc->m_WcdImage.Reset();
        f.doc->m_SelectedSystems.Find(1)->second.showWcd = 1;
        for (int t = 0; t <= 50; t += 5) {
            addBed(t, c.paintedUnit);
        }
        DrawSurface s(kWidth, kHeight);
        Draw(s); // sets the image up on the track
        auto& pings = f.System(1).pings;
        for (int t = 10; t <= 50; t += 5) {
            pings.push_back(VerticalPing(2000.0, 1500.0, 0, samples, kBase + t));
        }
        Draw(s);
        ASSERT_TRUE(pings.empty());
        const CWinDib& dib = f.doc->m_WcdImage.GetDib();
        const RGBQUAD q = dib.ColourTable()[148]; // +20 dB
        const COLORREF echo = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);

        vp.VP_Unit = c.shownUnit;
        vp.VP_Range = c.shownRange;
        if (c.depthsAfter) {
            addBed(55, c.shownUnit);
            addBed(60, c.shownUnit);
        }
        Draw(s);

        const CRect& plot = view.GetPlotRect();
        const double bed = plot.top + plot.Height() * 10.0 * perMetre(c.shownUnit) / c.shownRange;
        if (c.depthsAfter) {
            // The series between the two newest samples shows the bed there.
            EXPECT_NEAR(bed, MiddleRowOf(s, plot.left + plot.Width() * 57 / 60, plot.top, plot.bottom, Token(4)), 2.0);
        }
        // The newest sample lies at the right edge of the 60 s axis (a ping
        // as new as it is not painted: the last column stays empty).
        const int newest = c.depthsAfter ? 60 : 50;
        for (const int t : {15, 30, 40}) {
            SCOPED_TRACE(t);
            const int x = plot.left + plot.Width() * (60 - newest + t) / 60;
            EXPECT_NEAR(bed, MiddleRowOf(s, x, plot.top, plot.bottom, echo),
                        0.6 * perMetre(c.shownUnit) * plot.Height() / c.shownRange)
                << "the echo of the ping at " << t << " s lies on the bed";
        }
    }
}

// ---- Fixes ---------------------------------------------------------------------------

TEST_F(ViewDrawing, FixLinesInsideTheSpanOnlyAndTheirLabel)
{
    f.doc->m_ViewProperties.VP_Annotation = 1;
    f.doc->m_ViewProperties.VP_Grid = 0;
    Add(0, 5.0);
    Add(60, 5.0);
    FixRecord inside;
    inside.fixNumber = 12;
    inside.time = CZAVTime(kBase + 30);
    FixRecord old;
    old.fixNumber = 11;
    old.time = CZAVTime(kBase - 30);
    f.doc->m_Fixes = {old, inside};
    DrawSurface s(kWidth, kHeight);
    Draw(s);
    const CRect& plot = view.GetPlotRect();
    const COLORREF fix = Token(6);
    const CPoint m = Expected(30.0, 0.0);
    EXPECT_GE(s.Count(m.x - 1, plot.top + plot.Height() / 2, m.x + 1, plot.top + plot.Height() / 2, fix), 1);
    EXPECT_EQ(0, s.Count(0, 0, plot.left - 1, kHeight - 1, fix)) << "the old fix is clipped";
    EXPECT_EQ(0, s.Count(plot.left, plot.top, plot.left + 20, plot.bottom - 1, fix));

    CZAVTime t(2026, 12, 13, 10, 20, 30.25);
    CString label;
    label.Format("  FIX %d : %s", 12, FormatTimeOfDay(t, 2, ':').GetString());
    EXPECT_EQ(CString("  FIX 12 : 10:20:30.25"), label);
}

TEST_F(ViewDrawing, FixLabelsReadDownFromTheTopEdgeBesideTheirLines)
{
    // Each label is written from the plot's top edge down along its line,
    // its glyphs just left of the line; nothing else of the fixes shows.
    f.doc->m_ViewProperties.VP_Annotation = 1;
    f.doc->m_ViewProperties.VP_Grid = 0;
    f.doc->m_SelectedSystems.Find(1)->second.show = 0; // the fixes alone on the background
    Add(0, 5.0);
    Add(60, 5.0);
    std::list<FixRecord> fixes;
    const int times[] = {10, 30, 45};
    for (const int t : times) {
        FixRecord fix;
        fix.fixNumber = t;
        fix.time = CZAVTime(kBase + t);
        fixes.push_back(fix);
    }
    f.doc->m_Fixes = fixes;
    DrawSurface s(kWidth, kHeight);
    Draw(s);
    const CRect& plot = view.GetPlotRect();
    const COLORREF fix = Token(6);
    // Pixels of the plot that are not background: the glyphs' ink and edges.
    const COLORREF background = Token(f.doc->m_ViewProperties.colors[0]);
    auto inked = [&](int x0, int y0, int x1, int y1) {
        return (x1 - x0 + 1) * (y1 - y0 + 1) - s.Count(x0, y0, x1, y1, background);
    };
    // The label's length along the line: "  FIX 10 : hh:mm:ss.ss" in about
    // 12-pixel type; the type's height across it.
    const int along = 130;
    const int across = 14;
    std::vector<int> lines;
    for (const int t : times) {
        SCOPED_TRACE(t);
        const int x = Expected(60.0 - t, 0.0).x;
        lines.push_back(x);
        ASSERT_EQ(plot.Height(), s.Count(x, plot.top, x, plot.bottom - 1, fix)) << "the line";
        EXPECT_GT(inked(x - across, plot.top, x - 1, plot.top + along / 2), 100)
            << "the label's glyphs left of the line from the top edge";
        EXPECT_EQ(0, inked(x - across, plot.top, x - 1, plot.top + 3)) << "the blanks that open the label";
    }
    // Nowhere else: not right of the lines, not further down, not beside the top edge.
    int stray = 0;
    for (int y = plot.top; y < plot.bottom; ++y) {
        for (int x = plot.left; x < plot.right; ++x) {
            if (s.At(x, y) == background) {
                continue;
            }
            bool placed = false;
            for (const int line : lines) {
                placed = placed || x == line || (x >= line - across && x < line && y < plot.top + along);
            }
            stray += placed ? 0 : 1;
        }
    }
    EXPECT_EQ(0, stray);
}

} // namespace

// ---- Readout and context menu -------------------------------------------------------

namespace {

class ViewReadout : public ViewDrawing {
protected:
    void SetUp() override
    {
        ViewDrawing::SetUp();
        const char* tz = std::getenv("TZ");
        savedTz = tz != nullptr ? tz : "";
        hadTz = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        if (hadTz) {
            ::setenv("TZ", savedTz.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        ViewDrawing::TearDown();
    }
    std::pair<CString, CString> Readout(int x, int y, bool distance = false, int unitKind = 1, double span = 60.0)
    {
        CString depth;
        CString position;
        view.FormatCursorReadout(POINT{x, y}, 2, span, distance, unitKind, &depth, &position);
        return {depth, position};
    }
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(ViewReadout, EdgesAreOutsideInsideReadsDepthAndTime)
{
    Add(0, 5.0);
    Add(60.5, 5.0); // newest drawn: 08:01:00.5 UTC
    DrawSurface s(kWidth, kHeight);
    Draw(s);
    ASSERT_EQ(0, view.GetStartDepth());
    ASSERT_EQ(20, view.GetEndDepth());
    CString blank;
    blank.LoadString(101);
    ASSERT_FALSE(blank.IsEmpty());
    const POINT edges[] = {{0, -16350}, {32700, -16350}, {16350, 0}, {16350, -32700}, {-5, -16350}, {16350, 10}};
    for (const POINT& p : edges) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        const auto [depth, position] = Readout(p.x, p.y);
        EXPECT_EQ(blank, depth);
        EXPECT_TRUE(position.IsEmpty());
    }
    EXPECT_EQ(CString("Depth: 10.00 m"), Readout(16350, -16350).first);
    EXPECT_EQ(CString("Time: 08:01:00"), Readout(32699, -16350).second);
    EXPECT_EQ(CString("Time: 08:00:00"), Readout(1, -16350).second);
    const CString feet = CString("Depth: 10.00 ") + GetUnitAbbr(2);
    EXPECT_EQ(feet, Readout(16350, -16350, false, 2).first);
}

TEST_F(ViewReadout, DistanceAxisCarriesTheSurveyUnit)
{
    const CString unit = GetUnitAbbr();
    EXPECT_EQ(CString("Distance: 0.00 ") + unit, Readout(32699, -100, true, 2, 100.0).second);
    EXPECT_EQ(CString("Distance: 100.00 ") + unit, Readout(1, -100, true, 2, 100.0).second);
    EXPECT_EQ(CString("Depth: 0.06 ") + GetUnitAbbr(2), Readout(1, -100, true, 2, 100.0).first);
}

TEST_F(ViewReadout, MovesWithin50MillisecondsGiveOneReadout)
{
    const std::int64_t t0 = 1'000'000'000'000;
    EXPECT_TRUE(view.TakeReadoutTurn(t0));
    EXPECT_FALSE(view.TakeReadoutTurn(t0 + 30));
    EXPECT_FALSE(view.TakeReadoutTurn(t0 + 50));
    EXPECT_TRUE(view.TakeReadoutTurn(t0 + 51));
    EXPECT_FALSE(view.TakeReadoutTurn(t0 - 10)) << "a clock that went back";
}

TEST_F(ViewDrawing, ContextMenuChecksFollowTheSettings)
{
    struct Case {
        int annotation, autoRange, grid, lines, bigDots, correction;
    } cases[] = {{1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.correction);
        ViewProperties& vp = f.doc->m_ViewProperties;
        vp.VP_Annotation = c.annotation;
        vp.VP_AutoRange = c.autoRange;
        vp.VP_Grid = c.grid;
        vp.VP_Lines = c.lines;
        vp.VP_BigDots = c.bigDots;
        vp.VP_Correction = c.correction;
        CBitmapMenu menu;
        ASSERT_TRUE(view.PrepareContextMenu(menu));
        CMenu* popup = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, popup);
        EXPECT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CBitmapMenu))) << "the tracked popup is a bitmap menu";
        EXPECT_TRUE(CBitmapMenu::IsBitmapMenuPopup(popup));
        EXPECT_NE(0u, popup->GetMenuState(32782, MF_BYCOMMAND) & MF_OWNERDRAW) << "its items are owner-drawn";
        auto checked = [popup](UINT id) { return (popup->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
        EXPECT_EQ(c.annotation != 0, checked(32782));
        EXPECT_EQ(c.autoRange != 0, checked(32773));
        EXPECT_EQ(c.grid != 0, checked(32776));
        EXPECT_EQ(c.lines != 0, checked(32774));
        EXPECT_EQ(c.bigDots != 0, checked(32783));
        EXPECT_EQ(c.correction == 0, checked(32794));
        EXPECT_EQ(c.correction == 1, checked(32795));
        EXPECT_EQ(c.correction == 2, checked(32796));
        EXPECT_NE(0xFFFFFFFFu, popup->GetMenuState(32772, MF_BYCOMMAND)) << "View Properties... is there";
    }
    CBitmapMenu missing;
    EXPECT_FALSE(view.PrepareContextMenu(missing, 4321)) << "a menu that does not load shows nothing";
}

} // namespace
