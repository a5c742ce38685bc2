#pragma once
// A class's class-level state (statics it sets, and a reset that puts them
// back) announces itself in runtime::Attachments once it is set, so that a
// test's root puts it back when the test ends. Its entry is ended only by its
// owner (Ends::withItsOwner): the app's own start, reset and exit order does
// not change, and the app never calls the reset.
#include "runtime/core/Attachments.h"

namespace runtime {

class ClassState {
public:
    using Reset = void (*)();
    // Constant-initialised, so a class's static one is there before any
    // other static's constructor could set the state.
    constexpr ClassState(const char* name, Reset reset) : _name(name), _reset(reset) {}
    ClassState(const ClassState&) = delete;
    ClassState& operator=(const ClassState&) = delete;

    // Where the state is set, or the object that sets it is made. Cheap
    // after the first time: the entry stays until the reset.
    void set() {
        if (_attached) return;
        _attached = true;
        Attachments::attach(this, _name, _reset, Attachments::Ends::withItsOwner);
    }
    // From the reset: the state is at its defaults again.
    void cleared() {
        if (!_attached) return;
        _attached = false;
        Attachments::detach(this);
    }

private:
    const char* _name;
    Reset _reset;
    bool _attached = false;
};

}  // namespace runtime
