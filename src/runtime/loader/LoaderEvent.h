#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace runtime {

// What a Loader tells its listeners: "open", "progress" (bytes so far and
// in all), "init" and "complete", "ioError" (with the error's text), "unload".
class LoaderEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* IO_ERROR = "ioError";

    explicit LoaderEvent(std::string type, std::uint64_t bytesLoaded = 0, std::uint64_t bytesTotal = 0, std::string text = {})
        : Event(std::move(type)), _loaded(bytesLoaded), _total(bytesTotal), _text(std::move(text)) {}

    std::uint64_t bytesLoaded() const { return _loaded; }
    std::uint64_t bytesTotal() const { return _total; }
    const std::string& text() const { return _text; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<LoaderEvent>(type(), _loaded, _total, _text); }

private:
    std::uint64_t _loaded, _total;
    std::string _text;
};

}  // namespace runtime
