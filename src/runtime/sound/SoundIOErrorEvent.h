#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// A sound that could not be read or decoded ("ioError"), with the reason.
class SoundIOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";

    explicit SoundIOErrorEvent(std::string text) : Event(IO_ERROR), _text(std::move(text)) {}
    const std::string& text() const { return _text; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<SoundIOErrorEvent>(_text); }

private:
    std::string _text;
};

}  // namespace runtime
