// Reading units from WKT UNIT nodes of either tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo2/base/items/read_unit.h"
#include "geo2/base/wkt/const_wkt_object.h"
#include "geo2/base/wkt/wkt_object.h"

namespace {
using Zav::geo2::authority;
using Zav::geo2::unit_of_measure;
using Zav::geo2::wkt::const_wkt_object;
using Zav::geo2::wkt::read_unit;
using Zav::geo2::wkt::wkt_object;

// Reads a table of unit texts through read_unit, once for each of the two tree types, and expects
// the same outcome from both. Each read starts from the unit of passed_in, so a field that still
// holds its passed-in value shows that read_unit did not write it. The table covers the return
// value, name, factor and code; alias, type and authority name have a test of their own.
struct read_case {
    const char* name;
    std::string text;
    bool read;
    std::string unit_name;
    double factor;
    int code;
};

// The factor 42 and code 1 are not the factor or code of any unit text in these tests, so a
// leftover is easy to recognise.
unit_of_measure passed_in()
{
    return unit_of_measure("passed", "p", 7, 42.0, authority("X", 1));
}

TEST(ReadUnit, Cases)
{
    // A known code or name brings in the whole catalogue unit and the written value is ignored:
    // "bogus" with value 3 and code 9003 becomes the US survey foot. Code 9122 yields the
    // catalogue degree, which carries 9102. Otherwise the text's own name and factor are used.
    const std::vector<read_case> cases = {
        {"code 9001 gives the catalogue metre", "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\"]]", true, "meter", 1.0,
         9001},
        {"code 9003 whatever name and value", "UNIT[\"bogus\",3,AUTHORITY[\"EPSG\",\"9003\"]]", true,
         "US survey foot", 0.304800609601219, 9003},
        {"code 9122 is the degree", "UNIT[\"d\",0.0174,AUTHORITY[\"EPSG\",9122]]", true, "degree",
         0.017453292519943295, 9102},
        {"feet by containment, any case", "UNIT[\"Feet\",0.3048]", true, "foot", 0.3048, 9002},
        {"international FEET", "UNIT[\"International FEET\",0.3048]", true, "foot", 0.3048, 9002},
        {"US Survey Feet before containment", "UNIT[\"us survey feet\",0.3048006096012192]", true, "US survey foot",
         0.304800609601219, 9003},
        {"Meters", "UNIT[\"Meters\",1]", true, "meter", 1.0, 9001},
        {"metres", "UNIT[\"METRES\",1]", true, "meter", 1.0, 9001},
        {"degrees", "UNIT[\"Degrees\",0.017]", true, "degree", 0.017453292519943295, 9102},
        {"seconds are arc-seconds", "UNIT[\"seconds\",1]", true, "arcsecond", 4.84813681109536e-06, 9104},
        {"radians", "UNIT[\"radians\",1]", true, "radian", 1.0, 9101},
        {"unknown code keeps name and factor", "UNIT[\"kilometre\",1000,AUTHORITY[\"EPSG\",\"9036\"]]", true,
         "kilometre", 1000.0, 9036},
        {"no value: false", "UNIT[\"furlong\"]", false, "passed", 42.0, 1},
        {"other keyword: false", "LENGTHUNIT[\"metre\",1]", false, "passed", 42.0, 1},
        {"authority needs two values", "UNIT[\"metre\",1,AUTHORITY[\"EPSG\",\"9001\",3]]", true, "metre", 1.0, 1},
        {"zero factor is not stored", "UNIT[\"nothing\",0]", true, "nothing", 42.0, 1},
    };
    for (const auto& c : cases) {
        for (int tree = 0; tree < 2; ++tree) {
            // Built afresh for each tree, so nothing read from the first can hide a field that the
            // second leaves unwritten.
            unit_of_measure unit = passed_in();
            const bool read = tree == 0 ? read_unit(const_wkt_object(c.text), unit)
                                        : read_unit(wkt_object(c.text), unit);
            EXPECT_EQ(read, c.read) << c.name << " tree " << tree;
            EXPECT_EQ(unit.name(), c.unit_name) << c.name << " tree " << tree;
            EXPECT_DOUBLE_EQ(unit.factor(), c.factor) << c.name << " tree " << tree;
            EXPECT_EQ(unit.authority_code(), c.code) << c.name << " tree " << tree;
        }
    }
}

TEST(ReadUnit, UnknownCodeKeepsAliasAndType)
{
    unit_of_measure unit = passed_in();
    // Code 9036 has no catalogue entry, so name, factor and authority come from the text while
    // alias and type stay as passed in.
    ASSERT_TRUE(read_unit(const_wkt_object("UNIT[\"kilometre\",1000,AUTHORITY[\"EPSG\",\"9036\"]]"), unit));
    EXPECT_EQ(unit.alias(), "p");
    EXPECT_EQ(unit.type(), 7);
    EXPECT_EQ(unit.authority_name(), "EPSG");

    // The first read replaced the authority with EPSG, so the unit must be restored before
    // checking that X is kept.
    unit = passed_in();
    ASSERT_TRUE(read_unit(const_wkt_object("UNIT[\"chain\",20.1168]"), unit));
    EXPECT_EQ(unit.authority_name(), "X");  // no authority read: the old one stays
}

TEST(ReadUnit, NodesOfADocument)
{
    const const_wkt_object doc("GEOGCS[\"x\",UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]]]");
    unit_of_measure unit = passed_in();
    EXPECT_FALSE(read_unit(doc, unit));  // the root's first child is GEOGCS
    // read_unit does not search down the tree, so a nested UNIT has to be located first and its
    // node passed in. The result of find is dereferenced, which requires the node to exist.
    ASSERT_TRUE(read_unit(*doc.find("UNIT"), unit));
    EXPECT_EQ(unit.name(), "degree");
    unit = passed_in();
    // An empty text has no UNIT node: the read reports false and leaves the unit as it was.
    EXPECT_FALSE(read_unit(const_wkt_object(""), unit));
    EXPECT_EQ(unit.name(), "passed");
}

}  // namespace
