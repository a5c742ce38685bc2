/*
 * Buffers the reply bytes that URLTransfer::pump() hands to received() until readBytes() takes
 * them; _readPos counts the bytes already taken and returns to 0 whenever the buffer empties.
 */
#include "runtime/net/URLStream.h"

#include <algorithm>

namespace runtime {

void URLStream::load(const URLRequest& request) {
    _buffer.clear();
    _readPos = 0;
    begin(request, BodySink::Memory);
}

std::string URLStream::readBytes(std::size_t count) {
    std::size_t n = std::min(count, bytesAvailable());
    // Taking everything from an unread buffer hands the string over uncopied; with 10 bytes
    // buffered, readBytes(4) copies 4.
    if (_readPos == 0 && n == _buffer.size()) {
        std::string all;
        all.swap(_buffer);
        return all;
    }
    std::string out = _buffer.substr(_readPos, n);
    _readPos += n;
    if (_readPos == _buffer.size()) {
        _buffer.clear();
        _readPos = 0;
    }
    return out;
}

void URLStream::destroy() {
    URLTransfer::destroy();
    std::string().swap(_buffer);
    _readPos = 0;
}

void URLStream::received(std::string&& bytes) {
    if (_buffer.empty()) {
        _buffer = std::move(bytes);
        _readPos = 0;
    } else {
        _buffer += bytes;
    }
}

}  // namespace runtime
