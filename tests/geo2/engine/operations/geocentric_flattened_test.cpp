// Geocentric to geographic on ellipsoids from the Earth's to very flattened
// ones: the iteration converges more slowly the flatter the ellipsoid and
// the nearer the centre, so a dense sweep of distances from the centre
// (a hundredth of b to ten times b) over directions from pole to pole must
// find every answer to be the point's own position (its forward within a
// millimetre of the point) or a refusal, and on the Earth's ellipsoids no
// refusal beyond a quarter of b from the centre.
#include <gtest/gtest.h>

#include <cmath>

#include "geo2/engine/datums/ellipsoid.h"
#include "geo2/engine/operations/geographic_geocentric.h"
#include "geo2/engine/operations/operation_errors.h"

namespace {
using namespace Zav::geo2;

constexpr double kDeg = 0.017453292519943295;

TEST(GeocentricFlattened, AnswersAreThePointsOwnPositions)
{
    struct Case {
        double inverse_flattening;
        bool earth;  // an ellipsoid of the Earth: answered beyond b/4
    };
    const Case cases[] = {{298.257223563, true}, {293.465, true}, {50, false}, {30, false},
                          {20, false},           {15, false},     {10, false}, {5, false},
                          {3, false},            {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inverse_flattening);
        const ellipsoid figure(6378137, c.inverse_flattening);
        const geographic_to_geocentric to_geocentric(figure);
        const geocentric_to_geographic to_geographic(figure);
        const double b = figure.semi_minor_axis();
        int points = 0, answered = 0, wrong = 0;
        for (int k = 1; k <= 1000; k += 3) {
            const double r = b * k * 0.01;
            for (int j = 0; j <= 180; j += 2) {
                const double theta = (j - 90) * kDeg;  // the direction's geocentric latitude
                const vertex in{r * std::cos(theta) * 0.8, r * std::cos(theta) * 0.6, r * std::sin(theta)};
                vertex geo, back;
                ++points;
                try {
                    to_geographic.apply(geo, in);
                } catch (const undefined_result&) {
                    if (c.earth) {
                        EXPECT_LT(r, b / 4) << "refused far from the centre";
                    }
                    continue;
                }
                ++answered;
                to_geocentric.apply(back, geo);
                if (!(std::hypot(back.x - in.x, back.y - in.y, back.z - in.z) <= 1e-3) && ++wrong <= 5)
                    ADD_FAILURE() << "r = " << r / b << " b, direction " << j - 90 << "°: answered ("
                                  << geo.x / kDeg << ", " << geo.y / kDeg << ", " << geo.z << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(answered, points / 2);
    }
}

}  // namespace
