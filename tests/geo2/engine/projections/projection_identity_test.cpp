// The identity of every projection class and its reverse twin (EPSG code,
// packed tag, name, kinds, run-time type), and that clone and the inverse of
// the inverse project exactly as the original.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/equidistant_cylindrical.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/plate_carree.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/tangent_plane.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/engine/projections/projection_test_support.h"

namespace Zav::geo2 {
namespace {

using test::kDeg;
using test::run;

// The expected identity of one projection and its reverse. The type_info references may be held
// freely because the objects behind typeid live until the program ends.
struct identity_case {
    std::function<std::unique_ptr<map_projection>()> make;
    std::int32_t code;
    const char* tag;
    std::string name;
    std::string reverse_name;  // empty: the same as the forward's
    const std::type_info& forward_type;
    const std::type_info& reverse_type;
    bool conformal;
    // Longitude in x and latitude in y, both in radians.
    vertex sample;  // a geographic point inside the projection's domain
};

// Builds a fresh table on each call. The tests get their projections through make, so nothing is
// shared between them.
std::vector<identity_case> cases()
{
    // Each lambda captures this by value; a reference would dangle once the function returns and
    // the factories are called.
    const datum_ellipsoid e;
    // About 11.5 degrees east and 40.1 degrees north. The central meridians below are 0.1 radians,
    // so the point lies off them and the easting is exercised too.
    const vertex mid{0.2, 0.7, 0};
    return {
        {[e] { return std::make_unique<lambert_conic_conformal_1sp>(e, vertex{0.1, 0.8, 0}, vertex{10, 20, 0}, 0.99); },
         9801, "fl1p", "Lambert Conformal Conic 1SP", "", typeid(lambert_conic_conformal_1sp),
         typeid(reverse_lambert_conic_conformal_1sp), true, mid},
        {[e] {
             // Same parameters as the 9801 row, so code, tag, name and run-time type are what tell
             // the two classes apart.
             return std::make_unique<lambert_conic_conformal_1sp_west>(e, vertex{0.1, 0.8, 0}, vertex{10, 20, 0}, 0.99);
         },
         9826, "fl1w", "Lambert Conformal Conic 1SP West", "", typeid(lambert_conic_conformal_1sp_west),
         typeid(reverse_lambert_conic_conformal_1sp_west), true, mid},
        {[e] {
             // The origin latitude 0.6 lies outside the standard parallels 0.7 and 0.9, so all
             // three are distinct values. The Belgian and Michigan rows repeat these arguments.
             return std::make_unique<lambert_conic_conformal_2sp>(e, vertex{0.1, 0.6, 0}, vertex{10, 20, 0}, 1, 0.7,
                                                                  0.9);
         },
         9802, "fl2p", "Lambert Conformal Conic 2SP", "", typeid(lambert_conic_conformal_2sp),
         typeid(reverse_lambert_conic_conformal_2sp), true, mid},
        {[e] {
             return std::make_unique<lambert_conic_conformal_2sp_belgium>(e, vertex{0.1, 0.6, 0}, vertex{10, 20, 0},
                                                                          1, 0.7, 0.9);
         },
         9803, "fl2b", "Lambert Conformal Conic 2SP Belgium", "", typeid(lambert_conic_conformal_2sp_belgium),
         typeid(reverse_lambert_conic_conformal_2sp_belgium), true, mid},
        {[e] {
             return std::make_unique<lambert_conic_conformal_2sp_michigan>(e, vertex{0.1, 0.6, 0}, vertex{10, 20, 0},
                                                                           1, 0.7, 0.9);
         },
         1051, "fl2m", "Lambert Conformal Conic 2SP Michigan", "", typeid(lambert_conic_conformal_2sp_michigan),
         typeid(reverse_lambert_conic_conformal_2sp_michigan), true, mid},
        {[e] { return std::make_unique<mercator>(e, vertex{0.1, 0, 0}, vertex{10, 20, 0}, 0.997); }, 9804, "fmer",
         "Mercator 1SP", "", typeid(mercator), typeid(reverse_mercator), true, mid},
        {[e] { return std::make_unique<mercator>(e, vertex{0.1, 0.3, 0}, 0.5, vertex{10, 20, 0}); }, 1044, "fmer",
         "Mercator (Variant C)", "", typeid(mercator), typeid(reverse_mercator), true, mid},
        {[e] { return std::make_unique<polar_stereographic>(e, vertex{0.1, 1.5707963267948966, 0}, vertex{}, 0.994); },
         9810, "fpst", "Polar Stereographic (Variant A)", "", typeid(polar_stereographic),
         typeid(reverse_polar_stereographic), true, mid},
        {[e] { return std::make_unique<polar_stereographic>(e, 0.1, 1.2, 1000.0, 2000.0); }, 9830, "fpst",
         "Polar Stereographic (Variant C)", "", typeid(polar_stereographic), typeid(reverse_polar_stereographic), true,
         mid},
        {[e] { return std::make_unique<stereographic>(e, vertex{0.1, 0.8, 0}, vertex{10, 20, 0}, 0.9999); }, 9809,
         "fost", "Oblique Stereographic", "", typeid(stereographic), typeid(reverse_stereographic), true, mid},
        {[e] {
             // Equal-area, hence the false for conformal; the azimuthal equal-area and Cassini
             // rows expect the same.
             return std::make_unique<albers_equal_area>(e, vertex{0.1, 0.6, 0}, vertex{10, 20, 0}, 1, 0.5, 0.9);
         },
         9822, "faea", "Albers Conic Equal Area", "", typeid(albers_equal_area), typeid(reverse_albers_equal_area), false,
         mid},
        {[e] {
             return std::make_unique<lambert_azimuthal_equal_area>(e, vertex{0.1, 0.8, 0}, vertex{10, 20, 0}, 1);
         },
         9820, "flea", "Lambert Azimuthal Equal Area", "", typeid(lambert_azimuthal_equal_area),
         typeid(reverse_lambert_azimuthal_equal_area), false, mid},
        {[e] { return std::make_unique<cassini_soldner>(e, vertex{0.1, 0.8, 0}, vertex{10, 20, 0}, 1); }, 9806,
         "fcas", "Cassini Soldner", "", typeid(cassini_soldner), typeid(reverse_cassini_soldner), false, mid},
    };
}

// Four characters packed big-endian.
std::uint32_t packed(const std::string& tag)
{
    std::uint32_t v = 0;
    // For "fl1p" the bytes 66, 6C, 31, 70 give 0x666C3170. The cast to unsigned char keeps a
    // character with the high bit set from being sign-extended over the bytes already packed. More
    // than four characters would push the first ones out.
    for (char ch : tag)
        v = (v << 8) | static_cast<unsigned char>(ch);
    return v;
}

std::uint32_t reverse_tag(const char* tag)
{
    std::string r = tag;
    // A reverse differs from its forward in the first letter only: "fl1p" becomes "rl1p", or
    // 0x726C3170. The edit is made on a copy because the tag is a string constant.
    r[0] = 'r';
    return packed(r);
}

TEST(projection_identity, codes_tags_names_and_kinds)
{
    // The name is streamed into the messages because one loop covers all the classes and a bare
    // failure would not tell which one broke.
    for (const identity_case& c : cases()) {
        const std::unique_ptr<map_projection> forward = c.make();
        const std::unique_ptr<transform> reverse = forward->inverse();
        EXPECT_EQ(forward->epsg_code(), c.code) << c.name;
        // The reverse carries the negated code, such as -9801 for 9801, so the sign alone gives
        // the direction.
        EXPECT_EQ(reverse->epsg_code(), -c.code) << c.name;
        EXPECT_EQ(forward->tag(), packed(c.tag)) << c.name;
        EXPECT_EQ(reverse->tag(), reverse_tag(c.tag)) << c.name;
        // Called through the base interface, the same way the reverse's name is read on the next
        // line.
        EXPECT_EQ(static_cast<const transform&>(*forward).name(), c.name);
        EXPECT_EQ(reverse->name(), c.reverse_name.empty() ? c.name : c.reverse_name);
        EXPECT_EQ(forward->source_kind(), kind_geographic_radians) << c.name;
        EXPECT_EQ(forward->target_kind(), kind_projected_metres) << c.name;
        // The reverse swaps the kinds of the forward: metres in, radians out.
        EXPECT_EQ(reverse->source_kind(), kind_projected_metres) << c.name;
        EXPECT_EQ(reverse->target_kind(), kind_geographic_radians) << c.name;
        EXPECT_EQ(forward->type_descriptor(), c.forward_type) << c.name;
        EXPECT_EQ(reverse->type_descriptor(), c.reverse_type) << c.name;
        EXPECT_EQ(forward->is_conformal(), c.conformal) << c.name;
        EXPECT_FALSE(forward->is_utm()) << c.name;
    }
    // These literals check make_tag on its own, without going through packed, and fix the byte
    // order: the first letter is the highest byte.
    EXPECT_EQ(make_tag("fl1p"), 0x666C3170u);
    EXPECT_EQ(make_tag("fost"), 0x666F7374u);
    EXPECT_EQ(make_tag("fpst"), 0x66707374u);
    EXPECT_EQ(make_tag("flea"), 0x666C6561u);
}

TEST(projection_identity, clone_and_double_inverse_project_alike)
{
    for (const identity_case& c : cases()) {
        const std::unique_ptr<map_projection> forward = c.make();
        const vertex grid = run(*forward, c.sample);
        // The intermediate inverse is destroyed at the end of this statement, so the object it
        // returns has to stand on its own without referring back to it.
        const std::unique_ptr<transform> again = forward->inverse()->inverse();
        EXPECT_EQ(again->type_descriptor(), c.forward_type) << c.name;
        // Compared with == and no tolerance: the rebuilt projection must arrive at the same
        // constants as the original, not merely close ones.
        EXPECT_EQ(run(*again, c.sample), grid) << c.name;
        EXPECT_EQ(run(*forward->clone(), c.sample), grid) << c.name;
        const std::unique_ptr<transform> reverse = forward->inverse();
        // The forward result serves as input, which guarantees a grid point the reverse can
        // handle. The comparison is between clone and original; agreement with the sample is not
        // tested here.
        EXPECT_EQ(run(*reverse->clone(), grid), run(*reverse, grid)) << c.name;
        EXPECT_EQ(reverse->clone()->type_descriptor(), c.reverse_type) << c.name;
    }
}

}  // namespace
}  // namespace Zav::geo2
