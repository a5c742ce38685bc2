#pragma once
#include <memory>

#include "core/controller/StartupController.h"
#include "runtime/core/LifeToken.h"

namespace runtime {
class Application;
class Stage;
}  // namespace runtime

namespace core {

class AppRoot;
class StartupController;
class ViewManager;

// The entry class: prepares the stage and starts the app side, a fresh core
// bus, the screen and layer manager and the start-up controller. A full reset
// (FULL_RESET on the core bus) is a second run of start().
//
// The program's main() calls Main::launch(app) before running the loop and
// keeps the result until the loop ends.
class Main : public runtime::LifeToken {
public:
    static constexpr int STAGE_WIDTH = 1600;
    static constexpr int STAGE_HEIGHT = 900;
    static constexpr const char* TARGET_STAGE_QUAL = "medium";
    static constexpr const char* ALT_STAGE_QUAL = "low";

    // The screen and layer manager of the current run.
    static std::shared_ptr<ViewManager> viewManager;
    // The root of the display while a Main exists.
    static runtime::Stage* mainstage;
    // False until the first start has finished its set-up.
    static bool previouslyStarted;

    static std::unique_ptr<Main> launch(runtime::Application& app);

    // A root of its own and the app's start-up steps unless others are given.
    explicit Main(runtime::Application& app, std::unique_ptr<AppRoot> root = nullptr,
                  StartupController::StepFactory steps = StartupController::startupStep);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // Starts a run; also the listener of FULL_RESET.
    void start();

    const std::shared_ptr<StartupController>& startupController() const { return _startupController; }
    AppRoot& root() { return *_root; }

private:
    void init();

    runtime::Application& _app;
    std::unique_ptr<AppRoot> _root;
    StartupController::StepFactory _steps;
    std::shared_ptr<StartupController> _startupController;
};

}  // namespace core
