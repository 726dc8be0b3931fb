// The engine's parameter rows and setup tests on engines handed their
// spheroids, projections and datum shift directly: datum, shift and epoch
// rows with their number formats, the parameter counts, the option and type
// names, the slot and spheroid tests and the UTM zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "legacy_geodesy/projections/projection_factory.h"
#include "tests/legacy_geodesy/engine/datum_trafo_inspector.h"
#include "tests/legacy_geodesy/engine/datum_trafo_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using zav_test::MakeSetup;

// Runs the engine's text, count and test methods on objects injected through CDatumTrafoInspector
// instead of a real preparation. A test builds a setup with MakeSetup, overwrites single record
// fields, hands it to Prepare and reads rows back as label, value and returned length. Prepare
// works on a copy, so a test that changes its setup afterwards must call SetWorkingSetup again
// before the engine shows the change. Engines that were given no spheroids serve as the
// counterpart and must answer with zero or false.
struct Row {
  std::string label;
  std::string value;
  int length;
};

// Replaces the figure of one entry and leaves its datum name and unit factor as MakeSetup set
// them. The name field is zeroed first so that nothing of "WGS 84" remains and the new name ends
// in a zero; the name must therefore be shorter than the field.
void SetEllipsoid(sGeodeticSetup& setup, int index, const char* name, double a, double invF) {
  unsigned char* entry = setup.DatumEntries[index].Bytes;
  std::memset(entry + kDatumEntryEllipsoidName, 0, kDatumEntryEllipsoidNameSize);
  std::memcpy(entry + kDatumEntryEllipsoidName, name, std::strlen(name));
  WriteRecordField<double>(entry, kDatumEntrySemiMajorAxis, a);
  WriteRecordField<double>(entry, kDatumEntryInverseFlattening, invF);
}

class EngineTextsTest : public zav_test::LegacyGeodesyTest {
 protected:
  // Prepared as preparation would leave it: spheroids of the setup's entries
  // 0 and (with two datums) 1, primary 0, secondary 1.
  void Prepare(const sGeodeticSetup& setup, bool twoDatums, int coordinateForm = 0) {
    // The copy comes first because the engine is handed the address of setup_, and the spheroids
    // must be built from the same entries the engine reads.
    setup_ = setup;
    engine_.SetWorkingSetup(&setup_);
    CDatumTrafoInspector::GiveSpheroids(engine_, new CSpheroid(setup_.DatumEntries[0]),
                                        twoDatums ? new CSpheroid(setup_.DatumEntries[1]) : nullptr);
    // The selection counts entries from 0. With one datum both sides name entry 0, and no
    // secondary spheroid or datum shift exists.
    CDatumTrafoInspector::SetSelection(engine_, 0, twoDatums ? 1 : 0);
    if (twoDatums) {
      auto* shift = new zav_test::TestDatumShift();
      // The coordinate form decides the shift and epoch parameter counts: form 1 gives 10, forms 0
      // and 2 give 9.
      shift->m_nCoordinateForm = coordinateForm;
      CDatumTrafoInspector::GiveDatumShift(engine_, shift);
    }
  }
  // Slot numbers count from 1 here, so ShiftRow(1, ...) reads ShiftRecords[0]. The yes/no tests
  // and the name lookups count slots from 0. The texts are copied into the Row because the two
  // CString objects end with this call.
  Row ShiftRow(int slotNumber, int row) {
    CString label, value;
    const int length = engine_.GetDatumShiftParameterText(slotNumber, row, label, value);
    return {label.GetString(), value.GetString(), length};
  }
  // Numbered like ShiftRow, but its rows 2 onwards come from the epoch-rate record and rows 11 to
  // 13 from the epoch record of the same slot.
  Row EpochRow(int slotNumber, int row) {
    CString label, value;
    const int length = engine_.GetDatumEpochParameterText(slotNumber, row, label, value);
    return {label.GetString(), value.GetString(), length};
  }
  // Unlike the slot numbers of the two methods above, the index counts from 0: index 1 gives
  // "Datum2".
  Row DatumRow(int index, int row) {
    CString label, value;
    const int length = engine_.GetDatumParameterText(index, row, label, value);
    return {label.GetString(), value.GetString(), length};
  }

  // Declared before engine_ and so destroyed after it, which keeps the address given to the engine
  // valid for the engine's whole life.
  sGeodeticSetup setup_{};
  CDatumTrafo engine_;
};

TEST_F(EngineTextsTest, DatumRows) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  SetEllipsoid(setup, 1, "International 1924", 6378388.0, 297.0);
  WriteRecordField<std::int16_t>(setup.DatumEntries[1].Bytes, kDatumEntryTransformationCode, 31999);  // no entry
  Prepare(setup, true);
  struct Case {
    int index;
    int row;
    const char* label;
    const char* value;
  };
  // The semi-minor axis is not stored but follows from the other two: 6378388 * (1 - 1/297) =
  // 6378388 - 21476.054 = 6356911.946. Code 31999 has no description, hence "Not Used" in row 7.
  // Row 0 keeps its label for index 2 and only its value is empty, whereas a row past the last
  // one, or a name row of index 5, turns into "Undefined".
  const Case cases[] = {
      {0, 0, "Datum", "Survey Datum"},
      {1, 0, "Datum", "Second Datum"},
      {2, 0, "Datum", ""},
      {1, 1, "Datum name", "Datum2"},
      {1, 2, "Spheroid name", "International 1924"},
      {1, 3, "Semi-major axis (a)", "6378388.000"},
      {1, 4, "Semi-minor axis (b)", "6356911.946"},
      {1, 5, "Inverse flattening (1/f)", "297.0000000"},
      {1, 6, "Conversion factor to meters", "1.00000000000000"},
      {1, 7, "Datum option", "Not Used"},
      {1, 8, "Undefined", ""},
      {5, 1, "Undefined", ""},
  };
  for (const Case& c : cases) {
    const Row row = DatumRow(c.index, c.row);
    EXPECT_EQ(c.label, row.label) << c.index << "/" << c.row;
    EXPECT_EQ(c.value, row.value) << c.index << "/" << c.row;
    EXPECT_EQ(static_cast<int>(std::strlen(c.value)), row.length);
  }
  // The count is not the last row number: the cases above read rows 1 to 7, yet 6 is expected.
  EXPECT_EQ(6, engine_.GetDatumParameterCount());
  CDatumTrafo unprepared;
  EXPECT_EQ(0, unprepared.GetDatumParameterCount());
}

TEST_F(EngineTextsTest, ShiftRowsOfOneRecord) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  zav_test::FillShiftSlot(setup, 0, 2, 1, 0, 12.5);
  unsigned char* shift = setup.ShiftRecords[0].Bytes;
  WriteRecordField<double>(shift, kShiftDx, 446.448);
  WriteRecordField<double>(shift, kShiftRy, 0.15);
  WriteRecordField<double>(shift, kShiftScalePpm, -20.489);
  // FillShiftSlot leaves this field at 0 and writes 0 for the rotation point's flag, so both are
  // set to 1 here to reach the other text of rows 9 and 11.
  WriteRecordField<std::int32_t>(shift, kShiftRotationConvention, 1);
  WriteRecordField<std::int32_t>(setup.RotationPointRecords[0].Bytes, kRotationPointDefined, 1);
  Prepare(setup, true);
  struct Case {
    int row;
    const char* label;
    const char* value;
  };
  // Positive numbers carry an explicit plus sign. Decimals differ by kind: six for shifts and
  // rotation points, eight for rotations, ten for the scale. Row 3 was not overwritten and shows
  // the fixture's -98.25, whose factor for slot 0 is 1.
  const Case cases[] = {
      {0, "Datumshift", "Datumshift"},
      {1, "From datum to datum", "Datum2 to Datum1"},
      {2, "X shift (dX)", "+446.448000"},
      {3, "Y shift (dY)", "-98.250000"},
      {6, "Y rotation (Ry)", "+0.15000000 \""},
      {8, "Scale correction", "-20.4890000000 ppm"},
      {9, "Rotation convention", "Coordinate frame rotation"},
      {11, "Rotation center point", "Defined"},
      {12, "X rotation point (Xp)", "+12.500000"},
      {15, "Undefined", ""},
  };
  for (const Case& c : cases) {
    const Row row = ShiftRow(1, c.row);
    EXPECT_EQ(c.label, row.label) << c.row;
    EXPECT_EQ(c.value, row.value) << c.row;
    EXPECT_EQ(static_cast<int>(std::strlen(c.value)), row.length) << c.row;
  }
  // Only the first slot holds a record. Slot number 4 has none filled in, and 0 lies below the
  // first number; neither may yield a value.
  const Row beyond = ShiftRow(4, 2);
  EXPECT_EQ(0, beyond.length);
  EXPECT_EQ("Undefined", beyond.label);
  EXPECT_EQ(0, ShiftRow(0, 2).length);
  WriteRecordField<std::int32_t>(setup.ShiftRecords[0].Bytes, kShiftRotationConvention, 0);
  WriteRecordField<std::int32_t>(setup.RotationPointRecords[0].Bytes, kRotationPointDefined, 0);
  // The injected spheroids and datum shift must survive a new working setup, or the two rows below
  // would come back undefined.
  engine_.SetWorkingSetup(&setup);
  EXPECT_EQ("Position vector rotation", ShiftRow(1, 9).value);
  EXPECT_EQ("Not Defined", ShiftRow(1, 11).value);
}

TEST_F(EngineTextsTest, EpochRows) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  zav_test::FillShiftSlot(setup, 0, 2, 1, 0);  // rates 0.01 .. and epochs 2010.0, 2020.5 of kind 1
  Prepare(setup, true);
  // The shift record of this slot holds -87.5 in the same field, so reading the wrong record would
  // show at once.
  EXPECT_EQ("+0.010000", EpochRow(1, 2).value) << "rows from the epoch-rate record";
  EXPECT_EQ("Fixed Transformation Epoch (t)", EpochRow(1, 11).value);
  EXPECT_EQ("Reference Epoch (t0)", EpochRow(1, 11).label);
  EXPECT_EQ("2010.0000", EpochRow(1, 12).value);
  EXPECT_EQ("Fixed Transformation Epoch (t)", EpochRow(1, 13).label);
  EXPECT_EQ("2020.5000", EpochRow(1, 13).value);
  EXPECT_EQ("0.0000", EpochRow(1, 14).value);
  // Kind 1 was covered by the fixture's record; these are the other two texts of row 11.
  for (const auto& [kind, text] : {std::pair{0, "Not Defined"}, std::pair{2, "Dynamic Transformation Epoch (t)"}}) {
    WriteRecordField<std::int32_t>(setup.EpochRecords[0].Bytes, kEpochKind, kind);
    engine_.SetWorkingSetup(&setup);
    EXPECT_EQ(text, EpochRow(1, 11).value) << kind;
  }
}

TEST_F(EngineTextsTest, ParameterCounts) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  Prepare(setup, false);
  EXPECT_EQ(0, engine_.GetDatumShiftParameterCount()) << "one datum";
  EXPECT_EQ(0, ShiftRow(1, 2).length) << "one datum";
  struct Case {
    int type;
    double standardParallel;
    int count;
  };
  // Type 10 appears twice because its count depends on a value: a zero in parameter 5 gives 6, and
  // 0.9 gives 7. Types 0, 23, 1000 and -1 stand for no or an unknown projection and give 0. Some
  // numbers in between, such as 2 and 7, are not covered.
  const Case cases[] = {
      {0, 0, 0},  {23, 0, 0}, {1000, 0, 0}, {-1, 0, 0}, {1, 0, 6},  {8, 0, 6},  {6, 0, 8},  {9, 0, 8},
      {12, 0, 8}, {13, 0, 8}, {15, 0, 8},   {16, 0, 8}, {19, 0, 8}, {21, 0, 8}, {22, 0, 8}, {5, 0, 7},
      {20, 0, 7}, {10, 0, 6}, {10, 0.9, 7}, {14, 0, 6}, {11, 0, 6},
  };
  for (const Case& c : cases) {
    setup.ProjectionType = c.type;
    setup.ProjectionParameters[5] = c.standardParallel;
    engine_.SetWorkingSetup(&setup);
    EXPECT_EQ(c.count, engine_.GetProjectionParameterCount()) << c.type;
  }
  for (const int form : {0, 1, 2}) {
    // A fresh engine for each form, with neither a working setup nor a selection, shows that these
    // counts rest on the given spheroids and shift alone.
    CDatumTrafo engine;
    CDatumTrafoInspector::GiveSpheroids(engine, new CSpheroid(setup.DatumEntries[0]),
                                        new CSpheroid(setup.DatumEntries[1]));
    auto* shift = new zav_test::TestDatumShift();
    shift->m_nCoordinateForm = form;
    CDatumTrafoInspector::GiveDatumShift(engine, shift);
    EXPECT_EQ(form == 1 ? 10 : 9, engine.GetDatumShiftParameterCount()) << form;
    EXPECT_EQ(form == 1 ? 10 : 9, engine.GetDatumEpochParameterCount()) << form;
  }
}

TEST_F(EngineTextsTest, OptionAndTypeNames) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  zav_test::FillShiftSlot(setup, 0, 2, 1, 0);
  WriteRecordField<std::int32_t>(setup.ShiftRecords[0].Bytes, kShiftTransformationCode, 31999);  // no entry
  WriteRecordField<std::int32_t>(setup.ShiftRecords[0].Bytes, kShiftTransformationType, 1);
  // The datum entry keeps its type as a 16-bit field, the shift record as a 32-bit one. The width
  // written must match, or neighbouring bytes change too.
  WriteRecordField<std::int16_t>(setup.DatumEntries[0].Bytes, kDatumEntryTransformationType, 3);
  Prepare(setup, true);
  EXPECT_EQ("Not Used", std::string(engine_.GetDatumShiftOptionName(0, 0).GetString())) << "no description";
  EXPECT_EQ("North Sea", std::string(engine_.GetDatumShiftTypeName(0, 0).GetString()));
  // Slot -1 asks for the type bound to the datum entry itself, here 3, instead of the type in a
  // shift record. Entry 1 has type 0 and so answers "None" below.
  EXPECT_EQ("HARN", std::string(engine_.GetDatumShiftTypeName(0, -1).GetString())) << "the datum-bound type";
  EXPECT_EQ("None", std::string(engine_.GetDatumShiftTypeName(1, -1).GetString())) << "entry 1 is not datum-bound";
  EXPECT_EQ("None", std::string(engine_.GetDatumShiftOptionName(1, -1).GetString()));
}

TEST_F(EngineTextsTest, SlotAndSpheroidTests) {
  sGeodeticSetup setup = MakeSetup(2, -1);
  SetEllipsoid(setup, 1, "International 1924", 6378388.0, 297.0);
  SetEllipsoid(setup, 0, "Airy 1849", 6377340.189, 299.3249646);
  // One type per slot: 1 is North Sea, 7 Irish, 20 a time-dependent shift with seven parameters,
  // 8900 a prime meridian change. The slots share the datum pair 2 to 1, so the type alone tells
  // them apart.
  const int types[4] = {1, 7, 20, 8900};
  for (int slot = 0; slot < 4; ++slot) {
    zav_test::FillShiftSlot(setup, slot, 2, 1, 0);
    WriteRecordField<std::int32_t>(setup.ShiftRecords[slot].Bytes, kShiftTransformationType, types[slot]);
  }
  Prepare(setup, true);
  struct Case {
    const char* what;
    bool (CDatumTrafo::*test)(int, int) const;
    int datum;
    int slot;
    bool expected;
  };
  // The North Sea and Irish tests need the slot's type and the datum's spheroid to agree. Datum 1
  // on International 1924 with slot 0 of type 1 passes; datum 0 on Airy 1849 fails with the same
  // slot, and datum 1 fails with slot 1 of type 7. The tests without a spheroid condition still
  // refuse a datum that is not selected, as datum 3 shows with the slot that passes for datum 0.
  const Case cases[] = {
      {"North Sea on International 1924", &CDatumTrafo::IsNorthSeaShiftDatum, 1, 0, true},
      {"North Sea on Airy 1849", &CDatumTrafo::IsNorthSeaShiftDatum, 0, 0, false},
      {"North Sea, slot of type 7", &CDatumTrafo::IsNorthSeaShiftDatum, 1, 1, false},
      {"Irish on Airy 1849", &CDatumTrafo::IsIrishShiftDatum, 0, 1, true},
      {"Irish on International 1924", &CDatumTrafo::IsIrishShiftDatum, 1, 1, false},
      {"time-dependent", &CDatumTrafo::IsTimeDependentShift, 0, 2, true},
      {"seven parameters (20)", &CDatumTrafo::IsSevenParameterShift, 0, 2, true},
      {"ten parameters (20)", &CDatumTrafo::IsTenParameterShift, 0, 2, false},
      {"prime meridian", &CDatumTrafo::IsPrimeMeridianSlot, 0, 3, true},
      {"slot 4", &CDatumTrafo::IsPrimeMeridianSlot, 0, 4, false},
      {"datum 3 is not selected", &CDatumTrafo::IsTimeDependentShift, 3, 2, false},
      {"OSTN02 without its type", &CDatumTrafo::IsOstn02ShiftDatum, 0, 1, false},
      {"RD without its type", &CDatumTrafo::IsRdnaptransShiftDatum4, 0, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, (engine_.*c.test)(c.datum, c.slot)) << c.what;
  EXPECT_TRUE(engine_.IsWgs84Datum(1, 0)) << "International 1924 is no WGS 84 figure (0)";
  EXPECT_FALSE(engine_.IsWgs84Datum(1, 1));
  EXPECT_FALSE(engine_.HasHarnGrid(0));
  EXPECT_FALSE(engine_.HasNadconGrid(0));

  // A working setup alone is not enough: datum 0 with slot 2 passed as time-dependent on the
  // prepared engine and fails here for want of spheroids.
  CDatumTrafo unprepared;
  unprepared.SetWorkingSetup(&setup);
  EXPECT_FALSE(unprepared.IsNorthSeaShiftDatum(0, 0));
  EXPECT_FALSE(unprepared.IsTimeDependentShift(0, 2));
  EXPECT_FALSE(unprepared.IsWgs84Datum(0, -5));
  // The start value 7 shows that a failing call writes 0 instead of leaving the caller's number.
  int zone = 7;
  EXPECT_FALSE(unprepared.GetUtmZone(zone));
  EXPECT_EQ(0, zone);
}

TEST_F(EngineTextsTest, OneDatumAnswersWithThePrimarySpheroid) {
  sGeodeticSetup setup = MakeSetup(1, -1);
  SetEllipsoid(setup, 0, "International 1924", 6378388.0, 297.0);
  zav_test::FillShiftSlot(setup, 0, 2, 1, 0);
  WriteRecordField<std::int32_t>(setup.ShiftRecords[0].Bytes, kShiftTransformationType, 1);
  Prepare(setup, false);
  // Passes without a secondary spheroid or a datum shift object: the primary figure and the
  // record's type are enough.
  EXPECT_TRUE(engine_.IsNorthSeaShiftDatum(0, 0));
}

TEST_F(EngineTextsTest, UtmZone) {
  sGeodeticSetup setup = MakeSetup(1, -1);
  setup.ProjectionType = 1;
  // The central meridian is 3 degrees, in radians: (3 + 180) / 6 = 30.5, cut to 30, plus 1 gives
  // zone 31.
  const double parameters[8] = {0.0, 3.0 * M_PI / 180.0, 500000.0, 0.0, 0.9996, 0, 0, 0};
  std::memcpy(setup.ProjectionParameters, parameters, sizeof parameters);
  Prepare(setup, false);
  CSpheroid spheroid(setup.DatumEntries[0]);
  CDatumTrafoInspector::GiveProjections(
      engine_, CreateProjectionFromParameters(1, 0, parameters, nullptr, &spheroid), nullptr);
  int zone = 0;
  EXPECT_TRUE(engine_.GetUtmZone(zone));
  EXPECT_EQ(31, zone);

  // Only the type in the setup changes; the injected projection stays the same. The setup's type
  // must therefore be enough to refuse, and the 31 left from before must become 0.
  setup.ProjectionType = 8;
  engine_.SetWorkingSetup(&setup);
  EXPECT_FALSE(engine_.GetUtmZone(zone)) << "Cassini";
  EXPECT_EQ(0, zone);

  // The same projection inside a local grid.
  setup.ProjectionType = 1;
  CDatumTrafo gridded;
  gridded.SetWorkingSetup(&setup);
  CDatumTrafoInspector::GiveSpheroids(gridded, new CSpheroid(setup.DatumEntries[0]), nullptr);
  const double local[12] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  CProjection* grid = CreateProjectionFromParameters(1, 1001, parameters, local, &spheroid);
  // Without a grid the last check could come out false merely because no projection was there.
  ASSERT_NE(nullptr, grid);
  CDatumTrafoInspector::GivePrimaryLocalGrid(gridded, grid);
  // The same parameters and setup type gave zone 31 above, so the local grid must be what rules
  // the zone out.
  EXPECT_FALSE(gridded.GetUtmZone(zone)) << "used with a local grid";
}

}  // namespace
