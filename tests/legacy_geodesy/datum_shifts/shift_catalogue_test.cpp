// The datum-shift catalogue: "SHIFTS.DAT" by version, meridian entries, the
// built-in table, look-ups through the newer library, the type table and the
// prime-meridian object.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "geo2/catalogues/geo2_startup.h"
#include "geo2/catalogues/shift_model_finder.h"
#include "geo2/base/settings.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/engine/setup_records.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

// Fixture for the tests that read a catalogue file or change the list source. Source 0 makes
// CShiftList read "SHIFTS.DAT", source 1 makes it ask the newer library. The source is set outside
// any list object, so each test must leave it as the next one expects.
class ShiftCatalogueTest : public zav_test::LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the source is changed on top of it. TearDown goes the
        // other way round and puts back source 1 before the base cleans up.
        LegacyModelFolderTest::SetUp();
        SetShiftListSource(0);
    }
    void TearDown() override
    {
        SetShiftListSource(1);
        LegacyModelFolderTest::TearDown();
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test calls Load. Binary mode keeps "\n" and "\r\n" exactly as the test wrote
    // them.
    static void WriteShifts(const std::string& content) { std::ofstream("SHIFTS.DAT", std::ios::binary) << content; }
};

TEST_F(ShiftCatalogueTest, VersionZeroHasNoTypeField)
{
    // Field order in version 0: id, status letter, from spheroid, to spheroid, file name,
    // description, value. The comment line ahead of "V0" is skipped.
    WriteShifts("# comment\nV0\n900,A,7,23,grid,Some shift,1.5\n");
    CShiftList list;
    ASSERT_TRUE(list.Load());
    const CShiftInfo* entry = list.FindById(900);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nStatus, 1);
    // Without a type field the type stays -1, and the parameter count checked below is the 7 that
    // the type table gives for -1.
    EXPECT_EQ(entry->m_nType, -1);
    EXPECT_EQ(entry->m_nFromSpheroid, 7);
    EXPECT_EQ(entry->m_nToSpheroid, 23);
    EXPECT_STREQ(entry->m_strFileName, "grid");
    EXPECT_STREQ(entry->m_strDescription, "Some shift");
    EXPECT_DOUBLE_EQ(entry->m_dValue, 1.5);
    EXPECT_EQ(entry->m_nParameterCount, 7);
}

TEST_F(ShiftCatalogueTest, VersionOneRecordsAndTheirFields)
{
    // Version 1 puts the type between the status letter and the spheroids, so "901,F,2,5,24" reads
    // as status 2, type 2, from 5, to 24. The last line ends in "\r\n" to show that a carriage
    // return after the value does no harm.
    WriteShifts("#a\n#b\nV1\n901,F,2,5,24,conus,NADCON conus,0.15\n"
                "157,F,15,7,6,BD72LB72,Belgium,0.01\n"
                "902,X,10\n"
                "8903,A,0,0,0,,Paris,2.2014025\r\n");
    CShiftList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 4);

    // The letters map to numbers: F gives status 2, A gives 1, as in the version 0 test, and the X
    // of entry 902 gives 0.
    const CShiftInfo* nadcon = list.FindById(901);
    EXPECT_EQ(nadcon->m_nStatus, 2);
    EXPECT_EQ(nadcon->m_nType, 2);
    EXPECT_EQ(nadcon->m_nToSpheroid, 24);
    EXPECT_EQ(nadcon->m_nProjectionType, 0);
    EXPECT_EQ(nadcon->m_nParameterCount, 0);

    const CShiftInfo* grid = list.FindById(157);  // type 15: the fifth field is the projection type
    EXPECT_EQ(grid->m_nProjectionType, 6);
    EXPECT_EQ(grid->m_nToSpheroid, 0);

    const CShiftInfo* short_line = list.FindById(902);  // missing fields keep their empty values
    EXPECT_EQ(short_line->m_nStatus, 0);
    EXPECT_EQ(short_line->m_nFromSpheroid, -1);
    // The line stops after type 10, which is enough for the count of 10: it follows from the type
    // and not from a field in the file.
    EXPECT_EQ(short_line->m_nParameterCount, 10);

    const CShiftInfo* paris = list.FindById(8903);  // DDD.MMSS to degrees, digit for digit
    // The file value 2.2014025 reads as 2 degrees, 20 minutes and 14.025 seconds, which is 2 +
    // 0.333333 + 0.003896 = 2.337229 degrees.
    EXPECT_NEAR(paris->m_dValue, 2.0 + 20.0 / 60.0 + 14.025 / 3600.0, 1e-12);
    EXPECT_NEAR(paris->m_dValue, 2.3372291667, 1e-10);
    // The record carries type 0, which alone would mean 7 parameters. The count of 1 shows that id
    // 8903 is treated as a meridian whatever its type field says.
    EXPECT_EQ(paris->m_nParameterCount, 1);
}

TEST_F(ShiftCatalogueTest, FirstEntryWithoutVersionLineIsLost)
{
    // The first line that is not a comment is taken as the version line. Entry 901 is used up that
    // way, and since it names no version, the rest of the file is read in the version 0 layout.
    WriteShifts("# only comments before\n901,F,2,5,24,conus,First,0\n902,F,2,5,24,conus,Second,0\n");
    CShiftList list;
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.FindById(901), nullptr);
    ASSERT_NE(list.FindById(902), nullptr);
    // The 2 after the F is therefore not taken as a type, although it would be one in version 1.
    EXPECT_EQ(list.FindById(902)->m_nType, -1);  // version 0
}

TEST_F(ShiftCatalogueTest, GetInfoOfUnknownAndKnownIds)
{
    WriteShifts("V1\n901,F,2,5,24,conus,NADCON,0\n");
    CShiftList list;
    ASSERT_TRUE(list.Load());
    int id = 0, type = 0, status = 0, count = 0;
    // An unknown id returns false but still overwrites the outputs, with -1 for id, type and
    // status and 7 for the count. A caller has to test the return value and cannot count on its
    // old values surviving.
    EXPECT_FALSE(list.GetInfo(4242, &id, &type, &status, &count));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(count, 7);
    // GetInfo also accepts pointers to short, and this call checks that form with a known id.
    short sid = 0, stype = 0, sstatus = 0, scount = 0;
    EXPECT_TRUE(list.GetInfo(901, &sid, &stype, &sstatus, &scount));
    EXPECT_EQ(sid, 901);
    EXPECT_EQ(stype, 2);
    EXPECT_EQ(sstatus, 2);
    EXPECT_EQ(scount, 0);
    EXPECT_TRUE(list.GetIdAndType(901, &id, &type));
    EXPECT_EQ(type, 2);
}

TEST_F(ShiftCatalogueTest, MissingFileLeavesTheListEmpty)
{
    CShiftList list;
    EXPECT_FALSE(list.Exists());
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(list.GetCount(), 0);
    // Source 7 is neither the file nor the newer library. Load and Exists report failure for it
    // too.
    SetShiftListSource(7);
    EXPECT_FALSE(list.Load());
    EXPECT_FALSE(list.Exists());
}

TEST(ShiftCatalogueTableTest, BuiltInEntries)
{
    const CShiftInfo belgium = BuiltInShiftInfo(157);
    EXPECT_EQ(belgium.m_nType, 15);
    EXPECT_EQ(belgium.m_nStatus, 2);
    // Type 15 entries use the projection type, here 6, where other types such as 16 below leave it
    // at 0.
    EXPECT_EQ(belgium.m_nProjectionType, 6);
    EXPECT_EQ(belgium.m_nFromSpheroid, 7);
    EXPECT_STREQ(belgium.m_strFileName, "BD72LB72");
    EXPECT_STREQ(belgium.m_strDescription, "BD72/LB72 correctiegrid (Belgium)");
    EXPECT_DOUBLE_EQ(belgium.m_dValue, 0.01);

    const CShiftInfo ostn = BuiltInShiftInfo(55);
    EXPECT_EQ(ostn.m_nType, 16);
    EXPECT_EQ(ostn.m_nStatus, 1);
    EXPECT_EQ(ostn.m_nProjectionType, 0);
    EXPECT_STREQ(ostn.m_strDescription, "ETRS89 to OSGB36 Grid (OSTN15)");

    // Each id in the table must return an entry carrying that same id, which catches a row filed
    // under the wrong number.
    const int ids[] = {0, 1, 51, 52, 53, 54, 55, 58, 59, 60, 61, 100, 101, 157, 158, 159, 201};
    for (int id : ids) {
        EXPECT_TRUE(IsBuiltInShiftId(id)) << id;
        EXPECT_EQ(BuiltInShiftInfo(id).m_nId, id);
    }
    EXPECT_FALSE(IsBuiltInShiftId(2));
    // Meridian codes do not count as built-in ids, yet BuiltInShiftInfo still answers for them, as
    // the next test shows with 8903.
    EXPECT_FALSE(IsBuiltInShiftId(8903));
    // An id without an entry comes back as an object whose m_nId is -1, so callers check that
    // field instead of a pointer.
    EXPECT_EQ(BuiltInShiftInfo(2).m_nId, -1);
}

TEST(ShiftCatalogueTableTest, MeridianEntriesFromTheNewerLibrary)
{
    const CShiftInfo paris = MeridianShiftInfo(8903);
    // 8900 is the type shared by the meridian entries, while 8901 (Greenwich) and 8903 (Paris) are
    // ids. Asking for 8900 as an id therefore yields the empty entry checked at the end.
    EXPECT_EQ(paris.m_nType, 8900);
    EXPECT_EQ(paris.m_nStatus, 1);
    EXPECT_EQ(paris.m_nParameterCount, 1);
    EXPECT_STREQ(paris.m_strDescription, "Paris");
    // The longitude is already in decimal degrees here, unlike the DDD.MMSS value in the catalogue
    // file.
    EXPECT_NEAR(paris.m_dValue, 2.33722917, 1e-8);
    EXPECT_NEAR(MeridianLongitude(8903), 2.33722917, 1e-8);
    EXPECT_EQ(BuiltInShiftInfo(8903).m_nType, 8900);
    EXPECT_TRUE(IsGreenwichEntry(MeridianShiftInfo(8901)));
    EXPECT_FALSE(IsGreenwichEntry(paris));
    EXPECT_EQ(MeridianShiftInfo(8900).m_nId, -1);
}

TEST(ShiftCatalogueTableTest, TypeNamesCountsAndPredicates)
{
    // One row per type with the expected name, parameter count and datum-shift answer. The last
    // two rows, -1 and 17, are types the table does not know: they get an empty name, the default
    // count of 7 and false.
    struct Case {
        int type;
        const char* name;
        int count;
        bool datum_shift;
    } cases[] = {
        {0, "7-Parameter", 7, true},   {1, "North Sea", 7, true},      {2, "NADCON", 0, true},
        {3, "HARN", 0, false},         {4, "RDNAPTRANS", 10, true},    {6, "OSTN02", 7, true},
        {7, "OSI/OSNI", 7, true},      {9, "RDNAPTRANS", 7, true},     {10, "10-Parameter", 10, true},
        {11, "Molodensky", 3, true},   {12, "NTv2 Shift", 0, true},    {13, "Grid Shift", 0, true},
        {14, "GR3D Shift", 0, true},   {15, "Grid Shift", 0, false},   {16, "OSTN15", 7, true},
        {19, "RDNAPTRANS", 7, true},   {20, "7-Parameter", 7, true},   {30, "10-Parameter", 10, true},
        {8900, "Meridian", 1, false},  {-1, "", 7, false},             {17, "", 7, false},
    };
    for (const Case& c : cases) {
        // Adds the type to a failure message, since the expectations in the loop share the same
        // source lines for all rows.
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(GetShiftTypeName(c.type), c.name);
        EXPECT_EQ(GetShiftParameterCount(c.type), c.count);
        EXPECT_EQ(IsDatumShiftType(c.type), c.datum_shift);
    }
    // Types 3 and 8900 are not datum shifts in the table above but are bound to a datum, so the
    // two predicates cannot replace each other.
    EXPECT_TRUE(IsDatumBoundShiftType(3));
    EXPECT_TRUE(IsDatumBoundShiftType(8900));
    EXPECT_FALSE(IsDatumBoundShiftType(2));
    EXPECT_TRUE(IsCorrectionGridType(15));
    EXPECT_TRUE(IsTimeDependentType(30));
    EXPECT_FALSE(IsTimeDependentType(10));
    // 8920 is the last code accepted as a prime meridian, and 8921 lies just past the end of the
    // range.
    EXPECT_TRUE(IsPrimeMeridianCode(8920));
    EXPECT_FALSE(IsPrimeMeridianCode(8921));
}

TEST(ShiftCatalogueTableTest, EntryMatchingAndCopies)
{
    CShiftInfo info = BuiltInShiftInfo(53);
    // Entry 53 links spheroids 1 and 24. The pair matches in either order, but both spheroids and
    // the id must agree.
    EXPECT_TRUE(info.Matches(1, 24, 53));
    EXPECT_TRUE(info.Matches(24, 1, 53));
    EXPECT_FALSE(info.Matches(1, 24, 55));
    EXPECT_FALSE(info.Matches(1, 23, 53));
    CShiftInfo copy(info);
    EXPECT_STREQ(copy.m_strDescription, info.m_strDescription);
    // Self-assignment must leave the entry intact; an operator that cleared its target first would
    // lose the data it is about to copy.
    copy = copy;
    EXPECT_EQ(copy.m_nType, 6);
}

TEST(PrimeMeridianTest, LongitudeAndRotation)
{
    const CPrimeMeridian greenwich;
    EXPECT_EQ(greenwich.m_nCode, -1);
    EXPECT_STREQ(greenwich.m_strName, "Greenwich");
    // The constructor takes degrees and the object keeps radians, so 2.33722917 becomes about
    // 0.0407923.
    const CPrimeMeridian paris("Paris", 2.33722917, 8900);
    EXPECT_NEAR(paris.m_dLongitude, 2.33722917 * M_PI / 180.0, 1e-15);
    double longitude = 0.1;
    // Both calls change the variable in place and must cancel out.
    paris.AddLongitude(longitude);
    paris.SubtractLongitude(longitude);
    EXPECT_DOUBLE_EQ(longitude, 0.1);
    double x = 1000.0, y = 0.0;
    // Rotating turns the point by plus the longitude: (1000, 0) becomes about (999.17, 40.78),
    // whose angle is the meridian's longitude. RotateBack undoes it.
    paris.Rotate(x, y);
    EXPECT_NEAR(std::atan2(y, x), paris.m_dLongitude, 1e-15);
    paris.RotateBack(x, y);
    EXPECT_NEAR(x, 1000.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
}

// With the newer library as the source, ids the catalogue does not hold are
// asked of its shift models each time; an unknown id adds nothing.
TEST_F(ShiftCatalogueTest, UnknownIdsAreAskedAgainAndNothingIsAdded)
{
    // With source 1 no Load is needed, because FindById fetches entries on demand.
    SetShiftListSource(1);
    CShiftList list;
    EXPECT_EQ(list.FindById(987654), nullptr);
    EXPECT_EQ(list.FindById(987654), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    const CShiftInfo* builtin = list.FindById(157);
    ASSERT_NE(builtin, nullptr);
    // The same pointer shows that the first look-up stored the entry in the list and the second
    // reused it.
    EXPECT_EQ(list.FindById(157), builtin);
    ASSERT_NE(list.FindById(8903), nullptr);
    // Only the two ids that were found, 157 and 8903, were stored. The failed look-ups left no
    // placeholder.
    EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace

// --- Entries from the newer library's shift models ------------------------------

namespace {

// The raw strings need the delimiter w because the text contains )" itself, as in "(test)", which
// would end a plain raw string early. The outermost AUTHORITY holds 4242, the id the test below
// looks up.
const char* const kNtfModel =
    R"w(TRANSFORM["NTF to RGF93 (test)",PARAM_MT["NTv2",PARAMETER["grid_file","ntf_r93.gsb"],AUTHORITY["EPSG","9615"]],)w"
    R"w(GEOGCS["NTF",DATUM["Nouvelle Triangulation Francaise",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.4660212936269,)w"
    R"w(AUTHORITY["EPSG","7011"]]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4275"]],)w"
    R"w(GEOGCS["RGF93",DATUM["Reseau Geodesique Francais 1993",SPHEROID["GRS 1980",6378137,298.257222101,)w"
    R"w(AUTHORITY["EPSG","7019"]]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4171"]],)w"
    R"w(AUTHORITY["ZAV","4242"]])w";

TEST_F(ShiftCatalogueTest, EntryFromAShiftModelOfTheNewerLibrary)
{
    // The last field of the spheroid line, 7011, equals the EPSG code of the source spheroid in
    // the model. That is how the entry gets the local number 11.
    std::ofstream("SPHEROID.DAT") << "V1\n11*Clarke 1880 (IGN)*6378249.2*293.4660212936269*7011\n";
    Touch(Folder22() + "/Shift/ntf_r93.gsb");
    std::ofstream(Folder22() + "/Shift/ntf_r93.wkt") << kNtfModel;
    Zav::geo2::geo2_initialize();
    // Location 1 and directory 2 together point at the Shift folder, where the model text and its
    // empty grid file were just written.
    Zav::geo2::settings::set_locations({{1, Folder22() + "/"}});
    Zav::geo2::settings::set_directories({{2, "Shift/"}});
    // The finder is a shared instance that outlives the test, so it is cleared here and again at
    // the end to keep models from leaking between tests.
    Zav::geo2::wkt::shift_model_finder::instance()->clear();

    SetShiftListSource(1);
    CShiftList list;
    const CShiftInfo* entry = list.FindById(4242);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nType, 12);
    EXPECT_EQ(entry->m_nStatus, 2);
    EXPECT_EQ(entry->m_nParameterCount, 0);
    EXPECT_EQ(entry->m_nFromSpheroid, 11);  // by its EPSG code in the spheroid list
    EXPECT_EQ(entry->m_nToSpheroid, 24);    // GRS 1980
    EXPECT_EQ(entry->m_nProjectionType, 0);
    // The model names only "ntf_r93.gsb", but the entry holds the full path of the grid found,
    // written with backslashes.
    EXPECT_STREQ(entry->m_strFileName, Backslashed(Folder22() + "/Shift/ntf_r93.gsb").c_str());
    EXPECT_STREQ(entry->m_strDescription, "NTF to RGF93 (test)");
    EXPECT_EQ(list.FindById(4242), entry);
    EXPECT_EQ(list.GetCount(), 1);
    Zav::geo2::wkt::shift_model_finder::instance()->clear();
    Zav::geo2::geo2_release();
}

}  // namespace

namespace {

TEST_F(ShiftCatalogueTest, PrimeMeridiansOnSpheroids)
{
    // Entry 8903 is a meridian of type 8900, and 903 an ordinary type 0 shift that must be
    // refused.
    WriteShifts("V1\n8903,A,8900,0,0,,Paris,2.2014025\n903,A,0,5,24,,Helmert,1\n");
    CSpheroid spheroid("Clarke 1880 (IGN)", 6378249.2, 0.0, 293.4660212936269, 1.0, 1.0);
    sDatumEntry record{};
    // The datum record stores the transformation code as a 16-bit integer at a fixed offset in its
    // bytes, so the test writes it there.
    WriteRecordField<std::int16_t>(record.Bytes, kDatumEntryTransformationCode, 903);
    EXPECT_FALSE(AttachPrimeMeridian(record, &spheroid));  // not a meridian entry
    EXPECT_EQ(spheroid.GetPrimeMeridian(), nullptr);
    EXPECT_FALSE(AttachPrimeMeridianByCode(4242, &spheroid));
    WriteRecordField<std::int16_t>(record.Bytes, kDatumEntryTransformationCode, 8903);
    ASSERT_TRUE(AttachPrimeMeridian(record, &spheroid));
    ASSERT_NE(spheroid.GetPrimeMeridian(), nullptr);
    // The attached meridian carries the type 8900 as its code and not the entry id 8903.
    EXPECT_EQ(spheroid.GetPrimeMeridian()->m_nCode, 8900);
    EXPECT_STREQ(spheroid.GetPrimeMeridian()->m_strName, "Paris");
    EXPECT_NEAR(spheroid.GetPrimeMeridian()->m_dLongitude, 2.3372291667 * M_PI / 180.0, 1e-11);
    // This variant takes a name and decimal degrees, west being negative, and replaces the Paris
    // meridian attached before. A null spheroid gives false.
    EXPECT_TRUE(AttachPrimeMeridianByValue("Ferro", -17.6666666667, &spheroid));
    EXPECT_STREQ(spheroid.GetPrimeMeridian()->m_strName, "Ferro");
    EXPECT_FALSE(AttachPrimeMeridianByValue("Ferro", -17.6666666667, nullptr));
}

}  // namespace
