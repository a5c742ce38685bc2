#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A database failure, as the platform reports it: the operation that failed
// ("open", "execute", "begin", ...), a message and the engine's details.
class SQLError : public std::runtime_error {
public:
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* EXECUTE = "execute";
    static constexpr const char* BEGIN = "begin";
    static constexpr const char* COMMIT = "commit";
    static constexpr const char* ROLLBACK = "rollback";

    SQLError(std::string operation, std::string details, std::string message, int errorID = 0);

    const std::string& operation() const { return _operation; }
    const std::string& details() const { return _details; }
    const std::string& message() const { return _message; }
    // SQLite's extended result code, or 0 for failures found before the engine ran.
    int errorID() const { return _errorID; }

private:
    std::string _operation;
    std::string _details;
    std::string _message;
    int _errorID;
};

// A call that is not allowed in the object's present state (executing a
// statement that is still running, using a closed connection, ...). It is
// thrown at once, never reported through events.
class IllegalOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace runtime
