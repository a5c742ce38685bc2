#pragma once
#include <cstdint>

#include "story/components/ComponentBase.h"

namespace story {

// A count of things still to be placed or collected on a page.
class CounterComponent : public ComponentBase {
public:
    using ComponentBase::ComponentBase;

    std::int32_t getCount() const { return _count; }
    void setCount(std::int32_t n) { _count = n; }
    // Adds one; answers the count before.
    std::int32_t increment() { return _count++; }
    // Takes one off unless at 0; answers the count after.
    std::int32_t decrement() {
        if (_count > 0) --_count;
        return _count;
    }

private:
    std::int32_t _count = 0;
};

}  // namespace story
