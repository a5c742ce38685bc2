#include "core/Main.h"

#include "core/AppRoot.h"
#include "core/controller/StartupController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/settings/AppConfig.h"
#include "core/view/ViewManager.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"

namespace core {

std::shared_ptr<ViewManager> Main::viewManager;
runtime::Stage* Main::mainstage = nullptr;
bool Main::previouslyStarted = false;

std::unique_ptr<Main> Main::launch(runtime::Application& app) { return std::make_unique<Main>(app); }

// Errors that escape a handler are caught by the runtime's loop, which logs
// them and goes on, so the entry point needs no handler of its own.
Main::Main(runtime::Application& app, std::unique_ptr<AppRoot> root, StartupController::StepFactory steps)
    : _app(app), _root(root ? std::move(root) : std::make_unique<AppRoot>()), _steps(std::move(steps)) {
    init();
}

Main::~Main() {
    _root->beginExit();
    CoreEventDispatcher::removeEventListenersOf(this);
    _root->setStartup(nullptr);
    _root->setScreen(nullptr);
    if (_startupController) _startupController->destroy();
    _startupController.reset();
    if (viewManager) AppRoot::destroyViewManager(viewManager);
    viewManager.reset();
    // The run's services went with the start-up controller; the process-wide
    // ones go now, before the network worker stops at exit.
    _root->tearDownForExit();
    mainstage = nullptr;
    CoreEventDispatcher::destroy();
}

void Main::init() {
    AppConfig::classInit();
    auto& stage = _app.stage();
    mainstage = stage.get();
    // The stage is unscaled and top-left aligned; the screen manager scales
    // the design stage itself.
    stage->setQuality(runtime::StageQuality::High);
    start();
}

void Main::start() {
    CoreEventDispatcher::destroy();
    CoreEventDispatcher::init();

    _root->setStartup(nullptr);
    _root->setScreen(nullptr);
    if (auto previous = std::move(_startupController)) {
        previous->destroy();
        // A reset runs inside the previous controller's own handler.
        CoreEventDispatcher::releaseAfterDispatch(previous);
    }
    if (viewManager) {
        AppRoot::destroyViewManager(viewManager);
        CoreEventDispatcher::releaseAfterDispatch(viewManager);
        viewManager.reset();
    }
    viewManager = AppRoot::buildViewManager(*_app.stage());
    _root->setScreen(viewManager.get());
    _startupController = std::make_shared<StartupController>(_steps);
    _root->setStartup(_startupController.get());
    CoreEventDispatcher::addEventListener(AppEvents::FULL_RESET, runtime::Listener::member(this, &Main::start));
    previouslyStarted = true;
}

}  // namespace core
