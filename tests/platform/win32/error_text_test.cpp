// The system's message texts: English, ending in "\r\n", through an allocated
// or a caller's buffer, with Windows' errors for unknown codes, other
// languages and small buffers.
#include "platform/win32/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kSystemFlags =
    FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;

// The text as the system-error helper of the older code asks for it.
std::string SystemText(DWORD code, DWORD language = 0x0400) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer to
  // fill in, hence the cast; the size of 0 is then only a minimum.
  const DWORD length = FormatMessageA(kSystemFlags, nullptr, code, language, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  // Returning before LocalFree keeps the last error of the failed call for the caller to check.
  if (length == 0) return "<none>";
  std::string result(text, length);
  EXPECT_EQ(nullptr, LocalFree(text));
  return result;
}

}  // namespace

TEST(ErrorText, SystemTextsAreEnglishWithTheirLineEnd) {
  struct Case {
    DWORD code;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
      {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
      {ERROR_SHARING_VIOLATION,
       "The process cannot access the file because it is being used by another process.\r\n"},
      {ERROR_FILE_EXISTS, "The file exists.\r\n"},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
      {ERROR_NO_UNICODE_TRANSLATION,
       "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
      {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},  // the insert is kept
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, SystemText(c.code)) << c.code;
}

TEST(ErrorText, EveryErrnoMappingHasAText) {
  // Runs through 1 to 133, including numbers Linux leaves unused, such as 41, so the mapping needs
  // a fallback code that has a text too.
  for (int error = 1; error < 134; ++error) {
    const DWORD code = Zav::platform::Win32ErrorFromErrno(error);
    EXPECT_NE("<none>", SystemText(code)) << "errno " << error << " -> " << code;
  }
}

TEST(ErrorText, UnknownCodesAndOtherLanguagesHaveNoText) {
  SetLastError(0);
  EXPECT_EQ("<none>", SystemText(987654));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND), GetLastError());
  EXPECT_EQ("<none>", SystemText(ERROR_FILE_NOT_FOUND, 0x0407));  // German
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND), GetLastError());
  // 0x0409 is US English and 0 is language-neutral; both must find the text, as must SystemText's
  // default of 0x0400.
  EXPECT_NE("<none>", SystemText(ERROR_FILE_NOT_FOUND, 0x0409));
  EXPECT_NE("<none>", SystemText(ERROR_FILE_NOT_FOUND, 0));
}

TEST(ErrorText, CallersBufferMustHoldTheText) {
  const std::string expected = "Access is denied.\r\n";
  char buffer[64];
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  EXPECT_EQ(expected.size(), FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer, nullptr));
  EXPECT_EQ(expected, std::string(buffer));
  // The text is 19 characters with its line end, so a size of 19 leaves no room for the
  // terminating null and the call must fail. On success the returned length leaves that null out.
  EXPECT_EQ(0u, FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer,
                               static_cast<DWORD>(expected.size()), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  // Without FORMAT_MESSAGE_IGNORE_INSERTS an insert needs arguments we do not take.
  EXPECT_EQ(0u, FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_BAD_EXE_FORMAT, 0, buffer, sizeof buffer,
                               nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // This text holds no insert, so it succeeds even without FORMAT_MESSAGE_IGNORE_INSERTS.
  EXPECT_EQ(expected.size(),
            FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer, nullptr));
}

TEST(ErrorText, LocalMemory) {
  // LPTR asks for fixed, zeroed memory, so the handle can be used directly as a pointer. LocalFree
  // returns null on success.
  auto* zeroed = static_cast<unsigned char*>(LocalAlloc(LPTR, 16));
  ASSERT_NE(nullptr, zeroed);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0, zeroed[i]);
  EXPECT_EQ(nullptr, LocalFree(zeroed));
  EXPECT_EQ(nullptr, LocalFree(nullptr));
}
