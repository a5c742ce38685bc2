#include "mobile/data/db/GenericAsyncDbPoolController.h"

#include "mobile/data/db/DbSupport.h"
#include "runtime/sql/SQLConnection.h"

namespace mobile {

GenericAsyncDbPoolController::~GenericAsyncDbPoolController() { GenericAsyncDbPoolController::destroy(); }

std::shared_ptr<AsynchConnectionPool>* GenericAsyncDbPoolController::slot(const std::string& mode) {
    if (mode == READ) return &_readPool;
    if (mode == UPDATE) return &_writePool;
    if (mode == CREATE) return &_createPool;
    return nullptr;
}

AsynchConnectionPool* GenericAsyncDbPoolController::pool(const std::string& mode) const {
    auto* s = const_cast<GenericAsyncDbPoolController*>(this)->slot(mode);
    return s ? s->get() : nullptr;
}

void GenericAsyncDbPoolController::getConnection(ConnectionCallback callback, const std::string& mode) {
    auto* s = slot(mode);
    if (!s) return;
    if (!*s) {
        int cap = mode == READ ? READ_CONNECTIONS : mode == UPDATE ? WRITE_CONNECTIONS : CREATE_CONNECTIONS;
        *s = std::make_shared<AsynchConnectionPool>(_dbName, mode, cap);
    }
    // The pool may be destroyed by something its callback does.
    auto keep = *s;
    keep->getConnection(std::move(callback));
}

void GenericAsyncDbPoolController::releaseConnection(const std::shared_ptr<ConnectionStruct>& connection) {
    if (!connection) return;
    auto* s = slot(connection->mode);
    if (!s || !*s) {
        // Its pool is gone (destroyed with its controller): close it.
        AsynchConnectionPool::closeConnection(connection);
        return;
    }
    auto keep = *s;
    keep->releaseConnection(connection, connection->mode == CREATE ? AsynchConnectionPool::Idle::Forbid : AsynchConnectionPool::Idle::Allow);
}

void GenericAsyncDbPoolController::setDbName(const std::string& name) {
    if (DbSupport::isPopulated(name)) _dbName = name;
}

void GenericAsyncDbPoolController::destroy() {
    for (auto* s : {&_readPool, &_writePool, &_createPool}) {
        if (!*s) continue;
        auto pool = std::move(*s);
        s->reset();
        pool->destroy();
    }
}

}  // namespace mobile
