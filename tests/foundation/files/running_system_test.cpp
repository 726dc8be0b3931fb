// The distribution's name from os-release text as the distributions write
// it and as a damaged or hostile file might, and the kernel's name.
#include "foundation/files/running_system.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace {

struct NameCase {
  const char* text;
  const char* name;
};

class OsReleaseName : public ::testing::TestWithParam<NameCase> {};

TEST_P(OsReleaseName, IsReadAsWritten) {
  const NameCase& c = GetParam();
  EXPECT_EQ(c.name, Zav::os_release_name(c.text)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OsReleaseName,
    ::testing::Values(
        NameCase{"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
                 "Debian GNU/Linux 12 (bookworm)"},
        NameCase{"NAME=Fedora\nVERSION_ID=39\n", "Fedora"},                       // no PRETTY_NAME
        NameCase{"NAME='Arch Linux'\nPRETTY_NAME=''\n", "Arch Linux"},            // an empty one
        NameCase{"PRETTY_NAME=\"a \\\"b\\\" \\\\ \\$c \\`d\\` \\n\"", "a \"b\" \\ $c `d` \\n"},
        NameCase{"PRETTY_NAME='it\\'s'", "it\\'s"},                              // no escapes in single quotes
        NameCase{"PRETTY_NAME=\"Ubuntu 22.04\"\r\n", "Ubuntu 22.04"},             // a Windows line end
        NameCase{"  PRETTY_NAME=Indented\n", "Indented"},
        NameCase{"# PRETTY_NAME=\"comment\"\nNAME=Real\n", "Real"},
        NameCase{"PRETTY_NAME=\"first\"\nPRETTY_NAME=\"second\"\n", "second"},
        NameCase{"PRETTY_NAME=\"bell\a and\x1b[31m escape\"", "bell and[31m escape"},  // control characters left out
        NameCase{"PRETTY_NAME=\"unclosed\n", "\"unclosed"},
        NameCase{"PRETTY_NAMES=\"other key\"\nXPRETTY_NAME=x\n", ""},
        NameCase{"", ""}, NameCase{"=\n=\"\"\nPRETTY_NAME\n", ""}));

TEST(OsReleaseNameLength, IsCutBeforeACharacter) {
  // 199 bytes, then a two-byte character that would end past the limit.
  const std::string value = std::string(Zav::kRunningSystemNameMax - 1, 'x') + "\xc3\xa9" + "tail";
  const std::string name = Zav::os_release_name("PRETTY_NAME=\"" + value + "\"\n");
  EXPECT_EQ(std::string(Zav::kRunningSystemNameMax - 1, 'x'), name);
}

TEST(RunningSystem, TheKernelIsNamedAsUnameNamesIt) {
  utsname names{};
  ASSERT_EQ(0, ::uname(&names));
  EXPECT_EQ(std::string(names.sysname) + " " + names.release, Zav::kernel_name_and_release());
}

}  // namespace
