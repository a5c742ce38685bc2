#pragma once
#include <string>

namespace core {

// What the screen shows, and the few changes of screen other parts ask for:
// the screen manager's answers.
class ScreenState {
public:
    virtual ~ScreenState() = default;
    virtual bool loaderShowing() const = 0;
    virtual bool showingBook() const = 0;
    virtual bool showingStory() const = 0;
    // Nothing on screen (dialog, animation, loader) would be cut short.
    virtual bool interruptible() const = 0;
    virtual bool dialogOpen() const = 0;
    // Whether the main layer (the book) is shown, not hidden behind a screen of its own.
    virtual bool mainVisible() const = 0;
    // The id of the dialog on top; "" without one.
    virtual std::string dialogId() const = 0;
    // The view mode (ViewManager::MODE_...).
    virtual std::string mode() const = 0;
    // Turns the book to the current story's screen.
    virtual void showStory() = 0;
    // Gives back the story engine of a story that can no longer play.
    virtual void releaseStory() = 0;
    // Draws the open book once start-up has opened it.
    virtual void openBook() = 0;
    // Start-up's calls: the dialog controller, the app background, the book.
    virtual void initModals() = 0;
    virtual void loadBgImage() = 0;
    virtual void prepBook() = 0;
};

}  // namespace core
