#pragma once
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/Singleton.h"

namespace runtime {
class SQLConnection;
}

namespace mobile {

// Opens asynchronous connections to database files under the cache root and
// counts those opened and not yet released (for diagnostics only).
class AsyncConnectionFactory {
public:
    using OpenCallback = std::function<void(std::shared_ptr<runtime::SQLConnection>)>;

    explicit AsyncConnectionFactory(runtime::SingletonKey<AsyncConnectionFactory>) {}
    static AsyncConnectionFactory& getInstance();
    static bool isActivated();
    static void destroySingleton();

    // Opens dbName (relative to the cache root) in mode; calls back later
    // with the open connection, or with nullptr when it cannot be opened (at
    // once when the open is refused outright).
    void getConnection(const std::string& dbName, OpenCallback callback, const std::string& mode = "read");
    // Lowers the count and closes the connection.
    void releaseConnection(const std::shared_ptr<runtime::SQLConnection>& connection);
    // Sets the count to 0 and clears the singleton.
    void destroy();

    int openCount() const { return _count; }

private:
    int _count = 0;
    // A plain pointer: pools closed by static destructors at exit may still
    // reach it, whatever order those run in.
    static AsyncConnectionFactory* _instance;
};

}  // namespace mobile
