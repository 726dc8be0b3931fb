// Filling the geodetic setup block from header records: the block's fields,
// the failures with their messages, the completion and reversal of the
// configuration's own records, and records that have no place in the block.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/log.h"
#include "legacy_geodesy/datum_shifts/shift_catalogue.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/engine/model_file_search.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/sys_def.h"
#include "survey_config/lists/sys_def_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace zav_test {
namespace {

// A message as its log entry carries it: one line, its line breaks
// written escaped.
std::string AsLogged(std::string message)
{
    // The search resumes two characters on, behind the backslash and the letter n just written.
    // Two line breaks in a row therefore become two escapes.
    for (std::size_t at = message.find('\n'); at != std::string::npos; at = message.find('\n', at + 2))
        message.replace(at, 1, "\\n");
    return message;
}

// The warnings logged while it lives (lines of one message joined by "\n").
class WarningLog {
public:
    // Sets the logger's level and switches it to signal mode so that each entry reaches the slot
    // below. These settings belong to the logger as a whole and stay in force after this object is
    // gone.
    WarningLog()
    {
        QLog::SetLevel(2);
        QLog::SetMode(QLog::kModeSignal);
        // The slot holds a pointer to this object, so the object must stay where it is while
        // connected. Entries of other severities are ignored.
        connection_ = QLog::LogSignal.connect([this](const CZAVTime&, QLog::eSeverity severity, const std::string& line) {
            if (severity == QLog::Warning) {
                lines.push_back(line);
            }
        });
    }
    // Without this the signal would go on calling into a destroyed object at the next log entry.
    ~WarningLog() { connection_.disconnect(); }
    std::string Joined() const
    {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += (i == 0 ? "" : "\n") + lines[i];
        }
        return text;
    }
    std::vector<std::string> lines;

private:
    boost::signals2::connection connection_;
};

// The smallest configuration that these tests fill successfully: WGS 84 as datum 1 and a
// transverse Mercator projection with central meridian 3 degrees. It is returned by value, so a
// test can add records without affecting others.
GeodeticConfigBuilder Utm31Wgs84()
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, "UTM zone 31N").TransverseMercator(0.0, 3.0, 500000.0, 0.0, 0.9996);
    return b;
}

class SetupReader : public LegacyModelFolderTest {
protected:
    // Starts from an empty header list on every call, so one test can fill several times in a row.
    bool Fill(const GeodeticConfigBuilder& builder, unsigned report = 0)
    {
        headers_.DeleteAll();
        builder.AppendTo(headers_);
        // The block starts as 0xAB bytes, not zeros. A field the fill leaves untouched then shows
        // as rubbish and cannot pass for a zero that was really written.
        std::memset(&setup_, 0xAB, sizeof setup_);
        return CDatumTrafo::SetupFromDatabase(&setup_, &headers_, nullptr, report);
    }
    void TearDown() override
    {
        headers_.DeleteAll();
        LegacyModelFolderTest::TearDown();
    }
    // Record numbers count from one. The pointer leads into the list itself, so a test sees the
    // changes the fill made to the configuration's own records.
    const unsigned char* Record(int id, int n) { return static_cast<const unsigned char*>(headers_.FindRecord(id, n)); }

    CHdrList headers_;
    sGeodeticSetup setup_{};
};

TEST_F(SetupReader, NullBlockOrListFailsSilently)
{
    WarningLog log;
    CHdrList headers;
    Utm31Wgs84().AppendTo(headers);
    sGeodeticSetup setup{};
    // Even report level 2 logs nothing here; a missing block or list is a plain false, unlike the
    // configuration faults further down.
    EXPECT_FALSE(CDatumTrafo::SetupFromDatabase(nullptr, &headers, nullptr, 2));
    EXPECT_FALSE(CDatumTrafo::SetupFromDatabase(&setup, nullptr, nullptr, 2));
    EXPECT_TRUE(log.lines.empty());
    headers.DeleteAll();
}

TEST_F(SetupReader, FillsScalarsProjectionAndDefaults)
{
    ASSERT_TRUE(Fill(Utm31Wgs84()));
    // This configuration has no record 139 or 153, so 18 seconds and a unit factor of 1.0 are what
    // the fill puts in by itself.
    EXPECT_FLOAT_EQ(setup_.UtcToGps, 18.0F);
    EXPECT_EQ(setup_.SurveyUnitFactor, 1.0);
    EXPECT_EQ(setup_.ProjectionType, 1);
    EXPECT_STREQ(setup_.ProjectionName, "UTM zone 31N");
    // Angles are stored in radians, so the central meridian of 3 degrees appears as 0.0523598...;
    // the false easting and the scale stay as given.
    const double expected[5] = {0.0, 0.05235987755982989, 500000.0, 0.0, 0.9996};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(setup_.ProjectionParameters[i], expected[i]) << i;
    }
    EXPECT_EQ(setup_.ProjectionParameters[7], 0.0);
    // The index counts from zero while the datum number in the entry below counts from one, so
    // both refer to the same datum.
    EXPECT_EQ(setup_.Wgs84DatumIndex, 0);
    EXPECT_EQ(ReadRecordField<std::int32_t>(setup_.DatumEntries[0].Bytes, kDatumEntryNumber), 1);
    // The survey spheroid and projection became the library defaults.
    ASSERT_NE(GetDefaultSpheroid(), nullptr);
    EXPECT_DOUBLE_EQ(GetDefaultSpheroid()->GetSemiMajorAxis(), 6378137.0);
    EXPECT_NE(GetDefaultProjection(), nullptr);

    // Records 139 and 153 give their values; a second fill keeps the first
    // defaults (the first setter wins).
    const std::shared_ptr<CSpheroid> first = GetDefaultSpheroid();
    // Only the two added records may change anything: the values become 37 and 0.3048, while the
    // default spheroid stays the same object.
    ASSERT_TRUE(Fill(Utm31Wgs84().UtcToGps(37.0F).SurveyUnit(0.3048)));
    EXPECT_FLOAT_EQ(setup_.UtcToGps, 37.0F);
    EXPECT_EQ(setup_.SurveyUnitFactor, 0.3048);
    EXPECT_EQ(GetDefaultSpheroid(), first);
}

// One projection type with the record it reads and the parameters it should give. The first five
// are latitude, longitude, false easting, false northing and scale; what the last two hold depends
// on the type.
struct ProjectionRow {
    const char* name;
    int type;
    GeodeticConfigBuilder records;
    double expected[7];
};

TEST_F(SetupReader, ProjectionParametersComeFromTheRecordOfTheType)
{
    constexpr double d = 0.017453292519943295;
    std::vector<ProjectionRow> rows;
    rows.push_back({"polyconic from the Mercator record", 17, GeodeticConfigBuilder().Mercator(10, -20, 1e5, 2e5, 1.0),
                    {10 * d, -20 * d, 1e5, 2e5, 1.0, 0, 0}});
    // The same record with parallels 30 and 40 serves three types. Type 8 leaves both out, type 5
    // takes only the 30 and type 6 takes both, so the type and not the record decides which values
    // are copied.
    rows.push_back({"Cassini without a parallel", 8, GeodeticConfigBuilder().Lambert(30, 40, 10, 5, 1e5, 2e5, 1.0),
                    {10 * d, 5 * d, 1e5, 2e5, 1.0, 0, 0}});
    rows.push_back({"conic with one parallel", 5, GeodeticConfigBuilder().Lambert(30, 40, 10, 5, 1e5, 2e5, 0.99),
                    {10 * d, 5 * d, 1e5, 2e5, 0.99, 30 * d, 0}});
    rows.push_back({"conic with both parallels", 6, GeodeticConfigBuilder().Lambert(30, 40, 10, 5, 1e5, 2e5, 1.0),
                    {10 * d, 5 * d, 1e5, 2e5, 1.0, 30 * d, 40 * d}});
    rows.push_back({"oblique Mercator angles in degrees", 9,
                    GeodeticConfigBuilder().ObliqueMercator(4, 115, 45, 53.5, 1e5, 2e5, 0.99984),
                    {4 * d, 115 * d, 1e5, 2e5, 0.99984, 0.7853981633974483, 53.5 * d}});
    // The sixth parameter is a height here, so 120.5 must not be turned into radians as the
    // parallels in that position are; the seventh, 30 degrees, is an angle and is converted.
    rows.push_back({"tangent plane height as stored", 12,
                    GeodeticConfigBuilder().TangentPlane(52, 4, 120.5, 30, 1e3, 2e3, 1.0),
                    {52 * d, 4 * d, 1e3, 2e3, 1.0, 120.5, 30 * d}});
    rows.push_back({"stereographic parallel", 10, GeodeticConfigBuilder().Stereographic(90, 0, 2e6, 2e6, 0.994, 71),
                    {90 * d, 0, 2e6, 2e6, 0.994, 71 * d, 0}});
    rows.push_back({"rectangular radius as stored", 15,
                    GeodeticConfigBuilder().Rectangular(0, 0, 0, 0, 1.0, 0, 6371007.0),
                    {0, 0, 0, 0, 1.0, 0, 6371007.0}});
    for (ProjectionRow& row : rows) {
        GeodeticConfigBuilder b;
        b.Wgs84Datum(1).Projection(row.type, row.name);
        CHdrList headers;
        b.AppendTo(headers);
        // The records under test go into the same list as the datum and projection, so the reader
        // meets them as one configuration.
        row.records.AppendTo(headers);
        sGeodeticSetup setup{};
        // Types without a class yet fail on the projection, after the fill.
        CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0);
        for (int i = 0; i < 7; ++i) {
            // The tolerance grows with the value: about 1e-12 for a zero and about 6e-6 for the
            // radius 6371007, which leaves room for rounding in the degree conversion.
            EXPECT_NEAR(setup.ProjectionParameters[i], row.expected[i], 1e-12 * (1 + std::fabs(row.expected[i])))
                << row.name << " parameter " << i;
        }
        headers.DeleteAll();
    }
}

TEST_F(SetupReader, NamesAreCutAndALocalGridNameReplacesTheProjectionName)
{
    const std::string longName(70, 'P');
    ASSERT_TRUE(Fill(Utm31Wgs84().Projection(1, longName)));  // the first record 16 counts
    // The builder adds a second projection record behind the first, and the long name in it is not
    // used.
    EXPECT_EQ(std::string(setup_.ProjectionName), "UTM zone 31N");

    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Projection(1, longName).TransverseMercator(0, 3, 500000, 0, 0.9996);
    ASSERT_TRUE(Fill(b));
    // Of the 70 letters 59 remain, which leaves one place in the field for the terminating zero.
    EXPECT_EQ(std::string(setup_.ProjectionName), std::string(59, 'P'));

    // The projection record with the long name is still there, so this shows the local grid's name
    // winning over an existing one.
    b.LocalGrid(1001, "Site grid", {1000, 2000, 0, 0, 0, 0, 501000, 5502000, 0, 30, 0, 0});
    ASSERT_TRUE(Fill(b));
    EXPECT_STREQ(setup_.ProjectionName, "Site grid");
    EXPECT_EQ(setup_.LocalGridKind, 1001);
    // Zero scales become 1.0 in both groups; the bearing turns into radians.
    for (int group : {0, 6}) {
        EXPECT_EQ(setup_.LocalGridParameters[group + 4], 1.0) << group;
        EXPECT_EQ(setup_.LocalGridParameters[group + 5], 1.0) << group;
    }
    // Index 9 is the fourth place of the second group: 30 degrees become about 0.5236. The
    // coordinates of the group are left as they are.
    EXPECT_DOUBLE_EQ(setup_.LocalGridParameters[9], 30 * 0.017453292519943295);
    EXPECT_EQ(setup_.LocalGridParameters[6], 501000.0);
}

TEST_F(SetupReader, ShiftFromTheSurveyDatumIsReversedInTheBlockAndTheRecords)
{
    GeodeticConfigBuilder b = Utm31Wgs84();
    b.Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    // The shift leads away from datum 1, the survey datum, whereas the block holds shifts towards
    // it. Reversing swaps the datum numbers and negates the translation, so 87 becomes -87.
    b.DatumShift(1, 2, 0, 0, 0, {87.0, 98.0, 121.0, 0, 0, 0, 0});
    b.RotationPoint(1, 2, 0, 0, 0, 0);
    b.Epoch(1, 2, 0, 0, 0, 0);
    ASSERT_TRUE(Fill(b));
    const unsigned char* slot = setup_.ShiftRecords[0].Bytes;
    EXPECT_EQ(ReadRecordField<std::int32_t>(slot, kShiftFromDatum), 2);
    EXPECT_EQ(ReadRecordField<std::int32_t>(slot, kShiftToDatum), 1);
    EXPECT_EQ(ReadRecordField<double>(slot, kShiftDx), -87.0);
    // The rotation point and epoch records are matched to a shift by its datum pair, so they have
    // to turn round with it.
    EXPECT_EQ(ReadRecordField<std::int32_t>(setup_.RotationPointRecords[0].Bytes, 0), 2);
    EXPECT_EQ(ReadRecordField<std::int32_t>(setup_.EpochRecords[0].Bytes, 0), 2);
    // The configuration's own record is reversed as well.
    EXPECT_EQ(std::memcmp(Record(206, 1), slot, kShiftRecordSize), 0);
}

TEST_F(SetupReader, ShiftBetweenOtherDatumsFillsOnlyTheSideRecordsOfItsSlot)
{
    GeodeticConfigBuilder b = Utm31Wgs84();
    b.Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    b.Datum(3, "OSGB 1936", "Airy 1830", 6377563.396, 299.3249646);
    // Neither end of this shift is the survey datum, so it cannot be turned into a shift towards
    // datum 1 and its slot stays zero.
    b.DatumShift(2, 3, 0, 0, 0, {1, 2, 3, 0, 0, 0, 0});
    // The epoch rates name the pair as 3 to 2, against the direction of the shift. They are still
    // accepted for the slot, and their 0.1 arrives without a change of sign.
    b.RotationPoint(2, 3, 1, 10, 20, 30).EpochRates(3, 2, {0.1, 0, 0, 0, 0, 0, 0}).Epoch(2, 3, 1, 2000, 2010, 0);
    ASSERT_TRUE(Fill(b));
    const sDatumShiftRecord zero{};
    EXPECT_EQ(std::memcmp(setup_.ShiftRecords[0].Bytes, zero.Bytes, kShiftRecordSize), 0);
    EXPECT_EQ(ReadRecordField<double>(setup_.RotationPointRecords[0].Bytes, kRotationPointY), 20.0);
    EXPECT_EQ(ReadRecordField<double>(setup_.EpochRateRecords[0].Bytes, kShiftDx), 0.1);
    EXPECT_EQ(ReadRecordField<double>(setup_.EpochRecords[0].Bytes, kEpochFixed), 2010.0);
    // A slot with only side records does not count as a shift; code that walks the shifts must not
    // take these records as a sign of one.
    EXPECT_EQ(CountSetupShifts(&setup_), 0);
}

// One faulty configuration and the number of the message it must log; gnss adds a system list to
// the call.
struct FailureRow {
    const char* name;
    GeodeticConfigBuilder config;
    bool gnss;
    int message;
};

TEST_F(SetupReader, FailuresLogTheirMessageOnlyFromReportOne)
{
    std::vector<FailureRow> rows;
    {
        GeodeticConfigBuilder b;
        // WGS 84 alone is not enough: it is datum 2 here, and the survey datum has to be number 1.
        b.Wgs84Datum(2).Projection(1, "UTM").TransverseMercator(0, 3, 5e5, 0, 0.9996);
        rows.push_back({"no record 13 for datum 1", b, false, 43020});
    }
    {
        GeodeticConfigBuilder b;
        b.Datum(1, "Bad", "Bad", 1.0, 298.0).Projection(1, "UTM").TransverseMercator(0, 3, 5e5, 0, 0.9996);
        rows.push_back({"datum 1 with a = 1.0", b, false, 43021});
    }
    {
        GeodeticConfigBuilder b;
        // A NaN compares false with everything, so a check that only asks whether the axis is too
        // small or too large would let it through.
        b.Datum(1, "Nan", "Nan", std::nan(""), 298.0).Projection(1, "UTM");
        rows.push_back({"datum 1 with a NaN axis", b, false, 43021});
    }
    {
        GeodeticConfigBuilder b;
        b.Wgs84Datum(1).Projection(0, "none");
        rows.push_back({"projection type 0", b, false, 43022});
    }
    {
        GeodeticConfigBuilder b;
        // Type 1000 has a name in the selection lists, but as a setup projection it fails just
        // like type 0.
        b.Wgs84Datum(1).Projection(1000, "geographic");
        rows.push_back({"projection type 1000", b, false, 43022});
    }
    {
        GeodeticConfigBuilder b;
        b.Wgs84Datum(1).Projection(31, "unknown");
        rows.push_back({"projection type outside 1..23", b, false, 43022});
    }
    {
        GeodeticConfigBuilder b;
        b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0).Projection(1, "UTM").TransverseMercator(0, 3, 5e5, 0, 0.9996);
        rows.push_back({"GNSS without WGS 84", b, true, 43028});
    }
    {
        GeodeticConfigBuilder b;
        // WGS 84 is present this time, but with no shift to datum 1 GNSS positions could not be
        // brought to the survey datum, so the message is the same as without it.
        b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0).Wgs84Datum(2).Projection(1, "UTM");
        b.TransverseMercator(0, 3, 5e5, 0, 0.9996);
        rows.push_back({"GNSS with WGS 84 on datum 2 and no shift", b, true, 43028});
    }
    {
        GeodeticConfigBuilder b;
        b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0).Projection(1, "UTM");
        b.TransverseMercator(0, 3, 5e5, 0, 0.9996).ChartDatum(2);
        rows.push_back({"chart-datum geoid without WGS 84", b, false, 43026});
    }
    for (const FailureRow& row : rows) {
        // Each configuration runs at both levels: the result is false either way, and only the
        // logging differs.
        for (unsigned report : {0U, 1U}) {
            CHdrList headers;
            row.config.AppendTo(headers);
            CSysDefList systems;
            if (row.gnss) {
                sSysDef system{};
                // A single system of type 11 in the list is what makes the fill ask for WGS 84;
                // the other rows pass no system list at all.
                system.Type = 11;
                systems.AppendCopy(system);
            }
            sGeodeticSetup setup{};
            WarningLog log;
            EXPECT_FALSE(CDatumTrafo::SetupFromDatabase(&setup, &headers, row.gnss ? &systems : nullptr, report))
                << row.name;
            if (report == 0) {
                EXPECT_TRUE(log.lines.empty()) << row.name;
            } else {
                // The whole log is compared, so a second warning beside the expected one fails
                // too.
                EXPECT_EQ(log.Joined(), AsLogged(GetGeodesyMessage(row.message).GetString())) << row.name;
            }
            headers.DeleteAll();
            systems.DeleteAll();
            // The defaults outlive the fill and the first setter wins, so without this a later row
            // would run with the spheroid and projection of an earlier one.
            DeleteDefaultSpheroid();
            DeleteDefaultProjection();
        }
    }
}

TEST_F(SetupReader, MeanWaterLevelModelWithoutWgs84IsLoggedAndTheFillGoesOn)
{
    GeodeticConfigBuilder b;
    b.Datum(1, "ED50", "International 1924", 6378388.0, 297.0).Projection(1, "UTM");
    b.TransverseMercator(0, 3, 5e5, 0, 0.9996).ChartDatum(0, 0, 0.0, 2);
    WarningLog log;
    EXPECT_TRUE(Fill(b, 2));
    // A search is used here and not a comparison of the whole log, since the fill goes on and
    // other warnings may follow.
    EXPECT_NE(log.Joined().find(AsLogged(GetGeodesyMessage(43027).GetString())), std::string::npos) << log.Joined();
    // The 0xAB pattern would leave 0xB in these four bits, so a zero shows that the fill wrote
    // them and turned the model off.
    EXPECT_EQ(setup_.ModelFileFlags & 0xF, 0);
}

TEST_F(SetupReader, RecordsWithoutAPlaceInTheBlockAreSkippedWithAWarning)
{
    // Builds the same configuration with or without the extra records, so that any difference
    // between the two blocks comes from those records alone.
    const auto build = [](bool outOfPlace) {
        GeodeticConfigBuilder b = Utm31Wgs84();
        if (outOfPlace) {
            b.Datum(0, "Zero", "WGS 84", 6378137.0, 298.257223563);
            b.Datum(-1, "Negative", "WGS 84", 6378137.0, 298.257223563);
            b.Datum(12, "Twelve", "WGS 84", 6378137.0, 298.257223563);
        }
        b.Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
        // The block has four shift slots. The fifth shift, with a dx of 4, is the one without a
        // place.
        for (int i = 0; i < (outOfPlace ? 5 : 4); ++i) {
            b.DatumShift(2, 1, 0, 0, 0, {double(i), 0, 0, 0, 0, 0, 0});
        }
        return b;
    };
    ASSERT_TRUE(Fill(build(false), 1));
    sGeodeticSetup expected;
    // The bytes are copied, padding included, because the comparison below is also made byte by
    // byte.
    std::memcpy(&expected, &setup_, sizeof expected);

    WarningLog log;
    ASSERT_TRUE(Fill(build(true), 1));
    // Three datum numbers outside the entries, 0, -1 and 12, and the fifth shift give one warning
    // each.
    EXPECT_EQ(log.lines.size(), 4U) << log.Joined();
    // The records without a place change no byte of the block.
    EXPECT_EQ(std::memcmp(&setup_, &expected, sizeof expected), 0);
    // Datums 1 and 2 take entries 0 and 1. The remaining entries must be zero, not the fill
    // pattern, so that they read as unused.
    for (int i = 2; i < kSetupDatumEntryCount; ++i) {
        const sDatumEntry zero{};
        EXPECT_EQ(std::memcmp(setup_.DatumEntries[i].Bytes, zero.Bytes, kDatumEntrySize), 0) << i;
    }
    for (int k = 0; k < kSetupShiftSlotCount; ++k) {
        // Each shift carries its own number as dx, so this shows both that the order is kept and
        // that the fifth did not overwrite an earlier slot. All lead from 2 to 1, so no sign is
        // turned.
        EXPECT_EQ(ReadRecordField<double>(setup_.ShiftRecords[k].Bytes, kShiftDx), double(k)) << k;
    }
}

// The catalogue and spheroid list from files the test writes.
class SetupRecordCompletion : public SetupReader {
protected:
    void SetUp() override
    {
        // The base goes first because it prepares the model folder; the files below are written
        // with relative names. Each stream is a temporary, so its file is closed at the end of its
        // statement, before a fill can read it.
        SetupReader::SetUp();
        SetShiftListSource(0);
        std::ofstream("SHIFTS.DAT") << "V1\n54,A,7,8,8,,Seven parameters,1\n"
                                       "0,A,0,8,8,,Parameters,1\n"
                                       "158,F,15,8,14,rdcorr,RD correction grid,0.01\n"
                                       "8903,A,8900,7,0,,Paris,2.2014025\n";
        std::ofstream("SPHEROID.DAT") << "V1\n7*Clarke 1880 (IGN)*6378249.2*293.4660212936\n"
                                         "8*WGS 84*6378137*298.257223563\n";
    }
    void TearDown() override
    {
        // The list source is a setting outside the fixture, so it is put back for the tests that
        // follow.
        SetShiftListSource(1);
        SetupReader::TearDown();
    }
};

TEST_F(SetupRecordCompletion, ShiftCodeWithoutTypeTakesTheCatalogueEntryAndItsEpochRecordFollows)
{
    GeodeticConfigBuilder b = Utm31Wgs84();
    b.Datum(2, "ED50", "International 1924", 6378388.0, 297.0);
    // The shift has code 54 but type 0. The catalogue row for 54 gives type 7, which the fill
    // writes back to the record as well as to the block.
    b.DatumShift(2, 1, 0, 54, 0, {1, 2, 3, 0, 0, 0, 0}).EpochRates(2, 1, {});
    ASSERT_TRUE(Fill(b));
    EXPECT_EQ(ReadRecordField<std::int32_t>(Record(206, 1), kShiftTransformationCode), 54);
    EXPECT_EQ(ReadRecordField<std::int32_t>(Record(206, 1), kShiftTransformationType), 7);
    // The epoch record has to carry the same 16 bytes from offset 16 as its shift; otherwise the
    // completed shift and its rates would no longer describe the same transformation.
    EXPECT_EQ(std::memcmp(Record(246, 1) + 16, Record(206, 1) + 16, 16), 0);
    EXPECT_EQ(ReadRecordField<std::int32_t>(setup_.ShiftRecords[0].Bytes, kShiftTransformationType), 7);
}

TEST_F(SetupRecordCompletion, RdProjectionGetsItsOptionsInTheBlockAndTheRecord)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Datum(2, "Amersfoort", "Bessel 1841", 6377397.155, 299.1528128);
    b.Projection(14, "RD new").Stereographic(52.15616055555555, 5.38763888888889, 155000, 463000, 0.9999079, 0);
    b.DatumShift(2, 1, 1, 0, 0, {565.4171, 50.3319, 465.5524, 0, 0, 0, 0});
    Fill(b);  // the stereographic class may not exist yet: the options are set before
    // Code 158 and type 15 come from the catalogue's row for the RD correction grid; the
    // projection record itself did not name them.
    EXPECT_EQ(setup_.ProjectionOptionA, 158);
    EXPECT_EQ(setup_.ProjectionOptionB, 15);
    // The two options are 16-bit values next to each other, at offsets 76 and 78 of the projection
    // record.
    EXPECT_EQ(ReadRecordField<std::int16_t>(Record(16, 1), 76), 158);
    EXPECT_EQ(ReadRecordField<std::int16_t>(Record(16, 1), 78), 15);
}

TEST_F(SetupRecordCompletion, DatumBoundShiftMovesToTheDatumOfItsSpheroid)
{
    GeodeticConfigBuilder b;
    b.Wgs84Datum(1).Datum(2, "NTF (Paris)", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936);
    b.Projection(1, "UTM").TransverseMercator(0, 3, 5e5, 0, 0.9996);
    // Code 8903 with type 8900 belongs to a datum, not to a pair of datums. Its catalogue row
    // names spheroid 7, Clarke 1880 (IGN), which is the one datum 2 uses, so the pair moves there
    // and not to datum 1.
    b.DatumShift(2, 1, 0, 8903, 8900, {});
    ASSERT_TRUE(Fill(b));
    const unsigned char* datum = static_cast<const unsigned char*>(headers_.FindDatumEllipsoid(2));
    EXPECT_EQ(ReadRecordField<std::int16_t>(datum, kDatumEntryTransformationCode), 8903);
    EXPECT_EQ(ReadRecordField<std::int16_t>(datum, kDatumEntryTransformationType), 8900);
    // Code and type are cleared in the shift once they have moved, so the meridian is not applied
    // a second time through the shift.
    EXPECT_EQ(ReadRecordField<std::int32_t>(Record(206, 1), kShiftTransformationCode), 0);
    EXPECT_EQ(ReadRecordField<std::int32_t>(Record(206, 1), kShiftTransformationType), 0);
    // The block has to show the move too, not just the configuration's record: datum 2 is entry 1.
    EXPECT_EQ(ReadRecordField<std::int16_t>(setup_.DatumEntries[1].Bytes, kDatumEntryTransformationType), 8900);
}

}  // namespace
}  // namespace zav_test
