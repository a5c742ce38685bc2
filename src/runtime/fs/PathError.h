#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A name from outside input that the checked join refused.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace runtime
