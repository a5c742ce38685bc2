#pragma once

namespace story {

// How a video is reached.
struct ConnectionType {
    static constexpr const char* PROGRESSIVE = "ConnectionType_Progressive";
    static constexpr const char* STREAMING = "ConnectionType_Streaming";
};

// Generations of streaming servers.
struct ServerType {
    static constexpr const char* BEFORE_FP9 = "ServerType_BeforeFP9";
    static constexpr const char* AFTER_FP9 = "ServerType_AfterFP9";
};

}  // namespace story
