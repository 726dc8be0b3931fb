// What the settings-dialog tests share: a registry of the test's own with a
// project settings file of a chosen colour scheme behind "Last Project" (the
// project the dialogs load in mode 1), a dialog run with a driver acting as
// the user, and a preview target that records what it is handed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/app/preview_rendering.h"
#include "foundation/settings/project_settings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/control_messages.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/file.h"
#include "platform/win32/message_box.h"
#include "platform/win32/path_mapping.h"
#include "platform/win32/registry.h"
#include "tests/platform/win32/registry_test_folder.h"

namespace zav_dialog_test {

class DialogTest : public zav_test::RegistryFolderTest {
 protected:
  void SetUp() override {
    zav_test::RegistryFolderTest::SetUp();
    Zav::platform::clear_recorded_dialog_failures();
    Zav::platform::clear_recorded_message_boxes();
  }
  void TearDown() override {
    Zav::platform::set_dialog_driver(nullptr);
    EXPECT_TRUE(Zav::platform::recorded_dialog_failures().empty());
    zav_test::RegistryFolderTest::TearDown();
  }

  // Writes a project settings file with colour scheme `scheme` and points
  // "Last Project" at it.
  void UseProject(int scheme) {
    const std::string path = folder() + "/survey.zps";
    {
      CProjectSettings settings(false, 1);
      settings.ColourPalette = scheme;
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      settings.SerializeSettings(ar);
      ar.Close();
      file.Close();
    }
    const std::string windows = Zav::platform::ToBackslashPath(path.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZAV\\Bramid\\2.0\\Project\\Settings", 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Last Project", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(windows.c_str()),
                                            static_cast<DWORD>(windows.size() + 1)));
    RegCloseKey(key);
  }

  // Runs `dialog` modally with `act` as the user; the result of DoModal.
  static INT_PTR Run(CDialog& dialog, std::function<void(CDialog&)> act) {
    Zav::platform::set_dialog_driver(std::move(act));
    const INT_PTR result = dialog.DoModal();
    Zav::platform::set_dialog_driver(nullptr);
    return result;
  }

  static bool Enabled(CDialog& dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE; }
  static bool Checked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
  static CString Text(CDialog& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
  static std::string LastMessage() {
    const auto boxes = Zav::platform::recorded_message_boxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

// A preview target that keeps every call.
class RecordingPreview : public IPreviewRendering {
 public:
  void ApplyWcdPreview(const sWcdSettings& settings) override { applied.push_back(settings); }
  void GetWcdAutoRange(int* minIntensity, int* maxIntensity) override {
    *minIntensity = autoMin;
    *maxIntensity = autoMax;
  }
  std::vector<sWcdSettings> applied;
  int autoMin = -60;
  int autoMax = -10;
};

}  // namespace zav_dialog_test
