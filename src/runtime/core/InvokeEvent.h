#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/events/Event.h"

namespace runtime {

// The app was launched or re-activated with arguments (a launch address first).
class InvokeEvent : public Event {
public:
    static constexpr const char* INVOKE = "invoke";

    explicit InvokeEvent(std::vector<std::string> arguments) : Event(INVOKE), _arguments(std::move(arguments)) {}

    const std::vector<std::string>& arguments() const { return _arguments; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<InvokeEvent>(_arguments); }

private:
    std::vector<std::string> _arguments;
};

}  // namespace runtime
