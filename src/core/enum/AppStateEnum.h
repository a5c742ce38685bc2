#pragma once

namespace core {

// The two states of the application: starting up until the book opens, then ready.
class AppStateEnum {
public:
    AppStateEnum() = delete;

    static constexpr const char* APP_STATE_STARTING_UP = "APP_STATE_STARTING_UP";
    static constexpr const char* APP_STATE_READY = "APP_STATE_READY";
};

}  // namespace core
