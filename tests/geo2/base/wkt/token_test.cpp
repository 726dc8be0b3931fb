// Tokenizer and parser of WKT text: token classes of the tricky spellings and
// the parser's error codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/base/wkt/parser.h"
#include "geo2/base/wkt/tokenizer.h"

namespace {
using namespace Zav::geo2::wkt;
using tc = token_class;

// Cuts WKT text into classified tokens and checks the classes, the parser's error codes and its
// counts. Tokens point into the source string, so the tests keep that string alive and turn tokens
// into pieces, which own their text, before comparing. Which tokens come back depends on the
// parser: a default one keeps them all, others drop chosen classes. The tokenizer itself is driven
// by hand near the end, where advance() tells whether scan() has to follow.
struct piece {
    std::string text;
    token_class cls;
    friend bool operator==(const piece& a, const piece& b) { return a.text == b.text && a.cls == b.cls; }
};

// Googletest prints a failed comparison with this; it stands in the namespace of piece so that
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const piece& p)
{
    return os << "{\"" << p.text << "\"," << static_cast<int>(p.cls) << "}";
}

// Copies the characters out of the tokens, so the result stays valid when the source text is gone.
std::vector<piece> pieces(const std::vector<token>& tokens)
{
    std::vector<piece> out;
    for (const token& t : tokens)
        out.push_back({std::string(t.text()), t.cls});
    return out;
}

// Every token, blanks included (nothing dropped).
std::vector<piece> all_tokens(const std::string& text)
{
    // A parser built without a drop list keeps blanks and brackets; the tokens refer to the
    // caller's text, which outlives this call.
    parser p;
    return pieces(p.parse(text));
}

struct tokenizer_case {
    const char* name;
    std::string text;
    std::vector<piece> expected;
};

TEST(WktTokenizer, ClassesOfTrickySpellings)
{
    // A quoted text gives three tokens, opening quote, text and closing quote, and the middle one
    // appears even with length 0, so an empty name still counts as a value. Text that ends inside
    // the quotes lacks just the closing token. A date is recognised by a minus in fifth place:
    // "2019-05-01" is one token, while "201-05" splits into 201 and the signed number -05.
    const std::vector<tokenizer_case> cases = {
        {"number then word", "12abc", {{"12", tc::number}, {"abc", tc::word}}},
        {"exponent is one token", "1.5e-3", {{"1.5e-3", tc::number_exponent}}},
        {"second point ends the fraction", "1.2.3",
         {{"1.2", tc::number_fraction}, {".", tc::unclassified}, {"3", tc::number}}},
        {"date and time", "2019-05-01T10:00:00Z", {{"2019-05-01T10:00:00Z", tc::date_time}}},
        {"date only", "2019-05-01", {{"2019-05-01", tc::date_time}}},
        {"minus not fifth makes two numbers", "201-05", {{"201", tc::number}, {"-05", tc::number}}},
        {"signed numbers", "-1,+1", {{"-1", tc::number}, {",", tc::comma}, {"+1", tc::number}}},
        {"star between words", "x*y", {{"x", tc::word}, {"*", tc::unclassified}, {"y", tc::word}}},
        {"unclassified run joins the blank", "* PROJCS", {{"* ", tc::blank}, {"PROJCS", tc::word}}},
        {"doubled quote stays in the text", "\"ab\"\"c\"",
         {{"\"", tc::open_quote}, {"ab\"\"c", tc::quoted_text}, {"\"", tc::close_quote}}},
        {"empty quoted text", "\"\",",
         {{"\"", tc::open_quote}, {"", tc::quoted_text}, {"\"", tc::close_quote}, {",", tc::comma}}},
        {"empty quoted text at the end", "\"\"",
         {{"\"", tc::open_quote}, {"", tc::quoted_text}, {"\"", tc::close_quote}}},
        {"text ending inside quotes", "\"abc", {{"\"", tc::open_quote}, {"abc", tc::quoted_text}}},
        {"quoted text opening with a doubled quote", "\"\"\"x\"",
         {{"\"", tc::open_quote}, {"\"\"x", tc::quoted_text}, {"\"", tc::close_quote}}},
        {"bytes of 128 and more are other characters", "a\xC2\xB0",
         {{"a", tc::word}, {"\xC2\xB0", tc::unclassified}}},
        {"underscore starts a word", "_a1", {{"_a1", tc::word}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(all_tokens(c.text), c.expected) << c.name;
}

TEST(WktTokenizer, TokensReferToTheSourceWithoutCopying)
{
    // The string needs a name, since every token keeps its address; tokens of a temporary would be
    // left pointing at freed memory.
    const std::string text = "UNIT[\"metre\",1]";
    parser p;
    const auto tokens = p.parse(text);
    ASSERT_FALSE(tokens.empty());
    for (const token& t : tokens)
        EXPECT_EQ(t.source, &text);
    EXPECT_EQ(tokens[0].offset, 0u);
    EXPECT_EQ(tokens[0].length, 4u);
}

TEST(WktToken, EqualityByRangeOrText)
{
    const std::string a = "AB AB";
    const std::string b = "AB";
    EXPECT_EQ(token(&a, 0, 2, tc::word), token(&b, 0, 2, tc::word));    // different texts, same characters
    EXPECT_EQ(token(&a, 0, 2, tc::word), token(&a, 3, 2, tc::word));    // same text, other range, same characters
    EXPECT_FALSE(token(&a, 0, 2, tc::word) == token(&a, 0, 1, tc::word));
    // A default token has no source and still compares as empty text.
    EXPECT_TRUE(token() == std::string_view());
    EXPECT_FALSE(token() == std::string_view("x"));
    EXPECT_TRUE(token(&a, 5, 0, tc::word) == std::string_view());
    EXPECT_EQ(token(&b, 1, 10, tc::word).text(), "B");  // clipped at the end of the source
}

struct error_case {
    std::string text;
    parse_error expected;
};

TEST(WktParser, ErrorCodes)
{
    // In "A[1]][" two brackets open and two close, yet the result is an unclosed bracket: a stray
    // "]" does not make up for a later "[". A quoted text in front of a bracket is no keyword, so
    // "x"[1] is refused like [1].
    const std::vector<error_case> cases = {
        {"", parse_error::no_error},
        {"A[1]", parse_error::no_error},
        {"A[1", parse_error::unclosed_bracket},
        {"A[1]]", parse_error::unmatched_close},
        {"[1]", parse_error::bracket_without_keyword},
        {"\"x\"[1]", parse_error::bracket_without_keyword},
        {"A[1]][", parse_error::unclosed_bracket},       // decided last
        {"[1]]", parse_error::unmatched_close},          // a later error overwrites
        {"A (1)", parse_error::no_error},
    };
    for (const auto& c : cases) {
        // Each case gets a new parser, so an error cannot carry over from the case before.
        parser p = read_only_tree_parser();
        p.parse(c.text);
        EXPECT_EQ(p.error(), c.expected) << c.text;
    }
}

TEST(WktParser, ExtraClosingBracketIsKept)
{
    parser p = read_only_tree_parser();
    const std::string text = "A[1]]";
    const auto tokens = p.parse(text);
    // No opening bracket is expected: this parser drops it, as the keyword already marks where an
    // object starts. Closing brackets stay because they mark its end, and the stray one stays as
    // well, though error() reports it.
    EXPECT_EQ(pieces(tokens), (std::vector<piece>{{"A", tc::keyword}, {"1", tc::number},
                                                  {"]", tc::close_bracket}, {"]", tc::close_bracket}}));
}

TEST(WktParser, BlankBeforeBracketStillMakesAKeyword)
{
    parser p = read_only_tree_parser();
    parser q = read_only_tree_parser();
    const std::string spaced_text = "A (1)";
    const std::string tight_text = "A[1]";
    auto spaced = pieces(p.parse(spaced_text));
    auto tight = pieces(q.parse(tight_text));
    ASSERT_EQ(spaced.size(), tight.size());
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        // Classes must agree at each position, but ")" and "]" differ as text, so closing brackets
        // are left out of the text comparison.
        EXPECT_EQ(spaced[i].cls, tight[i].cls);
        if (spaced[i].cls != tc::close_bracket) {
            EXPECT_EQ(spaced[i].text, tight[i].text);
        }
    }
    EXPECT_EQ(p.keyword_count(), 1);
}

TEST(WktParser, CountsKeywordsAndDepth)
{
    parser p = editable_tree_parser();
    std::int32_t depth = 0;
    const std::string text = "A[B[C[1]],D[2]]";
    const auto tokens = p.parse(text, depth);
    // A, B, C and D make four keywords. The deepest chain is A, B, C, hence depth 3; D sits at
    // depth 2 and does not lower it. The same depth comes back through the reference argument and
    // through max_depth().
    EXPECT_EQ(p.keyword_count(), 4);
    EXPECT_EQ(depth, 3);
    EXPECT_EQ(p.max_depth(), 3);
    EXPECT_EQ(tokens.front().cls, tc::keyword);
    EXPECT_EQ(tokens[1].cls, tc::open_bracket);  // the editable tree keeps opening brackets
}

TEST(WktParser, DropListIgnoresUnknownClassesAndKeepsUnclassified)
{
    parser p{13, 20, -1, 0};  // only the blank class is a real drop
    // Just the blank between b and c is lost; the star touches no blank and stays a token of its
    // own.
    const std::string star = "a*b c";
    const std::string spaced = "a * b";
    EXPECT_EQ(pieces(p.parse(star)),
              (std::vector<piece>{{"a", tc::word}, {"*", tc::unclassified}, {"b", tc::word}, {"c", tc::word}}));
    // an unclassified run followed by a blank is part of the blank, dropped with it
    EXPECT_EQ(pieces(p.parse(spaced)), (std::vector<piece>{{"a", tc::word}, {"b", tc::word}}));
}

}  // namespace

namespace {
using namespace Zav::geo2::wkt;

TEST(WktTokenizer, AdvanceAsksForScanOnlyWhenTheTokenMayGrow)
{
    const std::string text = "A[\"b\"]";
    tokenizer t;
    // The tokenizer is given the address of the text, so the string must live as long as it is
    // used.
    t.set_source(&text);
    // advance() moves to the next token and returns true while that token's end is still unknown;
    // scan() then finds the end. Reading current() between the two would show an unfinished token.
    EXPECT_TRUE(t.advance());  // start: classified by scanning
    t.scan();
    EXPECT_EQ(t.current().text(), "A");
    EXPECT_FALSE(t.advance());  // "[" is known and one character long
    EXPECT_EQ(t.current().cls, token_class::open_bracket);
    EXPECT_TRUE(t.advance());
    t.scan();
    EXPECT_EQ(t.current().cls, token_class::open_quote);
    EXPECT_TRUE(t.advance());  // the quoted text grows
    t.scan();
    EXPECT_EQ(t.current().text(), "b");
    EXPECT_FALSE(t.advance());
    EXPECT_EQ(t.current().cls, token_class::close_quote);
    // Takes the closing quote from length 1 to 0.
    t.step_back();
    EXPECT_EQ(t.current().length, 0u);
    t.step_back();  // an empty token stays empty
    EXPECT_EQ(t.current().length, 0u);
    EXPECT_TRUE(is_sign('-') && is_sign('+') && !is_sign('*'));
    EXPECT_TRUE(is_double_quote('"') && !is_double_quote('\''));
}

TEST(WktTokenizer, NoSourceGivesNoTokens)
{
    tokenizer t;
    // Even without a source the usual order works: advance() asks for a scan, which ends at once,
    // so a loop testing at_end() stops.
    EXPECT_TRUE(t.advance());
    t.scan();
    EXPECT_TRUE(t.at_end());
    EXPECT_EQ(t.current().text(), "");
}

}  // namespace
