// The markup kit: the forward-only cursor (find, into, out of), attributes and
// text, additions after the current position, escaping on the way out, and the
// documents it refuses (malformed text, entity declarations, deep nesting).
#include "platform/suite/markup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Several tests rely on the order here: two GeoidModel siblings, then a comment, then a
// LevelModel. The escaped ampersand and the tab and newline around the comment are compared too,
// so a change of layout breaks those checks.
const char* const kModels =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<GEOIDMODELS version=\"2\" date=\"2020-01-01\">\n"
    "\t<GeoidModel id=\"2\" status=\"fixed\"><GeoidName>A</GeoidName><ShortName>a</ShortName></GeoidModel>\n"
    "\t<GeoidModel id=\"3\" status=\"enabled\"><GeoidName>B &amp; C</GeoidName></GeoidModel>\n"
    "\t<!-- GEOID_LINES = 900 -->\n"
    "\t<LevelModel id=\"1001\" status=\"disabled\"><GeoidName>L</GeoidName></LevelModel>\n"
    "</GEOIDMODELS>\n";

TEST(Markup, FindElemWalksSiblingsForwardOnly) {
  CMarkup xml;
  ASSERT_TRUE(xml.SetDoc(kModels));
  EXPECT_FALSE(xml.FindElem("GeoidModel")) << "the models are children of the root, not siblings of it";
  // A loaded document starts at the document level with no current element, so the root has to be
  // found before IntoElem can enter it.
  ASSERT_TRUE(xml.FindElem("GEOIDMODELS"));
  EXPECT_EQ(CString("2"), xml.GetAttrib("version"));
  ASSERT_TRUE(xml.IntoElem());
  // The search passes over both GeoidModel elements, which then lie behind the cursor.
  ASSERT_TRUE(xml.FindElem("LevelModel"));
  EXPECT_EQ(CString("1001"), xml.GetAttrib("id"));
  EXPECT_FALSE(xml.FindElem("GeoidModel")) << "a search never goes back before the main position";
  EXPECT_EQ(CString("1001"), xml.GetAttrib("id")) << "a failed search leaves the cursor";
}

TEST(Markup, IntoAndOutOfElemKeepTheChildPosition) {
  CMarkup xml(kModels);
  ASSERT_TRUE(xml.FindElem("GEOIDMODELS"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("GeoidModel"));
  // IntoElem makes the current element the parent and leaves no main position inside it, so the
  // next search starts at its first child.
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("ShortName"));
  EXPECT_EQ(CString("a"), xml.GetData());
  EXPECT_FALSE(xml.FindElem("GeoidName")) << "GeoidName stands before ShortName";
  // The parent becomes the main position again. GetAttrib therefore reads model 2, and the next
  // FindElem goes on with the sibling after it.
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_EQ(CString("2"), xml.GetAttrib("id"));
  ASSERT_TRUE(xml.FindElem());  // any element: the next model
  EXPECT_EQ(CString("3"), xml.GetAttrib("id"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("GeoidName"));
  EXPECT_EQ(CString("B & C"), xml.GetData());
  ASSERT_TRUE(xml.OutOfElem());
  // The first step out leads to model 3 and this one to the root. The third fails without moving
  // the cursor, so the date of the root can still be read.
  ASSERT_TRUE(xml.OutOfElem());
  EXPECT_FALSE(xml.OutOfElem()) << "the document level has no parent";
  EXPECT_EQ(CString("2020-01-01"), xml.GetAttrib("date"));
}

TEST(Markup, QueriesWithoutAPositionAnswerEmpty) {
  CMarkup xml(kModels);
  // Nothing has been found yet, so there is no current element: queries give an empty string,
  // while moves and changes give false.
  EXPECT_TRUE(xml.GetAttrib("version").IsEmpty());
  EXPECT_TRUE(xml.GetData().IsEmpty());
  EXPECT_FALSE(xml.IntoElem());
  EXPECT_FALSE(xml.SetAttrib("a", "b"));
  ASSERT_TRUE(xml.FindElem("GEOIDMODELS"));
  EXPECT_TRUE(xml.GetData().IsEmpty()) << "an element with child elements has no data";
  EXPECT_TRUE(xml.GetAttrib("missing").IsEmpty());
}

TEST(Markup, AddElemGoesAfterTheCurrentPosition) {
  CMarkup xml;
  ASSERT_TRUE(xml.SetDoc("<r><a/><c/></r>"));
  ASSERT_TRUE(xml.FindElem("r"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("a"));
  // The added element becomes the main position, so the SetAttrib calls below act on b, not on a.
  ASSERT_TRUE(xml.AddElem("b", "text"));
  ASSERT_TRUE(xml.SetAttrib("id", 150));
  ASSERT_TRUE(xml.SetAttrib("status", "enabled"));
  // Setting a name again replaces its value in place; the attribute is written once, with "fixed".
  ASSERT_TRUE(xml.SetAttrib("status", "fixed"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.AddElem("x", "1"));
  // The position moved to x when it was added, so y lands after it. Both follow the text that b
  // already holds.
  ASSERT_TRUE(xml.AddElem("y", "2"));
  EXPECT_EQ(CString("<r><a/><b id=\"150\" status=\"fixed\">text<x>1</x><y>2</y></b><c/></r>"), xml.GetDoc());
  // Without a main position the element goes to the end of the parent.
  CMarkup fresh("<r><a/></r>");
  ASSERT_TRUE(fresh.FindElem("r"));
  ASSERT_TRUE(fresh.IntoElem());
  ASSERT_TRUE(fresh.AddElem("z"));
  EXPECT_EQ(CString("<r><a/><z/></r>"), fresh.GetDoc());
}

TEST(Markup, OnlyOneRootAndNamedElements) {
  CMarkup xml;
  // An empty string is accepted as an empty document, unlike malformed text, so a document can be
  // built from nothing.
  ASSERT_TRUE(xml.SetDoc(""));
  EXPECT_FALSE(xml.AddElem(""));
  ASSERT_TRUE(xml.AddElem("root"));
  EXPECT_FALSE(xml.AddElem("second")) << "a document has one root";
  EXPECT_EQ(CString("<root/>"), xml.GetDoc());
}

TEST(Markup, CommentsPrecedeTheNextAddedElement) {
  CMarkup xml("<r><a/></r>");
  ASSERT_TRUE(xml.FindElem("r"));
  ASSERT_TRUE(xml.IntoElem());
  ASSERT_TRUE(xml.FindElem("a"));
  // XML does not allow two hyphens in a row inside a comment, so a blank goes between them: x--y
  // is stored as x- -y. The comment goes in after <a/>, and the next AddElem places its element
  // after the comment, although the main position has not moved.
  ASSERT_TRUE(xml.AddComment("User created model \"x--y\""));
  EXPECT_EQ(CString(""), xml.GetData()) << "the main position is still <a/>";
  ASSERT_TRUE(xml.AddElem("b"));
  EXPECT_EQ(CString("<r><a/><!--User created model \"x- -y\"--><b/></r>"), xml.GetDoc());
}

TEST(Markup, GetDocEscapesTextAndAttributes) {
  CMarkup xml;
  ASSERT_TRUE(xml.AddElem("m", "a<b & c>d \"q\""));
  ASSERT_TRUE(xml.SetAttrib("name", "x\"<&>"));
  const CString doc = xml.GetDoc();
  // In text the signs &, < and > are escaped and quotes stay as they are. In an attribute the
  // quote is escaped too, since it would end the value. Reading the result back must give both
  // original strings.
  EXPECT_EQ(CString("<m name=\"x&quot;&lt;&amp;&gt;\">a&lt;b &amp; c&gt;d \"q\"</m>"), doc);
  CMarkup back;
  ASSERT_TRUE(back.SetDoc(doc));
  ASSERT_TRUE(back.FindElem("m"));
  EXPECT_EQ(CString("a<b & c>d \"q\""), back.GetData());
  EXPECT_EQ(CString("x\"<&>"), back.GetAttrib("name"));
}

TEST(Markup, ParsedDocumentsComeBackAsWritten) {
  CMarkup xml(kModels);
  const CString doc = xml.GetDoc();
  EXPECT_EQ(0, std::string(doc.GetString()).find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  EXPECT_NE(-1, doc.Find("\t<!-- GEOID_LINES = 900 -->\n"));
  // The parser turns the entity into a plain ampersand, which GetData returns as "B & C"; writing
  // has to escape it again.
  EXPECT_NE(-1, doc.Find("<GeoidName>B &amp; C</GeoidName>"));
}

TEST(Markup, BytesOfTheAnsiCodePageSurvive) {
  CMarkup xml;
  // After the UTF-8 byte order mark come the bytes FC and C4, which are not valid UTF-8 in these
  // places and must pass through unchanged. The character references are turned into bytes: 20AC
  // becomes 80, and 4E2D, which has no byte in Windows-1252, becomes a question mark.
  ASSERT_TRUE(xml.SetDoc("\xEF\xBB\xBF<r n=\"M\xFCnchen\">\xC4&#x20AC;&#x4E2D;</r>"));
  ASSERT_TRUE(xml.FindElem("r"));
  EXPECT_EQ(CString("M\xFCnchen"), xml.GetAttrib("n"));
  EXPECT_EQ(CString("\xC4\x80?"), xml.GetData()) << "the euro sign is byte 0x80 in Windows-1252";
}

TEST(Markup, RefusedDocumentsLeaveAnEmptyDocument) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"<r><a></r>", "mismatched tags"},
      {"<r>", "unclosed root"},
      {"<r/><s/>", "two roots"},
      {"<r a=\"1\" a=\"2\"/>", "duplicate attribute"},
      {"<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>", "internal entity declaration"},
      {"<!DOCTYPE r [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>", "entity expansion"},
  };
  for (const Case& c : cases) {
    // A document is loaded first, so the checks show that a refusal also drops the old content and
    // does not merely keep the new text out.
    CMarkup xml("<old/>");
    EXPECT_FALSE(xml.SetDoc(c.text)) << c.fault;
    EXPECT_FALSE(xml.FindElem("old")) << c.fault;
    EXPECT_TRUE(xml.GetDoc().IsEmpty()) << c.fault;
  }
  std::string deep;
  // Both loops include kMaxDepth itself, so the text is well formed but nests kMaxDepth + 1
  // elements, one more than the constant.
  for (int i = 0; i <= CMarkup::kMaxDepth; ++i) deep += "<e>";
  for (int i = 0; i <= CMarkup::kMaxDepth; ++i) deep += "</e>";
  CMarkup xml;
  EXPECT_FALSE(xml.SetDoc(deep.c_str()));
}

TEST(Markup, AnExternalEntityIsNeverLoaded) {
  // The process id in the name keeps test processes that run at the same time from sharing the
  // file.
  const std::filesystem::path secret =
      std::filesystem::temp_directory_path() / ("markup_secret_" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block ends the life of the stream, which writes the text out and closes the file
    // before the parser gets its path.
    std::ofstream out(secret);
    out << "SECRET";
  }
  // The entity names a file that really exists, so a parser that loaded it would bring its text
  // into the document.
  const std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.string() +
                          "\">]><r>&x;</r>";
  CMarkup xml;
  EXPECT_FALSE(xml.SetDoc(doc.c_str()));
  EXPECT_EQ(-1, xml.GetDoc().Find("SECRET"));
  // A document type declaration without entities is accepted and not written back.
  ASSERT_TRUE(xml.SetDoc("<!DOCTYPE r SYSTEM \"r.dtd\"><r>t</r>"));
  ASSERT_TRUE(xml.FindElem("r"));
  EXPECT_EQ(CString("t"), xml.GetData());
  EXPECT_EQ(CString("<r>t</r>"), xml.GetDoc());
  std::filesystem::remove(secret);
}

}  // namespace
