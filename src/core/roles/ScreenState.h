#pragma once

namespace core {

// What the screen shows: the screen manager's answers.
class ScreenState {
public:
    virtual ~ScreenState() = default;
    virtual bool loaderShowing() const = 0;
    virtual bool showingBook() const = 0;
    virtual bool showingStory() const = 0;
    // Nothing on screen (dialog, animation, loader) would be cut short.
    virtual bool interruptible() const = 0;
};

}  // namespace core
