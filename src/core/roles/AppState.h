#pragma once

namespace core {

// Whether the app runs offline and has finished starting: the application
// controller's answers.
class AppState {
public:
    virtual ~AppState() = default;
    virtual bool offline() const = 0;
    virtual bool appIsReady() const = 0;
    // Opens the book once start-up has ended: on the home page, or where a
    // pending deep link asks.
    virtual void startOpenBook() = 0;
};

}  // namespace core
