/*
 * Settles at construction how a video is to be loaded: a caller's explicit connection type wins,
 * otherwise the scheme at the front of the location decides.
 */
#include "story/view/video/VideoConnectionInfo.h"

#include "story/view/video/ConnectionType.h"

namespace story {

namespace {
// Searching backwards from position 0 can match at the very start alone, and the comparison is
// case-sensitive.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

VideoConnectionInfo::VideoConnectionInfo(const std::string& location, const std::string& connectionType,
                                         const std::string& streamLocation, const std::string& serverVersion) {
    if (!connectionType.empty()) {
        _path = location;
        _connectionType = connectionType;
        _streamLocation = streamLocation;
        _serverVersion = serverVersion;
        return;
    }
    if (startsWith(location, "http://") || startsWith(location, "https://")) {
        _path = location;
        _connectionType = ConnectionType::PROGRESSIVE;
    } else if (startsWith(location, "rtmp://") || startsWith(location, "rtmpt://") || startsWith(location, "rtmpe://")) {
        // server address / stream name
        const auto cut = location.rfind('/');
        // A location ending in "/app/clip" gives a path ending in "/app" and the stream name
        // "clip". The scheme's own slashes guarantee that rfind finds one.
        _path = location.substr(0, cut);
        _streamLocation = location.substr(cut + 1);
        _connectionType = ConnectionType::STREAMING;
        _serverVersion = ServerType::AFTER_FP9;
    }
}

}  // namespace story
