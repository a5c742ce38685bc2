#pragma once

namespace core {

// Whether the app runs offline and has finished starting: the application
// controller's answers.
class AppState {
public:
    virtual ~AppState() = default;
    virtual bool offline() const = 0;
    virtual bool appIsReady() const = 0;
};

}  // namespace core
