#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A file operation the file system refused; code() is the errno value
// (ENOSPC for a full disk, EROFS for the read-only package, ...).
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
    int code() const { return _code; }

private:
    int _code;
};

}  // namespace runtime
