#include "core/controller/AppLinks.h"

#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/view/holders/modals/CoreModalController.h"

#include "core/Main.h"
#include "core/models/services/CoreService.h"
#include "core/models/services/PivvoraService.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewServices.h"
#include "mobile/data/db/AsynchPoolController.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"

namespace core {

namespace {

std::unique_ptr<AppLinks>& installed() {
    static std::unique_ptr<AppLinks> links = std::make_unique<AppLinks>();
    return links;
}

}  // namespace

AppLinks& AppLinks::get() { return *installed(); }

void AppLinks::use(std::unique_ptr<AppLinks> links) { installed() = links ? std::move(links) : std::make_unique<AppLinks>(); }

void AppLinks::takeCatalogue() { PivvoraService::getInstance(); }

std::optional<bool> AppLinks::currentStoryActive() {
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
    if (Main::mainstage) return Main::mainstage->screenDPI();
    auto* app = runtime::Application::current();
    return app && app->stage() ? app->stage()->screenDPI() : 0;
}

bool AppLinks::networkIsOnline() { return ViewServices::get().networkIsOnline(); }

void AppLinks::setAnalyticsReferrer(const std::string& referrer) { ViewServices::get().setAnalyticsReferrer(referrer); }

void AppLinks::destroyDbPools() { mobile::AsynchPoolController::destroySingleton(); }

std::string AppLinks::currentModalId() {
    auto* dialogs = dynamic_cast<CoreModalController*>(ViewManager::modalController().get());
    return dialogs ? dialogs->getCurrentModalId() : "";
}

std::string AppLinks::nonModalCopy(const std::string& id) { return ModalAndCopyDTO::getNonModalData(id); }

}  // namespace core
