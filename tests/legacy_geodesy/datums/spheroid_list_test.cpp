// The spheroid list file: header and version rules, field layouts by
// version, spheres, the three look-ups and CRLF files. Each test writes its
// own "SPHEROID.DAT" into the current folder of the model-folder fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "legacy_geodesy/datums/spheroid_list.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

// Loads small catalogue files through CSpheroidList and checks what each line turns into and which
// entry a look-up returns. A test must write its file before it loads, as Load takes no path and
// reads from the current folder. The file version is read back through a free function and not
// from the list, so it is checked right after the load it belongs to. Entries stay in file order,
// and the look-up by id depends on that order.
constexpr double kWgs84B = 6356752.314245179;

class SpheroidListTest : public zav_test::LegacyModelFolderTest {
protected:
    static void WriteFile(const std::string& content, const char* name = "SPHEROID.DAT")
    {
        // Binary mode keeps the line ends exactly as given, which the CRLF test relies on. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // Load, and each call replaces the earlier content.
        std::ofstream(name, std::ios::binary) << content;
    }
    static CSpheroidInfo* Entry(CSpheroidList& list, int index)
    {
        // The index counts from 0, and one past the end yields null. The entry belongs to the
        // list, so callers must not delete it.
        POSITION position = list.FindIndex(index);
        return position ? list.GetAt(position) : nullptr;
    }
};

TEST_F(SpheroidListTest, VersionLineSelectsTheFieldLayout)
{
    // Without a version the fields shift by one: 7030 becomes the name, and 298.257223563, read as
    // an integer code, gives 298.
    struct Case {
        const char* file;
        int version;
        int id;
        const char* name;
        int code;
    } cases[] = {
        // version 1: id*name*a*invF*code
        {"V1\n7030*WGS 84*6378137*298.257223563*7030\n", 1, 7030, "WGS 84", 7030},
        // no version line: that first line is lost; the next one is read as
        // name*a*invF*code, so its fourth field becomes the code; id = ordinal
        {"header\n7030*WGS 84*6378137*298.257223563*7030\n", 0, 1, "7030", 298},
        // a data line first is taken as the header and lost
        {"1*Airy 1830*6377563.396*299.3249646*7001\n7030*WGS 84*6378137*298.257223563*7030\n", 0, 1, "7030",
         298},
        // a negative version only numbers the entries
        {"V-1\n7030*WGS 84*6378137*298.257223563*7030\n", -1, 1, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file);
        CSpheroidList list;
        ASSERT_TRUE(list.Load());
        EXPECT_EQ(GetSpheroidFileVersion(), c.version);
        ASSERT_EQ(list.GetCount(), 1);
        const CSpheroidInfo* entry = list.GetHead();
        EXPECT_EQ(entry->m_nId, c.id);
        EXPECT_STREQ(entry->m_strName, c.name);
        EXPECT_EQ(entry->m_nCode, c.code);
    }
}

TEST_F(SpheroidListTest, AxesAndSpheres)
{
    WriteFile("V1\n# comment\n\n7030*WGS 84*6378137*298.257223563*7030\n9*Sphere*6371000*1001\n"
              "10*Short\n11*Text*abc*xyz*\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 4);
    const CSpheroidInfo* wgs = Entry(list, 0);
    EXPECT_NEAR(wgs->m_dB, kWgs84B, 1e-6);
    EXPECT_DOUBLE_EQ(wgs->m_dUnitFactor, 1.0);
    const CSpheroidInfo* sphere = Entry(list, 1);
    EXPECT_EQ(sphere->m_dInverseFlattening, 0.0);  // above 1000: a sphere
    EXPECT_EQ(sphere->m_dB, sphere->m_dA);
    const CSpheroidInfo* short_line = Entry(list, 2);  // missing fields keep the empty values
    EXPECT_EQ(short_line->m_nId, 10);
    EXPECT_EQ(short_line->m_dA, 0.0);
    EXPECT_EQ(short_line->m_nCode, -1);
    const CSpheroidInfo* text = Entry(list, 3);  // non-numbers read as 0, an empty code as 0
    EXPECT_EQ(text->m_dA, 0.0);
    EXPECT_EQ(text->m_nCode, 0);
}

TEST_F(SpheroidListTest, FindByIdPrefersAnEarlierCodeAndIgnoresCodesBelowOne)
{
    // 7001 is the code of the first entry and the id of the second, and the first must win. The
    // codes -1 and 0 are there so that searches for -1 and 0 would hit them if such codes were
    // compared.
    WriteFile("V1\n1*Airy 1830*6377563.396*299.3249646*7001\n7001*Other*6378000*300\n"
              "2*NoCode*6378100*299*-1\n3*ZeroCode*6378200*299*0\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load());
    ASSERT_NE(list.FindById(7001), nullptr);
    EXPECT_STREQ(list.FindById(7001)->m_strName, "Airy 1830");
    EXPECT_STREQ(list.FindById(2)->m_strName, "NoCode");
    EXPECT_EQ(list.FindById(-1), nullptr);
    EXPECT_EQ(list.FindById(0), nullptr);
    EXPECT_EQ(GetSpheroidName(7001), CString("Airy 1830"));
    EXPECT_TRUE(GetSpheroidName(4242).IsEmpty());
}

TEST_F(SpheroidListTest, FindByNameTrimsAndIgnoresCase)
{
    WriteFile("V1\n7030* WGS 84 *6378137*298.257223563*7030\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load());
    ASSERT_NE(list.FindByName(" wgs 84 "), nullptr);
    EXPECT_EQ(list.FindByName("WGS 8"), nullptr);
}

TEST_F(SpheroidListTest, FigureMatchingWithSpheres)
{
    WriteFile("V1\n7030*WGS 84*6378137*298.257223563*7030\n9*Sphere*6378137*0\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load());
    // The tolerances are relative: 5e-11 on the axis (0.3 mm) passes and 5e-10 (3 mm) fails; on
    // the inverse flattening 2e-9 passes and 5e-9 fails.
    struct Case {
        double a;
        double inverse_flattening;
        const char* expected;  // null: no entry
    } cases[] = {
        {6378137.0, 298.257223563, "WGS 84"},
        {6378137.0 * (1 + 5e-11), 298.257223563 * (1 + 2e-9), "WGS 84"},
        {6378137.0 * (1 + 5e-10), 298.257223563, nullptr},
        {6378137.0, 298.257222101, nullptr},  // GRS 1980: 5e-9 apart
        {6378137.0, 0.0, "Sphere"},           // a query of 0 matches only the sphere
        {6371000.0, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverse_flattening);
        const CSpheroidInfo* entry = list.FindByFigure(c.a, c.inverse_flattening);
        if (c.expected == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->m_strName, c.expected);
        }
    }
    const CSpheroidInfo* sphere = list.FindById(9);
    EXPECT_TRUE(sphere->Matches(6378137.0, 0.0, 1.0));
    EXPECT_FALSE(sphere->Matches(6378137.0, 298.257223563, 1.0));
    // The third argument is the number of metres in one unit of the axis: about 20925646.3 feet
    // times 0.3048 is 6378137 m again.
    EXPECT_TRUE(list.GetHead()->Matches(6378137.0 / 0.3048, 298.257223563, 0.3048));
}

TEST_F(SpheroidListTest, CrlfReadsLikeLf)
{
    WriteFile("V1\r\n7030*WGS 84*6378137*298.257223563*7030\r\n\r\n#x\r\n1*Airy 1830*6377563.396*299.3249646\r\n");
    CSpheroidList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(GetSpheroidFileVersion(), 1);
    EXPECT_STREQ(list.GetHead()->m_strName, "WGS 84");
    EXPECT_EQ(list.GetHead()->m_nCode, 7030);
    // The last line ends after the inverse flattening, so its code keeps the empty value -1 and
    // the CR adds no field.
    EXPECT_EQ(list.GetTail()->m_nCode, -1);
}

TEST_F(SpheroidListTest, MissingAndOversizedFilesAreRefused)
{
    CSpheroidList list;
    EXPECT_FALSE(SpheroidFileExists());
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.GetCount(), 0);
    {
        std::ofstream big("SPHEROID.DAT", std::ios::binary);
        big << "V1\n";
        // Writing one byte at the limit makes the file one byte too long without filling it by
        // hand; the block closes the stream before Load.
        big.seekp(static_cast<std::streamoff>(kMaxCatalogueFileBytes));
        big << "x";
    }
    EXPECT_TRUE(SpheroidFileExists());
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(SpheroidInfoTest, RunTimeClass)
{
    CSpheroidInfo info;
    EXPECT_STREQ(info.GetRuntimeClass()->m_lpszClassName, "CSpheroidInfo");
    // No creator function: the class can be identified at run time but not created through its
    // runtime class.
    EXPECT_EQ(info.GetRuntimeClass()->m_pfnCreateObject, nullptr);
    EXPECT_TRUE(info.IsKindOf(RUNTIME_CLASS(CObject)));
}

}  // namespace
