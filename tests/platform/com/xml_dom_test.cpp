// The platform's XML DOM: loading (and what it refuses), serialising and
// saving so that every document it writes loads back the same, literal path
// lookup, and the XDR typed values with their namespace-qualified attribute.
#include "platform/com/xml_dom.h"

#include "tests/platform/com/variant_values.h"
#include "tests/platform/mfc/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Zav::com::XmlDocument;
using Zav::com::XmlFileEncoding;
using Zav::com::XmlNode;
using namespace zav_test;

// Written without whitespace between elements, so Xml() can return it byte for byte with just a
// line end added. Percent declares an int type and Name declares none, which gives the typed-value
// test one element of each kind.
constexpr const char* kSettings =
    "<settings xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" version=\"1.0\">"
    "<Viewer><Percent dt:dt=\"int\">50</Percent><Name>abc</Name></Viewer></settings>";

// The path is relative to the document element, so "a" names a child of the root. SelectPath's
// result code is dropped: a path that matches nothing shows up as null, so callers that use the
// result directly must name an element that exists.
XmlNode* At(const XmlDocument& document, const char* path) {
  XmlNode* found = nullptr;
  document.DocumentElement()->SelectPath(path, found);
  return found;
}

// ---- Loading and serialising ---------------------------------------------------------

TEST(XmlDomTest, MarkupRoundTripsWithAttributesInOrder) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml(kSettings));
  // The added line end follows the top-level node; nothing is inserted inside the element.
  EXPECT_EQ(std::string(kSettings) + "\r\n", document.Xml());
  EXPECT_EQ("settings", document.DocumentElement()->NodeName());
}

TEST(XmlDomTest, IndentationBetweenElementsIsDroppedButLeafTextIsKept) {
  XmlDocument document;
  // The line breaks and the tab sit beside child elements of a, so they count as layout and go.
  // The two spaces in b are the whole content of a leaf, so they are data and stay, as do the
  // spaces around x.
  ASSERT_EQ(S_OK, document.LoadXml("<a>\r\n\t<b>  </b>\n  <c> x </c>\n</a>"));
  EXPECT_EQ("<a><b>  </b><c> x </c></a>\r\n", document.Xml());
}

TEST(XmlDomTest, CommentsAndProcessingInstructionsSurvive) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<?xml version=\"1.0\"?><!-- top --><a><?pi data?><!--in--><b/></a>"));
  // The XML declaration is not kept as a node, so it is absent here, while the top-level comment
  // stays and gets a line of its own.
  EXPECT_EQ("<!-- top -->\r\n<a><?pi data?><!--in--><b/></a>\r\n", document.Xml());
  // The children of a are the pi instruction at 0, the comment at 1 and b at 2.
  EXPECT_EQ("in", document.DocumentElement()->Child(1)->Text());
}

TEST(XmlDomTest, TextAndAttributesWithMarkupCharactersRoundTrip) {
  XmlDocument document;
  XmlNode* root = nullptr;
  ASSERT_EQ(S_OK, document.CreateDocumentElement("a", root));
  // XML parsing turns a raw \r\n in text into \n, and a raw tab or line break in an attribute into
  // spaces. The equality checks below therefore need the writer to escape these characters as well
  // as the markup ones.
  const std::string text = "x<y & z>\r\n\"'\tend";
  ASSERT_EQ(S_OK, root->SetText(text));
  ASSERT_EQ(S_OK, root->SetAttribute("v", text));
  XmlDocument reloaded;
  ASSERT_EQ(S_OK, reloaded.LoadXml(document.Xml())) << reloaded.ParseError();
  EXPECT_EQ(text, reloaded.DocumentElement()->Text());
  std::string value;
  ASSERT_TRUE(reloaded.DocumentElement()->GetAttribute("v", value));
  EXPECT_EQ(text, value);
}

TEST(XmlDomTest, TextXmlCannotCarryIsRefused) {
  XmlDocument document;
  XmlNode* root = nullptr;
  ASSERT_EQ(S_OK, document.CreateDocumentElement("a", root));
  ASSERT_EQ(S_OK, root->SetText("kept"));
  // In order: a control character, a lead byte with no continuation byte, the UTF-8 form of
  // U+FFFE, and an embedded NUL. The first literal is split so that b is not read as a hex digit,
  // and the last passes its length so that the NUL is kept.
  for (const std::string& bad : {std::string("a\x01" "b"), std::string("\xC3"), std::string("\xEF\xBF\xBE"),
                                std::string("nul\0", 4)}) {
    EXPECT_EQ(E_INVALIDARG, root->SetText(bad));
    EXPECT_EQ(E_INVALIDARG, root->SetAttribute("v", bad));
  }
  // The refused calls must fail before they touch the node, so the text set first is still there.
  EXPECT_EQ("kept", root->Text());
  EXPECT_EQ(S_OK, root->SetText("\xE2\x82\xAC \xF0\x9F\x98\x80"));  // euro sign, emoji
}

TEST(XmlDomTest, SetTextReplacesTheChildren) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<a><b>1</b><c>2</c></a>"));
  // Text() on an element joins the text of its descendants in document order, here "1" and "2".
  EXPECT_EQ("12", document.DocumentElement()->Text());
  ASSERT_EQ(S_OK, document.DocumentElement()->SetText(""));
  // Empty text removes b and c and leaves no content behind, so a is written as an empty tag.
  EXPECT_EQ("<a/>\r\n", document.Xml());
}

struct BadDocument {
  const char* fault;
  std::string markup;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadDocument. Without it, a failing case would be printed as raw bytes.
void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.fault; }

class XmlDomRefusesTest : public ::testing::TestWithParam<BadDocument> {};

// A good document is loaded first, so the null element and zero child count prove that a failed
// load discards the old content and does not merely leave a fresh object empty.
TEST_P(XmlDomRefusesTest, LoadFailsAndLeavesTheDocumentEmpty) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<old/>"));
  EXPECT_EQ(E_FAIL, document.LoadXml(GetParam().markup));
  EXPECT_EQ(nullptr, document.DocumentElement());
  EXPECT_EQ(0u, document.Node().ChildCount());
  EXPECT_NE("", document.ParseError());
}

// Each row must fail on its own fault. The document type row is well formed and declares its
// entity, so the refusal is of the DOCTYPE itself; the prefix rows break the namespace rules, not
// the basic tag syntax.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlDomRefusesTest,
    ::testing::Values(BadDocument{"empty input", ""}, BadDocument{"no element", "<?xml version=\"1.0\"?>"},
                      BadDocument{"mismatched tag", "<a><b></a>"}, BadDocument{"truncated", "<a><b>text"},
                      BadDocument{"two roots", "<a/><b/>"},
                      BadDocument{"document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
                      BadDocument{"undeclared element prefix", "<p:a/>"},
                      BadDocument{"undeclared attribute prefix", "<a dt:dt=\"int\">1</a>"},
                      BadDocument{"nested too deep", [] {
                                    // Both loops include the limit, so they emit kMaxElementDepth
                                    // + 1 start tags and as many end tags. The markup is balanced,
                                    // which leaves the depth, one past the limit, as its sole
                                    // fault.
                                    std::string deep;
                                    for (std::size_t i = 0; i <= Zav::com::kMaxElementDepth; ++i) deep += "<a>";
                                    for (std::size_t i = 0; i <= Zav::com::kMaxElementDepth; ++i) deep += "</a>";
                                    return deep;
                                  }()}));

TEST(XmlDomTest, ParseErrorsSayWhere) {
  XmlDocument document;
  EXPECT_EQ(E_FAIL, document.LoadXml("<a>\n<b></a>"));
  EXPECT_NE(std::string::npos, document.ParseError().find("line 2")) << document.ParseError();
  // A successful load must also clear the message left by the failed one.
  ASSERT_EQ(S_OK, document.LoadXml("<a/>"));
  EXPECT_EQ("", document.ParseError());
}

TEST(XmlDomTest, ReadsWindows1252AndUtf16Files) {
  TempFolder folder;
  // Byte 0x80 is the euro sign in windows-1252 and is not valid UTF-8 by itself, so the check
  // passes just when the declared encoding is used. The DOM hands text out as UTF-8, where the
  // sign takes three bytes.
  folder.Write("ansi.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>");
  XmlDocument document;
  ASSERT_EQ(S_OK, document.Load(folder.Path("ansi.xml").c_str())) << document.ParseError();
  EXPECT_EQ("\xE2\x82\xAC", document.DocumentElement()->Text());

  folder.Write("unknown.xml", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>");
  EXPECT_EQ(E_FAIL, document.Load(folder.Path("unknown.xml").c_str()));

  // UTF-16 little endian: a byte order mark, then <a>, U+20AC stored as AC 20, and </a>. That is
  // nine units, hence the explicit length of 18; without it the string would end at the first zero
  // byte.
  folder.Write("wide.xml", std::string("\xFF\xFE<\0a\0>\0\xAC\x20<\0/\0a\0>\0", 18));
  ASSERT_EQ(S_OK, document.Load(folder.Path("wide.xml").c_str())) << document.ParseError();
  EXPECT_EQ("\xE2\x82\xAC", document.DocumentElement()->Text());
}

TEST(XmlDomTest, MarkupInMemoryIsUtf8WhateverItsDeclarationSays) {
  XmlDocument document;
  // If the declaration were obeyed, the three bytes of the euro sign would decode as three
  // separate windows-1252 characters.
  ASSERT_EQ(S_OK, document.LoadXml("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xE2\x82\xAC</a>"));
  EXPECT_EQ("\xE2\x82\xAC", document.DocumentElement()->Text());
}

TEST(XmlDomTest, AMissingFileGivesItsWin32Error) {
  TempFolder folder;
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<old/>"));
  // The folder exists and the file does not. A failure to open the file clears the earlier
  // document just as a parse failure does, and a missing folder gives a different code below.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), document.Load(folder.Path("none.xml").c_str()));
  EXPECT_EQ(nullptr, document.DocumentElement());
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), document.Load(folder.Path("no/none.xml").c_str()));
}

// ---- Saving -----------------------------------------------------------------------------

TEST(XmlDomTest, SaveWritesADeclarationAndLoadsBack) {
  TempFolder folder;
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml(kSettings));
  ASSERT_EQ(S_OK, document.Save(folder.WindowsPath("s.xml").c_str()));
  // The file is the declaration and a line end followed by exactly what Xml() returns. The
  // declaration comes from Save, since kSettings has none.
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + std::string(kSettings) + "\r\n", folder.Read("s.xml"));
  XmlDocument reloaded;
  ASSERT_EQ(S_OK, reloaded.Load(folder.Path("s.xml").c_str()));
  EXPECT_EQ(document.Xml(), reloaded.Xml());
}

TEST(XmlDomTest, AnEmptyDocumentIsNotSavedOverAFile) {
  TempFolder folder;
  folder.Write("s.xml", "<old/>");
  XmlDocument document;
  // Both writers must refuse before they open the target, because opening it for writing would
  // already have destroyed the old content.
  EXPECT_EQ(E_FAIL, document.Save(folder.Path("s.xml").c_str()));
  EXPECT_EQ(E_FAIL, document.SaveIndented(folder.Path("s.xml").c_str(), XmlFileEncoding::kUtf8));
  EXPECT_EQ("<old/>", folder.Read("s.xml"));
}

TEST(XmlDomTest, SaveIntoAMissingFolderFails) {
  TempFolder folder;
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<a/>"));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), document.Save(folder.Path("no/s.xml").c_str()));
}

TEST(XmlDomTest, IndentedSaveHasOneElementPerLineAndTheSameTree) {
  TempFolder folder;
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<!--c--><settings version=\"1.0\"><Viewer><A>5</A><E/></Viewer></settings>"));
  ASSERT_EQ(S_OK, document.SaveIndented(folder.Path("s.xml").c_str(), XmlFileEncoding::kUtf8));
  // One tab is added per level below the root. A stays on one line because whitespace put inside a
  // leaf would come back as part of its text. Unlike Save, this writer also adds standalone="yes".
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<!--c-->\r\n"
      "<settings version=\"1.0\">\r\n"
      "\t<Viewer>\r\n"
      "\t\t<A>5</A>\r\n"
      "\t\t<E/>\r\n"
      "\t</Viewer>\r\n"
      "</settings>\r\n",
      folder.Read("s.xml"));
  XmlDocument reloaded;
  ASSERT_EQ(S_OK, reloaded.Load(folder.Path("s.xml").c_str()));
  // The trees match because loading drops the line breaks and tabs that the indented form put
  // between elements.
  EXPECT_EQ(document.Xml(), reloaded.Xml());

  ASSERT_EQ(S_OK, document.SaveIndented(folder.Path("w.xml").c_str(), XmlFileEncoding::kUtf16));
  const std::string wide = folder.Read("w.xml");
  ASSERT_GE(wide.size(), 4u);
  // The byte order mark FF FE and then "<" as a little-endian unit. The length of 4 is needed to
  // keep the zero byte in the expected string.
  EXPECT_EQ(std::string("\xFF\xFE<\0", 4), wide.substr(0, 4));
  ASSERT_EQ(S_OK, reloaded.Load(folder.Path("w.xml").c_str())) << reloaded.ParseError();
  EXPECT_EQ(document.Xml(), reloaded.Xml());
}

// ---- Paths and elements --------------------------------------------------------------

struct PathCase {
  const char* path;
  // S_OK means found, S_FALSE a valid path that matches nothing, and E_INVALIDARG a path whose
  // form is refused.
  HRESULT result;
  const char* found_text;  // text of the element found
};

// The quotes keep the case with the empty path visible in test output.
void PrintTo(const PathCase& c, std::ostream* os) { *os << "'" << c.path << "'"; }

class XmlDomPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(XmlDomPathTest, MatchesLiteralChildNamesOnly) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<r><a><x>first</x></a><a><b><c>deep</c></b></a><d>d</d></r>"));
  const PathCase& c = GetParam();
  // A non-null dummy that must not be dereferenced. Starting from it proves that SelectPath writes
  // null itself when it finds nothing or refuses the path.
  XmlNode* found = reinterpret_cast<XmlNode*>(1);
  EXPECT_EQ(c.result, document.DocumentElement()->SelectPath(c.path, found));
  if (c.result == S_OK) {
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(c.found_text, found->Text());
  } else {
    EXPECT_EQ(nullptr, found);
  }
}

// For "a/b/c" the first a holds just x, so the search has to go back and try the second a. "c"
// gives S_FALSE because a step looks at direct children and c lies two levels further down.
// Absolute paths, dots, wildcards, indexes and prefixes are refused, not treated as missing.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlDomPathTest,
    ::testing::Values(PathCase{"d", S_OK, "d"}, PathCase{"a/b/c", S_OK, "deep"},  // found under the second a
                      PathCase{"a/x", S_OK, "first"}, PathCase{"a/y", S_FALSE, ""}, PathCase{"c", S_FALSE, ""},
                      PathCase{"/r/d", E_INVALIDARG, ""}, PathCase{"a/", E_INVALIDARG, ""},
                      PathCase{"a//c", E_INVALIDARG, ""}, PathCase{"", E_INVALIDARG, ""},
                      PathCase{".", E_INVALIDARG, ""}, PathCase{"..", E_INVALIDARG, ""},
                      PathCase{"a/../d", E_INVALIDARG, ""}, PathCase{"*", E_INVALIDARG, ""},
                      PathCase{"a[2]", E_INVALIDARG, ""}, PathCase{"3D", E_INVALIDARG, ""},
                      PathCase{"a\\b", E_INVALIDARG, ""}, PathCase{"p:d", E_INVALIDARG, ""}));

TEST(XmlDomTest, AppendElementChecksNamesAndDepth) {
  XmlDocument document;
  XmlNode* root = nullptr;
  ASSERT_EQ(S_OK, document.CreateDocumentElement("r", root));
  XmlNode* second = nullptr;
  EXPECT_EQ(E_FAIL, document.CreateDocumentElement("s", second)) << "a second document element";
  XmlNode* child = nullptr;
  for (const char* bad : {"", "3D", "a b", "a:b", "-x", ".x", "a/b"}) {
    EXPECT_EQ(E_INVALIDARG, root->AppendElement(bad, child)) << bad;
    EXPECT_EQ(nullptr, child);
  }
  XmlNode* node = root;
  // The root is level 1, so the loop creates levels 2 to kMaxElementDepth. Each call runs on the
  // current node and then overwrites it with the new child, which leaves node at the deepest level
  // allowed.
  for (std::size_t depth = 2; depth <= Zav::com::kMaxElementDepth; ++depth) {
    ASSERT_EQ(S_OK, node->AppendElement("n", node));
  }
  EXPECT_EQ(E_FAIL, node->AppendElement("n", child)) << "deeper than a load accepts";
}

TEST(XmlDomTest, RemoveChildTakesTheSubtree) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<r><a><b/></a><c/></r>"));
  XmlNode* a = At(document, "a");
  ASSERT_EQ(S_OK, document.DocumentElement()->RemoveChild(a));
  EXPECT_EQ("<r><c/></r>\r\n", document.Xml());
  // An element is not its own child, so the argument is refused.
  EXPECT_EQ(E_INVALIDARG, document.DocumentElement()->RemoveChild(document.DocumentElement()));
}

// ---- Typed values -------------------------------------------------------------------------

TEST(XmlDomTest, DataTypeUsesThePrefixDeclaredAbove) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><a/></r>"));
  XmlNode* a = At(document, "a");
  ASSERT_EQ(S_OK, a->SetDataType("Boolean"));
  EXPECT_EQ("Boolean", a->DataType());
  // The second call must overwrite the value under the prefix already in use, not add another
  // attribute.
  ASSERT_EQ(S_OK, a->SetDataType("int"));  // the same attribute again
  EXPECT_EQ("<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><a dt:dt=\"int\"/></r>\r\n", document.Xml());
}

TEST(XmlDomTest, DataTypeDeclaresItsNamespaceWhereNoneIsInScope) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml("<r xmlns:dt=\"urn:other\"><a/></r>"));
  XmlNode* a = At(document, "a");
  // Here dt is bound to another namespace, so writing dt:dt would give the attribute the wrong
  // meaning. A free prefix, dt1, is declared on a itself, and the outer binding stays as it was.
  ASSERT_EQ(S_OK, a->SetDataType("ui4"));
  EXPECT_EQ(
      "<r xmlns:dt=\"urn:other\"><a xmlns:dt1=\"urn:schemas-microsoft-com:datatypes\" dt1:dt=\"ui4\"/></r>\r\n",
      document.Xml());
  XmlDocument reloaded;
  ASSERT_EQ(S_OK, reloaded.LoadXml(document.Xml()));
  EXPECT_EQ("ui4", At(reloaded, "a")->DataType());
}

TEST(XmlDomTest, DataTypeIsFoundUnderAnyPrefix) {
  XmlDocument document;
  // Both attributes have the local name dt and the foreign one comes first. A lookup by local name
  // alone would answer r8; matching the namespace gives i2.
  ASSERT_EQ(S_OK, document.LoadXml("<r xmlns:d=\"urn:schemas-microsoft-com:datatypes\" xmlns:o=\"urn:o\">"
                                   "<a o:dt=\"r8\" d:dt=\"i2\">-3</a></r>"));
  XmlNode* a = At(document, "a");
  EXPECT_EQ("i2", a->DataType());
  VARIANT value;
  ASSERT_EQ(S_OK, a->GetTypedValue(value));
  EXPECT_EQ("VT_I2 -3", Describe(value));
  EXPECT_EQ(E_INVALIDARG, a->SetDataType("i8"));
  EXPECT_EQ(E_INVALIDARG, a->SetDataType(""));
}

TEST(XmlDomTest, TypedValuesConvertThroughTheirType) {
  XmlDocument document;
  ASSERT_EQ(S_OK, document.LoadXml(kSettings));
  XmlNode* percent = At(document, "Viewer/Percent");
  XmlNode* name = At(document, "Viewer/Name");
  VARIANT value;
  ASSERT_EQ(S_OK, percent->GetTypedValue(value));
  EXPECT_EQ("VT_I4 50", Describe(value));
  ASSERT_EQ(S_OK, name->GetTypedValue(value));
  EXPECT_EQ("VT_BSTR 'abc'", Describe(value)) << "an untyped element is text";

  ASSERT_EQ(S_OK, percent->SetTypedValue(MakeBool(true)));
  EXPECT_EQ("-1", percent->Text()) << "true is -1 as an int";
  // 4294967295 is above the int maximum of 2147483647, so it converts to a number but does not
  // fit. The word in the next call is no number at all, hence the different code.
  EXPECT_EQ(DISP_E_OVERFLOW, percent->SetTypedValue(MakeUi4(4294967295u)));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, percent->SetTypedValue(MakeText(L"many")));
  EXPECT_EQ("-1", percent->Text()) << "a failed set changed the text";

  ASSERT_EQ(S_OK, name->SetTypedValue(MakeR8(2.5)));
  EXPECT_EQ("2.5", name->Text());

  ASSERT_EQ(S_OK, name->SetDataType("bin.base64"));
  // The bytes 00 FF are stored as the text "AP8=", and reading decodes them again.
  ASSERT_EQ(S_OK, name->SetTypedValue(MakeBytes({0, 255})));
  ASSERT_EQ(S_OK, name->GetTypedValue(value));
  EXPECT_EQ("bytes [0 255]", Describe(value));

  // SetDataType changes the attribute and leaves the text alone, so a mismatch between the two
  // comes to light when the value is read.
  ASSERT_EQ(S_OK, name->SetDataType("int"));  // the text "AP8=" is no int
  // The preset 9 shows that a failed read leaves the caller's VARIANT unchanged.
  value = MakeI4(9);
  EXPECT_EQ(E_FAIL, name->GetTypedValue(value));
  EXPECT_EQ("VT_I4 9", Describe(value));
}

TEST(XmlDomTest, AnUnknownStoredTypeCannotBeRead) {
  XmlDocument document;
  // Loading does not check the type name, so an unsupported one gets into the tree. Reading and
  // writing a typed value then both fail, even for text and numbers that are fine in themselves.
  ASSERT_EQ(S_OK, document.LoadXml("<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"><a dt:dt=\"uuid\">x</a></r>"));
  VARIANT value;
  EXPECT_EQ(E_FAIL, At(document, "a")->GetTypedValue(value));
  EXPECT_EQ(E_FAIL, At(document, "a")->SetTypedValue(MakeI4(1)));
}

}  // namespace
