#pragma once
#include <memory>
#include <optional>

namespace runtime {
class Stage;
}

namespace core {

// Turns the platform's activate and deactivate notices into the app's
// APP_ACTIVATE and APP_DEACTIVATE. Going to the background lowers the
// rendering quality, tells the app, silences sound and drops the frame rate
// to almost nothing; coming back restores rate, quality and sound before the
// app hears of it.
class ActivationRelay {
public:
    static constexpr double BACKGROUND_FRAME_RATE = 0.01;
    static constexpr double DEFAULT_FRAME_RATE = 24;

    explicit ActivationRelay(const std::shared_ptr<runtime::Stage>& stage);
    ~ActivationRelay();
    ActivationRelay(const ActivationRelay&) = delete;
    ActivationRelay& operator=(const ActivationRelay&) = delete;

    void destroy();

    void onActivate();
    void onDeactivate();

private:
    std::weak_ptr<runtime::Stage> _stage;
    // The frame rate saved at deactivation; none before the first one.
    std::optional<double> _lastFrameRate;
};

}  // namespace core
