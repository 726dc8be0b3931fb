// Grid file names by shift type and id, their paths in the model folders,
// the existence tests, and the file check with its numbered messages and log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <boost/signals2.hpp>

#include "foundation/log/log.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datum_shifts/shift_grid_files.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

// Closing text shared by the error messages of the file check. The expected messages below join it
// to the specific line with an empty line between.
const char* const kAdvice =
    "Please verify that Database Setup is using the correct geodetic datums and that the required geodetic files "
    "are found.\n\nFailure to do so may result in incorrect survey positioning.";

// Counts the warnings of the process log while it lives.
class Warnings {
public:
    // Connects a counter to the log signal, then switches level and mode and keeps the previous
    // values for the destructor. The callback captures this, so the object must stay where it was
    // built; the scoped connection also prevents copying.
    Warnings()
        : connection_(QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity severity, const std::string&) {
              if (severity == QLog::Warning)
                  ++count_;
          })),
          level_(QLog::SetLevel(2)),
          mode_(QLog::SetMode(QLog::kModeSignal))
    {
    }
    // Puts back the process-wide log settings first; the scoped connection is cut afterwards, when
    // the members are destroyed.
    ~Warnings()
    {
        QLog::SetMode(mode_);
        QLog::SetLevel(level_);
    }
    int count() const { return count_; }

private:
    // Members are initialised in declaration order, so the counter is set to 0 before the
    // connection that can increase it exists.
    int count_ = 0;
    boost::signals2::scoped_connection connection_;
    int level_;
    int mode_;
};

class ShiftGridFilesTest : public zav_test::LegacyModelFolderTest {
protected:
    void SetUp() override
    {
        LegacyModelFolderTest::SetUp();
        SetShiftListSource(0);
        // Each entry stands for a naming case: 901 has a folder and an extension, 902 an
        // upper-case extension, 903 none, 904 an east/north pair, 905 no file and 906 a type
        // without built names. Entry 55 has an empty file field, since type 16 uses fixed names.
        std::ofstream("SHIFTS.DAT", std::ios::binary) << "V1\n"
                                                         "901,F,2,5,24,C:\\Grids\\conus.las,NADCON conus,0.15\n"
                                                         "902,F,12,5,24,NTF_R93.GSB,NTv2,0\n"
                                                         "903,F,12,5,24,ntf_r93,NTv2 plain,0\n"
                                                         "904,F,13,5,24,XY,Grid shift,0\n"
                                                         "905,A,0,5,24,,Helmert,0\n"
                                                         "906,F,14,5,24,gr3d.txt,GR3D,0\n"
                                                         "8903,A,8900,0,0,,Paris,2.2014025\n"
                                                         "55,A,16,1,24,,OSTN15,0.1\n";
    }
    void TearDown() override
    {
        SetShiftListSource(1);
        LegacyModelFolderTest::TearDown();
    }
};

TEST(GridFileNamesTest, ByTypeAndFixedPairs)
{
    // The count is the number of files the type needs. Types 2 and 3 add .las and .los, type 12 a
    // single .gsb, and types 13 and 15 add E.bin and N.bin, so "XY" gives "XYE.bin" and "XYN.bin".
    struct Case {
        int type;
        const char* base;
        int count;
        const char* first;
        const char* second;
    } cases[] = {
        {2, "conus", 2, "conus.las", "conus.los"},
        {3, "hpgn", 2, "hpgn.las", "hpgn.los"},
        {12, "NTF_R93.GSB", 1, "NTF_R93.GSB", ""},  // not doubled, any case
        {12, "ntf_r93", 1, "ntf_r93.gsb", ""},
        {13, "XY", 2, "XYE.bin", "XYN.bin"},
        {15, "BD72LB72", 2, "BD72LB72E.bin", "BD72LB72N.bin"},
        {0, "x", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CString first, second;
        EXPECT_EQ(GridFileNamesByType(c.type, c.base, first, second), c.count);
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(second, c.second);
    }
    // Types 6, 8 and 16 have fixed file names that do not depend on a catalogue entry. For any
    // type without such a pair, like 2 here, the result is 0 and the strings keep what they held.
    CString first = "keep", second = "keep";
    EXPECT_EQ(FixedGridFileNames(6, first, second), 2);
    EXPECT_STREQ(first, "OSTN02E.BIN");
    EXPECT_STREQ(second, "OSTN02N.BIN");
    EXPECT_EQ(FixedGridFileNames(16, first, second), 2);
    EXPECT_STREQ(second, "OSTN15N.BIN");
    EXPECT_EQ(FixedGridFileNames(8, first, second), 2);
    EXPECT_STREQ(first, "RDNAPTRANSX2C.grd");
    EXPECT_EQ(FixedGridFileNames(2, first, second), 0);
    EXPECT_STREQ(first, "RDNAPTRANSX2C.grd");  // untouched
}

TEST_F(ShiftGridFilesTest, NamesById)
{
    // A result of 0 means the entry needs no grid file, -1 that the code is unknown. The names of
    // 901 end in ".las.las" and ".las.los" because the file name is extended as it stands; folder
    // and extension are dropped later, by the path functions.
    struct Case {
        int code;
        int result;
        int type;
        const char* first;
        const char* second;
    } cases[] = {
        {901, 2, 2, "C:\\Grids\\conus.las.las", "C:\\Grids\\conus.las.los"},
        {902, 1, 12, "NTF_R93.GSB", ""},
        {903, 1, 12, "ntf_r93.gsb", ""},
        {904, 2, 13, "XYE.bin", "XYN.bin"},
        {905, 0, 0, "", ""},          // no file
        {906, 1, 14, "gr3d.txt", ""}, // a type without built names keeps the file name
        {8903, 0, 8900, "", ""},      // prime meridians have no grid files
        {55, 2, 16, "OSTN15E.BIN", "OSTN15N.BIN"},
        {4242, -1, -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The odd starting values prove that all three outputs are overwritten, even for an
        // unknown code.
        int type = 99;
        CString first = "x", second = "y";
        EXPECT_EQ(GetShiftGridFileNames(c.code, type, first, second), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(second, c.second);
    }
    EXPECT_STREQ(GetShiftDescription(901), "NADCON conus");
    EXPECT_STREQ(GetShiftFileName(904), "XY");
    EXPECT_TRUE(GetShiftFileName(4242).IsEmpty());
    // The last argument chooses the description (true) or the type name (false). A meridian shows
    // its own name even with false, because "Meridian" would not tell one from another.
    EXPECT_STREQ(GetShiftDisplayName(8903, 8900, false), "Paris");
    EXPECT_STREQ(GetShiftDisplayName(901, 2, false), "NADCON");
    EXPECT_STREQ(GetShiftDisplayName(901, 2, true), "NADCON conus");
}

TEST_F(ShiftGridFilesTest, PathsDropFoldersAndFindTheModelFolders)
{
    // Not found: the bare names.
    EXPECT_STREQ(NadConLasPath("C:\\Grids\\conus.las"), "conus.las");
    // Folder and extension are optional in the input: "conus" and "C:\Grids\conus.las" lead to the
    // same base name.
    EXPECT_STREQ(NadConLosPath("conus"), "conus.los");
    EXPECT_STREQ(NTv2GridPath("D:\\x\\ntf_r93"), "ntf_r93.gsb");
    EXPECT_STREQ(EastNorthGridPath("\\x\\BD72LB72E"), "BD72LB72E.bin");
    EXPECT_FALSE(NadConFilesExist("conus"));
    EXPECT_FALSE(EastNorthGridsExist("BD72LB72"));
    EXPECT_FALSE(EastNorthGridsExist(""));

    Touch(Folder22() + "/NadCon/conus.las");
    Touch(Folder22() + "/NadCon/conus.los");
    Touch(Folder22() + "/Shift/ntf_r93.gsb");
    // The two halves of the pair lie in different model folders on purpose, since each file is
    // searched for on its own.
    Touch(Folder25() + "/Shift/BD72LB72E.bin");
    Touch(Folder22() + "/Shift/BD72LB72N.bin");
    EXPECT_STREQ(NadConLasPath("C:\\Grids\\conus.las"), Backslashed(Folder22() + "/NadCon/conus.las").c_str());
    EXPECT_TRUE(NadConFilesExist("conus"));
    EXPECT_TRUE(NTv2GridExists("ntf_r93.gsb"));
    EXPECT_STREQ(EastNorthGridPath("BD72LB72E"), Backslashed(Folder25() + "/Shift/BD72LB72E.bin").c_str());
    EXPECT_TRUE(EastNorthGridsExist("BD72LB72"));
    // The pair test takes two complete names, with or without the .bin extension.
    EXPECT_TRUE(EastNorthGridPairExists("BD72LB72E", "BD72LB72N.bin"));
}

TEST_F(ShiftGridFilesTest, CheckOfAnUnknownCode)
{
    Warnings warnings;
    CString message = "old";
    // The last argument is the report flag: 0 only returns the result and empties the message, 2
    // fills the message, and 1 fills it and also logs a warning.
    EXPECT_EQ(CheckShiftFiles(0, -1, "", "", nullptr, message, 1), 0);
    EXPECT_STREQ(message, "old");  // a code <= 0 leaves the message alone
    int type = 0;
    CString first, second;
    ASSERT_EQ(GetShiftGridFileNames(4242, type, first, second), -1);
    // Result 32 stands for an unknown shift model, recognised by the type of -1 from the name
    // look-up. A missing grid file gives 512 instead.
    EXPECT_EQ(CheckShiftFiles(4242, type, first, second, nullptr, message, 2), 32);
    EXPECT_EQ(message, CString("Invalid shift model defined\n") + "\n" + kAdvice);
    EXPECT_EQ(warnings.count(), 0);  // logged only with report flag 1
    EXPECT_EQ(CheckShiftFiles(4242, type, first, second, nullptr, message, 0), 32);
    EXPECT_TRUE(message.IsEmpty());
    // This form looks up type and names from the code itself, and the caller gets no message text,
    // only the result and the log entry.
    EXPECT_EQ(CheckShiftFilesForCode(4242, nullptr, 1), 32);
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(ShiftGridFilesTest, CheckOfAPairWithOneFileMissing)
{
    // Only the east half exists. The pair counts as missing unless both files are found, and the
    // message names both, not just the absent one.
    Touch(Folder22() + "/Shift/OSTN15E.BIN");
    Warnings warnings;
    int type = 0;
    CString first, second;
    ASSERT_EQ(GetShiftGridFileNames(55, type, first, second), 2);
    CString message;
    EXPECT_EQ(CheckShiftFiles(55, type, first, second, nullptr, message, 2), 512);
    EXPECT_EQ(message, CString("OSTN15 Files OSTN15E.BIN and OSTN15N.BIN were not found in the Sorim search paths.\n") +
                           "\n" + kAdvice);
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_EQ(CheckShiftFilesForCode(55, nullptr, 1), 512);
    EXPECT_EQ(warnings.count(), 1);

    Touch(Folder22() + "/Shift/OSTN15N.BIN");
    // With both files present the result is 0 and the earlier message is cleared. Nothing is
    // logged, so the count stays at 1 even with flag 1.
    EXPECT_EQ(CheckShiftFiles(55, type, first, second, nullptr, message, 1), 0);
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(warnings.count(), 1);

    // The file name comes with a folder, but the message shows the bare name, as the search covers
    // the model folders and not the given path.
    EXPECT_EQ(CheckShiftFiles(903, 12, "C:\\m\\ntf_r93.gsb", "", nullptr, message, 1), 512);
    EXPECT_EQ(message, CString("Shift file ntf_r93.gsb was not found in the Sorim search paths.\n") + "\n" + kAdvice);
    EXPECT_EQ(CheckShiftFilesForCode(905, nullptr, 1), 0);  // no file: nothing to check
}

}  // namespace
