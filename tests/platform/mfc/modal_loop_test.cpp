// The thread's stack of modal loops: a close asked for while loops run ends
// each once, innermost first, and comes again as one WM_CLOSE only after the
// outermost has left; meanwhile the modal entries answer IDCANCEL without
// starting (their drivers and choosers are never called).
#include "platform/mfc/modal_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/file_dialog.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/window_messages.h"

namespace {

// A headless window of this thread that counts the closes it gets.
struct ClosingWindow {
  HWND handle = Zav::platform::new_headless_window_handle();
  int closes = 0;
  ClosingWindow() {
    Zav::platform::register_window_handler(handle, [this](UINT message, WPARAM, LPARAM) {
      if (message == WM_CLOSE) ++closes;
      return LRESULT{0};
    });
  }
  ~ClosingWindow() { Zav::platform::register_window_handler(handle, nullptr); }
  void Pump() {
    MSG message{};
    while (PeekMessageA(&message, handle, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
};

TEST(ModalLoop, ACloseWaitsForTheOutermostLoopAndEntriesMeanwhileAnswerCancel) {
  ClosingWindow window;
  EXPECT_FALSE(Zav::platform::DeferCloseWhileModal(window.handle)) << "no loop runs: the close goes on";
  std::vector<std::string> ended;
  bool chooserAsked = false;
  bool sheetDriven = false;
  const auto oldChooser = Zav::platform::set_file_chooser_hook([&](const Zav::platform::FileChoiceRequest&) {
    chooserAsked = true;
    return std::optional<std::string>();
  });
  const auto oldSheetDriver = Zav::platform::set_property_sheet_driver([&](CPropertySheet& sheet) {
    sheetDriven = true;
    sheet.PressButton(PSBTN_CANCEL);
  });
  {
    const Zav::platform::ModalLoop outer([&] { ended.push_back("outer"); });
    {
      const Zav::platform::ModalLoop inner([&] { ended.push_back("inner"); });
      EXPECT_FALSE(Zav::platform::modal_close_pending());
      EXPECT_TRUE(Zav::platform::DeferCloseWhileModal(window.handle));
      EXPECT_TRUE(Zav::platform::DeferCloseWhileModal(window.handle));  // asked again: nothing more
      EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), ended);
      EXPECT_TRUE(Zav::platform::modal_close_pending());
    }
    // The outer loop's code goes on and opens more: none starts.
    CFileDialog chooser(TRUE);
    EXPECT_EQ(IDCANCEL, chooser.DoModal());
    CPropertySheet sheet("Sheet");
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    window.Pump();
    EXPECT_EQ(0, window.closes) << "the outer loop still runs";
  }
  EXPECT_FALSE(Zav::platform::modal_close_pending());
  window.Pump();
  EXPECT_EQ(1, window.closes);
  EXPECT_FALSE(chooserAsked);
  EXPECT_FALSE(sheetDriven);
  EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), ended);
  Zav::platform::set_file_chooser_hook(oldChooser);
  Zav::platform::set_property_sheet_driver(oldSheetDriver);
}

}  // namespace
