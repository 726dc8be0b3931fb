// Datum-ellipsoid tests on 72-byte records built by offset: WGS 84, GRS 80
// and ITRF by axes and names, the unit normalisation, the name field that
// ends at byte 43, and the reference comparison of the legacy spheroids.
#include "survey_config/types/ellipsoid_tests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/survey_config/support/record_bytes.h"

namespace {

using zav_test::RecordBytes;

constexpr double kWgs84Rf = 298.257223563;
// The two flattenings differ by only about 1.5e-6 while the tests give both ellipsoids the same
// axis. The tests must therefore resolve that difference to tell them apart.
constexpr double kGrs80Rf = 298.257222101;

// Builds the 72-byte record. The ellipsoid name starts at byte 23 and may fill 21 bytes up to byte
// 43. The unit at 56 is the factor that turns the stored axis into metres.
RecordBytes Datum(const std::string& datum, const std::string& ellipsoid, double axis, double rf,
                  double unit = 1.0) {
  RecordBytes rec(72);
  rec.Int32(0, 1).Text(4, datum).Text(23, ellipsoid).Double(48, axis).Double(56, unit).Double(64, rf);
  return rec;
}

TEST(EllipsoidTests, Wgs84ByAxesAndNames) {
  // The result grades the match: 2 when axes and names agree, 1 when only the axes do, 0 when the
  // axes differ whatever the names say, and -1 for no record.
  EXPECT_EQ(2, TestWgs84Datum(Datum("WGS 84", "WGS 1984", 6378137.0, kWgs84Rf).data()));
  EXPECT_EQ(1, TestWgs84Datum(Datum("World", "WGS84", 6378137.0, kWgs84Rf).data()));
  EXPECT_EQ(0, TestWgs84Datum(Datum("WGS 84", "WGS 1984", 6378137.0, kGrs80Rf).data()));
  // Axes stored in feet count in metres through the unit factor.
  EXPECT_EQ(2, TestWgs84Datum(Datum("WGS 84", "WGS 84", 6378137.0 / 0.3048, kWgs84Rf, 0.3048).data()));
  EXPECT_EQ(-1, TestWgs84Datum(nullptr));
}

TEST(EllipsoidTests, NameEndsBeforeTheTransformationBytes) {
  // A 21-byte ellipsoid name without "84", then "84" in bytes 44..45.
  RecordBytes rec = Datum("WGS 84", "WGS ellipsoid ABCDEFG", 6378137.0, kWgs84Rf);
  // The name fills its field, 23 + 21 = 44, so these digits follow it with no terminator between.
  // A reader that ran past the field would find "84" and return 2 instead of 1.
  rec.Text(44, "84");
  EXPECT_EQ(1, TestWgs84Datum(rec.data()));
  RecordBytes other = Datum("WGS 84", "WGS ellipsoid ABCDEFG", 6378137.0, kWgs84Rf);
  other.Text(44, "99");
  EXPECT_TRUE(SameDatumEllipsoid(rec.data(), other.data())) << "bytes 44..47 are not part of the name";
}

TEST(EllipsoidTests, Grs80AndItrf) {
  const RecordBytes itrf = Datum("ITRF2014", "GRS 1980", 6378137.0, kGrs80Rf);
  EXPECT_EQ(1, TestGrs80Datum(itrf.data()));
  EXPECT_EQ(2, TestItrfDatum(itrf.data()));
  // Here 2 means the realisation matches and 1 means an ITRF datum of another realisation. A datum
  // that is not ITRF gives 0, even where TestItrfDatum still gives 1 for its axes.
  EXPECT_EQ(2, TestItrfRealisation(itrf.data(), "2014"));
  EXPECT_EQ(2, TestItrfRealisation(itrf.data(), "14"));
  EXPECT_EQ(1, TestItrfRealisation(itrf.data(), "2008"));
  EXPECT_EQ(2, TestItrfRealisation(itrf.data(), "4")) << "a one-character text is looked for as it is";
  EXPECT_EQ(1, TestItrfRealisation(itrf.data(), "9"));
  const RecordBytes etrs = Datum("ETRS89", "GRS 1980", 6378137.0, kGrs80Rf);
  EXPECT_EQ(2, TestGrs80Datum(etrs.data()));
  EXPECT_EQ(1, TestItrfDatum(etrs.data()));
  EXPECT_EQ(0, TestItrfRealisation(etrs.data(), "14"));
  const RecordBytes wgs = Datum("WGS 84", "WGS 84", 6378137.0, kWgs84Rf);
  EXPECT_EQ(0, TestGrs80Datum(wgs.data()));
  EXPECT_EQ(0, TestItrfRealisation(wgs.data(), "14"));
  EXPECT_EQ(-1, TestGrs80Datum(nullptr));
  EXPECT_EQ(-1, TestItrfDatum(nullptr));
  EXPECT_EQ(-1, TestItrfRealisation(nullptr, "14"));
}

TEST(EllipsoidTests, AxisUnitNormalisation) {
  // The axis already has the size of an earth radius in metres, so the foot factor contradicts it
  // and is reset to 1.
  zav_test::Bytes metres = Datum("D", "E", 6378137.0, kWgs84Rf, 0.3048).bytes();
  EXPECT_TRUE(NormalizeDatumAxisUnit(metres.data()));
  double unit = 0;
  std::memcpy(&unit, metres.data() + 56, 8);
  EXPECT_EQ(1.0, unit);
  // 20.9e6 * 0.3048 is about 6370320 metres, a plausible radius, so the factor stays. The call
  // returns true here as well, so its result does not tell whether the record was changed.
  zav_test::Bytes feet = Datum("D", "E", 20.9e6, kWgs84Rf, 0.3048).bytes();
  EXPECT_TRUE(NormalizeDatumAxisUnit(feet.data()));
  std::memcpy(&unit, feet.data() + 56, 8);
  EXPECT_EQ(0.3048, unit);
  EXPECT_FALSE(NormalizeDatumAxisUnit(nullptr));
  EXPECT_TRUE(IsEllipsoidAxisInMetres(metres.data(), true));
  // The flag narrows the accepted range: 6390000 is refused with true and accepted with false.
  EXPECT_FALSE(IsEllipsoidAxisInMetres(Datum("D", "E", 6390000.0, 300).data(), true));
  EXPECT_TRUE(IsEllipsoidAxisInMetres(Datum("D", "E", 6390000.0, 300).data(), false));
  EXPECT_TRUE(IsEllipsoidAxisInMetres(Datum("D", "E", 6400000.0, 300).data(), false));
  EXPECT_FALSE(IsEllipsoidAxisInMetres(nullptr, false));
}

TEST(EllipsoidTests, SameAxesAndSameDatum) {
  const RecordBytes a = Datum("WGS 84", "WGS 84", 6378137.0, kWgs84Rf);
  // An offset of 5e-7 is about 3.2 metres on this axis and still counts as the same. The 2e-6 used
  // below, about 12.8 metres, does not, so the tolerance lies between them.
  const RecordBytes nearly = Datum("WGS 84", "WGS 84", 6378137.0 * (1 + 5e-7), kWgs84Rf);
  const RecordBytes renamed = Datum("Other", "WGS 84", 6378137.0, kWgs84Rf);
  const RecordBytes far = Datum("WGS 84", "WGS 84", 6378137.0 * (1 + 2e-6), kWgs84Rf);
  EXPECT_TRUE(SameEllipsoidAxes(a.data(), nearly.data()));
  EXPECT_FALSE(SameEllipsoidAxes(a.data(), far.data()));
  EXPECT_TRUE(SameDatumEllipsoid(a.data(), nearly.data()));
  EXPECT_FALSE(SameDatumEllipsoid(a.data(), renamed.data()));
  EXPECT_FALSE(SameEllipsoidAxes(a.data(), nullptr));
  // Comparisons with NaN are false, so a test written as "reject when the difference exceeds the
  // limit" would let this axis through.
  const RecordBytes nan = Datum("WGS 84", "WGS 84", std::numeric_limits<double>::quiet_NaN(), kWgs84Rf);
  EXPECT_EQ(0, TestWgs84Datum(nan.data())) << "a NaN axis is no WGS 84 axis";
}

TEST(EllipsoidTests, CompareEllipsoids) {
  EXPECT_EQ(2, CompareEllipsoids(6378137.0, kWgs84Rf, "WGS 84", "WGS 84", 6378137.0, kWgs84Rf, "WGS", "84"));
  EXPECT_EQ(1, CompareEllipsoids(6378137.0, kWgs84Rf, "WGS 72", "WGS 72", 6378137.0, kWgs84Rf, "WGS", "84"));
  // The first name lacks "WGS", so the "84" in the second is not enough for a 2.
  EXPECT_EQ(1, CompareEllipsoids(6378137.0, kWgs84Rf, "World", "84", 6378137.0, kWgs84Rf, "WGS", "84"));
  // A flattening that is 1 percent off, about 301.24, gives 0 although both names fit. Names
  // cannot make up for different axes.
  EXPECT_EQ(0, CompareEllipsoids(6378137.0, kGrs80Rf * 1.01, "GRS 80", "GRS 80", 6378137.0, kGrs80Rf, "GRS", "80"));
  // A zero axis, or a zero flattening in the reference below, makes the comparison impossible and
  // gives -1 rather than 0.
  EXPECT_EQ(-1, CompareEllipsoids(0.0, kWgs84Rf, "WGS", "WGS", 6378137.0, kWgs84Rf, "WGS", "84"));
  EXPECT_EQ(-1, CompareEllipsoids(6378137.0, kWgs84Rf, "WGS", "WGS", 6378137.0, 0.0, "WGS", "84"));
}

}  // namespace
