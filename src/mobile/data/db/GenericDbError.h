#pragma once
#include <stdexcept>
#include <string>

namespace mobile {

// The database layer's own failure: a message and a numeric id. Code that
// asks for a connection or runs a statement catches it and reports the same
// outcome as a failed open or a failed statement.
class GenericDbError : public std::runtime_error {
public:
    explicit GenericDbError(const std::string& message = "", int id = 0) : std::runtime_error(message), _id(id) {}

    int errorID() const { return _id; }

private:
    int _id;
};

}  // namespace mobile
