#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/sql/SQLError.h"
#include "runtime/sql/SQLMode.h"
#include "runtime/sql/SQLResult.h"
#include "runtime/sql/SQLValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

// Parameters by their full name as written in the statement (":id", "@id").
using SQLParameters = std::map<std::string, SQLValue>;

// One SQLite database handle and its prepared statements. Not thread-safe:
// a synchronous connection uses it on the loop thread, an asynchronous one
// only on its worker. Every failure throws SQLError.
class SQLiteSession {
public:
    SQLiteSession() = default;
    ~SQLiteSession();
    SQLiteSession(const SQLiteSession&) = delete;
    SQLiteSession& operator=(const SQLiteSession&) = delete;

    // An empty path opens a private in-memory database.
    void open(const std::string& path, SQLMode mode, int busyTimeoutMs);
    void close();
    bool isOpen() const { return _db != nullptr; }

    // Runs `text` with `parameters`, fetching up to `prefetch` rows (all when
    // prefetch <= 0). Rows left over stay with `key` for next(); running the
    // same key again drops them.
    SQLResult execute(std::uint64_t key, const std::string& text, const SQLParameters& parameters, int prefetch);
    // Fetches up to `prefetch` further rows of the statement left over by `key`.
    SQLResult next(std::uint64_t key, int prefetch);
    // Drops rows left over by `key`; nothing when there are none.
    void cancel(std::uint64_t key);

    void begin(SQLTransactionLockType lock);
    void commit();
    void rollback();
    bool inTransaction() const;

private:
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        SQLRow::Columns columns;
        bool isInsert = false;
    };
    struct Pending {
        std::string text;
        Prepared prepared;
        std::int64_t totalChangesBefore = 0;
    };

    [[noreturn]] void fail(const char* operation, int code, const std::string& fallbackDetails = {}) const;
    void runSimple(const char* operation, const char* sql);
    Prepared take(const std::string& text);
    void giveBack(const std::string& text, Prepared p);
    void bind(const Prepared& p, const SQLParameters& parameters);
    // Steps up to `limit` rows into `out`; true when the statement is done.
    bool fetch(Prepared& p, int limit, SQLResult& out, const std::string& text);
    void finishCounts(const Prepared& p, std::int64_t totalBefore, SQLResult& out);
    void finalizeAll();

    sqlite3* _db = nullptr;
    // Idle prepared statements by text, least recently used first.
    std::list<std::pair<std::string, Prepared>> _idle;
    std::unordered_map<std::uint64_t, Pending> _pending;
};

}  // namespace runtime
