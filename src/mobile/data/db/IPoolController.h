#pragma once
#include <functional>
#include <memory>
#include <string>

#include "mobile/data/db/ConnectionStruct.h"

namespace mobile {

// Hands out connections to one database file, per open mode, and takes them
// back. Held shared, so that statements still running can give their
// connection back to the controller that lent it.
class IPoolController : public std::enable_shared_from_this<IPoolController> {
public:
    // The open modes that travel through every layer.
    static constexpr const char* READ = "read";
    static constexpr const char* UPDATE = "update";
    static constexpr const char* CREATE = "create";

    // Receives the connection, or nullptr when none could be opened.
    using ConnectionCallback = std::function<void(std::shared_ptr<ConnectionStruct>)>;

    virtual ~IPoolController() = default;

    // A mode other than the three is never answered.
    virtual void getConnection(ConnectionCallback callback, const std::string& mode = READ) = 0;
    // nullptr is ignored.
    virtual void releaseConnection(const std::shared_ptr<ConnectionStruct>& connection) = 0;
    // Ignored for a blank name; pools already made keep theirs.
    virtual void setDbName(const std::string& name) = 0;
    // The database file name, relative to the cache root.
    virtual const std::string& dbName() const = 0;
    // Closes every connection, handed out or idle (a database file that was
    // moved aside must not be used through connections still open on it).
    virtual void closeAll() = 0;
};

}  // namespace mobile
