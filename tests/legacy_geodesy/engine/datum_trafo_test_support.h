// Fixture builders of the engine tests: setup blocks with datum entries and
// shift slots, a projection and a datum shift that count their destruction.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/engine/geodetic_setup.h"
#include "legacy_geodesy/projections/projection.h"

namespace zav_test {

// A block with `datums` leading WGS 84 entries (datum numbers 1..datums,
// at most 9) and the given WGS 84 index.
inline sGeodeticSetup MakeSetup(int datums, int wgs84Index)
{
    sGeodeticSetup setup{};
    for (int i = 0; i < datums && i < kSetupDatumEntryCount; ++i) {
        unsigned char* entry = setup.DatumEntries[i].Bytes;
        WriteRecordField<std::int32_t>(entry, kDatumEntryNumber, i + 1);
        std::memcpy(entry + kDatumEntryDatumName, "Datum", 5);
        entry[kDatumEntryDatumName + 5] = static_cast<unsigned char>('1' + i);
        std::memcpy(entry + kDatumEntryEllipsoidName, "WGS 84", 6);
        WriteRecordField<double>(entry, kDatumEntrySemiMajorAxis, 6378137.0);
        WriteRecordField<double>(entry, kDatumEntryAxisUnitFactor, 1.0);
        WriteRecordField<double>(entry, kDatumEntryInverseFlattening, 298.257223563);
    }
    setup.Wgs84DatumIndex = wgs84Index;
    setup.UtcToGps = 18.0f;
    setup.SurveyUnitFactor = 1.0;
    return setup;
}

// Slot `slot`: a shift and a rate record from datum `from` to `to` with the
// given method (int32 at 24; 2 negates), a rotation-point record of the same
// pair (mode 0, rotation point `point` on all three axes) and an epoch record
// of the same pair.
inline void FillShiftSlot(sGeodeticSetup& setup, int slot, int from, int to, int method, double point = 0.0)
{
    const double shift[7] = {-87.5, -98.25, -121.125, 0.5, -0.25, 0.75, 1.5};
    const double rates[7] = {0.01, -0.02, 0.03, 0.002, -0.001, 0.004, 0.003};
    for (int which = 0; which < 2; ++which) {
        unsigned char* record =
            which == 0 ? setup.ShiftRecords[slot].Bytes : setup.EpochRateRecords[slot].Bytes;
        const double* values = which == 0 ? shift : rates;
        WriteRecordField<std::int32_t>(record, kShiftFromDatum, from);
        WriteRecordField<std::int32_t>(record, kShiftToDatum, to);
        WriteRecordField<std::int32_t>(record, kShiftTransformationCode, 1000 + slot);
        WriteRecordField<std::int32_t>(record, kShiftExtra24, method);
        for (int i = 0; i < 7; ++i) {
            WriteRecordField<double>(record, kShiftDx + 8 * static_cast<std::size_t>(i), values[i] * (slot + 1));
        }
    }
    unsigned char* rotation = setup.RotationPointRecords[slot].Bytes;
    WriteRecordField<std::int32_t>(rotation, kRotationPointFromDatum, from);
    WriteRecordField<std::int32_t>(rotation, kRotationPointToDatum, to);
    WriteRecordField<std::int32_t>(rotation, kRotationPointDefined, 0);
    WriteRecordField<double>(rotation, kRotationPointX, point);
    WriteRecordField<double>(rotation, kRotationPointY, point);
    WriteRecordField<double>(rotation, kRotationPointZ, point);
    unsigned char* epoch = setup.EpochRecords[slot].Bytes;
    WriteRecordField<std::int32_t>(epoch, kEpochFromDatum, from);
    WriteRecordField<std::int32_t>(epoch, kEpochToDatum, to);
    WriteRecordField<std::int32_t>(epoch, kEpochKind, 1);
    WriteRecordField<double>(epoch, kEpochReference, 2010.0);
    WriteRecordField<double>(epoch, kEpochFixed, 2020.5);
}

// A projection that maps nothing and counts its destruction.
class TestProjection : public CProjection {
public:
    explicit TestProjection(std::string name) : name_(std::move(name)) {}
    ~TestProjection() override { ++destroyed; }
    const char* GetName() const override { return name_.c_str(); }
    void ApplyCorrectionGrid(CGridPoint&, bool) const override {}
    CGridPoint& Forward(const CGeographicPoint&, CGridPoint& out) const override { return out; }
    CGeographicPoint& Inverse(const CGridPoint&, CGeographicPoint& out) const override { return out; }

    static inline int destroyed = 0;

private:
    std::string name_;
};

class TestDatumShift : public CDatumShift {
public:
    ~TestDatumShift() override { ++destroyed; }
    static inline int destroyed = 0;
};

}  // namespace zav_test
