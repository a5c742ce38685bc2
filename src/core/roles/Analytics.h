#pragma once

namespace story {
class AnalyticsEventVO;
}

namespace core {

// Where reports go: the analytics controller.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void sendData(const story::AnalyticsEventVO& event) = 0;
    // A sign-in, for the reporting server when the event map sends it there.
    virtual void reportLoggedIn() = 0;
};

}  // namespace core
