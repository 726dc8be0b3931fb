// The windowed message box hook while a window's close waits for the modal
// loops: nobody is shown the box, and it answers as the box's own close
// would (its close button or Escape), never with a button it does not have.
#include "platform/ui/desktop_hooks.h"

#include <gtest/gtest.h>

#include "platform/mfc/message_queue.h"
#include "platform/mfc/modal_loop.h"
#include "platform/mfc/window_messages.h"
#include "platform/win32/message_box.h"

namespace {

TEST(DesktopHooks, ABoxAskedWhileACloseWaitsAnswersAsItsOwnClose) {
  int shown = 0;
  Zav::ui::InstallDesktopHooks([&](HWND, const char*, const char*, UINT) {
    ++shown;
    return IDRETRY;  // a person's answer, distinct from every close answer
  });
  const HWND window = Zav::platform::new_headless_window_handle();
  Zav::platform::register_window_handler(window, [](UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONEXCLAMATION, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO, IDNO},
      {MB_YESNO | MB_DEFBUTTON1 | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_RETRYCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  {
    const Zav::platform::ModalLoop dialog([] {});
    ASSERT_TRUE(Zav::platform::DeferCloseWhileModal(window));
    for (const Case& c : cases) {
      EXPECT_EQ(c.answer, MessageBoxA(nullptr, "Text", "Caption", c.type)) << "type 0x" << std::hex << c.type;
    }
  }
  EXPECT_EQ(0, shown) << "a box was shown while the window closes";
  // No close waits any more: the box is shown and answered by its user.
  EXPECT_EQ(IDRETRY, MessageBoxA(nullptr, "Text", "Caption", MB_RETRYCANCEL));
  EXPECT_EQ(1, shown);
  Zav::ui::RemoveDesktopHooks();
  MSG message{};
  while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
  }
  Zav::platform::register_window_handler(window, nullptr);
}

}  // namespace
