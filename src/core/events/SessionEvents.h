#pragma once

namespace core {

// Core-bus names of the session check; each value is the constant's own name.
class SessionEvents {
public:
    SessionEvents() = delete;

    // The session check found the app offline; no data.
    static constexpr const char* SESSION_UPDATED = "SESSION_UPDATED";
};

}  // namespace core
