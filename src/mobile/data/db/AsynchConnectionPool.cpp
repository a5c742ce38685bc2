#include "mobile/data/db/AsynchConnectionPool.h"

#include <algorithm>

#include "mobile/data/db/AsyncConnectionFactory.h"
#include "mobile/data/db/GenericDbError.h"
#include "runtime/core/Log.h"
#include "runtime/sql/SQLConnection.h"

namespace mobile {

AsynchConnectionPool::AsynchConnectionPool(std::string dbName, std::string mode, int maxConnections)
    : _dbName(std::move(dbName)), _mode(std::move(mode)), _maxConnections(std::max(1, maxConnections)) {}

AsynchConnectionPool::~AsynchConnectionPool() {
    if (!_destroyed) destroy();
}

bool AsynchConnectionPool::atCap() const {
    return static_cast<int>(_activeList.size()) + _opening >= _maxConnections;
}

void AsynchConnectionPool::getConnection(IPoolController::ConnectionCallback callback) {
    if (_destroyed || !callback) return;
    if (atCap()) {
        _pendingList.push_back(std::move(callback));
        return;
    }
    serve(std::move(callback));
}

void AsynchConnectionPool::serve(IPoolController::ConnectionCallback callback) {
    if (!_availableList.empty()) {
        auto connection = _availableList.back();
        _availableList.pop_back();
        handOut(connection, callback);
        return;
    }
    ++_opening;
    std::weak_ptr<AsynchConnectionPool> weak = weak_from_this();
    try {
        AsyncConnectionFactory::getInstance().getConnection(
            _dbName,
            [weak, callback](std::shared_ptr<runtime::SQLConnection> connection) {
                auto self = weak.lock();
                if (!self || self->_destroyed) {
                    // Nobody is left to hand it to.
                    if (connection) AsyncConnectionFactory::getInstance().releaseConnection(connection);
                    return;
                }
                self->opened(std::move(connection), callback);
            },
            _mode);
    } catch (const GenericDbError& e) {
        // The factory answers through the callback as a rule; a refusal that
        // escapes it still gives the requester its one answer.
        runtime::logLine(std::string("[ AsynchConnectionPool ] ") + e.what());
        opened(nullptr, callback);
    }
}

void AsynchConnectionPool::opened(std::shared_ptr<runtime::SQLConnection> connection,
                                  const IPoolController::ConnectionCallback& callback) {
    --_opening;
    if (!connection) {
        callback(nullptr);
        // The slot this open held is free again: a request that queued
        // behind it would otherwise wait for a release that never comes.
        if (!_destroyed && !_pendingList.empty() && !atCap()) {
            auto next = std::move(_pendingList.front());
            _pendingList.pop_front();
            serve(std::move(next));
        }
        return;
    }
    handOut(std::make_shared<ConnectionStruct>(std::move(connection), _mode), callback);
}

void AsynchConnectionPool::handOut(const std::shared_ptr<ConnectionStruct>& connection,
                                   const IPoolController::ConnectionCallback& callback) {
    connection->enable();
    _activeList.push_back(connection);
    callback(connection);
}

void AsynchConnectionPool::releaseConnection(const std::shared_ptr<ConnectionStruct>& connection, Idle idle) {
    if (!connection) return;
    // Given back a second time while it waits in the idle slot: it is the
    // pool's own, still open for the next request.
    if (std::find(_availableList.begin(), _availableList.end(), connection) != _availableList.end()) return;
    connection->disable();
    auto it = std::find(_activeList.begin(), _activeList.end(), connection);
    if (it == _activeList.end()) {
        closeConnection(connection);
        return;
    }
    _activeList.erase(it);
    if (!_pendingList.empty()) {
        auto next = std::move(_pendingList.front());
        _pendingList.pop_front();
        handOut(connection, next);
        return;
    }
    if (_availableList.empty() && idle == Idle::Allow) {
        _availableList.push_back(connection);
        return;
    }
    closeConnection(connection);
}

void AsynchConnectionPool::closeConnection(const std::shared_ptr<ConnectionStruct>& connection) {
    auto sql = connection->connection;
    connection->destroy();
    if (sql) AsyncConnectionFactory::getInstance().releaseConnection(sql);
}

void AsynchConnectionPool::destroy() {
    _destroyed = true;
    auto active = std::move(_activeList);
    auto available = std::move(_availableList);
    _activeList.clear();
    _availableList.clear();
    for (auto it = active.rbegin(); it != active.rend(); ++it) closeConnection(*it);
    for (auto it = available.rbegin(); it != available.rend(); ++it) closeConnection(*it);
    _pendingList.clear();
    AsyncConnectionFactory::destroySingleton();
}

}  // namespace mobile
