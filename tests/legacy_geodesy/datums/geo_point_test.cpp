// The legacy points: longitude folding, text output, conversions through the
// datum and through a projection derived from the CProjection base, and the
// shared library defaults (points keep what they took; replacing or deleting
// a default never leaves them dangling, also across threads).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "legacy_geodesy/datums/geo_point.h"
#include "legacy_geodesy/datums/spheroid.h"
#include "legacy_geodesy/projections/projection.h"
#include "platform/suite/unit_library.h"
#include "tests/legacy_geodesy/support/legacy_geodesy_fixture.h"
#include "tools/time_scale.h"

namespace {

using GeoPoints = zav_test::LegacyGeodesyTest;

// Runs points through construction, conversion and text output, and tracks who owns the library's
// default datum and projection. TestProjection maps degrees linearly to grid values, so expected
// coordinates can be worked out by hand, and its deletion counter shows when a projection is
// really destroyed. The default setters act on state shared across threads: an accepted heap
// object belongs to the library, a refused one stays with the caller. Datums and projections
// handed to points as plain pointers are locals here and must outlive those points.
constexpr double kDegree = M_PI / 180.0;

// Returns a heap object because the default setters take ownership; the caller deletes it if a
// setter refuses it. The last argument fixes the target unit at metres, so the axes do not depend
// on the survey unit in force.
CSpheroid* NewWgs84() { return new CSpheroid("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0); }

// A plate carrée in degrees times 1000 with a visible correction step.
class TestProjection : public CProjection {
public:
    // A null counter switches counting off; a given counter must outlive the projection, which may
    // be destroyed long after the test let go of its pointer.
    explicit TestProjection(int* deletions = nullptr) : deletions_(deletions) {}
    ~TestProjection() override
    {
        if (deletions_ != nullptr)
            ++*deletions_;
    }
    const char* GetName() const override { return "Test Plate"; }
    void ApplyCorrectionGrid(CGridPoint& point, bool forward) const override
    {
        // Forward adds 1 and backward takes 1 away, so one call of each restores the easting:
        // 30000, 30001, 30000.
        point.SetEasting(point.GetEasting() + (forward ? 1.0 : -1.0));
    }
    CGridPoint& Forward(const CGeographicPoint& in, CGridPoint& out) const override
    {
        // The latitude comes in radians: 10 degrees becomes a northing of 10000, and 20 degrees of
        // longitude an easting of 20000. Name and datum are not touched here, so the copying that
        // the tests expect has to come from the point's conversion.
        out.SetNorthing(in.GetLatitude() / kDegree * 1000.0);
        out.SetEasting(in.GetLongitude() / kDegree * 1000.0);
        out.SetHeight(in.GetHeight());
        // The method is const but the point takes a non-const pointer, hence the cast.
        out.SetProjection(const_cast<TestProjection*>(this));
        return out;
    }
    CGeographicPoint& Inverse(const CGridPoint& in, CGeographicPoint& out) const override
    {
        out.SetLatitude(in.GetNorthing() / 1000.0 * kDegree);
        out.SetLongitude(in.GetEasting() / 1000.0 * kDegree);
        out.SetHeight(in.GetHeight());
        return out;
    }

private:
    int* deletions_;
};

TEST_F(GeoPoints, LongitudeWindow)
{
    // Folding adds or takes off a single full turn: 3.2 lies above π and becomes about -3.0832,
    // while 9.4 is still below 3π (about 9.4248) and becomes about 3.1168. The two values just
    // inside ±π stay as they are.
    const struct {
        double in;
        double stored;
    } cases[] = {
        {3.2, 3.2 - 2 * M_PI},
        {-3.1415926, -3.1415926},
        {3.14159266, 3.14159266},
        {-3.2, -3.2 + 2 * M_PI},
        {9.4, 9.4 - 2 * M_PI},
        {9.43, 0.0},   // beyond 3π: nothing stored, the point keeps 0
        {-9.43, 0.0},
        {NAN, 0.0},
    };
    for (const auto& c : cases) {
        const CGeographicPoint p(0.5, c.in, 1.0);
        EXPECT_DOUBLE_EQ(p.GetLongitude(), c.stored) << c.in;
        EXPECT_EQ(p.GetLatitude(), 0.5);
    }
}

TEST_F(GeoPoints, GeographicText)
{
    CSpheroid datum("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    CGeographicPoint p(-0.5 * kDegree, 4.9 * kDegree, 12.5);
    p.SetDatum(&datum);
    p.SetName("P1");
    std::ostringstream out;
    out << p;
    EXPECT_EQ(out.str(), "Point: P1\nDatum: WGS 84\nLatitude:   0:30:00.0000S\nLongitude:   4:54:00.0000E\n"
                         "Height:    12.5\n");
    // The second and third rows test carrying: 1e-11 degrees short of 90 is far below the four
    // printed decimals, so the text must read 90:00:00.0000 and not 89:59:60.0000. Likewise
    // 59.99996 seconds round to 60.0000 and move up into the minute, giving 10:01:00.0000.
    const struct {
        double latitude;
        double longitude;
        const char* latitudeText;
        const char* longitudeText;
    } angles[] = {
        {52.5, -1.0, "52:30:00.0000N", "  1:00:00.0000W"},
        {-89.99999999999, 179.999999999, "90:00:00.0000S", "180:00:00.0000E"},
        {10.0 + 1.0 / 3600 * 59.99996, -120.25, "10:01:00.0000N", "120:15:00.0000W"},
        {0.0, 0.0, " 0:00:00.0000N", "  0:00:00.0000E"},
    };
    for (const auto& a : angles) {
        std::ostringstream text;
        text << CGeographicPoint(a.latitude * kDegree, a.longitude * kDegree, 0.0);
        EXPECT_NE(text.str().find(std::string("Latitude:  ") + a.latitudeText + "\n"), std::string::npos) << text.str();
        EXPECT_NE(text.str().find(std::string("Longitude: ") + a.longitudeText + "\n"), std::string::npos)
            << text.str();
    }
}

TEST_F(GeoPoints, PointsWithoutNameOrDatumPrintEmptyTexts)
{
    CCartesianPoint c(1.0, 2.0, 3.0);
    EXPECT_FALSE(c.IsValid());
    std::ostringstream out;
    out << c;
    EXPECT_EQ(out.str(), "Point: \nDatum: \nX: 1\nY: 2\nZ: 3\n");
    std::ostringstream base;
    base << static_cast<const CGeoPoint&>(c);
    EXPECT_EQ(base.str(), "Point: \nDatum: ");
    // Equal axes make this a sphere, and its name is cleared below. The point still becomes valid
    // once it has a name and a datum, so its check does not ask whether the datum itself is valid.
    CSpheroid unnamed("x", 1.0, 1.0, 1.0);
    unnamed.SetName(nullptr);
    c.SetDatum(&unnamed);
    c.SetName("C");
    EXPECT_TRUE(c.IsValid());
    std::ostringstream second;
    second << static_cast<const CGeoPoint&>(c);
    EXPECT_EQ(second.str(), "Point: C\nDatum: ");
}

TEST_F(GeoPoints, GridTextPutsNorthingFirstAndLeavesTheStreamFixed)
{
    TestProjection projection;
    CGridPoint p(500000.0, 6000000.0, 1.25);
    EXPECT_EQ(p.GetNorthing(), 6000000.0);
    EXPECT_EQ(p.GetEasting(), 500000.0);
    p.SetProjection(&projection);
    p.SetName("G");
    std::ostringstream out;
    out << p;
    EXPECT_EQ(out.str(), "Point: G\nDatum: \nProjection: Test Plate\nNorthing:   6000000.0000\n"
                         "Easting:    500000.0000\nHeight:     1.2500\n");
    EXPECT_TRUE(out.flags() & std::ios::fixed);
    EXPECT_EQ(out.precision(), 4);
    // Replacing the text keeps the format flags, so 2.5 below still prints with four decimals.
    out.str("");
    out << 2.5;
    EXPECT_EQ(out.str(), "2.5000");
}

TEST_F(GeoPoints, ConversionsThroughTheDatumCopyNameAndDatum)
{
    Zav::suite::ScopedUnitState metres(kUnitMeter);
    // The last argument 0 takes the unit from the survey state, so the state above must be set
    // first; with it, the height of 50 is in metres.
    CSpheroid datum("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 0.0);
    CGeographicPoint g(&datum);
    g.SetLatitude(0.9);
    g.SetLongitude(0.1);
    g.SetHeight(50.0);
    g.SetName("A");
    const CCartesianPoint c(g);
    EXPECT_STREQ(c.GetName(), "A");
    EXPECT_EQ(c.GetDatum(), &datum);
    CGeographicPoint back(&datum);
    back = c;
    EXPECT_STREQ(back.GetName(), "A");
    EXPECT_NEAR(back.GetLatitude(), 0.9, 1e-11);
    EXPECT_NEAR(back.GetLongitude(), 0.1, 1e-12);
    EXPECT_NEAR(back.GetHeight(), 50.0, 1e-4);
    CCartesianPoint assigned;
    assigned = g;
    EXPECT_EQ(assigned.GetX(), c.GetX());
    // Without a datum nothing is computed.
    const CGeographicPoint bare(0.5, 0.5, 0.0);
    const CCartesianPoint zero(bare);
    EXPECT_EQ(zero.GetX(), 0.0);
    EXPECT_EQ(zero.GetDatum(), nullptr);
    // Self-assignment keeps everything.
    CGeographicPoint& self = back;
    back = self;
    EXPECT_STREQ(back.GetName(), "A");
    EXPECT_EQ(back.GetDatum(), &datum);
}

TEST_F(GeoPoints, GridPointsConvertThroughTheirProjection)
{
    CSpheroid datum("WGS 84", 6378137.0, 0.0, 298.257223563, 1.0, 1.0);
    TestProjection defaultProjection;
    TestProjection own;
    // The default is owned by the library: give it a heap object.
    auto* installed = new TestProjection;
    ASSERT_TRUE(SetDefaultProjection(installed));

    CGeographicPoint g(10.0 * kDegree, 20.0 * kDegree, 7.0);
    g.SetDatum(&datum);
    g.SetName("N1");
    // Construction takes the default projection...
    const CGridPoint byDefault(g);
    EXPECT_EQ(byDefault.GetProjection(), installed);
    EXPECT_NEAR(byDefault.GetNorthing(), 10000.0, 1e-9);
    EXPECT_NEAR(byDefault.GetEasting(), 20000.0, 1e-9);
    EXPECT_EQ(byDefault.GetHeight(), 7.0);
    EXPECT_STREQ(byDefault.GetName(), "N1");
    EXPECT_EQ(byDefault.GetDatum(), &datum);
    // ...assignment uses the point's own.
    CGridPoint mine(&own);
    mine = g;
    EXPECT_EQ(mine.GetProjection(), &own);
    EXPECT_NEAR(mine.GetNorthing(), 10000.0, 1e-9);
    EXPECT_STREQ(mine.GetName(), "N1");
    EXPECT_EQ(mine.GetDatum(), &datum);

    mine.SetNorthing(-5000.0);
    mine.SetEasting(30000.0);
    const CGeographicPoint inverse(mine);
    EXPECT_NEAR(inverse.GetLatitude(), -5.0 * kDegree, 1e-12);
    EXPECT_NEAR(inverse.GetLongitude(), 30.0 * kDegree, 1e-12);
    EXPECT_STREQ(inverse.GetName(), "N1");
    EXPECT_EQ(inverse.GetDatum(), &datum);

    mine.ApplyCorrectionGrid(true);
    EXPECT_EQ(mine.GetEasting(), 30001.0);
    mine.ApplyCorrectionGrid(false);
    EXPECT_EQ(mine.GetEasting(), 30000.0);
    // Without a projection nothing happens.
    CGridPoint none(static_cast<CProjection*>(nullptr));
    none.ApplyCorrectionGrid(true);
    none = g;
    EXPECT_EQ(none.GetNorthing(), 0.0);
    EXPECT_EQ(none.GetHeight(), 7.0);
    EXPECT_EQ(none.SetProjection(&own), &own);
}

TEST_F(GeoPoints, FirstSetterWins)
{
    CSpheroid* first = NewWgs84();
    EXPECT_TRUE(SetDefaultSpheroidIfNone(first));
    CSpheroid* second = NewWgs84();
    EXPECT_FALSE(SetDefaultSpheroidIfNone(second));
    EXPECT_EQ(GetDefaultSpheroid().get(), first);
    delete second;  // refused, so still ours
    // Setting the current default again changes nothing.
    EXPECT_TRUE(SetDefaultSpheroid(first));
    EXPECT_EQ(GetDefaultSpheroid().get(), first);
    CSpheroid* third = NewWgs84();
    // The library lets `first` go here, so that pointer must not be used any more.
    EXPECT_TRUE(SetDefaultSpheroid(third));
    EXPECT_EQ(GetDefaultSpheroid().get(), third);

    // Counts what is destroyed: the refused object makes 1, the replaced default 2 and the deleted
    // default 3.
    int deletions = 0;
    EXPECT_TRUE(SetDefaultProjectionIfNone(new TestProjection(&deletions)));
    auto* refused = new TestProjection(&deletions);
    EXPECT_FALSE(SetDefaultProjectionIfNone(refused));
    delete refused;
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(SetDefaultProjection(new TestProjection(&deletions)));
    EXPECT_EQ(deletions, 2);  // the replaced default went through its virtual destructor
    DeleteDefaultProjection();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(GetDefaultProjection(), nullptr);
}

TEST_F(GeoPoints, PointsKeepTheDefaultsTheyTook)
{
    int deletions = 0;
    ASSERT_TRUE(SetDefaultSpheroid(NewWgs84()));
    ASSERT_TRUE(SetDefaultProjection(new TestProjection(&deletions)));
    CGeographicPoint g(0.1, 0.2, 0.0);
    g.SetName("Kept");
    CGridPoint grid;
    // The copy shares the projection with `grid`, so each holds its own reference besides the
    // library's.
    const CGridPoint copy(grid);
    DeleteDefaultSpheroid();
    DeleteDefaultProjection();
    EXPECT_EQ(GetDefaultSpheroid(), nullptr);
    EXPECT_EQ(deletions, 0);  // still in use by the grid points
    std::ostringstream out;
    out << g;
    EXPECT_NE(out.str().find("Datum: WGS 84\n"), std::string::npos);
    std::ostringstream gridText;
    gridText << copy;
    EXPECT_NE(gridText.str().find("Datum: WGS 84\nProjection: Test Plate\n"), std::string::npos);
    // Points built now take no default.
    EXPECT_EQ(CGeographicPoint().GetDatum(), nullptr);
    EXPECT_EQ(CGridPoint().GetProjection(), nullptr);
    // Replacing the datum lets the reference go; the last one deletes it.
    grid.SetProjection(nullptr);
    EXPECT_EQ(deletions, 0);
    {
        // Takes another share and gives it back at the end of the block, which must not destroy
        // the projection while `copy` holds it.
        CGridPoint last(copy);
    }
    const_cast<CGridPoint&>(copy).SetProjection(nullptr);
    EXPECT_EQ(deletions, 1);
}

TEST_F(GeoPoints, ThreadsBuildPointsWhileTheDefaultsChange)
{
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    std::atomic<long> passes[2] = {};
    constexpr long kPassesEach = 50;
    // Until both builders have surely made points while the defaults changed,
    // or the time for that is out.
    const DWORD limitMs = Zav::tools::ScaledMs(60000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    threads.emplace_back([&stop, &passes, end] {
        // Runs at least 300 rounds, then goes on while either builder is below its 50 passes and
        // time remains.
        for (int i = 0; i < 300 || ((passes[0].load() < kPassesEach || passes[1].load() < kPassesEach) &&
                                    std::chrono::steady_clock::now() < end);
             ++i) {
            SetDefaultSpheroid(NewWgs84());
            SetDefaultProjection(new TestProjection);
            // Every third round leaves no defaults for a moment, so the builders can also meet the
            // empty state.
            if (i % 3 == 0) {
                DeleteDefaultSpheroid();
                DeleteDefaultProjection();
            }
        }
        stop = true;
    });
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&stop, &passes, t] {
            while (!stop) {
                CGeographicPoint g(0.3, 0.4, 1.0);
                CGridPoint grid(g);
                std::ostringstream out;
                // Printing reads the names of the datum and projection taken, so a dangling
                // reference would be used here; the text itself is not checked.
                out << g << grid;
                ++passes[t];
            }
        });
    for (auto& thread : threads)
        thread.join();
    // The counts are read after the joins; too few passes mean the time ran out before the race
    // was really exercised.
    for (int t = 0; t < 2; ++t)
        EXPECT_GE(passes[t].load(), kPassesEach)
            << "builder " << t << " made only " << passes[t].load() << " points within " << limitMs
            << " ms while the defaults changed";
}

}  // namespace
