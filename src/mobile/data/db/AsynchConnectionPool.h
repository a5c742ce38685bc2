#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mobile/data/db/IPoolController.h"

namespace mobile {

// The asynchronous connections of one database file in one open mode: at
// most maxConnections handed out at a time, at most one kept idle, and the
// requests beyond the cap waiting in arrival order.
//
// A connection still being opened counts against the cap: otherwise two
// requests arriving during one open would both open, and the write pool
// could hand out two writers to one file.
class AsynchConnectionPool : public std::enable_shared_from_this<AsynchConnectionPool> {
public:
    enum class Idle { Allow, Forbid };

    AsynchConnectionPool(std::string dbName, std::string mode = IPoolController::READ, int maxConnections = 5);
    ~AsynchConnectionPool();

    // Serves the request now (idle connection), later (new open) or when a
    // connection comes back (cap reached).
    void getConnection(IPoolController::ConnectionCallback callback);
    // Takes a handed-out connection back; it goes to the oldest waiting
    // request, else stays idle (when allowed and none is), else is closed.
    // A connection this pool does not hold is closed.
    void releaseConnection(const std::shared_ptr<ConnectionStruct>& connection, Idle idle = Idle::Allow);
    // Closes every connection, handed out or idle; waiting requests are
    // dropped unanswered, opens still under way close when they answer.
    void destroy();

    // Destroys the struct and closes the connection it held.
    static void closeConnection(const std::shared_ptr<ConnectionStruct>& connection);

    const std::string& dbName() const { return _dbName; }
    const std::string& mode() const { return _mode; }
    int maxConnections() const { return _maxConnections; }
    std::size_t activeCount() const { return _activeList.size(); }
    std::size_t availableCount() const { return _availableList.size(); }
    std::size_t pendingCount() const { return _pendingList.size(); }
    int openingCount() const { return _opening; }

private:
    void serve(IPoolController::ConnectionCallback callback);
    void handOut(const std::shared_ptr<ConnectionStruct>& connection, const IPoolController::ConnectionCallback& callback);
    void opened(std::shared_ptr<runtime::SQLConnection> connection, const IPoolController::ConnectionCallback& callback);
    bool atCap() const;

    std::string _dbName;
    std::string _mode;
    int _maxConnections;
    std::vector<std::shared_ptr<ConnectionStruct>> _activeList;
    std::vector<std::shared_ptr<ConnectionStruct>> _availableList;
    std::deque<IPoolController::ConnectionCallback> _pendingList;
    int _opening = 0;
    bool _destroyed = false;
};

}  // namespace mobile
