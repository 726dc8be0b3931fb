// The reader of stored transformation rows and their parameter values that
// the transformation, epoch and height WKT texts share: one query each, read
// in one place.
#include <sqlite3.h>

#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"

namespace Zav::geo2 {
namespace {

// Binds an operation code to a fixed statement and copies the result rows into plain structs, so
// that callers handle no SQLite pointers. Operation rows go one by one to a visitor that can end
// the walk, while parameter rows come back together in a vector.
constexpr const char* kOperationSql =
    "SELECT coord_op_name,source_crs_code,target_crs_code,area_of_use_code,coord_op_method_code,coord_op_accuracy "
    "FROM epsg_coordoperation WHERE coord_op_type='transformation' AND coord_op_code=?;";
constexpr const char* kParameterSql =
    "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM epsg_coordoperationparamvalue "
    "WHERE coord_op_code=?;";

}  // namespace

// The visitor runs while the statement is still open, and returning false ends the walk. No visit
// at all can mean an unknown code or a failed prepare.
void epsg_dataset::for_each_operation_row(std::int64_t code, const std::function<bool(const operation_row&)>& visit)
{
    sqlite3_stmt* statement = prepare(kOperationSql);
    if (statement == nullptr)
        return;
    const statement_finalizer finalizer(statement);
    sqlite3_bind_int64(statement, 1, code);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        operation_row row;
        row.name = normalized_name({}, column_text(statement, 0), case_style());
        row.source = sqlite3_column_int64(statement, 1);
        row.target = sqlite3_column_int64(statement, 2);
        // Position 3, the area of use, is passed over, so the method is at 4.
        row.method = sqlite3_column_int64(statement, 4);
        row.accuracy = sqlite3_column_double(statement, 5);
        if (!visit(row))
            return;
    }
}

// No value means that the statement could not be prepared; an empty vector means that no
// parameters are stored for the code.
std::optional<std::vector<epsg_dataset::parameter_row>> epsg_dataset::operation_parameter_rows(std::int64_t code)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, kParameterSql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    const statement_finalizer finalizer(statement);
    sqlite3_bind_int64(statement, 1, code);
    std::vector<parameter_row> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        parameter_row row;
        row.parameter = sqlite3_column_int64(statement, 0);
        // A NULL value reads as 0.0, so a row that names a file may carry a zero that is not a
        // real number.
        row.value = sqlite3_column_double(statement, 1);
        row.file = column_text(statement, 2);
        row.unit = sqlite3_column_int64(statement, 3);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace Zav::geo2
