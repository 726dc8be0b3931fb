// The thread's stack of modal loops: a close asked for while loops run ends
// each once, innermost first, and comes again as one WM_CLOSE only after the
// outermost has left; meanwhile the modal entries answer IDCANCEL without
// starting (their drivers and choosers are never called). A dialog is on the
// stack from before WM_INITDIALOG.
#include "platform/mfc/modal_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/message_queue.h"
#include "platform/mfc/property_sheet.h"
#include "platform/mfc/window_messages.h"
#include "tests/platform/mfc/resources/dialog_test_ids.h"

namespace {

// A headless window of this thread that counts the closes it gets. One
// that defers, as a frame does, first asks whether a running modal loop
// keeps its close waiting and counts those apart.
struct ClosingWindow {
  HWND handle = Zav::platform::new_headless_window_handle();
  int closes = 0;
  int deferred = 0;
  explicit ClosingWindow(bool defers = false) {
    Zav::platform::register_window_handler(handle, [this, defers](UINT message, WPARAM, LPARAM) {
      if (message != WM_CLOSE) return LRESULT{0};
      if (defers && Zav::platform::DeferCloseWhileModal(handle)) {
        ++deferred;
      } else {
        ++closes;
      }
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

// A dialog whose OnInitDialog handles the thread's queue (as one that waits
// for something does): a posted close reaches its window meanwhile.
class PumpingDialog : public CDialog {
 public:
  PumpingDialog() : CDialog(IDD_TEST_LINK) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    return TRUE;
  }
};

TEST(ModalLoop, ACloseWhileOnInitDialogRunsEndsTheDialogAndComesAgainAfterIt) {
  ClosingWindow frame(/*defers=*/true);
  int driven = 0;
  Zav::platform::clear_recorded_dialog_failures();
  Zav::platform::set_dialog_driver([&](CDialog& dialog) {
    ++driven;
    dialog.EndDialog(IDOK);
  });
  ::PostMessage(frame.handle, WM_CLOSE, 0, 0);
  PumpingDialog dialog;
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(0, driven) << "the dialog waited for its user while the frame closes";
  EXPECT_EQ(1, frame.deferred);
  EXPECT_EQ(0, frame.closes) << "the frame closed under the dialog";
  EXPECT_FALSE(Zav::platform::modal_close_pending());
  frame.Pump();
  EXPECT_EQ(1, frame.closes) << "the close comes again once the dialog is done";
  // With no close the same dialog runs to its driver.
  PumpingDialog again;
  EXPECT_EQ(IDOK, again.DoModal());
  EXPECT_EQ(1, driven);
  Zav::platform::set_dialog_driver(nullptr);
  EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
}

}  // namespace
