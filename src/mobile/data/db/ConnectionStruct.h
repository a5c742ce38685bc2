#pragma once
#include <memory>
#include <string>

namespace runtime {
class SQLConnection;
}

namespace mobile {

// One connection as a pool hands it out: the open connection, the mode it
// was opened in and whether it is out with a requester right now.
class ConnectionStruct {
public:
    ConnectionStruct(std::shared_ptr<runtime::SQLConnection> connection, std::string mode);

    // The MD5 hex digest of a random number in [0, 1), the mode name and the
    // time in milliseconds, joined in that order.
    static std::string makeId(const std::string& mode);

    std::string id;
    std::shared_ptr<runtime::SQLConnection> connection;
    std::string mode;

    void enable() { _enabled = true; }
    void disable() { _enabled = false; }
    bool isEnabled() const { return _enabled; }

    // Drops the connection and clears the id, the mode and the flag. It does
    // not close the connection; whoever opened it does.
    void destroy();

private:
    bool _enabled = false;
};

}  // namespace mobile
