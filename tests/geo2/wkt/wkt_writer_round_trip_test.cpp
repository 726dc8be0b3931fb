// Round trips through the WKT reader: a hand-built text is read, its
// objects written (T1), T1 read and written again (T2). T2 must equal T1
// character for character and the second reading must give the objects of
// the first, in plain and extended mode, compact and pretty. Fixtures are the
// GIGS 3200 user-defined geographic systems (values typed from the GIGS
// rows) with their TOWGS84 links, and compound systems.
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "geo2/engine/datums/geodetic_datum.h"
#include "geo2/engine/datums/vertical_datum.h"
#include "geo2/crs/conversion_request.h"
#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/wkt/wkt_reader.h"
#include "geo2/wkt/wkt_writer.h"
#include "geo2/engine/models/shift_grid.h"
#include "geo2/engine/operations/transformation_definition.h"
#include "geo2/engine/operations/transformation_grid.h"
#include "geo2/engine/operations/transformation_matrix.h"
#include "geo2/engine/operations/transformation_matrix_epoch.h"
#include "geo2/engine/operations/transformation_polynomial.h"
#include "geo2/engine/projections/map_projection.h"
#include "geo2/engine/projections/projection.h"
#include "tests/geo2/wkt/wkt_test_support.h"

namespace Zav::geo2::wkt {
namespace {

using test::label_name;

// The tolerance is relative with a floor: 1e-12 times the size of the first value, or of 1 when
// that value is smaller. A semi-major axis of 6378137 may therefore differ by about 6.4e-6, while
// 0.00142 may differ by 1e-12. The scale comes from the first argument, so pass the reference
// value there. A NaN on either side fails, because the comparison with it is false.
void expect_close(double a, double b, const char* what)
{
    EXPECT_LE(std::fabs(a - b), 1e-12 * std::max(1.0, std::fabs(a))) << what << ": " << a << " vs " << b;
}

// Name and authority code must match exactly; the factor goes through expect_close. With factors
// below 1 the tolerance is an absolute 1e-12, which for the arc-second (4.848e-6 radian) still
// means agreement to about two parts in ten million.
void expect_same_unit(const unit_of_measure& a, const unit_of_measure& b, const char* what)
{
    // The name matters as much as the factor: the microradian and parts per million both have the
    // factor 1E-06, so an angle unit swapped for a scale unit would pass a test of the factor
    // alone.
    EXPECT_EQ(a.name(), b.name()) << what;
    expect_close(a.factor(), b.factor(), what);
    EXPECT_EQ(a.authority_code(), b.authority_code()) << what;
}

// Goes through system, datum, ellipsoid, prime meridian and angle unit with EXPECT checks that do
// not stop, so one run reports all the differences. Names, codes and authorities are compared
// exactly, measured values through expect_close.
void expect_same_datum(const geodetic_datum& a, const geodetic_datum& b, bool compare_ellipsoid_unit)
{
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.get_authority(), b.get_authority());
    EXPECT_EQ(a.datum_name(), b.datum_name());
    EXPECT_EQ(a.datum_authority_code(), b.datum_authority_code());
    EXPECT_EQ(a.datum_authority_name(), b.datum_authority_name());
    const datum_ellipsoid& ea = a.get_ellipsoid();
    const datum_ellipsoid& eb = b.get_ellipsoid();
    EXPECT_EQ(ea.name(), eb.name());
    EXPECT_EQ(ea.get_authority(), eb.get_authority());
    expect_close(ea.semi_major_axis(), eb.semi_major_axis(), "semi-major axis");
    expect_close(ea.flattening(), eb.flattening(), "flattening");
    // The unit is compared on request, because a text written in plain mode need not keep it. The
    // semi-major axis above is compared in either case, so losing the unit must not change the
    // axis the datum reports.
    if (compare_ellipsoid_unit)
        expect_same_unit(ea.unit(), eb.unit(), "ellipsoid unit");
    EXPECT_EQ(a.get_meridian().name(), b.get_meridian().name());
    EXPECT_EQ(a.get_meridian().get_authority(), b.get_meridian().get_authority());
    expect_close(a.get_meridian().longitude(), b.get_meridian().longitude(), "meridian");
    expect_same_unit(a.unit(), b.unit(), "angle unit");
}

// Compares the links of two geographic readings: convention, form, translation, rotation, scale
// and their units. Two null links count as equal. The ASSERT checks leave this helper alone, not
// the test that called it, so the caller goes on after a failure here. The evaluation point and
// the rates are compared in expect_same_transformation, for TRANSFORM texts.
void expect_same_matrix(const transformation* a, const transformation* b)
{
    // After this line both links are null or neither is, which is why testing a alone is enough
    // before both are used.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a == nullptr)
        return;
    // A link of a type that is no transformation_matrix gives null here and is reported by the two
    // ASSERT checks, so the accessors below are not called through a null pointer.
    const auto* ma = dynamic_cast<const transformation_matrix*>(a);
    const auto* mb = dynamic_cast<const transformation_matrix*>(b);
    ASSERT_NE(ma, nullptr);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(ma->convention(), mb->convention());
    EXPECT_EQ(ma->form(), mb->form());
    const vertex pairs[][2] = {{ma->translation(), mb->translation()}, {ma->rotation(), mb->rotation()}};
    for (const auto& p : pairs) {
        expect_close(p[0].x, p[1].x, "x");
        expect_close(p[0].y, p[1].y, "y");
        expect_close(p[0].z, p[1].z, "z");
    }
    expect_close(ma->scale_difference(), mb->scale_difference(), "scale");
    expect_same_unit(ma->length_unit(), mb->length_unit(), "length unit");
    expect_same_unit(ma->angle_unit(), mb->angle_unit(), "angle unit");
    expect_same_unit(ma->scale_unit(), mb->scale_unit(), "scale unit");
}

/// What one reading of a GEOGCS document gave: the system's datum and its
/// link to WGS 84, if any.
struct geographic_reading {
    // The two pointers below are taken from this manager and nothing here deletes them. Keep the
    // whole reading alive for as long as datum or link is in use; the tests do so by holding first
    // and second in the loop body until the comparisons are done.
    coordinate_manager manager;
    const geodetic_datum* datum = nullptr;
    const transformation* link = nullptr;
};

// Reads one text into the manager of the given reading and picks out the datum and the link. False
// means that the reader refused the text or that no datum came of it, and then datum stays null.
// Callers wrap the call in ASSERT_TRUE because they dereference datum right after. The reader's
// message and the text are printed when the reader itself fails.
bool read_geographic(const std::string& text, geographic_reading& out)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), out.manager, false);
    EXPECT_TRUE(ok) << reader.message() << "\n" << text;
    // The count is checked before index 0 is asked for: a text can be accepted and still leave the
    // manager without a datum.
    if (!ok || out.manager.datum_count() == 0)
        return false;
    out.datum = out.manager.geodetic_datum(0);
    // Without a definition the link keeps its initial null, which the callers take to mean that
    // the text had no TOWGS84 or PARAM_MT. With definitions, the first one supplies the link.
    if (out.manager.definition_count() > 0)
        out.link = out.manager.transformation_definition(0)->get_transformation();
    return true;
}

// One way of writing: mode goes to the wkt_writer constructor, where the tests call 0 plain and 1
// extended, and pretty goes to set_pretty.
struct write_settings {
    int mode;
    bool pretty;
};

// The four combinations of mode and layout. The tests loop over them inside one test body and
// build new managers and a new writer for each, so no setting or reading carries over from one
// combination to the next.
const write_settings kSettings[] = {{0, false}, {0, true}, {1, false}, {1, true}};

// The fields are filled by position in the suite below, so their order must stay. The label goes
// into the failure trace and the text is the hand-typed GEOGCS.
struct geographic_case {
    const char* label;
    const char* text;
    // False for the kilometre ellipsoid, the one case whose SPHEROID contains a UNIT node. The
    // others name no unit there, so they have none to lose.
    bool unit_survives_plain;  // whether the ellipsoid's unit is kept in plain mode
};

class GeographicRoundTrip : public ::testing::TestWithParam<geographic_case> {};

// The typed text is not compared with T1, since the writer may choose other digits, nodes or
// spacing than the person who typed it. What must hold is that the writer's own output is a fixed
// point: reading it and writing it again changes nothing.
TEST_P(GeographicRoundTrip, WritesReadsAndWritesTheSame)
{
    const geographic_case& c = GetParam();
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(c.label) + (s.mode == 0 ? " plain" : " extended") + (s.pretty ? " pretty" : ""));
        geographic_reading first;
        ASSERT_TRUE(read_geographic(c.text, first));
        const std::string t0 = c.text;
        // Whether a link is expected is taken from the typed text. Without this check a reader
        // that dropped the TOWGS84 both times would give null links on both sides, and
        // expect_same_matrix would accept them as equal.
        const bool linked = t0.find("TOWGS84") != std::string::npos || t0.find("PARAM_MT") != std::string::npos;
        ASSERT_EQ(first.link != nullptr, linked);
        wkt_writer writer(s.mode);
        // The layout is set once, before the first writing, and the same writer makes T1 and T2.
        // Different settings for the two would make the text comparison below fail for no good
        // reason.
        writer.set_pretty(s.pretty);
        const std::string t1 = writer.geographic_crs_to_string(*first.datum, first.link);
        ASSERT_FALSE(t1.empty());
        geographic_reading second;
        ASSERT_TRUE(read_geographic(t1, second));
        const std::string t2 = writer.geographic_crs_to_string(*second.datum, second.link);
        EXPECT_EQ(t2, t1);
        // A Helmert with an evaluation point or rates stays a PARAM_MT.
        if (t0.find("PARAM_MT") != std::string::npos) {
            // Text equality cannot show this: a PARAM_MT cut down to the seven numbers of a
            // TOWGS84 in T1 would come back in the same short form in T2. Seven numbers leave no
            // room for the point cx, cy, cz or for the rates.
            EXPECT_NE(t1.find("PARAM_MT"), std::string::npos) << t1;
        }
        // Extended mode compares the ellipsoid's unit for every case, plain mode just where the
        // case says it survives. For the kilometre case that gives false for mode 0 and true for
        // mode 1.
        expect_same_datum(*first.datum, *second.datum, s.mode == 1 || c.unit_survives_plain);
        expect_same_matrix(first.link, second.link);
    }
}

// Values from the GIGS 3202 (ellipsoids), 3203 (prime meridians), 3204
// (datums), 3205 (CRSs) and 3208 (transformations 61196 and 15929) rows.
INSTANTIATE_TEST_SUITE_P(
    Gigs, GeographicRoundTrip,
    ::testing::Values(
        geographic_case{"A", R"(GEOGCS["GIGS geogCRS A",DATUM["GIGS geodetic datum A",)"
                             R"(SPHEROID["GIGS ellipsoid A",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
                             R"(AUTHORITY["EPSG","6326"]],PRIMEM["GIGS PM A",0,AUTHORITY["EPSG","8901"]],)"
                             R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]],AUTHORITY["EPSG","4326"]])",
                        true},
        geographic_case{"D Jakarta", R"(GEOGCS["GIGS geogCRS D",DATUM["GIGS geodetic datum D",)"
                                     R"(SPHEROID["GIGS ellipsoid C",6377397.155,299.1528128],)"
                                     R"(AUTHORITY["EPSG","6813"]],PRIMEM["GIGS PM D",106.807719444444,)"
                                     R"(AUTHORITY["EPSG","8908"]],UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"H grads Paris by axes", R"(GEOGCS["GIGS geogCRS H",DATUM["GIGS geodetic datum H",)"
                                                 R"(SPHEROID["GIGS ellipsoid H",6378249.2,6356515]],)"
                                                 R"(PRIMEM["GIGS PM H",2.33722917,AUTHORITY["EPSG","8903"]],)"
                                                 R"(UNIT["grad",0.015707963267949,AUTHORITY["EPSG","9105"]]])",
                        true},
        geographic_case{"F kilometre", R"(GEOGCS["GIGS geogCRS F",DATUM["GIGS geodetic datum F",)"
                                       R"(SPHEROID["GIGS ellipsoid F",6378.137,298.257222101,)"
                                       R"(UNIT["kilometre",1000,AUTHORITY["EPSG","9036"]]]],)"
                                       R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        false},
        geographic_case{"I sphere", R"(GEOGCS["GIGS geogCRS I",DATUM["GIGS geodetic datum I",)"
                                    R"(SPHEROID["GIGS ellipsoid I",6370997,0]],PRIMEM["Greenwich",0],)"
                                    R"(UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"B with TOWGS84 of 61196", R"(GEOGCS["GIGS geogCRS B",DATUM["GIGS geodetic datum B",)"
                                                   R"(SPHEROID["GIGS ellipsoid B",6377563.396,299.3249646],)"
                                                   R"(TOWGS84[371,-112,434,0,0,0,0],AUTHORITY["EPSG","6277"]],)"
                                                   R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"E with TOWGS84 of 15929",
                        R"(GEOGCS["GIGS geogCRS E",DATUM["GIGS geodetic datum E",)"
                        R"(SPHEROID["GIGS ellipsoid E",6378388,297],)"
                        R"(TOWGS84[-106.8686,52.2978,-103.7239,0.3366,-0.457,1.8422,-1.2747]],)"
                        R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4313"]])",
                        true},
        geographic_case{"C with the Molodensky-Badekas 61003 in its DATUM",
                        R"(GEOGCS["GIGS geogCRS C",DATUM["GIGS geodetic datum C",)"
                        R"(SPHEROID["GIGS ellipsoid C",6377397.155,299.1528128],)"
                        R"(PARAM_MT["molodensky_badekas",PARAMETER["cx",3903453.1482],PARAMETER["cy",368135.3134],)"
                        R"(PARAMETER["cz",5012970.3051],PARAMETER["dx",593.0297],PARAMETER["dy",26.0038],)"
                        R"(PARAMETER["dz",478.7534],PARAMETER["ex",0.4069],PARAMETER["ey",-0.3507],)"
                        R"(PARAMETER["ez",1.8703],PARAMETER["ppm",4.0812],AUTHORITY["EPSG","9636"]]],)"
                        R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        true},
        geographic_case{"G with a time-dependent Helmert in its DATUM",
                        R"(GEOGCS["GIGS geogCRS G",DATUM["GIGS geodetic datum G",)"
                        R"(SPHEROID["GIGS ellipsoid F",6378137,298.257222101],)"
                        R"(PARAM_MT["time_dependent_position_vector",PARAMETER["dx",-0.0847],PARAMETER["dy",-0.0194],)"
                        R"(PARAMETER["dz",0.032],PARAMETER["ex",0.00043],PARAMETER["ey",-0.00226],)"
                        R"(PARAMETER["ez",-0.0024],PARAMETER["ppm",0.0097],PARAMETER["rate_dx",0.00142],)"
                        R"(PARAMETER["rate_dy",0.00134],PARAMETER["rate_dz",0.0009],PARAMETER["rate_ex",-0.00154610],)"
                        R"(PARAMETER["rate_ey",-0.0011820],PARAMETER["rate_ez",-0.0011551],)"
                        R"(PARAMETER["rate_ppm",0.000109],PARAMETER["t_0",1994],PARAMETER["t_trans",2013.9]]],)"
                        R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])",
                        true}), label_name());

// ---- COMPD_CS --------------------------------------------------------------------------

TEST(CompoundRoundTrip, NameAndGeographicPartSurvive)
{
    // The compound text has a name and an AUTHORITY of its own besides those of its parts. The
    // checks below look for both at the level of the whole system, where they could be lost while
    // the GEOGCS inside stays intact.
    const std::string t0 = R"(COMPD_CS["GIGS geogCRS A + MSL height",GEOGCS["GIGS geogCRS A",)"
                           R"(DATUM["GIGS geodetic datum A",SPHEROID["GIGS ellipsoid A",6378137,298.257223563]],)"
                           R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]],)"
                           R"(VERT_CS["MSL height",VERT_DATUM["MSL",2005],AXIS["height",UP]],)"
                           R"(AUTHORITY["ZAV","12"]])";
    // The vertical datum is built by hand from a name and handed to both writings. The vertical
    // part of T1 and T2 therefore comes from this object and not from what was read; the reading
    // is tested by the system's name, its authority and the geographic datum.
    const vertical_datum vertical("MSL height");
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(s.mode == 0 ? "plain" : "extended") + (s.pretty ? " pretty" : ""));
        wkt_writer writer(s.mode);
        writer.set_pretty(s.pretty);
        geographic_reading first;
        ASSERT_TRUE(read_geographic(t0, first));
        // The name is checked against the typed words once. The comparison of the two managers
        // further down would also succeed if both readings had lost the name in the same way.
        EXPECT_EQ(first.manager.name(crs_part::all, false), "GIGS geogCRS A + MSL height");
        const std::string t1 = writer.compound_geographic_crs_to_string(first.manager, vertical, *first.datum, nullptr);
        ASSERT_FALSE(t1.empty());
        geographic_reading second;
        ASSERT_TRUE(read_geographic(t1, second));
        const std::string t2 =
            writer.compound_geographic_crs_to_string(second.manager, vertical, *second.datum, nullptr);
        EXPECT_EQ(t2, t1);
        // crs_part::all asks for the system as a whole. The name and the authority (ZAV, 12) must
        // reach the second manager through the written text, as nothing else connects the two
        // managers.
        EXPECT_EQ(second.manager.name(crs_part::all, false), first.manager.name(crs_part::all, false));
        EXPECT_EQ(second.manager.authority(crs_part::all, false), first.manager.authority(crs_part::all, false));
        // The ellipsoid's unit can be compared in plain mode too, because this SPHEROID states
        // none.
        expect_same_datum(*first.datum, *second.datum, true);
    }
}

// ---- PROJCS ---------------------------------------------------------------------------

const char* const kWgs84Degrees = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,)"
                                  R"(AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0],)"
                                  R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]],AUTHORITY["EPSG","4326"]])";
// The raw string needs the ~ delimiter because the name NTF (Paris) puts a closing bracket
// directly before a quote, which would end an ordinary R"( literal. The second SPHEROID number,
// 6356515, is the semi-minor axis and not an inverse flattening, which for these axes would be
// 6378249.2 / 21734.2, about 293.466.
const char* const kNtfGrads = R"~(GEOGCS["NTF (Paris)",DATUM["NTF",SPHEROID["Clarke 1880 (IGN)",6378249.2,6356515]],)~"
                              R"(PRIMEM["Paris",2.33722917],UNIT["grad",0.015707963267949,AUTHORITY["EPSG","9105"]]])";
// The length unit shared by the projected cases that are not in feet. It has no comma of its own;
// projcs_text puts one before it.
const char* const kEpsgMetreUnit = R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])";

// The pieces of one PROJCS text, filled by position and put together by projcs_text. They are
// literals, so the pointers stay valid for the whole run.
struct projected_case {
    const char* label;
    const char* method;
    // Angles are in the unit of the GEOGCS, not in degrees by rule. The grads case gives a
    // latitude of origin of 52, which is 52 * 0.9 = 46.8 degrees, the same latitude that case
    // 65025 states in degrees.
    const char* parameters;  // PARAMETER nodes, comma-joined
    const char* geogcs;
    // False easting and northing count in this unit. The foot case has 1640419.948 * 0.3048 and
    // the US survey foot case 1640416.667 * 0.304800609601219, and both come to about 500000
    // metres. Changing the unit of a case means converting its offsets as well.
    const char* unit;
};

// Joins the pieces in the order name, GEOGCS, PROJECTION, PARAMETER nodes, UNIT. The label becomes
// the system's name, so it must not contain a double quote. The parameters must not be empty, or
// two commas would follow each other.
std::string projcs_text(const projected_case& c)
{
    return std::string(R"(PROJCS[")") + c.label + R"(",)" + c.geogcs + R"(,PROJECTION[")" + c.method + R"("],)" +
           c.parameters + "," + c.unit + "]";
}

// As with geographic_reading, the projection pointer comes from the manager next to it and must
// not be used after that manager is gone.
struct projected_reading {
    coordinate_manager manager;
    const map_projection* projection = nullptr;
};

// Unlike read_geographic this does not return early: the projection is looked up even after a
// failed reading, so that a failure shows both the reader's message and whether a projection came
// of it. The result also requires a main datum, because write_projected and the tests dereference
// it without a check of their own.
bool read_projected(const std::string& text, projected_reading& out)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), out.manager, false);
    EXPECT_TRUE(ok) << reader.message() << "\n" << text;
    out.projection = out.manager.map_projection();
    EXPECT_NE(out.projection, nullptr) << text;
    return ok && out.projection != nullptr && out.manager.main_datum() != nullptr;
}

// Takes projection and datum from the same manager that is passed along, so that the three agree.
// Both are dereferenced unchecked: call it after read_projected has returned true. Mode and layout
// are whatever the caller has set on the writer.
std::string write_projected(wkt_writer& writer, projected_reading& r)
{
    return writer.projected_crs_to_string(&r.manager, *r.manager.projection(), *r.manager.main_datum(), nullptr);
}

// Compares in three stages: method, variant, orientation and code; then the parameters with the
// units; then the coordinates both projections give for a few points. The last stage notices a
// difference in state that no compared parameter shows. The grid transformations use this helper
// for their projections as well.
void expect_same_projection(const map_projection& a, const map_projection& b)
{
    // The qualified transform::name() names the base class version directly and bypasses virtual
    // dispatch; it serves just the failure message.
    EXPECT_EQ(a.type_descriptor(), b.type_descriptor()) << a.transform::name() << " / " << b.transform::name();
    EXPECT_EQ(a.variant(), b.variant());
    EXPECT_EQ(a.orientation(), b.orientation());
    EXPECT_EQ(a.epsg_code(), b.epsg_code());
    // Walks the numeric parameter ids from 7 to 25, both included. A new parameter id outside that
    // range is not compared until the bounds are widened.
    for (int id = 7; id <= 25; ++id) {
        const auto pid = static_cast<projection_parameter_id_t>(id);
        // Kind 0 marks a parameter that the first projection does not have, so its value is not
        // asked for. The first projection decides which ids are compared.
        if (a.parameter_value_kind(pid) == 0)
            continue;
        const double x = a.get_parameter_value(pid);
        const double y = b.get_parameter_value(pid);
        // The same tolerance as in expect_close, written out here so that the message can give the
        // parameter's number.
        EXPECT_LE(std::fabs(x - y), 1e-12 * std::max(1.0, std::fabs(x))) << "parameter " << id << ": " << x << " vs " << y;
    }
    expect_same_unit(a.length_unit(), b.length_unit(), "projection length unit");
    expect_same_unit(a.angle_unit(), b.angle_unit(), "projection angle unit");
    // A few points near the origin project alike through both.
    const vertex origin = a.natural_origin();
    // The offsets lie on different sides of the origin, so a wrong sign or orientation does not
    // cancel out, and they stay small, so most methods are near their best behaviour there.
    for (const vertex& step : {vertex{0.01, 0.01, 0}, vertex{-0.02, 0.015, 0}, vertex{0.005, -0.01, 0}}) {
        // The clamp keeps the latitude off the poles: 1.4 radian is about 80.2 degrees. With a
        // natural origin at the north pole, 1.5708, the first step would reach 1.5808, beyond the
        // pole, and is brought back to 1.4.
        const vertex in{origin.x + step.x, std::clamp(origin.y + step.y, -1.4, 1.4), 0};
        vertex pa;
        vertex pb;
        try {
            a.apply(pa, in);
            b.apply(pb, in);
        } catch (const std::exception&) {
            continue;  // outside the method's domain for both
        }
        // The limit is absolute and much wider than the one for parameters, because a small
        // difference in an angle grows with the earth's radius: 1e-12 radian times 6378137 is
        // already 6.4e-6 in metres.
        EXPECT_NEAR(pa.x, pb.x, 1e-4);
        EXPECT_NEAR(pa.y, pb.y, 1e-4);
    }
}

class ProjectedRoundTrip : public ::testing::TestWithParam<projected_case> {};

// Runs as the geographic test does, with the datum and projection both taken from the manager. The
// objects are compared besides the texts because two texts can agree on a loss that happened in
// the first writing.
TEST_P(ProjectedRoundTrip, WritesReadsAndWritesTheSame)
{
    const projected_case& c = GetParam();
    const std::string t0 = projcs_text(c);
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(c.label) + (s.mode == 0 ? " plain" : " extended") + (s.pretty ? " pretty" : ""));
        projected_reading first;
        ASSERT_TRUE(read_projected(t0, first));
        wkt_writer writer(s.mode);
        writer.set_pretty(s.pretty);
        const std::string t1 = write_projected(writer, first);
        ASSERT_FALSE(t1.empty());
        // Tests both directions at once: extended mode must write a PROJECTION_NAME, and plain
        // mode must not. In mode 0 the search finds nothing, so false is compared with false.
        EXPECT_EQ(t1.find("PROJECTION_NAME") != std::string::npos, s.mode == 1) << t1;
        projected_reading second;
        ASSERT_TRUE(read_projected(t1, second));
        const std::string t2 = write_projected(writer, second);
        EXPECT_EQ(t2, t1);
        expect_same_projection(*first.projection, *second.projection);
        // Both GEOGCS texts used by these cases leave the ellipsoid's unit out, so it can be
        // compared in plain mode too.
        expect_same_datum(*first.manager.main_datum(), *second.manager.main_datum(), true);
        // The unit of the whole system is checked separately from the projection's own. In the
        // foot cases this shows that the system is still in feet after the round trip, and not
        // just that its numbers agree.
        expect_same_unit(first.manager.length_unit(), second.manager.length_unit(), "manager length unit");
    }
}

// Makes one PARAMETER node out of adjacent literals, so name must itself be a literal. The value
// is stringized and not computed: P("scale_factor", 0.9996) gives PARAMETER["scale_factor",0.9996]
// with the digits as typed, without a detour through a double. The cases put the commas between
// nodes themselves. The macro is undefined again after the suite because its name is so short.
#define P(name, value) R"(PARAMETER[")" name R"(",)" #value "]"

INSTANTIATE_TEST_SUITE_P(
    Methods, ProjectedRoundTrip,
    ::testing::Values(
        projected_case{"TM 65001", "Transverse_Mercator",
                       P("latitude_of_origin", 0) "," P("central_meridian", 3) "," P("scale_factor", 0.9996) "," P(
                           "false_easting", 500000) "," P("false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"TMSO 65010", "Transverse_Mercator_South_Orientated",
                       P("latitude_of_origin", 0) "," P("central_meridian", 21) "," P("scale_factor", 1) "," P(
                           "false_easting", 0) "," P("false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"TMSO FE 1000 FN 2000", "Transverse_Mercator_South_Orientated",
                       P("latitude_of_origin", 0) "," P("central_meridian", 21) "," P("scale_factor", 1) "," P(
                           "false_easting", 1000) "," P("false_northing", 2000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Mercator A 65027", "Mercator_1SP",
                       P("latitude_of_origin", 0) "," P("central_meridian", 110) "," P("scale_factor", 0.997) "," P(
                           "false_easting", 3900000) "," P("false_northing", 900000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Mercator B 65024", "Mercator_2SP",
                       P("standard_parallel_1", 42) "," P("central_meridian", 51) "," P("false_easting", 0) "," P(
                           "false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Mercator C", "Mercator (variant C)",
                       P("latitude_of_false_origin", -2) "," P("central_meridian", 110) "," P(
                           "standard_parallel_1", -3) "," P("false_easting", 3900000) "," P("false_northing", 900000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Pseudo Mercator", "Popular Visualisation Pseudo Mercator",
                       P("latitude_of_origin", 0) "," P("central_meridian", 0) "," P("false_easting", 0) "," P(
                           "false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Hotine A 65014", "Hotine_Oblique_Mercator",
                       P("latitude_of_center", 4) "," P("longitude_of_center", 115) "," P(
                           "azimuth", 53.31580994) "," P("rectified_grid_angle", 53.13010236) "," P(
                           "scale_factor", 0.99984) "," P("false_easting", 0) "," P("false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Hotine B 65013", "Hotine_Oblique_Mercator_Azimuth_Center",
                       P("latitude_of_center", 4) "," P("longitude_of_center", 115) "," P(
                           "azimuth", 53.31580994) "," P("rectified_grid_angle", 53.13010236) "," P(
                           "scale_factor", 0.99984) "," P("false_easting", 590521.147) "," P("false_northing",
                                                                                             442890.861),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Swiss 65026", "Swiss_Oblique_Cylindrical",
                       P("latitude_of_center", 47.1443937) "," P("longitude_of_center", 19.0485718) "," P(
                           "scale_factor", 0.99993) "," P("false_easting", 650000) "," P("false_northing", 200000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LCC 1SP grads 65019", "Lambert_Conformal_Conic_1SP",
                       P("latitude_of_origin", 52) "," P("central_meridian", 0) "," P("scale_factor", 0.99987742) "," P(
                           "false_easting", 600000) "," P("false_northing", 2200000),
                       kNtfGrads, kEpsgMetreUnit},
        projected_case{"LCC 1SP 65025", "Lambert_Conformal_Conic_1SP",
                       P("latitude_of_origin", 46.8) "," P("central_meridian", 2.337229167) "," P(
                           "scale_factor", 0.99987742) "," P("false_easting", 600000) "," P("false_northing", 2200000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LCC 1SP West", "Lambert Conic Conformal (West Orientated)",
                       P("latitude_of_origin", 46.8) "," P("central_meridian", 2.337229167) "," P(
                           "scale_factor", 0.99987742) "," P("false_easting", 1000) "," P("false_northing", 2000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LCC 2SP 65006", "Lambert_Conformal_Conic_2SP",
                       P("latitude_of_origin", 90) "," P("central_meridian", 4.367486667) "," P(
                           "standard_parallel_1", 51.16666723) "," P("standard_parallel_2", 49.8333339) "," P(
                           "false_easting", 150000.013) "," P("false_northing", 5400088.438),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LCC 2SP foot 65017", "Lambert_Conformal_Conic_2SP",
                       P("latitude_of_origin", 40.33333333) "," P("central_meridian", -111.5) "," P(
                           "standard_parallel_1", 41.78333333) "," P("standard_parallel_2", 40.71666667) "," P(
                           "false_easting", 1640419.948) "," P("false_northing", 3280839.895),
                       kWgs84Degrees, R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])"},
        projected_case{"LCC 2SP US foot 65018", "Lambert_Conformal_Conic_2SP",
                       P("latitude_of_origin", 40.33333333) "," P("central_meridian", -111.5) "," P(
                           "standard_parallel_1", 41.78333333) "," P("standard_parallel_2", 40.71666667) "," P(
                           "false_easting", 1640416.667) "," P("false_northing", 3280833.333),
                       kWgs84Degrees, R"(UNIT["US survey foot",0.304800609601219,AUTHORITY["EPSG","9003"]])"},
        projected_case{"LCC Belgium", "Lambert_Conformal_Conic_2SP_Belgium",
                       P("latitude_of_origin", 90) "," P("central_meridian", 4.356939722) "," P(
                           "standard_parallel_1", 49.833333333) "," P("standard_parallel_2", 51.166666667) "," P(
                           "false_easting", 150000.01) "," P("false_northing", 5400088.44),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LCC Michigan", "Lambert Conic Conformal 2SP Michigan",
                       P("latitude_of_origin", 43.316666667) "," P("central_meridian", -84.366666667) "," P(
                           "standard_parallel_1", 44.183333333) "," P("standard_parallel_2", 45.7) "," P(
                           "scale_factor", 1.0000382) "," P("false_easting", 609601.2192) "," P("false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Albers 65009", "Albers_Conic_Equal_Area",
                       P("latitude_of_origin", 0) "," P("central_meridian", 132) "," P(
                           "standard_parallel_1", -18) "," P("standard_parallel_2", -36) "," P("false_easting", 0) "," P(
                           "false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Oblique stereographic 65004", "Oblique_Stereographic",
                       P("latitude_of_origin", 52.15616056) "," P("central_meridian", 5.387638889) "," P(
                           "scale_factor", 0.9999079) "," P("false_easting", 155000) "," P("false_northing", 463000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Polar stereographic A", "Polar_Stereographic",
                       P("latitude_of_origin", 90) "," P("central_meridian", 0) "," P("scale_factor", 0.994) "," P(
                           "false_easting", 2000000) "," P("false_northing", 2000000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Polar stereographic B", "Polar Stereographic (variant B)",
                       P("standard_parallel_1", -71) "," P("central_meridian", 70) "," P("false_easting", 6000000) "," P(
                           "false_northing", 6000000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Polar stereographic C", "Polar Stereographic (variant C)",
                       P("latitude_of_standard_parallel", -67) "," P("central_meridian", 140) "," P(
                           "latitude_of_origin", -90) "," P("false_easting", 300000) "," P("false_northing", 200000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"LAEA 65016", "Lambert_Azimuthal_Equal_Area",
                       P("latitude_of_origin", 52) "," P("central_meridian", 10) "," P("false_easting", 4321000) "," P(
                           "false_northing", 3210000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Equidistant cylindrical", "Equidistant_Cylindrical",
                       P("standard_parallel_1", 30) "," P("central_meridian", 10) "," P("false_easting", 0) "," P(
                           "false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Equidistant cylindrical spherical", "Equidistant Cylindrical (Spherical)",
                       P("standard_parallel_1", 30) "," P("central_meridian", 10) "," P("false_easting", 0) "," P(
                           "false_northing", 0),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Cassini 65015", "Cassini_Soldner",
                       P("latitude_of_origin", 2.121679722) "," P("central_meridian", 103.4279362) "," P(
                           "false_easting", -14810.562) "," P("false_northing", 8758.32),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Polyconic 65012", "Polyconic",
                       P("latitude_of_origin", 0) "," P("central_meridian", -54) "," P("false_easting", 5000000) "," P(
                           "false_northing", 10000000),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Plate carree", "Plate_Carree", P("false_easting", 0) "," P("false_northing", 0), kWgs84Degrees,
                       kEpsgMetreUnit},
        projected_case{"New Zealand map grid", "New_Zealand_Map_Grid",
                       P("latitude_of_origin", -41) "," P("central_meridian", 173) "," P("false_easting", 2510000) "," P(
                           "false_northing", 6023150),
                       kWgs84Degrees, kEpsgMetreUnit},
        projected_case{"Tangent plane", "Tangent Plane",
                       P("latitude_of_origin", 50) "," P("central_meridian", 10) "," P("vertical_offset", 120) "," P(
                           "rectified_grid_angle", 15),
                       kWgs84Degrees, kEpsgMetreUnit}), label_name());

#undef P

// ---- TRANSFORM -------------------------------------------------------------------------

const char* const kGigsB = R"(GEOGCS["GIGS geogCRS B",DATUM["GIGS geodetic datum B",)"
                           R"(SPHEROID["GIGS ellipsoid B",6377563.396,299.3249646],AUTHORITY["EPSG","6277"]],)"
                           R"(PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]]])";
// The target of each TRANSFORM text, with kGigsB as the source. The names GIGS geogCRS B and GIGS
// geogCRS A are also search keys in read_transform and expect_same_conversions, so renaming a
// system here means changing it there.
const char* const kGigsA = R"(GEOGCS["GIGS geogCRS A",DATUM["GIGS geodetic datum A",)"
                           R"(SPHEROID["GIGS ellipsoid A",6378137,298.257223563,AUTHORITY["EPSG","7030"]],)"
                           R"(AUTHORITY["EPSG","6326"]],PRIMEM["GIGS PM A",0],UNIT["degree",0.0174532925199433]])";

// The fields are filled by position, and many cases leave the trailing ones at their defaults. A
// new field belongs at the end, or the existing values would move to other members.
struct transform_case {
    const char* label;
    // A std::string and not a pointer as in the other case types, because most of these texts are
    // put together at run time by param_mt and its helpers and would not outlive a pointer to
    // them.
    std::string math;  // the PARAM_MT or CONCAT_MT
    // Set for the one case that gives t_0 and t_trans but no rates. Its first reading has another
    // epoch mode than the reading of the written text, which must then be 1. All the other values
    // are still compared as usual.
    bool mode_3_becomes_1 = false;
    // Values finer than the number policy writes (0.1 mm, 0.00001") need
    // extra decimals to come back unchanged.
    int extra_decimals = 0;
    // Points convert through both readings (grid files are not at hand).
    bool convert = true;
};

// Joins name, source system, target system, mathematics and AUTHORITY. The label becomes the
// definition's name, which the test compares after the round trip, so it must not contain a double
// quote. The authority code is the same for all cases.
std::string transform_text(const transform_case& c)
{
    return std::string(R"(TRANSFORM[")") + c.label + R"(",)" + kGigsB + "," + kGigsA + "," + c.math +
           R"(,AUTHORITY["EPSG","61000"]])";
}

// The definition belongs with the manager beside it; keep the reading alive while the definition
// is used, for example when it is written again.
struct transform_reading {
    coordinate_manager manager;
    const transformation_definition* definition = nullptr;
};

// Finds the definition by the name of its source system and not by position, so other definitions
// in the manager do no harm. A true result promises a non-null definition with a non-null
// transformation, which the test dereferences without asking again.
bool read_transform(const std::string& text, transform_reading& out)
{
    wkt_reader reader;
    const bool ok = reader.create_survey_crs(wkt_object(text), out.manager, false);
    EXPECT_TRUE(ok) << reader.message() << "\n" << text;
    for (std::size_t i = 0; i < out.manager.definition_count(); ++i) {
        const transformation_definition* d = out.manager.transformation_definition(static_cast<int>(i));
        // The order of the tests matters: d is checked for null before it is used. There is no
        // break, so if several definitions start from this system, the last one is kept.
        if (d != nullptr && d->source_datum().name() == "GIGS geogCRS B" && d->get_transformation() != nullptr)
            out.definition = d;
    }
    EXPECT_NE(out.definition, nullptr) << text;
    return ok && out.definition != nullptr;
}

// Each coordinate gets a tolerance of its own size. For cx = 3903453.1482 that is about 3.9e-6,
// for a coordinate of 0 it is 1e-12, so a large x does not hide a difference in a small z.
void expect_same_vertex(const vertex& a, const vertex& b, const char* what)
{
    expect_close(a.x, b.x, what);
    expect_close(a.y, b.y, what);
    expect_close(a.z, b.z, what);
}

// Compares first what all transformations share, then the details of the concrete type. The type
// blocks are separate ifs and not alternatives, so an object that fits several of them goes
// through each. The first argument picks the blocks; the second must then be of the same type.
void expect_same_transformation(const transformation& a, const transformation& b, bool mode_3_becomes_1)
{
    // On references typeid gives the type of the object itself, not the declared one. The check
    // does not stop the helper, but with different types a later dynamic_cast to a reference
    // throws std::bad_cast, and gtest reports that as a failure too.
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_EQ(a.transformation_type(), b.transformation_type());
    EXPECT_EQ(a.variant(), b.variant());
    expect_same_vertex(a.offsets(), b.offsets(), "offsets");
    // Whether an accuracy was given is compared apart from its value. Otherwise a text without one
    // could come back with an explicit accuracy equal to the default and nobody would notice.
    EXPECT_EQ(a.is_parameter_set(transformation_parameter_id_t::accuracy),
              b.is_parameter_set(transformation_parameter_id_t::accuracy));
    expect_close(a.accuracy(), b.accuracy(), "accuracy");
    const authority ma = a.method_item::get_method_authority();
    const authority mb = b.method_item::get_method_authority();
    // A negative code counts as no authority. Where the first reading has one, such as EPSG 9606
    // in the position vector case, it must return unchanged.
    if (ma.code() >= 0) {  // the written AUTHORITY may fill one the first lacked
        EXPECT_EQ(ma, mb);
    }
    // The pointer cast asks whether this block applies; the reference cast for the other object
    // insists on it.
    if (const auto* m = dynamic_cast<const transformation_matrix*>(&a)) {
        const auto& n = dynamic_cast<const transformation_matrix&>(b);
        expect_same_vertex(m->translation(), n.translation(), "translation");
        expect_same_vertex(m->rotation(), n.rotation(), "rotation");
        expect_same_vertex(m->evaluation_point(), n.evaluation_point(), "evaluation point");
        expect_close(m->scale_difference(), n.scale_difference(), "scale difference");
        EXPECT_EQ(m->convention(), n.convention());
        EXPECT_EQ(m->form(), n.form());
        // The units guard against a silent conversion. The microradian case has ex = 1.9725;
        // written in arc-seconds the same rotation would be about 0.40686. Number and unit must
        // both return, not just the rotation they describe together.
        expect_same_unit(m->length_unit(), n.length_unit(), "length unit");
        expect_same_unit(m->angle_unit(), n.angle_unit(), "angle unit");
        expect_same_unit(m->scale_unit(), n.scale_unit(), "scale unit");
    }
    if (const auto* e = dynamic_cast<const transformation_matrix_epoch*>(&a)) {
        const auto& f = dynamic_cast<const transformation_matrix_epoch&>(b);
        // Expects the mode of the first reading, except in the flagged case, where the written
        // text must be read as mode 1.
        EXPECT_EQ(mode_3_becomes_1 ? 1 : e->epoch_mode(), f.epoch_mode());
        expect_close(e->reference_epoch(), f.reference_epoch(), "t0");
        expect_close(e->coordinate_epoch(), f.coordinate_epoch(), "epoch");
        // The values at the reference epoch are compared besides the translation and rotation of
        // the matrix block above, as the class keeps separate accessors for them. The rates follow
        // in the same way.
        expect_same_vertex(e->reference_translation(), f.reference_translation(), "reference translation");
        expect_same_vertex(e->reference_rotation(), f.reference_rotation(), "reference rotation");
        expect_same_vertex(e->translation_rate(), f.translation_rate(), "translation rate");
        expect_same_vertex(e->rotation_rate(), f.rotation_rate(), "rotation rate");
        expect_close(e->scale_difference_rate(), f.scale_difference_rate(), "scale rate");
    }
    if (const auto* p = dynamic_cast<const transformation_polynomial*>(&a)) {
        const auto& q = dynamic_cast<const transformation_polynomial&>(b);
        EXPECT_EQ(p->degree(), q.degree());
        // The coefficients are compared for exact equality and not within a tolerance, so the
        // writer must give enough digits to restore each of them. Test values with few decimals
        // meet this easily; new ones with many digits may not.
        EXPECT_EQ(p->coefficients_a(), q.coefficients_a());
        EXPECT_EQ(p->coefficients_b(), q.coefficients_b());
        expect_same_vertex(p->evaluation_point(), q.evaluation_point(), "polynomial offsets");
        expect_close(p->source_scale(), q.source_scale(), "source factor");
        expect_close(p->target_scale(), q.target_scale(), "target factor");
        // An unnamed area is written "Area".
        EXPECT_EQ(p->area().name().empty() ? std::string("Area") : p->area().name(), q.area().name());
        expect_close(p->area().west(), q.area().west(), "area");
        expect_close(p->area().north(), q.area().north(), "area");
        // Presence must agree before the values are looked at; after this line, testing p alone
        // covers both objects.
        ASSERT_EQ(p->height_transformation() == nullptr, q.height_transformation() == nullptr);
        // A polynomial may carry a second transformation for heights, as the Irish case does with
        // its seven Helmert parameters. It goes through this same function, without the exception
        // for the epoch mode.
        if (p->height_transformation() != nullptr)
            expect_same_transformation(*p->height_transformation(), *q.height_transformation(), false);
    }
    // Compares the two grids and then the projections, if any. The ASSERT checks leave just this
    // helper; the test itself continues.
    if (const auto* g = dynamic_cast<const transformation_grid*>(&a)) {
        const auto& h = dynamic_cast<const transformation_grid&>(b);
        const shift_grid* ga = g->get_shift_grid();
        const shift_grid* gb = h.get_shift_grid();
        ASSERT_NE(ga, nullptr);
        ASSERT_NE(gb, nullptr);
        EXPECT_TRUE(ga->full_equals(*gb));
        ASSERT_EQ(g->source_projection() == nullptr, h.source_projection() == nullptr);
        // The presence of the source projection decides for both: the target projection is
        // dereferenced without a check, so a transformation must have the two together or neither.
        if (g->source_projection() != nullptr) {
            expect_same_projection(*g->source_projection(), *h.source_projection());
            expect_same_projection(*g->target_projection(), *h.target_projection());
        }
    }
}

/// A few points from GIGS B to GIGS A through a manager built from each text
/// agree within 1e-9 degree, or both managers refuse them (a test method
/// whose result names no geographic position).
void expect_same_conversions(const std::string& a_text, const std::string& b_text)
{
    // The same kind is used for the input and the output of both requests, so the two managers are
    // asked exactly the same question.
    constexpr coordinate_kind kGeographicDegrees{0x0812};
    coordinate_manager a;
    coordinate_manager b;
    wkt_reader reader;
    // Here the last argument is true, while the readers further up pass false. One reader serves
    // both texts in turn, each with a manager of its own, so nothing from the first text can help
    // to convert with the second.
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(a_text), a, true)) << reader.message();
    ASSERT_TRUE(reader.create_survey_crs(wkt_object(b_text), b, true)) << reader.message();
    conversion_request to_a;
    conversion_request to_b;
    // Each request is made by the manager that later carries it out. Keep the pairs together: to_a
    // belongs to a, to_b to b.
    ASSERT_TRUE(a.make_request_by_names(to_a, "GIGS geogCRS B", kGeographicDegrees, "GIGS geogCRS A",
                                        kGeographicDegrees));
    ASSERT_TRUE(b.make_request_by_names(to_b, "GIGS geogCRS B", kGeographicDegrees, "GIGS geogCRS A",
                                        kGeographicDegrees));
    // Counts the points on which both managers gave the same kind of usable answer: a conversion,
    // or a refusal by exception. The check at the end uses it.
    int converted = 0;
    // The points are longitude, latitude and height. The second, -7.7 and 53.5, is the point that
    // the Irish polynomial states in its offsets, though there in the order x_offset 53.5,
    // y_offset -7.7. Its height of 10 brings the vertical part into play.
    for (const vertex& p : {vertex{-1.5, 52.5, 0}, vertex{-7.7, 53.5, 10}, vertex{2.1, 58.2, 0}}) {
        vertex out_a{};
        vertex out_b{};
        // Turns one conversion into three possible outcomes: a non-zero answer for success, 0 for
        // failure and an empty optional for undefined_result. Other exceptions are not caught and
        // make the test fail.
        const auto convert = [](coordinate_manager& m, vertex& out, const vertex& in,
                                const conversion_request& request) -> std::optional<std::uint16_t> {
            try {
                return m.convert(out, in, request);
            } catch (const undefined_result&) {
                return std::nullopt;
            }
        };
        const auto answer_a = convert(a, out_a, p, to_a);
        const auto answer_b = convert(b, out_b, p, to_b);
        ASSERT_EQ(answer_a.has_value(), answer_b.has_value()) << "one manager refuses what the other converts";
        // The ASSERT above has established that both refused or neither did. A shared refusal is
        // the agreement wanted here, so it counts, but there are no coordinates to compare.
        if (!answer_a) {
            ++converted;
            continue;
        }
        const auto ok_a = *answer_a;
        const auto ok_b = *answer_b;
        EXPECT_EQ(ok_a != 0, ok_b != 0);
        // Two zero answers agree, yet the point is not counted, because nothing was converted. If
        // all three points end here, the final check fails.
        if (ok_a == 0 || ok_b == 0)
            continue;
        // A billionth of a degree is about 0.1 mm on the ground (111 km * 1e-9), so the limit for
        // position matches the 1e-4 allowed for the height on the next lines.
        EXPECT_NEAR(out_a.x, out_b.x, 1e-9);
        EXPECT_NEAR(out_a.y, out_b.y, 1e-9);
        EXPECT_NEAR(out_a.z, out_b.z, 1e-4);
        ++converted;
    }
    // Without this a pair of managers that both answer 0 for all the points would pass without a
    // single coordinate having been compared.
    EXPECT_GT(converted, 0);
}

class TransformRoundTrip : public ::testing::TestWithParam<transform_case> {};

// For cases with extra_decimals the round trip is made twice: first at default precision, where
// just the text must be stable, then with more decimals, where the values must return too. The
// final conversions compare the typed text with T1, so a mistake that both writings share can
// still show up in the coordinates.
TEST_P(TransformRoundTrip, WritesReadsAndWritesTheSame)
{
    const transform_case& c = GetParam();
    const std::string t0 = transform_text(c);
    for (const write_settings& s : kSettings) {
        SCOPED_TRACE(std::string(c.label) + (s.mode == 0 ? " plain" : " extended") + (s.pretty ? " pretty" : ""));
        transform_reading first;
        ASSERT_TRUE(read_transform(t0, first));
        wkt_writer writer(s.mode);
        writer.set_pretty(s.pretty);
        // Default precision rounds these values: -0.08468 metre becomes -0.0847 and -0.0022578
        // arc-second becomes -0.00226. The result can no longer equal the first reading, so the
        // values are not compared at this stage, but rounding what is already rounded must change
        // nothing.
        if (c.extra_decimals > 0) {
            // At the default precision the text is still stable.
            const std::string rounded = writer.transformation_definition_to_string(first.manager, *first.definition);
            transform_reading again;
            ASSERT_TRUE(read_transform(rounded, again));
            EXPECT_EQ(writer.transformation_definition_to_string(again.manager, *again.definition), rounded);
            // Set after the rounded text is finished and before T1. It stays in force for T2 as
            // well, as both come from this writer, and ends with it at the close of the loop body.
            // Two more decimals are enough for rates such as -0.0015461.
            writer.set_extra_decimals(c.extra_decimals);
        }
        const std::string t1 = writer.transformation_definition_to_string(first.manager, *first.definition);
        ASSERT_FALSE(t1.empty());
        transform_reading second;
        ASSERT_TRUE(read_transform(t1, second));
        const std::string t2 = writer.transformation_definition_to_string(second.manager, *second.definition);
        EXPECT_EQ(t2, t1);
        // The definition has a name and an authority of its own, separate from those of the
        // method, so expect_same_transformation does not see them.
        EXPECT_EQ(first.definition->name(), second.definition->name());
        EXPECT_EQ(first.definition->get_authority(), second.definition->get_authority());
        // The pointers are used unchecked because read_transform accepts just a definition that
        // has a transformation.
        expect_same_transformation(*first.definition->get_transformation(), *second.definition->get_transformation(),
                                   c.mode_3_becomes_1);
        if (c.convert)
            expect_same_conversions(t0, t1);
    }
}

// Puts one PARAM_MT together. The optional rest follows the parameters directly and must bring its
// own leading comma, as in ,AUTHORITY["EPSG","9606"]; the parameters must not end in one.
std::string param_mt(const std::string& method, const std::string& parameters, const std::string& rest = "")
{
    return R"(PARAM_MT[")" + method + R"(",)" + parameters + rest + "]";
}

// The value is inserted as it stands: parameter("dx", "371") gives PARAMETER["dx",371]. A text
// value has to bring its own quotes, as the file names do. A unit adds a comma and the UNIT node,
// an empty one adds neither.
std::string parameter(const std::string& name, const std::string& value, const std::string& unit = "")
{
    return R"(PARAMETER[")" + name + R"(",)" + value + (unit.empty() ? "" : "," + unit) + "]";
}

// These strings are built at start-up in the order in which they stand in the file. kBadekasPoint,
// k1053Values and k1053Rates further down are made from them, so the units must stay above those
// constants.
const std::string kM = R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]])";
// The factor is the radians in one arc-second, 0.0174532925199433 / 3600.
const std::string kSec = R"(UNIT["arc-second",4.84813681109536E-06,AUTHORITY["EPSG","9104"]])";
const std::string kMicro = R"(UNIT["microradian",1E-06,AUTHORITY["EPSG","9109"]])";
// The factor equals that of kMicro; name and code are what tell a scale from an angle.
const std::string kPpm = R"(UNIT["parts per million",1E-06,AUTHORITY["EPSG","9202"]])";
// The factor is in seconds: 31556925.445 / 86400 is about 365.24219 days.
const std::string kYear = R"(UNIT["year",31556925.445,AUTHORITY["EPSG","1029"]])";
const std::string kEpsgDegreeUnit = R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]])";

// Gives the seven Helmert nodes in fixed order, without a comma at either end, so callers can join
// them freely. Translations are in metres, the scale in parts per million, and rotations in
// arc-seconds unless another angle unit is passed. The values are strings so that the digits reach
// the text as typed.
std::string seven_parameters(const char* dx, const char* dy, const char* dz, const char* ex, const char* ey,
                             const char* ez, const char* ppm, const std::string& angle = kSec)
{
    return parameter("dx", dx, kM) + "," + parameter("dy", dy, kM) + "," + parameter("dz", dz, kM) + "," +
           parameter("ex", ex, angle) + "," + parameter("ey", ey, angle) + "," + parameter("ez", ez, angle) + "," +
           parameter("ppm", ppm, kPpm);
}

// Ends in a comma on purpose: it is placed directly in front of the result of seven_parameters.
const std::string kBadekasPoint = parameter("cx", "3903453.1482", kM) + "," + parameter("cy", "368135.3134", kM) +
                                  "," + parameter("cz", "5012970.3051", kM) + ",";
// Kept apart from the rates so that the case without rates can use the same seven values alone.
// More decimals than the default precision writes, hence the extra_decimals of the cases that use
// it.
const std::string k1053Values = seven_parameters("-0.08468", "-0.01942", "0.03201", "0.0004254", "-0.0022578",
                                                 "-0.0024015", "0.00971");
// Begins with a comma because it is appended to k1053Values. The rates carry the same units as the
// values they change, with no unit per year.
const std::string k1053Rates = "," + parameter("rate_dx", "0.00142", kM) + "," + parameter("rate_dy", "0.00134", kM) +
                               "," + parameter("rate_dz", "0.0009", kM) + "," +
                               parameter("rate_ex", "-0.0015461", kSec) + "," +
                               parameter("rate_ey", "-0.001182", kSec) + "," +
                               parameter("rate_ez", "-0.0011551", kSec) + "," + parameter("rate_ppm", "0.000109", kPpm);

// Writes a 3 by 3 table of coefficients for each of A and B, to match dim = 3. The count of nine
// in the arrays and loops and the divisor 3 all depend on that dim and must change with it.
std::string polynomial_degree_2()
{
    std::string text = parameter("src_factor", "1e-05") + "," + parameter("tgt_factor", "1e-05") + "," +
                       parameter("dim", "3");
    // Listed with the power of v running fastest. The zeros at positions 5, 7 and 8 are u1v2, u2v1
    // and u2v2, the terms whose powers add up to more than 2, which leaves a polynomial of degree
    // 2.
    const char* a[] = {"0.5", "1.1", "0.01", "2.2", "0.02", "0", "0.03", "0", "0"};
    const char* b[] = {"-0.5", "0.7", "0.04", "1.3", "0.05", "0", "0.06", "0", "0"};
    for (int k = 0; k < 9; ++k) {
        // Position k splits into the power of u, k / 3, and the power of v, k % 3: k = 5 gives
        // u1v2. The constant term is the exception and is called A0, not Au0v0.
        const std::string index = "u" + std::to_string(k / 3) + "v" + std::to_string(k % 3);
        text += "," + parameter(k == 0 ? "A0" : "A" + index, a[k]);
    }
    for (int k = 0; k < 9; ++k) {
        const std::string index = "u" + std::to_string(k / 3) + "v" + std::to_string(k % 3);
        text += "," + parameter(k == 0 ? "B0" : "B" + index, b[k]);
    }
    return text;
}

// Puts the seven Helmert parameters and the polynomial into one PARAM_MT, which is how the
// polynomial gets its height transformation. The x_offset holds the latitude and the y_offset the
// longitude. With dim = 4 there are sixteen coefficients in each table.
std::string irish_polynomial()
{
    std::string text = seven_parameters("482.53", "-130.596", "564.557", "-1.042", "-0.214", "-0.631", "8.15") + "," +
                       parameter("x_offset", "53.5", kEpsgDegreeUnit) + "," + parameter("y_offset", "-7.7", kEpsgDegreeUnit) + "," +
                       parameter("src_factor", "0.1") + "," + parameter("tgt_factor", "3.6e-06") + "," +
                       parameter("dim", "4");
    // One loop fills both tables. Position k = 7 gives Au1v3 with 0.1 * 8 and Bu1v3 with -0.2 * 8.
    // The coefficients within a table all differ, so two that changed places would be noticed.
    for (char table : {'A', 'B'}) {
        for (int k = 0; k < 16; ++k) {
            const std::string name =
                k == 0 ? std::string(1, table) + "0"
                       : std::string(1, table) + "u" + std::to_string(k / 4) + "v" + std::to_string(k % 4);
            // std::to_string writes six decimals, which removes the binary remainder of the
            // product: 0.1 * 3 comes out as 0.300000. The text therefore holds short decimal
            // numbers.
            text += "," + parameter(name, std::to_string((table == 'A' ? 0.1 : -0.2) * (k + 1)));
        }
    }
    return text;
}

std::string ostn(const std::string& unit, const char* false_easting, const char* false_northing)
{
    // One string serves the forward and the inverse projection, so the last step undoes the first
    // exactly and just the grid shift remains. Changing a parameter in one place cannot separate
    // the two.
    const std::string projection =
        parameter("latitude_of_origin", "49") + "," + parameter("central_meridian", "-2") + "," +
        parameter("scale_factor", "0.9996012717") + "," + parameter("false_easting", false_easting) + "," +
        parameter("false_northing", false_northing) + "," + parameter("semi_major", "6378137", kM) + "," +
        parameter("semi_minor", "6356752.314245", kM);
    // The unit comes last in the CONCAT_MT, after the steps. The R"("...")" form keeps the quotes
    // around text values such as the file names. The cases built here switch convert off, so they
    // compare texts and objects but no converted points.
    return R"(CONCAT_MT[PARAM_MT["Transverse_Mercator",)" + projection + R"(],PARAM_MT["grid_shift",)" +
           parameter("coordinates", R"("topocentric")") + "," + parameter("interpolation_method", R"("bilinear")") +
           "," + parameter("file_format", R"("eednnd")") + "," + parameter("easting_difference_file", R"("ostn_e.grd")") +
           "," + parameter("northing_difference_file", R"("ostn_n.grd")") + R"(],INVERSE_MT["Transverse_Mercator",)" +
           projection + "]," + unit + "]";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, TransformRoundTrip,
    ::testing::Values(
        transform_case{"null", R"(PARAM_MT["null"])"},
        transform_case{"geocentric translations 61196",
                       param_mt("geocentric_translation", parameter("dx", "371", kM) + "," +
                                                              parameter("dy", "-112", kM) + "," +
                                                              parameter("dz", "434", kM))},
        transform_case{"position vector 61314",
                       param_mt("position_vector",
                                seven_parameters("446.448", "-125.157", "542.06", "0.15", "0.247", "0.842", "-20.489"),
                                R"(,AUTHORITY["EPSG","9606"])")},
        transform_case{"coordinate frame in microradians 15934",
                       param_mt("coordinate_frame",
                                seven_parameters("565.2369", "50.0087", "465.658", "1.9725", "-1.7004", "9.0677",
                                                 "4.0812", kMicro))},
        transform_case{"Molodensky-Badekas coordinate frame 61003",
                       param_mt("molodensky_badekas",
                                kBadekasPoint + seven_parameters("593.0297", "26.0038", "478.7534", "0.4069",
                                                                 "-0.3507", "1.8703", "4.0812"),
                                R"(,AUTHORITY["EPSG","9636"])")},
        transform_case{"Molodensky-Badekas position vector",
                       param_mt("molodensky_badekas",
                                kBadekasPoint + seven_parameters("593.0297", "26.0038", "478.7534", "-0.4069",
                                                                 "0.3507", "-1.8703", "4.0812"),
                                R"(,AUTHORITY["EPSG","1063"])")},
        transform_case{"time-dependent position vector mode 1",
                       param_mt("time_dependent_position_vector",
                                k1053Values + k1053Rates + "," + parameter("t_0", "1994", kYear) + "," +
                                    parameter("t_trans", "2013.9", kYear)),
                       false, 2},
        transform_case{"time-dependent coordinate frame mode 1",
                       param_mt("time_dependent_coordinate_frame",
                                k1053Values + k1053Rates + "," + parameter("t_0", "1994", kYear) + "," +
                                    parameter("t_trans", "2013.9", kYear)),
                       false, 2},
        transform_case{"time-dependent position vector mode 2",
                       param_mt("time_dependent_position_vector",
                                k1053Values + k1053Rates + "," + parameter("t_0", "1994", kYear)),
                       false, 2},
        transform_case{"time-dependent mode 3 without rates",
                       param_mt("time_dependent_position_vector",
                                k1053Values + "," + parameter("t_0", "1994", kYear) + "," +
                                    parameter("t_trans", "2013.9", kYear)),
                       true, 2},
        transform_case{"polynomial degree 2", param_mt("polynomial_transformation", polynomial_degree_2())},
        transform_case{"Irish polynomial with Helmert",
                       param_mt("polynomial_transformation", irish_polynomial(),
                                R"(,AREA["Ireland",BBOX[-10.6,-5.3,51.3,55.5]])")},
        transform_case{"standard Molodensky",
                       param_mt("standard_molodensky", parameter("dx", "84.87", kM) + "," +
                                                           parameter("dy", "96.49", kM) + "," +
                                                           parameter("dz", "116.95", kM))},
        transform_case{"abridged Molodensky",
                       param_mt("abridged_molodensky", parameter("dx", "84.87", kM) + "," +
                                                           parameter("dy", "96.49", kM) + "," +
                                                           parameter("dz", "116.95", kM))},
        transform_case{"iterative Molodensky",
                       param_mt("iterative_molodensky", parameter("dx", "84.87", kM) + "," +
                                                            parameter("dy", "96.49", kM) + "," +
                                                            parameter("dz", "116.95", kM))},
        transform_case{"geographic offsets 2D",
                       param_mt("geographic_offset_2d",
                                parameter("ex", "-0.0006944", kEpsgDegreeUnit) + "," + parameter("ey", "0.0013889", kEpsgDegreeUnit))},
        transform_case{"geographic offsets 3D",
                       param_mt("geographic_offset_3d", parameter("ex", "-0.0006944", kEpsgDegreeUnit) + "," +
                                                            parameter("ey", "0.0013889", kEpsgDegreeUnit) + "," +
                                                            parameter("dz", "-4.2", kM))},
        transform_case{"Norway option 1", param_mt("norway_offshore_interpolation", parameter("option", "1"))},
        transform_case{"Norway option 3", param_mt("norway_offshore_interpolation", parameter("option", "3"))},
        transform_case{"NADCON 61004",
                       param_mt("NADCON", parameter("latitude_difference_file", R"("n_slope.las")") + "," +
                                              parameter("longitude_difference_file", R"("n_slope.los")")), false, 0, false},
        transform_case{"NTv2 61692 with accuracy",
                       param_mt("NTV2", parameter("latitude_and_longitude_difference_file", R"("QUE27-98.gsb")") +
                                            "," + parameter("transformation_accuracy", "1.5", kM),
                                R"(,AUTHORITY["EPSG","9615"])"), false, 0, false},
        transform_case{"OSTN-style in metres", ostn(kM, "400000", "-100000"), false, 0, false},
        transform_case{"OSTN-style in feet",
                       ostn(R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])", "1312335.958", "-328083.99"), false, 0, false}), label_name());

}  // namespace
}  // namespace Zav::geo2::wkt
