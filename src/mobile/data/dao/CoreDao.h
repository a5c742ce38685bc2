#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mobile/data/db/IPoolController.h"
#include "mobile/data/model/DBTableDO.h"
#include "runtime/core/LifeToken.h"
#include "runtime/sql/SQLError.h"
#include "runtime/sql/SQLResult.h"

namespace runtime {
class SQLStatement;
}

namespace mobile {

// The base of the access objects: builds statements from table records and
// runs each on a connection of its own, taken from the pool controller and
// given back before the outcome is reported. Every operation answers its
// success or its failure callback exactly once (either may be empty) and
// never throws.
//
// Statements carry every value as a bound parameter; only table and column
// names, which come from the records' own code, are written into the text,
// and a name that is not a plain SQL identifier is refused.
class CoreDao {
public:
    using StatementPtr = std::shared_ptr<runtime::SQLStatement>;
    using SuccessFn = std::function<void(const runtime::SQLResult&)>;
    using FailureFn = std::function<void(const runtime::SQLError&)>;
    enum class Replace { No, Yes };

    // One statement of a sequence or a batch; a step that may fail does not
    // end the run (a drop of a table that may not exist).
    struct Step {
        StatementPtr statement;
        std::string mode = IPoolController::UPDATE;
        bool mayFail = false;
    };

    explicit CoreDao(IPoolController& controller);
    explicit CoreDao(std::shared_ptr<IPoolController> controller);
    virtual ~CoreDao();

    void getConnection(IPoolController::ConnectionCallback callback, const std::string& mode = IPoolController::READ);
    // Nothing once the access object was destroyed.
    void releaseConnection(const std::shared_ptr<ConnectionStruct>& connection);
    // getConnection, answering nullptr when asking fails.
    void getDbConn(IPoolController::ConnectionCallback callback, const std::string& mode = IPoolController::READ);

    // Statement builders. The insert names every stored column; a column
    // with a value expression takes the expression, the others a parameter
    // named after the column bound to the record's field. Each returns
    // nullptr when a table or column name is no plain identifier.
    static StatementPtr constructInsertStatement(const DBTableDO& record, Replace replace = Replace::Yes);
    static StatementPtr constructCreateStatement(const DBTableDO& record);
    static StatementPtr constructUpdateStatement(const DBTableDO& record, const std::string& keyColumn,
                                                 const std::vector<std::string>& columns);
    static StatementPtr constructDeleteAllStatement(const std::string& tableName);
    static StatementPtr constructDropStatement(const std::string& tableName);
    static StatementPtr constructLastRowStatement(const DBTableDO& record);
    static bool isPlainIdentifier(const std::string& name);

    void addDataItem(const DBTableDO& record, SuccessFn success, FailureFn failure, Replace replace = Replace::Yes);
    void updateData(const DBTableDO& record, const std::string& keyColumn, const std::vector<std::string>& columns,
                    SuccessFn success, FailureFn failure);
    void deleteAllFromTable(const std::string& tableName, SuccessFn success, FailureFn failure);
    void createTable(const DBTableDO& record, SuccessFn success, FailureFn failure);
    template <class Record>
    void createTable(SuccessFn success, FailureFn failure) {
        Record record;
        createTable(record, std::move(success), std::move(failure));
    }
    // Reads the newest row (by id) into the record, then calls success with
    // an empty result; no row is a failure and leaves the record as it was.
    void getLastInfoObject(std::shared_ptr<DBTableDO> record, SuccessFn success, FailureFn failure);
    void dropTable(const std::string& tableName, SuccessFn success, FailureFn failure);
    void executeSQL(StatementPtr statement, SuccessFn success, FailureFn failure,
                    const std::string& mode = IPoolController::READ);

    // Runs the steps one after another, each on its own connection of its
    // mode, each started from the previous one's answer; done(true) after
    // the last, done(false) at the first failure that may not fail. Stops
    // without an answer once this access object is destroyed.
    void executeSequence(std::vector<Step> steps, std::function<void(bool)> done);
    // Runs the statements on one update connection inside one IMMEDIATE
    // transaction: all of them take effect, or (at the first failure that
    // may not fail) none. success gets the last statement's result.
    void executeBatch(std::vector<Step> steps, SuccessFn success, FailureFn failure);

    // Forgets the pool controller; statements still running give their
    // connection back all the same.
    virtual void destroy();
    bool destroyed() const { return !_controller; }

protected:
    const std::shared_ptr<IPoolController>& controller() const { return _controller; }
    // Expires when the access object is destroyed.
    runtime::LifeToken::Watch lifeWatch() const { return _alive.watch(); }

private:
    std::shared_ptr<IPoolController> _controller;
    runtime::LifeToken _alive;
};

}  // namespace mobile
