#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/events/EventDispatcher.h"
#include "runtime/sql/SQLMode.h"
#include "runtime/sql/SQLResponder.h"
#include "runtime/sql/SQLiteSession.h"

namespace runtime {

class SQLStatement;

// A connection to one SQLite database file.
//
// Synchronous (open): every operation runs at once on the calling thread and
// throws SQLError on failure.
// Asynchronous (openAsync): the connection gets a worker thread of its own;
// operations and statements run there one after another in the order they
// were asked for, and each answer comes back on the loop thread in that same
// order, as an event ("open", "begin", "result", "error", ...) or through the
// operation's responder. Statements may be queued right after openAsync.
class SQLConnection : public EventDispatcher {
public:
    static constexpr int DEFAULT_BUSY_TIMEOUT_MS = 1000;

    SQLConnection();
    ~SQLConnection() override;
    static std::shared_ptr<SQLConnection> create() { return std::make_shared<SQLConnection>(); }

    // An empty path opens a private in-memory database. A database file that
    // create mode makes is readable and writable by its owner only.
    void open(const std::string& path, SQLMode mode);
    // Needs a running Application: its loop receives the answers.
    void openAsync(const std::string& path, SQLMode mode, SQLResponder responder = {});
    // Closes after everything already asked for; nothing when not open.
    void close(SQLResponder responder = {});

    void begin(SQLTransactionLockType lock = SQLTransactionLockType::Deferred, SQLResponder responder = {});
    void commit(SQLResponder responder = {});
    void rollback(SQLResponder responder = {});

    // Open and usable (an asynchronous open counts once it has answered).
    bool connected() const { return _state == State::Open; }
    bool isAsync() const { return _async; }
    // As of the last answer for an asynchronous connection.
    bool inTransaction() const;
    const std::string& path() const { return _path; }
    SQLMode mode() const { return _mode; }
    // How long a statement waits for another connection's lock before it
    // fails with "database is locked"; applies to the next open.
    void setBusyTimeout(int ms) { _busyTimeoutMs = ms; }
    // Operations asked for on an asynchronous connection and not yet answered.
    std::size_t pendingCount() const { return _pending.size(); }

private:
    friend class SQLStatement;
    enum class State { Closed, Opening, Open, Closing };
    enum class Kind { Open, Close, Begin, Commit, Rollback, Execute, Next, Cancel };
    struct Job;
    struct Outcome;
    class Worker;
    struct PendingOp {
        std::uint64_t id;
        Kind kind;
        std::shared_ptr<SQLStatement> statement;
        SQLResponder responder;
    };

    // Statement side. Synchronous connections return the result or throw;
    // asynchronous ones answer through the statement later.
    SQLResult runStatement(SQLStatement& statement, Kind kind, int prefetch, SQLResponder responder);
    void cancelStatement(std::uint64_t key);

    void requireUsable(const char* what) const;
    void enqueue(Kind kind, SQLResponder responder, std::shared_ptr<SQLStatement> statement, Job job);
    void complete(Outcome& outcome);
    void answer(const char* eventType, const SQLResponder& responder, const Outcome& outcome);

    State _state = State::Closed;
    bool _async = false;
    std::string _path;
    SQLMode _mode = SQLMode::Read;
    int _busyTimeoutMs = DEFAULT_BUSY_TIMEOUT_MS;
    bool _inTransaction = false;
    std::unique_ptr<SQLiteSession> _session;  // synchronous connections
    std::unique_ptr<Worker> _worker;           // asynchronous connections
    std::uint64_t _nextJob = 1;
    std::deque<PendingOp> _pending;
};

}  // namespace runtime
