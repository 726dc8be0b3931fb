// The projection factory: every name spelling of the decision list picks its
// exact class, each builder hands the constructor the parameters it needs in
// the right units, and the name, variant and parameter rules hold.
#include "geo2/wkt/projection_factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <typeindex>
#include <vector>

#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/equidistant_cylindrical.h"
#include "geo2/engine/projections/equidistant_cylindrical_spherical.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_azimuthal_equal_area.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/plate_carree.h"
#include "geo2/engine/projections/polar_stereographic.h"
#include "geo2/engine/projections/pseudo_mercator.h"
#include "geo2/engine/projections/stereographic.h"
#include "geo2/engine/projections/tangent_plane.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

// In radians this is a few rounding steps of a double at these sizes (110° is about 1.92, where
// neighbouring doubles lie 2.2e-16 apart), so degree text may be scaled in a slightly different
// order yet a wrong unit or parameter still fails.
constexpr double kAngleTolerance = 1e-15;

// The value is text, as it stands in WKT, so the number parsing is tested too. A parameter given
// without a unit carries a default-constructed one, and the factory then falls back on the angular
// or linear unit passed to it.
struct factory_param {
    std::string name;
    std::string value;
    unit_of_measure unit = unit_of_measure();
};

// Keeps the order and any repeated names as given; the row in ParameterUnits with two false
// eastings depends on both.
parameter_list params(std::initializer_list<factory_param> list)
{
    parameter_list out;
    for (const factory_param& p : list)
        out.push_back(parameter_entry{p.name, p.value, p.unit});
    return out;
}

// Builds with the GEOGCS in degrees, the PROJCS in metres and unity scales.
std::unique_ptr<map_projection> build(const std::string& name, const parameter_list& list,
                                      const unit_of_measure& angular = unit_of_measure::degree(),
                                      const unit_of_measure& linear = unit_of_measure::metre())
{
    // The ellipsoid, the units and the factory itself all end with this call while the returned
    // projection lives on, so the projection must own whatever it needs of them. A name without a
    // rule comes back as a null pointer.
    const datum_ellipsoid ellipsoid = datum_ellipsoid::wgs84();
    const unit_of_measure unity = unit_of_measure::unity();
    return projection_factory(ellipsoid, name, list, angular, linear, unity).create();
}

using check = std::function<void(const map_projection&)>;

// One row of the table, filled by position, so the order of the fields matters. The same name may
// appear in several rows with different parameter lists, because for some names the parameters
// decide the class or the code.
struct factory_case {
    std::string name;
    parameter_list parameters;
    // A std::type_info cannot be copied into a row, so its copyable, comparable wrapper is held.
    // It has no default constructor, which means a row cannot leave it out.
    std::type_index type;
    std::int32_t epsg;
    std::uint32_t tag;
    // Rows that only pin the class, code and tag leave this out and get a check that accepts
    // everything; an empty std::function would throw when the loop calls it.
    check values = [](const map_projection&) {};
};

// A complete and valid transverse Mercator list. The test of names without a rule uses it as well,
// so that a null result there comes from the name and not from a missing parameter.
const parameter_list kTransverse = params(
    {{"central_meridian", "3"}, {"latitude_of_origin", "0"}, {"false_easting", "500000"},
     {"false_northing", "0"}, {"scale_factor", "0.9996"}});

// Takes the expected origin in degrees and compares in radians, since projections hold their
// angles in radians. The false origin is compared in metres, to within four units in the last
// place.
void expect_origin(const map_projection& p, double lon_deg, double lat_deg, double fe, double fn)
{
    EXPECT_NEAR(p.natural_origin().x, lon_deg * kDeg, kAngleTolerance);
    EXPECT_NEAR(p.natural_origin().y, lat_deg * kDeg, kAngleTolerance);
    EXPECT_DOUBLE_EQ(p.false_origin().x, fe);
    EXPECT_DOUBLE_EQ(p.false_origin().y, fn);
}

// Returns a fresh table on each call. The parameter lists come first, each one shaped to steer a
// decision in the factory, then the shared checks, then the rows.
std::vector<factory_case> factory_cases()
{
    // typeid of a class name gives exactly that class, so a row expecting a base class would fail
    // if the factory built something derived from it. The short names keep each row readable.
    const std::type_index tm = typeid(transverse_mercator), tms = typeid(transverse_mercator_south),
                          merc = typeid(mercator), web = typeid(pseudo_mercator),
                          hom = typeid(hotine_oblique_mercator), l1 = typeid(lambert_conic_conformal_1sp),
                          l1w = typeid(lambert_conic_conformal_1sp_west), l2 = typeid(lambert_conic_conformal_2sp),
                          l2b = typeid(lambert_conic_conformal_2sp_belgium),
                          l2m = typeid(lambert_conic_conformal_2sp_michigan),
                          laea = typeid(lambert_azimuthal_equal_area), aea = typeid(albers_equal_area),
                          ost = typeid(stereographic), pst = typeid(polar_stereographic),
                          nzmg = typeid(new_zealand_map_grid), edc = typeid(equidistant_cylindrical),
                          eds = typeid(equidistant_cylindrical_spherical), cas = typeid(cassini_soldner),
                          apc = typeid(american_polyconic), ppc = typeid(plate_carree),
                          tan = typeid(tangent_plane);
    // Zero values and no latitude_of_origin turn Mercator_1SP into the pseudo-Mercator. The two
    // rows after it show what keeps the ordinary class: a latitude_of_origin that is present, even
    // at 0, or a false easting of 1.
    const parameter_list mercator_origin_zero =
        params({{"central_meridian", "0"}, {"false_easting", "0"}, {"false_northing", "0"}});
    // Has a standard parallel but no latitude_of_false_origin, which makes both Mercator_2SP and
    // plain Mercator code 9805.
    const parameter_list sp1 = params({{"central_meridian", "110"}, {"standard_parallel_1", "-3"},
                                       {"false_easting", "3900000"}, {"false_northing", "900000"}});
    // Adding latitude_of_false_origin to the same standard parallel moves those two names from
    // 9805 to 1044. The parameter's presence decides, as the names are unchanged.
    const parameter_list lfo = params({{"central_meridian", "110"}, {"standard_parallel_1", "-3"},
                                       {"latitude_of_false_origin", "-4"}, {"false_easting", "3900000"}});
    // Gives an azimuth but no rectified_grid_angle, so the rows show what each variant puts in its
    // place: 9812 repeats the azimuth (30), 9815 takes 0, and 9814 sets both angles to 90 whatever
    // the list says.
    const parameter_list hotine = params({{"longitude_of_center", "115"}, {"latitude_of_center", "4"},
                                          {"azimuth", "30"}, {"scale_factor", "0.99984"},
                                          {"false_easting", "590476.87"}, {"false_northing", "442857.65"}});
    // Shared by the plain, Belgian and Michigan cones and by Albers, so among those rows only the
    // name can pick the class.
    const parameter_list two_parallels =
        params({{"central_meridian", "4.367"}, {"latitude_of_origin", "90"}, {"standard_parallel_1", "49.83"},
                {"standard_parallel_2", "51.17"}, {"false_easting", "150000"}, {"false_northing", "5400000"}});
    // Lacks standard_parallel_2. The name "Lambert Conic Conformal (West Orientated)" gives the
    // west class with this list but the ordinary two-parallel cone with the list above.
    const parameter_list one_parallel = params({{"central_meridian", "-17"}, {"latitude_of_origin", "28"},
                                                {"standard_parallel_1", "28"}, {"false_easting", "1000"}});
    // Describes the cone by a scale factor and an origin latitude, with no standard parallel at
    // all.
    const parameter_list lambert_one = params({{"central_meridian", "0"}, {"latitude_of_origin", "52"},
                                               {"scale_factor", "0.99987742"}, {"false_easting", "600000"},
                                               {"false_northing", "2200000"}});
    // No standard parallel here, so Polar_Stereographic becomes 9810. When the name demands
    // variant B, the same list gives 9829 with a standard parallel of 90, the value of
    // latitude_of_origin.
    const parameter_list polar = params({{"central_meridian", "0"}, {"latitude_of_origin", "90"},
                                         {"scale_factor", "0.994"}, {"false_easting", "2000000"},
                                         {"false_northing", "2000000"}});
    // The standard parallel makes this 9829, both under the plain name and under "Stereographic
    // South Pole".
    const parameter_list polar_sp = params({{"central_meridian", "70"}, {"standard_parallel_1", "-71"},
                                            {"false_easting", "6000000"}, {"false_northing", "6000000"}});
    // Every value differs from the others and from the defaults 0 and 1, so swapped or dropped
    // parameters show up. Plate_Carree gets this list too and must still report zero origins. With
    // "Mercator (variant B)" and "(variant C)" the letter alone sets the code, since the list
    // holds no standard parallel.
    const parameter_list generic = params({{"central_meridian", "10"}, {"latitude_of_origin", "50"},
                                           {"scale_factor", "0.9999"}, {"false_easting", "1000"},
                                           {"false_northing", "2000"}});
    // The scale factor of 2 is a decoy: the projection must still report exactly 1, which it could
    // not do if the builder passed the value on.
    const parameter_list equidistant = params({{"central_meridian", "10"}, {"latitude_of_origin", "20"},
                                               {"scale_factor", "2"}, {"false_easting", "100"}});
    // Carries no radius_of_auxiliary_sphere, so the spherical method must keep the ellipsoid that
    // build() passes in.
    const parameter_list equidistant_sp = params({{"central_meridian", "10"}, {"standard_parallel_1", "30"},
                                                  {"false_easting", "100"}});

    const auto generic_values = [](const map_projection& p) {
        expect_origin(p, 10, 50, 1000, 2000);
        EXPECT_DOUBLE_EQ(p.scale_factor(), 0.9999);
    };
    // Makes a check for a given pair of angles. The inner lambda copies them because it runs from
    // the table long after this call has returned; a capture by reference would dangle.
    const auto rectified_is = [](double rectified_deg, double azimuth_deg) {
        return [=](const map_projection& p) {
            EXPECT_NEAR(p.azimuth(), azimuth_deg * kDeg, kAngleTolerance);
            EXPECT_NEAR(p.rectified_grid_angle(), rectified_deg * kDeg, kAngleTolerance);
        };
    };
    // Copies the angle into the returned check for the same reason.
    const auto standard_parallel_is = [](double deg) {
        return [=](const map_projection& p) { EXPECT_NEAR(p.standard_parallel_1(), deg * kDeg, kAngleTolerance); };
    };

    // A braced list copies its elements into the vector, so the lists above can be shared freely
    // between rows and may end with this function.
    return {
        {"Transverse_Mercator", kTransverse, tm, 9807, make_tag("futm"),
         [](const map_projection& p) {
             expect_origin(p, 3, 0, 500000, 0);
             EXPECT_DOUBLE_EQ(p.scale_factor(), 0.9996);
         }},
        {"Transverse Mercator (South Orientated)",
         params({{"central_meridian", "29"}, {"scale_factor", "1"}, {"false_easting", "1000"}}), tms, 9808,
         make_tag("ftms"),
         [](const map_projection& p) {
             EXPECT_EQ(p.orientation(), 1);
             // This row gives neither latitude_of_origin nor false_northing, so both read 0. The
             // easting comes back as +1000, unlike the west-orientated Lambert row further down,
             // which reports -1000 for the same input.
             expect_origin(p, 29, 0, 1000, 0);  // signs kept
         }},
        {"Transverse_Mercator_South", kTransverse, tm, 9807, make_tag("futm")},
        {"Gauss_Kruger", kTransverse, tm, 9807, make_tag("futm")},
        {"Gauss_Boaga", kTransverse, tm, 9807, make_tag("futm")},
        // Mercator and its 1SP spellings.
        {"Mercator_1SP", mercator_origin_zero, web, 1024, make_tag("fweb")},
        {"Mercator_1SP", params({{"latitude_of_origin", "0"}}), merc, 9804, make_tag("fmer")},
        {"Mercator_1SP", params({{"false_easting", "1"}}), merc, 9804, make_tag("fmer")},
        {"Mercator_2SP", sp1, merc, 9805, make_tag("fmer"),
         [](const map_projection& p) {
             EXPECT_NEAR(p.standard_parallel_1(), -3 * kDeg, kAngleTolerance);
             EXPECT_NEAR(p.natural_origin().x, 110 * kDeg, kAngleTolerance);
             EXPECT_DOUBLE_EQ(p.false_origin().x, 3900000);
         }},
        {"Mercator_2SP", lfo, merc, 1044, make_tag("fmer"), standard_parallel_is(-3)},
        {"Mercator", sp1, merc, 9805, make_tag("fmer")},
        {"Mercator", lfo, merc, 1044, make_tag("fmer")},
        {"Mercator", generic, merc, 9804, make_tag("fmer"), generic_values},
        {"Mercator (variant B)", generic, merc, 9805, make_tag("fmer")},
        {"Mercator (variant C)", generic, merc, 1044, make_tag("fmer")},
        {"mercator variant", generic, merc, 9804, make_tag("fmer")},
        {"Google Mercator", generic, merc, 9804, make_tag("fmer")},
        {"Popular Visualisation Pseudo Mercator", generic, web, 1024, make_tag("fweb"), generic_values},
        {"Google", generic, web, 1024, make_tag("fweb")},
        {"WGS 84 / Web Mercator", generic, web, 1024, make_tag("fweb")},
        // Oblique Mercator.
        {"Hotine_Oblique_Mercator", hotine, hom, 9812, make_tag("fhom"),
         [=](const map_projection& p) {
             // Calls the shared check by hand so that the false easting can be tested in the same
             // row. The lambda captures by copy, which takes rectified_is with it.
             rectified_is(30, 30)(p);
             EXPECT_DOUBLE_EQ(p.false_origin().x, 590476.87);
         }},
        {"Hotine_Oblique_Mercator_Azimuth_Center", hotine, hom, 9815, make_tag("fhom"), rectified_is(0, 30)},
        {"Hotine Oblique Mercator (variant B)", hotine, hom, 9815, make_tag("fhom")},
        {"Hotine Oblique Mercator (variant C)", hotine, hom, 9814, make_tag("fhom"), rectified_is(90, 90)},
        {"Swiss_Oblique_Cylindrical", hotine, hom, 9814, make_tag("fhom"), rectified_is(90, 90)},
        {"Oblique Mercator Swiss", hotine, hom, 9815, make_tag("fhom"), rectified_is(0, 30)},
        // Lambert.
        {"Lambert_Conformal_Conic_1SP", lambert_one, l1, 9801, make_tag("fl1p"),
         [](const map_projection& p) {
             expect_origin(p, 0, 52, 600000, 2200000);
             EXPECT_DOUBLE_EQ(p.scale_factor(), 0.99987742);
         }},
        {"Lambert zone II", lambert_one, l1, 9801, make_tag("fl1p")},
        {"Lambert Conic Conformal (West Orientated)", two_parallels, l2, 9802, make_tag("fl2p")},
        {"Lambert Conic Conformal (West Orientated)", one_parallel, l1w, 9826, make_tag("fl1w"),
         [](const map_projection& p) {
             EXPECT_EQ(p.orientation(), 3);
             EXPECT_DOUBLE_EQ(p.false_origin().x, -1000);  // the class negates it
         }},
        {"Lambert_Conformal_Conic_2SP", two_parallels, l2, 9802, make_tag("fl2p"),
         [](const map_projection& p) {
             EXPECT_NEAR(p.standard_parallel_1(), 49.83 * kDeg, kAngleTolerance);
             EXPECT_NEAR(p.standard_parallel_2(), 51.17 * kDeg, kAngleTolerance);
             expect_origin(p, 4.367, 90, 150000, 5400000);
         }},
        {"Lambert_Conformal_Conic_2SP_Belgium", two_parallels, l2b, 9803, make_tag("fl2b")},
        {"Lambert Conic Conformal 2SP Michigan", two_parallels, l2m, 1051, make_tag("fl2m")},
        {"Lambert_Azimuthal_Equal_Area", generic, laea, 9820, make_tag("flea"), generic_values},
        {"laea",
         params({{"longitude_of_center", "10"}, {"latitude_of_center", "52"}, {"central_meridian", "1"},
                 {"false_easting", "4321000"}}),
         laea, 9820, make_tag("flea"),
         [](const map_projection& p) {
             // The list holds both longitude_of_center (10) and central_meridian (1), so this pins
             // that the centre parameter wins for this method.
             EXPECT_NEAR(p.natural_origin().x, 10 * kDeg, kAngleTolerance);
             EXPECT_NEAR(p.natural_origin().y, 52 * kDeg, kAngleTolerance);
         }},
        {"Albers_Conic_Equal_Area", two_parallels, aea, 9822, make_tag("faea"), standard_parallel_is(49.83)},
        // Stereographic.
        {"Oblique_Stereographic", generic, ost, 9809, make_tag("fost"), generic_values},
        {"Polar_Stereographic", polar_sp, pst, 9829, make_tag("fpst"), standard_parallel_is(-71)},
        {"Polar_Stereographic", polar, pst, 9810, make_tag("fpst"),
         [](const map_projection& p) { EXPECT_DOUBLE_EQ(p.scale_factor(), 0.994); }},
        {"Polar Stereographic (variant B)", polar, pst, 9829, make_tag("fpst"), standard_parallel_is(90)},
        {"Polar Stereographic (variant C)",
         params({{"central_meridian", "140"}, {"latitude_of_standard_parallel", "-67"},
                 {"latitude_of_origin", "-90"}, {"false_easting", "300000"}, {"false_northing", "200000"}}),
         pst, 9830, make_tag("fpst"), standard_parallel_is(-67)},
        {"Stereographic North Pole", polar, pst, 9810, make_tag("fpst")},
        {"Stereographic South Pole", polar_sp, pst, 9829, make_tag("fpst")},
        {"New_Zealand_Map_Grid", generic, nzmg, 9811, make_tag("fnzm"), generic_values},
        // Cylindrical and the rest.
        {"Equidistant_Cylindrical", equidistant, edc, 1028, make_tag("fedc"),
         [](const map_projection& p) {
             EXPECT_EQ(p.scale_factor(), 1.0);  // scale_factor is not read
             EXPECT_NEAR(p.natural_origin().y, 20 * kDeg, kAngleTolerance);
         }},
        {"Equidistant_Cylindrical", equidistant_sp, edc, 1028, make_tag("fedc"), standard_parallel_is(30)},
        {"Equirectangular", equidistant_sp, edc, 1028, make_tag("fedc")},
        {"Equidistant Cylindrical (Spherical)",
         params({{"central_meridian", "10"}, {"radius_of_auxiliary_sphere", "6371007"}}), eds, 1029, make_tag("feds"),
         [](const map_projection& p) {
             // A given auxiliary sphere radius replaces the WGS 84 ellipsoid from build() with a
             // sphere of that radius, taken in metres; the next row shows the ellipsoid staying
             // when the radius is absent.
             EXPECT_EQ(p.ellipsoid().name(), "spherical");
             EXPECT_DOUBLE_EQ(p.ellipsoid().semi_major_axis(), 6371007.0);
         }},
        {"Equidistant Cylindrical (Spherical)", equidistant_sp, eds, 1029, make_tag("feds"),
         [](const map_projection& p) {
             EXPECT_EQ(p.ellipsoid().name(), "WGS 84");
             EXPECT_NEAR(p.standard_parallel_1(), 30 * kDeg, kAngleTolerance);
         }},
        {"Cassini_Soldner", generic, cas, 9806, make_tag("fcas"), generic_values},
        {"Polyconic", generic, apc, 9818, make_tag("fapc"), generic_values},
        {"Plate_Carree", generic, ppc, 9825, make_tag("fppc"),
         [](const map_projection& p) { expect_origin(p, 0, 0, 0, 0); }},
        {"Tangent Plane",
         params({{"central_meridian", "10"}, {"latitude_of_origin", "50"}, {"vertical_offset", "120"},
                 {"rectified_grid_angle", "15"}}),
         tan, 9995, make_tag("ftan"),
         [](const map_projection& p) {
             // vertical_offset is the height of the tangent plane's origin, read as a length: 120
             // in the PROJCS unit, here metres.
             EXPECT_DOUBLE_EQ(p.origin_height(), 120.0);
             EXPECT_NEAR(p.rectified_grid_angle(), 15 * kDeg, kAngleTolerance);
         }},
    };
}

TEST(ProjectionFactory, EachNamePicksItsClassAndParameters)
{
    for (const factory_case& c : factory_cases()) {
        // The trace holds the name only. For names with several rows, the type, code or tag in the
        // failure message tells which row it was.
        SCOPED_TRACE(c.name);
        const auto p = build(c.name, c.parameters);
        // The lines below dereference the pointer, so a null must stop here. The assertion leaves
        // the whole test, and rows after a failing one are not run.
        ASSERT_NE(p, nullptr);
        // Checks what the object says about itself, while the next line checks what it really is:
        // typeid on the dereferenced pointer looks up the dynamic type. A class that inherited its
        // parent's descriptor would pass only one of the two.
        EXPECT_EQ(std::type_index(p->type_descriptor()), c.type);
        EXPECT_EQ(std::type_index(typeid(*p)), c.type);
        EXPECT_EQ(p->epsg_code(), c.epsg);
        EXPECT_EQ(p->tag(), c.tag);
        c.values(*p);
    }
}

TEST(ProjectionFactory, NamesWithoutARuleGiveNothing)
{
    // Several are near misses of names that do work: "laea2" shows that "laea" is not matched as a
    // prefix, and "NewZealand" lacks the space that an underscore would have become.
    for (const char* name : {"Krovak", "Lambert", "Lambert_Equal_Area", "", "Bonne", "laea2", "NewZealand"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(build(name, kTransverse), nullptr);
    }
}

TEST(ProjectionFactory, NameNormalisationAndVariantLetter)
{
    struct row {
        const char* name;
        const char* normalised;
        const char* variant;
    };
    // Underscores become spaces and ASCII capitals become small, but brackets stay. In
    // "variant_X_then_A" the x is passed over and the later a is taken, so the letter need not
    // stand right after the word. In the last row the hex escape ends at the q only because q is
    // no hex digit; a letter from a to f there would be swallowed into it.
    const row rows[] = {
        {"Transverse_Mercator_South_Orientated", "transverse mercator south orientated", ""},
        {"Mercator (variant B)", "mercator (variant b)", "b"},
        {"mercator variant", "mercator variant", ""},
        {"Polar_Stereographic_(Variant_C)", "polar stereographic (variant c)", "c"},
        {"variant_X_then_A", "variant x then a", "a"},
        {"Area variant", "area variant", ""},           // the letter must follow "variant"
        {"\xC3\x84qui-Ort_1SP", "\xC3\x84qui-ort 1sp", ""},  // only ASCII letters fold
    };
    const datum_ellipsoid ellipsoid = datum_ellipsoid::wgs84();
    // These checks read only the name, and create() is not called, so an empty list and a unit
    // without a name are enough.
    const parameter_list none;
    const unit_of_measure unit;
    for (const row& r : rows) {
        const projection_factory f(ellipsoid, r.name, none, unit, unit, unit);
        EXPECT_EQ(f.name(), r.normalised) << r.name;
        EXPECT_EQ(f.variant(), r.variant) << r.name;
    }
    const projection_factory zone(ellipsoid, "Lambert zone II", none, unit, unit, unit);
    // The "one" found is the tail of "zone". The table above expects the one-parallel Lambert
    // class for this very name.
    EXPECT_TRUE(zone.name_contains("one"));  // plain substring test
    const projection_factory nz(ellipsoid, "New_Zealand_Map_Grid", none, unit, unit, unit);
    // The search runs on the normalised name, so the words are found in small letters with a space
    // between them.
    EXPECT_TRUE(nz.name_contains("new zealand"));
}

TEST(ProjectionFactory, ParameterUnits)
{
    // The international foot, close to the US survey foot of another row: 1000 of them make 304.8
    // m against 304.80061 m, a gap of 0.6 mm that the 1e-9 tolerance below tells apart.
    const unit_of_measure foot("foot", "ft", unit_of_measure::length, 0.3048, authority("EPSG", 9002));
    struct row {
        const char* what;
        parameter_list list;
        unit_of_measure angular;
        unit_of_measure linear;
        double false_easting;
        double central_meridian;
    };
    // Expected values are in metres and radians. Two grads are 2π/200, about 0.0314. Unnamed units
    // leave 0.5 and 7 as they are. "1e999" is too large for a double and must read 0, not
    // infinity, while "12abc" keeps the 12 before the letters.
    const row rows[] = {
        {"own unit beats the PROJCS metre", params({{"false_easting", "1000", foot}}), unit_of_measure::degree(),
         unit_of_measure::metre(), 304.8, 0},
        {"PROJCS unit when none of its own", params({{"false_easting", "1000"}}), unit_of_measure::degree(),
         unit_of_measure::us_survey_foot(), 1000 * 0.3048006096012192, 0},
        {"angles in the GEOGCS grads", params({{"central_meridian", "2"}}), unit_of_measure::grad(),
         unit_of_measure::metre(), 0, 2 * std::numbers::pi / 200},
        {"unnamed default units apply no factor", params({{"central_meridian", "0.5"}, {"false_easting", "7"}}),
         unit_of_measure(), unit_of_measure(), 7, 0.5},
        {"not a number reads 0", params({{"false_easting", "abc"}, {"central_meridian", "1e999"}}),
         unit_of_measure::degree(), unit_of_measure::metre(), 0, 0},
        {"leading number text", params({{"false_easting", "12abc"}}), unit_of_measure::degree(),
         unit_of_measure::metre(), 12, 0},
        {"first entry of a name wins", params({{"false_easting", "1"}, {"false_easting", "2"}}),
         unit_of_measure::degree(), unit_of_measure::metre(), 1, 0},
    };
    const datum_ellipsoid ellipsoid = datum_ellipsoid::wgs84();
    const unit_of_measure unity = unit_of_measure::unity();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Transverse Mercator keeps the sign of the false easting, so the same expected number
        // serves for the factory's own reading and for the finished projection.
        const projection_factory f(ellipsoid, "Transverse_Mercator", r.list, r.angular, r.linear, unity);
        EXPECT_NEAR(f.false_origin().x, r.false_easting, 1e-9);
        EXPECT_NEAR(f.natural_origin().x, r.central_meridian, 1e-15);
        const auto p = f.create();
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->false_origin().x, r.false_easting, 1e-9);
    }
}

TEST(ProjectionFactory, AbsentParametersAndKeyCase)
{
    const datum_ellipsoid ellipsoid = datum_ellipsoid::wgs84();
    const unit_of_measure degree = unit_of_measure::degree(), metre = unit_of_measure::metre(),
                          unity = unit_of_measure::unity();
    const parameter_list list = params({{"false_easting", "5"}});
    const projection_factory f(ellipsoid, "Transverse_Mercator", list, degree, metre, unity);
    EXPECT_TRUE(f.has_parameter("FALSE_EASTING"));
    EXPECT_TRUE(f.has_parameter("False_Easting"));
    // Parameter keys ignore case but, unlike projection names, do not treat an underscore and a
    // space as the same.
    EXPECT_FALSE(f.has_parameter("false easting"));
    EXPECT_EQ(f.length_parameter("FALSE_EASTING"), 5.0);
    // A missing scale factor reads 1, as 0 would shrink the whole map to a point; missing angles
    // and lengths read 0.
    EXPECT_EQ(f.scale_factor(), 1.0);
    EXPECT_EQ(f.angle_parameter("latitude_of_origin"), 0.0);
    EXPECT_EQ(f.length_parameter("false_northing"), 0.0);
}

}  // namespace
}  // namespace Zav::geo2::wkt
