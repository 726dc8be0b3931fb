// The editable WKT tree: parsing, writing, editing and comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/base/wkt/wkt_object.h"

namespace {
using namespace Zav::geo2::wkt;

// Builds, edits, writes and compares WKT trees that can be changed after parsing. Text goes in
// through the constructor or parse(), which adds its outermost objects as children, edits then
// change the tree in place, and to_string(false) shows the outcome as one compact string. Editing
// calls mostly return whether they changed something, and the tests often repeat a call to see it
// turn false. Node pointers from find() refer into the tree itself, so an edit that removes or
// replaces nodes can end their life. This helper makes depth objects inside one another for the
// nesting limit: nested(2) is "A[A[1]]".
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "A[";
    text += "1";
    text += std::string(std::size_t(depth), ']');
    return text;
}

TEST(WktObject, RoundTrip)
{
    const std::vector<std::string> texts = {
        "GEOGCS[\"x\",UNIT[\"degree\",0.01745]]",
        "A[\"say \"\"hi\"\"\",1]",  // a doubled quote is written back as it stands
        "A[1,B[2]],C[\"\"]",
        "A[]",
    };
    for (const auto& text : texts) {
        const wkt_object tree(text);
        // An empty tree is no root, so the second half covers a text that yields no objects.
        EXPECT_TRUE(tree.is_root() || tree.child_count() == 0) << text;
        EXPECT_EQ(tree.to_string(false), text);
    }
}

TEST(WktObject, ParseKeepsValuesAfterChildren)
{
    const wkt_object tree("A[1,B[2],3]");
    const wkt_object& a = tree.children().front();
    EXPECT_EQ(a.value_count(), 2u);
    EXPECT_EQ(a.value(1), "3");
    // Values and children are kept apart, and values are written first, so the 3 moves ahead of
    // B[2]. The read-only document drops such a value instead.
    EXPECT_EQ(tree.to_string(false), "A[1,3,B[2]]");
}

TEST(WktObject, ParseFailures)
{
    wkt_object tree;
    EXPECT_TRUE(tree.parse("A[1]"));
    // A failed parse adds nothing at all: B[2] is complete, but the unclosed C keeps it out too.
    // Successful calls append to what is there.
    EXPECT_FALSE(tree.parse("B[2],C[3"));
    EXPECT_EQ(tree.child_count(), 1u);  // the object parsed before stays
    EXPECT_TRUE(tree.parse("D[1]]"));  // stray closing bracket ignored
    EXPECT_TRUE(tree.parse("[1],E[2]"));  // bracket without keyword skipped
    EXPECT_EQ(tree.to_string(false), "A[1],D[1],E[2]");

    // A constructor has no result to report failure with; it leaves an empty object, so callers
    // must look for children.
    EXPECT_EQ(wkt_object("A[1,B[2]").child_count(), 0u);
    EXPECT_EQ(wkt_object("A[1,B[2]").keyword(), "");
}

TEST(WktObject, NestingBeyondTheMaximumIsRefused)
{
    wkt_object accepted;
    EXPECT_TRUE(accepted.parse(nested(256)));
    EXPECT_EQ(accepted.count_keyword("A"), 256);
    wkt_object refused;
    EXPECT_FALSE(refused.parse(nested(257)));
    EXPECT_EQ(refused.child_count(), 0u);
    // At such a depth, code that recurses once per level could exhaust the stack, so the refusal
    // has to come before a tree is built.
    EXPECT_EQ(wkt_object(nested(100000)).child_count(), 0u);
}

TEST(WktObject, InterfaceQueries)
{
    const wkt_object tree("UNITS[\"metre\",1],AXIS[\"E\",EAST]");
    const wkt_object& unit = tree.children().front();
    EXPECT_TRUE(unit.is_keyword("UNITS"));
    EXPECT_TRUE(tree.children()[1].is_keyword("  AXIS"));
    const wkt_object plain_unit("UNIT[\"m\",1]");
    // The node's keyword may be a prefix of the text asked for, not the other way round: UNIT
    // answers to "UNITS" but not to "UNI". Leading blanks in the text are ignored, which is why "
    // " matches an empty keyword above.
    EXPECT_TRUE(plain_unit.first_child()->is_keyword("UNITS"));  // a prefix test
    EXPECT_FALSE(plain_unit.first_child()->is_keyword("UNI"));
    EXPECT_TRUE(wkt_object().is_keyword("   "));
    // A new object has neither keyword nor children; it takes children under an empty keyword to
    // be a root.
    EXPECT_FALSE(wkt_object().is_root());
    EXPECT_TRUE(tree.is_root());
    EXPECT_EQ(tree.find("UNIT"), nullptr);  // find is exact
    EXPECT_EQ(tree.find("AXIS")->value(1), "EAST");
    EXPECT_EQ(unit.value_as_double(1), 1.0);
    EXPECT_EQ(unit.name_text(), "metre");
    EXPECT_EQ(wkt_object().name_text(), "");
}

TEST(WktObject, BuildingValues)
{
    wkt_object node;
    node.set_keyword("P");
    // An empty plain value would leave nothing between two commas, so it is skipped, whereas an
    // empty quoted value is kept and written as "".
    node.add_plain_value("");
    EXPECT_EQ(node.value_count(), 0u);
    node.add_quoted_value("");
    node.add_number_value(0.5);
    node.add_number_value(1.0, 2.0, 3.0);
    EXPECT_EQ(node.value(1), "0.500000000000000");
    EXPECT_EQ(node.to_string(false),
              "P[\"\",0.500000000000000,1.000000000000000,2.000000000000000,3.000000000000000]");
    // Setting a number writes fewer digits than adding one: 0.0174532925199433 is stored as
    // 0.01745329252, while add_number_value() writes 15 decimals.
    EXPECT_TRUE(node.set_number_value(1, 0.0174532925199433));
    EXPECT_EQ(node.value(1), "0.01745329252");
    // A value can be replaced by one of its own kind only. A quoted value refuses a number, a
    // plain one refuses a quoted text, and an index past the end also returns false.
    EXPECT_FALSE(node.set_number_value(0, 1.0));  // quoted
    EXPECT_FALSE(node.set_number_value(9, 1.0));
    EXPECT_TRUE(node.set_quoted_value(0, "n"));
    EXPECT_FALSE(node.set_quoted_value(1, "n"));
    EXPECT_EQ(node.value_kind(0), wkt_value::quoted);
    EXPECT_EQ(node.value_kind(9), -1);
    EXPECT_EQ(wkt_object::number_text(6378137.0), "6378137");
}

TEST(WktObject, AddChild)
{
    wkt_object target;
    target.set_keyword("T");
    const wkt_object two("A[1],B[2]");
    // Adding a root adds its children, not the root itself, so A and B become two children; the
    // result points to the last of them.
    EXPECT_EQ(target.add_child(two)->keyword(), "B");
    EXPECT_EQ(target.child_count(), 2u);
    // An empty object is no root, so it is added as a child instead of vanishing.
    const wkt_object* empty = target.add_child(wkt_object());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(target.child_count(), 3u);
    target.add_child(target);  // a copy of itself, taken before it grows
    EXPECT_EQ(target.child_count(), 4u);
    // The copy holds A, B and the empty child but not itself, hence 3.
    EXPECT_EQ(target.children().back().child_count(), 3u);
}

TEST(WktObject, AnonymousChildWithValuesWritesNothingButItsComma)
{
    wkt_object node;
    node.set_keyword("A");
    wkt_object anonymous;
    // With a value but no children this is not a root, so it is added as one child; its 1 stays in
    // the tree but is absent from the written text.
    anonymous.add_plain_value("1");
    node.add_child(anonymous);
    wkt_object b;
    b.set_keyword("B");
    node.add_child(b);
    EXPECT_EQ(node.to_string(false), "A[,B[]]");
}

TEST(WktObject, AddParsedChild)
{
    wkt_object node;
    node.set_keyword("COMPD_CS");
    // The parsed objects go under one new EXTENSION node. Blanks outside quotes are lost, the one
    // in "x y" is kept, and text of blanks alone adds no node, so the count below is 1.
    node.add_parsed_child("EXTENSION", "  A [ \"x y\" ] , B[1] ");
    node.add_parsed_child("NOTHING", "   ");
    ASSERT_EQ(node.child_count(), 1u);
    EXPECT_EQ(node.to_string(false), "COMPD_CS[EXTENSION[A[\"x y\"],B[1]]]");
}

TEST(WktObject, RemovingSubtrees)
{
    wkt_object tree("A[\"a\",B[\"b\",AUTHORITY[\"EPSG\",\"1\"]],AUTHORITY[\"x\"],C[AUTHORITY[\"y\"],1]]");
    // Removes objects holding a single value and nothing else, at any depth: AUTHORITY["x"] and
    // AUTHORITY["y"] go, while the one with "EPSG" and "1" has two values and stays.
    EXPECT_TRUE(tree.remove_name_only_children("AUTHORITY"));
    EXPECT_EQ(tree.to_string(false), "A[\"a\",B[\"b\",AUTHORITY[\"EPSG\",\"1\"]],C[1]]");
    EXPECT_FALSE(tree.remove_name_only_children("AUTHORITY"));
    // The match may be on any value, not just the name: "1" is the second value here.
    EXPECT_TRUE(tree.remove_all_with_value("AUTHORITY", "1"));
    EXPECT_EQ(tree.to_string(false), "A[\"a\",B[\"b\"],C[1]]");
    const wkt_object* c = tree.find("C");
    // The node is identified by its address, not its contents. The pointer c must not be used
    // afterwards, since the node it referred to is gone.
    EXPECT_TRUE(tree.remove_child(c));
    EXPECT_FALSE(tree.remove_child(nullptr));
    EXPECT_TRUE(tree.remove_all("B"));
    EXPECT_FALSE(tree.remove_all("B"));
    EXPECT_EQ(tree.to_string(false), "A[\"a\"]");
    wkt_object list("A[1],B[2],C[3]");
    list.remove_child_at(1);
    // An index past the end is ignored.
    list.remove_child_at(7);
    EXPECT_EQ(list.to_string(false), "A[1],C[3]");
    list.clear();
    EXPECT_EQ(list.to_string(false), "");
}

TEST(WktObject, RenamingAndNames)
{
    wkt_object tree(
        "PROJCS[\"p_1\",GEOGCS[\"g_1\",DATUM[\"World_Geodetic_System_1984\",SPHEROID[\"s\",1,2,"
        "AUTHORITY[\"EPSG\",\"7030\"]]]],PARAMETER[\"scale_factor\",0.9996],UNIT[\"m\",1]]");
    // Names of PARAMETER objects are left alone, so "scale_factor" keeps its underscore while
    // "p_1" becomes "p 1".
    EXPECT_TRUE(tree.underscores_to_spaces());
    EXPECT_EQ(tree.find("PARAMETER")->name(), "scale_factor");
    EXPECT_EQ(tree.find("DATUM")->name(), "World Geodetic System 1984");
    EXPECT_EQ(tree.find("PROJCS")->name(), "p 1");
    EXPECT_TRUE(tree.spaces_to_underscores());
    EXPECT_EQ(tree.find("DATUM")->name(), "World_Geodetic_System_1984");
    EXPECT_TRUE(tree.rename("GEOGCS", "g_1", "G"));
    // No GEOGCS is called "g_1" any more, so the second call changes nothing and says so.
    EXPECT_FALSE(tree.rename("GEOGCS", "g_1", "G"));
    EXPECT_EQ(tree.find("GEOGCS")->name(), "G");
    // PROJCS and GEOGCS lose their names although neither has an AUTHORITY child here; SPHEROID
    // loses its name because it has one. DATUM and UNIT have none and keep theirs.
    EXPECT_TRUE(tree.clear_authorized_names());
    EXPECT_EQ(tree.find("PROJCS")->name(), "");
    EXPECT_EQ(tree.find("GEOGCS")->name(), "");
    EXPECT_EQ(tree.find("SPHEROID")->name(), "");  // has an AUTHORITY child
    EXPECT_EQ(tree.find("DATUM")->name(), "World_Geodetic_System_1984");
    EXPECT_EQ(tree.find("UNIT")->name(), "m");

    wkt_object transform("PARAM_MT[\"a_b\",PARAMETER[\"c_d\",1],X[\"e_f\"]]");
    // The exception for PARAM_MT covers its own name, not its subtree: "a_b" stays, and X inside
    // it still becomes "e f".
    transform.underscores_to_spaces();
    EXPECT_EQ(transform.to_string(false), "PARAM_MT[\"a_b\",PARAMETER[\"c_d\",1],X[\"e f\"]]");
}

TEST(WktObject, CountingAndCollecting)
{
    const wkt_object tree("A[B[\"x\",B[\"y\"]],C[B[\"x\"]]]");
    EXPECT_EQ(tree.count_keyword("B"), 3);
    // Holds copies of the nodes, so they stay usable whatever happens to the tree.
    std::vector<wkt_object> found;
    tree.collect_children("B", found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].name(), "y");  // pre-order
    found.clear();
    // The value has to match as well, so B["y"] is left out and two of the three remain.
    tree.collect_with_value("B", "x", found);
    EXPECT_EQ(found.size(), 2u);
}

// One comparison: strict is handed to equals(), and false leaves the names of coordinate systems,
// datums and spheroids out of it.
struct equality_case {
    const char* name;
    std::string a;
    std::string b;
    bool strict;
    bool expected;
};

TEST(WktObject, TolerantEquality)
{
    // 4E609 is beyond the range of double, and the difference of two infinities is no number, so a
    // tolerance test alone would make it unequal to itself. In the last case 1.0000005 fits both
    // partners but 1.0 fits just 1.0000001; pairing greedily would take that one away, so an
    // earlier choice must be open to change.
    const std::vector<equality_case> cases = {
        {"CS names ignored", "GEOGCS[\"a\",UNIT[\"u\",1]]", "GEOGCS[\"b\",UNIT[\"u\",1]]", false, true},
        {"CS names compared when strict", "GEOGCS[\"a\",UNIT[\"u\",1]]", "GEOGCS[\"b\",UNIT[\"u\",1]]", true, false},
        {"UNIT names compared", "UNIT[\"a\",1]", "UNIT[\"b\",1]", false, false},
        {"DATUM and SPHEROID names ignored", "DATUM[\"a\",SPHEROID[\"x\",1]]", "DATUM[\"b\",SPHEROID[\"y\",1]]",
         false, true},
        {"plain numbers within 1e-6", "A[1.0000001]", "A[1.0000002]", true, true},
        {"plain numbers beyond 1e-6", "A[1.0]", "A[1.00001]", true, false},
        {"overflowing number equals itself", "A[4E609]", "A[4E609]", true, true},
        {"two different overflowing texts", "A[4E609]", "A[4E608]", true, false},
        {"quoted texts exact", "A[\"1.0\"]", "A[\"1\"]", true, false},
        {"kinds differ", "A[\"1\"]", "A[1]", true, false},
        {"children in any order", "A[B[1],C[2]]", "A[C[2],B[1]]", true, true},
        {"children paired one to one", "A[B[1],B[1]]", "A[B[1],C[2]]", true, false},
        {"child counts differ", "A[B[1]]", "A[B[1],B[1]]", true, false},
        {"a pairing needs a second look",  // the first child fits both, the second only the first
         "A[B[1.0000005],B[1.0]]", "A[B[1.0000001],B[1.0000012]]", true, true},
    };
    for (const auto& c : cases) {
        const wkt_object a(c.a);
        const wkt_object b(c.b);
        EXPECT_EQ(a.equals(b, c.strict), c.expected) << c.name;
        // Asked from both sides, because the pairing of children starts from one of the trees and
        // must not depend on which.
        EXPECT_EQ(b.equals(a, c.strict), c.expected) << c.name;
    }
}

TEST(WktObject, ExactEquality)
{
    // Blanks and bracket style do not count here, but the spelling of numbers and the order of
    // children do, unlike in equals().
    EXPECT_TRUE(wkt_object("A[1,B[2]]") == wkt_object("A ( 1 , B ( 2 ) )"));
    EXPECT_FALSE(wkt_object("A[1.0]") == wkt_object("A[1]"));
    EXPECT_FALSE(wkt_object("A[B[1],C[2]]") == wkt_object("A[C[2],B[1]]"));
    const wkt_object a("A[1]");
    EXPECT_TRUE(a.equals(a, true));
}

TEST(WktObject, CopyAndAssignment)
{
    wkt_object tree("A[1,B[2,C[3]]]");
    wkt_object copy(tree);
    // Editing the source after the copy shows that no nodes are shared.
    tree.find("C")->add_plain_value("4");
    EXPECT_EQ(copy.to_string(false), "A[1,B[2,C[3]]]");
    copy = copy;  // self-assignment does nothing
    EXPECT_EQ(copy.to_string(false), "A[1,B[2,C[3]]]");
    wkt_object* inner = copy.find("B");
    // The right-hand node lives inside the object being overwritten, so its contents must be
    // secured before the old children are released. The pointer inner is no longer valid after
    // this line.
    copy = *inner;  // assigning a node of its own subtree
    EXPECT_EQ(copy.to_string(false), "B[2,C[3]]");
}

TEST(WktObject, PrettyText)
{
    const wkt_object tree("A[1,B[2,C[3]],D[4]]");
    // Values stay on the line of their keyword and each child starts a new one, four blanks deeper
    // per level.
    EXPECT_EQ(tree.to_string(true), "A[1,\n    B[2,\n        C[3]],\n    D[4]]");
}

}  // namespace
