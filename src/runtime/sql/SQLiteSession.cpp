/*
 * Runs SQL against one SQLite handle and keeps compiled statements for reuse. A call to execute()
 * takes a statement from the idle list or compiles it, binds the parameters and steps it; if rows
 * are left, the statement is parked under the caller's key and next() carries on from there. A
 * statement is at any moment either idle, parked or held by the running call, and giveBack() is
 * the way back to the idle list. An open handle is needed for running statements and for the
 * transaction calls, and finalizeAll() has to run before the handle is closed.
 */
#include "runtime/sql/SQLiteSession.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace runtime {

namespace {

// Upper bound for _idle only; statements parked in _pending are not counted.
constexpr std::size_t IDLE_STATEMENT_LIMIT = 32;

// SQLite is built here with URI names switched on, so a relative path that
// starts with "file:" would be read as a URI with options; a "./" in front
// keeps it a plain file name.
std::string plainFileName(const std::string& path) {
    if (path.rfind("file:", 0) == 0) return "./" + path;
    return path;
}

// Creates a missing database file readable and writable by its owner only;
// SQLite itself would create it world-readable, and its journals copy the
// database file's permissions.
void createOwnerOnly(const std::string& path) {
    // O_EXCL makes this succeed only for a file that does not exist yet, so an existing database
    // keeps its permissions. A failure is ignored here because the sqlite3_open_v2 that follows
    // reports a path that cannot be used. The empty file left behind is a valid empty database to
    // SQLite.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
}

// True when the statement's first keyword makes it an INSERT (comments and
// blanks before it are skipped).
bool startsWithInsert(const std::string& text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        else if (text.compare(i, 2, "--") == 0) {
            while (i < n && text[i] != '\n') ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            // An unclosed block comment runs to the end of the text, so no keyword is found and
            // the answer is false.
            auto end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else break;
    }
    // Letters are collected up to the first other character and upper-cased, so "insert into t"
    // gives "INSERT". REPLACE counts too, since SQLite treats it as short for INSERT OR REPLACE.
    std::string word;
    while (i < n && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return word == "INSERT" || word == "REPLACE";
}

SQLValue columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: return SQLValue(static_cast<long long>(sqlite3_column_int64(stmt, i)));
        case SQLITE_FLOAT: return SQLValue(sqlite3_column_double(stmt, i));
        case SQLITE_TEXT: {
            // The text is fetched before its byte count, as SQLite may convert the value during
            // the first call. Taking the length from SQLite keeps texts with NUL characters inside
            // whole.
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return SQLValue(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
        }
        case SQLITE_BLOB: {
            auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
            auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
            // SQLite hands out a null pointer for a blob of length zero; it becomes an empty blob
            // here and not a NULL value.
            return SQLValue(p ? SQLValue::Blob(p, p + n) : SQLValue::Blob());
        }
        default: return {};
    }
}

}  // namespace

// Unlike close(), this ignores the result code, since a destructor must not throw.
SQLiteSession::~SQLiteSession() {
    finalizeAll();
    if (_db) sqlite3_close_v2(_db);
}

// A non-empty fallbackDetails is used as it stands; otherwise the handle's latest message is read.
// Call this right after the failing SQLite call, before another call on the handle replaces that
// message.
void SQLiteSession::fail(const char* operation, int code, const std::string& fallbackDetails) const {
    std::string details = fallbackDetails;
    if (details.empty() && _db) details = sqlite3_errmsg(_db);
    throw SQLError(operation, details, sqlite3_errstr(code), code);
}

void SQLiteSession::open(const std::string& path, SQLMode mode, int busyTimeoutMs) {
    if (_db) throw SQLError(SQLError::OPEN, "the connection is already open", "already open");
    // NOMUTEX leaves out SQLite's own lock on the connection, which is why the session must not be
    // used by two threads at once. EXRESCODE makes SQLite return extended result codes, so the
    // codes put into SQLError are the detailed ones.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    switch (mode) {
        case SQLMode::Read: flags |= SQLITE_OPEN_READONLY; break;
        case SQLMode::Update: flags |= SQLITE_OPEN_READWRITE; break;
        case SQLMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    std::string name = path.empty() ? ":memory:" : plainFileName(path);
    // This has to come before sqlite3_open_v2, which would otherwise create the file with its own
    // permissions. An in-memory database has no file to prepare.
    if (mode == SQLMode::Create && !path.empty()) createOwnerOnly(name);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string details = db ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually returns a handle even when opening fails, and it must still be closed.
        // The message is copied first because its memory belongs to that handle.
        sqlite3_close_v2(db);
        throw SQLError(SQLError::OPEN, details + ": " + path, sqlite3_errstr(rc), rc);
    }
    _db = db;
    // A negative timeout becomes 0, which means a locked database is reported at once without
    // waiting.
    sqlite3_busy_timeout(_db, std::max(0, busyTimeoutMs));
    // No statement may rewrite the schema table or otherwise corrupt the file.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Opening does not read the file; reading its schema here reports a file
    // that is not a database at open rather than at the first statement.
    rc = sqlite3_exec(_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The handle is already stored in _db here, so a failure has to close and clear it; isOpen()
    // then stays false and open() can be tried again.
    if (rc != SQLITE_OK) {
        std::string details = sqlite3_errmsg(_db);
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw SQLError(SQLError::OPEN, details + ": " + path, sqlite3_errstr(rc), rc);
    }
}

// Closing a session that is not open does nothing. _db is cleared before a possible throw, so the
// session counts as closed even when SQLite reports an error.
void SQLiteSession::close() {
    if (!_db) return;
    finalizeAll();
    int rc = sqlite3_close_v2(_db);
    _db = nullptr;
    if (rc != SQLITE_OK) throw SQLError(SQLError::CLOSE, "the database could not be closed", sqlite3_errstr(rc), rc);
}

// With sqlite3_close_v2, a statement still alive would keep the database open behind the scenes,
// so both containers are emptied before the handle is closed.
void SQLiteSession::finalizeAll() {
    for (auto& [text, p] : _idle) sqlite3_finalize(p.stmt);
    _idle.clear();
    for (auto& [key, pending] : _pending) sqlite3_finalize(pending.prepared.stmt);
    _pending.clear();
}

// For fixed statements without parameters or rows; `operation` only labels the error.
void SQLiteSession::runSimple(const char* operation, const char* sql) {
    if (!_db) throw SQLError(operation, "the connection is not open", "not open");
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(operation, rc);
}

// Hands out a statement for `text` and removes it from the idle list, so two keys never step the
// same one. If two keys run the same text at once, the second gets a freshly compiled statement,
// and both may later sit in _idle under that text.
SQLiteSession::Prepared SQLiteSession::take(const std::string& text) {
    for (auto it = _idle.begin(); it != _idle.end(); ++it) {
        if (it->first == text) {
            Prepared p = it->second;
            _idle.erase(it);
            return p;
        }
    }
    // SQLite stops reading at a NUL, so whatever follows it would be dropped unnoticed.
    if (text.find('\0') != std::string::npos)
        throw SQLError(SQLError::EXECUTE, "the statement text holds a NUL character", "bad statement text");
    sqlite3_stmt* stmt = nullptr;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const char* tail = nullptr;
    // PERSISTENT tells SQLite that the statement will be kept for long, so it avoids using up its
    // small fast memory pool for it.
    int rc = sqlite3_prepare_v3(_db, begin, static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) fail(SQLError::EXECUTE, rc);
    // Text made only of blanks or comments compiles without an error but yields no statement.
    if (!stmt) throw SQLError(SQLError::EXECUTE, "the statement text is empty", "empty statement");
    // One text is one statement: a second one after a semicolon is refused,
    // so text built around outside data can never run more than was meant.
    while (tail && tail < end) {
        while (tail < end && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';')) ++tail;
        if (tail >= end) break;
        sqlite3_stmt* extra = nullptr;
        const char* next = nullptr;
        rc = sqlite3_prepare_v2(_db, tail, static_cast<int>(end - tail), &extra, &next);
        // For "SELECT 1; -- note" the rest compiles to nothing and `next` moves to the end, so the
        // text is accepted. For "SELECT 1; SELECT 2" `extra` is set and both statements are
        // finalized before the throw. A rest that does not compile is refused as well, and the
        // test for next == tail rules out an endless loop.
        if (extra || rc != SQLITE_OK || next == tail) {
            sqlite3_finalize(extra);
            sqlite3_finalize(stmt);
            throw SQLError(SQLError::EXECUTE, "the statement text holds more than one statement", "more than one statement");
        }
        tail = next;  // only a comment was left
    }
    Prepared p;
    p.stmt = stmt;
    // The names are read once per compiled statement and shared by its result rows, so a row does
    // not carry its own copy.
    auto columns = std::make_shared<std::vector<std::string>>();
    int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        columns->emplace_back(name ? name : "");
    }
    p.columns = std::move(columns);
    p.isInsert = startsWithInsert(text);
    return p;
}

// Resetting ends the run and releases the locks it held; clearing the bindings frees the bound
// copies, which a reset alone would keep. The result of the reset is ignored because it only
// repeats the error of the last step.
void SQLiteSession::giveBack(const std::string& text, Prepared p) {
    sqlite3_reset(p.stmt);
    sqlite3_clear_bindings(p.stmt);
    // take() erases entries and this appends them, so the front is the one unused for longest. The
    // 33rd idle statement pushes that one out.
    _idle.emplace_back(text, std::move(p));
    if (_idle.size() > IDLE_STATEMENT_LIMIT) {
        sqlite3_finalize(_idle.front().second.stmt);
        _idle.pop_front();
    }
}

// Checks both ways: each parameter of the statement needs a value, and each given value must
// belong to a parameter. On a throw some slots may already be bound, which execute() undoes
// through giveBack().
void SQLiteSession::bind(const Prepared& p, const SQLParameters& parameters) {
    sqlite3_stmt* stmt = p.stmt;
    int count = sqlite3_bind_parameter_count(stmt);
    // SQLite numbers parameters from 1. A name used several times in the text has one number and
    // is bound once.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name)
            throw SQLError(SQLError::EXECUTE, "parameter " + std::to_string(i) + " has no name; use :name or @name",
                           "unnamed parameter");
        // The name from SQLite includes its prefix, so the map key must be ":id" and not "id".
        auto it = parameters.find(name);
        if (it == parameters.end())
            throw SQLError(SQLError::EXECUTE, std::string("no value for parameter '") + name + "'", "parameter not bound");
        const SQLValue& v = it->second;
        int rc = SQLITE_OK;
        switch (v.type()) {
            case SQLType::Null: rc = sqlite3_bind_null(stmt, i); break;
            case SQLType::Integer: rc = sqlite3_bind_int64(stmt, i, v.asInteger()); break;
            case SQLType::Real: rc = sqlite3_bind_double(stmt, i, v.asReal()); break;
            case SQLType::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes. The copy is needed because a
                // parked statement is stepped again in next(), when the caller's parameters may be
                // gone.
                rc = sqlite3_bind_text64(stmt, i, v.asText().data(), v.asText().size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            case SQLType::Blob:
                // An empty blob bound from a null pointer would read back as NULL.
                if (v.asBlob().empty()) rc = sqlite3_bind_zeroblob(stmt, i, 0);
                else rc = sqlite3_bind_blob64(stmt, i, v.asBlob().data(), v.asBlob().size(), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) fail(SQLError::EXECUTE, rc);
    }
    for (auto& [name, value] : parameters)
        if (sqlite3_bind_parameter_index(stmt, name.c_str()) == 0)
            throw SQLError(SQLError::EXECUTE, "parameter '" + name + "' is not in the statement", "unknown parameter");
}

bool SQLiteSession::fetch(Prepared& p, int limit, SQLResult& out, const std::string& text) {
    int columns = static_cast<int>(p.columns->size());
    int rows = 0;
    for (;;) {
        // The limit is tested before stepping, so no row is read and then lost. With a limit of 2
        // and exactly 2 rows, the call ends with complete = false, and the following next()
        // returns no rows and complete = true.
        if (limit > 0 && rows >= limit) {
            out.complete = false;
            return false;
        }
        int rc = sqlite3_step(p.stmt);
        if (rc == SQLITE_ROW) {
            std::vector<SQLValue> values;
            values.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) values.push_back(columnValue(p.stmt, i));
            out.data.emplace_back(p.columns, std::move(values));
            ++rows;
            continue;
        }
        if (rc == SQLITE_DONE) {
            out.complete = true;
            return true;
        }
        // The message is copied before the statement is reset. fetch() itself gives the statement
        // back on a failed step, so its callers must not do so again.
        std::string details = sqlite3_errmsg(_db);
        giveBack(text, p);
        throw SQLError(SQLError::EXECUTE, details, sqlite3_errstr(rc), rc);
    }
}

void SQLiteSession::finishCounts(const Prepared& p, std::int64_t totalBefore, SQLResult& out) {
    // SQLite keeps the change count and row id of the last writing statement, so after a plain
    // SELECT they would still describe an earlier one. An unchanged running total means this
    // statement wrote nothing, and the fields of `out` stay untouched.
    if (sqlite3_total_changes64(_db) == totalBefore) return;
    out.rowsAffected = sqlite3_changes64(_db);
    if (p.isInsert) out.lastInsertRowID = sqlite3_last_insert_rowid(_db);
}

SQLResult SQLiteSession::execute(std::uint64_t key, const std::string& text, const SQLParameters& parameters, int prefetch) {
    if (!_db) throw SQLError(SQLError::EXECUTE, "the connection is not open", "not open");
    // Dropping the key's old rows before take() puts their statement back on the idle list, so
    // running the same text again can reuse it.
    cancel(key);
    Prepared p = take(text);
    try {
        bind(p, parameters);
    } catch (...) {
        giveBack(text, p);
        throw;
    }
    // Read after binding and before the first step, so changes made by this run are counted from
    // its start.
    std::int64_t before = sqlite3_total_changes64(_db);
    SQLResult out;
    if (fetch(p, prefetch, out, text)) {
        finishCounts(p, before, out);
        giveBack(text, p);
    } else {
        // The total from before the run is parked too, because the counts are filled in only when
        // a later next() reaches the end.
        _pending[key] = Pending{text, p, before};
    }
    return out;
}

SQLResult SQLiteSession::next(std::uint64_t key, int prefetch) {
    auto it = _pending.find(key);
    if (it == _pending.end()) throw SQLError(SQLError::EXECUTE, "the statement has no rows left to fetch", "nothing to fetch");
    Pending pending = std::move(it->second);
    // The entry is removed before fetching. If a step fails, fetch() has already put the statement
    // on the idle list, and an entry left here would let the key step a statement that others can
    // take.
    _pending.erase(it);
    SQLResult out;
    if (fetch(pending.prepared, prefetch, out, pending.text)) {
        finishCounts(pending.prepared, pending.totalChangesBefore, out);
        giveBack(pending.text, pending.prepared);
    } else {
        _pending[key] = std::move(pending);
    }
    return out;
}

void SQLiteSession::cancel(std::uint64_t key) {
    auto it = _pending.find(key);
    if (it == _pending.end()) return;
    Pending pending = std::move(it->second);
    _pending.erase(it);
    giveBack(pending.text, pending.prepared);
}

// Deferred takes no lock until the first access, Immediate claims the write lock at once, and
// Exclusive also keeps out readers unless the database uses a write-ahead log.
void SQLiteSession::begin(SQLTransactionLockType lock) {
    switch (lock) {
        case SQLTransactionLockType::Deferred: runSimple(SQLError::BEGIN, "BEGIN DEFERRED"); break;
        case SQLTransactionLockType::Immediate: runSimple(SQLError::BEGIN, "BEGIN IMMEDIATE"); break;
        case SQLTransactionLockType::Exclusive: runSimple(SQLError::BEGIN, "BEGIN EXCLUSIVE"); break;
    }
}

void SQLiteSession::commit() { runSimple(SQLError::COMMIT, "COMMIT"); }

void SQLiteSession::rollback() { runSimple(SQLError::ROLLBACK, "ROLLBACK"); }

// Asks SQLite and keeps no flag of its own, so a BEGIN run through execute() or a rollback that
// SQLite did by itself after an error is seen as well.
bool SQLiteSession::inTransaction() const { return _db && !sqlite3_get_autocommit(_db); }

}  // namespace runtime
