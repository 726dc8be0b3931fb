// Resources of the program: registered bytes read back whole, the built-in
// version resource, and the fallbacks for unknown modules and missing ids.
#include "foundation/files/resource_loading.h"

#include "platform/win32/module_resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

class ResourceLoading : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string data = "line one\r\n\0binary"s;
    Zav::platform::RegisterProgramResource("TEMPLATE", MAKEINTRESOURCEA(101), data.data(),
                                           static_cast<DWORD>(data.size()));
    Zav::platform::RegisterProgramResource("TEMPLATE", MAKEINTRESOURCEA(102), "", 0);  // empty
  }
};

TEST_F(ResourceLoading, BytesOfTheProgramsResource) {
  CByteArray bytes;
  ASSERT_TRUE(LoadResourceBytes(bytes, "TEMPLATE", 101, ""));
  ASSERT_EQ(17, bytes.GetSize());
  EXPECT_EQ('l', bytes[0]);
  EXPECT_EQ(0, bytes[10]);
  EXPECT_TRUE(LoadResourceBytes(bytes, "template", 101, nullptr));           // types ignore case
  EXPECT_TRUE(LoadResourceBytes(bytes, "TEMPLATE", 101, "no-such-module"));  // not loaded: the program's own
  EXPECT_TRUE(LoadResourceBytes(bytes, RT_VERSION, VS_VERSION_INFO, ""));    // the built-in version resource
  EXPECT_GT(bytes.GetSize(), 100);
}

TEST_F(ResourceLoading, FailuresLeaveTheArrayAlone) {
  CByteArray bytes;
  bytes.Add(7);
  EXPECT_FALSE(LoadResourceBytes(bytes, "TEMPLATE", 999, ""));      // no such id
  EXPECT_FALSE(LoadResourceBytes(bytes, "NOTYPE", 101, ""));        // no such type
  EXPECT_FALSE(LoadResourceBytes(bytes, "TEMPLATE", 102, ""));      // empty
  EXPECT_FALSE(LoadResourceBytes(bytes, "TEMPLATE", 101, "KERNEL32.DLL"));  // a module without resources
  EXPECT_FALSE(LoadResourceBytes(bytes, nullptr, 101, ""));
  ASSERT_EQ(1, bytes.GetSize());
  EXPECT_EQ(7, bytes[0]);
}

TEST_F(ResourceLoading, TextOfExactlyTheResourcesLength) {
  CString text("unchanged");
  ASSERT_TRUE(LoadResourceText(text, "TEMPLATE", 101));
  EXPECT_EQ(17, text.GetLength());
  EXPECT_EQ("line one\r\n\0binary"s, std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())));
  text = "unchanged";
  EXPECT_FALSE(LoadResourceText(text, "TEMPLATE", 999));
  EXPECT_EQ(CString("unchanged"), text);
}

}  // namespace
