// The wildcard conversion: every expression character escaped, then the two
// wildcard characters turned into their expression forms.
#include "foundation/text/wildcard_to_regex.h"

#include <gtest/gtest.h>

TEST(WildcardToRegex, EscapesThenExpandsWildcards) {
  struct Case {
    const char* pattern;
    const char* regex;
  };
  const Case cases[] = {
      {"*.txt", ".*\\.txt"},
      {"a?b(1)", "a.b\\(1\\)"},
      {"", ".*"},
      {"*\\egm96.gtx", ".*\\\\egm96\\.gtx"},
      {"^a$|[b]+/c", "\\^a\\$\\|\\[b\\]\\+\\/c"},
      {"\\*", "\\\\.*"},  // a literal backslash followed by any run
  };
  for (const Case& c : cases) EXPECT_EQ(c.regex, WildcardToRegex(c.pattern)) << c.pattern;
}
