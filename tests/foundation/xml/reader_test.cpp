// Tests of the pull reader: node sequences, chunking, attributes and the move
// operations, the reading helpers, and the errors for bad input.
#include "foundation/xml/reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Zav::xml::reader;

// One node as the queries see it.
struct row {
  // Written as numbers in the tables, which pins the values themselves: 2 comment, 5 start tag, 6
  // end tag, 12 processing instruction, 14 text, 15 whitespace and 16 declaration.
  int kind;
  std::string name;
  // A start tag counts itself and an end tag no longer does, so the root gives 1 at its start and
  // 0 at its end. Text and comments have the depth of the element around them.
  int depth;
  std::string value;
  bool operator==(const row&) const = default;
};

// GoogleTest finds this operator through the type of row and uses it to print rows that differ.
std::ostream& operator<<(std::ostream& out, const row& r) {
  return out << "(" << r.kind << ", \"" << r.name << "\", " << r.depth << ", \"" << r.value << "\")";
}

// Every node of `document` until read() gives false.
std::vector<row> walk(const std::string& document) {
  std::istringstream in(document);
  reader r(in);
  std::vector<row> rows;
  while (r.read()) rows.push_back({r.node_type(), r.name(), r.depth(), r.value()});
  EXPECT_FALSE(r.read()) << "the reader stays at the end";
  return rows;
}

// The whole node sequence is compared, so a new row must list the whitespace nodes and the end
// tags as well.
struct sequence_case {
  const char* what;
  std::string document;
  std::vector<row> expected;
};

class ReaderSequence : public testing::TestWithParam<sequence_case> {};

TEST_P(ReaderSequence, GivesTheNodesInOrder) {
  EXPECT_EQ(walk(GetParam().document), GetParam().expected) << GetParam().what;
}

// Element names carry their namespace in front with a colon, as in urn:x:k. XML turns the line end
// \r\n into \n before the text is reported, and &#10; adds a line break to the same run. In the
// Latin-1 row the single byte E9 comes out as the two UTF-8 bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Documents, ReaderSequence,
    testing::Values(
        // The end of an empty element must come as a node of its own.
        sequence_case{"empty element", "<a x=\"1\"/>", {{5, "a", 1, ""}, {6, "a", 0, ""}}},
        // Declaration text: exact, no blank when the encoding is missing.
        sequence_case{"declaration with encoding",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
                      {{16, "xml", 0, "version=\"1.0\" encoding=\"UTF-8\""}, {5, "r", 1, ""}, {6, "r", 0, ""}}},
        sequence_case{"declaration without encoding",
                      "<?xml version=\"1.0\"?><r/>",
                      {{16, "xml", 0, "version=\"1.0\""}, {5, "r", 1, ""}, {6, "r", 0, ""}}},
        // Expat hands out the line break and the indentation separately; they
        // are one whitespace node.
        sequence_case{"indented child",
                      "<r>\n  <k/>\n</r>",
                      {{5, "r", 1, ""},
                       {15, "", 1, "\n  "},
                       {5, "k", 2, ""},
                       {6, "k", 1, ""},
                       {15, "", 1, "\n"},
                       {6, "r", 0, ""}}},
        // A multi-line text with an entity is one text node, line breaks kept.
        sequence_case{"text run over lines and entities",
                      "<r>one\r\n two &amp; three&#10;</r>",
                      {{5, "r", 1, ""}, {14, "", 1, "one\n two & three\n"}, {6, "r", 0, ""}}},
        sequence_case{"CDATA joins the run",
                      "<r>a<![CDATA[<b>]]>c</r>",
                      {{5, "r", 1, ""}, {14, "", 1, "a<b>c"}, {6, "r", 0, ""}}},
        // Markup ends a run: comment and processing instruction nodes.
        sequence_case{"comments and processing instruction",
                      "<!--c--><r>x<?t d?>y</r><!--e-->",
                      {{2, "", 0, "c"},
                       {5, "r", 1, ""},
                       {14, "", 1, "x"},
                       {12, "t", 1, "d"},
                       {14, "", 1, "y"},
                       {6, "r", 0, ""},
                       {2, "", 0, "e"}}},
        sequence_case{"default namespace",
                      "<r xmlns=\"urn:x\"><k/></r>",
                      {{5, "urn:x:r", 1, ""}, {5, "urn:x:k", 2, ""}, {6, "urn:x:k", 1, ""}, {6, "urn:x:r", 0, ""}}},
        // Texts are UTF-8 whatever the document's encoding.
        sequence_case{"latin-1 document",
                      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>",
                      {{16, "xml", 0, "version=\"1.0\" encoding=\"ISO-8859-1\""},
                       {5, "r", 1, ""},
                       {14, "", 1, "\xC3\xA9"},
                       {6, "r", 0, ""}}}));

TEST(ReaderNames, NamespacePartsAndAttributeLookups) {
  std::istringstream in("<r xmlns=\"urn:x\" xmlns:p=\"urn:p\"><k p:y=\"7\" z=\"8\"/></r>");
  reader r(in);
  // The first read gives r and the second k, whose attributes are looked up below.
  ASSERT_TRUE(r.read());
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.local_name(), "k");
  EXPECT_EQ(r.namespace_uri(), "urn:x");
  EXPECT_EQ(r.name(), "urn:x:k");
  EXPECT_EQ(r.get_attribute("urn:p", "y"), "7");
  EXPECT_EQ(r.get_attribute("urn:p|y"), "7") << "the reported name";
  EXPECT_EQ(r.get_attribute("z"), "8") << "an unprefixed attribute is in no namespace";
  // The default namespace urn:x applies to the element k but not to its attribute z, so asking for
  // z in that namespace fails.
  EXPECT_THROW(r.get_attribute("urn:x", "z"), reader::attribute_out_of_range);
  EXPECT_THROW(r.get_attribute("y"), reader::attribute_out_of_range);

  // The arguments are in the opposite order to get_attribute: here the local name comes first and
  // the namespace second. Both are strings, so a swap compiles.
  ASSERT_TRUE(r.move_to_attribute("y", "urn:p"));
  EXPECT_EQ(r.node_type(), reader::kAttribute);
  EXPECT_EQ(r.name(), "urn:p|y");
  EXPECT_EQ(r.value(), "7");

  // The namespace part is that of the last element, also on a later node.
  std::istringstream in2("<p:r xmlns:p=\"urn:p\"><!--c--></p:r>");
  reader r2(in2);
  ASSERT_TRUE(r2.read());
  ASSERT_TRUE(r2.read());
  EXPECT_EQ(r2.node_type(), reader::kComment);
  // Only the namespace is carried over to the comment; its local name is empty. Check the node
  // kind before relying on the namespace.
  EXPECT_EQ(r2.namespace_uri(), "urn:p");
  EXPECT_EQ(r2.local_name(), "");
}

TEST(ReaderChunks, DocumentOfExactlyOneChunkParsesAnEmptyLastChunk) {
  // The fixed markup takes 14 characters. Filling the comment with kChunkSize - 14 letters makes
  // the document exactly one chunk long.
  const std::string frame = "<r><!----></r>";
  std::string document = "<r><!--" + std::string(reader::kChunkSize - frame.size(), 'p') + "--></r>";
  ASSERT_EQ(document.size(), reader::kChunkSize);
  const auto kinds = [](const std::vector<row>& rows) {
    std::vector<int> k;
    for (const auto& r : rows) k.push_back(r.kind);
    return k;
  };
  // The full chunk is not the last; the extra step parses the empty one.
  EXPECT_EQ(kinds(walk(document)), (std::vector<int>{5, 2, 6, 10}));
  // Index 7 is the first letter after the seven characters <r><!--. Without it the document is one
  // byte short of a chunk, so the first chunk is known to be the last and the extra step goes
  // away.
  document.erase(7, 1);
  EXPECT_EQ(kinds(walk(document)), (std::vector<int>{5, 2, 6}));
}

TEST(ReaderChunks, ChunkEndingInsideATagCompletesNoNode) {
  // The document is 2009 bytes long, so a first chunk of 1024 bytes ends inside the attribute
  // value.
  const std::string long_value(2000, 'v');
  std::istringstream in("<r a=\"" + long_value + "\"/>");
  reader r(in);
  // True means that a step was made, not that a node is ready. Callers of read() must expect kNone
  // in the middle of a document and go on reading.
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.node_type(), reader::kNone);
  EXPECT_EQ(r.name(), "");
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.node_type(), reader::kElement);
  EXPECT_EQ(r.get_attribute("a"), long_value);
  // The end of the empty element was met in the same chunk as its start, yet it takes a read of
  // its own.
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.node_type(), reader::kEndElement);
  EXPECT_FALSE(r.read());
}

// Long unfinished tokens are fed in growing chunks: the nodes are those of
// any chunking, only the steps that complete nothing become few, and after
// the token the chunks are small again.
TEST(ReaderChunks, LongTokensKeepTheirNodesWithFewEmptySteps) {
  const std::string attribute(300000, 'v');
  const std::string comment(100000, 'c');
  const std::vector<row> rows =
      walk("<r><x a=\"" + attribute + "\"/><!--" + comment + "--><y>t</y>" + std::string(3000, ' ') + "</r>");
  std::vector<row> nodes;
  int empty_steps = 0;
  for (const row& r : rows) {
    // Empty steps are counted apart because their number depends on the chunk sizes, while the
    // other nodes must not.
    if (r.kind == reader::kNone) {
      ++empty_steps;
    } else {
      nodes.push_back(r);
    }
  }
  // A row has no attributes, so the long value of x is not compared here, only that its element is
  // complete and in place.
  EXPECT_EQ(nodes, (std::vector<row>{{5, "r", 1, ""},
                                     {5, "x", 2, ""},
                                     {6, "x", 1, ""},
                                     {2, "", 1, comment},
                                     {5, "y", 2, ""},
                                     {14, "", 2, "t"},
                                     {6, "y", 1, ""},
                                     {15, "", 1, std::string(3000, ' ')},
                                     {6, "r", 0, ""}}));
  // 1024-byte chunks throughout would take about 390 empty steps.
  EXPECT_LE(empty_steps, 30);
  EXPECT_GE(empty_steps, 2);  // the blank run after <y> still takes 1024-byte steps
}

TEST(ReaderChunks, TextRunSpanningChunksIsOneNode) {
  std::string text;
  // The lines add up to 4390 characters, more than four chunks of 1024 bytes, with a line break in
  // every few characters. The pieces must be joined both over Expat's calls and over the reader's
  // steps.
  for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\n";
  std::istringstream in("<r><t>" + text + "</t></r>");
  reader r(in);
  std::string got;
  EXPECT_TRUE(r.read_element_text("t", got));
  EXPECT_EQ(got, text);
}

class ReaderAttributes : public testing::Test {
 protected:
  // The stream must be declared before the reader, since members are built in this order and the
  // reader is given the stream.
  std::istringstream in{"<r a=\"1\" b=\"\" c=\"3\"><e/>t</r>"};
  reader r{in};
  // A fatal failure here keeps the test body from running, so each test can rely on standing on
  // the start tag of r.
  void SetUp() override { ASSERT_TRUE(r.read()); }
};

TEST_F(ReaderAttributes, LookupsDoNotMoveTheReader) {
  EXPECT_TRUE(r.has_attributes());
  EXPECT_EQ(r.attribute_count(), 3);
  // Indices count from 0 in the order of the start tag.
  EXPECT_EQ(r.get_attribute(0), "1");
  EXPECT_EQ(r.get_attribute(2), "3");
  // An empty attribute counts as present for get_attribute, which raises only for a missing one.
  EXPECT_EQ(r.get_attribute("b"), "");
  EXPECT_EQ(r.node_type(), reader::kElement);
  EXPECT_FALSE(r.move_to_next_attribute()) << "only on an attribute";
  EXPECT_EQ(r.name(), "r");
}

TEST_F(ReaderAttributes, MissingAttributeRaisesOutOfRange) {
  // With three attributes, 3 is the first index past the end and -1 lies below the range.
  for (int index : {3, -1}) {
    try {
      // A try block instead of EXPECT_THROW, because the message is checked too.
      r.get_attribute(index);
      ADD_FAILURE() << "index " << index;
    } catch (const reader::attribute_out_of_range& e) {
      EXPECT_STREQ(e.what(), "xml::reader::get_attribute: index out of range");
    }
  }
  EXPECT_THROW(r.get_attribute("A"), reader::attribute_out_of_range) << "names compare byte for byte";
  EXPECT_THROW(r.get_attribute("urn:x", "a"), reader::attribute_out_of_range);
}

// Follows one reader through its attribute positions. The moves change what node_type(), name()
// and value() report while the reader stays on the same start tag, so the order of these calls
// matters.
TEST_F(ReaderAttributes, MoveOperationsWalkTheAttributes) {
  ASSERT_TRUE(r.move_to_first_attribute());
  EXPECT_EQ(r.node_type(), reader::kAttribute);
  EXPECT_EQ(r.local_name(), "a");
  EXPECT_EQ(r.value(), "1");
  EXPECT_TRUE(r.has_value());
  EXPECT_TRUE(r.has_attributes());
  ASSERT_TRUE(r.move_to_next_attribute());
  EXPECT_EQ(r.name(), "b");
  // An empty value counts as no value, even though the reader stands on an existing attribute.
  EXPECT_FALSE(r.has_value());
  ASSERT_TRUE(r.move_to_next_attribute());
  EXPECT_EQ(r.value(), "3");
  // Running off the end does not lead back to the element: the reader is then on no attribute, and
  // starting over needs move_to_element() first.
  EXPECT_FALSE(r.move_to_next_attribute());
  EXPECT_EQ(r.value(), "") << "past the last attribute";
  EXPECT_FALSE(r.move_to_first_attribute()) << "only on a start tag";

  ASSERT_TRUE(r.move_to_element());
  EXPECT_EQ(r.node_type(), reader::kElement);
  EXPECT_EQ(r.name(), "r");
  // False because the reader is already on the element and has nothing to leave.
  EXPECT_FALSE(r.move_to_element());

  // Moves by index or name work from the element and also straight from another attribute, as the
  // next move from b to c shows.
  ASSERT_TRUE(r.move_to_attribute(1));
  EXPECT_EQ(r.name(), "b");
  ASSERT_TRUE(r.move_to_attribute("c"));
  EXPECT_EQ(r.value(), "3");
  EXPECT_FALSE(r.move_to_attribute("q"));
  EXPECT_FALSE(r.move_to_attribute(3));
  EXPECT_FALSE(r.move_to_attribute(-1));
  EXPECT_EQ(r.node_type(), reader::kAttribute) << "a failed move keeps the kind";

  // The next read leaves the attributes behind.
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.name(), "e");
  EXPECT_TRUE(r.has_attributes()) << "a start tag without attributes still has a list";
  EXPECT_EQ(r.attribute_count(), 0);
  EXPECT_FALSE(r.move_to_first_attribute());
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.node_type(), reader::kEndElement);
  // Having a list depends on the node kind, so the end tag of e has none while its start tag had
  // an empty one. Use attribute_count() to learn whether there is anything to read.
  EXPECT_FALSE(r.has_attributes());
  ASSERT_TRUE(r.read());
  EXPECT_EQ(r.node_type(), reader::kText);
  EXPECT_FALSE(r.has_attributes());
  EXPECT_EQ(r.attribute_count(), 0);
  EXPECT_THROW(r.get_attribute(0), reader::attribute_out_of_range);
  EXPECT_FALSE(r.move_to_attribute(0));
  std::string value = "stale";
  // The output is cleared on failure, so a value from an earlier call cannot be taken for this
  // one.
  EXPECT_FALSE(r.try_get_attribute("a", value));
  EXPECT_EQ(value, "");
}

TEST(ReaderValues, HasValueByKind) {
  std::istringstream in("<?xml version=\"1.0\"?><r> <!----><?p?>x</r>");
  reader r(in);
  EXPECT_EQ(r.node_type(), reader::kNone);
  EXPECT_FALSE(r.has_value());
  std::vector<std::tuple<int, bool>> seen;
  while (r.read()) seen.emplace_back(r.node_type(), r.has_value());
  // Only the declaration and the text have a value here. Whitespace gives false although value()
  // returns its blanks, and a comment or processing instruction without content gives false as
  // well.
  EXPECT_EQ(seen, (std::vector<std::tuple<int, bool>>{{16, true},
                                                      {5, false},
                                                      {15, false},
                                                      {2, false},
                                                      {12, false},
                                                      {14, true},
                                                      {6, false}}));
  // Asked after the end of the document, where the answer is still the double quote.
  EXPECT_EQ(r.quote_char(), '"');
}

// The helpers on a root r holding a with text 1, empty b, and c with text 2.
class ReaderHelpers : public testing::Test {
 protected:
  std::istringstream in{"<r><a>1</a><b/><c>2</c></r>"};
  reader r{in};
};

// The search takes r first and looks for its text, but meets the start of a. That start is used
// up, so a and its text 1 are passed over; b has no text, and c with 2 is the first result. To get
// a itself, ask for it by name as the next test does.
TEST_F(ReaderHelpers, NextTextElementPassesOverTheFirstChildOfAnElementWithoutText) {
  std::pair<std::string, std::string> element{"stale", "stale"};
  ASSERT_TRUE(r.read_next_text_element(element));
  EXPECT_EQ(element, (std::pair<std::string, std::string>{"c", "2"}));
  // Nothing follows c, so the call fails and empties both strings of the pair.
  EXPECT_FALSE(r.read_next_text_element(element));
  EXPECT_EQ(element, (std::pair<std::string, std::string>{}));
}

TEST_F(ReaderHelpers, ElementTextOfA) {
  std::string text;
  EXPECT_TRUE(r.read_element_text("a", text));
  EXPECT_EQ(text, "1");
}

TEST_F(ReaderHelpers, ElementTextOfEmptyBIsFalse) {
  std::string text = "stale";
  // False covers both an element without text and one that is not there. The reader's name
  // afterwards shows that b was reached.
  EXPECT_FALSE(r.read_element_text("b", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(r.name(), "b") << "b was found";
}

TEST_F(ReaderHelpers, MissingElementReadsToTheEnd) {
  // A failed search uses up the rest of the document, so searches must follow document order;
  // going back needs a new reader.
  EXPECT_FALSE(r.read_to_element("x"));
  EXPECT_FALSE(r.read());
}

TEST(ReaderText, StopsAtTheFirstChildElement) {
  std::istringstream in("<r><a>1<b/>2</a></r>");
  reader r(in);
  ASSERT_TRUE(r.read_to_element("a"));
  // The text after the child is not included: of 1<b/>2 only 1 is returned. The reader is left on
  // the start of b, so another read() would step past that element.
  EXPECT_EQ(r.read_text(), "1");
  EXPECT_EQ(r.node_type(), reader::kElement);
  EXPECT_EQ(r.name(), "b");
}

TEST(ReaderText, KeepsLineBreaksAndDropsWhitespaceRuns) {
  std::istringstream in("<r>\n  <a>first line\n  second line</a>\n  <b>\n    <c/>\n  </b>\n</r>");
  reader r(in);
  std::string text;
  // Line breaks and indentation inside a run with other characters are kept as they are.
  EXPECT_TRUE(r.read_element_text("a", text));
  EXPECT_EQ(text, "first line\n  second line");
  // The blanks before c form a whitespace node, which read_text does not count, and the child c
  // then ends the search for text.
  EXPECT_FALSE(r.read_element_text("b", text)) << "a whitespace-only run is no text";
  EXPECT_EQ(text, "");
}

TEST(ReaderText, EndsAtTheEndOfTheDocument) {
  std::istringstream in("<r/>");
  reader r(in);
  while (r.read()) {
  }
  // At the end of the document the result is an empty text, not an error.
  EXPECT_EQ(r.read_text(), "");
}

TEST(ReaderHelpersMore, ElementsAtDepthWalkOneElement) {
  std::istringstream in("<root>\n <m id=\"1\"><a/> <b>t<x/></b><c/></m>\n <n/>\n</root>");
  reader r(in);
  ASSERT_TRUE(r.read_to_element("m"));
  // Take the depth on the start tag: at its end tag the same element reports one less.
  const unsigned depth = static_cast<unsigned>(r.depth());
  EXPECT_EQ(depth, 2U);
  std::vector<std::string> names;
  while (r.read_to_element_at_depth(depth)) names.push_back(r.local_name());
  // Descendants at any level are given, not just children: x lies inside b at depth 4. The loop
  // stops at the end tag of m, whose depth 1 is below the given 2; the end of a, at depth 2, does
  // not stop it.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "x", "c"}));
  EXPECT_EQ(r.node_type(), reader::kEndElement);
  EXPECT_EQ(r.name(), "m");
  // From the end of m, depth 1 lets the search go on among the children of root and reach n. It
  // would stop at the end of root, which has depth 0.
  ASSERT_TRUE(r.read_to_element_at_depth(1));
  EXPECT_EQ(r.name(), "n");
}

TEST(ReaderHelpersMore, TryGetAttribute) {
  std::istringstream in("<r id=\"5\" empty=\"\"/>");
  reader r(in);
  std::string value = "stale";
  EXPECT_FALSE(r.try_get_attribute("id", value)) << "before the first node";
  ASSERT_TRUE(r.read());
  EXPECT_TRUE(r.try_get_attribute("id", value));
  EXPECT_EQ(value, "5");
  // An empty attribute gives the same result as a missing one. Where the difference matters use
  // get_attribute, which returns the empty text for the first and raises for the second.
  EXPECT_FALSE(r.try_get_attribute("empty", value));
  EXPECT_EQ(value, "");
  value = "stale";
  EXPECT_FALSE(r.try_get_attribute("missing", value));
  EXPECT_EQ(value, "");
}

TEST(ReaderHelpersMore, MoveToText) {
  std::istringstream in("<r>\n<a/>hello<b/></r>");
  reader r(in);
  // The line break before a is a whitespace node and is passed over, as are the tags.
  EXPECT_EQ(r.move_to_text(), reader::kText);
  EXPECT_EQ(r.value(), "hello");
  // The call does not advance from a text node, so a loop over texts needs a read() between calls
  // or it would stay here for ever.
  EXPECT_EQ(r.move_to_text(), reader::kText) << "already on a text node";
  ASSERT_TRUE(r.read());
  // With no text left the call reads to the end of the document and reports kNone.
  EXPECT_EQ(r.move_to_text(), reader::kNone);
  EXPECT_TRUE(r.eof());
}

// Bad input: every broken document raises parse_error from the read that
// meets the fault, with Expat's line and column.
struct bad_case {
  const char* what;
  std::string document;
  // Lines count from 1 and columns from 0, so a fault at the very first character is 1, 0.
  int line;
  int column;
};

class ReaderBadInput : public testing::TestWithParam<bad_case> {};

TEST_P(ReaderBadInput, RaisesParseErrorWithPosition) {
  const bad_case& c = GetParam();
  std::istringstream in(c.document);
  reader r(in);
  try {
    // Good nodes before the fault may be read first; the loop goes on until the read that raises.
    while (r.read()) {
    }
    FAIL() << c.what << ": no error";
  } catch (const reader::parse_error& e) {
    EXPECT_STREQ(e.what(), "xml parse error") << c.what;
    EXPECT_EQ(e.line(), c.line) << c.what;
    EXPECT_EQ(e.column(), c.column) << c.what;
  }
  // The reader stays failed; the end of the input is not reported as success.
  EXPECT_THROW(r.read(), reader::parse_error) << c.what;
}

// In <r><a></r> the wrong end tag starts at column 6 and the position is that of its name, 8. The
// unbound prefix is reported at the start of its tag, column 3, and the truncated document at its
// end, after 10 characters. The encoding fault points at the encoding's name, just after the
// quote.
INSTANTIATE_TEST_SUITE_P(Documents, ReaderBadInput,
                         testing::Values(bad_case{"mismatched tag", "<r><a></r>", 1, 8},
                                         bad_case{"error on a later line", "<r>\n  <a>\n  </b>\n</r>", 3, 4},
                                         bad_case{"unknown encoding",
                                                  "<?xml version=\"1.0\" encoding=\"x-no-such\"?><r/>", 1, 30},
                                         bad_case{"unbound prefix", "<r><p:a/></r>", 1, 3},
                                         bad_case{"truncated document", "<r><a>text", 1, 10},
                                         bad_case{"empty document", "", 1, 0},
                                         bad_case{"not XML", "hello", 1, 0}));

TEST(ReaderBadInputMore, MoveToTextRaises) {
  std::istringstream in("<r><a></r>");
  reader r(in);
  // Of the calls that read ahead, move_to_text() and read_text() let the parse error out, unlike
  // the helpers tested below.
  EXPECT_THROW(r.move_to_text(), reader::parse_error);
}

TEST(ReaderBadInputMore, ReadTextNeverGivesPartialText) {
  std::istringstream in("<r><a>part</b></r>");
  reader r(in);
  ASSERT_TRUE(r.read_to_element("a"));
  // The characters of part are already read when the wrong end tag is met, but the caller gets the
  // exception and no text.
  EXPECT_THROW(r.read_text(), reader::parse_error);
}

// The helpers that search for elements turn a parse error into false. A caller cannot tell a
// broken document from a missing element by the result alone; a further read() raises the error
// again.
TEST(ReaderBadInputMore, HelpersSwallowErrorsAndReturnFalse) {
  const std::string truncated = "<r><a>partial text";
  {
    std::istringstream in(truncated);
    reader r(in);
    std::string text = "stale";
    EXPECT_FALSE(r.read_element_text("a", text));
    EXPECT_EQ(text, "") << "never the text gathered so far";
  }
  {
    std::istringstream in(truncated);
    reader r(in);
    std::pair<std::string, std::string> element{"stale", "stale"};
    EXPECT_FALSE(r.read_next_text_element(element));
    EXPECT_EQ(element, (std::pair<std::string, std::string>{}));
  }
  {
    std::istringstream in("<r><a></r>");
    reader r(in);
    // The end tag of r does not match the open a, so the search ends at the error and not at the
    // end of the document.
    EXPECT_FALSE(r.read_to_element("zz"));
  }
  {
    std::istringstream in("<r></x>");
    reader r(in);
    // The start of r is delivered before the fault, so the first call succeeds; the second meets
    // the wrong end tag.
    EXPECT_TRUE(r.read_to_element_at_depth(0));
    EXPECT_FALSE(r.read_to_element_at_depth(0));
    EXPECT_FALSE(r.read_to_element_at_depth(0)) << "still failed";
  }
}

}  // namespace
