/*
 * Forwards the open book's requests to the catalogue, sound, cache, folder and user singletons,
 * and to the objects registered in roles(). Callers reach it through get(), which returns the one
 * installed object, and use() swaps that object for another. Catalogue reads go through a helper
 * that yields null until the service exists, so they answer with empty values instead of starting
 * it. Nothing is cached here: each read asks the service again.
 */
#include "core/view/BookLinks.h"

#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Category.h"
#include "core/models/data/Story.h"
#include "core/models/impl/UserProfileImpl.h"
#include "core/models/services/PivvoraService.h"
#include "core/AppRoot.h"
#include "core/roles/Analytics.h"
#include "core/roles/PageSwitcher.h"
#include "core/view/holders/components/Billboard.h"
#include "core/view/holders/components/CharacterNavBar.h"
#include "story/utils/AnalyticsUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/FileUtils.h"

namespace core {

namespace {

// Owns the installed links. The function-local static is built on first use with the default
// implementation, so get() has an object to return even when use() was never called. Returning a
// reference to the pointer itself lets use() replace what it holds.
std::unique_ptr<BookLinks>& installed() {
    static std::unique_ptr<BookLinks> links = std::make_unique<BookLinks>();
    return links;
}

// Reading the catalogue never brings it into being.
PivvoraService* catalogue() { return PivvoraService::instantiated() ? &PivvoraService::getInstance() : nullptr; }

}  // namespace

BookLinks& BookLinks::get() { return *installed(); }

// Replacing the pointer destroys the previous links, so a reference obtained from get() must not
// be kept across this call. Passing nullptr installs a fresh default object, which keeps
// installed() from ever holding null.
void BookLinks::use(std::unique_ptr<BookLinks> links) {
    installed() = links ? std::move(links) : std::make_unique<BookLinks>();
}

void BookLinks::sendAnalytics(const story::AnalyticsEventVO& event) { roles().analytics->sendData(event); }

std::vector<std::string> BookLinks::storyScreenParts() { return story::AnalyticsUtils::getScreenNameArray(); }

int BookLinks::pageIndex() {
    auto* pages = roles().pages;
    return pages ? pages->pageIndex() : 0;
}

int BookLinks::totalPages() {
    auto* pages = roles().pages;
    return pages ? pages->totalPages() : 1;
}

void BookLinks::turnPage(int direction) {
    if (auto* pages = roles().pages) pages->turnPage(direction);
}

bool BookLinks::swipeWithinCharacterBar(double x, double y) {
    auto* pages = roles().pages;
    return pages ? pages->swipeWithinCharacterBar(x, y) : CharacterNavBar::isSwipeWithin(x, y);
}

bool BookLinks::swipeWithinBillboard(double x, double y) {
    auto* pages = roles().pages;
    return pages ? pages->swipeWithinBillboard(x, y) : Billboard::isSwipeWithin(x, y);
}

void BookLinks::destroyPagesView() {
    if (auto* pages = roles().pages) pages->destroy();
}

void BookLinks::drawNavBar(runtime::BitmapData& spread) {
    if (auto* pages = roles().pages) pages->drawNavBar(spread);
}

// False both when the service does not exist yet and when it exists without a chosen story.
bool BookLinks::hasCurrentStory() {
    auto* c = catalogue();
    return c && c->story();
}

std::string BookLinks::currentStoryType() {
    auto* c = catalogue();
    // Two separate nulls end in the same empty string: no service, or a service with no current
    // story.
    auto story = c ? c->story() : nullptr;
    return story ? story->storyType : "";
}

// Unlike the reads, this goes straight to getInstance() without asking whether the service exists,
// because choosing a story needs it. The two flags are written on the record that the service
// returned, and an unknown slug returns false before either is touched.
bool BookLinks::selectRelatedStory(const std::string& slug) {
    auto story = PivvoraService::getInstance().setStoryBySlug(slug);
    if (!story) return false;
    story->isRelatedStory = true;
    story->isPromo = false;
    return true;
}

bool BookLinks::hasCurrentCategory() {
    auto* c = catalogue();
    return c && c->category();
}

std::string BookLinks::categorySlug() {
    auto* c = catalogue();
    return c ? c->categorySlug() : "";
}

std::string BookLinks::categoryType() {
    auto* c = catalogue();
    // The service and its category are both tested, since a service can exist with no category
    // chosen; the same pattern guards the other category fields below.
    return c && c->category() ? c->category()->category_type : "";
}

int BookLinks::categoryStoryCount() {
    auto* c = catalogue();
    // Zero stands for no category as well as for a category without stories.
    return c && c->category() ? static_cast<int>(c->category()->story_slugs().size()) : 0;
}

std::string BookLinks::categoryIconUrl() {
    auto* c = catalogue();
    return c && c->category() ? c->category()->story_screen_category_icon : "";
}

std::string BookLinks::categoryTitleAudio() {
    auto* c = catalogue();
    return c && c->category() ? c->category()->category_title_audio : "";
}

std::string BookLinks::homeBgUrl() {
    auto* c = catalogue();
    return c ? c->appBundleData().homeScreenBgImageUrl() : "";
}

bool BookLinks::specialBundleActive() {
    auto* c = catalogue();
    return c && c->appBundleData().specialBundleActive();
}

// Returns shared ownership, so the record stays alive for the caller even if the catalogue moves
// on to another story. Null means no service or no current story.
std::shared_ptr<Story> BookLinks::currentStory() {
    auto* c = catalogue();
    return c ? c->story() : nullptr;
}

std::shared_ptr<Category> BookLinks::currentCategory() {
    auto* c = catalogue();
    return c ? c->category() : nullptr;
}

void BookLinks::stopAllSounds() { story::AudioPlayer::getInstance().stopAllSounds(); }

void BookLinks::playInternalSound(const std::string& name) { story::AudioPlayer::getInstance().playInternalSound(name); }

void BookLinks::playCachedAudio(const std::string& url) {
    // Categories may lack a title recording, and categoryTitleAudio() then gives an empty string,
    // which is dropped here.
    if (!url.empty()) CacheLoader::playAudioFromCachedUrl(url);
}

void BookLinks::killAnimationMonitors() { story::AnimationPlayer::getInstance().killAnimationMonitors(); }

// A folder that cannot be deleted is of no consequence here.
void BookLinks::deleteSlugDir(const std::string& slug) { story::FileUtils::deleteSlugDir(slug); }

void BookLinks::setUserCountry(const std::string& country) { UserProfileImpl::getInstance().setCountry(country); }

}  // namespace core
