// Tests of the document tree: which nodes are kept, how text runs are joined,
// finding children by name, and the errors that pass out of the build.
#include "foundation/xml/dom.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Zav::xml::dom;
using Zav::xml::reader;

// The stream and the reader end with this function, so the returned tree has to stand on its own.
// Errors raised while reading or building pass to the caller.
dom build(const std::string& document) {
  std::istringstream in(document);
  reader r(in);
  return dom(r);
}

// Gives the child indices in the order of the tree's edges, which the tests compare with document
// order. The node must be an index of the tree, since the cast turns a negative one into a huge
// number.
std::vector<int> children(const dom& tree, int node) {
  std::vector<int> result;
  const auto [first, last] = boost::adjacent_vertices(static_cast<std::size_t>(node), tree);
  for (auto it = first; it != last; ++it) result.push_back(static_cast<int>(*it));
  return result;
}

// A node's kind and text as one short string, for table comparisons:
// "e:name", "p:data", "c:comment", "t:text".
std::string describe(const dom& tree, int node) {
  // The visitor needs one overload for each kind the node variant can hold; a kind without one
  // does not compile. Namespaces, attributes and processing instruction targets are left out of
  // the text, so tests of those must read the node itself.
  struct visitor : boost::static_visitor<std::string> {
    std::string operator()(const dom::element& e) const { return "e:" + e.local_name; }
    std::string operator()(const dom::processing_instruction& p) const { return "p:" + p.value; }
    std::string operator()(const dom::comment& c) const { return "c:" + c.value; }
    std::string operator()(const dom::text& t) const { return "t:" + t.value; }
  };
  return boost::apply_visitor(visitor(), tree[static_cast<std::size_t>(node)]);
}

std::vector<std::string> describe_children(const dom& tree, int node) {
  std::vector<std::string> result;
  for (int child : children(tree, node)) result.push_back(describe(tree, child));
  return result;
}

// One document and the described children of its root. Deeper nodes are not compared, and the root
// element must be named r because the test checks that for every row.
struct tree_case {
  const char* what;
  std::string document;
  std::vector<std::string> root_children;
};

class DomRootChildren : public testing::TestWithParam<tree_case> {};

TEST_P(DomRootChildren, KeepsTheExpectedNodes) {
  const dom tree = build(GetParam().document);
  // Stops the test before an empty tree is indexed below.
  ASSERT_GE(boost::num_vertices(tree), 1U);
  EXPECT_EQ(describe(tree, tree.root()), "e:r") << GetParam().what;
  EXPECT_EQ(describe_children(tree, tree.root()), GetParam().root_children) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DomRootChildren,
    testing::Values(
        tree_case{"text, entity and text are one node", "<r>a&amp;b</r>", {"t:a&b"}},
        tree_case{"whitespace around a child is not kept", "<r>\n<k/>\n</r>", {"e:k"}},
        tree_case{"a comment separates two texts", "<r>x<!--c-->y</r>", {"t:x", "c:c", "t:y"}},
        tree_case{"a multi-line text is one node", "<r>\n  one\n  two\n</r>", {"t:\n  one\n  two\n"}},
        tree_case{"processing instruction data without target", "<r><?tgt some data?></r>", {"p:some data"}},
        tree_case{"declaration and outer comments are not stored",
                  "<?xml version=\"1.0\"?><!--before--><?pi x?><r/><!--after-->",
                  {}}));

TEST(Dom, NothingOutsideTheRootSoTheRootIsNodeZero) {
  const dom tree = build("<!--before-->\n<r><k/></r>\n<!--after-->");
  EXPECT_EQ(tree.root(), 0);
  // Only r and k are counted: the comments and line breaks around the root leave no nodes.
  EXPECT_EQ(boost::num_vertices(tree), 2U);
  EXPECT_EQ(boost::get<dom::element>(tree[0]).local_name, "r");
}

TEST(Dom, NodesInDocumentOrderWithNestedChildren) {
  // Indices follow the start of each node: r is 0, a is 1, b is 2, the text t is 3 and c is 4. So
  // the children of r are 1 and 4, with the whole content of a numbered between them.
  const dom tree = build("<r><a><b/>t</a><c/></r>");
  ASSERT_EQ(boost::num_vertices(tree), 5U);
  EXPECT_EQ(children(tree, 0), (std::vector<int>{1, 4}));
  EXPECT_EQ(describe_children(tree, 1), (std::vector<std::string>{"e:b", "t:t"}));
  EXPECT_TRUE(children(tree, 2).empty());
}

TEST(Dom, ElementsKeepNamespaceAndAttributes) {
  // The namespace declarations do not appear among the attributes. A prefixed attribute is stored
  // under its namespace and local name joined by a bar, so p:c becomes urn:p|c, while a and b stay
  // plain because a default namespace does not apply to attributes. The written order is lost in
  // the map.
  const dom tree = build("<r xmlns=\"urn:x\" xmlns:p=\"urn:p\" b=\"2\" a=\"1\" p:c=\"3\"/>");
  const auto& root = boost::get<dom::element>(tree[0]);
  EXPECT_EQ(root.local_name, "r");
  EXPECT_EQ(root.namespace_uri, "urn:x");
  EXPECT_EQ(root.attributes, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"urn:p|c", "3"}}));
}

TEST(Dom, ReadingAnotherKindAsElementRaisesBadGet) {
  const dom tree = build("<r>x</r>");
  // Node 1 is the text x. Callers that are not sure of a node's kind must check it or expect this
  // exception.
  EXPECT_THROW(boost::get<dom::element>(tree[1]), boost::bad_get);
}

TEST(DomFindChild, FindsAnElementAfterCommentAndText) {
  // The comment is node 1, the text 2, Name 3 and the two name elements 4 and 5; of equal names
  // the first one is found.
  const dom tree = build("<r><!--c-->text<Name/><name/><name/></r>");
  EXPECT_EQ(tree.find_child(tree.root(), "name"), (std::pair<bool, int>{true, 4}));
  EXPECT_EQ(tree.find_child(tree.root(), "Name"), (std::pair<bool, int>{true, 3}));
  EXPECT_FALSE(tree.find_child(tree.root(), "NAME").first) << "names compare with case";
  EXPECT_FALSE(tree.find_child(tree.root(), "text").first) << "text nodes are not elements";
  EXPECT_FALSE(tree.find_child(3, "name").first) << "children only, not siblings";
}

TEST(DomFindChild, IndexOutsideTheTreeIsNotFound) {
  const dom tree = build("<r><k/></r>");
  // The tree has nodes 0 and 1, so 2 is the first index past its end.
  EXPECT_EQ(tree.find_child(2, "k"), (std::pair<bool, int>{false, -1}));
  EXPECT_EQ(tree.find_child(-1, "k"), (std::pair<bool, int>{false, -1}));
}

TEST(DomErrors, ParseErrorsPassOut) {
  // In order: a wrong end tag, elements left open, an undefined entity and an empty document. No
  // partial tree is returned for them.
  for (const char* document : {"<r><a></r>", "<r><a>", "<r>&undefined;</r>", ""}) {
    EXPECT_THROW(build(document), reader::parse_error) << document;
  }
}

TEST(DomErrors, SurplusEndTagIsTooManyTagsClosed) {
  // A reader already inside the document meets an end tag the tree never saw open.
  std::istringstream in("<r><a/></r>");
  reader r(in);
  // This read consumes the start of r. The tree then gets the start and end of a followed by the
  // end of r, for which it has no open element.
  ASSERT_TRUE(r.read());
  try {
    dom tree(r);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The text tells this error from other runtime errors that the catch would also take.
    EXPECT_STREQ(e.what(), "xml::dom: too many tags closed");
  }
}

}  // namespace
