#pragma once
#include <cstddef>
#include <string>

namespace runtime {

// Bytes from the operating system's cryptographically secure source.
class SecureRandom {
public:
    // Throws std::runtime_error when the source fails.
    static std::string bytes(std::size_t count);
};

}  // namespace runtime
