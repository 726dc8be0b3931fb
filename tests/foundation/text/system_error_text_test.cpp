// Error texts: the system's sentence with or without its line end, the
// thread's last error for code 0, and the fallback for unknown codes.
#include "foundation/text/system_error_text.h"

#include "platform/win32/last_error.h"

#include <gtest/gtest.h>

#include <string>
#include "tests/support/cstring_text.h"

namespace {

using zav_test::S;

TEST(SystemErrorText, FileNotFoundWithAndWithoutItsLineEnd) {
  const std::string stripped = S(GetErrorText(ERROR_FILE_NOT_FOUND, true));
  const std::string whole = S(GetErrorText(ERROR_FILE_NOT_FOUND, false));
  EXPECT_EQ("The system cannot find the file specified.", stripped);
  EXPECT_EQ(stripped + "\r\n", whole);
}

TEST(SystemErrorText, CodeZeroMeansTheThreadsLastError) {
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(S(GetErrorText(ERROR_ACCESS_DENIED, true)), S(GetErrorText(0, true)));
  EXPECT_EQ("Access is denied.", S(GetErrorText(0, true)));
}

TEST(SystemErrorText, UnknownCodesGiveTheFallback) {
  EXPECT_EQ("Unknown error", S(GetErrorText(0x7FFF1234u, true)));
  EXPECT_EQ("Unknown error", S(GetErrorText(0x7FFF1234u, false)));
}

}  // namespace
