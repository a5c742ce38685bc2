#pragma once
#include <cstddef>
#include <string>

#include "runtime/net/URLTransfer.h"

namespace runtime {

// Reads a reply as it arrives, like the platform's URLStream: every
// "progress" event means more bytes can be taken with readBytes(). Bytes
// not taken stay buffered, also after "complete".
class URLStream : public URLTransfer {
public:
    URLStream() = default;
    void load(const URLRequest& request);
    std::size_t bytesAvailable() const { return _buffer.size() - _readPos; }
    // Takes up to `count` buffered bytes (all of them by default).
    std::string readBytes(std::size_t count = static_cast<std::size_t>(-1));
    void destroy() override;

protected:
    void received(std::string&& bytes) override;

private:
    std::string _buffer;
    std::size_t _readPos = 0;
};

}  // namespace runtime
