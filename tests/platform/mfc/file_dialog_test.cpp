// The file dialog answered through the chooser hook: the chosen path as the
// system names it, the default extension, the start folder, cancelling, and names the ANSI code
// page cannot hold.
#include "platform/mfc/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/code_page.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path_mapping.h"
#include "tests/platform/mfc/temp_folder.h"

namespace {

class ChooserScope {
 public:
  explicit ChooserScope(Zav::platform::FileChooserHook hook) {
    Zav::platform::clear_recorded_message_boxes();
    Zav::platform::set_file_chooser_hook(std::move(hook));
  }
  ~ChooserScope() { Zav::platform::set_file_chooser_hook(nullptr); }
};

TEST(CFileDialog, GivesTheChosenFileAsTheSystemNamesItWithTheDefaultExtension) {
  zav_test::TempFolder folder;
  const std::string start = Zav::platform::ToWindowsPath(folder.Path("x").substr(0, folder.Path("x").size() - 2));
  Zav::platform::FileChoiceRequest seen;
  ChooserScope scope([&](const Zav::platform::FileChoiceRequest& request) -> std::optional<std::string> {
    seen = request;
    return folder.Path("a");
  });
  CFileDialog dialog(TRUE, "clr", "start.clr", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                     "Colour maps (*.clr)|*.clr|All files (*.*)|*.*||");
  dialog.m_ofn.lpstrInitialDir = start.c_str();
  const auto cwd = std::filesystem::current_path();
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(cwd, std::filesystem::current_path());
  EXPECT_STREQ("a.clr", dialog.GetFileName());
  EXPECT_STREQ((folder.Path("a") + ".clr").c_str(), dialog.GetPathName());
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(Zav::platform::ToDiskPath(start.c_str()), seen.folder);
  EXPECT_EQ("start.clr", seen.file_name);
  const std::vector<std::pair<std::string, std::string>> filters = {{"Colour maps (*.clr)", "*.clr"},
                                                                   {"All files (*.*)", "*.*"}};
  EXPECT_EQ(filters, seen.filters);
}

// A '\\' in a Linux name is part of that name: the path comes back, and the
// next chooser starts in the chosen file's folder, as the system names them.
TEST(CFileDialog, ABackslashInANameStaysPartOfIt) {
  zav_test::TempFolder folder;
  const std::string inner = folder.Path("a\\b");
  std::filesystem::create_directory(inner);
  const std::string chosen = inner + "/c\\d.clr";
  std::vector<Zav::platform::FileChoiceRequest> seen;
  ChooserScope scope([&](const Zav::platform::FileChoiceRequest& request) -> std::optional<std::string> {
    seen.push_back(request);
    return chosen;
  });
  CFileDialog first(TRUE, "clr");
  ASSERT_EQ(IDOK, first.DoModal());
  EXPECT_STREQ(chosen.c_str(), first.GetPathName());
  EXPECT_STREQ("c\\d.clr", first.GetFileName());
  EXPECT_STREQ("clr", first.GetFileExt());
  const std::string again = inner + "/";
  CFileDialog second(TRUE, "clr");
  second.m_ofn.lpstrInitialDir = again.c_str();
  ASSERT_EQ(IDOK, second.DoModal());
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(again, seen[1].folder);
}

// The chooser's title: "Open" or "Save As" unless the caller gives one; and
// the window the dialog was given as its parent.
TEST(CFileDialog, TheChooserIsTitledAndToldItsParent) {
  std::vector<Zav::platform::FileChoiceRequest> seen;
  ChooserScope scope([&](const Zav::platform::FileChoiceRequest& request) {
    seen.push_back(request);
    return std::optional<std::string>();
  });
  CWnd parent;
  parent.m_hWnd = Zav::platform::new_headless_window_handle();
  CFileDialog open(TRUE);
  CFileDialog save(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT, nullptr, &parent);
  CFileDialog titled(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, &parent);
  titled.m_ofn.lpstrTitle = "Choose a colour map";
  for (CFileDialog* dialog : {&open, &save, &titled}) EXPECT_EQ(IDCANCEL, dialog->DoModal());
  parent.m_hWnd = nullptr;
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("Open", seen[0].title);
  EXPECT_EQ(nullptr, seen[0].owner);
  EXPECT_EQ("Save As", seen[1].title);
  EXPECT_NE(nullptr, seen[1].owner);
  EXPECT_EQ("Choose a colour map", seen[2].title);
  EXPECT_EQ(seen[1].owner, seen[2].owner);
}

TEST(CFileDialog, CancellingOrNoChooserGivesCancel) {
  {
    ChooserScope scope([](const Zav::platform::FileChoiceRequest&) { return std::optional<std::string>(); });
    CFileDialog dialog(TRUE, "clr");
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_TRUE(dialog.GetPathName().IsEmpty());
  }
  CFileDialog dialog(TRUE, "clr");
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

// Any character a file name can hold is chosen: one the code page lacks
// keeps its escaped form (code_page.h), so the path names the file chosen.
TEST(CFileDialog, ANameWithCharactersTheCodePageLacksIsChosenWhole) {
  const std::string chosen = "/tmp/\xE6\x97\xA5\xE6\x9C\xAC/\xD0\x9A\xD0\xB0.clr";  // 日本/Ка.clr
  ChooserScope scope([&chosen](const Zav::platform::FileChoiceRequest&) -> std::optional<std::string> {
    return chosen;
  });
  CFileDialog dialog(TRUE, "clr");
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(chosen, Zav::platform::OutsidePathToDisk(dialog.GetPathName()));
  EXPECT_EQ("\xD0\x9A\xD0\xB0.clr", Zav::platform::AnsiToUtf8(dialog.GetFileName().GetString()));
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
}

// A name that is not text at all (bytes that are no UTF-8, as a Latin-1
// name from an old archive) keeps those bytes in ANSI text: it is taken, and
// names the file chosen.
TEST(CFileDialog, ANameThatIsNotUtf8IsTakenAsItIs) {
  ChooserScope scope([](const Zav::platform::FileChoiceRequest&) -> std::optional<std::string> {
    return std::string("/tmp/\xFF\xFE.clr");
  });
  CFileDialog dialog(TRUE, "clr");
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("/tmp/\xFF\xFE.clr", Zav::platform::OutsidePathToDisk(dialog.GetPathName()));
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());
}

}  // namespace
