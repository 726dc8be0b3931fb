// The choice of one EPSG transformation between two CRSs for an area of
// use: candidates by method set and area coverage, ranked by accuracy with a
// bonus for the requested area itself, in relaxing coverage passes; and the
// vertical offset between two vertical CRSs.
#include <set>
#include <string>
#include <vector>

#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// Picks the coordinate operation that best links two CRSs, and reads the height offset between two
// vertical ones. choose_transformation does one scan with a fixed coverage threshold and returns
// the lowest-scoring row; the functions after it repeat that scan with looser thresholds, with
// deprecated rows admitted or with the CRSs swapped, and stop at the first non-zero code. Zero
// therefore means no match throughout. vertical_offset searches on its own, trying both
// directions, and reports a reversed operation as a negative code.
constexpr double kNoAccuracy = 999.0;
// Must exceed kNoAccuracy, so that a row without a stated accuracy can still be chosen when
// nothing better exists.
constexpr double kWorstScore = 1000000.0;
// Tried from strict to loose with a strict comparison: a ratio of exactly 0.75 fails the second
// pass and enters at 0.25. The final -1.0 also admits a ratio of 0.
constexpr double kCoveragePasses[] = {1.0, 0.75, 0.25, -1.0};

// Selectors other than 1 and 2 fall back to the parametric methods.
const std::set<std::int64_t>& selected_methods(int selector)
{
    if (selector == 2)
        return helmert_methods;
    if (selector == 1)
        return all_transformation_methods;
    return parametric_methods;
}

// A stored 0 and a NULL both count as unknown and rank behind stated accuracies below 999, instead
// of looking like a perfect match.
double accuracy_of(sqlite3_stmt* statement, int column)
{
    const double accuracy = sqlite3_column_double(statement, column);  // NULL reads 0
    return accuracy == 0.0 ? kNoAccuracy : accuracy;
}

}  // namespace

// A method code that is in none of the sets also counts as not grid based.
bool epsg_dataset::is_not_grid_method(std::int64_t method) noexcept { return grid_methods.count(method) == 0; }

std::int64_t epsg_dataset::choose_transformation(std::int64_t source, std::int64_t target, std::int64_t area,
                                                 int selector, std::string& version, double threshold,
                                                 bool with_deprecated)
{
    // One side may be zero and is then left open, but with both zero the scan would have nothing
    // to tie it to a CRS.
    if (source == 0 && target == 0)
        return 0;
    const std::set<std::int64_t>& methods = selected_methods(selector);

    std::string sql =
        "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,coord_op_method_code,deprecated "
        "FROM epsg_coordoperation WHERE coord_op_type='transformation'";
    // Holds the values in the order of the question marks; a clause added to the SQL must push its
    // value at the same point.
    std::vector<std::int64_t> values;
    const auto partner = source != 0 ? rotation_targets_.find(source) : rotation_targets_.end();
    if (partner != rotation_targets_.end()) {
        // A source that is rotated to another CRS also uses that CRS's
        // transformations; the target is then always part of the condition.
        sql += " AND (source_crs_code=? OR source_crs_code=?) AND target_crs_code=?";
        values = {source, partner->second, target};
    } else {
        if (source != 0) {
            sql += " AND source_crs_code=?";
            values.push_back(source);
        }
        if (target != 0) {
            sql += " AND target_crs_code=?";
            values.push_back(target);
        }
    }
    sql += ";";
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return 0;
    statement_finalizer finalizer{statement};
    for (std::size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_int64(statement, static_cast<int>(i + 1), values[i]);

    std::int64_t best = 0;
    double best_score = kWorstScore;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0)
            continue;
        // Admitting deprecated rows does not exclude current ones; both then compete on score.
        if (!with_deprecated && sqlite3_column_int64(statement, 5) != 0)
            continue;
        const std::int64_t row_area = sqlite3_column_int64(statement, 3);
        const std::int64_t method = sqlite3_column_int64(statement, 4);
        if (methods.count(method) == 0 || !(area_overlap_ratio(area, row_area) > threshold))
            continue;
        double score = accuracy_of(statement, 2);
        // The bonus puts an exact area match ahead of other areas: with accuracy 5 it scores -994,
        // and with unknown accuracy 0, which still beats an accuracy of 1 elsewhere.
        if (area != 0 && row_area == area)
            score -= kNoAccuracy;
        // On equal scores the row read first stays. The version is written together with the code,
        // so it keeps the caller's text when nothing qualifies.
        if (score < best_score) {
            best_score = score;
            best = code;
            version = column_text(statement, 1);
        }
    }
    return best;
}

std::int64_t epsg_dataset::best_transformation_in_area(std::int64_t source, std::int64_t target, std::int64_t area,
                                                       int selector, std::string& version, double threshold)
{
    if (const std::int64_t code = choose_transformation(source, target, area, selector, version, threshold, false))
        return code;
    // Reached only when no current row passed the same threshold, so the winner here is a
    // deprecated one.
    return choose_transformation(source, target, area, selector, version, threshold, true);
}

// Coverage outranks accuracy, since scores compete only within one pass. A current row with ratio
// 0.3 is taken at 0.25 before a deprecated row with ratio 0.9 is considered.
std::int64_t epsg_dataset::best_transformation(std::int64_t source, std::int64_t target, std::int64_t area,
                                               int selector, std::string& version)
{
    // Withdrawn transformations compete only when no current one qualifies
    // at any coverage.
    for (const bool with_deprecated : {false, true})
        for (const double threshold : kCoveragePasses)
            if (const std::int64_t code =
                    choose_transformation(source, target, area, selector, version, threshold, with_deprecated))
                return code;
    return 0;
}

std::int64_t epsg_dataset::best_transformation_either_way(std::int64_t source, std::int64_t target,
                                                          std::int64_t area, int selector, std::string& version)
{
    if (const std::int64_t code = best_transformation(source, target, area, selector, version))
        return code;
    // The swapped search starts only after the forward one, deprecated rows included, found
    // nothing. The returned code does not show which direction matched.
    return best_transformation(target, source, area, selector, version);
}

bool epsg_dataset::vertical_offset(std::int64_t source, std::int64_t target, std::int64_t& operation,
                                   double& offset)
{
    if (db_ == nullptr)
        return false;
    operation = 0;
    // Kept across both directions, so a reverse operation must be strictly more accurate to
    // replace a forward one.
    double best = kWorstScore;
    const char* kOffsets = "SELECT coord_op_code,coord_op_accuracy FROM epsg_coordoperation WHERE source_crs_code=? "
                           "AND target_crs_code=? AND coord_op_method_code=?;";
    for (const bool reverse : {false, true}) {
        sqlite3_stmt* statement = prepare(kOffsets);
        if (statement == nullptr)
            continue;
        statement_finalizer finalizer{statement};
        sqlite3_bind_int64(statement, 1, reverse ? target : source);
        sqlite3_bind_int64(statement, 2, reverse ? source : target);
        sqlite3_bind_int64(statement, 3, kVerticalOffsetMethod);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const double accuracy = accuracy_of(statement, 1);
            if (accuracy < best) {
                best = accuracy;
                const std::int64_t code = sqlite3_column_int64(statement, 0);
                // The sign carries the direction to the steps below and to the caller.
                operation = reverse ? -code : code;
            }
        }
    }
    if (operation == 0)
        return false;
    sqlite3_stmt* statement =
        prepare("SELECT parameter_value,uom_code FROM epsg_coordoperationparamvalue WHERE coord_op_code=?;");
    if (statement == nullptr)
        return false;
    statement_finalizer finalizer{statement};
    // The table stores positive codes, so the direction sign is removed for the look-up.
    sqlite3_bind_int64(statement, 1, operation < 0 ? -operation : operation);
    bool found = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        double value = sqlite3_column_double(statement, 0);
        const std::int64_t unit_code = sqlite3_column_int64(statement, 1);
        unit_of_measure unit;
        // Values in unit 9001 are used as stored, others are scaled when the unit is found. A
        // value of 2.5 with factor 0.5 gives an offset of 1.25, or -1.25 for a reversed operation.
        if (unit_code != 9001 && find_unit(unit_code, unit))
            value *= unit.factor();
        offset = operation < 0 ? -value : value;
        found = true;
    }
    // When the operation has no parameter row this is false and the offset is untouched, yet the
    // operation code is already set, so callers must test the result first.
    return found;
}

}  // namespace Zav::geo2
