#pragma once
#include <memory>
#include <string>

#include "mobile/data/db/AsynchConnectionPool.h"
#include "mobile/data/db/IPoolController.h"

namespace mobile {

// The pools of one database file: read (5 connections), update (1) and
// create (1, never kept idle), each made on its first request with the
// database name of that moment.
class GenericAsyncDbPoolController : public IPoolController {
public:
    static constexpr const char* DEFAULT_DB = "pvrDb.sqlite";
    static constexpr int READ_CONNECTIONS = 5;
    static constexpr int WRITE_CONNECTIONS = 1;
    static constexpr int CREATE_CONNECTIONS = 1;

    GenericAsyncDbPoolController() = default;
    ~GenericAsyncDbPoolController() override;

    void getConnection(ConnectionCallback callback, const std::string& mode = READ) override;
    void releaseConnection(const std::shared_ptr<ConnectionStruct>& connection) override;
    void setDbName(const std::string& name) override;
    const std::string& dbName() const override { return _dbName; }
    // The same as destroying the pools.
    void closeAll() override { GenericAsyncDbPoolController::destroy(); }

    // Destroys every pool made so far and forgets it.
    virtual void destroy();

    // The pool of a mode, or nullptr while it has not been made.
    AsynchConnectionPool* pool(const std::string& mode) const;

private:
    std::shared_ptr<AsynchConnectionPool>* slot(const std::string& mode);

    std::string _dbName = DEFAULT_DB;
    std::shared_ptr<AsynchConnectionPool> _readPool;
    std::shared_ptr<AsynchConnectionPool> _writePool;
    std::shared_ptr<AsynchConnectionPool> _createPool;
};

}  // namespace mobile
