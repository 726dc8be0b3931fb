// The WKT writer's CRS nodes as literal texts: SPHEROID in both modes,
// PRIMEM, GEOGCS, the projection parameters by class and variant (with the
// sign of south- and west-orientated false origins), PROJCS naming, VERT_CS
// axes, COMPD_CS names and the FITTED_CS of an engineering grid.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "geo2/engine/datums/datum_ellipsoid.h"
#include "geo2/engine/datums/datum_meridian.h"
#include "geo2/engine/datums/engineering_datum.h"
#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/operations/local_grid.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/plate_carree.h"
#include "geo2/engine/projections/projection.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::kDeg;

// Builds datums, projections and grids in memory and compares the text the writer makes of them
// with literals. Whole texts are compared where the order of nodes matters, and a search for a
// fragment serves where one node is enough. Mode 0 gives plain WKT, while mode 1 adds units and
// further nodes. Some calls also store a composed name in the coordinate manager, where a later
// call finds it again, so the order of calls on one manager matters. The WGS 84 datum made here is
// the base of the geographic, projected, compound and fitted cases.
geodetic_datum wgs84_datum()
{
    datum_meridian greenwich("Greenwich", 0.0);
    greenwich.set_authority(authority("EPSG", 8901));
    geodetic_datum datum("WGS 84", datum_ellipsoid::wgs84(), greenwich);
    datum.set_datum_name("WGS_1984");
    // Two authorities live on this object: 6326 is written inside DATUM, and 4326, set through the
    // base class on the next line, closes the GEOGCS. Mixing them up would swap the two codes in
    // the text.
    datum.set_authority("EPSG", "6326");
    datum.geodetic_item::set_authority(authority("EPSG", 4326));
    datum.set_unit(unit_of_measure::degree());
    return datum;
}

unit_of_measure kilometre() { return unit_of_measure("kilometre", "km", unit_of_measure::length, 1000.0, authority("EPSG", 9036)); }

// ---- SPHEROID, PRIMEM, GEOGCS ---------------------------------------------------------

TEST(WktWriterEllipsoid, PlainAndExtendedForms)
{
    EXPECT_EQ(wkt_writer(0).ellipsoid_to_string(datum_ellipsoid::wgs84()),
              R"(SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]])");
    // A sphere has no finite inverse flattening and is written with 0. With no authority set, the
    // AUTHORITY node is left out.
    EXPECT_EQ(wkt_writer(0).ellipsoid_to_string(datum_ellipsoid("Sphere", 6371000, 0)),
              R"(SPHEROID["Sphere",6371000,0])");

    // The axis is given in metres although the unit is the kilometre. Plain text keeps 6378137 and
    // names no unit, while the extended form divides by 1000 and must add the UNIT node, since
    // 6378.137 would be misread without it.
    datum_ellipsoid f("GIGS ellipsoid F", 6378137, 298.257223563);
    f.set_unit(kilometre());
    EXPECT_EQ(wkt_writer(0).ellipsoid_to_string(f), R"(SPHEROID["GIGS ellipsoid F",6378137,298.257223563])");
    EXPECT_EQ(wkt_writer(1).ellipsoid_to_string(f),
              R"(SPHEROID["GIGS ellipsoid F",6378.137,298.257223563,UNIT["kilometre",1000,AUTHORITY["EPSG","9036"]]])");
    // Modes other than 0 and 1 are plain everywhere but here.
    EXPECT_EQ(wkt_writer(2).ellipsoid_to_string(f), wkt_writer(1).ellipsoid_to_string(f));
}

TEST(WktWriterPrimeMeridian, AlwaysDegreesWhateverUnitIsPassed)
{
    // The longitude is held in radians and written in degrees. In grads it would read 2.5969213,
    // so the second comparison fails if the unit passed in is ever applied.
    datum_meridian paris("Paris", 2.33722917 * kDeg);
    paris.set_authority(authority("EPSG", 8903));
    const std::string expected = R"(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]])";
    EXPECT_EQ(wkt_writer(0).prime_meridian_to_string(paris, unit_of_measure::degree()), expected);
    EXPECT_EQ(wkt_writer(0).prime_meridian_to_string(paris, unit_of_measure::grad()), expected);
}

TEST(WktWriterGeographic, GeogcsHoldsDatumMeridianUnitThenAuthority)
{
    wkt_writer writer(0);
    EXPECT_EQ(writer.geographic_crs_to_string(wgs84_datum(), nullptr),
              R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
              R"(AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)"
              R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]],AUTHORITY["EPSG","4326"]])");
    wkt_object node;
    // With false as the last argument the node shrinks to the name and the authority. The fitted
    // CRS test uses this short form as its base.
    ASSERT_TRUE(writer.write_geographic_crs(wgs84_datum(), nullptr, node, false));
    EXPECT_EQ(node.to_string(), R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]])");
}

// ---- Projection parameters -------------------------------------------------------------

std::string parameters_of(const map_projection& p, int mode = 0)
{
    // The keyword P is a placeholder that gives the parameters a node to hang on, so the expected
    // texts start with P[ and hold nothing but PARAMETER nodes.
    wkt_object node;
    node.set_keyword("P");
    wkt_writer(mode).write_projection(&p, node, false);
    return node.to_string();
}

const datum_ellipsoid kWgs84Ellipsoid = datum_ellipsoid::wgs84();

TEST(WktWriterProjection, MercatorVariantsNameAndOmitTheirParameters)
{
    // The constructor arguments choose the variant. A point with a scale factor gives this one,
    // which names a latitude of origin and a scale but no standard parallel.
    const mercator a(kWgs84Ellipsoid, {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    EXPECT_EQ(parameters_of(a), R"(P[PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],)"
                                R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
                                R"(PARAMETER["scale_factor",0.9996]])");
    // A longitude and a latitude in place of the point give the second variant. The 42 degrees
    // appear as standard_parallel_1, and neither a latitude of origin nor a scale factor is
    // written.
    const mercator b(kWgs84Ellipsoid, 3 * kDeg, 42 * kDeg, {500000, 0, 0});
    EXPECT_EQ(parameters_of(b), R"(P[PARAMETER["central_meridian",3],PARAMETER["false_easting",500000],)"
                                R"(PARAMETER["false_northing",0],PARAMETER["standard_parallel_1",42]])");
    // A point together with a parallel gives the third variant. Its 10 degrees are named
    // latitude_of_false_origin instead of latitude_of_origin, and the scale factor is again left
    // out.
    const mercator c(kWgs84Ellipsoid, {3 * kDeg, 10 * kDeg, 0}, 42 * kDeg, {500000, 0, 0});
    const std::string c_text = parameters_of(c);
    EXPECT_NE(c_text.find(R"(PARAMETER["latitude_of_false_origin",10])"), std::string::npos) << c_text;
    EXPECT_NE(c_text.find("standard_parallel_1"), std::string::npos) << c_text;
    EXPECT_EQ(c_text.find("scale_factor"), std::string::npos) << c_text;
}

TEST(WktWriterProjection, LambertScaleAndStandardParallelOmissions)
{
    lambert_conic_conformal_2sp two(kWgs84Ellipsoid, {3 * kDeg, 46.5 * kDeg, 0}, {700000, 6600000, 0}, 0.9996,
                                    44 * kDeg, 49 * kDeg);
    EXPECT_NE(parameters_of(two).find(R"(PARAMETER["scale_factor",0.9996])"), std::string::npos);
    // The scale is set to 1 rather than cleared, and the assertion confirms that it still counts
    // as set. The omission thus depends on the value: 0.9996 is written and 1 is not.
    two.set_parameter_value(projection_parameter_id_t::scale_factor, 1.0, false);
    ASSERT_TRUE(two.is_parameter_set(projection_parameter_id_t::scale_factor));
    EXPECT_EQ(parameters_of(two).find("scale_factor"), std::string::npos);

    const lambert_conic_conformal_1sp one(kWgs84Ellipsoid, {3 * kDeg, 46.5 * kDeg, 0}, {700000, 6600000, 0}, 0.9996);
    EXPECT_EQ(parameters_of(one).find("standard_parallel_1"), std::string::npos);
}

TEST(WktWriterProjection, HotineNamesItsCentre)
{
    // This method spells its origin as latitude_of_center and longitude_of_center, where the
    // Mercator cases use latitude_of_origin and central_meridian. A reader that looks for those
    // names would miss the point.
    const hotine_oblique_mercator h(kWgs84Ellipsoid, {7.439583333 * kDeg, 46.952405556 * kDeg, 0}, {600000, 200000, 0},
                                    1.0, 90 * kDeg, 90 * kDeg);
    const std::string text = parameters_of(h);
    EXPECT_NE(text.find(R"(PARAMETER["latitude_of_center",46.952405556])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(PARAMETER["longitude_of_center",7.439583333])"), std::string::npos) << text;
}

TEST(WktWriterProjection, DigitsPerUnitAndExtendedUnits)
{
    // The number of decimals depends on the kind of value. One third of a degree is cut to nine,
    // the easting 500000.123456 is rounded to four as 500000.1235, and the scale to ten as
    // 0.9996123457. Trailing zeros are dropped, so a latitude of 0 is just 0.
    const transverse_mercator tm(kWgs84Ellipsoid, {(1.0 / 3.0) * kDeg, 0, 0}, {500000.123456, 0, 0}, 0.99961234567891);
    EXPECT_EQ(parameters_of(tm), R"(P[PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",0.333333333],)"
                                 R"(PARAMETER["false_easting",500000.1235],PARAMETER["false_northing",0],)"
                                 R"(PARAMETER["scale_factor",0.9996123457]])");
    // The extended form adds a UNIT node to the parameter and leaves its digits as they were.
    const std::string extended = parameters_of(tm, 1);
    EXPECT_NE(extended.find(R"(PARAMETER["scale_factor",0.9996123457,UNIT["unity",1,AUTHORITY["EPSG","9201"]]])"),
              std::string::npos)
        << extended;
    EXPECT_NE(extended.find(R"(PARAMETER["false_easting",500000.1235,UNIT["meter",1,AUTHORITY["EPSG","9001"]]])"),
              std::string::npos)
        << extended;
}

TEST(WktWriterProjection, OrientedFalseOriginsKeepTheirDefinitionsSign)
{
    // The reader's form (orientation 1) and the constructed form (orientation
    // 2, stored negated) both write the false origin as defined.
    const transverse_mercator_south read(kWgs84Ellipsoid, {29 * kDeg, 0, 0}, 500000, 1000, 1.0);
    // The false origin passed as one vertex selects the constructor that stores it negated. If the
    // writer did not turn the sign back, this object would give -500000 and -1000 where the other
    // gives positive numbers.
    const transverse_mercator_south built(kWgs84Ellipsoid, {29 * kDeg, 0, 0}, {500000, 1000, 0}, 1.0);
    for (const transverse_mercator_south* p : {&read, &built}) {
        const std::string text = parameters_of(*p);
        EXPECT_NE(text.find(R"(PARAMETER["false_easting",500000])"), std::string::npos) << text;
        EXPECT_NE(text.find(R"(PARAMETER["false_northing",1000])"), std::string::npos) << text;
    }
    // The west-orientated Lambert has its easting turned round in the same way, so the defined
    // 1000 must come out positive.
    const lambert_conic_conformal_1sp_west west(kWgs84Ellipsoid, {10 * kDeg, 40 * kDeg, 0}, {1000, 2000, 0}, 1.0);
    EXPECT_NE(parameters_of(west).find(R"(PARAMETER["false_easting",1000])"), std::string::npos);
}

TEST(WktWriterProjection, AMethodWithoutParametersStillNamesItsFalseOrigin)
{
    // Nothing is set on this projection, yet both false origin parameters are written with the
    // value 0, so the node is not left empty.
    const plate_carree p(kWgs84Ellipsoid);
    EXPECT_EQ(parameters_of(p), R"(P[PARAMETER["false_easting",0],PARAMETER["false_northing",0]])");
}

TEST(WktWriterProjection, ParameterListsAreInIncreasingId)
{
    // The ids decide the order of the PARAMETER nodes, and the literal texts above depend on that
    // order. A new parameter with an id between these would move the ones after it.
    const mercator a(kWgs84Ellipsoid, {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    std::vector<wkt_writer::numeric_parameter> numbers;
    ASSERT_TRUE(wkt_writer::numeric_parameters(a, numbers));
    std::vector<int> ids;
    for (const auto& [id, value] : numbers)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 9, 10, 11}));
    std::vector<wkt_writer::text_parameter> texts;
    ASSERT_TRUE(wkt_writer::text_parameters(a, texts, true));
    // The comparison is strict, so it rules out a repeated id as well as a wrong order.
    for (std::size_t i = 1; i < texts.size(); ++i)
        EXPECT_LT(texts[i - 1].first, texts[i].first);
    EXPECT_NE(texts.front().first, 0);
}

// ---- PROJCS -------------------------------------------------------------------------------

TEST(WktWriterProjected, NameIsComposedOnceAndHeldByTheManager)
{
    coordinate_manager manager;
    manager.add_main_geodetic_datum(wgs84_datum());
    projection definition("UTM 31N");
    transverse_mercator tm(kWgs84Ellipsoid, {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996);
    // The map projection and its definition carry different names on purpose. The composed name
    // takes "UTM zone 31N" from the map projection. In the compound test, where no such name is
    // set, "UTM 31N" from the definition is used.
    tm.set_name("UTM zone 31N");
    definition.set_map_projection(tm);
    wkt_writer writer(0);
    const std::string first = writer.projected_crs_to_string(&manager, definition, wgs84_datum(), nullptr);
    // rfind with position 0 can match at the very start alone, so a result of 0 means that the
    // text begins with this fragment.
    EXPECT_EQ(first.rfind(R"(PROJCS["WGS 84 / UTM zone 31N",GEOGCS["WGS 84",)", 0), 0u) << first;
    EXPECT_NE(first.find(R"(PROJECTION["Transverse Mercator",AUTHORITY["EPSG","9807"]],PARAMETER)"),
              std::string::npos)
        << first;
    // Writing has a side effect: the composed name is now held by the manager for its projected
    // part. The next call depends on it.
    EXPECT_EQ(manager.name(crs_part::projected, false), "WGS 84 / UTM zone 31N");
    // Renamed datum: the held name stays.
    geodetic_datum renamed = wgs84_datum();
    // The name composed afresh would be "Other / UTM zone 31N". The text still begins with the
    // held name, so renaming a datum after the first writing does not rename the PROJCS.
    renamed.set_name("Other");
    EXPECT_EQ(writer.projected_crs_to_string(&manager, definition, renamed, nullptr).rfind(
                  R"(PROJCS["WGS 84 / UTM zone 31N",)", 0),
              0u);

    // A definition without a map projection gives an empty text, even though the manager already
    // holds a name for the projected part.
    EXPECT_EQ(writer.projected_crs_to_string(&manager, projection("none"), wgs84_datum(), nullptr), "");
}

// ---- VERT_CS, COMPD_CS -------------------------------------------------------------------

TEST(WktWriterVertical, DepthAxisOnlyForTheLowerCaseWord)
{
    const wkt_writer writer(0);
    // One name serves both the VERT_CS and its VERT_DATUM. The word "depth" in it is what turns
    // the axis to DOWN.
    EXPECT_EQ(writer.vertical_crs_to_string(vertical_datum("MSL depth")),
              R"(VERT_CS["MSL depth",VERT_DATUM["MSL depth",2005],AXIS["depth",DOWN],)"
              R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])");
    // The search for the word is case-sensitive, so "MSL Depth" is written as a height with its
    // axis UP. Changing the case of a name can therefore reverse the axis.
    EXPECT_NE(writer.vertical_crs_to_string(vertical_datum("MSL Depth")).find(R"(AXIS["height",UP])"),
              std::string::npos);
}

TEST(WktWriterCompound, NamesAreComposedAndStoredForTheWholeSet)
{
    wkt_writer writer(0);
    coordinate_manager manager;
    manager.add_main_geodetic_datum(wgs84_datum());
    const std::string geographic =
        writer.compound_geographic_crs_to_string(manager, vertical_datum("MSL height"), wgs84_datum(), nullptr);
    EXPECT_EQ(geographic.rfind(R"(COMPD_CS["WGS 84 + MSL height",GEOGCS[)", 0), 0u) << geographic;
    EXPECT_NE(geographic.find(R"(VERT_CS["MSL height")"), std::string::npos);
    // The composed name is stored for the whole set, separately from the name of the projected
    // part.
    EXPECT_EQ(manager.name(crs_part::all, false), "WGS 84 + MSL height");

    // A fresh manager is used because the first one already holds a name for the whole set.
    coordinate_manager projected;
    projected.add_main_geodetic_datum(wgs84_datum());
    projection definition("UTM 31N");
    definition.set_map_projection(transverse_mercator(kWgs84Ellipsoid, {3 * kDeg, 0, 0}, {500000, 0, 0}, 0.9996));
    const std::string text = writer.compound_projected_crs_to_string(&projected, vertical_datum("MSL height"),
                                                                     definition, wgs84_datum(), nullptr);
    // The name grows in two steps: the datum and projection give "WGS 84 / UTM 31N", and the
    // vertical datum is then joined on with a plus sign.
    EXPECT_EQ(text.rfind(R"(COMPD_CS["WGS 84 / UTM 31N + MSL height",PROJCS[)", 0), 0u) << text;
    // Without a manager this call refuses and answers with an empty text, unlike the fitted CRS
    // below, which can be written without one.
    EXPECT_EQ(writer.compound_projected_crs_to_string(nullptr, vertical_datum("x"), definition, wgs84_datum(), nullptr),
              "");
}

// ---- FITTED_CS ----------------------------------------------------------------------------

engineering_datum two_point_grid_datum()
{
    // Two local points with their two global partners define the grid. Both pairs lie 100 apart
    // along x, so the grid is a pure shift with no rotation or change of scale.
    const engineering_grid grid({0, 0, 0}, {100, 0, 0}, {500000, 6000000, 0}, {500100, 6000000, 0});
    return engineering_datum("", grid);
}

TEST(WktWriterFitted, DefaultNameHashesTheStrippedGridText)
{
    const engineering_datum datum = two_point_grid_datum();
    ASSERT_NE(datum.grid(), nullptr);
    // Pins the method that this constructor chooses. The fitted CRS test shows that the same
    // points under method 3 are not written.
    ASSERT_EQ(datum.grid()->method(), 2);
    wkt_writer writer(0);
    // The default name is derived from this text, so a change in its parameters or digits also
    // changes the eight hexadecimal digits expected below. The second point is written without its
    // z values.
    EXPECT_EQ(writer.local_grid_to_string(datum.grid()),
              R"(PARAM_MT["engineering",PARAMETER["x_local",0],PARAMETER["y_local",0],PARAMETER["z_local",0],)"
              R"(PARAMETER["x_global",500000],PARAMETER["y_global",6000000],PARAMETER["z_global",0],)"
              R"(PARAMETER["x_local_to",100],PARAMETER["y_local_to",0],PARAMETER["x_global_to",500100],)"
              R"(PARAMETER["y_global_to",6000000]])");
    EXPECT_EQ(writer.local_grid_default_name(datum), "Local Grid 603c16fb");

    // Pretty printing changes the text that is hashed and thus the name. The same grid gets the
    // same default name just when the writers agree on such settings.
    wkt_writer pretty(0);
    pretty.set_pretty(true);
    EXPECT_NE(pretty.local_grid_default_name(datum), "Local Grid 603c16fb");
    // Whole numbers read alike with more decimals; a fraction does not.
    wkt_writer decimals(0);
    decimals.set_extra_decimals(2);
    EXPECT_EQ(decimals.local_grid_default_name(datum), "Local Grid 603c16fb");
    // One third of 100 is 33.333 and so on without end, so two extra decimals add digits to the
    // hashed text. The whole numbers above gain nothing from them and keep their name.
    const engineering_datum fraction(
        "", engineering_grid({0, 0, 0}, {100.0 / 3.0, 0, 0}, {500000, 6000000, 0}, {500100, 6000000, 0}));
    EXPECT_NE(decimals.local_grid_default_name(fraction), writer.local_grid_default_name(fraction));
}

TEST(WktWriterFitted, FittedCsNameDatumAndRefusal)
{
    const engineering_datum datum = two_point_grid_datum();
    wkt_object base;
    wkt_writer(0).write_geographic_crs(wgs84_datum(), nullptr, base, false);
    coordinate_manager manager;
    wkt_writer plain(0);
    // The base is passed in as a finished node and placed last, after the grid's PARAM_MT. As the
    // datum has no name of its own, the hashed default is used and stored in the manager.
    const std::string text = plain.fitted_crs_to_string(&manager, datum, base);
    EXPECT_EQ(text.rfind(R"(FITTED_CS["Local Grid 603c16fb",PARAM_MT["engineering",)", 0), 0u) << text;
    EXPECT_NE(text.find(R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]]])"), std::string::npos) << text;
    EXPECT_EQ(manager.name(crs_part::engineering, false), "Local Grid 603c16fb");

    // A name set on the datum replaces the default. In the extended form its datum name appears as
    // well, as a DATUM node ahead of PARAM_MT. The manager may be null here, and then no name is
    // stored.
    engineering_datum named = datum;
    named.set_name("Site grid");
    named.set_datum_name("Site datum");
    const std::string extended = wkt_writer(1).fitted_crs_to_string(nullptr, named, base);
    EXPECT_EQ(extended.rfind(R"(FITTED_CS["Site grid",DATUM["Site datum"],PARAM_MT[)", 0), 0u) << extended;

    // The points are the same as before and just the method differs, so the refusal is due to the
    // method. A datum with no grid at all is refused in the same way, with an empty text.
    engineering_grid other({0, 0, 0}, {100, 0, 0}, {500000, 6000000, 0}, {500100, 6000000, 0});
    other.set_method(3, false);
    EXPECT_EQ(plain.fitted_crs_to_string(nullptr, engineering_datum("x", other), base), "");
    EXPECT_EQ(plain.fitted_crs_to_string(nullptr, engineering_datum("no grid"), base), "");
}

}  // namespace
}  // namespace Zav::geo2::wkt
