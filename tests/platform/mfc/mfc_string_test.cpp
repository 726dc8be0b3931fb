// CString: formatting, case folding that leaves Windows-1252 letters alone,
// clamped extraction, tokenizing, the direct buffer and the string table.
#include "platform/mfc/mfc_string.h"

#include <gtest/gtest.h>

#include "platform/mfc/exception.h"
#include "platform/mfc/string_table.h"

namespace {

// Runs `action` and expects it to throw the framework's invalid-argument exception.
template <typename Action>
void ExpectInvalidArg(Action action) {
  // Framework exceptions are thrown as pointers and released with Delete. ADD_FAILURE does not
  // throw, so a missing exception is reported and the test goes on. An exception of another type
  // is not caught here.
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
}

TEST(CStringFormat, PrintfForms) {
  struct Case {
    const char* expected;
    CString actual;
  };
  auto format = [](auto... args) {
    CString s;
    s.Format(args...);
    return s;
  };
  const CString name("abc");
  // In "%2.2G" the precision counts significant digits, so 123.456 becomes 1.2E+02, and the
  // minimum width of 2 has no effect.
  const Case cases[] = {
      {"42", format("%d", 42)},
      {"-7|x", format("%d|%s", -7, "x")},
      {"abc!", format("%s!", name)},  // a CString passes as its text
      {"18446744073709551615", format("%llu", 18446744073709551615ull)},
      {"1.2E+02", format("%2.2G", 123.456)},
      {"3.14", format("%.2f", 3.14159)},
      {"0042", format("%04d", 42)},
      {"-1234567890123", format("%I64d", -1234567890123ll)},  // Windows size prefix
      {"7", format("%I32u", 7u)},
      {"100%", format("%d%%", 100)},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.actual);
}

TEST(CStringFormat, AppendFormatAndCharArrays) {
  char field[16] = "field";
  CString s("x=");
  s.AppendFormat("%s/%c", field, 'q');
  EXPECT_STREQ("x=field/q", s);
  // Format replaces the whole text where AppendFormat kept the "x=", so an empty result leaves an
  // empty string.
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringCase, FoldsOnlyAsciiLetters) {
  // 0xC4 (A with diaeresis) and 0xE4 (a with diaeresis) must stay as they are.
  CString s("Ab\xC4\xE4z9");
  s.MakeUpper();
  EXPECT_STREQ("AB\xC4\xE4Z9", s);
  s.MakeLower();
  EXPECT_STREQ("ab\xC4\xE4z9", s);
  EXPECT_EQ(0, CString("ABC\xC4").CompareNoCase("abc\xC4"));
  // The same letter in two cases compares unequal here, because neither byte is folded.
  EXPECT_NE(0, CString("\xC4").CompareNoCase("\xE4"));
}

// The results are exactly -1, 0 or 1, not just any value of the right sign. A text that is a
// prefix of the other sorts first. For CompareNoCase, '_' (0x5F) lies between 'A' (0x41) and 'a'
// (0x61), so folding to upper case would turn that result round.
TEST(CStringCompare, StrcmpSignOnUnsignedBytes) {
  EXPECT_EQ(0, CString("abc").Compare("abc"));
  EXPECT_EQ(-1, CString("abc").Compare("abd"));
  EXPECT_EQ(1, CString("abd").Compare("abc"));
  EXPECT_EQ(1, CString("\xE4").Compare("z"));  // bytes compare unsigned
  EXPECT_EQ(-1, CString("ab").Compare("abc"));
  // Folding goes to lower case, so '_' sorts before letters.
  EXPECT_EQ(-1, CString("_").CompareNoCase("A"));
  EXPECT_TRUE(CString("a") < CString("b"));
  EXPECT_TRUE(CString("a") == "a");
  EXPECT_TRUE("b" != CString("a"));
}

// Negative counts act as 0 and large ones stop at the end. A negative start in Mid becomes 0 while
// the count is kept, so Mid(-2, 2) is "He". SpanIncluding stops at the first character outside the
// set, the 'o', and SpanExcluding at the first one inside it, the 'l'.
TEST(CStringExtract, ClampsLikeTheFramework) {
  const CString s("Hello");
  struct Case {
    CString actual;
    const char* expected;
  } cases[] = {
      {s.Left(2), "He"},      {s.Left(-1), ""},       {s.Left(99), "Hello"},
      {s.Right(3), "llo"},    {s.Right(99), "Hello"}, {s.Right(-3), ""},
      {s.Mid(1, 3), "ell"},   {s.Mid(3), "lo"},       {s.Mid(-2, 2), "He"},
      {s.Mid(9), ""},         {s.Mid(2, -1), ""},     {s.Mid(4, 10), "o"},
      {s.SpanIncluding("leH"), "Hell"},                {s.SpanExcluding("lo"), "He"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.expected, c.actual);
}

TEST(CStringSearch, FindAndFriends) {
  const CString s("a,b;c,d");
  EXPECT_EQ(1, s.Find(','));
  EXPECT_EQ(5, s.Find(',', 2));
  // The text has 7 characters, so a start of 7 is its end: nothing is found and nothing is thrown.
  // An empty search text, in contrast, is found at its start index.
  EXPECT_EQ(-1, s.Find(',', 7));
  EXPECT_EQ(2, s.Find("b;c"));
  EXPECT_EQ(3, s.Find("", 3));
  EXPECT_EQ(-1, s.Find("x"));
  EXPECT_EQ(5, s.ReverseFind(','));
  EXPECT_EQ(1, s.FindOneOf(";,"));
  EXPECT_EQ(-1, s.FindOneOf("xyz"));
}

TEST(CStringEdit, ReplaceRemoveInsertDelete) {
  CString s("one two one");
  EXPECT_EQ(2, s.Replace("one", "three"));
  EXPECT_STREQ("three two three", s);
  // An empty search text matches nowhere, so the text stays unchanged and the count is 0.
  EXPECT_EQ(0, s.Replace("", "x"));
  EXPECT_EQ(3, s.Replace('t', 'T'));
  EXPECT_EQ(4, s.Remove('e'));
  EXPECT_STREQ("Thr Two Thr", s);
  // Insert and Delete return the new length: 11 characters become 12, then 14, then 9. The index
  // 99 is taken as the end of the text.
  EXPECT_EQ(12, s.Insert(0, '>'));
  EXPECT_EQ(14, s.Insert(99, "<<"));
  EXPECT_EQ(9, s.Delete(1, 5));  // ">Thr Two Thr<<" loses "Thr T"
  EXPECT_STREQ(">wo Thr<<", s);
  s = "abc";
  EXPECT_STREQ("cba", s.MakeReverse());
}

TEST(CStringEdit, Trim) {
  CString s(" \t x y \r\n");
  EXPECT_STREQ("x y", s.Trim());
  s = "xxabcxx";
  EXPECT_STREQ("abcxx", CString(s).TrimLeft('x'));
  EXPECT_STREQ("xxabc", CString(s).TrimRight('x'));
  // The argument is a set of characters, not a prefix or suffix: x, x and a go from the left, x, x
  // and c from the right. Trim edits in place, so each call works on a copy of `s`.
  EXPECT_STREQ("b", CString(s).Trim("xac"));
  s = "\xA0x\xA0";  // a no-break space is not ASCII white space
  EXPECT_EQ(3, s.Trim().GetLength());
}

TEST(CStringTokenize, WalksTokensAndEnds) {
  const CString s(";;a;bb;;c;");
  int position = 0;
  std::vector<std::string> tokens;
  // Leading and repeated separators are skipped, so no empty tokens appear. The position turns to
  // -1 only on the call that finds no token, which is why it is tested after each call, and the
  // "c" is not lost.
  for (CString token = s.Tokenize(";", position); position != -1; token = s.Tokenize(";", position)) {
    tokens.emplace_back(token.GetString());
  }
  EXPECT_EQ((std::vector<std::string>{"a", "bb", "c"}), tokens);

  position = 0;
  // With no separators the whole rest is one token; the next call returns an empty text and sets
  // the position to -1.
  EXPECT_STREQ("x y", CString("x y").Tokenize("", position));
  EXPECT_STREQ("", CString("x y").Tokenize("", position));
  EXPECT_EQ(-1, position);

  position = -1;
  ExpectInvalidArg([&] { s.Tokenize(";", position); });
}

TEST(CStringBytes, EmbeddedZerosAndBuffer) {
  // The explicit length keeps the zero byte and the 'b'; without it the text would end at the
  // first zero.
  const CString zeros("a\0b", 3);
  EXPECT_EQ(3, zeros.GetLength());
  EXPECT_EQ('b', zeros[2]);
  EXPECT_EQ('\0', zeros.GetAt(3));  // the terminating zero is readable
  ExpectInvalidArg([&] { zeros.GetAt(4); });
  ExpectInvalidArg([&] { zeros.GetAt(-1); });

  CString s("abc");
  // Index 3 can be read but not written, so the terminating zero cannot be overwritten.
  ExpectInvalidArg([&] { s.SetAt(3, 'x'); });
  EXPECT_STREQ("abc", s);

  char* buffer = s.GetBuffer(10);
  // GetBuffer(10) has room for 10 characters and the terminating zero, hence 11. ReleaseBuffer
  // without a length then looks for that zero and finds 7 characters.
  std::snprintf(buffer, 11, "%s", "0123456");
  s.ReleaseBuffer();
  EXPECT_EQ(7, s.GetLength());
  // The buffer is fetched again because the earlier pointer is not to be used after ReleaseBuffer.
  // The text is cut to "01" before the 'Z' is written.
  buffer = s.GetBufferSetLength(2);
  buffer[1] = 'Z';
  s.ReleaseBuffer(2);
  EXPECT_STREQ("0Z", s);
  ExpectInvalidArg([] { CString bad("x", -1); });
}

TEST(CStringWide, ConvertsToWindows1252) {
  // 0x20AC has the byte 0x80 in Windows-1252 and 0x00E9 keeps its value. 0x4E2D has no counterpart
  // and becomes one '?'. The last two units are a surrogate pair, one character, and give a single
  // '?'.
  const wchar_t wide[] = {L'a', 0x20AC, 0x00E9, 0x4E2D, 0xD83D, 0xDE00, 0};
  EXPECT_STREQ("a\x80\xE9??", CString(wide));
}

TEST(CStringTable, LoadStringFromRegisteredTexts) {
  AfxRegisterString(64001, "Hello %s");
  CString s("before");
  EXPECT_FALSE(s.LoadString(64999));
  EXPECT_STREQ("before", s);
  EXPECT_TRUE(s.LoadString(64001));
  EXPECT_STREQ("Hello %s", s);
  // The unsigned first argument selects the overload that takes its format from the string table.
  s.Format(64001u, "world");
  EXPECT_STREQ("Hello world", s);
}

}  // namespace
