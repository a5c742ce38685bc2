#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/roles/StartupState.h"
#include "core/controller/sequence/SequenceController.h"
#include "runtime/core/LifeToken.h"

namespace core {

// Runs one start of the app: creates the services start-up needs, runs the
// start-up sequence over its fifteen steps, shows and hides the start-up
// progress bar, handles going to the background and coming back, and decides
// when a full reset is due. destroy() is the teardown half of a full reset.
// Create it shared: the update check's reply finds it through a weak handle.
class StartupController final : public std::enable_shared_from_this<StartupController>,
                                public StartupState,
                                public runtime::LifeToken {
public:
    // The start-up steps, in list order.
    static constexpr const char* WELCOME_SCREEN = "WELCOME_SCREEN";
    static constexpr const char* CHECK_OFFLINE = "CHECK_Offline";
    static constexpr const char* CHECK_SESSION = "CHECK_SESSION";
    static constexpr const char* LOAD_TESTING_DATA = "LOAD_TESTING_DATA";
    static constexpr const char* LOAD_ONBOARDING = "LOAD_ONBOARDING";
    static constexpr const char* LOAD_APP_BG = "LOAD_APP_BG";
    static constexpr const char* PRELOAD = "PRELOAD";
    static constexpr const char* CREATE_DB = "CREATE_DB";
    static constexpr const char* ONBOARDING_SCREENS = "ONBOARDING_SCREENS";
    static constexpr const char* PROCESS_PRELOAD = "PROCESS_PRELOAD";
    static constexpr const char* LOAD_ANALYTICS_ANES = "LOAD_ANALYTICS_ANES";
    static constexpr const char* LOAD_BOOK_BG = "LOAD_BOOK_BG";
    static constexpr const char* INTRO_ANIMATION = "INTRO_ANIMATION";
    static constexpr const char* RELOAD_APP_BG = "RELOAD_APP_BG";
    static constexpr const char* OPEN_BOOK = "OPEN_BOOK";

    static const std::vector<std::string>& stepIds();
    // The prerequisite table as configured; steps without an entry wait for
    // the step before them.
    static const SequencePrerequisites& prerequisites();

    // Time in the background after which a return may reset the app.
    static constexpr double BACKGROUND_CHECK_TIME = 3'600'000;
    static constexpr double DEBUG_BACKGROUND_CHECK_TIME = 12'000;
    static double MIN_IN_BACKGROUND_CHECK_TIME;

    // True from the end of the start-up sequence until destroy().
    static bool introFinished;
    bool introDone() const override { return introFinished; }
    // When the app last went to the background, on the loop's clock in ms;
    // NaN until the first time. Survives full resets.
    static double lastBackgroundTime() { return _lastBackgroundTime; }
    static bool updateAvailable() { return _updateAvailable; }
    // Back to the class-wide state of a fresh process.
    static void resetClassState();

    // The step of a start-up step id: the step class of that id, or a bare
    // SequenceItem (it starts and never completes) for an id without one.
    using StepFactory = std::function<SequenceItemKind(const std::string& id)>;
    static SequenceItemKind startupStep(const std::string& id);

    // Runs the whole set-up and starts the sequence over the steps the
    // factory makes (the app's own steps by default).
    explicit StartupController(StepFactory steps = startupStep);
    ~StartupController();
    StartupController(const StartupController&) = delete;
    StartupController& operator=(const StartupController&) = delete;

    void destroy();
    bool destroyed() const { return _destroyed; }
    const std::shared_ptr<SequenceController>& sequenceController() const { return _sequenceController; }

    // Core-bus handlers.
    void onActivate();
    void onDeactivate();
    void onShowProgressBar();
    void onHideProgressBar();

private:
    void startSequence();
    // Called by the sequence controller once every step has completed.
    void showController();
    void onUpdateReply(const nlohmann::ordered_json* reply);
    bool canResetNow();

    static double _lastBackgroundTime;
    static bool _updateAvailable;

    StepFactory _steps;
    std::shared_ptr<SequenceController> _sequenceController;
    bool _destroyed = false;
};

}  // namespace core
