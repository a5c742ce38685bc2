#pragma once
#include <memory>
#include <string>

#include "runtime/events/Event.h"

namespace core {

// A load that URLLoaderExt ends itself, without a transport error: its
// time-out ("LOAD_TIMEOUT") or the offline short-cut ("OFFLINE").
class LoadErrorEvent : public runtime::Event {
public:
    LoadErrorEvent(std::string type, std::string text) : runtime::Event(std::move(type)), _text(std::move(text)) {}
    const std::string& text() const { return _text; }
    std::unique_ptr<runtime::Event> clone() const override { return std::make_unique<LoadErrorEvent>(type(), _text); }

private:
    std::string _text;
};

}  // namespace core
