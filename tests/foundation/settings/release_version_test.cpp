// The release version of a product: the machine's release record first, the
// running program's version resource otherwise, and the message box shown on
// request.
#include "foundation/settings/zav_registry.h"

#include "foundation/files/file_version_reader.h"
#include "platform/win32/message_box.h"
#include "tests/foundation/settings/registry_settings_fixture.h"

#include <string>

namespace {

// Checks which source CZAVRegistry::GetReleaseVersion takes its answer from and what it shows.
// Each test sets up or leaves out a machine record, calls the function, and compares the returned
// text with the message boxes the platform layer has recorded. ProgramRelease works out the
// expected fallback from the same version resource, so the tests hold whether or not the test
// program carries one.
class ReleaseVersionTest : public zav_test::RegistrySettingsTest {
 protected:
  void SetUp() override {
    RegistrySettingsTest::SetUp();
    // Recorded boxes may remain from an earlier test, and the tests here count them exactly.
    Zav::platform::clear_recorded_message_boxes();
  }

  // What the running program's version resource makes of a missing record.
  static std::string ProgramRelease() {
    CFileVersionReader reader;
    reader.Load("");
    CString product;
    CString file;
    reader.GetStringValue("ProductVersion", product);
    reader.GetStringValue("FileVersion", file);
    if (product.IsEmpty()) return std::string();
    // A missing file version is filled with zeros: product version 2.1 alone gives
    // 2.1.0000.00.00.0. Without a product version the result is empty, whatever the file version.
    return std::string(product.GetString()) + "." + (file.IsEmpty() ? "0000.00.00.0" : file.GetString());
  }
};

}  // namespace

TEST_F(ReleaseVersionTest, TheMachinesReleaseRecordComesFirst) {
  PutString(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Sorim\\9.0", "Release Version", "9.0.3.1234");
  CString release;
  EXPECT_TRUE(CZAVRegistry::GetReleaseVersion("Sorim", "9.0", &release, FALSE));
  EXPECT_STREQ("9.0.3.1234", release);
  EXPECT_TRUE(Zav::platform::recorded_message_boxes().empty());

  // A null output pointer is allowed when only the box is wanted.
  EXPECT_TRUE(CZAVRegistry::GetReleaseVersion("Sorim", "9.0", nullptr, TRUE));
  const auto boxes = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Product: Sorim\nVersion: 9.0\nProduct Release Version: 9.0.3.1234", boxes[0].text);
  EXPECT_EQ(MB_ICONINFORMATION, boxes[0].type & MB_ICONMASK);
}

TEST_F(ReleaseVersionTest, WithoutARecordTheProgramsVersionServes) {
  const std::string expected = ProgramRelease();
  CString release("old");
  // Success follows whether the program has a version. On failure the caller's old text is still
  // replaced, by an empty one, and the box shows a placeholder with a warning icon.
  EXPECT_EQ(!expected.empty(), CZAVRegistry::GetReleaseVersion("Bramid", "2.0", &release, TRUE));
  EXPECT_EQ(expected, release.GetString());
  const auto boxes = Zav::platform::recorded_message_boxes();
  ASSERT_EQ(1u, boxes.size());
  const std::string shown = expected.empty() ? "[NOT FOUND]" : expected;
  EXPECT_EQ("Product: Bramid\nVersion: 2.0\nProduct Release Version: " + shown, boxes[0].text);
  EXPECT_EQ(expected.empty() ? MB_ICONEXCLAMATION : MB_ICONINFORMATION, boxes[0].type & MB_ICONMASK);
  // Nothing was created under the machine's root.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZAV\\Bramid"));
}
