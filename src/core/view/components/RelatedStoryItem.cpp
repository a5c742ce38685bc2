/*
 * Builds one related-story tile and turns a press on it into a request to load that story. init()
 * looks the story up by slug, places the title, starts the picture load, lines up the mode badges
 * and then listens for the mouse; without a story it stops early and the tile takes no taps. A
 * press runs onDown(), then click(), then the load event, as a chain of delayed calls owned by the
 * tile, so destroy() can cut the chain at any link. The picture arrives later through callbacks
 * guarded by _alive. The framed tile draws into an inner container, reached through _face, and
 * masks it to the frame.
 */
#include "core/view/components/RelatedStoryItem.h"

#include <algorithm>
#include <cmath>

#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/models/data/Story.h"
#include "core/AppRoot.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/AnalyticsEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/AudioPlayer.h"

namespace core {

namespace {
// Together with the tile's pointer this names its mouse listeners, so removeEventListeners() can
// build matching ones without the original functions.
constexpr const char* KEY = "RelatedStoryItem";
runtime::TweenEngine& engine() { return runtime::TweenEngine::current(); }
}  // namespace

RelatedStoryItem::RelatedStoryItem(std::string slug, int index, double iconWidth, double iconHeight,
                                   std::string titleTextClass)
    : _slug(std::move(slug)),
      _position(index + 1),
      _iconWidth(iconWidth),
      _iconHeight(iconHeight),
      _titleTextClass(std::move(titleTextClass)) {
    // Index 0 gives position 1 and the name "relatedStory1". The same number ends the analytics
    // label in click().
    setName("relatedStory" + std::to_string(_position));
}

RelatedStoryItem::~RelatedStoryItem() {
    // The token ends before the loader is destroyed, so a load callback that still arrives finds
    // its watch expired and does not touch the tile.
    _alive.end();
    engine().killDelayedCallsTo(this);
    if (_storyIcon) _storyIcon->destroy();
}

// The story type changes the badge for modes "0" and "1": an "interactive-song" gets number 3 for
// mode "0" and 4 for mode "1", while a "video-song" gets 3 for "0" but the plain 1 for "1". For a
// mode outside "0" to "2" the name is empty and init() skips the badge.
std::string RelatedStoryItem::modeIconName(const std::string& mode, const std::string& storyType) {
    if (mode == "0") return storyType == "video-song" || storyType == "interactive-song" ? "modeIndicatorSmall3" : "modeIndicatorSmall0";
    if (mode == "1") return storyType == "interactive-song" ? "modeIndicatorSmall4" : "modeIndicatorSmall1";
    if (mode == "2") return "modeIndicatorSmall2";
    return "";
}

double RelatedStoryItem::modeLineX(double iconWidth, std::size_t icons) {
    // Three badges take 3 * 34 + 2 * 10 = 122, so under an icon 200 wide the line starts at (200 -
    // 122) / 2 = 39. Zero is handled apart because icons is unsigned and icons - 1 would wrap to a
    // huge number. A line wider than the icon gives a negative x.
    const double line = icons == 0 ? 0 : icons * MODE_ICON_WIDTH + (icons - 1) * MODE_ICON_GAP;
    return (iconWidth - line) / 2;
}

void RelatedStoryItem::init() {
    if (auto* catalogue = roles().catalogue) _story = catalogue->getStoryBySlug(_slug);
    if (!_story) return;
    // The title box is twice the icon's width and starts half an icon to its left, so both share a
    // centre: for a width of 200 it runs from -100 to 300, around 100.
    buildTitle(-_iconWidth / 2, _iconHeight + TITLE_DROP, 2 * _iconWidth);
    loadIcon();
    _modeSp = runtime::Sprite::create();
    _modeSp->setName("modeIcons");
    for (const auto& mode : _story->modes) {
        const std::string name = modeIconName(mode, _story->storyType);
        auto icon = name.empty() ? nullptr : BitmapUtils::makeSymbol(name);
        if (!icon) continue;
        // The badges are drawn for the listing tiles; at half size each fills its 34-wide slot.
        icon->setScale(MODE_ICON_SCALE);
        // The slot comes from the badges placed so far, not from the mode's place in the list, so
        // a skipped mode leaves no hole: x runs 0, 44, 88.
        icon->setX(_modeIcon.size() * (MODE_ICON_WIDTH + MODE_ICON_GAP));
        _modeSp->addChild(icon);
        _modeIcon.push_back(icon);
    }
    // Centring waits for the loop, as the line's width depends on how many badges were really
    // made.
    _modeSp->setX(modeLineX(_iconWidth, _modeIcon.size()));
    // The badges are drawn 36 units below their origin (they hang under a listing tile's title).
    _modeSp->setY((_title ? _title->y() : _iconHeight + TITLE_DROP) + MODE_LINE_DROP - MODE_ART_DROP * MODE_ICON_SCALE);
    addChild(_modeSp);
    listen();
}

// Needs _story to be set. The short title wins when there is one. The field goes into _face, so
// the framed tile must point _face at its container before calling this. _title may stay null,
// which init() allows for when it places the badges.
void RelatedStoryItem::buildTitle(double x, double y, double width) {
    const std::string title = _story->shortTitle.empty() ? _story->title : _story->shortTitle;
    _title = BitmapUtils::getBitMapSpriteFromTextFieldCont(_titleTextClass, title, nullptr, 0, 0, width, 0, std::nullopt, true);
    if (!_title) return;
    _title->setName("title");
    _title->setX(x);
    _title->setY(y);
    _face->addChild(_title);
}

void RelatedStoryItem::loadIcon() {
    _storyIconUrl = _story->storyIcon;
    if (_storyIconUrl.empty()) return;
    _storyIcon = CacheLoader::create();
    // The callbacks hold a bare pointer to the tile, and the load can end after the tile has gone;
    // the watch tells them whether it is still there.
    auto alive = _alive.watch();
    _storyIcon->loadUrl(
        _storyIconUrl,
        [this, alive] {
            if (!alive.expired()) onStoryIconLoadComplete();
        },
        [this, alive](const std::string&) {
            if (!alive.expired()) onLoadError();
        });
}

void RelatedStoryItem::onStoryIconLoadComplete() {
    auto picture = _storyIcon ? _storyIcon->getLoadedBitmap(true) : nullptr;
    if (!picture) return;
    _picture = BitmapUtils::getScaledBmp(picture, _iconWidth, std::nullopt);
    if (!_picture) return;
    _picture->setName("picture");
    // Index 0 puts the late-coming picture beneath the title and badges that init() has already
    // added.
    addChildAt(_picture, 0);
}

// A picture that cannot be had leaves the tile with its title and modes.
void RelatedStoryItem::onLoadError() {
    if (_storyIcon) _storyIcon->destroy();
    _storyIcon.reset();
}

void RelatedStoryItem::listen() {
    setButtonMode(true);
    // The children take no mouse events of their own, so a press on the title or a badge counts as
    // a press on the tile.
    setMouseChildren(false);
    addEventListener(runtime::MouseEvent::MOUSE_DOWN, runtime::Listener::function(this, KEY, [this](runtime::Event&) { onDown(); }));
    addEventListener(runtime::MouseEvent::MOUSE_UP, runtime::Listener::function(this, KEY, [this](runtime::Event&) { onUp(); }));
    // Sliding off the tile clears the tint as a release does, but the load scheduled by the press
    // still goes ahead.
    addEventListener(runtime::MouseEvent::MOUSE_OUT, runtime::Listener::function(this, KEY, [this](runtime::Event&) { onUp(); }));
}

void RelatedStoryItem::removeEventListeners() {
    for (const char* type : {runtime::MouseEvent::MOUSE_DOWN, runtime::MouseEvent::MOUSE_UP, runtime::MouseEvent::MOUSE_OUT})
        removeEventListener(type, runtime::Listener::function(this, KEY, nullptr));
}

void RelatedStoryItem::setDownState(bool down) {
    // The tile must be held by a shared_ptr by now, or shared_from_this() throws.
    auto self = std::static_pointer_cast<runtime::DisplayObject>(shared_from_this());
    engine().to(self, 0.01, runtime::TweenVars().tint(0xFFFFFF, down ? TINT_AMOUNT : 0));
}

void RelatedStoryItem::onDown() {
    setDownState(true);
    // Every press loads: the row goes as soon as one load is asked for.
    engine().delayedCall(CLICK_DELAY, [this] { click(); }, this);
}

void RelatedStoryItem::onUp() { setDownState(false); }

void RelatedStoryItem::click() {
    story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    const std::string label = story::AnalyticsEvent::EVENT_LABEL_RELATED_STORY + std::to_string(_position);
    // The tracker is written to if it already exists; a tap does not bring one into being.
    if (CouchbaseTracker::instantiated()) {
        CouchbaseTracker::getInstance().storyPlacement = label;
        CouchbaseTracker::getInstance().slug = _slug;
    }
    story::AnalyticsUtils::DispatchTapAnalytic(label, story::AnalyticsEvent::EVENT_SCREEN_END);
    story::AnalyticsUtils::DispatchTapAnalytic(_slug, story::AnalyticsEvent::EVENT_SCREEN_END);
    const std::string slug = _slug;
    // The load follows the press by CLICK_DELAY + LOAD_DELAY, 0.3 in all. The function keeps its
    // own copy of the slug, and with the tile as owner a destroy() in the meantime cancels the
    // load.
    engine().delayedCall(LOAD_DELAY, [slug] {
        story::AnalyticsUtils::setCurrentEventMode("");
        story::StoryEvent load(story::StoryEvent::LOAD_RELATED_STORY, nlohmann::ordered_json{{"slug", slug}});
        story::CentralEventDispatcher::getInstance().dispatchEvent(load);
    }, this);
}

// Pending clicks and loads are dropped first, then the tint tween and the listeners, and _alive
// ends before the loader is destroyed. The slug is cleared too, so the tile cannot be built again
// with init().
void RelatedStoryItem::destroy() {
    engine().killDelayedCallsTo(this);
    engine().killTweensOf(static_cast<const runtime::DisplayObject*>(this));
    removeEventListeners();
    _alive.end();
    _slug.clear();
    _storyIconUrl.clear();
    if (_storyIcon) _storyIcon->destroy();
    _storyIcon.reset();
    if (_modeSp) _modeSp->removeChildren();
    _modeIcon.clear();
    // The title is removed through its parent, which is the tile itself or the framed tile's
    // container.
    if (_title && _title->parent()) _title->parent()->removeChild(_title.get());
    _title.reset();
}

// --- the framed tile ----------------------------------------------------------------------------

void RelatedStoryItemYMAL2::init() {
    // The frame comes first: it sets the tile's size in the row whatever the story.
    _elementsContainer = runtime::Sprite::create();
    _elementsContainer->setName("inside");
    addChild(_elementsContainer);
    // Set before buildTitle(), so that the title lands inside the container and is cut by the
    // mask.
    _face = _elementsContainer.get();
    bgFrame = BitmapUtils::makeSymbol(FRAME_SYMBOL);
    // An empty sprite stands in for missing art, so the size reads below need no null check.
    if (!bgFrame) bgFrame = runtime::Sprite::create();
    bgFrame->setName("frame");
    _elementsContainer->addChild(bgFrame);
    if (auto* catalogue = roles().catalogue) _story = catalogue->getStoryBySlug(_slug);
    if (!_story) return;
    const double fw = std::floor(bgFrame->width());
    const double fh = std::floor(bgFrame->height());
    // Centred on the frame; the mask below cuts what a long title would spill.
    buildTitle(-std::floor(fw / 2), std::floor(fh - TITLE_FROM_BOTTOM), std::floor(2 * fw));
    loadIcon();
    auto mask = runtime::Sprite::create();
    mask->setName("mask");
    mask->graphics().beginFill(0x000000, 1);
    mask->graphics().drawRect(0, 0, fw, fh);
    mask->graphics().endFill();
    addChild(mask);
    _elementsContainer->setMask(mask);
    listen();
}

void RelatedStoryItemYMAL2::onStoryIconLoadComplete() {
    auto picture = _storyIcon ? _storyIcon->getLoadedBitmap(true) : nullptr;
    if (!picture || !_elementsContainer) return;
    _picture = BitmapUtils::getScaledBmp(picture, _iconWidth, std::nullopt);
    if (!_picture) return;
    _picture->setName("picture");
    // Centred in the frame across, in the icon band down.
    const double fw = bgFrame ? std::floor(bgFrame->width()) : _iconWidth;
    // With a frame 220 wide and an icon 200 wide the side margin is 10. With an icon band 150 high
    // and a picture 130 high, y is 10 + 10 = 20: the same margin is added above the band. Without
    // a frame the margin is 0.
    _picture->setX(std::floor((fw - _iconWidth) / 2));
    _picture->setY(std::floor((_iconHeight - _picture->height()) / 2) + std::floor((fw - _iconWidth) / 2));
    // Index 0 is the frame, so the picture lies over it and under the title.
    _elementsContainer->addChildAt(_picture, 1);
}

}  // namespace core
