// The SQL script runner that builds the dataset database from the
// registry's scripts. Statements end where the gathered lines form complete
// SQL (SQLite's own test), so comments, quoted line breaks and several
// statements on one line all come through unchanged.
#include <fstream>

#include "foundation/files/fs_path.h"
#include "geo2/epsg/epsg_codes.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2 {
namespace {

// The registry's area descriptions spell the Colombian regions both ways;
// the published area names use the form without the dash.
void unify_colombia_regions(std::string& statement)
{
    static const std::string kDashed = "Colombia - region";
    static const std::string kPlain = "Colombia region";
    for (auto at = statement.find(kDashed); at != std::string::npos; at = statement.find(kDashed, at)) {
        statement.replace(at, kDashed.size(), kPlain);
        at += kPlain.size();
    }
}

}  // namespace

int epsg_dataset::run_sql_script(sqlite3* connection, const std::string& script_path)
{
    if (connection == nullptr) {
        set_error(SQLITE_MISUSE, nullptr, {});
        return SQLITE_MISUSE;
    }
    std::ifstream in(files_detail::to_fs_path(script_path).string(), std::ios::binary);
    if (!in) {
        set_error(kFileError, nullptr, {});
        return 1;
    }
    const std::size_t limit = static_cast<std::size_t>(sqlite3_limit(connection, SQLITE_LIMIT_SQL_LENGTH, -1));
    int result = 1;
    std::string statement;
    // SQL is complete only after a ';', so the completeness test waits for one.
    bool semicolon_seen = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos) {
            // SQLite takes statements as C strings: the text after a NUL
            // byte would be dropped without a word.
            set_error(SQLITE_ERROR, nullptr, "NUL byte in statement");
            return SQLITE_ERROR;
        }
        if (!statement.empty())
            statement.push_back('\n');
        statement += line;
        if (statement.size() > limit) {
            set_error(SQLITE_TOOBIG, nullptr, {});
            return SQLITE_TOOBIG;
        }
        if (line.find(';') != std::string::npos)
            semicolon_seen = true;
        if (!semicolon_seen || sqlite3_complete(statement.c_str()) == 0)
            continue;
        unify_colombia_regions(statement);
        char* message = nullptr;
        const int rc = sqlite3_exec(connection, statement.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            set_error(rc, message, {});
            return rc;
        }
        sqlite3_free(message);
        statement.clear();
        semicolon_seen = false;
        result = SQLITE_OK;
    }
    if (in.bad()) {
        // A read that failed (a folder, an I/O error) is not an end of file.
        set_error(kFileError, nullptr, {});
        return 1;
    }
    return result;
}

}  // namespace Zav::geo2
