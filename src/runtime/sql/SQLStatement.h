#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "runtime/events/EventDispatcher.h"
#include "runtime/sql/SQLResponder.h"
#include "runtime/sql/SQLResult.h"
#include "runtime/sql/SQLiteSession.h"

namespace runtime {

class SQLConnection;

// One SQL statement with named parameters. Values are always bound, never
// written into the text. A statement's text holds exactly one statement.
//
// On a synchronous connection execute() runs at once: the "result" event is
// sent before it returns, and failures throw SQLError. On an asynchronous
// one it queues the statement: the answer comes later on the loop thread as
// "result" or "error" (SQLErrorEvent), or through the responder. While it is
// executing the statement keeps itself alive.
class SQLStatement : public EventDispatcher {
public:
    SQLStatement();
    ~SQLStatement() override;
    static std::shared_ptr<SQLStatement> create(std::shared_ptr<SQLConnection> connection = nullptr, std::string text = {});

    const std::shared_ptr<SQLConnection>& sqlConnection() const { return _connection; }
    // IllegalOperationError while executing.
    void setSqlConnection(std::shared_ptr<SQLConnection> connection);
    const std::string& text() const { return _text; }
    void setText(std::string text);

    // Keys are the names as written in the text, ":name" or "@name". Every
    // parameter of the text needs a value, and every value a parameter.
    SQLParameters& parameters() { return _parameters; }
    // Throws std::invalid_argument for a name that is not ":" or "@" and a word.
    void setParameter(const std::string& name, SQLValue value);
    void clearParameters() { _parameters.clear(); }

    // Fetches up to `prefetch` rows (all when prefetch <= 0).
    void execute(int prefetch = -1, SQLResponder responder = {});
    // Fetches further rows after a result that was not complete.
    void next(int prefetch = -1, SQLResponder responder = {});
    // Drops the rows not yet fetched.
    void cancel();

    bool executing() const { return _executing; }
    // The oldest result of the latest execute() and its next() calls not yet
    // taken, or nullptr.
    std::shared_ptr<const SQLResult> getResult();

    std::uint64_t key() const { return _key; }

private:
    friend class SQLConnection;
    void run(int prefetch, SQLResponder responder, bool continuation);
    // Loop thread: the answer of an asynchronous run.
    void deliver(std::shared_ptr<const SQLResult> result, const SQLError* error, const SQLResponder& responder);

    std::uint64_t _key;
    std::shared_ptr<SQLConnection> _connection;
    std::string _text;
    SQLParameters _parameters;
    bool _executing = false;
    bool _rowsLeft = false;
    std::deque<std::shared_ptr<const SQLResult>> _results;
};

}  // namespace runtime
