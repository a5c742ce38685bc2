#pragma once

namespace core {

// How far start-up has gone: the start-up controller's answer.
class StartupState {
public:
    virtual ~StartupState() = default;
    // The intro has ended (or was skipped) in this run.
    virtual bool introDone() const = 0;
};

}  // namespace core
