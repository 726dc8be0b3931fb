// The native-menu bridge: wx menus built from the model show texts, checks,
// grey state and separators, an item carries exactly the image the owner's
// hook gives, opening a popup asks the owner first and shows what it changed,
// a choice reaches the owner as WM_COMMAND, the menu's end as WM_MENUSELECT
// with flags 0xFFFF, and an item's image is shown whatever the desktop's
// setting.
#include "platform/ui/native_menu.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

#include "platform/mfc/window_message_ids.h"
#include "tests/platform/ui/wx_session.h"

namespace {

// Command ids of the model's items, which the tests expect back from the bridge. WM_COMMAND
// carries an id in the low 16 bits of wParam, so each must stay below 65536, as 57665 does.
constexpr UINT kOpen = 100;
constexpr UINT kGrey = 101;
constexpr UINT kCheck = 102;
constexpr UINT kExit = 57665;

// A headless owner that records the messages the bridge sends and greys
// kOpen when a popup opens.
struct Owner {
  HWND handle = Zav::platform::new_headless_window_handle();
  std::vector<MSG> received;
  Owner() {
    // The lambda holds this, so an Owner must stay at its address while registered and must not be
    // copied or moved.
    Zav::platform::register_window_handler(handle, [this](UINT message, WPARAM wparam, LPARAM lparam) {
      received.push_back({handle, message, wparam, lparam, 0, {0, 0}});
      // For WM_INITMENUPOPUP wparam is the popup's HMENU, so this greys the item in the model, not
      // in the wx menu. The wx item turns grey only if the bridge reads the model again after the
      // message.
      if (message == WM_INITMENUPOPUP) EnableMenuItem(reinterpret_cast<HMENU>(wparam), kOpen, MF_BYCOMMAND | MF_GRAYED);
      return LRESULT{0};
    });
  }
  // Takes the handler off the handle, since a later message would otherwise run the lambda on a
  // destroyed Owner.
  ~Owner() { Zav::platform::register_window_handler(handle, nullptr); }
};

// The menu the tests build from. They address the items of file by position: 0 Open, 1 Grey, 2 the
// separator, 3 Checked, 4 Exit. Inserting an item before the end shifts these numbers in the tests
// and in the SetMenuItemInfoA call below.
struct Model {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  Model() {
    AppendMenuA(file, MF_STRING, kOpen, "&Open\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_GRAYED, kGrey, "&Grey");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_CHECKED, kCheck, "&Checked");
    // An owner-drawn item keeps only the pointer it is given, so the record is static and its
    // address outlives the constructor.
    static int record = 0;
    AppendMenuA(file, MF_OWNERDRAW, kExit, reinterpret_cast<LPCSTR>(&record));
    // The owner-drawn item was appended with a data pointer where a text would stand. MIIM_STRING
    // alone now gives it a text as well; TRUE makes the 4 a position, not a command id.
    MENUITEMINFOA text{};
    text.cbSize = sizeof text;
    text.fMask = MIIM_STRING;
    // dwTypeData is a pointer to non-const char, so the text sits in a writable array.
    char exit[] = "E&xit";
    text.dwTypeData = exit;
    SetMenuItemInfoA(file, 4, TRUE, &text);
    // With MF_POPUP the id argument carries the submenu's handle. From here file belongs to bar,
    // and the destructor's DestroyMenu(bar) destroys both.
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  }
  ~Model() { DestroyMenu(bar); }
};

// Builds an opaque 16 x 15 picture whose pixels all differ, because the low byte is i itself (0 to
// 239); a shifted or flipped copy is therefore noticed. The larger products run into the byte
// above and are merged by the or: i = 100 gives 700 << 16, 300 << 8 and 100, together 0xFFBD2C64.
Zav::ui::MenuItemImage TestImage() {
  Zav::ui::MenuItemImage image;
  image.width = 16;
  image.height = 15;
  for (int i = 0; i < 16 * 15; ++i) {
    image.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>((i * 7) << 16 | (i * 3) << 8 | i));
  }
  return image;
}

}  // namespace

TEST(NativeMenu, ShowsTextsChecksGreyAndSeparators) {
  ZAV_REQUIRE_WX();
  Model model;
  Owner owner;
  Zav::ui::NativeMenuBridge bridge(owner.handle);
  // The caller owns the menu bar that is built. It is declared after the bridge and so is deleted
  // before it.
  std::unique_ptr<wxMenuBar> bar(bridge.BuildMenuBar(model.bar));
  ASSERT_EQ(1u, bar->GetMenuCount());
  EXPECT_EQ("&File", bar->GetMenuLabel(0));
  wxMenu* file = bar->GetMenu(0);
  ASSERT_EQ(5u, file->GetMenuItemCount());
  wxMenuItem* open = file->FindItemByPosition(0);
  // The wx item's id need not be the model's command id; CommandOf translates from the one to the
  // other.
  EXPECT_EQ(kOpen, bridge.CommandOf(open->GetId()));
  // wx takes a tab in a label as the start of an accelerator and would bind Ctrl+O itself. The
  // expected label has four spaces in its place, which leaves plain text.
  EXPECT_EQ("&Open    Ctrl+O", open->GetItemLabel()) << "the accelerator text is shown, not bound";
  EXPECT_FALSE(open->GetAccel());
  EXPECT_FALSE(file->FindItemByPosition(1)->IsEnabled());
  EXPECT_TRUE(file->FindItemByPosition(2)->IsSeparator());
  EXPECT_TRUE(file->FindItemByPosition(3)->IsChecked());
  EXPECT_EQ("E&xit", file->FindItemByPosition(4)->GetItemLabel()) << "an owner-drawn item shows its menu string";
}

TEST(NativeMenu, ItemImagesComeOnlyFromTheHook) {
  ZAV_REQUIRE_WX();
  Model model;
  Owner owner;
  Zav::ui::NativeMenuBridge bridge(owner.handle);
  const Zav::ui::MenuItemImage expected = TestImage();
  // Answers for one item only, position 0 of the file menu; false means the item has no image.
  bridge.SetItemImageHook([&](HMENU menu, int position, Zav::ui::MenuItemImage& image) {
    if (menu != model.file || position != 0) return false;
    image = expected;
    return true;
  });
  std::unique_ptr<wxMenu> with(bridge.BuildMenu(model.file));
  const wxBitmap bitmap = with->FindItemByPosition(0)->GetBitmap();
  ASSERT_TRUE(bitmap.IsOk());
  const wxImage shown = bitmap.ConvertToImage();
  ASSERT_EQ(16, shown.GetWidth());
  ASSERT_EQ(15, shown.GetHeight());
  int differing = 0;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The pixels lie row by row: x = 4, y = 6 is index 100, 0xFFBD2C64, so red 0xBD, green 0x2C
      // and blue 0x64 are expected. The casts to unsigned char cut off the higher bytes, and a
      // pixel counts once however many of its channels differ.
      const std::uint32_t p = expected.pixels[static_cast<std::size_t>(y * 16 + x)];
      differing += shown.GetRed(x, y) != static_cast<unsigned char>(p >> 16) ||
                   shown.GetGreen(x, y) != static_cast<unsigned char>(p >> 8) ||
                   shown.GetBlue(x, y) != static_cast<unsigned char>(p);
    }
  }
  EXPECT_EQ(0, differing) << "the native item carries the hook's pixels";
  EXPECT_FALSE(with->FindItemByPosition(1)->GetBitmap().IsOk()) << "its neighbours carry none";
  EXPECT_FALSE(with->FindItemByPosition(3)->GetBitmap().IsOk());

  // A new menu is built after the hook is removed, so the result does not depend on the items made
  // while it was set.
  bridge.SetItemImageHook(nullptr);
  std::unique_ptr<wxMenu> without(bridge.BuildMenu(model.file));
  EXPECT_FALSE(without->FindItemByPosition(0)->GetBitmap().IsOk()) << "no hook, no image";
}

TEST(NativeMenu, OpeningAsksTheOwnerAndAChoiceReachesIt) {
  ZAV_REQUIRE_WX();
  Model model;
  Owner owner;
  Zav::ui::NativeMenuBridge bridge(owner.handle);
  std::unique_ptr<wxMenu> file(bridge.BuildMenu(model.file));
  // Open starts enabled, which shows that the grey state found after OnMenuOpen comes from the
  // owner's answer.
  EXPECT_TRUE(file->FindItemByPosition(0)->IsEnabled());
  // The same wx menu is looked at before and after this call, so the bridge has to update the
  // existing items in place. The owner must have answered by the time the call returns, as no
  // event loop runs here.
  bridge.OnMenuOpen(file.get());
  ASSERT_FALSE(owner.received.empty());
  EXPECT_EQ(static_cast<UINT>(WM_INITMENUPOPUP), owner.received[0].message);
  EXPECT_EQ(reinterpret_cast<WPARAM>(model.file), owner.received[0].wParam);
  EXPECT_EQ(0, HIWORD(owner.received[0].lParam)) << "not the system menu";
  EXPECT_FALSE(file->FindItemByPosition(0)->IsEnabled()) << "the popup shows what the owner changed";

  owner.received.clear();
  // OnHighlight and OnChoice take the wx id; the check for kExit in WM_COMMAND below shows that it
  // is translated back into the model's id.
  const int exit_id = file->FindItemByPosition(4)->GetId();
  bridge.OnHighlight(exit_id);
  bridge.OnChoice(exit_id);
  ASSERT_EQ(2u, owner.received.size());
  EXPECT_EQ(static_cast<UINT>(WM_MENUSELECT), owner.received[0].message);
  EXPECT_EQ(static_cast<UINT>(WM_COMMAND), owner.received[1].message);
  EXPECT_EQ(kExit, LOWORD(owner.received[1].wParam));

  // The whole menu closing tells the owner as the system does.
  owner.received.clear();
  bridge.OnMenuClosed();
  ASSERT_EQ(1u, owner.received.size());
  EXPECT_EQ(static_cast<UINT>(WM_MENUSELECT), owner.received[0].message);
  EXPECT_EQ(0xFFFFu, HIWORD(owner.received[0].wParam));
  // The closing WM_MENUSELECT names no menu, so the handle in lParam is null.
  EXPECT_EQ(0, owner.received[0].lParam);
}

TEST(NativeMenu, AnItemWithAnImageShowsItWhateverTheDesktopsSetting) {
  ZAV_REQUIRE_WX();
  // GTK 3 hides menu images unless told otherwise per item.
  using GetAlways = int (*)(void*);
  // The function is looked up in the running process, so the test builds without GTK's headers and
  // can skip where the function does not exist. GTK's own types are pointers and int-sized
  // booleans, which void* and int stand in for.
  const auto always = reinterpret_cast<GetAlways>(dlsym(RTLD_DEFAULT, "gtk_image_menu_item_get_always_show_image"));
  if (always == nullptr) GTEST_SKIP() << "the toolkit is not GTK 3";
  Model model;
  Owner owner;
  Zav::ui::NativeMenuBridge bridge(owner.handle);
  const Zav::ui::MenuItemImage expected = TestImage();
  bridge.SetItemImageHook([&](HMENU, int position, Zav::ui::MenuItemImage& image) {
    if (position != 0) return false;
    image = expected;
    return true;
  });
  std::unique_ptr<wxMenu> menu(bridge.BuildMenu(model.file));
  // The native GTK widget behind the wx item, which is what the function looked up above expects.
  void* widget = menu->FindItemByPosition(0)->GetMenuItem();
  ASSERT_NE(nullptr, widget);
  EXPECT_NE(0, always(widget));
}
