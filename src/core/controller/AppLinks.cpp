/*
 * Answers questions about the user, catalogue, view and device, and passes commands to the
 * singletons and statics that own them, through the one object that get() returns and use()
 * replaces. The session flow and login controllers are owned here instead, in a holder shared by
 * every AppLinks object, so replacing the object leaves them in place. Queries on the catalogue
 * service and Main::viewManager check that it exists first and fall back to an empty, zero or
 * false answer.
 */
#include "core/controller/AppLinks.h"

#include "core/Main.h"
#include "core/anx/AnxController.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/view/holders/modals/CoreModalController.h"
#include "core/controller/AppController.h"
#include "core/controller/LoginController.h"
#include "core/controller/SessionFlowController.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/PivvoraService.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewServices.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"

namespace core {

namespace {

// The account controllers of the application controller's run.
struct AccountControllers {
    // Members are destroyed in reverse order, so at process exit the login controller goes before
    // the session flow.
    std::unique_ptr<SessionFlowController> sessionFlow;
    std::unique_ptr<LoginController> login;
};

AccountControllers& accountControllers() {
    static AccountControllers c;
    return c;
}

std::unique_ptr<AppLinks>& installed() {
    // Starts with a plain AppLinks, and use() never stores null, so get() can dereference without
    // a check.
    static std::unique_ptr<AppLinks> links = std::make_unique<AppLinks>();
    return links;
}

}  // namespace

AppLinks& AppLinks::get() { return *installed(); }

// Null puts a plain AppLinks back. The previous object is destroyed here, so a reference from
// get() must not be kept across this call.
void AppLinks::use(std::unique_ptr<AppLinks> links) { installed() = links ? std::move(links) : std::make_unique<AppLinks>(); }

void AppLinks::createUserProfile() {
    UserProfileImpl::getInstance();
    auto& c = accountControllers();
    // The old controller is shut down before the new one is constructed, and freed by the
    // assignment after that.
    if (c.sessionFlow) c.sessionFlow->destroy();
    c.sessionFlow = std::make_unique<SessionFlowController>();
}

void AppLinks::checkSession() { UserProfileImpl::getInstance().checkSession(); }
std::string AppLinks::userCountry() { return UserProfileImpl::getInstance().getCountry(); }
std::string AppLinks::handle() { return UserProfileImpl::getInstance().getHandle(); }
std::string AppLinks::email() { return UserProfileImpl::getInstance().getEmail(); }
std::string AppLinks::freeStoryEmail() { return UserProfileImpl::getInstance().getFreeStoryEmail(); }
bool AppLinks::accountComplete() { return UserProfileImpl::getInstance().accountComplete(); }

void AppLinks::createLoginController() {
    auto& c = accountControllers();
    if (c.login) c.login->destroy();
    // The check keeps this call from creating an AppController as a side effect; without one the
    // login controller is given null.
    c.login = std::make_unique<LoginController>(AppController::instantiated() ? &AppController::getInstance() : nullptr);
}

void AppLinks::destroyLoginController() {
    auto& c = accountControllers();
    // Both are shut down before either is handed over. Afterwards the holder is empty, so the
    // create calls find nothing old to destroy.
    if (c.login) c.login->destroy();
    if (c.sessionFlow) c.sessionFlow->destroy();
    // A handler of either may be running: they are freed once the dispatch unwinds.
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<LoginController>(c.login.release()));
    CoreEventDispatcher::releaseAfterDispatch(std::shared_ptr<SessionFlowController>(c.sessionFlow.release()));
}

void AppLinks::takeCatalogue() { PivvoraService::getInstance(); }

std::optional<bool> AppLinks::currentStoryActive() {
    // Asking must not create the service. The result has three states: no value without a service
    // or story, otherwise true or false. Testing the optional itself tells only whether there is a
    // story.
    if (!PivvoraService::instantiated()) return std::nullopt;
    auto story = PivvoraService::getInstance().story();
    if (!story) return std::nullopt;
    return story->displayActive();
}

bool AppLinks::catalogueUpdatePending() {
    return PivvoraService::instantiated() && PivvoraService::getInstance().updatePending();
}

int AppLinks::savedStoryCount() {
    return PivvoraService::instantiated() ? PivvoraService::getInstance().savedStoryCount() : 0;
}

void AppLinks::initTextSubstitutions() { HtmlTextUtil::init(); }

void AppLinks::mergeTextSubstitutions(const std::map<std::string, std::string>& values) {
    // Sets the given keys one by one; keys that are not in the map are not touched.
    for (const auto& [key, value] : values) HtmlTextUtil::setSubstitution(key, value);
}

std::string AppLinks::replaceText(const std::string& text) { return HtmlTextUtil::replaceText(text); }

// Before the view manager exists the app counts as not interruptible.
bool AppLinks::appInterruptible() { return Main::viewManager && Main::viewManager->appInteruptable(); }
bool AppLinks::modalOpen() { return ViewManager::isModalOpen(); }
bool AppLinks::mainShowing() { return ViewManager::mainShowing(); }
bool AppLinks::inBook() { return ViewManager::inBook(); }
std::string AppLinks::viewMode() { return ViewManager::viewMode(); }
void AppLinks::setModeStory() { ViewManager::setModeStory(); }

void AppLinks::releaseStoryController() {
    if (Main::viewManager) Main::viewManager->releaseStoryController();
}

void AppLinks::renderOpenBook() {
    if (Main::viewManager) Main::viewManager->renderOpenBook();
}

std::string AppLinks::serviceBaseURL() { return CoreService::baseURL(); }

double AppLinks::screenDPI() {
    // Falls back from the main stage to the current application's stage, then to 0, so a caller
    // must not divide by the result unchecked.
    if (Main::mainstage) return Main::mainstage->screenDPI();
    auto* app = runtime::Application::current();
    return app && app->stage() ? app->stage()->screenDPI() : 0;
}

bool AppLinks::networkIsOnline() { return ViewServices::get().networkIsOnline(); }

void AppLinks::setAnalyticsReferrer(const std::string& referrer) { ViewServices::get().setAnalyticsReferrer(referrer); }

void AppLinks::destroyDbPools() { mobile::AsynchPoolController::destroySingleton(); }

std::string AppLinks::currentModalId() {
    // dynamic_cast gives null both for no controller and for one of another type, and either way
    // the answer is an empty id.
    auto* dialogs = dynamic_cast<CoreModalController*>(ViewManager::modalController().get());
    return dialogs ? dialogs->getCurrentModalId() : "";
}

std::string AppLinks::nonModalCopy(const std::string& id) { return ModalAndCopyDTO::getNonModalData(id); }

void AppLinks::destroyAnalyticsController() { AnxController::destroySingleton(); }

void AppLinks::destroyAnalyticsEventMap() { AnxEvents::destroySingleton(); }

void AppLinks::destroyReportingClient() { CouchbaseTracker::destroySingleton(); }

}  // namespace core
