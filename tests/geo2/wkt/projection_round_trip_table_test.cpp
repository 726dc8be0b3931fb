// Grid points far off a method's map and geographic positions far from its
// area, on the set-ups of the EPSG guidance note's worked examples (the GIGS
// definitions where the note has none: transverse Mercator south, Albers
// south, polyconic), bare and through a coordinate manager read from WKT.
// Each input is refused with undefined_result, or its answer maps back: a
// reverse answer forward to the input within 1 m (1e-6 of its distance from
// the image of the origin far out; whole turns aside on a periodic axis), a
// forward answer back to the input within 2e-7 rad. The table pins which of
// the two each input gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "geo2/crs/coordinate_manager.h"
#include "geo2/engine/operations/operation_errors.h"
#include "geo2/engine/projections/albers_equal_area.h"
#include "geo2/engine/projections/american_polyconic.h"
#include "geo2/engine/projections/cassini_soldner.h"
#include "geo2/engine/projections/hotine_oblique_mercator.h"
#include "geo2/engine/projections/lambert_conic_conformal.h"
#include "geo2/engine/projections/mercator.h"
#include "geo2/engine/projections/new_zealand_map_grid.h"
#include "geo2/engine/projections/transverse_mercator.h"
#include "geo2/engine/projections/transverse_mercator_south.h"
#include "geo2/wkt/wkt_reader.h"

namespace Zav::geo2::wkt::round_trip_table {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Metres in a US survey foot, 1200/3937. The Texas and Michigan false eastings of 2000000 ft
// become 609601.2192 m with it.
constexpr double kUsFoot = 0.3048006096012192;

// Returns decimal degrees, not radians, so callers still multiply by kDeg: dms(27, 50, 0) is
// 27.8333. A minus sign belongs outside the call, because dms(-84, 20, 0) would add the minutes
// towards zero and give -83.667 instead of -84.333.
double dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

// The numbers here and in the next functions are the semi-major axis in metres and the inverse
// flattening.
datum_ellipsoid clarke1866() { return datum_ellipsoid("Clarke 1866", 6378206.4, 294.9786982); }
datum_ellipsoid international1924() { return datum_ellipsoid("International 1924", 6378388, 297); }
datum_ellipsoid krassowsky1940() { return datum_ellipsoid("Krassowsky 1940", 6378245, 298.3); }
datum_ellipsoid airy1830() { return datum_ellipsoid("Airy 1830", 6377563.396, 299.3249646); }
datum_ellipsoid grs1980() { return datum_ellipsoid("GRS 1980", 6378137, 298.257222101); }
datum_ellipsoid wgs84() { return datum_ellipsoid("WGS 84", 6378137, 298.257223563); }
datum_ellipsoid everest1967() { return datum_ellipsoid("Everest 1830 (1967 Definition)", 6377298.556, 300.8017); }
datum_ellipsoid clarke1858_links()
{
    // Both axes are given in feet and divided by 0.66, the feet in one link, so the semi-major
    // axis is about 31706588 links. Every grid number of the Cassini set-up, its row offsets
    // included, is therefore in links.
    return datum_ellipsoid("Clarke 1858", ellipsoid::from_semi_minor_axis(20926348 / 0.66, 20855233 / 0.66));
}

using maker = std::function<std::unique_ptr<map_projection>()>;

// The set-ups.
std::unique_ptr<map_projection> lcc_1sp_jamaica()  // 9801
{
    // A vertex holding a position has the longitude in x and the latitude in y, both in radians.
    // The natural origin comes first, then the false origin, then the scale factor.
    return std::make_unique<lambert_conic_conformal_1sp>(clarke1866(), vertex{-77 * kDeg, 18 * kDeg, 0},
                                                         vertex{250000, 150000, 0}, 1.0);
}
std::unique_ptr<map_projection> lcc_2sp_texas()  // 9802
{
    // The last two arguments are the standard parallels, 28°23' and 30°17', in radians like the
    // origin.
    return std::make_unique<lambert_conic_conformal_2sp>(clarke1866(), vertex{-99 * kDeg, dms(27, 50, 0) * kDeg, 0},
                                                         vertex{2000000 * kUsFoot, 0, 0}, 1.0,
                                                         dms(28, 23, 0) * kDeg, dms(30, 17, 0) * kDeg);
}
std::unique_ptr<map_projection> lcc_2sp_belgium()  // 9803
{
    // The origin latitude is the pole, so the natural origin is the apex of the cone itself. The
    // rows for this cone depend on that, as their offsets are measured from the image of the
    // natural origin.
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(
        international1924(), vertex{dms(4, 21, 24.983) * kDeg, 90 * kDeg, 0}, vertex{150000.01, 5400088.44, 0},
        1.0, dms(49, 50, 0) * kDeg, dms(51, 10, 0) * kDeg);
}
std::unique_ptr<map_projection> lcc_2sp_michigan()  // 1051
{
    // The west longitude is negated after dms() has added up its parts.
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(
        clarke1866(), vertex{-dms(84, 20, 0) * kDeg, dms(43, 19, 0) * kDeg, 0}, vertex{2000000 * kUsFoot, 0, 0}, 1.0,
        dms(44, 11, 0) * kDeg, dms(45, 42, 0) * kDeg);
}
std::unique_ptr<map_projection> tm_bng()  // 9807, British National Grid
{
    return std::make_unique<transverse_mercator>(airy1830(), vertex{-2 * kDeg, 49 * kDeg, 0},
                                                 vertex{400000, -100000, 0}, 0.9996012717);
}
std::unique_ptr<map_projection> tm_south_lo21()  // 9808, GIGS Lo21
{
    return std::make_unique<transverse_mercator_south>(grs1980(), vertex{21 * kDeg, 0, 0}, vertex{0, 0, 0}, 1.0);
}
std::unique_ptr<map_projection> cassini_trinidad()  // 9806
{
    // The false origin, like the ellipsoid's axes, is in links.
    return std::make_unique<cassini_soldner>(clarke1858_links(),
                                             vertex{-dms(61, 20, 0) * kDeg, dms(10, 26, 30) * kDeg, 0},
                                             vertex{430000, 325000, 0}, 1.0);
}
std::unique_ptr<map_projection> albers_australia()  // 9822, GIGS Australian Albers
{
    // With both parallels in the south the cone closes towards the south, which is why its row in
    // the table goes to a negative northing, past the apex.
    return std::make_unique<albers_equal_area>(grs1980(), vertex{132 * kDeg, 0, 0}, vertex{0, 0, 0}, 1.0,
                                               -18 * kDeg, -36 * kDeg);
}
std::unique_ptr<map_projection> mercator_b_caspian()  // 9805
{
    // Two plain angles, the longitude and then the standard parallel, choose the variant B
    // constructor. Variant C below passes a whole origin first, so its northings start from 42°
    // and not from the equator.
    return std::make_unique<mercator>(krassowsky1940(), 51 * kDeg, 42 * kDeg, vertex{0, 0, 0});
}
std::unique_ptr<map_projection> mercator_c_caspian()  // 1044
{
    return std::make_unique<mercator>(krassowsky1940(), vertex{51 * kDeg, 42 * kDeg, 0}, 42 * kDeg, vertex{0, 0, 0});
}
std::unique_ptr<map_projection> nzmg()  // 9811
{
    return std::make_unique<new_zealand_map_grid>(international1924(), vertex{173 * kDeg, -41 * kDeg, 0},
                                                  vertex{2510000, 6023150, 0}, 1.0);
}
std::unique_ptr<map_projection> polyconic_brazil()  // 9818, GIGS Brazil Polyconic
{
    return std::make_unique<american_polyconic>(grs1980(), vertex{-54 * kDeg, 0, 0}, vertex{5000000, 10000000, 0},
                                                1.0);
}
std::unique_ptr<map_projection> hotine_a_borneo()  // 9812
{
    // A false origin given as a vertex selects variant A. The last two arguments are the azimuth
    // of the central line and the rectified grid angle.
    return std::make_unique<hotine_oblique_mercator>(everest1967(), vertex{115 * kDeg, 4 * kDeg, 0}, vertex{0, 0, 0},
                                                     0.99984, dms(53, 18, 56.9537) * kDeg,
                                                     dms(53, 7, 48.3685) * kDeg);
}
std::unique_ptr<map_projection> hotine_b_borneo()  // 9815
{
    // The same line and angles as variant A, but false coordinates given as two plain numbers
    // select variant B, where they belong to the projection centre.
    return std::make_unique<hotine_oblique_mercator>(everest1967(), vertex{115 * kDeg, 4 * kDeg, 0}, 590476.87,
                                                     442857.65, 0.99984, dms(53, 18, 56.9537) * kDeg,
                                                     dms(53, 7, 48.3685) * kDeg);
}
// The manager set-ups, bare (for their periods and origins) and as WKT.
std::unique_ptr<map_projection> lcc_2sp_france()
{
    // Must agree number for number with kFranceWkt. The test takes the central longitude, origin
    // latitude and period from this bare projection even when the conversion itself goes through
    // the manager.
    return std::make_unique<lambert_conic_conformal_2sp>(wgs84(), vertex{3 * kDeg, 46.5 * kDeg, 0},
                                                         vertex{700000, 6600000, 0}, 1.0, 49 * kDeg, 44 * kDeg);
}
std::unique_ptr<map_projection> hotine_azimuth_90()
{
    // Must match kHotine90Wkt in the same way. With a rectified grid angle of 90° the central line
    // runs along the easting axis.
    return std::make_unique<hotine_oblique_mercator>(wgs84(), vertex{19.0485718 * kDeg, 47.1443937 * kDeg, 0},
                                                     650000.0, 200000.0, 0.99993, 90 * kDeg, 90 * kDeg);
}

// The raw strings spare the escaping of the many quotes. This must stay above the two WKT
// constants below, which read it through projcs() while they are initialised; constants within one
// source file are initialised in the order they are written.
const std::string kGeogcs = R"wkt(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)wkt"
                            R"wkt(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])wkt";

// The parameters must end with a comma, because the UNIT clause is joined straight on.
std::string projcs(const std::string& name, const std::string& method, const std::string& parameters)
{
    return "PROJCS[\"" + name + "\"," + kGeogcs + ",PROJECTION[\"" + method + "\"]," + parameters +
           "UNIT[\"metre\",1]]";
}

// Rows hold the address of this string, so it has to live for the whole run, as a constant at
// namespace scope does.
const std::string kFranceWkt =
    projcs("France-like LCC", "Lambert_Conformal_Conic_2SP",
           R"wkt(PARAMETER["standard_parallel_1",49],PARAMETER["standard_parallel_2",44],)wkt"
           R"wkt(PARAMETER["latitude_of_origin",46.5],PARAMETER["central_meridian",3],)wkt"
           R"wkt(PARAMETER["false_easting",700000],PARAMETER["false_northing",6600000],)wkt");
const std::string kHotine90Wkt =
    projcs("Hotine azimuth 90", "Hotine_Oblique_Mercator_Azimuth_Center",
           R"wkt(PARAMETER["latitude_of_center",47.1443937],PARAMETER["longitude_of_center",19.0485718],)wkt"
           R"wkt(PARAMETER["azimuth",90],PARAMETER["rectified_grid_angle",90],PARAMETER["scale_factor",0.99993],)wkt"
           R"wkt(PARAMETER["false_easting",650000],PARAMETER["false_northing",200000],)wkt");

enum class outcome { refused, answered };

struct table_row {
    std::string name;
    maker make;
    // Only the address is kept, so copying a row is cheap and leaves it pointing at the same
    // constant text.
    const std::string* wkt;  // through a manager read from this text; else bare
    bool reverse;            // a grid offset reversed; else a geographic position projected
    vertex input;            // metres from the image of the natural origin, or (λ°, φ°)
    outcome expected;
};

std::vector<table_row> rows()
{
    const outcome refused = outcome::refused, answered = outcome::answered;
    std::vector<table_row> table;
    const std::pair<const char*, maker> cones[] = {{"LCC 1SP Jamaica", lcc_1sp_jamaica},
                                                   {"LCC 2SP Texas", lcc_2sp_texas},
                                                   {"LCC 2SP Belgium", lcc_2sp_belgium},
                                                   {"LCC 2SP Michigan", lcc_2sp_michigan}};
    // The Belgian cone has its apex at the false origin's pole: far to the
    // north-east lie images of points near the south pole.
    for (const auto& [name, make] : cones) {
        // The comparison needs a std::string, as two char pointers would compare by address. A
        // cone's map spans n·180° either side of its central meridian. The Belgian n is about
        // 0.772, so it reaches 138.9°, and an offset of (1e8, 1e8) from its apex lies at 135°,
        // just inside. Michigan reaches only about 127°, and the flatter cones less, so they
        // refuse.
        const bool belgium = std::string(name) == "LCC 2SP Belgium";
        table.push_back({std::string(name) + " reverse (1e8, 1e8)", make, nullptr, true, {1e8, 1e8, 0},
                         belgium ? answered : refused});
        // Straight north of the origin and beyond the apex, the point lies half a turn from the
        // central meridian, which no cone with n below 1 covers. The 3e7 row below is still past
        // the apex for all four.
        table.push_back({std::string(name) + " reverse (0, 1e8)", make, nullptr, true, {0, 1e8, 0}, refused});
        table.push_back({std::string(name) + " reverse (0, 3e7)", make, nullptr, true, {0, 3e7, 0}, refused});
        table.push_back({std::string(name) + " reverse (1e12, 1e12)", make, nullptr, true, {1e12, 1e12, 0},
                         belgium ? answered : refused});
    }
    // The transverse Mercator rows are answered because the meridian closes on itself: 3e7 m is
    // about three quarters of its 4e7 m turn. The polyconic point at longitude 96 is 150° from the
    // central meridian at -54.
    const std::vector<table_row> others = {
        {"TM BNG reverse (0, 3e7)", tm_bng, nullptr, true, {0, 3e7, 0}, answered},
        {"TM south Lo21 reverse (0, 3e7)", tm_south_lo21, nullptr, true, {0, 3e7, 0}, answered},
        {"Cassini Trinidad reverse (1e8, 0)", cassini_trinidad, nullptr, true, {1e8, 0, 0}, refused},
        {"Cassini Trinidad reverse (0, 1e8)", cassini_trinidad, nullptr, true, {0, 1e8, 0}, refused},
        {"Cassini Trinidad reverse (3e7, 0)", cassini_trinidad, nullptr, true, {3e7, 0, 0}, refused},
        {"Albers south reverse (0, -3e7)", albers_australia, nullptr, true, {0, -3e7, 0}, refused},
        {"Mercator B reverse (0, 1e8)", mercator_b_caspian, nullptr, true, {0, 1e8, 0}, refused},
        {"Mercator C reverse (0, 1e8)", mercator_c_caspian, nullptr, true, {0, 1e8, 0}, refused},
        {"manager LCC 2SP France reverse (1e8, 1e8)", lcc_2sp_france, &kFranceWkt, true, {1e8, 1e8, 0}, refused},
        {"manager Hotine azimuth 90 reverse (0, 1e8)", hotine_azimuth_90, &kHotine90Wkt, true, {0, 1e8, 0},
         refused},
        {"NZMG forward north pole", nzmg, nullptr, false, {173, 90, 0}, refused},
        {"NZMG forward (0, -40.75)", nzmg, nullptr, false, {0, -40.75, 0}, refused},
        {"polyconic Brazil forward north pole", polyconic_brazil, nullptr, false, {-54, 90, 0}, answered},
        {"polyconic Brazil forward (96, 34)", polyconic_brazil, nullptr, false, {96, 34, 0}, refused},
        {"Cassini Trinidad forward (0, -40.75)", cassini_trinidad, nullptr, false, {0, -40.75, 0}, refused},
        {"Hotine A Borneo forward north pole", hotine_a_borneo, nullptr, false, {115, 90, 0}, answered},
        {"Hotine A Borneo forward south pole", hotine_a_borneo, nullptr, false, {115, -90, 0}, answered},
        {"Hotine B Borneo forward north pole", hotine_b_borneo, nullptr, false, {115, 90, 0}, answered},
        {"Hotine B Borneo forward south pole", hotine_b_borneo, nullptr, false, {115, -90, 0}, answered},
    };
    table.insert(table.end(), others.begin(), others.end());
    return table;
}

// One turn of the grid along its periodic axis (zero where it does not
// repeat): longitude for Mercator, the meridian for transverse Mercator, u
// along the central line for Hotine.
vertex period_of(const map_projection& p)
{
    // Each branch projects two points a quarter turn apart and multiplies by 4, or computes the
    // turn from the projection's constants. A full turn could not be measured directly, since its
    // ends are the same place.
    vertex a, b;
    const double lambda0 = p.central_longitude();
    if (dynamic_cast<const mercator*>(&p) != nullptr) {
        p.apply(a, {lambda0, 0, 0});
        p.apply(b, {lambda0 + kPi / 2, 0, 0});
        return {4 * (b.x - a.x), 0, 0};
    }
    if (dynamic_cast<const transverse_mercator_base*>(&p) != nullptr) {
        p.apply(a, {lambda0, 0, 0});
        // Equator to pole is a quarter of the meridian. If northings run the other way the result
        // is negative, which does no harm: the caller's count of turns changes sign with it.
        p.apply(b, {lambda0, kPi / 2, 0});
        return {0, 4 * (b.y - a.y), 0};
    }
    if (const auto* h = dynamic_cast<const hotine_oblique_mercator*>(&p)) {
        // The turn is a length along the central line, which the rectified grid angle then tilts
        // onto the axes: its sine goes to the easting and its cosine to the northing. At 90°
        // practically the whole turn is easting.
        const double turn = 2 * kPi * h->a_factor() * h->axis_factors().x;
        return {turn * std::sin(h->rectified_grid_angle()), turn * std::cos(h->rectified_grid_angle()), 0};
    }
    // A zero period tells the caller to compare without taking off any turns.
    return {};
}

// One direction of a row's conversions, bare or through the manager;
// positions in radians either way.
class converter {
public:
    // The bare projection is built for manager rows too, because the test asks it for the origin
    // and the period. Reading projection_ in the second initialiser works only because it is
    // declared before reverse_.
    explicit converter(const table_row& row) : projection_(row.make()), reverse_(projection_->inverse())
    {
        if (row.wkt == nullptr)
            return;
        wkt_reader reader;
        // The steps run in this order and stop at the first failure, as a request can only be made
        // by name once the reader has put the system into the manager. The two requests are one
        // pair with source and target exchanged.
        built_ = reader.create_survey_crs(wkt_object(*row.wkt), manager_, true) &&
                 manager_.make_request_by_names(to_grid_, "WGS 84", 0x0212, "WGS 84", 0x1014) &&
                 manager_.make_request_by_names(to_geographic_, "WGS 84", 0x1014, "WGS 84", 0x0212);
        message_ = reader.message();
        // Set even when the building failed, so that ready() reports the failure instead of
        // treating the row as a bare one.
        through_manager_ = true;
    }
    bool ready() const { return !through_manager_ || built_; }
    const std::string& message() const { return message_; }
    const map_projection& projection() const { return *projection_; }

    vertex forward(const vertex& p)
    {
        vertex out;
        if (!through_manager_) {
            projection_->apply(out, p);
            return out;
        }
        // The manager works in degrees on its geographic side while the test works in radians,
        // hence the division here and the multiplication in reverse().
        const std::uint16_t status = manager_.convert(out, {p.x / kDeg, p.y / kDeg, p.z}, to_grid_);
        // Any other status becomes the exception that the bare projections throw, so the test
        // catches a refusal in one way for both kinds of row.
        if (status != 0x000F)
            throw undefined_result(p, "not a valid result");
        return out;
    }
    vertex reverse(const vertex& g)
    {
        vertex out;
        if (!through_manager_) {
            reverse_->apply(out, g);
            return out;
        }
        const std::uint16_t status = manager_.convert(out, g, to_geographic_);
        if (status != 0x000F)
            throw undefined_result(g, "not a valid result");
        return {out.x * kDeg, out.y * kDeg, out.z};
    }

private:
    // Keep this above reverse_: members are initialised in the order of declaration, and the
    // inverse is made from the projection.
    std::unique_ptr<map_projection> projection_;
    std::unique_ptr<transform> reverse_;
    coordinate_manager manager_;
    conversion_request to_grid_, to_geographic_;
    bool through_manager_ = false;
    bool built_ = false;
    std::string message_;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// table_row. Without it a failing row would be printed as raw bytes.
void PrintTo(const table_row& row, std::ostream* out) { *out << row.name; }

class projection_round_trip_table : public ::testing::TestWithParam<table_row> {};

TEST_P(projection_round_trip_table, refused_or_mapped_back)
{
    const table_row& row = GetParam();
    converter c(row);
    ASSERT_TRUE(c.ready()) << c.message();
    if (row.reverse) {
        const map_projection& p = c.projection();
        // The image already contains the false origin, so the row's offset can simply be added to
        // it. It stands outside the try block: a refusal at the projection's own centre is an
        // error in the set-up and must fail the test, not count as an expected refusal.
        const vertex centre = c.forward({p.central_longitude(), p.natural_origin().y, 0});
        const vertex g{centre.x + row.input.x, centre.y + row.input.y, 0};
        vertex answer;
        try {
            answer = c.reverse(g);
        } catch (const undefined_result&) {
            RecordProperty("outcome", "refused");
            // A refusal ends the row whether it was expected or not, since there is no answer to
            // map back.
            EXPECT_EQ(row.expected, outcome::refused) << "refused";
            return;
        }
        // An expectation and not an assertion, so an answer that should have been refused still
        // goes through the round trip and the report shows how far off it is.
        EXPECT_EQ(row.expected, outcome::answered)
            << "answered (" << answer.x / kDeg << "°, " << answer.y / kDeg << "°)";
        vertex again;
        try {
            // An answer that cannot be projected again is a failure of its own kind, whatever
            // outcome the row expects.
            again = c.forward(answer);
        } catch (const undefined_result&) {
            ADD_FAILURE() << "the answer (" << answer.x / kDeg << "°, " << answer.y / kDeg
                          << "°) does not project";
            return;
        }
        double dx = again.x - g.x, dy = again.y - g.y;
        const vertex turn = period_of(p);
        const double turn2 = turn.x * turn.x + turn.y * turn.y;
        if (turn2 > 0) {
            // Projects the difference onto the turn and rounds to whole turns. With a turn of (0,
            // 4e7) and a difference of (0, -4e7), k is -1 and taking off k turns leaves zero. The
            // check on turn2 keeps a projection without a period from dividing by zero.
            const double k = std::round((dx * turn.x + dy * turn.y) / turn2);
            dx -= k * turn.x;
            dy -= k * turn.y;
        }
        const double reach = std::hypot(row.input.x, row.input.y);
        // Recorded before the comparison, so the test report holds the measured distance for
        // failing rows as well.
        RecordProperty("outcome", (::testing::Message() << "(" << answer.x / kDeg << "°, " << answer.y / kDeg
                                                        << "°), back " << std::hypot(dx, dy) << " m off")
                                      .GetString());
        // The limit grows with the offset: 3e7 m allows 30 m, and (1e12, 1e12) allows about 1.4e6
        // m. The floor of 1 would take over for offsets shorter than 1e6.
        EXPECT_LE(std::hypot(dx, dy), std::fmax(1.0, 1e-6 * reach))
            << "(" << answer.x / kDeg << "°, " << answer.y / kDeg << "°) projects to (" << again.x << ", "
            << again.y << ")";
        return;
    }
    const vertex p{row.input.x * kDeg, row.input.y * kDeg, 0};
    vertex grid;
    try {
        grid = c.forward(p);
    } catch (const undefined_result&) {
        RecordProperty("outcome", "refused");
        EXPECT_EQ(row.expected, outcome::refused) << "refused";
        return;
    }
    EXPECT_EQ(row.expected, outcome::answered) << "answered (" << grid.x << ", " << grid.y << ")";
    vertex back;
    try {
        back = c.reverse(grid);
    } catch (const undefined_result&) {
        ADD_FAILURE() << "the answer (" << grid.x << ", " << grid.y << ") does not reverse";
        return;
    }
    // At a pole every longitude is the same point, so only the latitude is compared. The exact
    // comparison holds because 90 * kDeg rounds to the same double as kPi / 2.
    const bool pole = std::fabs(p.y) == kPi / 2;
    // The remainder folds the difference into -π to π, so 180° and -180° count as equal. The
    // cosine turns it into a distance on the sphere: 0.1 rad of longitude at 60° counts as 0.05.
    const double east = pole ? 0.0 : std::remainder(back.x - p.x, 2 * kPi) * std::cos(p.y);
    RecordProperty("outcome", (::testing::Message() << "(" << grid.x << ", " << grid.y << "), back "
                                                    << std::hypot(back.y - p.y, east) << " rad off")
                                  .GetString());
    // On the ground 2e-7 rad is about 1.3 m, close to the 1 m floor used for the reverse rows.
    EXPECT_LE(std::hypot(back.y - p.y, east), 2e-7)
        << "(" << grid.x << ", " << grid.y << ") reverses to (" << back.x / kDeg << "°, " << back.y / kDeg << "°)";
}

// Test names may hold only letters, digits and underscores, so "NZMG forward (0, -40.75)" becomes
// "NZMG_forward__0___40_75_". Row names must still differ after this replacement, because
// GoogleTest rejects duplicates. The cast is needed since std::isalnum is undefined for negative
// char values.
INSTANTIATE_TEST_SUITE_P(far_inputs, projection_round_trip_table, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<table_row>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
}  // namespace Zav::geo2::wkt::round_trip_table
