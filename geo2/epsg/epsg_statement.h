// The accessor's statement guard: a prepared statement is finalized when the
// call that prepared it returns, however it returns.
#pragma once

#include <sqlite3.h>

namespace Zav::geo2 {

struct statement_finalizer {
    explicit statement_finalizer(sqlite3_stmt* s) noexcept : statement(s) {}
    statement_finalizer(const statement_finalizer&) = delete;
    statement_finalizer& operator=(const statement_finalizer&) = delete;
    ~statement_finalizer() { sqlite3_finalize(statement); }

    sqlite3_stmt* statement;
};

}  // namespace Zav::geo2
