// Walks of the dataset's derivation links: from any CRS to its geocentric,
// geographic 3D and geographic 2D CRS by kind, the transformations between
// the geocentric CRSs of two CRSs (directly or through a fixed pivot), and
// the projection conversion of a projected CRS. A walk answers a code only
// when it has the kind the walk promises.
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// Climbs and descends the registry's CRS links one select_code lookup at a time. The column named
// here leads from a CRS to its base, so reading it by CRS code climbs towards the geocentric
// system, while searching it for a code finds what was derived from that system. The walks to a
// geocentric, 3D or 2D system collect a candidate and let has_kind confirm it last, so 0 stands
// for a missing link as well as for a wrong kind. geocentric_transformations builds on the
// geocentric walk and returns codes and pairs in the form crs_pair_wkt takes.
constexpr const char* kBaseColumn = "source_geogcrs_code";

// The pivot CRS of the geocentric chain, the transformation appended when
// the pivot is involved, and the pair recorded with it.
constexpr std::int64_t kPivotCrs = 5332;
constexpr std::int64_t kPivotTransformation = 7666;
constexpr epsg_dataset::code_pair kPivotPair{7664, 4326};
constexpr int kAllMethods = 1;

}  // namespace

// The test for 0 comes first, so a walk that found nothing costs no query.
bool epsg_dataset::has_kind(std::int64_t code, std::string_view kind)
{
    return code != 0 && crs_kind(code) == kind;
}

// Climbs as many links as the kind requires; a kind without a branch, such as vertical, keeps
// result at 0. The pair joins the geographic 2D system on the way to the geocentric one, and is
// left out when the walk starts at or above geographic 3D.
std::int64_t epsg_dataset::geocentric_crs_code(std::int64_t code, std::string kind, code_pair_list& pairs)
{
    const auto base = [this](std::int64_t x) { return select_code(kCrsKey, x, kBaseColumn, kCrsTable); };
    std::int64_t result = 0;
    code_pair pair{0, 0};
    if (kind == crs_kind_texts::geocentric) {
        result = code;
    } else if (kind == crs_kind_texts::geographic_3d) {
        result = base(code);
    } else if (kind == crs_kind_texts::geographic_2d) {
        const std::int64_t third = base(code);
        result = third == 0 ? 0 : base(third);
        pair = {code, result};
    } else if (kind == crs_kind_texts::projected || kind == crs_kind_texts::compound) {
        // Only a compound system needs the extra step to its horizontal part. From there the climb
        // is 2D, 3D, geocentric: projected 32632 goes to 4326, then 4979, then 4978, and the pair
        // becomes {4326, 4978}.
        const std::int64_t horizontal =
            kind == crs_kind_texts::compound ? select_code(kCrsKey, code, "cmpd_horizcrs_code", kCrsTable) : code;
        const std::int64_t second = base(horizontal);
        const std::int64_t third = base(second);
        result = base(third);
        pair = {second, result};
    }
    // This check precedes the push, so a failed walk leaves pairs as it was.
    if (!has_kind(result, crs_kind_texts::geocentric))
        return 0;
    if (pair.first != 0)
        pairs.push_back(pair);
    return result;
}

std::int64_t epsg_dataset::geographic_3d_crs_code(std::int64_t code, std::string kind, code_pair_list& pairs)
{
    std::int64_t result = 0;
    code_pair pair{0, 0};
    if (kind == crs_kind_texts::geocentric) {
        // Going down from a geocentric system the base column is the search key, and several kinds
        // of CRS may name the same base, so the condition narrows the hits to geographic 3D codes
        // below 32767.
        result = select_code(kBaseColumn, code, kCrsKey, kCrsTable,
                             "COORD_REF_SYS_KIND='geographic 3D' AND COORD_REF_SYS_CODE<32767");
    } else if (kind == crs_kind_texts::geographic_3d) {
        result = code;
    } else if (kind == crs_kind_texts::geographic_2d) {
        result = select_code(kCrsKey, code, kBaseColumn, kCrsTable);
        pair = {code, result};
    }
    if (!has_kind(result, crs_kind_texts::geographic_3d))
        return 0;
    if (pair.first != 0)
        pairs.push_back(pair);
    return result;
}

std::int64_t epsg_dataset::geographic_2d_crs_code(std::int64_t code, std::string kind)
{
    // This lookup has no kind condition, so the final has_kind test is what keeps a CRS of another
    // kind from being returned. From geocentric 4978 the intended path is 4979, then 4326.
    const auto derived = [this](std::int64_t x) { return select_code(kBaseColumn, x, kCrsKey, kCrsTable); };
    std::int64_t result = 0;
    if (kind == crs_kind_texts::geocentric) {
        const std::int64_t third = derived(code);
        result = third == 0 ? 0 : derived(third);
    } else if (kind == crs_kind_texts::geographic_2d) {
        result = code;
    } else if (kind == crs_kind_texts::geographic_3d) {
        result = derived(code);
    }
    return has_kind(result, crs_kind_texts::geographic_2d) ? result : 0;
}

// Returns one code for a direct transformation, two when one of the given CRSs is the pivot
// itself, three for a route through the pivot, and none when no route exists. Entries already in
// pairs are discarded at the start.
std::vector<std::int64_t> epsg_dataset::geocentric_transformations(std::int64_t first, std::int64_t second,
                                                                   std::int64_t area, code_pair_list& pairs)
{
    pairs.clear();
    std::vector<std::int64_t> result;
    const bool pivot = first == kPivotCrs || second == kPivotCrs;
    const std::string first_kind = crs_kind(first);
    const std::string second_kind = crs_kind(second);
    const auto spatial = [](const std::string& kind) {
        return kind == crs_kind_texts::geocentric || kind == crs_kind_texts::geographic_3d;
    };
    // One geocentric or geographic 3D end is enough to go on; two purely horizontal or vertical
    // ends get an empty list.
    if (!spatial(first_kind) && !spatial(second_kind))
        return result;
    const std::int64_t g1 = geocentric_crs_code(first, first_kind, pairs);
    const std::int64_t g2 = geocentric_crs_code(second, second_kind, pairs);

    std::string version;  // not kept
    const auto either_way = [&](std::int64_t a, std::int64_t b) {
        return best_transformation_either_way(a, b, area, kAllMethods, version);
    };
    if (const std::int64_t direct = either_way(g1, g2); direct != 0) {
        result.push_back(direct);
        if (pivot) {
            result.push_back(kPivotTransformation);
            pairs.push_back(kPivotPair);
        }
        return result;
    }
    const std::int64_t to_first = either_way(kPivotCrs, g1);
    // Both legs are required. When one is missing the list stays empty, although pairs may already
    // hold what the two walks recorded.
    if (to_first == 0)
        return result;
    const std::int64_t to_second = either_way(kPivotCrs, g2);
    if (to_second == 0)
        return result;
    result = {to_first, to_second, kPivotTransformation};
    pairs.push_back(kPivotPair);
    return result;
}

std::int64_t epsg_dataset::projection_conversion_code(std::int64_t code)
{
    if (db_ == nullptr)
        return 0;
    // A failed prepare is not worth a recorded error here: a miss is 0.
    sqlite3_stmt* statement = nullptr;
    // The inner join means a conversion code without a row in the operation table yields 0, just
    // like a CRS without a conversion.
    const char* sql =
        "SELECT B.coord_op_code,B.coord_op_name FROM epsg_coordinatereferencesystem A JOIN epsg_coordoperation B ON "
        "A.projection_conv_code = B.coord_op_code WHERE A.coord_ref_sys_code=?;";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return 0;
    }
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    std::int64_t conversion = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        conversion = sqlite3_column_int64(statement, 0);
    return conversion;
}

}  // namespace Zav::geo2
