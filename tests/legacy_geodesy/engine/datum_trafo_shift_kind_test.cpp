// The engine's tests for the national shift kinds (RDNAPTRANS variants,
// OSTN02, OSTN15, the Irish grid shift) on engines prepared from
// configurations: each answers yes only for its own shift type together with
// the datum figure that kind belongs to, and no on the WGS 84 side.
#include <gtest/gtest.h>

#include <string>

#include "legacy_geodesy/engine/datum_trafo.h"
#include "survey_config/header/hdr_list.h"
#include "tests/legacy_geodesy/support/geodetic_config_builder.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"

namespace zav_test {
namespace {

struct Figure {
    const char* name;
    double a, invF;
};
const Figure kBessel{"Bessel 1841", 6377397.155, 299.1528128};
const Figure kAiry{"Airy 1830", 6377563.396, 299.3249646};
// Shares its inverse flattening with Airy 1830; the axis is 223.207 m shorter. A check of the
// flattening alone would accept OSTN02 on this figure and the Irish shift on the other.
const Figure kAiry1849{"Airy 1849", 6377340.189, 299.3249646};
// Has the axis of WGS 84, and an inverse flattening that differs by about 0.0000015. The table
// wants a yes for this figure in entry 0 and a no for WGS 84 in entry 1, so a coarse comparison of
// the two would break it.
const Figure kEtrs{"GRS 1980", 6378137.0, 298.257222101};
const Figure kHayford{"International 1924", 6378388.0, 297.0};

using KindTest = bool (CDatumTrafo::*)(int, int) const;

class ShiftKindTest : public LegacyModelFolderTest {
protected:
    // The survey datum on `figure`, WGS 84 as datum 2 and one shift of
    // `type` from WGS 84 to the survey datum (slot 0).
    sGeodeticSetup Block(const Figure& figure, int type)
    {
        GeodeticConfigBuilder b;
        b.Datum(1, "Survey", figure.name, figure.a, figure.invF).Wgs84Datum(2);
        b.Projection(1, "TM").TransverseMercator(0, 3, 500000, 0, 0.9996);
        // All-zero parameters are enough, since the answers depend on the shift type and the
        // figure and no point is converted.
        b.DatumShift(2, 1, 0, 0, type, ShiftParameters{}, 0);
        CHdrList headers;
        b.AppendTo(headers);
        sGeodeticSetup setup{};
        EXPECT_TRUE(CDatumTrafo::SetupFromDatabase(&setup, &headers, nullptr, 0));
        headers.DeleteAll();
        return setup;
    }
};

TEST_F(ShiftKindTest, EachKindNeedsItsTypeAndItsFigure)
{
    struct Case {
        const char* what;
        const Figure& figure;
        int type;
        KindTest test;
        bool expected;
    };
    const KindTest rd4 = &CDatumTrafo::IsRdnaptransShiftDatum4;
    const KindTest rd5 = &CDatumTrafo::IsRdnaptransShiftDatum5;
    const KindTest rd8 = &CDatumTrafo::IsRdnaptransShiftDatum8;
    const KindTest rd9 = &CDatumTrafo::IsRdnaptransShiftDatum9;
    const KindTest ostn02 = &CDatumTrafo::IsOstn02ShiftDatum;
    const KindTest ostn15 = &CDatumTrafo::IsOstn15ShiftDatum;
    const KindTest irish = &CDatumTrafo::IsIrishShiftDatum;
    // A yes needs both halves to match. Type 4 passes on Bessel and GRS 1980 but fails on Airy and
    // International 1924, and type 5 on Bessel fails when asked as 4.
    const Case cases[] = {
        {"RD 4 on Bessel", kBessel, 4, rd4, true},
        {"RD 5 on Bessel", kBessel, 5, rd5, true},
        {"RD 8 on Bessel", kBessel, 8, rd8, true},
        {"RD 9 on Bessel", kBessel, 9, rd9, true},
        {"RD 4 on ETRS89", kEtrs, 4, rd4, true},
        {"RD 8 on ETRS89", kEtrs, 8, rd8, true},
        {"RD 4 on Airy", kAiry, 4, rd4, false},
        {"RD 5 asked as 4", kBessel, 5, rd4, false},
        {"RD 4 asked as 9", kBessel, 4, rd9, false},
        {"OSTN02 on Airy", kAiry, 6, ostn02, true},
        {"OSTN15 on Airy", kAiry, 16, ostn15, true},
        {"OSTN15 on ETRS89", kEtrs, 16, ostn15, true},
        {"OSTN02 on Bessel", kBessel, 6, ostn02, false},
        {"OSTN15 asked as 02", kAiry, 16, ostn02, false},
        {"OSTN02 asked as 15", kAiry, 6, ostn15, false},
        {"OSTN02 on Airy 1849", kAiry1849, 6, ostn02, false},
        {"Irish on Airy 1849", kAiry1849, 7, irish, true},
        {"Irish on Airy 1830", kAiry, 7, irish, false},
        {"Helmert on Bessel is no RD", kBessel, 0, rd4, false},
        {"RD 4 on International 1924", kHayford, 4, rd4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sGeodeticSetup setup = Block(c.figure, c.type);
        CDatumTrafo engine(&setup, 0, 1);
        // Rules out an unprepared engine, on which a no could be right for the wrong reason. A
        // failure here ends the whole test, so the rows after it do not run.
        ASSERT_EQ(2, engine.GetState());
        // The arguments are the datum entry and the shift slot. The inner parentheses are required
        // because a call binds tighter than the .* operator.
        EXPECT_EQ(c.expected, (engine.*c.test)(0, 0));
        EXPECT_FALSE((engine.*c.test)(1, 0)) << "the WGS 84 figure is none of these";
        // Block fills slot 0 and no other, so slot 1 has no shift type to match even where the
        // figure is right.
        EXPECT_FALSE((engine.*c.test)(0, 1)) << "an empty slot";
    }
}

}  // namespace
}  // namespace zav_test
