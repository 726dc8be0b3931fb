// The read-only WKT document: tree shape, queries, bad text, copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/wkt_object.h"

namespace {
using namespace Zav::geo2::wkt;

// Parses WKT text into read-only trees and checks what their queries, copies and written text give
// back. A document is a root without a keyword of its own, whose children are the outermost
// objects of the text, so a definition is reached through first_child() or find(). Many tests
// compare to_string(false), the compact text, because one string then shows both shape and tokens.
// kGeogcs is already in that compact form and must come back unchanged.
const std::string kGeogcs =
    "GEOGCS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";

TEST(ConstWktObject, GeographicDefinition)
{
    const const_wkt_object doc(kGeogcs);
    EXPECT_TRUE(doc.is_root());
    ASSERT_EQ(doc.child_count(), 1u);
    const auto* geogcs = doc.first_child();
    EXPECT_EQ(geogcs->name(), "WGS 84");
    EXPECT_EQ(geogcs->value_count(), 1u);
    EXPECT_EQ(geogcs->child_count(), 3u);
    const auto* spheroid = doc.find("SPHEROID");
    ASSERT_NE(spheroid, nullptr);
    // Values count from 0 and the quoted name is value 0, so index 1 is the first number, 6378137.
    EXPECT_DOUBLE_EQ(spheroid->value_as_double(1), 6378137.0);
    EXPECT_EQ(spheroid->value_as_int(1), 6378137);
    // Index 7 is past the spheroid's three values: the number reads as 0 and the text as empty, so
    // callers need no bounds check but cannot tell a missing value from a real 0.
    EXPECT_EQ(spheroid->value_as_int(7), 0);
    EXPECT_EQ(spheroid->value(7), "");
    EXPECT_EQ(geogcs->child("SPHEROID"), nullptr);  // a grandchild, not a child
    EXPECT_NE(geogcs->child("PRIMEM"), nullptr);
    // The whole name has to match: "WGS 84" gives the same node as find(), while its beginning
    // "WGS 8" gives null.
    EXPECT_EQ(doc.find_named("SPHEROID", "WGS 84"), spheroid);
    EXPECT_EQ(doc.find_named("SPHEROID", "WGS 8"), nullptr);
    EXPECT_TRUE(geogcs->is_keyword("GEOGCS"));
    EXPECT_FALSE(geogcs->is_keyword("GEOG"));
    EXPECT_FALSE(geogcs->is_keyword("geogcs"));
    EXPECT_FALSE(geogcs->is_root());
    EXPECT_EQ(doc.to_string(false), kGeogcs);
}

TEST(ConstWktObject, EmptyText)
{
    const const_wkt_object doc("");
    EXPECT_TRUE(doc.is_root());
    EXPECT_EQ(doc.name(), "");
    EXPECT_EQ(doc.child_count(), 0u);
    EXPECT_EQ(doc.find("A"), nullptr);
    // The search starts with the node it is called on, and the root's keyword is empty, so looking
    // for "" yields the root itself.
    EXPECT_EQ(doc.find(""), &doc);
    EXPECT_TRUE(doc.is_keyword(""));
}

struct shape_case {
    const char* name;
    std::string text;
    std::string written;  // compact text of the tree
};

TEST(ConstWktObject, TreeShapes)
{
    // Bad text yields either an empty document or the part read before the fault. In "A[1]]B[2]"
    // the second "]" ends the reading, so B[2] is lost; in "A[1,B[2]" the missing "]" costs the
    // whole tree.
    const std::vector<shape_case> cases = {
        {"values stop at the first child", "A[1,B[2],3]", "A[1,B[2]]"},
        {"unclosed bracket gives an empty document", "A[1,B[2]", ""},
        {"stray closing bracket ends the root", "A[1]]B[2]", "A[1]"},
        {"two outermost objects", "A[1],B[2]", "A[1],B[2]"},
        {"bracket without keyword is not fatal", "A[[1],2]", "A[1]"},  // its "]" ends A
        {"parentheses are written as square brackets", "A(1,B(2))", "A[1,B[2]]"},
        {"dates and unclassified runs stay values", "A[2019-05-01,*]", "A[2019-05-01,*]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(const_wkt_object(c.text).to_string(false), c.written) << c.name;
}

TEST(ConstWktObject, ValuesBeforeTheFirstKeywordBelongToTheRoot)
{
    // "x" stands outside any brackets, so it becomes value 0 of the root, which is what name()
    // returns.
    const const_wkt_object doc("\"x\",A[1]");
    EXPECT_EQ(doc.name(), "x");
    EXPECT_EQ(doc.child_count(), 1u);
}

TEST(ConstWktObject, ChildWithEmptyValue)
{
    const const_wkt_object doc("A[B[\"x\"],B[\"\"],C[1]]");
    // An empty search text is a real value to match, not a wildcard: B["x"] is passed over for
    // B[""], and C[1] below gives null.
    const auto* b = doc.first_child()->child_with_value("B", "");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value_count(), 1u);
    EXPECT_EQ(b->name(), "");
    EXPECT_TRUE(b->has_value(""));
    EXPECT_EQ(doc.first_child()->child_with_value("B", "x"), doc.first_child()->first_child());
    EXPECT_EQ(doc.first_child()->child_with_value("C", ""), nullptr);
}

TEST(ConstWktObject, NestingBeyondTheMaximumIsRefused)
{
    // Builds depth objects inside one another; nested(2) is "A[A[1]]".
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "A[";
        text += "1";
        text += std::string(std::size_t(depth), ']');
        return text;
    };
    EXPECT_EQ(const_wkt_object(nested(256)).find("A") != nullptr, true);
    // One level over the limit of 256 refuses the whole text; the tree is not cut off at the
    // deepest level allowed.
    const const_wkt_object refused(nested(257));
    EXPECT_EQ(refused.child_count(), 0u);
    EXPECT_EQ(refused.value_count(), 0u);
}

TEST(ConstWktObject, CopyOutlivesItsSource)
{
    auto source = std::make_unique<const_wkt_object>(kGeogcs);
    const_wkt_object copy(*source);
    const_wkt_object assigned;
    assigned = *source;
    // The source goes away before the copies are read, so a copy still pointing into its text
    // would read freed memory here.
    source.reset();
    ASSERT_NE(copy.find("SPHEROID"), nullptr);
    EXPECT_EQ(copy.find("SPHEROID")->name(), "WGS 84");
    EXPECT_EQ(copy.to_string(false), kGeogcs);
    EXPECT_EQ(assigned.to_string(false), kGeogcs);
}

TEST(ConstWktObject, MoveAndSwap)
{
    const_wkt_object a(kGeogcs);
    const_wkt_object b("A[1]");
    swap(a, b);
    EXPECT_EQ(a.to_string(false), "A[1]");
    EXPECT_EQ(b.first_child()->name(), "WGS 84");
    const_wkt_object moved(std::move(b));
    EXPECT_EQ(moved.first_child()->name(), "WGS 84");
    // Reading b after the move is intended: a moved-from document is left without children and can
    // still be queried.
    EXPECT_EQ(b.child_count(), 0u);
}

TEST(ConstWktObject, EqualityComparesTokensAndShape)
{
    const const_wkt_object a("A[\"x\",1,B[2]]");
    const const_wkt_object b("A (\"x\", 1, B(2))");
    const const_wkt_object c("A[x,1,B[2]]");  // a word, not a quoted text
    // Blanks and the style of bracket are not part of the comparison, but quoting is, so the word
    // x differs from "x".
    EXPECT_TRUE(*a.first_child() == *b.first_child());
    EXPECT_FALSE(*a.first_child() == *c.first_child());
    EXPECT_TRUE(a == b);
    const const_wkt_object same_text_twice("A[1],A[1]");
    const auto& first = same_text_twice.children().front();
    const auto& second = *std::next(same_text_twice.children().begin());
    EXPECT_TRUE(first == second);  // characters compared: the ranges differ but read the same
}

TEST(ConstWktObject, PrettyText)
{
    const const_wkt_object doc("A[1,B[2,C[3]],D[4]]");
    EXPECT_EQ(doc.to_string(true), "A[1,\n    B[2,\n        C[3]],\n    D[4]]");
}

TEST(ConstWktObject, ToEditableTree)
{
    const const_wkt_object doc("A[\"x\",1,2019-05-01,B[2]],C[3]");
    // The editable tree keeps a root with an empty keyword above A and C, and each value's kind,
    // which is how the quotes around x return when it is written.
    const wkt_object tree = doc.to_wkt_object();
    EXPECT_EQ(tree.keyword(), "");
    ASSERT_EQ(tree.child_count(), 2u);
    const wkt_object& a = tree.children().front();
    EXPECT_EQ(a.value_kind(0), wkt_value::quoted);
    EXPECT_EQ(a.value_kind(1), wkt_value::plain);
    EXPECT_EQ(a.value(2), "2019-05-01");
    EXPECT_EQ(tree.to_string(false), "A[\"x\",1,2019-05-01,B[2]],C[3]");
}

}  // namespace
