// The sonar vocabularies: names, model lists and decoder type classes.
#include <gtest/gtest.h>

#include "libraries/decode/sonar_vocabulary.h"

namespace {

// Pins the lookups of the sonar vocabulary to fixed expectations: names by id, id lists, type
// classes with their water-column groups, and snippet flags. The tests share no state, so they can
// run in any order. Two of them loop over a table and add the id or code to the message, so a
// failure shows which row broke.
TEST(SonarVocabulary, Names)
{
    struct sCase {
        std::string (*lookup)(int);
        int id;
        const char* name;
    };
    const sCase cases[] = {
        {GetManufacturerName, 7, "??"},        {GetManufacturerName, -1, "??"},
        {GetManufacturerName, 0, "Unknown"},   {GetManufacturerName, 24, "Innovatum"},
        {GetModelName, 3020, "EM3002"},        {GetModelName, 3002, "??"},
        {GetModelName, 204080, "EM2040P"},     {GetDecoderTypeName, 10016, "??"},
        {GetDecoderTypeName, 10211, "EM Watercolumn (k)"}, {GetDecoderTypeName, 10215, "KMALL MWC"},
    };
    // The lookups return std::string, so this compares text and not pointers.
    for (const sCase& c : cases)
        EXPECT_EQ(c.name, c.lookup(c.id)) << c.id;
}

TEST(SonarVocabulary, IdLists)
{
    const std::vector<int> manufacturers = GetManufacturerIds();
    // ASSERT stops the test here, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(25u, manufacturers.size());
    EXPECT_EQ(0, manufacturers.front());
    EXPECT_EQ(24, manufacturers.back());
    EXPECT_TRUE(GetModelIds(11).empty());
    const std::vector<int> norbit = GetModelIds(22);
    ASSERT_EQ(13u, norbit.size());
    EXPECT_EQ(13002, norbit.front());
    // Comparing whole vectors fixes the order too: 2000 comes before 122, so the list is not
    // sorted by id.
    EXPECT_EQ((std::vector<int>{2000, 122, 302, 710, 3000, 3020, 2040, 2045, 204077, 204080}), GetModelIds(2));
}

TEST(SonarVocabulary, TypeClassesAndGroups)
{
    struct sCase {
        int code;
        int typeClass;
        int waterColumnGroup;
    };
    const sCase cases[] = {
        {10016, 4, 0}, {10017, 0, 0}, {9999, 0, 0},  {0, 0, 0},      {10211, 3, 2},
        {10215, 3, 1}, {10303, 3, 1}, {10214, 2, 0}, {10202, 6, 0},  {10900, 10, 0},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(c.typeClass, DecoderTypeClass(c.code)) << c.code;
        EXPECT_EQ(c.waterColumnGroup, GetWaterColumnTypeGroup(c.code)) << c.code;
    }
}

TEST(SonarVocabulary, SnippetFlagsAreClearedFirst)
{
    // All flags start true, so a flag that the call leaves unwritten fails the check.
    bool f1 = true, f2 = true, f3 = true, f4 = true;
    GetSnippetTypeFlags(10210, f1, f2, f3, f4);
    EXPECT_TRUE(f1 && f2 && !f3 && !f4);
    GetSnippetTypeFlags(10401, f1, f2, f3, f4);
    EXPECT_TRUE(f1 && !f2 && f3 && f4);
    GetSnippetTypeFlags(12345, f1, f2, f3, f4);
    EXPECT_FALSE(f1 || f2 || f3 || f4);
}

}  // namespace
