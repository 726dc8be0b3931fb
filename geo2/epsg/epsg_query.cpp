// The query layer of the EPSG accessor: row look-ups, the one-column SELECT
// in its three forms, fixed look-ups by code, SQLite code names and the
// small WKT text helpers. Codes always travel as bound parameters; table and
// column names come from the schema list only.
#include <cstdlib>
#include <string>

#include "geo2/epsg/epsg_dataset.h"
#include "geo2/epsg/epsg_statement.h"
#include "geo2/epsg/epsg_schema.h"

namespace Zav::geo2 {
// Compiles, binds and steps the SQLite statements behind the look-ups, and turns failures into one
// stored error text. Each query here goes through prepare, which records the error and returns
// null, so callers only test the pointer. A statement that select_row returns belongs to its
// caller; the other queries hand theirs to statement_finalizer and return copied values. The
// generic SELECTs first let one_column_sql vet their names and treat its empty string as a
// refusal. The error text is shared state, written and read under state_mutex_.
sqlite3_stmt* epsg_dataset::prepare(const std::string& sql)
{
    if (db_ == nullptr) {
        // What SQLite itself answers for a missing connection, without
        // handing it one.
        set_error(SQLITE_MISUSE, nullptr, {});
        return nullptr;
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite leaves the handle null when compilation fails, and finalizing null does nothing,
        // so this is harmless on that path.
        sqlite3_finalize(statement);
        set_error(rc, nullptr, {});
        return nullptr;
    }
    return statement;
}

// Returns a statement already stepped onto its first row, so the caller can read columns at once
// and must finalize it afterwards. Null means either that preparing failed or that no row came;
// only the first case records an error here.
sqlite3_stmt* epsg_dataset::select_row(const char* sql, std::int64_t code)
{
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return nullptr;
    sqlite3_bind_int64(statement, 1, code);
    if (sqlite3_step(statement) == SQLITE_ROW)
        return statement;
    sqlite3_finalize(statement);
    return nullptr;
}

sqlite3_stmt* epsg_dataset::select_crs(std::int64_t code)
{
    return select_row("SELECT * FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;", code);
}

sqlite3_stmt* epsg_dataset::select_datum(std::int64_t code)
{
    return select_row("SELECT * FROM epsg_datum WHERE datum_code=?;", code);
}

// Assembles the SELECT as text because SQLite parameters can stand for values but not for table or
// column names. That is why the four pieces are checked before any of them is joined.
std::string epsg_dataset::one_column_sql(const std::string& key, const std::string& column,
                                         const std::string& table, const std::string& condition) const
{
    if (!epsg_schema::is_column(key) || !epsg_schema::is_column(column) || !epsg_schema::is_table(table) ||
        !epsg_schema::is_fixed_condition(condition)) {
        set_error(SQLITE_MISUSE, nullptr, {});
        return {};
    }
    // For key datum_code, column ellipsoid_code, table epsg_datum and no condition this gives
    // SELECT ellipsoid_code FROM epsg_datum WHERE datum_code=?; with the code left to be bound.
    std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + key + "=?";
    // The accepted conditions use only AND, so they can follow the key test without parentheses. A
    // condition containing OR would need them, or it would escape the key test.
    if (!condition.empty())
        sql += " AND " + condition;
    sql += ";";
    return sql;
}

// Returns a value only when exactly one row matches. Zero stands for a zero code, refused names, a
// failed prepare, no row, several rows or a NULL column, so callers cannot tell these apart by the
// result.
std::int64_t epsg_dataset::select_code(const std::string& key, std::int64_t code, const std::string& column,
                                       const std::string& table, const std::string& condition)
{
    if (code == 0)
        return 0;
    const std::string sql = one_column_sql(key, column, table, condition);
    if (sql.empty())
        return 0;
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return 0;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    int rows = 0;
    std::int64_t value = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Only the first value is kept, while the count goes on so that a second row can void the
        // result, even if it holds the same value.
        if (++rows == 1)
            value = sqlite3_column_int64(statement, 0);
    }
    return rows == 1 ? value : 0;
}

// The text form of select_code, with the same single-row rule; an empty string takes the place of
// zero.
std::string epsg_dataset::select_text(const std::string& key, std::int64_t code, const std::string& column,
                                      const std::string& table, const std::string& condition)
{
    if (code == 0)
        return {};
    const std::string sql = one_column_sql(key, column, table, condition);
    if (sql.empty())
        return {};
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return {};
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    int rows = 0;
    std::string text;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (++rows == 1)
            text = column_text(statement, 0);
    }
    return rows == 1 ? text : std::string();
}

// Collects the column from all rows in the order SQLite delivers them, duplicates included. Unlike
// the single-value forms it does not turn away a zero code, which is bound and looked up like any
// other.
std::vector<std::int64_t> epsg_dataset::select_codes(const std::string& key, std::int64_t code,
                                                     const std::string& column, const std::string& table,
                                                     const std::string& condition)
{
    std::vector<std::int64_t> codes;
    const std::string sql = one_column_sql(key, column, table, condition);
    if (sql.empty())
        return codes;
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return codes;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    while (sqlite3_step(statement) == SQLITE_ROW)
        codes.push_back(sqlite3_column_int64(statement, 0));
    return codes;
}

std::string epsg_dataset::coordinate_system_name(std::int64_t code)
{
    sqlite3_stmt* statement = prepare("SELECT coord_sys_name FROM epsg_coordinatesystem WHERE coord_sys_code=?;");
    if (statement == nullptr)
        return {};
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    std::string name;
    // If several rows matched, the last one read would win; with none the name stays empty.
    while (sqlite3_step(statement) == SQLITE_ROW)
        name = column_text(statement, 0);
    return name;
}

std::string epsg_dataset::crs_name(std::int64_t code)
{
    sqlite3_stmt* statement =
        prepare("SELECT coord_ref_sys_name FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_code=?;");
    if (statement == nullptr)
        return {};
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, code);
    std::string name;
    while (sqlite3_step(statement) == SQLITE_ROW)
        name = column_text(statement, 0);
    return name;
}

// Finds the compound CRS built from exactly this horizontal and vertical pair, in that order. The
// result is 0 when there is none, and the last row read when there are several.
std::int64_t epsg_dataset::find_compound_crs_code(std::int64_t horizontal, std::int64_t vertical)
{
    sqlite3_stmt* statement = prepare(
        "SELECT coord_ref_sys_code FROM epsg_coordinatereferencesystem WHERE coord_ref_sys_kind='compound' AND "
        "cmpd_horizcrs_code=? AND cmpd_vertcrs_code=?;");
    if (statement == nullptr)
        return 0;
    statement_finalizer finalizer{statement};
    sqlite3_bind_int64(statement, 1, horizontal);
    sqlite3_bind_int64(statement, 2, vertical);
    std::int64_t code = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        code = sqlite3_column_int64(statement, 0);
    return code;
}

// True means the statement was prepared, even if it yields no rows. Without a connection the
// caller's vector is left as it was; after a failed prepare it has been emptied.
bool epsg_dataset::query_codes(const std::string& sql, std::vector<std::int64_t>& codes)
{
    if (db_ == nullptr)
        return false;
    codes.clear();
    sqlite3_stmt* statement = prepare(sql);
    if (statement == nullptr)
        return false;
    statement_finalizer finalizer{statement};
    while (sqlite3_step(statement) == SQLITE_ROW)
        codes.push_back(sqlite3_column_int64(statement, 0));
    return true;
}

// Takes over a message allocated by SQLite and frees it, so the caller must not use it again. The
// parts are joined as name, message, context, for example SQLITE_ERROR : NUL byte in statement
// when only a context is given.
void epsg_dataset::set_error(int code, char* message, const std::string& context) const
{
    std::string text = sqlite_code_name(code);
    if (message != nullptr) {
        text += " : ";
        text += message;
        sqlite3_free(message);
    }
    if (!context.empty())
        text += " : " + context;
    // The text is composed before locking, so the mutex is held only for the move.
    std::lock_guard<std::mutex> lock(state_mutex_);
    last_error_ = std::move(text);
}

std::string epsg_dataset::last_error() const
{
    std::lock_guard<std::mutex> lock(state_mutex_);
    return last_error_;
}

std::string epsg_dataset::sqlite_code_name(int code)
{
    // The position is the result code, so entries must stay in numeric order without gaps:
    // SQLITE_MISUSE is 21 and sits at index 21.
    static constexpr const char* kNames[] = {
        "SQLITE_OK",       "SQLITE_ERROR",    "SQLITE_INTERNAL",  "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",   "SQLITE_NOMEM",     "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT",  "SQLITE_NOTFOUND",  "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",    "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",   "SQLITE_NOLFS",     "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE"};
    if (code >= 0 && code < static_cast<int>(std::size(kNames)))
        return kNames[code];
    // These values lie outside the table. A code with no name here, such as 26, ends as
    // UNKNOWN_ERROR.
    switch (code) {
    case 100:
        return "SQLITE_ROW";
    case 101:
        return "SQLITE_DONE";
    case 1000:
        return "FILE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

std::string epsg_dataset::column_text(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    // SQLite returns a null pointer for a NULL column, and building a std::string from it would be
    // undefined. Other text is copied, since SQLite's buffer does not outlive the statement.
    if (text == nullptr)
        return {};
    // Up to the terminating zero, as the column is a C string.
    return std::string(reinterpret_cast<const char*>(text));
}

std::string epsg_dataset::quote(const std::string& text) { return "\"" + text + "\""; }

std::string epsg_dataset::quoted_text(const std::string& text) { return quote(text); }

// Code 4326 becomes AUTHORITY["EPSG","4326"].
std::string epsg_dataset::authority_wkt(std::int64_t code)
{
    return "AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]";
}

}  // namespace Zav::geo2
