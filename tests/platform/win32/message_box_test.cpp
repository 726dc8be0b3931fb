// The headless message box must never block: it records the call and answers
// with the box's default button; a hook takes over and can be removed again.
#include "platform/win32/message_box.h"
#include "platform/win32/foreground_window_title.h"

#include <gtest/gtest.h>

namespace {

// Tests the message box and the foreground window title as they behave without a display, and the
// hooks that replace them. The box's hook and its list of recorded calls outlive a single call, so
// the fixture resets both before and after each of its tests. A call goes either to the hook or to
// the recorder, which then answers with the default button. The title test runs outside the
// fixture and removes its own hook.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Zav::platform::set_message_box_hook({});
    Zav::platform::clear_recorded_message_boxes();
  }
  void TearDown() override {
    Zav::platform::set_message_box_hook({});
    Zav::platform::clear_recorded_message_boxes();
  }
};

TEST_F(MessageBoxTest, HeadlessDefaultRecordsTheCallAndAnswersAtOnce) {
  // Any distinct address serves as owner, since only the recorded pointer is compared.
  int owner_marker = 0;
  EXPECT_EQ(IDOK, MessageBoxA(&owner_marker, "Disk full", "Prog : Error", MB_OK | MB_ICONERROR));
  const auto calls = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(&owner_marker, calls[0].owner);
  EXPECT_EQ("Disk full", calls[0].text);
  EXPECT_EQ("Prog : Error", calls[0].caption);
  EXPECT_EQ(MB_OK | MB_ICONERROR, calls[0].type);
}

TEST_F(MessageBoxTest, NullTextIsEmptyAndNullCaptionIsError) {
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  const auto calls = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("", calls[0].text);
  EXPECT_EQ("Error", calls[0].caption);
}

TEST_F(MessageBoxTest, DefaultAnswerIsTheDefaultButtonOfTheSet) {
  struct Case {
    UINT type;
    int answer;
  };
  // The default-button flag picks by place in the set: the third button of MB_YESNOCANCEL is
  // Cancel. MB_YESNO has only two, so MB_DEFBUTTON4 falls back to Yes.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {MB_YESNO | MB_DEFBUTTON4, IDYES},  // beyond the buttons: the first one
      {MB_OK | MB_DEFBUTTON2, IDOK},
      {0x0F, IDOK},                       // unknown button set
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answer, Zav::platform::message_box_default_answer(c.type)) << "type " << c.type;
    // Without a hook, MessageBoxA must agree with the function that works out the answer.
    EXPECT_EQ(c.answer, MessageBoxA(nullptr, "q", "c", c.type)) << "type " << c.type;
  }
}

TEST_F(MessageBoxTest, HookTakesOverAndEmptyHookRestoresTheDefault) {
  std::string seen;
  // The hook holds a reference to seen, so it must be removed before this test returns.
  auto previous = Zav::platform::set_message_box_hook([&](HWND, const char* text, const char* caption, UINT) {
    seen = std::string(caption) + "/" + text;
    return IDNO;
  });
  EXPECT_FALSE(previous);
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "Save?", "App", MB_YESNO));
  EXPECT_EQ("App/Save?", seen);
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());

  // Setting a hook returns the one it replaces, so this is true here and was false for the first
  // call.
  EXPECT_TRUE(Zav::platform::set_message_box_hook({}));
  EXPECT_EQ(IDYES, MessageBoxA(nullptr, "Save?", "App", MB_YESNO));
  // Just the second box is counted; the one the hook answered left no record.
  EXPECT_EQ(1u, Zav::platform::recorded_message_boxes().size());
}

TEST_F(MessageBoxTest, RecordingKeepsOnlyTheNewestCalls) {
  for (std::size_t i = 0; i < Zav::platform::kMaxRecordedMessageBoxes + 5; ++i)
    MessageBoxA(nullptr, std::to_string(i).c_str(), "c", MB_OK);
  const auto calls = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(Zav::platform::kMaxRecordedMessageBoxes, calls.size());
  // The boxes are numbered from 0 and five too many are shown, so 0 to 4 drop out and the oldest
  // one kept is 5.
  EXPECT_EQ("5", calls.front().text);
}

TEST(ForegroundWindowTitle, EmptyHeadlessAndHookable) {
  EXPECT_EQ("", Zav::platform::foreground_window_title());
  Zav::platform::set_foreground_window_title_hook([] { return std::string("Survey"); });
  EXPECT_EQ("Survey", Zav::platform::foreground_window_title());
  // Without this the hook would stay set for later tests in the same process.
  Zav::platform::set_foreground_window_title_hook({});
  EXPECT_EQ("", Zav::platform::foreground_window_title());
}

}  // namespace
