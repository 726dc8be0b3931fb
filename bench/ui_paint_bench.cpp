// One full paint of a 1920 x 1080 raster-painted window (WM_PAINT dispatched
// to an empty handler, the client image blitted through the window's cairo
// context, one X round trip) against a memcpy of the same 8 294 400 bytes.
// Needs an X server (run under xvfb-run with a 1920x1080x24 screen); without
// one the paint measurement reports an error and only memcpy runs.
// BM_ColourKeyedViewPaint paints a full-screen child of a layered frame with
// a colour key (the display's transparent background): each paint also
// brings the frame's X shape up to date with the key-coloured pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/wx_window_system.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = static_cast<std::size_t>(kWidth) * kHeight * 4;

class EmptyPaintWindow : public CWnd {
 public:
  int paints = 0;
  afx_msg void OnPaint() {
    PAINTSTRUCT paint{};
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EmptyPaintWindow, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

bool g_started = false;

void BM_FullWindowPaint(benchmark::State& state) {
  if (!g_started) {
    state.SkipWithError("no X server");
    return;
  }
  EmptyPaintWindow window;
  if (!window.CreateEx(0, "Bench", "paint", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr)) {
    state.SkipWithError("window not created");
    return;
  }
  // Wait until the window is on screen and painted once.
  const bool shown = Zav::ui::RunToolkitUntil(
      [](void* w) { return static_cast<EmptyPaintWindow*>(w)->paints > 0; }, &window, 5000);
  if (!shown) {
    state.SkipWithError("the window was never painted");
    window.DestroyWindow();
    return;
  }
  Zav::ui::SyncWithServer();
  const int before = window.paints;
  for (auto _ : state) {
    ::InvalidateRect(window.m_hWnd, nullptr, FALSE);
    Zav::ui::RepaintNow(window.m_hWnd);
    Zav::ui::SyncWithServer();
  }
  // Each iteration must have been one real paint.
  state.counters["paints_per_iteration"] =
      static_cast<double>(window.paints - before) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
  window.DestroyWindow();
}
BENCHMARK(BM_FullWindowPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A view half of whose pixels (stripes of the key colour) are left out.
class StripedView : public CWnd {
 public:
  int paints = 0;
  afx_msg void OnPaint() {
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH key = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH water = CreateSolidBrush(RGB(20, 40, 90));
    for (int y = 0; y < client.bottom; y += 40) {
      RECT stripe{0, y, client.right, y + 20};
      FillRect(dc, &stripe, (y / 40) % 2 == 0 ? key : water);
      RECT other{0, y + 20, client.right, y + 40};
      FillRect(dc, &other, (y / 40) % 2 == 0 ? water : key);
    }
    DeleteObject(key);
    DeleteObject(water);
    ::EndPaint(m_hWnd, &paint);
    ++paints;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StripedView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void BM_ColourKeyedViewPaint(benchmark::State& state) {
  if (!g_started) {
    state.SkipWithError("no X server");
    return;
  }
  CWnd frame;
  if (!frame.CreateEx(WS_EX_LAYERED, "Bench", "keyed", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                      nullptr)) {
    state.SkipWithError("frame not created");
    return;
  }
  frame.SetLayeredWindowAttributes(RGB(255, 255, 255), 255, LWA_COLORKEY);
  StripedView view;
  RECT all{0, 0, kWidth, kHeight};
  if (!view.Create("Bench", nullptr, WS_CHILD | WS_VISIBLE, all, &frame, 1)) {
    state.SkipWithError("view not created");
    frame.DestroyWindow();
    return;
  }
  const bool shown =
      Zav::ui::RunToolkitUntil([](void* w) { return static_cast<StripedView*>(w)->paints > 0; }, &view, 5000);
  if (!shown) {
    state.SkipWithError("the view was never painted");
    frame.DestroyWindow();
    return;
  }
  Zav::ui::SyncWithServer();
  const int before = view.paints;
  for (auto _ : state) {
    ::InvalidateRect(view.m_hWnd, nullptr, FALSE);
    Zav::ui::RepaintNow(view.m_hWnd);
    Zav::ui::SyncWithServer();
  }
  state.counters["paints_per_iteration"] =
      static_cast<double>(view.paints - before) / static_cast<double>(state.iterations());
  frame.DestroyWindow();
}
BENCHMARK(BM_ColourKeyedViewPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<char> from(kBytes, 1);
  std::vector<char> to(kBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  char name[] = "ui_paint_bench";
  char* toolkit_argv[] = {name, nullptr};
  g_started = Zav::ui::StartToolkit(1, toolkit_argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_started) Zav::ui::StopToolkit();
  return 0;
}
