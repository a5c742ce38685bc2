#pragma once
#include "runtime/events/Event.h"

namespace runtime {

// Text typed through the device's text input (keyboard or input method),
// sent to the stage's focus object (or the stage) and bubbling.
class TextEvent : public Event {
public:
    // Committed text.
    static constexpr const char* TEXT_INPUT = "textInput";
    // Text still being composed by an input method; `start` and `length`
    // give the composition's cursor and selection.
    static constexpr const char* TEXT_EDITING = "textEditing";
    // A link of a text field was tapped; `text` is its target.
    static constexpr const char* LINK = "link";

    explicit TextEvent(std::string type, std::string text = {}, bool bubbles = true, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}

    std::string text;  // UTF-8
    int start = 0;
    int length = 0;

    std::unique_ptr<Event> clone() const override { return std::make_unique<TextEvent>(*this); }
};

}  // namespace runtime
