// Datum-ellipsoid lookups, shifts and epochs in either direction, GNSS
// systems, projection set-up, renumbering, default shifts, epochs, repairs
// and the labels beside them.
#include <gtest/gtest.h>

#include "platform/suite/unit_library.h"
#include "survey_config/header/hdr_labels.h"
#include "tests/survey_config/header/hdr_lookup_support.h"

namespace zav_test {
namespace {

// The two inverse flattenings differ by only about 1.5e-6, so code that tells the ellipsoids apart
// by this number needs a tolerance below that.
constexpr double kWgs84Rf = 298.257223563;
constexpr double kGrs80Rf = 298.257222101;

void AddDatum(LookupList& list, int number, const std::string& datum, const std::string& ellipsoid, double rf) {
  // The semi-major axis at 48 is the same for WGS 84 and GRS 80, so only the names and the inverse
  // flattening at 64 tell the test datums apart. The datum name has the 19 bytes from 4 to 22
  // before the ellipsoid name starts at 23.
  list.Add(13, RecordBytes(72).Int32(0, number).Text(4, datum).Text(23, ellipsoid)
                   .Double(48, 6378137.0).Double(56, 1.0).Double(64, rf));
}

// Number 3 is added first, so a lookup that stopped at the first match would return 3. Index 1 is
// number 2 minus one and also the second record's position; this case does not separate the two
// meanings.
TEST(HdrDatums, Wgs84AmongEqualsTheSmallestNumber) {
  LookupList list;
  AddDatum(list, 3, "WGS 84", "WGS 84", kWgs84Rf);
  AddDatum(list, 2, "WGS 84", "WGS 84", kWgs84Rf);
  int number = 0;
  EXPECT_TRUE(list.FindWgs84DatumNumber(&number, false));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(list.FindWgs84DatumIndex(false), 1);
}

TEST(HdrDatums, ItrfBeforeGrs80AxesWithFallback) {
  LookupList list;
  AddDatum(list, 2, "NAD83", "GRS 1980", kGrs80Rf);
  AddDatum(list, 4, "ITRF2014", "GRS 80", kGrs80Rf);
  int number = -1;
  // The true flag permits the fallback when no WGS 84 datum exists. The ITRF datum 4 is taken
  // although datum 2 has the smaller number, so an ITRF name ranks above number order here.
  EXPECT_TRUE(list.FindWgs84DatumNumber(&number, true));
  EXPECT_EQ(number, 4);
  // A failed lookup writes 0 over the 4 left by the call before, so callers cannot count on their
  // old value surviving. The index variant reports the same failure as -1, because 0 is a valid
  // index.
  EXPECT_FALSE(list.FindWgs84DatumNumber(&number, false));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(list.FindWgs84DatumIndex(false), -1);

  EXPECT_TRUE(list.FindGrs80DatumNumber(&number, false));  // "GRS 1980" not named ITRF
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(list.FindItrfRealisationDatumNumber(&number, "ITRF2014"));
  EXPECT_EQ(number, 4);
  EXPECT_FALSE(list.FindItrfRealisationDatumNumber(&number, "ITRF2008"));
  EXPECT_EQ(number, 0);

  // With an ITRF datum as the sole GRS 80 candidate, the flag decides: false passes it over and
  // true accepts it.
  LookupList itrfOnly;
  AddDatum(itrfOnly, 3, "ITRF2008", "GRS 80", kGrs80Rf);
  EXPECT_FALSE(itrfOnly.FindGrs80DatumNumber(&number, false));
  EXPECT_TRUE(itrfOnly.FindGrs80DatumNumber(&number, true));
  EXPECT_EQ(number, 3);
}

TEST(HdrDatums, SurveyDatumAndNames) {
  LookupList list;
  EXPECT_FALSE(list.HasSurveyDatumEllipsoid());
  EXPECT_EQ(list.GetSurveyDatumIndex(), -1);
  AddDatum(list, 1, "WGS 84", "WGS 84", kWgs84Rf);
  EXPECT_TRUE(list.HasSurveyDatumEllipsoid());
  EXPECT_EQ(list.GetSurveyDatumIndex(), 0);
  EXPECT_NE(list.FindDatumEllipsoid(1), nullptr);
  EXPECT_EQ(list.FindDatumEllipsoid(2), nullptr);
  // These are static calls with no list behind them, so the name cannot come from a datum record.
  // Numbers without a record, such as 77, and the index -1 below get the same fixed text.
  for (int number : {1, 5, 77}) {
    CString name;
    CHdrList::GetDatumName(name, number);
    EXPECT_STREQ(name, "Survey Datum");
  }
  CString name;
  CHdrList::GetDatumNameByIndex(name, -1);
  EXPECT_STREQ(name, "Survey Datum");
}

TEST(HdrDatums, ShiftsAndEpochsInEitherDirection) {
  LookupList list;
  // The pair sits at offsets 0 and 4. Record 188 stores it as 2, 1 and the others as 1, 2, so the
  // queries below cover both the stored and the swapped order. The comparisons are on pointers: a
  // lookup must return the list's own record and not a copy.
  const auto* shift = list.AddInts(206, {{0, 1}, {4, 2}});
  const auto* shiftQ = list.AddInts(188, {{0, 2}, {4, 1}});
  const auto* epoch = list.AddInts(246, {{0, 1}, {4, 2}});
  const auto* epochQ = list.AddInts(247, {{0, 1}, {4, 2}});
  EXPECT_EQ(list.FindDatumShiftRecord(2, 1), shift);
  EXPECT_EQ(list.FindDatumShiftQRecord(2, 1), shiftQ);
  EXPECT_EQ(list.FindDatumEpochRecord(2, 1), epoch);
  EXPECT_EQ(list.FindDatumEpochQRecord(1, 2), epochQ);
  EXPECT_EQ(list.FindDatumShiftRecord(1, 3), nullptr);
  EXPECT_TRUE(list.HasDatumShift(2, 1));
  EXPECT_TRUE(list.HasDatumShiftQ(1, 2));
  // The list holds a shift between 1 and 2 only; a datum paired with itself does not match it on
  // one end alone.
  EXPECT_FALSE(list.HasDatumShift(1, 1));
}

TEST(HdrDatums, GnssSystemAndItsDatum) {
  const sSysDef system = SystemOf(12, 1, 7, 8, 9);
  {
    LookupList list;  // no GNSS position record at all
    EXPECT_EQ(list.GetGnssSystemNumber(&system), -1);
    // Without a system the index falls back to 0, the first datum, while the number is -1 and the
    // ellipsoid is null. An index of 0 therefore does not prove that a system was found.
    EXPECT_EQ(list.GetGnssDatumIndex(&system), 0);
    EXPECT_EQ(list.FindGnssDatumEllipsoid(&system), nullptr);
  }
  {
    LookupList list;
    // The lookup goes in two steps: record 258 matches the system through 7, 8 and 9 and gives
    // GNSS number 7, then record 71 with 7 at offset 0 gives datum 1 at offset 16, which is index
    // 0.
    list.AddInts(258, {{8, 7}, {12, 8}, {16, 9}});
    list.AddInts(71, {{0, 7}, {16, 1}});
    AddDatum(list, 1, "WGS 84", "WGS 84", kWgs84Rf);
    EXPECT_EQ(list.GetGnssSystemNumber(&system), 7);
    EXPECT_EQ(list.GetGnssDatumNumber(&system), 1);
    EXPECT_EQ(list.GetGnssDatumIndex(&system), 0);
    EXPECT_EQ(list.FindGnssDatumEllipsoid(&system), list.FindDatumEllipsoid(1));
    // Only the first argument differs from the system above, and that is enough to lose the match.
    const sSysDef other = SystemOf(20, 1, 7, 8, 9);
    EXPECT_EQ(list.GetGnssSystemNumber(&other), -1);
  }
  {
    LookupList list;
    // Record 205 carries the same three values from offset 0 instead of 8. The index is datum
    // number 3 minus one, and it is returned although the list has no datum record.
    list.AddInts(205, {{0, 7}, {4, 8}, {8, 9}});
    list.AddInts(71, {{0, 7}, {16, 3}});
    EXPECT_EQ(list.GetGnssDatumIndex(&system), 2);
  }
}

TEST(HdrProjection, ParametersMappedOntoTheTransverseMercatorLayout) {
  std::uint8_t projection[80], grid[176], parameters[64];
  {
    LookupList list;
    EXPECT_EQ(list.GetProjectionCode(), -1);
    EXPECT_FALSE(list.GetProjectionSetup(projection, grid, parameters));
  }
  {
    LookupList list;
    list.AddInts(16, {{0, 5}});
    list.AddInts(236, {{0, 2}});
    // Each byte holds its own offset plus one, so an output value names its source: 33 came from
    // record byte 32. The checks below show bytes 32 to 63 landing at 4 to 35 and 64 to 87 at 40
    // to 63, with the two four-byte gaps cleared.
    RecordBytes lambert(static_cast<std::size_t>(GetHdrRecordSize(19)));
    for (std::size_t i = 0; i < lambert.size(); ++i) lambert.Byte(i, static_cast<std::uint8_t>(i + 1));
    list.Add(19, lambert);
    EXPECT_EQ(list.GetProjectionCode(), 5);
    EXPECT_EQ(list.GetLocalGridCode(), 2);
    EXPECT_TRUE(list.GetProjectionSetup(projection, grid, parameters));
    EXPECT_EQ(IntAt(projection, 0), 5);
    EXPECT_EQ(IntAt(grid, 0), 2);
    for (int i : {0, 1, 2, 3, 36, 37, 38, 39}) EXPECT_EQ(parameters[i], 0) << i;
    EXPECT_EQ(parameters[4], 33);   // record byte 32
    EXPECT_EQ(parameters[35], 64);  // record byte 63
    EXPECT_EQ(parameters[40], 65);  // record byte 64
    EXPECT_EQ(parameters[63], 88);  // record byte 87

    // Record 17 takes precedence over the record 19 still in the list, and its first integer
    // arrives at offset 0 without being moved.
    list.Add(17, RecordBytes(static_cast<std::size_t>(GetHdrRecordSize(17))).Int32(0, 99));
    EXPECT_TRUE(list.GetProjectionSetup(projection, grid, parameters));
    EXPECT_EQ(IntAt(parameters, 0), 99);
  }
}

TEST(HdrRenumber, DatumNumbersAndIndices) {
  LookupList list;
  // Two numberings are mixed here. Records 205 and 258 hold zero-based indices, where datum 2 is
  // stored as 1, while 206 and 71 hold the number itself. Renumbering 2 to 3 must turn index 1
  // into 2 but leave the number 1 at offset 4 of record 206 alone.
  const auto* r205 = list.AddInts(205, {{16, 1}, {20, 0}, {292, 1}});
  const auto* r206 = list.AddInts(206, {{0, 2}, {4, 1}});
  const auto* r71 = list.AddInts(71, {{0, 4}, {16, 2}});
  const auto* r258 = list.AddInts(258, {{8, 4}, {32, 1}});
  list.RenumberDatum(2, 3);
  EXPECT_EQ(IntAt(r205, 16), 2);
  EXPECT_EQ(IntAt(r205, 20), 0);
  EXPECT_EQ(IntAt(r205, 292), 2);
  EXPECT_EQ(IntAt(r206, 0), 3);
  EXPECT_EQ(IntAt(r206, 4), 1);
  EXPECT_EQ(IntAt(r71, 16), 3);
  EXPECT_EQ(IntAt(r258, 32), 2);
  list.RenumberGnssSystem(4, 6);
  EXPECT_EQ(IntAt(r71, 0), 6);
  EXPECT_EQ(IntAt(r258, 8), 6);
}

TEST(HdrDatumDefaults, ShiftsForTheFirstTwoDatums) {
  LookupList list;
  // Three datums still yield one record per id, for the pair 1 and 2; datum 5 gets none.
  for (int number : {1, 2, 5}) list.AddInts(13, {{0, number}});
  list.AddDefaultDatumShifts();
  for (int id : {206, 188, 246, 247}) {
    ASSERT_EQ(list.CountRecords(id), 1) << id;
    EXPECT_EQ(IntAt(list.FindRecord(id, 1), 0), 1);
    EXPECT_EQ(IntAt(list.FindRecord(id, 1), 4), 2);
  }
  EXPECT_EQ(list.FindEntry(206, 1)->Size, 88);
  EXPECT_EQ(list.FindEntry(247, 1)->Size, 40);
  const int count = static_cast<int>(list.GetCount());
  // A repeated call must find the existing pair and add nothing.
  list.AddDefaultDatumShifts();
  EXPECT_EQ(list.GetCount(), count);

  // A single datum has no partner, so no shift is created.
  LookupList one;
  one.AddInts(13, {{0, 1}});
  one.AddDefaultDatumShifts();
  EXPECT_EQ(one.GetCount(), 1);
}

TEST(HdrDatumEpochs, OnlyKind2AndOldEpochsUnlessAll) {
  const auto epochOf = [](const CHdrList& list, int n) {
    double value = 0;
    std::memcpy(&value, static_cast<const std::uint8_t*>(list.FindRecord(247, n)) + 32, sizeof value);
    return value;
  };
  LookupList list;
  list.Add(247, RecordBytes(40).Int32(8, 2).Double(32, 0.0));
  list.Add(247, RecordBytes(40).Int32(8, 2).Double(32, 2010.0));
  list.Add(247, RecordBytes(40).Int32(8, 1).Double(32, 0.0));
  // The year 1850 is refused even with the flag for all epochs set, and the records keep their
  // values.
  EXPECT_FALSE(list.SetDatumEpochs(1850.0, true));
  EXPECT_TRUE(list.SetDatumEpochs(2000.0, false));
  EXPECT_EQ(epochOf(list, 1), 2000.0);
  EXPECT_EQ(epochOf(list, 2), 2010.0);
  EXPECT_EQ(epochOf(list, 3), 0.0);
  // The return value tells whether a record changed. The first epoch is now 2000 and the second
  // 2010, so neither counts as old, and the third is of kind 1.
  EXPECT_FALSE(list.SetDatumEpochs(2005.0, false));
  // The flag also replaces the 2010 epoch. The result follows the system clock, hence the lower
  // bound instead of an exact value.
  EXPECT_TRUE(list.SetDatumEpochsToNow(true));
  EXPECT_GT(epochOf(list, 2), 2020.0);
  EXPECT_EQ(epochOf(list, 1), epochOf(list, 2));
}

TEST(HdrDatumRepairs, IndicesPastTheLastDatumReset) {
  LookupList list;
  EXPECT_FALSE(list.RepairGnssDatumIndices());
  list.AddInts(13, {{0, 1}});
  list.AddInts(13, {{0, 2}});
  // Two datums make 0 and 1 the valid indices. The 2 at offset 32 is reset to 0, while 1 and the
  // -1 at 308 stay.
  const auto* r258 = list.AddInts(258, {{8, 5}, {32, 2}, {36, 1}, {308, -1}});
  const auto* r205 = list.AddInts(205, {{0, 5}, {16, 2}});
  const auto* r204 = list.AddInts(204, {{32, 3}, {36, 1}});
  list.Add(258, RecordBytes(700).Int32(32, 9));  // not the full size: left alone
  // No GNSS system on datum 1: the GNSS number stays.
  EXPECT_TRUE(list.RepairGnssDatumIndices());
  EXPECT_EQ(IntAt(r258, 32), 0);
  EXPECT_EQ(IntAt(r258, 36), 1);
  EXPECT_EQ(IntAt(r258, 308), -1);
  EXPECT_EQ(IntAt(r258, 8), 5);
  EXPECT_EQ(IntAt(list.FindRecord(258, 2), 32), 9);
  EXPECT_FALSE(list.RepairGnssDatumIndices());

  // System 8 on datum 1 now gives the repair a GNSS number to use, so the 5 in record 205 becomes
  // 8 along with the index reset.
  list.AddInts(71, {{0, 8}, {16, 1}});
  EXPECT_TRUE(list.RepairGnssDatumIndicesOld());
  EXPECT_EQ(IntAt(r205, 16), 0);
  EXPECT_EQ(IntAt(r205, 0), 8);
  EXPECT_TRUE(list.RepairFixedNodeDatumIndices());
  EXPECT_EQ(IntAt(r204, 32), 0);
  EXPECT_EQ(IntAt(r204, 36), 1);
}

TEST(HdrLabels, CoordinateTypesAndQuantityUnits) {
  CString label;
  GetCoordinateTypeLabel(label, 999, true);
  EXPECT_STREQ(label, "Undefined Coordinates");
  GetCoordinateTypeLabel(label, 999, false);
  EXPECT_STREQ(label, "Undefined");
  // Quantity 25 resolves to whatever unit is current, so the foot must stay set across both
  // lookups; the flag picks the full or the short name.
  Zav::suite::ScopedUnitState restore(kUnitFoot);
  GetQuantityUnitLabel(label, 25, true);  // the survey unit: the current unit
  EXPECT_STREQ(label, GetUnitName(kUnitFoot));
  GetQuantityUnitLabel(label, 25, false);
  EXPECT_STREQ(label, GetUnitShort(kUnitFoot));
}

}  // namespace
}  // namespace zav_test
