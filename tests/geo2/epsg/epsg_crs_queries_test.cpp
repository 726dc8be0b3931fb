// CRS and datum queries on the real dataset: version, kinds, realization
// epochs, the datum behind a CRS, vertical CRSs by unit and direction,
// projected candidates by method; and the base chains that lead to the
// geocentric, geographic 3D and 2D CRSs and the transformations between
// geocentric CRSs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/geo2/epsg/epsg_test_support.h"

namespace Zav::geo2 {
namespace {

using pair_list = epsg_dataset::code_pair_list;

// The text argument is preset to "before", so the second check proves that the call overwrites it
// and does not merely return the number.
TEST(EpsgCrsQueries, DatasetVersion)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    std::string text = "before";
    EXPECT_DOUBLE_EQ(dataset->dataset_version(text), 9.6);
    EXPECT_EQ(text, "EPSG Geodetic Database v9.6, Release Date: 2019-02-21");
}

// An unknown code is an ordinary answer here, not a failure: the kind comes back as an empty
// string and the epoch as 0. INT64_MIN is included as the lowest possible key.
TEST(EpsgCrsQueries, KindsAndEpochs)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    EXPECT_EQ(dataset->crs_kind(4979), "geographic 3D");
    EXPECT_EQ(dataset->crs_kind(4326), "geographic 2D");
    EXPECT_EQ(dataset->crs_kind(32631), "projected");
    EXPECT_EQ(dataset->crs_kind(999999), "");
    EXPECT_EQ(dataset->crs_kind(INT64_MIN), "");

    // The epoch is a bare year cut from the stored text, so "1994-11-24" gives 1994. A return of 0
    // covers both a datum without an epoch and a datum that does not exist, so callers cannot tell
    // the two apart.
    const struct {
        std::int64_t datum;
        int epoch;
    } epochs[] = {
        {6258, 1989},
        {1035, 1994},  // stored "1994-11-24"
        {6326, 0},     // none stored
        {0, 0},
        {999999, 0},
    };
    for (const auto& c : epochs)
        EXPECT_EQ(dataset->datum_realization_epoch(c.datum), c.epoch) << c.datum;
}

TEST(EpsgCrsQueries, DatumOfCrs)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // A system without a datum of its own takes the one of its base, and a compound system first
    // steps to its horizontal part. For 7405 the path is 27700, then 4277, then datum 6277. Where
    // that path breaks off the result is 0, as for codes that are zero or negative.
    const struct {
        std::int64_t crs, datum;
    } cases[] = {
        {4326, 6326},   // its own
        {32631, 6326},  // through its base
        {7405, 6277},   // compound: horizontal 27700, base 4277
        {5498, 0},      // compound whose horizontal 4269 has no base
        {6697, 1128},   // horizontal 6668 rests on the 3D 6667
        {0, 0},
        {-32631, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataset->datum_of_crs(c.crs), c.datum) << c.crs;
    // The reverse lookup answers only when it is unambiguous. One matching 2D system gives its
    // code, while several give 0 and not the first one found.
    EXPECT_EQ(dataset->geographic_2d_crs_of_datum(6258), 4258);
    EXPECT_EQ(dataset->geographic_2d_crs_of_datum(6171), 0);  // more than one
    EXPECT_EQ(dataset->geographic_2d_crs_of_datum(0), 0);
}

TEST(EpsgCrsQueries, VerticalCrsByUnitAndDirection)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Datum 5103 has separate systems for metres up, metres down and US survey feet up, so unit
    // and direction both matter. Datum 5152 gives 5754 whichever direction is asked for.
    const struct {
        std::int64_t datum, unit;
        bool up;
        std::int64_t crs;
    } cases[] = {
        {5103, 9001, true, 5703},  {5103, 9001, false, 6357}, {5103, 9003, true, 6360},
        {5152, 9095, true, 5754},  {5152, 9095, false, 5754}, {0, 9001, true, 0},
        {999999, 9001, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataset->find_vertical_crs_code(c.datum, c.unit, c.up), c.crs) << c.datum << " " << c.unit;
    // Directions are exact: lower case adds no coordinate-system condition,
    // and the datum has several CRSs.
    EXPECT_EQ(dataset->vertical_crs_by_datum(5103, "up", 9001), 0);
    EXPECT_EQ(dataset->vertical_crs_by_datum(5103, "UP", 9001), 5703);
    // An unrecognised direction is ignored, not rejected, so this lookup still succeeds, whereas
    // the same leniency leaves "up" on datum 5103 ambiguous and gives 0.
    EXPECT_EQ(dataset->vertical_crs_by_datum(5152, "sideways", 9095), 5754);
}

TEST(EpsgCrsQueries, ProjectedCandidatesByMethod)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Each candidate is a projected CRS code followed by the code of its conversion. The
    // conversion's method is what the method list filters on, which the loop below confirms
    // through the conversion cache.
    const epsg_dataset::code_pair utm32{25832, 16032};
    const pair_list once = dataset->projected_crs_candidates(4258, {9807});
    EXPECT_NE(std::find(once.begin(), once.end(), utm32), once.end());
    for (const auto& [crs, conversion] : once) {
        EXPECT_LT(crs, 32767);
        EXPECT_EQ(dataset->conversion_methods().at(conversion), 9807);
    }
    // The result is a list, not a set: a method named twice contributes its candidates twice, so
    // callers that need unique systems must pass unique methods.
    const pair_list twice = dataset->projected_crs_candidates(4258, {9807, 9807});
    EXPECT_EQ(twice.size(), 2 * once.size());
    EXPECT_EQ(std::count(twice.begin(), twice.end(), utm32), 2);
    EXPECT_TRUE(dataset->projected_crs_candidates(4258, {}).empty());
    EXPECT_TRUE(dataset->projected_crs_candidates(0, {9807}).empty());
    // 3038 (ETRS89 / TM26, a deprecated transverse Mercator on 4258) is
    // never a candidate.
    for (const auto& [crs, conversion] : twice)
        EXPECT_NE(crs, 3038);
}

TEST(EpsgCrsChains, GeocentricCrsOfEachKind)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // The kind is taken from the caller and not looked up, so 4326 with an empty or wrong kind
    // gives 0. A pair is recorded only when the path crosses from a 2D system to the geocentric
    // one. For 32631 it therefore starts at the base 4326, not at the projected code.
    const struct {
        std::int64_t code;
        std::string kind;
        std::int64_t geocentric;
        pair_list pairs;
    } cases[] = {
        {4326, "geographic 2D", 4978, {{4326, 4978}}},
        {4979, "geographic 3D", 4978, {}},
        {4978, "geocentric", 4978, {}},
        {32631, "projected", 4978, {{4326, 4978}}},
        {7405, "compound", 0, {}},  // 4277 has no base
        {7084, "geographic 2D", 0, {}},  // its chain ends at the 3D 4965
        {4326, "", 0, {}},
        {4326, "vertical", 0, {}},
        {0, "geocentric", 0, {}},
    };
    for (const auto& c : cases) {
        // The seed pair shows that results are appended and existing entries kept, also when the
        // lookup returns 0.
        pair_list pairs{{1, 2}};
        EXPECT_EQ(dataset->geocentric_crs_code(c.code, c.kind, pairs), c.geocentric) << c.code << " " << c.kind;
        pair_list expected{{1, 2}};
        expected.insert(expected.end(), c.pairs.begin(), c.pairs.end());
        EXPECT_EQ(pairs, expected) << c.code;
    }
}

TEST(EpsgCrsChains, Geographic3dAnd2dCrs)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // One list serves all the calls below, so their order matters. The first two must leave it
    // empty, the 2D lookup adds one pair, and the last two must leave that single pair alone.
    pair_list pairs;
    EXPECT_EQ(dataset->geographic_3d_crs_code(4978, "geocentric", pairs), 4979);
    EXPECT_EQ(dataset->geographic_3d_crs_code(4979, "geographic 3D", pairs), 4979);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(dataset->geographic_3d_crs_code(4326, "geographic 2D", pairs), 4979);
    EXPECT_EQ(pairs, (pair_list{{4326, 4979}}));
    // Unlike the geocentric lookup, this one does not follow a projected system to its base.
    EXPECT_EQ(dataset->geographic_3d_crs_code(32631, "projected", pairs), 0);
    EXPECT_EQ(dataset->geographic_3d_crs_code(4326, "", pairs), 0);
    EXPECT_EQ(pairs.size(), 1u);

    // This search runs from a base to the systems derived from it, and it gives 0 as soon as more
    // than one derives from the same base. A 2D system is its own answer.
    const struct {
        std::int64_t code;
        std::string kind;
        std::int64_t geographic;
    } cases[] = {
        {4936, "geocentric", 4258},
        {4978, "geocentric", 0},        // 4979 and the projected 5820 derive from it
        {4979, "geographic 3D", 0},     // 4326 and 5819
        {4937, "geographic 3D", 4258},
        {4326, "geographic 2D", 4326},
        {4326, "", 0},
        {4936, "compound", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataset->geographic_2d_crs_code(c.code, c.kind), c.geographic) << c.code << " " << c.kind;
}

TEST(EpsgCrsChains, GeocentricTransformations)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Operations are compared in order, since the vector comparison is positional. The last case
    // shows that the pair list can be filled although no operation is found: 4326 still records
    // its step to 4978.
    const struct {
        std::int64_t first, second;
        std::vector<std::int64_t> operations;
        pair_list pairs;
    } cases[] = {
        {5332, 4938, {6276, 7666}, {{7664, 4326}}},                 // direct, with the pivot
        {4938, 7789, {6276, 7790, 7666}, {{7664, 4326}}},           // through the pivot
        {4326, 4258, {}, {}},                                        // neither is 3D
        {4937, 4326, {}, {{4326, 4978}}},
    };
    for (const auto& c : cases) {
        pair_list pairs{{1, 2}};  // emptied first
        EXPECT_EQ(dataset->geocentric_transformations(c.first, c.second, 0, pairs), c.operations)
            << c.first << " " << c.second;
        EXPECT_EQ(pairs, c.pairs) << c.first << " " << c.second;
    }
}

TEST(EpsgCrsChains, ProjectionConversion)
{
    ZAV_REQUIRE_EPSG_DATASET(dataset);
    // Finding no conversion, as for 4230 or code 0, is a normal result and must leave the
    // dataset's last error as it was.
    const std::string error_before = dataset->last_error();
    EXPECT_EQ(dataset->projection_conversion_code(32631), 16031);
    EXPECT_EQ(dataset->projection_conversion_code(4230), 0);
    EXPECT_EQ(dataset->projection_conversion_code(4326), 15593);  // its 3D-to-2D conversion
    EXPECT_EQ(dataset->projection_conversion_code(0), 0);
    EXPECT_EQ(dataset->last_error(), error_before);
}

}  // namespace
}  // namespace Zav::geo2
