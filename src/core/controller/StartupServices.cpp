/*
 * Supplies the default behaviour behind the start-up, reset and activation calls, mostly by
 * forwarding each to a singleton or static of the service concerned. Callers go through get(),
 * which returns the one installed object, and use() swaps that object. The start-up progress bar
 * is kept in a function-local static, not in the object, so it survives a swap. Calls that need
 * the screen manager do nothing while Main::viewManager is unset, and the progress bar queries
 * answer zero or false without a bar.
 */
#include "core/controller/StartupServices.h"

#include "runtime/core/Capabilities.h"
#include "core/anx/AnxController.h"
#include "core/anx/AnxDispatchQueue.h"
#include "core/anx/appboy/Appboy.h"
#include "core/anx/trackers/AnxAdditionsController.h"
#include "story/events/AnalyticsEvent.h"

#include <map>

#include "core/AppRoot.h"
#include "core/Main.h"
#include "core/roles/OnboardingSequence.h"
#include "core/roles/UserSession.h"
#include "core/controller/AppController.h"
#include "core/controller/DeepLinkController.h"
#include "core/controller/sequence/ABTestingData.h"
#include "core/controller/sequence/CheckOfflineSI.h"
#include "core/controller/sequence/CheckSessionSI.h"
#include "core/controller/sequence/CreateDbSI.h"
#include "core/controller/sequence/IntroAnimationSI.h"
#include "core/controller/sequence/LoadAnalyticsLibsSI.h"
#include "core/controller/sequence/LoadAppBgSI.h"
#include "core/controller/sequence/LoadBookBgSI.h"
#include "core/view/BookView.h"
#include "core/controller/sequence/OnboardingScreensSI.h"
#include "core/controller/sequence/OpenBookSI.h"
#include "core/controller/sequence/LoadOnboardingSI.h"
#include "core/controller/sequence/PreloadSI.h"
#include "core/controller/sequence/ProcessPreloadDataSI.h"
#include "core/controller/sequence/WelcomeScreenSI.h"
#include "core/models/data/UpdatedSinceDO.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/ABTestingService.h"
#include "core/models/services/CacheDataService.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/models/services/PreloadService.h"
#include "core/models/services/PivvoraService.h"
#include "core/models/services/enum/Methods.h"
#include "core/settings/UserSettings.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/LoginService.h"
#include "core/utils/SocialUtils.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "mobile/data/db/DbCreator.h"
#include "core/settings/AppConfig.h"
#include "core/view/BackgroundView.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewManager.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/Library.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/tween/TweenEngine.h"
#include "mobile/android/services/AndroidService.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"
#include "story/utils/SystemUtils.h"

namespace core {

namespace {

// A function-local static is built on first use, so get() works even when called while other
// globals are still being set up. The pointer is never null: it starts with the defaults, and
// use() replaces null with new defaults.
std::unique_ptr<StartupServices>& installed() {
    static std::unique_ptr<StartupServices> services = std::make_unique<StartupServices>();
    return services;
}

// The start-up progress bar, from its creation until it is destroyed.
std::shared_ptr<PvProgressBar>& startupBar() {
    // Null means there is no bar. The bar methods below all go through this one handle, so at most
    // one start-up bar is held at a time.
    static std::shared_ptr<PvProgressBar> bar;
    return bar;
}

}  // namespace

StartupServices& StartupServices::get() { return *installed(); }

// The object installed before is destroyed here, so a reference taken from get() must not be kept
// across this call.
void StartupServices::use(std::unique_ptr<StartupServices> services) {
    installed() = services ? std::move(services) : std::make_unique<StartupServices>();
}

void StartupServices::initBuildConfig() { AppConfig::classInit(); }

std::shared_ptr<ViewManager> StartupServices::createViewManager(runtime::Stage& stage) {
    // The interface library is loaded before the manager is made. A stage without an application
    // skips the load and still gets a manager.
    if (auto* app = stage.application()) InterfaceLibrary::ensureLoaded(*app);
    auto manager = ViewManager::create();
    stage.addChild(manager->view);
    return manager;
}

void StartupServices::destroyViewManager(const std::shared_ptr<ViewManager>& viewManager) {
    if (!viewManager) return;
    // This copy is taken before destroy(), so the display object can still be taken off its parent
    // afterwards, whatever the manager does with its own handle. The parent test covers a view
    // that is already off the stage.
    auto display = viewManager->view;
    viewManager->destroy();
    if (display && display->parent()) display->parent()->removeChild(display.get());
}


namespace {
template <class Step>
std::pair<std::string, SequenceItemKind> step() {
    // Stores a maker, not a step, so each call gives a step with no state left from an earlier
    // run.
    return {Step::ID, [] { return std::make_shared<Step>(); }};
}
}  // namespace

SequenceItemKind StartupServices::startupStep(const std::string& id) {
    // Filled on the first call and reused after that. The keys come from the step classes, so
    // adding a step means adding its class here and giving it the ID the sequence asks for.
    static const std::map<std::string, SequenceItemKind> steps = {
        step<WelcomeScreenSI>(), step<CheckOfflineSI>(),       step<CheckSessionSI>(),
        step<ABTestingData>(),   step<LoadOnboardingSI>(),     step<PreloadSI>(),
        step<CreateDbSI>(),      step<ProcessPreloadDataSI>(), step<LoadAnalyticsLibsSI>(),
        step<InitLoadAppBgSI>(), step<OnboardingScreensSI>(),  step<LoadBookBgSI>(),
        step<IntroAnimationSI>(), step<ReloadAppBgSI>(),       step<OpenBookSI>(),
    };
    if (auto it = steps.find(id); it != steps.end()) return it->second;
    // The bare step never completes, so a step that waits on it does not start. The id is copied
    // into the lambda, because the maker may outlive the caller's string.
    return [id] { return std::make_shared<SequenceItem>(id); };
}


// The teardown methods each drop a single service and do not call one another, so the order of a
// teardown lies wholly with the caller.
void StartupServices::destroyLoginService() { LoginService::destroySingleton(); }

void StartupServices::destroyUserProfile() { UserProfileImpl::destroySingleton(); }

void StartupServices::startUserFlow() { UserProfileImpl::getInstance().startUserFlow(); }

void StartupServices::initSocialNetwork() {
    // initFacebook() takes no argument, so the app id has to be in place before the call.
    SocialUtils::FB_APP_ID = AppConfig::FACEBOOK_APP_ID;
    SocialUtils::initFacebook();
}
std::shared_ptr<nlohmann::ordered_json> StartupServices::preloadedDialogCopy() {
    return CacheDataService::getPreloadedData(Methods::GET_GENERIC_CONTENT, CacheDataService::TEXT_INFO_SLUG);
}

void StartupServices::setModalInfo(const nlohmann::ordered_json& definitions) {
    ModalAndCopyDTO::setModalInfo(definitions);
}

// The returned instance is dropped: the call is made so that the service exists from this point
// on.
void StartupServices::createPreloadService() { PreloadService::getInstance(); }

void StartupServices::createNetworkMonitor() { NetworkMonitor::getInstance(); }

void StartupServices::initABTesting(std::function<void()> done) { ABTestingService::getInstance().init(std::move(done)); }

void StartupServices::startPreload() { PreloadService::getInstance().startPreload(); }

void StartupServices::destroyPreloadService() { PreloadService::destroySingleton(); }

void StartupServices::checkUpdatedSince(std::function<void(const nlohmann::ordered_json* reply)> callback) {
    // The callback is moved into the adapter, which lives as long as the request needs it. The
    // receiver gets a plain pointer without a share in the reply, so it must copy what it wants to
    // keep; an empty reply arrives as nullptr.
    PivvoraService::getInstance().checkUpdatedSince(
        [callback = std::move(callback)](const CacheDataService::DataPtr& reply) { callback(reply.get()); });
}

// Takes a reference, so the nullptr that checkUpdatedSince can hand over has to be sorted out by
// the caller first.
bool StartupServices::updatedAny(const nlohmann::ordered_json& reply) { return UpdatedSinceDO(reply).updatedAny(); }

void StartupServices::destroyCatalogue() { PivvoraService::destroySingleton(); }

void StartupServices::destroyNetworkMonitor() { NetworkMonitor::destroySingleton(); }

void StartupServices::destroyTrackerHub() { AnxAdditionsController::destroySingleton(); }

void StartupServices::destroyDataCache() { CacheDataService::destroyStatic(); }

void StartupServices::initModals() {
    // Without a screen manager there is nothing to fill, and the call is silently skipped;
    // loadBgImage and prepBook follow the same rule.
    if (Main::viewManager) Main::viewManager->initModals();
}

std::shared_ptr<void> StartupServices::createDatabase(std::function<void(bool ok)> done) {
    // The user comes from the user singleton, which keeps a user the server
    // has already confirmed over the older stored row.
    mobile::DbCreator::UserSource users;
    // Both lambdas fetch the singleton when they are called and capture nothing, so they hold no
    // reference to a profile object that may since have been destroyed.
    users.getLastKnownUser = [](std::function<void(std::shared_ptr<UserProfile>)> found) {
        UserProfileImpl::getInstance().getLastKnownUser(std::move(found));
    };
    users.userProfile = [] { return UserProfileImpl::getInstance().userProfile(); };
    auto creator = std::make_shared<mobile::DbCreator>(mobile::AsynchPoolController::getInstance(), users);
    // The work starts before the handle is returned, so a callback that ran at once would reach
    // the caller before it holds the creator.
    creator->createDatabase(std::move(done));
    // Converting to shared_ptr<void> hides the type but keeps the right deleter, so dropping the
    // last handle still destroys a DbCreator.
    return creator;
}

void StartupServices::processPreloadedData() { PivvoraService::getInstance().processPreloadedData(); }

void StartupServices::loadBgImage() {
    if (Main::viewManager) Main::viewManager->loadBgImage();
}

// Handles both outcomes of loadBG: when it returns true the callback is left to it, and when it
// returns false done runs here, before this method returns, with no image. The callback is passed
// on without std::move, because it is still needed for the second case.
void StartupServices::loadBookBackground(std::function<void(const std::shared_ptr<runtime::BitmapData>&)> done) {
    // A target without a background must not hold start-up: the book then
    // opens without a painted spread.
    if (!BookView::getInstance().loadBG(done)) done(nullptr);
}

void StartupServices::setInitialBookPageImages(const std::shared_ptr<runtime::BitmapData>& spread) {
    BookView::getInstance().setInitialBookPageImages(spread);
}

void StartupServices::destroyBookView() { BookView::destroySingleton(); }

std::shared_ptr<runtime::MovieClip> StartupServices::makeIntroClip() {
    // Each link may be missing: no stage gives no application, which gives no library, which gives
    // no clip. Callers must therefore accept nullptr. The definition is looked up before it is
    // instantiated, so a library without the clip ends the same way.
    auto* app = Main::mainstage ? Main::mainstage->application() : nullptr;
    auto library = app ? InterfaceLibrary::ensureLoaded(*app) : nullptr;
    return library && library->hasDefinition(IntroAnimationSI::CLIP_NAME)
               ? library->instantiateAs<runtime::MovieClip>(IntroAnimationSI::CLIP_NAME)
               : nullptr;
}

void StartupServices::addIntroClip(const std::shared_ptr<runtime::MovieClip>& clip) {
    // The clip is dropped without notice when the layer is missing or its view cannot hold
    // children. Index 0 is the bottom of the display list, which puts the clip behind what the
    // layer already shows.
    auto layer = ViewManager::getLayer(ViewManager::LAYER_BACKGROUND);
    auto container = layer ? std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(layer->view) : nullptr;
    if (container) container->addChildAt(clip, 0);
}

void StartupServices::setBookOpenAnim(const std::shared_ptr<runtime::MovieClip>& clip) { BackgroundView::bookOpenAnim = clip; }

void StartupServices::startBookOpening() { BackgroundView::startBookOpening(); }

void StartupServices::prepBook() {
    if (Main::viewManager) Main::viewManager->prepBook();
}


bool StartupServices::isMobileDevice() { return story::SystemUtils::isAndroidDevice() || story::SystemUtils::isAppleIOS(); }

void StartupServices::initDeviceFolders() { story::FileUtils::init(); }

// --- the application controller, the settings store and the Android helper ---
void StartupServices::createAndroidService() { mobile::AndroidService::getInstance(); }
void StartupServices::destroyAndroidService() { mobile::AndroidService::destroySingleton(); }
void StartupServices::addAppLaunch() {
    UserSettings::addAppLaunch();
    // The count is read after the add, so the logged number takes in the current launch.
    runtime::logLine("[UserSettings] app launch " + std::to_string(UserSettings::appLaunches()));
}
void StartupServices::createAppController() { AppController::getInstance(); }
bool StartupServices::appControllerExists() { return AppController::instantiated(); }
void StartupServices::destroyAppController() { AppController::destroySingleton(); }
void StartupServices::startOpenBook() {
    // The test comes first because getInstance() is also how the controller gets created; a late
    // call after teardown must not bring a new one to life.
    if (AppController::instantiated()) AppController::getInstance().startOpenBook();
}
// The value is fixed to true: callers can re-arm the flag through this method but not clear it.
void StartupServices::setFirstOfflineModeChange() { AppController::setFirstOfflineModeChange(true); }
bool StartupServices::deepLinkPending() { return DeepLinkController::deepLinkPending(); }


bool StartupServices::isDebugBuild() { return AppConfig::DEBUG_MODE; }

bool StartupServices::playerIsDesktop() { return runtime::Capabilities::playerType() == runtime::Capabilities::PLAYER_DESKTOP; }

bool StartupServices::isDesktopSimulator() { return story::SystemUtils::isFbSimulator(); }


// Without a current application there are no tweens or timers to reach, so nothing happens.
// Cancelling is not selective: a delayed call meant for the next run has to be scheduled after
// this one.
void StartupServices::killTweensAndDelayedCalls() {
    auto* app = runtime::Application::current();
    if (!app) return;
    // An application without a tween engine skips this line but still has its scheduler cleared.
    if (auto* tweens = app->findService<runtime::TweenEngine>()) tweens->killAll();
    // The scheduler carries the delayed core-bus dispatches and the app's
    // timers; none of them may reach into the next run.
    app->scheduler().cancelAll();
}

void StartupServices::createProgressBar() {
    // Takes an earlier bar out of the book layer before its handle is overwritten; otherwise it
    // would stay on screen with nothing here to remove it.
    destroyProgressBar();
    startupBar() = PvProgressBar::create();
}

bool StartupServices::progressBarExists() { return startupBar() != nullptr; }

// Zero stands both for a bar that has not moved and for no bar at all; progressBarExists() tells
// the two apart.
double StartupServices::progressBarProgress() { return startupBar() ? startupBar()->progress() : 0; }

bool StartupServices::progressBarInBookLayer() {
    // False also when there is no bar or no screen manager, so a false answer alone does not mean
    // that the bar can be added.
    return startupBar() && Main::viewManager && Main::viewManager->layerContains(startupBar(), ViewManager::LAYER_BOOK);
}

double StartupServices::progressBarWidth() { return startupBar() ? startupBar()->width() : 0; }

// Places the bar before adding it, so it does not appear at its old position first. It does not
// look for a bar already in the layer; progressBarInBookLayer() answers that.
void StartupServices::addProgressBarToBookLayer(double x, double y) {
    auto& bar = startupBar();
    if (!bar || !Main::viewManager) return;
    bar->setX(x);
    bar->setY(y);
    Main::viewManager->addChildTo(bar, ViewManager::LAYER_BOOK);
}

void StartupServices::destroyProgressBar() {
    // Moving the handle out empties the shared slot first, so code called during the removal
    // already finds no bar, and a second call returns at the next line.
    auto bar = std::move(startupBar());
    if (!bar) return;
    if (Main::viewManager && Main::viewManager->layerContains(bar, ViewManager::LAYER_BOOK))
        Main::viewManager->removeChildFrom(bar, ViewManager::LAYER_BOOK);
    // Runs after the bar has left the book layer, so the layer does not go on holding a destroyed
    // child.
    bar->destroy();
}

// --- analytics -----------------------------------------------------------------

void StartupServices::setAnalyticsForceQueue(bool hold) { AnxController::forceQueue(hold); }

void StartupServices::createTrackerHub() { AnxAdditionsController::getInstance(); }

void StartupServices::openEngagementSession() { Appboy::getInstance().openSession(); }

// There is no separate flush call: destroying the queue is what sends its unsent hits to the
// analytics database.
void StartupServices::flushAnalyticsQueue() { AnxDispatchQueue::destroySingleton(); }

void StartupServices::sendIntroScreenView() {
    story::AnalyticsEventVO record;
    // The screen field takes a list, so the single intro name is wrapped in a vector of one; the
    // other fields keep their defaults.
    record.screen = std::vector<std::string>{story::AnalyticsEvent::EVENT_SCREEN_INTRO};
    AnxController::getInstance().sendData(record);
}

}  // namespace core
