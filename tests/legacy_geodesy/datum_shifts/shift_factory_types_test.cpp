// The datum-shift factory's classes for the North Sea, Irish grid,
// Molodensky and NTv2 types, each set up on geographic points.
#include <gtest/gtest.h>

#include <memory>

#include "legacy_geodesy/datum_shifts/datum_shift.h"
#include "legacy_geodesy/datum_shifts/irish_shift.h"
#include "legacy_geodesy/datum_shifts/molodensky_shift.h"
#include "legacy_geodesy/datum_shifts/north_sea_shift.h"
#include "legacy_geodesy/datum_shifts/ntv2_shift.h"
#include "tests/legacy_geodesy/datum_shifts/shift_test_support.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace {

using namespace legacy_shift_test;
using ShiftFactoryTypes = zav_test::LegacyModelFolderTest;

// Each type number must yield its own class. The dynamic_cast checks give null if the factory
// returns another class, so the object's real type is tested and not just that something was
// created.
TEST_F(ShiftFactoryTypes, TypesOneSevenElevenAndTwelve)
{
    auto from = Figure("International 1924", 6378388, 297);
    auto to = Figure("WGS 84", 6378137, 298.257223563);
    const sDatumShiftRecord record = Record(1, 2, 3);
    // Only the type varies between calls. The caller owns the returned shift, but the shift keeps
    // plain pointers to both spheroids, so those are declared first and destroyed last.
    auto make = [&](int type) {
        return std::unique_ptr<CDatumShift>(
            CreateDatumShift(0, type, &record, nullptr, nullptr, nullptr, from.get(), to.get(), nullptr));
    };
    const auto sea = make(1);
    EXPECT_NE(dynamic_cast<CED50WGS84Sea*>(sea.get()), nullptr);
    const auto irish = make(7);
    EXPECT_NE(dynamic_cast<COSIOSNIShift*>(irish.get()), nullptr);
    const auto molodensky = make(11);
    EXPECT_NE(dynamic_cast<CMolodensky*>(molodensky.get()), nullptr);
    // Code 0 names no catalogue entry: an NTv2 shift without a grid.
    const auto ntv2 = make(12);
    // This has to be an ASSERT, since the next line casts without a check and dereferences the
    // result.
    ASSERT_NE(dynamic_cast<CNTv2Shift*>(ntv2.get()), nullptr);
    EXPECT_EQ(static_cast<CNTv2Shift&>(*ntv2).GetGridFile(), nullptr);
    // Whatever the class, the factory must fill these common fields and keep the very spheroid
    // objects it was given.
    for (const auto* shift : {sea.get(), irish.get(), molodensky.get(), ntv2.get()}) {
        EXPECT_EQ(shift->m_nCoordinateForm, 1);
        EXPECT_EQ(shift->m_pFrom, from.get());
        EXPECT_EQ(shift->m_pTo, to.get());
    }
}

} // namespace
