// The single-document application under Xvfb: template 128 makes one
// document, frame and view; the frame is shown only by ActivateFrame(1);
// commands route view -> document -> frame -> application; timers and a
// worker's posted codes reach the frame in order; the view's pixels on screen
// equal its raster image; closing the frame closes the document, then the
// loop ends with ExitInstance.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/window.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/app.h"
#include "platform/ui/desktop_hooks.h"
#include "platform/win32/display_monitors.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/gdi/window/x_readback.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/platform/ui/wx_frame_fixture.h"
#include "tests/platform/ui/wx_session.h"
#include "tests/support/joined_thread.h"

namespace {

using zav_test::RunUntil;

// Handled by both the document and the view, so the log shows which of them gets a command first;
// `kAppOnly` has a handler in the application alone.
constexpr UINT kBoth = 32810;
constexpr UINT kAppOnly = 32811;

// One log shared by document, view and application, so entries from different objects keep their
// relative order. It lives as long as the process, which is why `SetUp` empties it for each test.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class TestDoc : public CDocument {
  DECLARE_DYNCREATE(TestDoc)

 public:
  void OnCloseDocument() override {
    // Logged before the base class does its work, so the entry precedes whatever the closing sets
    // off.
    Log().push_back("close document");
    CDocument::OnCloseDocument();
  }
  void OnBoth() { Log().push_back("document both"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(kBoth, OnBoth)
END_MESSAGE_MAP()

// Draws fills and lines (the picture depends only on the client size).
void Picture(HDC dc, const RECT& client) {
  HBRUSH water = CreateSolidBrush(RGB(20, 40, 90));
  FillRect(dc, &client, water);
  DeleteObject(water);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 255, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  // A line starts every 20 pixels from y = 10 and ends 7 pixels lower at the right edge: a client
  // 60 high gets lines from 10, 30 and 50.
  for (int y = 10; y < client.bottom; y += 20) {
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, client.right, y + 7);
  }
  // The pen must leave the DC before it is deleted; GDI objects may not be deleted while selected.
  SelectObject(dc, old);
  DeleteObject(pen);
  // Right and bottom edges are exclusive, so the box covers 60 by 40 pixels. It is filled last and
  // hides the lines under it, which makes the count of 2400 in the colour key test exact.
  RECT box{30, 30, 90, 70};
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
  FillRect(dc, &box, red);
  DeleteObject(red);
}

class TestView : public CView {
  DECLARE_DYNCREATE(TestView)

 public:
  // Raised once a paint is finished; tests wait on it to know that the view was drawn, or drawn
  // again.
  int draws = 0;
  void OnDraw(CDC* dc) override {
    RECT client{};
    GetClientRect(&client);
    Picture(dc->m_hDC, client);
    ++draws;
  }
  void OnBoth() { Log().push_back("view both"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(kBoth, OnBoth)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(TestFrame)

 public:
  // Static because the template creates the frame inside `InitInstance`, before a test has a
  // pointer to it.
  static inline std::vector<int> activations;
  // Read while the template activates the frame, so a test has to set it before `InitInstance`.
  static inline bool show_on_activate = true;
  // Codes posted as WM_TIMER and real ticks both land here, in the order they arrive.
  std::vector<UINT_PTR> timer_codes;
  void ActivateFrame(int command) override {
    activations.push_back(command);
    if (show_on_activate) CFrameWnd::ActivateFrame(command);
  }
  afx_msg void OnTimer(UINT_PTR id) { timer_codes.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    // The template has to be registered before `ProcessShellCommand`, which relies on it to make
    // the document, frame and view.
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame),
                                          RUNTIME_CLASS(TestView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    return ProcessShellCommand(info);
  }
  int ExitInstance() override {
    Log().push_back("exit instance");
    return CWinApp::ExitInstance();
  }
  void OnAppOnly() { Log().push_back("application"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kAppOnly, OnAppOnly)
END_MESSAGE_MAP()

class Application : public zav_test::WxLoopTest {
 protected:
  void SetUp() override {
    WxLoopTest::SetUp();
    // A skip or fatal failure in the base `SetUp` only returns from that function, so it has to be
    // asked for here before going on.
    if (Stopped()) return;
    Log().clear();
    TestFrame::activations.clear();
  }
};

}  // namespace

TEST_F(Application, Template128MakesDocumentFrameAndViewAndClosesInOrder) {
  TestFrame::show_on_activate = false;
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  // The cast gives null both for a missing main window and for one of another class, so the next
  // check covers both.
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(frame, AfxGetMainWnd());
  ASSERT_NE(nullptr, frame->GetActiveView());
  EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(TestView)));
  CDocument* document = frame->GetActiveDocument();
  ASSERT_NE(nullptr, document);
  EXPECT_EQ(1u, document->Views().size());
  EXPECT_EQ((std::vector<int>{SW_SHOWNORMAL}), TestFrame::activations);
  // The condition is never true, so this simply runs the loop for the whole time limit and gives
  // an unwanted show the chance to happen.
  RunUntil([] { return false; }, 200);
  EXPECT_FALSE(frame->IsWindowVisible()) << "nothing but ActivateFrame shows the frame";
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ("Untitled - Echo Test", title);
  EXPECT_NE(nullptr, ::GetMenu(frame->m_hWnd));
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->m_hMenuDefault);
  EXPECT_NE(0, frame->SendMessage(WM_GETICON, ICON_BIG)) << "the template's icon";

  // Posted, not sent: the message waits in the queue until `Run` starts the loop, so the close is
  // handled inside `Run`.
  frame->PostMessage(WM_CLOSE);
  const int code = app.Run();
  EXPECT_EQ(0, code);
  EXPECT_EQ((std::vector<std::string>{"close document", "exit instance"}), Log());
  EXPECT_EQ(nullptr, AfxGetMainWnd());
  // The flag is static and would otherwise keep later frames hidden.
  TestFrame::show_on_activate = true;
}

TEST_F(Application, CommandsRouteAndTimersAndPostsArriveInOrder) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->IsWindowVisible());

  frame->SendMessage(WM_COMMAND, kBoth);
  frame->SendMessage(WM_COMMAND, kAppOnly);
  // No "document both" appears: the view's handler ends the routing of `kBoth`, while `kAppOnly`
  // finds no handler before the application.
  EXPECT_EQ((std::vector<std::string>{"view both", "application"}), Log());

  // A worker posts codes; real timer ticks come after them.
  std::thread worker([frame] {
    for (UINT_PTR code = 100; code < 200; ++code) ::PostMessageA(frame->m_hWnd, WM_TIMER, code, 0);
  });
  // Joined before the timer starts, so all 100 codes are queued before a tick can exist; otherwise
  // the order checked below would be a race.
  worker.join();
  frame->SetTimer(3, 10);
  // 100 posted codes and at least three ticks of timer 3. Entry 0 is then code 100, entry 99 is
  // code 199 and entry 100 is the first tick.
  ASSERT_TRUE(RunUntil([&] { return frame->timer_codes.size() >= 103; }));
  for (UINT_PTR i = 0; i < 100; ++i) ASSERT_EQ(100 + i, frame->timer_codes[i]);
  EXPECT_EQ(3u, frame->timer_codes[100]) << "timer ticks follow the posted codes";
  frame->KillTimer(3);

  // Opening a popup greys the unhandled command through the frame.
  CMenu* view_menu = CMenu::FromHandle(::GetMenu(frame->m_hWnd))->GetSubMenu(1);
  // Sending the message runs the update of the menu items without a menu having to open on screen.
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view_menu->m_hMenu), 0);
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED | MF_DISABLED), view_menu->GetMenuState(ID_TEST_UNHANDLED, MF_BYCOMMAND));
  // A state of 0 means enabled and unchecked: the application has a handler for this command.
  EXPECT_EQ(0u, view_menu->GetMenuState(kAppOnly, MF_BYCOMMAND));

  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(0, app.Run());
}

TEST_F(Application, TheViewOnScreenEqualsItsRasterImage) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(nullptr, frame);
  auto* view = dynamic_cast<TestView*>(frame->GetActiveView());
  ASSERT_NE(nullptr, view);
  frame->SetWindowPos(nullptr, 0, 0, 420, 320, SWP_NOZORDER);
  ASSERT_TRUE(RunUntil([&] { return view->draws > 0; })) << "the view was never painted";
  RunUntil([] { return false; }, 300);

  RECT client{};
  view->GetClientRect(&client);
  // Guards against a comparison over an empty area, which would pass without checking a pixel; the
  // width also takes in the whole box, which ends at x = 90.
  ASSERT_GT(client.right, 100);
  // The raster image holds exactly the picture.
  HDC expected = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  HBITMAP expected_bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(expected, expected_bitmap);
  Picture(expected, client);
  const HDC image = Zav::ui::ClientImageOf(view->m_hWnd);
  long raster_differs = 0;
  for (int y = 0; y < client.bottom; y += 3) {
    for (int x = 0; x < client.right; x += 3) raster_differs += GetPixel(image, x, y) != GetPixel(expected, x, y);
  }
  EXPECT_EQ(0, raster_differs);

  // What the X server shows is the raster image, byte for byte.
  wxWindow* native = Zav::ui::WxWindowOf(view->m_hWnd);
  const wxPoint at = native->ClientToScreen(wxPoint(0, 0));
  std::vector<std::uint32_t> shot;
  std::string why;
  ASSERT_TRUE(zav_test::ReadScreen(at.x, at.y, client.right, client.bottom, &shot, &why)) << why;
  long screen_differs = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(image, x, y);
      // A COLORREF keeps red in the low byte, the screenshot in the high one: RGB(200, 30, 30) is
      // 0x1E1EC8 as a COLORREF and becomes 0xC81E1E here.
      const std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
      screen_differs += shot[static_cast<std::size_t>(y * client.right + x)] != rgb;
    }
  }
  EXPECT_EQ(0, screen_differs);
  // The frame's window DC gives the window as composed: the view in place.
  CWindowDC composed(frame);
  ASSERT_NE(nullptr, composed.m_hDC);
  // The window DC starts at the frame's outer corner, so the view's offset is the difference of
  // the two screen positions.
  const wxPoint view_at = native->GetScreenPosition() - Zav::ui::WxWindowOf(frame->m_hWnd)->GetScreenPosition();
  long composed_differs = 0;
  for (int y = 0; y < client.bottom; y += 2) {
    for (int x = 0; x < client.right; x += 2) {
      composed_differs += GetPixel(composed.m_hDC, view_at.x + x, view_at.y + y) != GetPixel(image, x, y);
    }
  }
  EXPECT_EQ(0, composed_differs);
  if (const char* png = std::getenv("ZAV_SCREENSHOT_PNG"); png != nullptr && *png != '\0') {
    // The surface uses the memory of `shot` without copying it, so the vector must stay unchanged
    // until the surface is destroyed. Each pixel takes 4 bytes, hence the stride.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(shot.data()), CAIRO_FORMAT_RGB24, client.right, client.bottom, client.right * 4);
    cairo_surface_write_to_png(surface, png);
    cairo_surface_destroy(surface);
  }
  SelectObject(expected, old);
  DeleteObject(expected_bitmap);
  DeleteDC(expected);
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(0, app.Run());
}

TEST_F(Application, ColourKeyShapesOutExactlyTheKeyColouredPixels) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
  ASSERT_NE(nullptr, frame);
  auto* view = dynamic_cast<TestView*>(frame->GetActiveView());
  frame->SetWindowPos(nullptr, 0, 0, 420, 320, SWP_NOZORDER);
  ASSERT_TRUE(RunUntil([&] { return view->draws > 0; }));
  const COLORREF key = RGB(200, 30, 30);  // the picture's box
  EXPECT_FALSE(frame->SetLayeredWindowAttributes(key, 255, LWA_COLORKEY)) << "not without WS_EX_LAYERED";
  frame->ModifyStyleEx(0, WS_EX_LAYERED);
  ASSERT_TRUE(frame->SetLayeredWindowAttributes(key, 255, LWA_COLORKEY));
  view->Invalidate();
  // The view was already drawn before the key was set, so waiting for a count above 0 would end at
  // once; only a further paint counts.
  const int draws = view->draws;
  ASSERT_TRUE(RunUntil([&] { return view->draws > draws; }));
  RunUntil([] { return false; }, 300);

  RECT client{};
  view->GetClientRect(&client);
  const HDC image = Zav::ui::ClientImageOf(view->m_hWnd);
  const wxPoint at = Zav::ui::WxWindowOf(view->m_hWnd)->ClientToScreen(wxPoint(0, 0));
  std::vector<std::uint32_t> shot;
  std::string why;
  ASSERT_TRUE(zav_test::ReadScreen(at.x, at.y, client.right, client.bottom, &shot, &why)) << why;
  long keyed_shown = 0;
  long others_wrong = 0;
  long keyed = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(image, x, y);
      const std::uint32_t rgb = (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
                                (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
      const std::uint32_t on_screen = shot[static_cast<std::size_t>(y * client.right + x)];
      // The view's image still holds the key colour where the window is cut out, so it tells which
      // screen pixels should be missing.
      if (c == key) {
        ++keyed;
        keyed_shown += on_screen == rgb;
      } else {
        others_wrong += on_screen != rgb;
      }
    }
  }
  // Also proves that the box was in the image, without which a count of 0 shown pixels would say
  // nothing.
  EXPECT_EQ(60 * 40, keyed);
  EXPECT_EQ(0, keyed_shown) << "key-coloured pixels are cut out of the window";
  EXPECT_EQ(0, others_wrong) << "every other pixel stays";

  frame->ModifyStyleEx(WS_EX_LAYERED, 0);
  COLORREF kept = 0;
  EXPECT_FALSE(frame->GetLayeredWindowAttributes(&kept, nullptr, nullptr)) << "clearing the style ends it";
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(0, app.Run());
}

TEST_F(Application, AMessageBoxOfAWorkerIsShownByTheUiThread) {
  std::thread::id shown_on;
  std::string shown_text;
  // Takes the place of a real box: it notes the calling thread and text, and its IDYES is what the
  // worker gets as its answer.
  Zav::ui::InstallDesktopHooks([&](HWND, const char* text, const char*, UINT) {
    shown_on = std::this_thread::get_id();
    shown_text = text;
    return IDYES;
  });
  // The hooks go also when an ASSERT below fails.
  struct RemovedAtTheEnd {
    // Declared after the strings the hook refers to and before the worker, so on any exit the
    // worker is joined first, then the hook goes, then the variables.
    ~RemovedAtTheEnd() { Zav::ui::RemoveDesktopHooks(); }
  } hooks;
  int answer = 0;
  // Atomic because the UI thread polls it while the worker runs. `answer` can be a plain int, as
  // it is read only after the join.
  std::atomic<bool> finished{false};
  // Joined also when the ASSERT below fails: the UI thread then runs on
  // until the worker's box was shown.
  zav_test::JoinedThread worker(
      [&] {
        answer = MessageBoxA(nullptr, "Stop the survey?", "Marivane", MB_YESNO);
        finished = true;
      },
      [&] { (void)RunUntil([&] { return finished.load(); }, 60000); });
  // The loop has to run here: the worker is blocked in `MessageBoxA` until this thread shows the
  // box, so joining straight away would wait forever.
  ASSERT_TRUE(RunUntil([&] { return finished.load(); })) << "the UI thread never showed the box";
  worker.Join();
  EXPECT_EQ(IDYES, answer);
  EXPECT_EQ(std::this_thread::get_id(), shown_on) << "shown by the UI thread while the worker waited";
  EXPECT_EQ("Stop the survey?", shown_text);
  const std::vector<RECT> monitors = Zav::platform::display_monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_EQ(1920, monitors[0].right - monitors[0].left) << "the X screen";
}
