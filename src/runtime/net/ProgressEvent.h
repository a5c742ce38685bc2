#pragma once
#include <cstdint>

#include "runtime/events/Event.h"

namespace runtime {

// Bytes received so far and the expected total (-1 when the server did not
// say).
class ProgressEvent : public Event {
public:
    static constexpr const char* PROGRESS = "progress";

    ProgressEvent(std::uint64_t bytesLoaded, std::int64_t bytesTotal)
        : Event(PROGRESS), _bytesLoaded(bytesLoaded), _bytesTotal(bytesTotal) {}
    std::uint64_t bytesLoaded() const { return _bytesLoaded; }
    std::int64_t bytesTotal() const { return _bytesTotal; }
    bool totalKnown() const { return _bytesTotal >= 0; }
    std::unique_ptr<Event> clone() const override { return std::make_unique<ProgressEvent>(*this); }

private:
    std::uint64_t _bytesLoaded;
    std::int64_t _bytesTotal;
};

}  // namespace runtime
