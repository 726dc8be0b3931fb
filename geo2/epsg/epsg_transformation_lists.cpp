// Lists of the dataset's transformations for choice lists: every code split
// into horizontal and vertical ones, the candidates between two systems in
// both directions (a reverse one as the negated code), and the one-line
// description of a transformation with its text.

#include <limits>
#include <set>

#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_method_sets.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// Methods whose reverse is the same method with the parameters negated.
const std::set<std::int64_t> kReversibleMethods{9603, 9606, 9607};

constexpr const char* kCandidates =
    "SELECT coord_op_code,coord_tfm_version,coord_op_accuracy,area_of_use_code,coord_op_method_code "
    "FROM epsg_coordoperation WHERE coord_op_type='transformation' AND source_crs_code=? AND target_crs_code=?;";

}  // namespace

bool epsg_dataset::split_transformation_codes(std::vector<std::int64_t>& horizontal,
                                              std::vector<std::int64_t>& vertical)
{
    if (!is_open())
        return false;
    horizontal.clear();
    vertical.clear();
    sqlite3_stmt* statement = prepare(
        "SELECT coord_op_code,source_crs_code,target_crs_code FROM epsg_coordoperation "
        "WHERE coord_op_type='transformation';");
    if (statement == nullptr)
        return false;
    const statement_finalizer guard(statement);
    const std::string key = "coord_ref_sys_code";
    const std::string column = "area_of_use_code";
    const std::string table = "epsg_coordinatereferencesystem";
    const std::string condition = "COORD_REF_SYS_KIND='vertical'";
    auto is_vertical = [&](std::int64_t crs) { return select_code(key, crs, column, table, condition) != 0; };
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::int64_t code = sqlite3_column_int64(statement, 0);
        if (code == 0)
            continue;
        const std::int64_t source = sqlite3_column_int64(statement, 1);
        const std::int64_t target = sqlite3_column_int64(statement, 2);
        if (is_vertical(source) || is_vertical(target))
            vertical.push_back(code);
        else
            horizontal.push_back(code);
    }
    return true;
}

std::vector<std::int64_t> epsg_dataset::transformation_candidates(std::int64_t source, std::int64_t target)
{
    std::vector<std::int64_t> codes;
    for (const bool reverse : {false, true}) {
        sqlite3_stmt* statement = prepare(kCandidates);
        if (statement == nullptr)
            continue;
        const statement_finalizer guard(statement);
        sqlite3_bind_int64(statement, 1, reverse ? target : source);
        sqlite3_bind_int64(statement, 2, reverse ? source : target);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::int64_t code = sqlite3_column_int64(statement, 0);
            const std::int64_t method = sqlite3_column_int64(statement, 4);
            if (code == 0)
                continue;
            if (!reverse && all_transformation_methods.count(method) != 0)
                codes.push_back(code);
            else if (reverse && kReversibleMethods.count(method) != 0)
                codes.push_back(-code);
        }
    }
    return codes;
}

bool epsg_dataset::describe_transformation(std::int64_t code, std::string& description, std::string& accuracy,
                                           std::string& area_name, std::string& wkt, std::string& error,
                                           std::int64_t& method)
{
    // The magnitude of the most negative code has no int64 form.
    if (code == std::numeric_limits<std::int64_t>::min())
        return false;
    const std::int64_t direction = code < 0 ? -1 : 1;
    code = code < 0 ? -code : code;
    sqlite3_stmt* statement = prepare(
        "SELECT coord_op_name,coord_tfm_version,area_of_use_code,coord_op_method_code,coord_op_accuracy,remarks,"
        "deprecated FROM epsg_coordoperation WHERE coord_op_type='transformation' AND coord_op_code=?;");
    if (statement == nullptr)
        return false;
    const statement_finalizer guard(statement);
    sqlite3_bind_int64(statement, 1, code);
    bool found = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        description = "EPSG Code " + std::to_string(code) + " : " + column_text(statement, 0) + " : " +
                      column_text(statement, 1);
        area_of_use<double> area;
        if (area_by_code(sqlite3_column_int64(statement, 2), area))
            area_name = area.name();
        method = sqlite3_column_int64(statement, 3);
        accuracy = format_number(sqlite3_column_double(statement, 4));
        wkt = transformation_wkt(direction * code, 0, error, 0);
        found = true;
    }
    return found;
}

}  // namespace Zav::geo2
