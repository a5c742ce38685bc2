/*
 * Builds SQL from table records and runs it on pooled connections. executeSQL runs one statement
 * and gives its connection back before it answers; executeSequence chains such calls, and
 * executeBatch runs all its steps on one connection in one transaction. Names are written into the
 * SQL text, so the builders check them and return nullptr for a bad one, which the runners report
 * as a failure. Work under way holds its own pointer to the controller, so it can return its
 * connection after destroy().
 */
#include "mobile/data/dao/CoreDao.h"

#include <cctype>

#include "mobile/data/db/GenericDbError.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"
#include "runtime/sql/SQLStatement.h"

namespace mobile {

namespace {

using runtime::SQLError;

SQLError noConnectionError(const std::string& text) {
    return SQLError("GET_CONNECTION", "executeSQL: '" + text + "'", "failed to get a connection");
}

SQLError refusedNameError() {
    return SQLError("BUILD_STATEMENT", "a table or column name is not a plain SQL identifier", "statement refused");
}

// The error for a statement that could not even be started.
SQLError refusedError(std::exception_ptr failure, const std::string& text) {
    try {
        // Throws the stored exception again just to sort it by type. The first matching handler
        // wins, so std::exception has to stay last.
        std::rethrow_exception(failure);
    } catch (const runtime::IllegalOperationError& e) {
        return SQLError("EXECUTE_STATEMENT IllegalOperationError onExecuteSQL: '" + text + "'", e.what(), e.what());
    } catch (const SQLError& e) {
        // An SQLError keeps its operation, details and id; the statement text is appended to the
        // message.
        return SQLError(e.operation(), e.details(), e.message() + text, e.errorID());
    } catch (const GenericDbError& e) {
        return SQLError("EXECUTE_STATEMENT GenericDbError onExecuteSQL: '" + text + "'", e.what(), e.what(), e.errorID());
    } catch (const std::exception& e) {
        return SQLError("EXECUTE_STATEMENT IllegalOperationError onExecuteSQL: '" + text + "'", e.what(), e.what());
    }
}

void callFailure(const CoreDao::FailureFn& failure, const SQLError& error) {
    if (failure) failure(error);
}

// One batch under way on its connection.
struct BatchRun {
    // Held by the run itself, because the dao drops its own pointer in destroy() while a batch may
    // still be waiting for an answer.
    std::shared_ptr<IPoolController> controller;
    // Null until the pool has granted a connection, and null again after release().
    std::shared_ptr<ConnectionStruct> connection;
    std::vector<CoreDao::Step> steps;
    // Raised before a step is executed, so a step that fails and is passed over is not tried
    // again.
    std::size_t next = 0;
    // The result of the latest step that succeeded, handed to success after the commit. A batch
    // without steps passes on an empty result.
    runtime::SQLResult last;
    CoreDao::SuccessFn success;
    CoreDao::FailureFn failure;

    // To be called once per run, when the transaction has ended or has been given up. Statements
    // are detached first, since a caller may keep them longer than the batch.
    void release() {
        for (auto& step : steps)
            if (step.statement && !step.statement->executing()) step.statement->setSqlConnection(nullptr);
        // The run lets go of its pointer before the pool takes the connection back, so a callback
        // that still holds the run does not hold the connection.
        auto c = std::move(connection);
        connection.reset();
        controller->releaseConnection(c);
    }
};

// Rolls back, gives the connection back and reports the error; a rollback
// that cannot run still ends in the report.
void failBatch(const std::shared_ptr<BatchRun>& run, const SQLError& error) {
    // Run and error are captured by value because the rollback may answer after this function has
    // returned. The error reported is the one that broke the batch, not one from the rollback.
    auto abandon = [run, error] {
        run->release();
        callFailure(run->failure, error);
    };
    try {
        run->connection->connection->rollback(runtime::SQLResponder{[abandon](const runtime::SQLResult&) { abandon(); },
                                                                    [abandon](const SQLError&) { abandon(); }});
    } catch (const std::exception&) {
        abandon();
    }
}

// Handles one step per call, and each answer calls it again. With three steps the first three
// calls execute them and the fourth finds next equal to the size and commits.
void runBatchStep(const std::shared_ptr<BatchRun>& run) {
    auto& sql = run->connection->connection;
    if (run->next >= run->steps.size()) {
        try {
            // The connection goes back before success is called, so the callback can start new
            // work even when the pool has no other connection to give.
            sql->commit(runtime::SQLResponder{[run](const runtime::SQLResult&) {
                                                  run->release();
                                                  if (run->success) run->success(run->last);
                                              },
                                              [run](const SQLError& e) { failBatch(run, e); }});
        } catch (...) {
            failBatch(run, refusedError(std::current_exception(), "COMMIT"));
        }
        return;
    }
    CoreDao::Step& step = run->steps[run->next++];
    // Checked before mayFail is looked at: a refused statement ends the batch even if its step was
    // allowed to fail.
    if (!step.statement) {
        failBatch(run, refusedNameError());
        return;
    }
    // Copied so that the error callback does not depend on a reference into the steps.
    bool mayFail = step.mayFail;
    try {
        step.statement->setSqlConnection(sql);
        step.statement->execute(-1, runtime::SQLResponder{[run](const runtime::SQLResult& r) {
                                                              run->last = r;
                                                              runBatchStep(run);
                                                          },
                                                          [run, mayFail](const SQLError& e) {
                                                              // Some failures (I/O, full disk) end the
                                                              // transaction themselves; going on would
                                                              // commit the rest piecemeal.
                                                              if (mayFail && run->connection->connection->inTransaction())
                                                                  runBatchStep(run);
                                                              else failBatch(run, e);
                                                          }});
    } catch (...) {
        // The statement was refused on the spot, so the run is moved on from here: a step that may
        // fail is passed over, any other ends the batch.
        auto error = refusedError(std::current_exception(), step.statement->text());
        if (mayFail) runBatchStep(run);
        else failBatch(run, error);
    }
}

}  // namespace

// The controller must already be owned by a shared_ptr; for one that is not, such as a local
// object, shared_from_this() throws std::bad_weak_ptr.
CoreDao::CoreDao(IPoolController& controller) : _controller(controller.shared_from_this()) {}

CoreDao::CoreDao(std::shared_ptr<IPoolController> controller) : _controller(std::move(controller)) {}

CoreDao::~CoreDao() = default;

// From here on executeSQL and executeBatch answer with a connection error, and a sequence under
// way stops without calling done. Single statements and batches already started still finish and
// answer.
void CoreDao::destroy() {
    _controller.reset();
    _alive.end();
}

void CoreDao::getConnection(IPoolController::ConnectionCallback callback, const std::string& mode) {
    if (!_controller) {
        if (callback) callback(nullptr);
        return;
    }
    // The local copy keeps the controller alive through the call, even if the callback destroys
    // this dao.
    auto controller = _controller;
    controller->getConnection(std::move(callback), mode);
}

void CoreDao::releaseConnection(const std::shared_ptr<ConnectionStruct>& connection) {
    if (_controller) _controller->releaseConnection(connection);
}

// Turns a GenericDbError into a null connection, so callers have one failure path to handle. The
// callback is copied into the call, not moved, because the handler may still need it.
void CoreDao::getDbConn(IPoolController::ConnectionCallback callback, const std::string& mode) {
    try {
        getConnection(callback, mode);
    } catch (const GenericDbError& e) {
        runtime::logLine(std::string("[ CoreDao ] getDbConn: ") + e.what());
        if (callback) callback(nullptr);
    }
}

// The gate for each name that is written into SQL, since names cannot be bound as parameters.
// "anx_queue" and "_x1" pass; "", "2nd", "a b" and anything over 64 characters do not.
bool CoreDao::isPlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: a negative char passed to isalpha or isalnum is undefined behaviour.
    if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Columns {"name", "TEXT"} and {"made", "INTEGER", "CURRENT_TIMESTAMP"} give "(name, made)
// values(:name, CURRENT_TIMESTAMP)", with one parameter to bind. Entries that are not stored
// columns, such as table constraints, are skipped.
CoreDao::StatementPtr CoreDao::constructInsertStatement(const DBTableDO& record, Replace replace) {
    if (!isPlainIdentifier(record.tableName())) return nullptr;
    std::string names, values;
    auto statement = runtime::SQLStatement::create();
    for (const auto& entry : record.columnInfo()) {
        if (!DBTableDO::isStoredColumn(entry)) continue;
        const std::string& name = entry[0];
        if (!isPlainIdentifier(name)) return nullptr;
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += name;
        if (entry.size() >= 3) {
            // The third element enters the text as it stands, so it has to be an SQL expression
            // from the table definition, not row data.
            values += entry[2];
        } else {
            values += ":" + name;
            statement->setParameter(":" + name, record.getField(name));
        }
    }
    statement->setText(std::string("INSERT ") + (replace == Replace::Yes ? "OR REPLACE " : "") + "into " + record.tableName() +
                       " (" + names + ") values(" + values + ")");
    return statement;
}

CoreDao::StatementPtr CoreDao::constructCreateStatement(const DBTableDO& record) {
    if (!isPlainIdentifier(record.tableName())) return nullptr;
    std::string definitions;
    for (const auto& entry : record.columnInfo()) {
        if (entry.empty()) continue;
        if (!definitions.empty()) definitions += ", ";
        if (DBTableDO::isStoredColumn(entry)) {
            if (!isPlainIdentifier(entry[0])) return nullptr;
            // Only the name is checked. The type, like the constraint text below, is copied from
            // the record's column list as it stands.
            definitions += entry[0] + " " + entry[1];
        } else {
            // A table constraint, or an "NA" entry: a column without a declared type.
            definitions += entry[0];
        }
    }
    return runtime::SQLStatement::create(nullptr, "CREATE TABLE IF NOT EXISTS " + record.tableName() + " (" + definitions + ")");
}

CoreDao::StatementPtr CoreDao::constructUpdateStatement(const DBTableDO& record, const std::string& keyColumn,
                                                        const std::vector<std::string>& columns) {
    // An empty column list is refused because SET would have nothing after it.
    if (!isPlainIdentifier(record.tableName()) || !isPlainIdentifier(keyColumn) || columns.empty()) return nullptr;
    auto statement = runtime::SQLStatement::create();
    std::string sets;
    for (const auto& column : columns) {
        if (!isPlainIdentifier(column)) return nullptr;
        if (!sets.empty()) sets += ", ";
        sets += column + "=:" + column;
        statement->setParameter(":" + column, record.getField(column));
    }
    // Uses the same naming as the columns above. If the key is also among them, both places share
    // one parameter with the same value from the record.
    statement->setParameter(":" + keyColumn, record.getField(keyColumn));
    statement->setText("UPDATE " + record.tableName() + " SET " + sets + " WHERE " + keyColumn + "=:" + keyColumn);
    return statement;
}

CoreDao::StatementPtr CoreDao::constructDeleteAllStatement(const std::string& tableName) {
    if (!isPlainIdentifier(tableName)) return nullptr;
    return runtime::SQLStatement::create(nullptr, "DELETE FROM " + tableName);
}

CoreDao::StatementPtr CoreDao::constructDropStatement(const std::string& tableName) {
    if (!isPlainIdentifier(tableName)) return nullptr;
    // There is no IF EXISTS, so dropping a table that is not there ends in failure.
    return runtime::SQLStatement::create(nullptr, "DROP TABLE " + tableName);
}

// "Last" means the highest id, so the table needs an id column.
CoreDao::StatementPtr CoreDao::constructLastRowStatement(const DBTableDO& record) {
    if (!isPlainIdentifier(record.tableName())) return nullptr;
    return runtime::SQLStatement::create(nullptr, "SELECT * FROM " + record.tableName() + " ORDER BY id DESC LIMIT 1");
}

void CoreDao::addDataItem(const DBTableDO& record, SuccessFn success, FailureFn failure, Replace replace) {
    executeSQL(constructInsertStatement(record, replace), std::move(success), std::move(failure), IPoolController::UPDATE);
}

void CoreDao::updateData(const DBTableDO& record, const std::string& keyColumn, const std::vector<std::string>& columns,
                         SuccessFn success, FailureFn failure) {
    executeSQL(constructUpdateStatement(record, keyColumn, columns), std::move(success), std::move(failure),
               IPoolController::UPDATE);
}

void CoreDao::deleteAllFromTable(const std::string& tableName, SuccessFn success, FailureFn failure) {
    executeSQL(constructDeleteAllStatement(tableName), std::move(success), std::move(failure), IPoolController::UPDATE);
}

void CoreDao::createTable(const DBTableDO& record, SuccessFn success, FailureFn failure) {
    executeSQL(constructCreateStatement(record), std::move(success), std::move(failure), IPoolController::CREATE);
}

void CoreDao::dropTable(const std::string& tableName, SuccessFn success, FailureFn failure) {
    executeSQL(constructDropStatement(tableName), std::move(success), std::move(failure), IPoolController::UPDATE);
}

void CoreDao::getLastInfoObject(std::shared_ptr<DBTableDO> record, SuccessFn success, FailureFn failure) {
    if (!record) {
        callFailure(failure, refusedNameError());
        return;
    }
    // The lambda holds the record until the answer comes. The row is written into that object, and
    // success gets an empty result: the caller reads the record instead.
    executeSQL(
        constructLastRowStatement(*record),
        [record, success, failure](const runtime::SQLResult& result) {
            if (result.data.empty()) {
                // The result's text form says only how many rows came back:
                // rows of these tables can hold tokens.
                callFailure(failure, SQLError("SELECT", "",
                                              "CoreDao gotLastInfoObject bad data returned from select [SQLResult rows=0]"));
                return;
            }
            record->initFromDB(result.data.front());
            if (success) success(runtime::SQLResult{});
        },
        failure, IPoolController::READ);
}

// Runs one statement on a connection of the given mode. Whatever the outcome, the order is the
// same: detach the statement, release the connection, then call back, so that a callback may run
// further SQL without waiting for this connection.
void CoreDao::executeSQL(StatementPtr statement, SuccessFn success, FailureFn failure, const std::string& mode) {
    if (!statement) {
        callFailure(failure, refusedNameError());
        return;
    }
    // The callbacks use this copy and not releaseConnection(), which does nothing once destroy()
    // has cleared the member.
    auto controller = _controller;
    std::string text = statement->text();
    if (!controller) {
        callFailure(failure, noConnectionError(text));
        return;
    }
    getDbConn(
        [controller, statement, success, failure, text](std::shared_ptr<ConnectionStruct> connection) {
            if (!connection || !connection->connection) {
                // A struct without a usable connection inside still belongs to the pool and is
                // handed back.
                if (connection) controller->releaseConnection(connection);
                callFailure(failure, noConnectionError(text));
                return;
            }
            try {
                statement->setSqlConnection(connection->connection);
                statement->execute(-1, runtime::SQLResponder{[controller, connection, statement, success](const runtime::SQLResult& r) {
                                                                 // A statement the caller keeps must not keep the
                                                                 // connection (and its thread) alive.
                                                                 statement->setSqlConnection(nullptr);
                                                                 controller->releaseConnection(connection);
                                                                 if (success) success(r);
                                                             },
                                                             [controller, connection, statement, failure](const SQLError& e) {
                                                                 statement->setSqlConnection(nullptr);
                                                                 controller->releaseConnection(connection);
                                                                 callFailure(failure, e);
                                                             }});
            } catch (...) {
                auto error = refusedError(std::current_exception(), text);
                // A statement that is still executing keeps its connection; it is detached only
                // when idle.
                if (!statement->executing()) statement->setSqlConnection(nullptr);
                controller->releaseConnection(connection);
                callFailure(failure, error);
            }
        },
        mode);
}

namespace {

struct SequenceRun {
    // A raw pointer, so alive has to be checked before each use.
    CoreDao* dao;  // valid while alive has not expired
    runtime::LifeToken::Watch alive;
    std::vector<CoreDao::Step> steps;
    std::size_t next = 0;
    std::function<void(bool)> done;
};

void finishSequence(const std::shared_ptr<SequenceRun>& run, bool ok) {
    // Moved out before the call, so done runs at most once and the run no longer holds what it
    // captured.
    auto done = std::move(run->done);
    // A moved-from std::function has an unspecified value; this makes it surely empty.
    run->done = nullptr;
    if (done && !run->alive.expired()) done(ok);
}

// Each answer starts the next step; the callbacks hold the run, so a step
// that is never answered leaves nothing behind.
void advanceSequence(const std::shared_ptr<SequenceRun>& run) {
    // An answer may arrive after the dao has gone. The sequence then ends silently, since done may
    // belong to the same owner.
    if (run->alive.expired()) return;
    if (run->next >= run->steps.size()) {
        finishSequence(run, true);
        return;
    }
    // next is raised before executeSQL, which can answer within the call, as it does for a null
    // statement. Such a step is passed over if it may fail, unlike in a batch.
    CoreDao::Step step = run->steps[run->next++];
    run->dao->executeSQL(
        step.statement, [run](const runtime::SQLResult&) { advanceSequence(run); },
        [run, mayFail = step.mayFail](const SQLError&) {
            if (mayFail) advanceSequence(run);
            else finishSequence(run, false);
        },
        step.mode);
}

}  // namespace

// Each step takes its own connection and is not undone when a later one fails; executeBatch is the
// choice for all or nothing. An empty list answers true at once.
void CoreDao::executeSequence(std::vector<Step> steps, std::function<void(bool)> done) {
    advanceSequence(std::make_shared<SequenceRun>(SequenceRun{this, _alive.watch(), std::move(steps), 0, std::move(done)}));
}

// Runs the steps in order on one connection, which is requested in UPDATE mode; the mode of the
// single steps is not used here. Unlike a sequence, a batch does not watch the dao's lifetime and
// answers even after the dao has gone.
void CoreDao::executeBatch(std::vector<Step> steps, SuccessFn success, FailureFn failure) {
    auto controller = _controller;
    if (!controller) {
        callFailure(failure, noConnectionError("BEGIN IMMEDIATE"));
        return;
    }
    auto run = std::make_shared<BatchRun>();
    run->controller = controller;
    run->steps = std::move(steps);
    run->success = std::move(success);
    run->failure = std::move(failure);
    getDbConn(
        [run](std::shared_ptr<ConnectionStruct> connection) {
            if (!connection || !connection->connection) {
                if (connection) run->controller->releaseConnection(connection);
                callFailure(run->failure, noConnectionError("BEGIN IMMEDIATE"));
                return;
            }
            run->connection = connection;
            try {
                connection->connection->begin(runtime::SQLTransactionLockType::Immediate,
                                              runtime::SQLResponder{[run](const runtime::SQLResult&) { runBatchStep(run); },
                                                                    [run](const SQLError& e) {
                                                                        // No transaction was opened, so there is nothing to
                                                                        // roll back and failBatch is not needed.
                                                                        run->release();
                                                                        callFailure(run->failure, e);
                                                                    }});
            } catch (...) {
                auto error = refusedError(std::current_exception(), "BEGIN IMMEDIATE");
                run->release();
                callFailure(run->failure, error);
            }
        },
        IPoolController::UPDATE);
}

}  // namespace mobile
