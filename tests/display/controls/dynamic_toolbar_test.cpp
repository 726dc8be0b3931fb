// The dynamic tool bar over headless handles: its own image copies, the
// customise menu, the hidden-while-floating report, locking, and the
// non-client frame painted into a bitmap.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/controls/dynamic_toolbar.h"
#include "platform/gdi/system_look.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/message_queue.h"

namespace {

using Zav::UI::Customizable::CDynamicToolBar;

// Opens the protected docking state to the tests, so they can pick docked or floating without
// building a dock bar or a floating frame.
class TestBar : public CDynamicToolBar {
 public:
  void SetFloating(BOOL floating) { m_floating = floating; }
};

// Builds a list of `count` square images. Create makes the list empty with room for one image and
// grows it by one at a time, so the image count comes from the loop alone.
std::unique_ptr<CImageList> ListOf(int width, int count) {
  auto list = std::make_unique<CImageList>();
  list->Create(width, width, ILC_COLOR32 | ILC_MASK, 1, 1);
  for (int i = 0; i < count; ++i) {
    HBITMAP image = ::CreateBitmap(width, width, 1, 32, nullptr);
    // ImageList_Add copies the bitmap's pixels into the list, which is why the handle can be
    // deleted straight after.
    ImageList_Add(list->m_hImageList, image, nullptr);
    ::DeleteObject(image);
  }
  return list;
}

// Round 1 gives one 16-pixel image per list and round 2 gives two 32-pixel images, so a list left
// over from round 1 would show up in both the count and the width.
TEST(DynamicToolBar, KeepsOneCopyOfEachListAndNotTheCallers) {
  TestBar bar;
  ASSERT_TRUE(bar.Create(nullptr, WS_CHILD, 40));
  EXPECT_EQ(0, bar.GetImageWidth());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    auto normal = ListOf(16 * round, round);
    auto hot = ListOf(16 * round, round);
    auto disabled = ListOf(16 * round, round);
    bar.SetImageLists(normal.get(), hot.get(), disabled.get());
    // The caller's lists go at once; the bar must not need them.
    normal.reset();
    hot.reset();
    disabled.reset();
    ASSERT_NE(nullptr, bar.m_normalImages);
    EXPECT_EQ(round, bar.m_normalImages->GetImageCount());
    EXPECT_EQ(round, bar.m_hotImages->GetImageCount());
    EXPECT_EQ(round, bar.m_disabledImages->GetImageCount());
    // Index 0 is the normal list, 1 the hot one and 2 the disabled one. The control must hold the
    // very handles the bar owns.
    EXPECT_EQ(bar.m_normalImages->m_hImageList, bar.ImageList(0));
    EXPECT_EQ(bar.m_hotImages->m_hImageList, bar.ImageList(1));
    EXPECT_EQ(bar.m_disabledImages->m_hImageList, bar.ImageList(2));
    EXPECT_EQ(16 * round, bar.GetImageWidth());
    // The borders are the same in both rounds, so they do not follow the image size.
    const CRect borders = bar.GetBorders();
    EXPECT_EQ(CRect(2, 1, 1, 2), borders);
  }
  // Null lists drop the held copies, and the width falls back to the 0 it had before any list was
  // set.
  bar.SetImageLists(nullptr, nullptr, nullptr);
  EXPECT_EQ(nullptr, bar.m_normalImages);
  EXPECT_EQ(0, bar.GetImageWidth());
  bar.DestroyWindow();
}

TEST(DynamicToolBar, ReplaceImageNeedsAllThreeLists) {
  TestBar bar;
  ASSERT_TRUE(bar.Create(nullptr, WS_CHILD, 40));
  auto source = ListOf(16, 2);
  bar.ReplaceImage(source.get(), source.get(), source.get(), 0);  // no lists held: nothing
  EXPECT_EQ(nullptr, bar.m_normalImages);
  auto held = ListOf(16, 2);
  bar.SetImageLists(held.get(), held.get(), held.get());
  // A white image replaces image 1 of each held list.
  CImageList white;
  // The white list holds its image twice, so index 1 exists in it as well as in the held lists.
  white.Create(16, 16, ILC_COLOR32, 1, 1);
  std::vector<DWORD> pixels(16 * 16, 0xFFFFFF);
  HBITMAP image = ::CreateBitmap(16, 16, 1, 32, pixels.data());
  ImageList_Add(white.m_hImageList, image, nullptr);
  ImageList_Add(white.m_hImageList, image, nullptr);
  ::DeleteObject(image);
  bar.ReplaceImage(&white, &white, &white, 1);
  // Image 0 is drawn at x 0 and image 1 at x 16, so pixel 5 samples the untouched image and pixel
  // 21 (16 + 5) the replaced one.
  for (CImageList* list : {bar.m_normalImages, bar.m_hotImages, bar.m_disabledImages}) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(32, 16, 1, 32, nullptr);
    CBitmap* old = memory.SelectObject(&target);
    ImageList_Draw(list->m_hImageList, 0, memory.m_hDC, 0, 0, ILD_NORMAL);
    ImageList_Draw(list->m_hImageList, 1, memory.m_hDC, 16, 0, ILD_NORMAL);
    EXPECT_EQ(RGB(0, 0, 0), memory.GetPixel(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(21, 5));
    // The bitmap is destroyed before the DC, being declared after it, and GDI does not delete a
    // bitmap that is still selected.
    memory.SelectObject(old);
  }
  bar.DestroyWindow();
}

TEST(DynamicToolBar, ButtonIdsLeaveOutSeparators) {
  TestBar bar;
  ASSERT_TRUE(bar.Create(nullptr, WS_CHILD, 40));
  // An id of 0 makes a separator; here one leads the bar and two stand together.
  const UINT ids[] = {0, 7, 0, 0, 9};
  ASSERT_TRUE(bar.SetButtons(ids, 5));
  // Filled beforehand to show that the ids replace the vector's contents and are not appended to
  // them.
  std::vector<UINT> out{1, 2, 3};
  EXPECT_TRUE(bar.GetButtonIds(out));
  EXPECT_EQ((std::vector<UINT>{7, 9}), out);
  bar.DestroyWindow();
}

TEST(DynamicToolBar, TheCustomiseMenuShowsOnlyWithAMessage) {
  TestBar owner;
  ASSERT_TRUE(owner.Create(nullptr, WS_CHILD, 1));
  TestBar bar;
  ASSERT_TRUE(bar.Create(&owner, WS_CHILD, 41));
  EXPECT_EQ(&owner, bar.GetOwnerWindow());
  Zav::platform::SetMainWindow(&owner);
  int shown = 0;
  std::vector<UINT> items;
  // Stands in for the user: it is handed the popup and answers with the chosen command.
  // TPM_RETURNCMD matters because the bar acts on that returned value.
  Zav::platform::SetPopupChooser([&](HMENU popup, UINT flags, int, int) -> UINT {
    ++shown;
    EXPECT_NE(0u, flags & TPM_RETURNCMD);
    items.push_back(::GetMenuItemID(popup, 0));
    EXPECT_NE(0u, ::GetMenuState(popup, 0, MF_BYPOSITION) & MFS_DEFAULT);
    return CDynamicToolBar::kCustomizeCommand;
  });
  NMHDR header{bar.m_hWnd, 41, NM_RCLICK};
  // Starts at 7 so that a 0 afterwards proves the handler wrote the result, even when no menu was
  // shown.
  LRESULT result = 7;
  bar.OnRightClick(&header, &result);
  EXPECT_EQ(0, shown);
  EXPECT_EQ(0, result);

  constexpr UINT kCustomise = WM_APP + 12;
  bar.SetCustomizeMessage(kCustomise);
  result = 7;
  bar.OnRightClick(&header, &result);
  EXPECT_EQ(1, shown);
  EXPECT_EQ(0, result);
  EXPECT_EQ((std::vector<UINT>{CDynamicToolBar::kCustomizeCommand}), items);
  MSG posted{};
  // The choice reaches the owner as a posted message, so it has to be taken from the queue; its
  // lParam carries the bar's control id.
  ASSERT_TRUE(::PeekMessageA(&posted, owner.m_hWnd, kCustomise, kCustomise, PM_REMOVE));
  EXPECT_EQ(41, posted.lParam);

  // The chooser captures `shown` and `items` by reference, so it must be removed before they go
  // out of scope.
  Zav::platform::SetPopupChooser({});
  Zav::platform::SetMainWindow(nullptr);
  bar.DestroyWindow();
  owner.DestroyWindow();
}

TEST(DynamicToolBar, HidingAFloatingBarTellsTheOwner) {
  constexpr UINT kHidden = WM_APP + 20;
  TestBar owner;
  ASSERT_TRUE(owner.Create(nullptr, WS_CHILD, 1));
  struct Case {
    const char* fault;
    BOOL floating;
    bool visible;
    bool posted;
  };
  const Case cases[] = {
      {"floating and hidden", TRUE, false, true},
      {"docked and hidden", FALSE, false, false},
      {"floating and shown", TRUE, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    TestBar bar;
    ASSERT_TRUE(bar.CreateEx(&owner, 0x900, WS_CHILD, CRect(0, 0, 0, 0), 42));
    bar.SetHiddenMessage(kHidden);
    bar.SetFloating(c.floating);
    bar.ShowWindow(c.visible ? SW_SHOW : SW_HIDE);
    // The flags stay zero, so the message itself does not say that the window was hidden; the
    // visibility set by ShowWindow is what differs between the cases.
    WINDOWPOS position{};
    position.hwnd = bar.m_hWnd;
    bar.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    MSG posted{};
    // Takes the report off the queue, so that it cannot be found again by the next case.
    const BOOL found = ::PeekMessageA(&posted, owner.m_hWnd, kHidden, kHidden, PM_REMOVE);
    EXPECT_EQ(c.posted, found != FALSE);
    if (found) {
      EXPECT_EQ(0u, posted.wParam);
      EXPECT_EQ(42, posted.lParam);
    }
    bar.DestroyWindow();
  }
  owner.DestroyWindow();
}

TEST(DynamicToolBar, LockPutsTheDockSupportAsideAndBack) {
  TestBar bar;
  ASSERT_TRUE(bar.Create(nullptr, WS_CHILD, 40));
  CFrameWnd frame;
  EXPECT_FALSE(bar.Lock(TRUE, &frame)) << "docking never enabled";
  EXPECT_FALSE(bar.Lock(FALSE, &frame)) << "never locked";
  bar.EnableDocking(CBRS_ALIGN_ANY);
  // Kept to check that unlocking restores this same object and not a new one.
  CDockContext* support = bar.m_pDockContext;
  ASSERT_NE(nullptr, support);
  EXPECT_FALSE(bar.Lock(TRUE, nullptr));
  EXPECT_TRUE(bar.Lock(TRUE, &frame));
  EXPECT_EQ(nullptr, bar.m_pDockContext);
  // A second lock must fail without saving the now null pointer over the support already set
  // aside, or the unlock below could not bring it back.
  EXPECT_FALSE(bar.Lock(TRUE, &frame)) << "already locked";
  EXPECT_EQ(nullptr, bar.m_pDockContext);
  EXPECT_TRUE(bar.Lock(FALSE, &frame));
  EXPECT_EQ(support, bar.m_pDockContext);
  // Locked again when it ends: the support set aside is freed once.
  EXPECT_TRUE(bar.Lock(TRUE, &frame));
  bar.DestroyWindow();
}

// The frame painted into a 200 x 26 bitmap.
class FramePaint : public ::testing::Test {
 protected:
  void Paint(const RECT& client) {
    memory_.CreateCompatibleDC(nullptr);
    bitmap_.CreateBitmap(200, 26, 1, 32, nullptr);
    old_ = memory_.SelectObject(&bitmap_);
    // A marker colour that the frame does not use, so unpainted pixels can be told apart.
    memory_.FillSolidRect(0, 0, 200, 26, RGB(1, 2, 3));
    CDynamicToolBar::PaintFrame(memory_.m_hDC, RECT{0, 0, 200, 26}, client);
  }
  // bitmap_ is destroyed before memory_, so it is deselected here first. old_ is still null if
  // Paint never ran.
  ~FramePaint() override {
    if (old_ != nullptr) memory_.SelectObject(old_);
  }
  COLORREF At(int x, int y) const { return memory_.GetPixel(x, y); }

  CDC memory_;
  CBitmap bitmap_;
  CBitmap* old_ = nullptr;
};

TEST_F(FramePaint, AHorizontalBarHasAGripperOfShortLinesAtItsLeft) {
  ASSERT_EQ(RGB(240, 240, 240), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(RGB(255, 255, 255), CDynamicToolBar::FrameColour());
  const COLORREF frame = RGB(255, 255, 255);
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  // Leaves 9 pixels at the left for the gripper, 2 at the top, 1 at the right and 2 at the bottom.
  Paint(RECT{9, 2, 199, 24});
  for (int x = 3; x <= 6; ++x) EXPECT_EQ(shadow, At(x, 6)) << x;
  EXPECT_EQ(frame, At(7, 6));
  EXPECT_EQ(frame, At(3, 7));
  // The height is 26, so the limit is y 20: the stroke at 18 is drawn and none appears at 20.
  EXPECT_EQ(shadow, At(3, 18)) << "the last stroke lies above height - 6";
  EXPECT_EQ(frame, At(3, 20));
  EXPECT_EQ(frame, At(1, 12)) << "left strip";
  EXPECT_EQ(frame, At(199, 12)) << "right strip";
  EXPECT_EQ(frame, At(100, 1)) << "top strip";
  EXPECT_EQ(frame, At(100, 25)) << "bottom strip";
  EXPECT_EQ(shadow, At(100, 0));
  // The client ends before y 24, so this shadow line is the first row under it, with a
  // frame-coloured row at 25 below.
  EXPECT_EQ(shadow, At(100, 24));
  EXPECT_EQ(RGB(1, 2, 3), At(100, 12)) << "the client is not painted";
}

TEST_F(FramePaint, AVerticalBarHasItsGripperAtItsTop) {
  const COLORREF frame = CDynamicToolBar::FrameColour();
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  // The wide gap is now the 9 pixels at the top. The window rectangle is still 200 x 26, so the
  // gripper's side follows from the client rectangle and not from the bar's proportions.
  Paint(RECT{2, 9, 198, 24});
  for (int y = 3; y <= 6; ++y) EXPECT_EQ(shadow, At(6, y)) << y;
  EXPECT_EQ(frame, At(6, 7));
  // The strokes now run downwards, with x 6 and 8 drawn and the column between them left in the
  // frame colour.
  EXPECT_EQ(shadow, At(8, 4));
  EXPECT_EQ(frame, At(7, 4));
  EXPECT_EQ(frame, At(1, 3)) << "no horizontal strokes";
}

}  // namespace
