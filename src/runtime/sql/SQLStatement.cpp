/*
 * Runs one statement through its connection and queues the results until getResult() takes them,
 * oldest first. execute() and next() share run(), which finishes on the spot for a synchronous
 * connection; for an asynchronous one it only queues the work, and deliver() finishes it later. On
 * success both ways settle _executing and _rowsLeft and store the result before the responder or
 * event runs.
 */
#include "runtime/sql/SQLStatement.h"

#include <atomic>
#include <cctype>
#include <stdexcept>

#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLErrorEvent.h"
#include "runtime/sql/SQLEvent.h"

namespace runtime {

namespace {
// Atomic, so statements created on different threads still get distinct keys.
std::atomic<std::uint64_t> g_nextKey{1};

bool validParameterName(const std::string& name) {
    if (name.size() < 2 || (name[0] != ':' && name[0] != '@')) return false;
    for (std::size_t i = 1; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up let UTF-8 letters through; the unsigned cast keeps isalnum() within
        // its valid range. ":id_2" passes, ":a-b" and a bare ":" do not.
        if (!(std::isalnum(c) || c == '_' || c >= 0x80)) return false;
    }
    return true;
}
}  // namespace

SQLStatement::SQLStatement() : _key(g_nextKey++) {}

SQLStatement::~SQLStatement() {
    // Only the key is handed over, as the object itself is going away.
    if (_rowsLeft && _connection) _connection->cancelStatement(_key);
}

std::shared_ptr<SQLStatement> SQLStatement::create(std::shared_ptr<SQLConnection> connection, std::string text) {
    auto s = std::make_shared<SQLStatement>();
    s->_connection = std::move(connection);
    s->_text = std::move(text);
    return s;
}

void SQLStatement::setSqlConnection(std::shared_ptr<SQLConnection> connection) {
    if (_executing) throw IllegalOperationError("SQLStatement: the connection cannot change while the statement executes");
    if (connection == _connection) return;
    // Must come before the assignment, since the unfetched rows belong to the old connection.
    cancel();
    _connection = std::move(connection);
}

void SQLStatement::setText(std::string text) {
    if (_executing) throw IllegalOperationError("SQLStatement: the text cannot change while the statement executes");
    if (text == _text) return;
    cancel();
    _text = std::move(text);
}

void SQLStatement::setParameter(const std::string& name, SQLValue value) {
    if (!validParameterName(name))
        throw std::invalid_argument("SQLStatement: bad parameter name '" + name + "'; use :name or @name");
    _parameters[name] = std::move(value);
}

void SQLStatement::execute(int prefetch, SQLResponder responder) { run(prefetch, std::move(responder), false); }

void SQLStatement::next(int prefetch, SQLResponder responder) {
    if (!_rowsLeft) throw IllegalOperationError("SQLStatement: next() needs a result with rows left to fetch");
    run(prefetch, std::move(responder), true);
}

void SQLStatement::run(int prefetch, SQLResponder responder, bool continuation) {
    if (!_connection) throw IllegalOperationError("SQLStatement: no connection");
    if (_executing) throw IllegalOperationError("SQLStatement: the statement is still executing");
    if (_text.empty() && !continuation) throw IllegalOperationError("SQLStatement: no text");
    auto kind = continuation ? SQLConnection::Kind::Next : SQLConnection::Kind::Execute;
    // Results of an earlier run that nobody took are dropped, so a statement
    // run over and over does not pile them up.
    if (!continuation) _results.clear();
    if (_connection->isAsync()) {
        _connection->runStatement(*this, kind, prefetch, std::move(responder));
        // Set after the call, so a run that throws instead of being queued leaves the statement
        // free to try again.
        _executing = true;
        return;
    }
    _executing = true;
    std::shared_ptr<const SQLResult> result;
    try {
        result = std::make_shared<SQLResult>(_connection->runStatement(*this, kind, prefetch, {}));
    } catch (...) {
        _executing = false;
        // After a failure there is nothing to continue: next() throws until an execute() leaves
        // rows again.
        _rowsLeft = false;
        throw;
    }
    // The state is settled before the callback, so a handler may call next() or execute() itself.
    _executing = false;
    _rowsLeft = !result->complete;
    _results.push_back(result);
    if (responder.result) responder.result(*result);
    else dispatch<SQLEvent>(SQLEvent::RESULT, result);
}

void SQLStatement::cancel() {
    if (!_rowsLeft) return;
    // Cleared first, so a second cancel() or the destructor does not cancel again.
    _rowsLeft = false;
    if (_connection) _connection->cancelStatement(_key);
}

std::shared_ptr<const SQLResult> SQLStatement::getResult() {
    if (_results.empty()) return nullptr;
    auto r = std::move(_results.front());
    _results.pop_front();
    return r;
}

void SQLStatement::deliver(std::shared_ptr<const SQLResult> result, const SQLError* error, const SQLResponder& responder) {
    // Cleared before either outcome is announced, so the handler can start the next run at once.
    _executing = false;
    if (error) {
        _rowsLeft = false;
        if (responder.error) responder.error(*error);
        else dispatch<SQLErrorEvent>(*error);
        return;
    }
    _rowsLeft = !result->complete;
    _results.push_back(result);
    if (responder.result) responder.result(*result);
    else dispatch<SQLEvent>(SQLEvent::RESULT, result);
}

}  // namespace runtime
