// Shared by the project settings tests: a registry and a scratch folder of the
// test's own, a settings event name no other run uses, and the bytes of
// project settings files written and read through the object itself, so each
// test starts from a real file and changes only the bytes it is about.
#pragma once

#include "foundation/settings/project_settings.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/win32/registry.h"
#include "tests/platform/win32/registry_test_folder.h"
#include "tests/support/unique_name.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zav_test {

// Offsets in a version 11 file whose four leading texts and user name are
// empty (each takes its one length byte).
inline constexpr std::size_t kVersionAt = 0;
inline constexpr std::size_t kReservedTextAt = 3;
inline constexpr std::size_t kFolderMaskAt = 5;
inline constexpr std::size_t kUserNameAt = 9;
inline constexpr std::size_t kOption1At = 10;
inline constexpr std::size_t OptionAt(int index) { return kOption1At + 4 * static_cast<std::size_t>(index - 1); }
inline constexpr std::size_t kColourPaletteAt = OptionAt(6);
inline constexpr std::size_t kTableAt = 846;
inline constexpr std::size_t kSurveyTypeAt = 10926;
inline constexpr std::size_t kDescriptionAt = 11186;
inline constexpr std::size_t kOption15At = 13234;
inline constexpr std::size_t kBlock16At = 13238;
inline constexpr std::size_t kJobNumberAt = 13254;
inline constexpr std::size_t kEmptyFileSize = 13255;

using Bytes = std::vector<BYTE>;

inline void PutInt(Bytes& bytes, std::size_t at, std::int32_t value) { std::memcpy(&bytes.at(at), &value, 4); }
inline std::int32_t GetInt(const Bytes& bytes, std::size_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, &bytes.at(at), 4);
  return value;
}

class ProjectSettingsTest : public RegistryFolderTest {
 protected:
  void SetUp() override {
    RegistryFolderTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "zav-project-test-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    disk_ = std::filesystem::canonical(pattern).string();
    event_name_ = UniqueName("settings");
    previous_event_name_ = Zav::project_settings::set_settings_event_name(event_name_);
  }

  void TearDown() override {
    Zav::project_settings::set_settings_event_name(previous_event_name_);
    std::error_code ignored;
    std::filesystem::remove_all(disk_, ignored);
    RegistryFolderTest::TearDown();
  }

  const std::string& EventName() const { return event_name_; }

  // A path below the scratch folder, on disk and in the system's backslash form.
  std::string Disk(const std::string& relative = "") const {
    return relative.empty() ? disk_ : disk_ + "/" + relative;
  }
  std::string Win(const std::string& relative = "") const {
    std::string path = Disk(relative);
    for (char& ch : path) {
      if (ch == '/') ch = '\\';
    }
    return path;
  }

  // The registry value through which an object of `mode` finds its file.
  static void PointRegistryAt(const std::string& path, int mode = 0) {
    const char* key = mode == 1 ? "Software\\ZAV\\Bramid\\2.0\\Project\\Settings" : "Software\\ZAV";
    const char* value = mode == 1 ? "Last Project" : "ProjectSettingsFile 9";
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(handle, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                            static_cast<DWORD>(path.size() + 1)));
    RegCloseKey(handle);
  }

  // The file `settings` writes (through SerializeSettings).
  Bytes Written(CProjectSettings& settings) {
    const std::string path = Win("written.yht");
    {
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store);
      settings.SerializeSettings(ar);
      ar.Close();
      file.Close();
    }
    return ReadBytes(Disk("written.yht"));
  }

  // The bytes of a freshly reset object of `mode`.
  Bytes FreshBytes(int mode = 0) {
    CProjectSettings settings(false, mode);
    return Written(settings);
  }

  // Reads `bytes` into `settings` through SerializeSettings, from a file
  // named `name`; the archive exception's cause, or 0 when none was raised
  // (its text into *text when given).
  int Read(CProjectSettings& settings, const Bytes& bytes, const std::string& name = "read.yht",
           std::string* text = nullptr) {
    WriteBytes(Disk(name), bytes);
    CFile file(Win(name).c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
      settings.SerializeSettings(ar);
    } catch (CArchiveException* error) {
      const int cause = error->m_cause;
      if (text != nullptr) *text = error->m_strFileName.GetString();
      error->Delete();
      ar.Abort();
      return cause;
    }
    ar.Close();
    return 0;
  }

  // Whole-file writes through a rename, so a reader never sees half a file.
  static void WriteBytes(const std::string& path, const Bytes& bytes) {
    const std::string temporary = path + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(temporary, path);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
  }
  static Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string ReadText(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::string disk_;
  std::string event_name_;
  std::string previous_event_name_;
};

}  // namespace zav_test
