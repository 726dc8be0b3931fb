// The named argument text: building orders items by name and refuses quotes
// and unknown keys; reading follows the quoting rules and drops what the suite
// does not know.
#include "foundation/text/command_line_arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace {

using Keyed = std::map<eCmdLineParamKey, std::string>;
using Named = std::map<std::string, std::string>;

// Checks the text form of named arguments in both directions: a map becomes one line of quoted
// items, and a line is read back into a map. One pair of functions works on plain names, the other
// on eCmdLineParamKey and its names. The two directions differ in strictness: building throws on a
// quote or an unknown key, while reading drops what it cannot use. The last test joins them by
// parsing what was built.
TEST(CommandLineArguments, BuildOrdersItemsByNameWithOneBlankBetween) {
  std::string out = "stale";
  BuildCommandLine(out, {{eCmdLineParamKey::Mode, "live"}, {eCmdLineParamKey::Database, "C:\\x.db"}});
  EXPECT_EQ("--database=\"C:\\x.db\" --mode=\"live\"", out);

  // All four keys are passed out of name order, and the expected text is alphabetical by name.
  BuildCommandLine(out, {{eCmdLineParamKey::ProjectSettings, "p"},
                         {eCmdLineParamKey::ExportFormat, "e"},
                         {eCmdLineParamKey::Mode, "m"},
                         {eCmdLineParamKey::Database, "d"}});
  EXPECT_EQ("--database=\"d\" --export-format=\"e\" --mode=\"m\" --project-settings=\"p\"", out);

  BuildArguments(out, {});
  EXPECT_EQ("", out);
  // Blanks inside a value are kept; only the separator after the last item goes.
  BuildArguments(out, {{"a", " x "}, {"b", ""}});
  EXPECT_EQ("--a=\" x \" --b=\"\"", out);
}

TEST(CommandLineArguments, BuildRefusesQuotesAndEmptiesTheOutput) {
  // The quote sits in a name, in a value, and in the second of two items. The last case shows that
  // a valid first item must not remain in the output when a later one is refused.
  const Named cases[] = {{{"mo\"de", "x"}}, {{"mode", "a\"b"}}, {{"a", "fine"}, {"b", "\""}}};
  for (const Named& pairs : cases) {
    std::string out = "stale";
    try {
      BuildArguments(out, pairs);
      // Without this, a call that throws nothing would skip the message check in the handler.
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ("One of the arguments names and/or values contains a quote (\")", error.what());
    }
    EXPECT_EQ("", out);
  }
}

TEST(CommandLineArguments, UnknownKeyThrowsBeforeTheOutputIsTouched) {
  for (const int value : {-1, 4, 99}) {
    std::string out = "stale";
    // A known key stands beside the unknown one, so a single bad key must reject the whole map.
    const Keyed keyed{{eCmdLineParamKey::Mode, "a"}, {static_cast<eCmdLineParamKey>(value), "b"}};
    try {
      BuildCommandLine(out, keyed);
      ADD_FAILURE() << "no exception for " << value;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ("Supplied argument is not part of eCmdLineParamKey", error.what());
    }
    // Unlike a refused quote, which empties the output, an unknown key leaves the earlier text in
    // place.
    EXPECT_EQ("stale", out) << value;
  }
}

TEST(CommandLineArguments, KeyFromNameIsExact) {
  EXPECT_EQ(eCmdLineParamKey::Mode, CmdLineParamKeyFromName("mode"));
  EXPECT_EQ(eCmdLineParamKey::Database, CmdLineParamKeyFromName("database"));
  EXPECT_EQ(eCmdLineParamKey::ProjectSettings, CmdLineParamKeyFromName("project-settings"));
  EXPECT_EQ(eCmdLineParamKey::ExportFormat, CmdLineParamKeyFromName("export-format"));
  // These differ from a real name only by case, a trailing blank or an underscore for the hyphen,
  // or are empty; none may match.
  for (const char* name : {"MODE", "mode ", "", "export_format"}) {
    EXPECT_THROW(CmdLineParamKeyFromName(name), std::invalid_argument) << name;
  }
}

// An unquoted value runs up to the next -- or the end of the text, which is why a keeps its blank
// in the second case and is empty in --a=--b=c. Inside quotes -- is ordinary text.
TEST(CommandLineArguments, ParseFollowsTheQuotingRules) {
  struct Case {
    const char* text;
    Named expected;
  };
  const Case cases[] = {
      {"prog --mode=\"a b\" --database=C:\\x.db", {{"mode", "a b"}, {"database", "C:\\x.db"}}},
      {"--mode=a --database=b", {{"mode", "a "}, {"database", "b"}}},  // the blank stays
      {"--mode=\"x--y\"", {{"mode", "x--y"}}},
      {"--mode=\"open", {{"mode", "open"}}},                 // unclosed quote runs to the end
      {"--flag --mode=a", {{"flag --mode", "a"}}},           // the name runs to the first '='
      {"--a=1 --a=\"2\"", {{"a", "2"}}},                     // a later value replaces
      {"--a=", {{"a", ""}}},
      {"--a=\"\"", {{"a", ""}}},
      {"--a=--b=c", {{"a", ""}, {"b", "c"}}},
      {"prog only", {}},
      {"--noequals", {}},
      {"--a=1 --broken", {{"a", "1 "}}},                     // a missing '=' ends the reading
      {"", {}},
      {"--", {}},
      {"-", {}},
  };
  for (const Case& c : cases) {
    // The stale entry must be gone afterwards, even when the text holds no argument:
    // ParseArguments replaces the map, whereas ParseCommandLine merges into it.
    Named out{{"stale", "x"}};
    ParseArguments(out, c.text);
    EXPECT_EQ(c.expected, out) << c.text;
  }
}

TEST(CommandLineArguments, ParseCommandLineKeepsOnlyKnownExactNames) {
  Keyed out{{eCmdLineParamKey::ExportFormat, "kept"}, {eCmdLineParamKey::Mode, "old"}};
  ParseCommandLine(out, "prog --flag --mode=a --MODE=b --database=\"d\" --other=\"o\"");
  // "flag --mode" and "MODE" are dropped, so the old mode and export format stay.
  const Keyed expected{
      {eCmdLineParamKey::ExportFormat, "kept"}, {eCmdLineParamKey::Mode, "old"}, {eCmdLineParamKey::Database, "d"}};
  EXPECT_EQ(expected, out);

  Keyed replaced{{eCmdLineParamKey::Mode, "old"}};
  ParseCommandLine(replaced, "--mode=\"new\"");
  EXPECT_EQ("new", replaced.at(eCmdLineParamKey::Mode));
}

TEST(CommandLineArguments, BuiltTextParsesBack) {
  // The values are chosen to be awkward for the reader: a blank, a double hyphen, backslashes, an
  // empty text and an equals sign must all survive because building puts them in quotes.
  const Keyed keyed{{eCmdLineParamKey::Mode, "a b--c"},
                    {eCmdLineParamKey::Database, "C:\\data\\x.db"},
                    {eCmdLineParamKey::ProjectSettings, ""},
                    {eCmdLineParamKey::ExportFormat, "csv=1"}};
  std::string text;
  BuildCommandLine(text, keyed);
  Keyed parsed;
  // A quoted program path goes in front, as on a real command line, and must not turn into an
  // argument.
  ParseCommandLine(parsed, "\"C:\\prog.exe\" " + text);
  EXPECT_EQ(keyed, parsed);
}

}  // namespace
