#include "core/controller/StartupServices.h"

#include "core/Main.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/LoginService.h"
#include "core/settings/AppConfig.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "runtime/display/Stage.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"

namespace core {

namespace {

std::unique_ptr<StartupServices>& installed() {
    static std::unique_ptr<StartupServices> services = std::make_unique<StartupServices>();
    return services;
}

}  // namespace

StartupServices& StartupServices::get() { return *installed(); }

void StartupServices::use(std::unique_ptr<StartupServices> services) {
    installed() = services ? std::move(services) : std::make_unique<StartupServices>();
}

void StartupServices::initBuildConfig() { AppConfig::classInit(); }

std::shared_ptr<ViewManager> StartupServices::createViewManager(runtime::Stage& stage) {
    if (auto* app = stage.application()) InterfaceLibrary::ensureLoaded(*app);
    auto manager = ViewManager::create();
    stage.addChild(manager->view);
    return manager;
}

void StartupServices::destroyViewManager(const std::shared_ptr<ViewManager>& viewManager) {
    if (!viewManager) return;
    auto display = viewManager->view;
    viewManager->destroy();
    if (display && display->parent()) display->parent()->removeChild(display.get());
}

bool StartupServices::appInterruptible() { return Main::viewManager && Main::viewManager->appInteruptable(); }

bool StartupServices::inModeStory() { return ViewManager::inModeStory(); }

SequenceItemKind StartupServices::startupStep(const std::string& id) {
    return [id] { return std::make_shared<SequenceItem>(id); };
}

void StartupServices::checkSession() { UserProfileImpl::getInstance().checkSession(); }

void StartupServices::destroyLoginService() { LoginService::destroySingleton(); }

void StartupServices::destroyUserProfile() { UserProfileImpl::destroySingleton(); }

void StartupServices::initDeviceFolders() { story::FileUtils::init(); }

void StartupServices::muteSounds() { story::AudioPlayer::getInstance().mute(); }

void StartupServices::unmuteSounds() { story::AudioPlayer::getInstance().unmute(); }

bool StartupServices::isDesktopSimulator() { return story::SystemUtils::isFbSimulator(); }

double StartupServices::nowMs() {
    auto* app = runtime::Application::current();
    return app ? app->clock().nowMs() : 0;
}

void StartupServices::killTweensAndDelayedCalls() {
    auto* app = runtime::Application::current();
    if (!app) return;
    if (auto* tweens = app->findService<runtime::TweenEngine>()) tweens->killAll();
    // The scheduler carries the delayed core-bus dispatches and the app's
    // timers; none of them may reach into the next run.
    app->scheduler().cancelAll();
}

}  // namespace core
