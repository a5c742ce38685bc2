/*
 * Carries out requests on the app's views, dialogs, story engine and services through one
 * installed object, which use can replace. Holders and display objects arrive by their base type;
 * the methods cast them to the concrete class, and where the cast fails they skip the work or
 * answer false. Several readers ask whether a singleton exists before touching it, so that a mere
 * question does not create it. Lookups that can find nothing return an empty optional, which is
 * different from a found but inactive entry.
 */
#include "core/view/ViewServices.h"

#include "core/AppRoot.h"
#include "core/controller/DeepLinkController.h"
#include "core/roles/TrackerHub.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/data/ModalParamsDO.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/models/services/NetworkMonitor.h"
#include "core/models/services/PivvoraService.h"
#include "core/models/services/PreloadService.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/BackgroundView.h"
#include "core/view/holders/modals/ModalController.h"
#include "core/view/BookView.h"
#include "core/view/holders/components/PreferencesButton.h"
#include "core/view/loaders/BGLoaderBase.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/SpriteHolder.h"
#include "mobile/android/services/AndroidService.h"
#include "story/controller/StoryController.h"
#include "story/utils/AudioPlayer.h"

namespace core {

namespace {

// The local static is built on the first call, so it does not depend on the initialisation order
// of other files. Returning the pointer by reference lets use replace what get hands out.
std::unique_ptr<ViewServices>& installed() {
    static std::unique_ptr<ViewServices> services = std::make_unique<ViewServices>();
    return services;
}

}  // namespace

ViewServices& ViewServices::get() { return *installed(); }

// Passing null puts a default object back, so get can always dereference. The replaced object is
// destroyed here, which ends any reference obtained earlier from get.
void ViewServices::use(std::unique_ptr<ViewServices> services) {
    installed() = services ? std::move(services) : std::make_unique<ViewServices>();
}

// Reading the current slugs does not bring the catalogue into being; making
// a slug current does.
std::string ViewServices::storySlug() {
    return PivvoraService::instantiated() ? PivvoraService::getInstance().storySlug() : "";
}

std::string ViewServices::categorySlug() {
    return PivvoraService::instantiated() ? PivvoraService::getInstance().categorySlug() : "";
}

// Has three outcomes: no value when the slug yields no story, otherwise true or false for its
// active flag. Testing only whether the optional holds a value therefore also accepts an inactive
// story.
std::optional<bool> ViewServices::setStoryBySlug(const std::string& slug) {
    auto story = PivvoraService::getInstance().setStoryBySlug(slug);
    if (!story) return std::nullopt;
    return story->active();
}

// Same three outcomes as setStoryBySlug, for a category.
std::optional<bool> ViewServices::setCategoryBySlug(const std::string& slug) {
    auto category = PivvoraService::getInstance().setCategoryBySlug(slug);
    if (!category) return std::nullopt;
    return category->active();
}

bool ViewServices::slugCountryRestricted(const std::string& slug) {
    return PivvoraService::getInstance().slugCountryRestricted(slug);
}

// The check on the left short-circuits, so without a catalogue the answer is false and none is
// created.
bool ViewServices::categoryHasSavedStories() {
    return PivvoraService::instantiated() && PivvoraService::getInstance().categoryHasSavedStories();
}

PageInfo& ViewServices::pageInfo() {
    // Shared by all ViewServices objects because it is a function-local static, so the page info
    // survives a swap through use.
    static PageInfo info;
    return info;
}

std::shared_ptr<IService> ViewServices::makeDeepLinkController() { return std::make_shared<DeepLinkController>(); }

HolderClass ViewServices::backgroundViewClass() { return HolderClass::of<BackgroundView>("BackgroundView"); }

void ViewServices::loadBgImage(CoreDisplayObjectContainerHolder& background) {
    if (auto* view = dynamic_cast<BackgroundView*>(&background)) view->loadBgImage();
}

void ViewServices::setBgImage(CoreDisplayObjectContainerHolder& background,
                              const std::shared_ptr<runtime::BitmapData>& bitmap, bool fade) {
    auto* view = dynamic_cast<BackgroundView*>(&background);
    if (!view) return;
    // A null bitmap is still passed on, as a null image, so the view gets the call and the fade
    // flag either way.
    view->setBgImage(bitmap ? runtime::Bitmap::create(bitmap, runtime::PixelSnapping::Auto, true) : nullptr, fade);
}

void ViewServices::optimizeBackground(CoreDisplayObjectContainerHolder& background) {
    if (auto* view = dynamic_cast<BackgroundView*>(&background)) view->optimizeBackground();
}

void ViewServices::replaceContainedFieldWithBitmap(const runtime::DisplayObjectPtr& clip) {
    // A clip that is null or not a container reaches the helper as nullptr, since the cast result
    // is not checked here.
    BitmapUtils::replaceContainedFieldWithBitmap(dynamic_cast<runtime::DisplayObjectContainer*>(clip.get()));
}

// The book counts as closed for as long as the opening animation object exists. That pointer is
// class-wide, so the cast only confirms the kind of background and does not select which instance
// is asked.
bool ViewServices::bookClosed(CoreDisplayObjectContainerHolder& background) {
    return dynamic_cast<BackgroundView*>(&background) && BackgroundView::bookOpenAnim != nullptr;
}

runtime::DisplayObjectPtr ViewServices::makeStoryController(const StoryControllerArgs& args) {
    return story::StoryController::create(args);
}

void ViewServices::resetStoryController(runtime::DisplayObject& controller) {
    // Resets the existing engine in place instead of making another; a display object of another
    // type is left alone.
    if (auto* story = dynamic_cast<story::StoryController*>(&controller)) story->reset();
}

void ViewServices::setSleepKeepAwake() { mobile::AndroidService::setSleepKeepAwake(); }

void ViewServices::setSleepNormal() { mobile::AndroidService::setSleepNormal(); }

bool ViewServices::networkIsOnline() { return NetworkMonitor::isOnline(); }

bool ViewServices::preloadActive() { return PreloadService::active(); }

bool ViewServices::preloadInitialLoad() { return PreloadService::initialLoad(); }

void ViewServices::playInternalSound(const std::string& name) { story::AudioPlayer::getInstance().playInternalSound(name); }

HolderClass ViewServices::preferencesButtonClass() { return HolderClass::of<PreferencesButton>("PreferencesButton"); }

runtime::DisplayObjectPtr ViewServices::bookViewClip() { return BookView::getInstance().view; }

void ViewServices::bookForwardButtonHint() {
    // The hint is dropped when there is no book view yet, whereas bookViewClip goes straight to
    // getInstance.
    if (BookView::instantiated()) BookView::getInstance().buttonForwardHint();
}

// --- dialogs ---------------------------------------------------------------------------

namespace {
// Gives nullptr for a holder that is not a dialog controller, so each caller below tests the
// result before using it.
CoreModalController* dialogs(CoreDisplayObjectContainerHolder& controller) {
    return dynamic_cast<CoreModalController*>(&controller);
}
}  // namespace

std::shared_ptr<CoreDisplayObjectContainerHolder> ViewServices::makeModalController() { return ModalController::make(); }

void ViewServices::showModal(CoreDisplayObjectContainerHolder& controller, const ModalParamsDO& request) {
    // The controller receives its own shared copy, which can outlive the request the caller passed
    // by reference.
    if (auto* c = dialogs(controller)) c->showModal(std::make_shared<ModalParamsDO>(request));
}

void ViewServices::startModalGroup(CoreDisplayObjectContainerHolder& controller, const GenericDataEvent& event) {
    auto* c = dialogs(controller);
    if (!c) return;
    auto items = event.refs.get<ModalItemList>("ModalItemList");
    // An event that carries no item list still starts a group, with an empty list.
    c->startModalGroup(items ? *items : ModalItemList{});
}

bool ViewServices::modalOpen(CoreDisplayObjectContainerHolder& controller, bool countLoader, bool countOverlays) {
    auto* c = dialogs(controller);
    return c && c->modalOpen(countLoader, countOverlays);
}

bool ViewServices::isMessageModalUp(CoreDisplayObjectContainerHolder& controller) {
    auto* c = dialogs(controller);
    return c && c->isMessageModalUp();
}

bool ViewServices::isLoaderShowing(CoreDisplayObjectContainerHolder& controller) {
    auto* c = dialogs(controller);
    return c && c->isLoaderShowing();
}

bool ViewServices::modalCopyLoaded() { return ModalAndCopyDTO::dataSet(); }

void ViewServices::destroyBookBackgrounds() { BGLoaderBase::destroy(); }

bool ViewServices::bookInitialized() { return BookView::INITIALIZED; }

void ViewServices::setAnalyticsReferrer(const std::string& referrer) {
    // Without a tracker hub the referrer is dropped; nothing here keeps it for a hub that is set
    // later.
    if (auto* hub = roles().trackerHub) hub->setReferrer(referrer);
}

}  // namespace core
