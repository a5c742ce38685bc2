/*
 * Collects the body chunk by chunk, emptying the buffer before each load.
 */
#include "runtime/net/URLLoader.h"

namespace runtime {

void URLLoader::load(const URLRequest& request) {
    _data.clear();
    begin(request, BodySink::Memory);
}

void URLLoader::destroy() {
    URLTransfer::destroy();
    // Swapping releases the capacity that clear() may keep.
    std::string().swap(_data);
}

void URLLoader::received(std::string&& bytes) {
    if (_data.empty()) _data = std::move(bytes);
    else _data += bytes;
}

}  // namespace runtime
