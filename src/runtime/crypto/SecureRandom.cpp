/*
 * Fills a string with random bytes from OpenSSL, or throws without returning partial output.
 */
#include "runtime/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace runtime {

std::string SecureRandom::bytes(std::size_t count) {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        // RAND_bytes takes an int count, so larger requests are split into several calls.
        int chunk = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
        if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data() + done), chunk) != 1)
            throw std::runtime_error("secure random source failed");
        done += static_cast<std::size_t>(chunk);
    }
    return out;
}

}  // namespace runtime
