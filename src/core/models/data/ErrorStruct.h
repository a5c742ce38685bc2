#pragma once
#include <cstdint>
#include <string>

namespace core {

// The error of a failed service call: the error text and the service's
// numeric code (0 when none was given). Fixed at construction.
class ErrorStruct {
public:
    explicit ErrorStruct(std::string error = "", std::int32_t code = 0) : _error(std::move(error)), _code(code) {}

    const std::string& error() const { return _error; }
    std::int32_t code() const { return _code; }
    // "502, text".
    std::string toString() const;

    bool operator==(const ErrorStruct&) const = default;

private:
    std::string _error;
    std::int32_t _code;
};

}  // namespace core
