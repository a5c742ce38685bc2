/*
 * Shows a row of character pictures that turns like a wheel, and opens a character's stories on a
 * tap. UPDATE_DISPLAY leads to init(), which has the pictures loaded one by one into _pending;
 * allCharactersLoaded() moves them to _charSWFs and lets the first ones enter their slots. Which
 * character stands in a slot follows from _zeroIndex, so a turn animates the slots out, shifts
 * that index by one and animates them in again. While it lasts, _turning refuses another turn, and
 * setLock() announces its start and end on the event bus.
 */
#include "core/view/holders/components/CharacterNavBar.h"

#include <cmath>
#include <cstdlib>

#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/anx/AnxTypes.h"
#include "core/anx/couchbase/CouchbaseTracker.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/controller/AppController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Character.h"
#include "core/roles/Catalogue.h"
#include "core/settings/AppConfig.h"
#include "core/view/BookView.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/CharacterSWF.h"
#include "core/view/holders/components/MCButton.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/tween/ColorEffects.h"
#include "runtime/tween/TweenEngine.h"
#include "story/events/AnalyticsEvent.h"
#include "story/utils/AudioPlayer.h"

namespace core {

// In stage coordinates and shared by all bars: the last one to reach the stage sets it, and
// leaving the stage does not clear it. resetClassState() does.
runtime::Rectangle CharacterNavBar::_hitRect;
bool CharacterNavBar::_hasHitRect = false;

namespace {
// Set by the first character bar; a test's root puts it back.
runtime::ClassState classState{"CharacterNavBar class state", &CharacterNavBar::resetClassState};
}  // namespace

namespace {

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// Runs fn after the delay, or right here when there is no tween engine, so a caller must be ready
// for fn to run before later() returns. The owner is the key for killDelayedCallsTo(), and the
// guard ties the call to the holder's life.
void later(const void* owner, std::weak_ptr<CoreDisplayObjectHolder> guard, double seconds, std::function<void()> fn) {
    if (auto* engine = tweens())
        engine->delayedCall(seconds, std::move(fn), owner)->guardedBy(runtime::LifeToken::Watch(std::move(guard)));
    else fn();
}

void playSound(const char* name) { story::AudioPlayer::getInstance().playInternalSound(name); }

}  // namespace

CharacterNavBar::~CharacterNavBar() = default;

const std::vector<runtime::Point>& CharacterNavBar::slotPositions(bool smallFormFactor) {
    static const std::vector<runtime::Point> small = {{8, 622}, {198, 617}, {431, 617}, {615, 623}};
    static const std::vector<runtime::Point> large = {{-1, 640}, {138, 635}, {276, 632},
                                                      {444, 632}, {583, 634}, {722, 642}};
    return smallFormFactor ? small : large;
}

int CharacterNavBar::characterForSlot(int slot, int zeroIndex, int count) {
    if (count <= 0) return -1;
    // In C++ the result of % takes the sign of the left operand, so a negative sum needs the
    // correction: slot 0 with zeroIndex -1 and 6 characters gives -1, then 5. Past the end it
    // wraps: slot 2 with zeroIndex 5 gives 1.
    const int i = (zeroIndex + slot) % count;
    return i < 0 ? i + count : i;
}

// Drops the first character unread and takes the rest as hex: "#FF8800" gives 0xFF8800. More than
// six digits keep their lowest 24 bits. Signs and spaces are refused by hand, because strtoul
// would accept them in front of the number.
std::uint32_t CharacterNavBar::arrowsColor(const std::string& text) {
    if (text.size() < 2) return 0;
    const std::string hex = text.substr(1);
    char* end = nullptr;
    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
    if (end == hex.c_str() || hex.find_first_of("-+ ") != std::string::npos) return 0;
    return static_cast<std::uint32_t>(v & 0xFFFFFFu);
}

bool CharacterNavBar::isSwipeWithin(double stageX, double stageY) {
    return _hasHitRect && _hitRect.contains(stageX, stageY);
}

void CharacterNavBar::resetClassState() {
    classState.cleared();
    _hitRect = {};
    _hasHitRect = false;
}

int CharacterNavBar::slotCount() const {
    // A set shorter than the row fills only its first slots, so that every
    // character stands once and a turn always ends.
    return std::min(static_cast<int>(_positionList.size()), static_cast<int>(_charSWFs.size()));
}

void CharacterNavBar::dohInit() {
    classState.set();
    AnxEventSender::dohInit();
    if (!doc) return;
    _positionList = slotPositions(AppConfig::formFactorIsSmall());
    auto arrow = [this](const char* name, int direction, const char* label) -> std::shared_ptr<MCButton> {
        auto clip = doc->getChildByName(name);
        if (!clip) return nullptr;
        auto holder = makeHolder(HolderChildParams(name, HolderClass::of<MCButton>("MCButton"),
                                                   ClickFunc([this, direction, label] { onArrow(direction, label); })),
                                 clip);
        return std::static_pointer_cast<MCButton>(holder);
    };
    // The forward arrow brings the next characters in from the right.
    btn_fwd = arrow("btn_fwd", -1, story::AnalyticsEvent::EVENT_LABEL_WHEEL_RIGHT);
    btn_back = arrow("btn_back", 1, story::AnalyticsEvent::EVENT_LABEL_WHEEL_LEFT);
}

void CharacterNavBar::onAddedToStage(runtime::Event* event) {
    AnxEventSender::onAddedToStage(event);
    listen(true);
    const bool small = AppConfig::formFactorIsSmall();
    if (mc && mc->frameOfLabel(small ? "sff" : "lff") > 0) mc->gotoAndStop(small ? "sff" : "lff");
    _positionList = slotPositions(small);
    if (view) {
        if (auto* s = view->stage()) {
            // The band starts at y 650 of the bar and reaches down to the stage's lower edge, with
            // equal margins left and right. If that point lies at 40, 650 on a stage of 1104 x
            // 768, the rectangle starts there and measures 1024 x 118.
            const auto p = view->localToGlobal({0, 650});
            const double x0 = std::trunc(p.x), y0 = std::trunc(p.y);
            _hitRect = {x0, y0, std::trunc(s->stageWidth() - 2 * p.x), std::trunc(s->stageHeight() - p.y)};
            _hasHitRect = true;
        }
    }
    colorArrows();
}

void CharacterNavBar::onRemovedFromStage(runtime::Event* event) {
    AnxEventSender::onRemovedFromStage(event);
    listen(false);
}

void CharacterNavBar::colorArrows() {
    auto* catalogue = roles().catalogue;
    // Done once in the bar's life. Without a catalogue the flag stays false, so the next arrival
    // on the stage tries again.
    if (_arrowsColored || !catalogue) return;
    _arrowsColored = true;
    std::string text = catalogue->appBundleData().navBarArrowsColor;
    if (text.empty()) text = DEFAULT_ARROWS_COLOR;
    const auto matrix = runtime::ColorEffects::colorize(arrowsColor(text), 1);
    for (const auto& button : {btn_fwd, btn_back}) {
        auto box = button ? button->doc : nullptr;
        auto bn = box ? box->getChildByName("bn") : nullptr;
        if (!bn) continue;
        auto filters = bn->filters();
        runtime::ColorEffects::setColorMatrix(filters, matrix);
        bn->setFilters(filters);
    }
}

void CharacterNavBar::listen(bool on) {
    // A repeated call changes nothing, so onRemovedFromStage() and destroy() may both switch the
    // listeners off.
    if (on == _listening) return;
    _listening = on;
    using L = runtime::Listener;
    // Adding and removing build fresh Listener objects. Removal finds the right one by owner and
    // key, so a key has to be the same in both calls and differ from any other this bar uses for
    // that event type.
    const std::pair<const char*, L> events[] = {
        {AppEvents::UPDATE_DISPLAY, L::function(this, "display", [this](runtime::Event&) { updateDisplay(); })},
        {NavEvents::CW_FWD, L::function(this, "fwd", [this](runtime::Event&) { onTurnEvent(1); })},
        {NavEvents::CW_BACK, L::function(this, "back", [this](runtime::Event&) { onTurnEvent(-1); })},
        {NavEvents::GO_HOME, L::function(this, "home", [this](runtime::Event&) { _charClicked = false; })},
        {CHAR_CLICKED, L::function(this, "char", [this](runtime::Event& e) {
             auto* data = dynamic_cast<GenericDataEvent*>(&e);
             if (data) onCharClicked(data->data.value("slug", ""));
         })},
    };
    for (const auto& [type, listener] : events) {
        if (on) CoreEventDispatcher::addEventListener(type, listener);
        else CoreEventDispatcher::removeEventListener(type, listener);
    }
}

// --- the set of characters --------------------------------------------------------------

void CharacterNavBar::init() {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return;
    auto characters = catalogue->characters();
    std::string key;
    // The slugs in order, such as "a,b,c", stand for the set: the same characters in another order
    // count as new and are loaded again.
    for (const auto& c : characters) key += (key.empty() ? "" : ",") + c->slug;
    // An unchanged set only takes its new display modes, without reloading pictures. The empty set
    // is kept out, as it has to reach the hiding step below.
    if (key == _lastSlugSet && !_lastSlugSet.empty()) {
        for (const auto& holder : _charSWFs) {
            auto c = catalogue->getCharacterBySlug(holder->name());
            if (c) holder->updateDisplay(c->displayMode);
        }
        return;
    }
    clearCharacters();
    _lastSlugSet = key;
    _characters = std::move(characters);
    _charLoadingIndex = 0;
    if (_characters.empty()) {
        setVisible(false);
        return;
    }
    loadNext();
}

void CharacterNavBar::clearCharacters() {
    if (_loader) _loader->destroy();
    _loader.reset();
    for (auto& list : {&_charSWFs, &_pending}) {
        for (auto& holder : *list) {
            if (doc && holder->view && holder->view->parent() == doc.get()) doc->removeChild(holder->view.get());
            clearChildInfoLookup(holder->name());
            holder->destroy();
        }
        list->clear();
    }
    _charOrderSlugs.clear();
    _characters.clear();
    _charLoadingIndex = 0;
    // With _turning cleared, animInFinished() no longer ends the turn, so the lock has to be
    // released here or it would stay held.
    if (_turning) {
        _turning = false;
        if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
        setLock(false);
    }
}

void CharacterNavBar::loadNext() {
    if (_charLoadingIndex >= static_cast<int>(_characters.size())) {
        allCharactersLoaded();
        return;
    }
    _loader = CacheLoader::create();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<CharacterNavBar>(weak.lock())) self->onCharLoaded();
    };
    // Success and failure share one callback, so a picture that cannot be loaded is passed over
    // instead of stopping the chain. onCharLoaded() tells the two apart by whether there is a
    // clip.
    _loader->loadUrl(_characters[static_cast<std::size_t>(_charLoadingIndex)]->home_screen_navbar_icon, done,
                     [done](const std::string&) { done(); });
}

void CharacterNavBar::onCharLoaded() {
    auto loader = std::move(_loader);
    _loader.reset();
    if (!loader || _charLoadingIndex >= static_cast<int>(_characters.size())) return;
    const auto& character = _characters[static_cast<std::size_t>(_charLoadingIndex)];
    auto clip = loader->getLoadedSwf();
    // Destroying the loader unloads what it shows: the clip moves out after.
    loader->destroy();
    if (clip) {
        auto box = runtime::Sprite::create();
        box->addChild(clip);
        // The tap travels as an event carrying the slug, which the listener from listen() hands to
        // onCharClicked().
        auto click = std::make_shared<GenericDataEvent>(CHAR_CLICKED, nlohmann::ordered_json{{"slug", character->slug}});
        auto holder = makeHolder(HolderChildParams(character->slug, HolderClass::of<CharacterSWF>("CharacterSWF"), {},
                                                   click),
                                 box);
        _pending.push_back(std::static_pointer_cast<CharacterSWF>(holder));
    }
    // Counts failed loads as well, so the index runs over _characters while _pending may be
    // shorter: 5 characters with one failure end at index 5 and 4 pictures.
    ++_charLoadingIndex;
    // One clip at a time, as the catalogue orders them; the next starts
    // from a fresh call, not from inside this loader's callback.
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    later(this, weak, 0, [weak] {
        if (auto self = std::static_pointer_cast<CharacterNavBar>(weak.lock())) self->loadNext();
    });
}

void CharacterNavBar::allCharactersLoaded() {
    _charSWFs = std::move(_pending);
    _pending.clear();
    auto* catalogue = roles().catalogue;
    for (const auto& holder : _charSWFs) {
        if (doc) doc->addChild(holder->view);
        _charOrderSlugs.push_back(holder->name());
        holder->setVisible(false);
        if (auto c = catalogue ? catalogue->getCharacterBySlug(holder->name()) : nullptr) holder->updateDisplay(c->displayMode);
    }
    if (_charSWFs.empty()) {
        setVisible(false);
        return;
    }
    const int n = static_cast<int>(_charSWFs.size());
    // The wheel keeps its place across a reload, brought into the range of the new set: an index
    // of 5 with 4 pictures becomes 1.
    _zeroIndex = ((_zeroIndex % n) + n) % n;
    for (int s = slotCount() - 1; s >= 0; --s) enterSlot(s);
}

std::shared_ptr<CharacterSWF> CharacterNavBar::holderInSlot(int slot) const {
    const int i = characterForSlot(slot, _zeroIndex, static_cast<int>(_charSWFs.size()));
    return i < 0 ? nullptr : _charSWFs[static_cast<std::size_t>(i)];
}

void CharacterNavBar::enterSlot(int slot) {
    auto holder = holderInSlot(slot);
    if (!holder || slot >= static_cast<int>(_positionList.size())) return;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    holder->setPosition(slot, _positionList[static_cast<std::size_t>(slot)], [weak](int s) {
        if (auto self = std::static_pointer_cast<CharacterNavBar>(weak.lock())) self->animInFinished(s);
    });
    holder->animIn(_direction);
}

// --- turning ---------------------------------------------------------------------------

int CharacterNavBar::lastSlotOfRipple() const { return _direction == 1 ? slotCount() - 1 : 0; }

// Sends the event only on a change, so one "on" is followed by one "off", however many teardown
// paths call this.
void CharacterNavBar::setLock(bool on) {
    if (on == _lockHeld) return;
    _lockHeld = on;
    CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", id()}});
}

void CharacterNavBar::rotateChars(int direction) {
    const int slots = slotCount();
    // Refused while a turn runs, while pictures load and in an empty row. The direction has to be
    // 1 or -1 because it also serves as the step of _zeroIndex.
    if (_turning || slots == 0 || loading() || (direction != 1 && direction != -1)) return;
    _direction = direction;
    _turning = true;
    setLock(true);
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    for (int i = 0; i < slots; ++i) {
        // With six slots, direction 1 starts slots 0 to 5 after 1 to 6 times RIPPLE_STEP, and
        // direction -1 goes from 5 down to 0. The slot started last is the one lastSlotOfRipple()
        // names.
        const int slot = direction == 1 ? i : slots - 1 - i;
        later(this, weak, (i + 1) * RIPPLE_STEP, [this, weak, slot, direction] {
            auto holder = holderInSlot(slot);
            if (!holder) return;
            holder->animOut([weak](int s) {
                if (auto self = std::static_pointer_cast<CharacterNavBar>(weak.lock())) self->animOutFinished(s);
            }, direction);
        });
    }
    playSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    playSound("NavBarButtonSound");
}

void CharacterNavBar::animOutFinished(int slot) {
    if (!_turning) return;
    const int n = static_cast<int>(_charSWFs.size());
    // The slot that started last moves the wheel. Its holder is hidden before the index changes,
    // because holderInSlot() could return another character afterwards.
    if (slot == lastSlotOfRipple() && n > 0) {
        if (auto holder = holderInSlot(slot)) holder->setVisible(false);
        // Direction 1 with index 0 and 8 characters gives 7: slot 0 takes character 7, and the
        // others stand one slot further on. Adding n before the second % keeps the result between
        // 0 and n - 1.
        _zeroIndex = ((_zeroIndex - _direction) % n + n) % n;
    }
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    // The entering holder is looked up when the delay is over. An entry that runs before the index
    // has moved still picks by the old value, so a change to RIPPLE_STEP or ENTRY_DELAY can change
    // who comes in.
    later(this, weak, ENTRY_DELAY, [this, slot] { enterSlot(slot); });
}

void CharacterNavBar::animInFinished(int slot) {
    // The first entrance after loading also reports here, with no turn to end. During a turn, the
    // slot that started last ends it and frees the lock.
    if (!_turning || slot != lastSlotOfRipple()) return;
    _turning = false;
    setLock(false);
}

void CharacterNavBar::onArrow(int direction, const char* label) {
    if (ViewManager::animating()) return;
    sendAnxCharNavBarData("tap", label);
    rotateChars(direction);
}

void CharacterNavBar::onTurnEvent(int direction) {
    if (ViewManager::animating() || !ViewModes::inModeHome()) return;
    rotateChars(direction);
}

// --- taps --------------------------------------------------------------------------------

void CharacterNavBar::updateDisplay() {
    _charClicked = false;
    if (!loading()) init();
}

void CharacterNavBar::onCharClicked(const std::string& slug) {
    auto* catalogue = roles().catalogue;
    // _charClicked lets one tap through; updateDisplay(), a GO_HOME event or the offline refusal
    // below opens the bar again. An unknown slug returns before the flag is set.
    if (_charClicked || !catalogue) return;
    auto character = catalogue->getCharacterBySlug(slug);
    if (!character) return;
    _charClicked = true;
    _currentCharacter = character;
    int position = 0;
    for (std::size_t i = 0; i < _charOrderSlugs.size(); ++i)
        if (_charOrderSlugs[i] == slug) position = static_cast<int>(i) + 1;
    // Counted from 1; 0 means that the slug is not in the row.
    _itemLabelParts[1] = std::to_string(position);
    const auto stories = character->story_slugs(*catalogue);
    if (stories.size() < 2) {
        auto& tracker = CouchbaseTracker::getInstance();
        tracker.storyPlacement = "1 of 1";
        tracker.pageIndex = "1";
        if (AnxEvents::eventIsPassedForService(AnxEvents::EVENT_STORY_SELECTED, AnxTypes::ANX_TYPE_COUCHBASE))
            tracker.trackAppSessionEvent("click", AnxEvents::EVENT_STORY_SELECTED, slug, "1", character->slug,
                                         tracker.storyPlacement);
    }
    sendAnxCharNavBarData("tap");
    auto& audio = story::AudioPlayer::getInstance();
    audio.stopAllSounds();
    playSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    catalogue->setCategoryBySlug(slug);
    CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE);
    // Offline, the tap goes on only if the character has saved stories. Two or more stories
    // announce the list, exactly one loads directly, and with none only the title audio is left to
    // play.
    if (catalogue->categoryHasSavedStories(character.get()) || !AppController::inOfflineMode()) {
        if (stories.size() > 1) {
            CoreEventDispatcher::dispatch(PivvoraServiceEvents::STORIES_LOADED);
        } else if (!stories.empty()) {
            catalogue->setStoryBySlug(stories.front());
            CoreEventDispatcher::dispatch(PivvoraServiceEvents::LOAD_STORY);
        }
        if (!character->category_title_audio.empty()) CacheLoader::playAudioFromCachedUrl(character->category_title_audio);
    } else {
        _charClicked = false;
    }
    // The character's sound plays once its page is ready.
    _pendingSfx = character->category_sfx_audio;
    // One listener waits at a time: further taps just replace _pendingSfx, so the last character
    // tapped is the one heard.
    if (_waitingThumbnails) return;
    _waitingThumbnails = true;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    // Its address serves as the owner, not its value. The listener is therefore not tied to the
    // bar: destroy() leaves it in place, and it removes itself at the next THUMBNAILS_LOADED even
    // if the bar is gone.
    static const char owner = 0;
    // The bus tells listeners apart by owner and key, so the lambda removes
    // itself by those and holds no copy of itself (which would never be freed
    // if the thumbnails never come).
    auto listener = runtime::Listener::function(&owner, "charSfx", [weak](runtime::Event&) {
        CoreEventDispatcher::removeEventListener(AppEvents::THUMBNAILS_LOADED,
                                                 runtime::Listener::function(&owner, "charSfx", {}));
        auto self = std::static_pointer_cast<CharacterNavBar>(weak.lock());
        if (!self) return;
        self->_waitingThumbnails = false;
        const std::string sfx = std::exchange(self->_pendingSfx, std::string());
        if (ViewModes::inModeCategory() && !sfx.empty()) CacheLoader::playAudioFromCachedUrl(sfx);
    });
    CoreEventDispatcher::addEventListener(AppEvents::THUMBNAILS_LOADED, listener);
}

// Parts 0 and 3 of the label are filled here; part 1 comes from onCharClicked(), which has to set
// it before calling.
void CharacterNavBar::sendAnxCharNavBarData(const std::string& action, const std::string& label) {
    _itemLabelParts[0] = story::AnalyticsEvent::EVENT_LABEL_WHEEL_CATEGORY;
    _itemLabelParts[3] = std::to_string(_charOrderSlugs.size());
    _eventScreen = {ANX_CATEGORY, BookView::getPageString()};
    _eventCat = ANX_CATEGORY;
    sendAnxData(action, label);
}

void CharacterNavBar::destroy() {
    auto keep = shared_from_this();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    // Cleared before clearCharacters(), whose own handling of a cut-off turn then has nothing left
    // to do.
    _turning = false;
    setLock(false);
    listen(false);
    clearCharacters();
    btn_fwd.reset();
    btn_back.reset();
    _currentCharacter.reset();
    AnxEventSender::destroy();
}

}  // namespace core
