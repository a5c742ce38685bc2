/*
 * Turns a story slug into a tile: the story is looked up and the pop-in clip made first, the
 * picture is fetched when the tile reaches the stage, and the arrival of the picture adds title,
 * thumbnail and mode icons. The lookup must therefore come before the tile is added, as a tile
 * without a story starts no load. A failed load goes the same way, without the artwork, so the
 * tile still counts as showing and still reports its thumbnail. The title is drawn a moment later
 * through a delayed call that the destruction cancels.
 */
#include "core/view/holders/components/StoryListing.h"

#include <cstdlib>

#include "core/controller/AppController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/data/Category.h"
#include "core/models/data/ListingData.h"
#include "core/models/data/Story.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "runtime/core/Log.h"
#include "core/utils/MovieClipUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// "RRGGBB" as a colour; black for anything else.
std::uint32_t hexColour(const std::string& text) {
    // Up to eight digits pass and the mask keeps the low 24 bits, so "FFFF8800" gives the same as
    // "FF8800". "12G" stops at the G and gives 0.
    if (text.empty() || text.size() > 8) return 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    return end && *end == '\0' ? static_cast<std::uint32_t>(v & 0xFFFFFF) : 0;
}

}  // namespace

StoryListing::~StoryListing() = default;

// The story type matters for mode "0" alone; an unknown mode gives "", which buildModeIcons skips.
std::string StoryListing::modeIconName(const std::string& mode, const std::string& storyType) {
    if (mode == "0") return storyType == "video-song" ? "modeIndicatorSmall3" : "modeIndicatorSmall0";
    if (mode == "1") return "modeIndicatorSmall1";
    if (mode == "2") return "modeIndicatorSmall2";
    return "";
}

void StoryListing::init(const std::string& slug, int direction) {
    auto* catalogue = roles().catalogue;
    // An unknown slug leaves _story null and storySlug untouched; the clip is still made, but
    // onAddedToStage then loads nothing.
    _story = catalogue ? catalogue->getStoryBySlug(slug) : nullptr;
    if (_story) storySlug = slug;
    popupAnim = std::dynamic_pointer_cast<runtime::MovieClip>(BitmapUtils::makeSymbol(direction == 1 ? POPUP_FORWARD : POPUP_BACK));
    if (!popupAnim) popupAnim = runtime::MovieClip::create();
    popupAnim->setName("popupAnim");
    if (_container) _container->addChild(popupAnim);
}

void StoryListing::onAddedToStage(runtime::Event* event) {
    ListingTile::onAddedToStage(event);
    // A tile can be put on the stage more than once; the flag keeps it to a single load.
    if (!_story || _loadStarted) return;
    _loadStarted = true;
    if (_title) _title->setText("");
    _cacheLoader = CacheLoader::create();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<StoryListing>(weak.lock())) self->onPictureLoaded();
    };
    const std::string icon = _story->storyIcon;
    // The error is logged and then handled like an arrival, so whoever waits for THUMBNAIL_LOADED
    // is not left waiting.
    _cacheLoader->loadUrl(icon, done, [done, icon](const std::string& error) {
        runtime::logLine("[StoryListing] no picture from " + icon + ": " + error);
        done();
    });
}

void StoryListing::onPictureLoaded() {
    // The loader is taken out of the member first, so a listener below that destroys the tile
    // finds no loader there. The local pointer keeps it until the last line.
    auto loader = std::move(_cacheLoader);
    _cacheLoader.reset();
    auto picture = loader ? loader->getLoadedBitmap(true) : nullptr;
    if (picture && _story) {
        auto* catalogue = roles().catalogue;
        auto category = catalogue ? catalogue->category() : nullptr;
        const std::uint32_t colour = hexColour(category ? category->category_screen_text_color : "");
        const std::string title = _story->shortTitle.empty() ? _story->title : _story->shortTitle;
        // Runs after TITLE_DELAY, or at once without an engine. It captures the tile directly,
        // hence the life token here and the kill in destroy.
        auto show = [this, title, colour] {
            _titleCall.reset();
            if (_title) BitmapUtils::replaceFieldWithBitmap(_title, title, nlohmann::ordered_json{{"color", colour}});
        };
        if (auto* engine = tweens()) {
            _titleCall = engine->delayedCall(TITLE_DELAY, show, this);
            _titleCall->guardedBy(runtime::LifeToken::Watch(weak_from_this()));
        } else {
            show();
        }
        _thumbnail = BitmapUtils::getScaledBmp(picture, PICTURE_WIDTH, std::nullopt);
        auto holder = popupAnim ? std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(popupAnim->getChildByName("container"))
                                : nullptr;
        // The thumbnail goes into the clip's inner "container" when the art has one, so that it
        // moves with the pop-in, otherwise onto the clip itself.
        if (_thumbnail) (holder ? holder : popupAnim)->addChild(_thumbnail);
        setX(SLOT_X);
        setY(SLOT_Y);
        buildModeIcons();
    }
    // Set with or without a picture; until then updateDisplay returns at once.
    _showing = true;
    updateDisplay();
    if (view) {
        runtime::Event loaded(AppEvents::THUMBNAIL_LOADED);
        view->dispatchEvent(loaded);
    }
    if (loader) loader->destroy();
}

// Icons are laid from left to right and the row is centred on the picture. Three icons of width 20
// stand at 0, 22 and 44 and give a length of 66, with the last gap counted in; under a picture 240
// wide the row starts at 120 - 33 = 87.
void StoryListing::buildModeIcons() {
    if (!_story || !_container) return;
    _iconContainer = runtime::Sprite::create();
    _iconContainer->setName("modeIcons");
    double length = 0;
    for (const auto& mode : _story->modes) {
        const std::string name = modeIconName(mode, _story->storyType);
        auto icon = name.empty() ? nullptr : BitmapUtils::makeSymbol(name);
        // A mode without an icon takes no room in the row.
        if (!icon) continue;
        icon->setScaleX(ICON_SCALE);
        icon->setScaleY(ICON_SCALE);
        icon->setX(length);
        _iconContainer->addChild(icon);
        length += icon->width() + ICON_GAP;
    }
    const double pictureWidth = _thumbnail ? _thumbnail->width() : PICTURE_WIDTH;
    _iconContainer->setX(pictureWidth / 2 - length / 2);
    _iconContainer->setY((_title ? _title->y() : 0) + ICON_ROW_DROP);
    _container->addChild(_iconContainer);
}

void StoryListing::updateDisplay() {
    if (!_showing) return;
    disabled = false;
    if (_story && _story->displayMode == ListingData::OFFLINE) {
        // The white tint and the locked state follow the story's mode, but taps are refused only
        // while the app itself is offline.
        disabled = AppController::inOfflineMode();
        MovieClipUtils::hiliteMCWhiteOnly(view);
        visStateLocked = true;
    } else {
        MovieClipUtils::reEnable(view);
        visStateLocked = false;
    }
}

void StoryListing::destroy() {
    auto keep = shared_from_this();
    listenDisplay(false);
    // The pending title call would write into the field released further down, so it is ended
    // first.
    if (_titleCall) _titleCall->kill();
    _titleCall.reset();
    if (_title) _title->setText("");
    _story.reset();
    if (_iconContainer) _iconContainer->removeChildren();
    _iconContainer.reset();
    if (_cacheLoader) _cacheLoader->destroy();
    _cacheLoader.reset();
    if (doc) doc->removeChildren();
    _thumbnail.reset();
    popupAnim.reset();
    _container.reset();
    _title.reset();
    ListingTile::destroy();
}

}  // namespace core
