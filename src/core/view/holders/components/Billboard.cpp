/*
 * Pops a board up on the home page and loops through promotions: a timer closes the curtains, the
 * index moves on behind them, they open again and the timer restarts. Frame scripts on clip labels
 * chain these steps, so each handler starts the next stage and no single method drives the cycle.
 * Swipes and dot clicks arrive as dispatcher events, move the same index and slide the promotion
 * instead. List, index and busy flags are static and outlive a board, while delayed calls and
 * dispatcher listeners belong to the instance and are dropped when it leaves the stage.
 */
#include "core/view/holders/components/Billboard.h"

#include <algorithm>
#include <cmath>

#include "core/AppRoot.h"
#include "runtime/core/ClassState.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/NavEvents.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/PromoIndexButtons.h"
#include "core/view/holders/components/PromoScreen.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"

namespace core {

std::vector<PromoDO> Billboard::_promos;
// Written together with _promos in loadPromos; onUpdateDisplay compares it with the catalogue's
// string to tell a changed list from new data for the same one.
std::string Billboard::_promoSlugs;
int Billboard::_promoIndex = 0;
// True from the start of a close until the curtains have opened again; dot clicks are ignored in
// between.
bool Billboard::_animatingCurtains = false;
bool Billboard::_animatingPromo = false;
bool Billboard::_destroyingStatic = false;
bool Billboard::_hasHitRect = false;
runtime::Rectangle Billboard::_hitRect;

namespace {
// Set by the first billboard, with the promotion it shows; a test's root puts it back.
runtime::ClassState classState{"Billboard class state", &Billboard::resetClassState};
}  // namespace

namespace {

// Null when no application is current; callers then run the step at once or leave the timer out.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// Labels count from frame 1, so a result of 0 or less means the label is absent and the clip stays
// where it is.
void stopAt(const runtime::MovieClipPtr& clip, const char* label) {
    if (clip && clip->frameOfLabel(label) > 0) clip->gotoAndStop(label);
}

void playFrom(const runtime::MovieClipPtr& clip, const char* label) {
    if (clip && clip->frameOfLabel(label) > 0) clip->gotoAndPlay(label);
}

}  // namespace

Billboard::~Billboard() = default;

void Billboard::resetClassState() {
    classState.cleared();
    _promos.clear();
    _promoSlugs.clear();
    _promoIndex = 0;
    _animatingCurtains = _animatingPromo = _destroyingStatic = _hasHitRect = false;
    _hitRect = {};
    PromoScreen::resetClassState();
}

// Static, so it answers for the last board that measured itself; false between destroy() and the
// next board's arrival on the stage.
bool Billboard::isSwipeWithin(double stageX, double stageY) {
    return !_destroyingStatic && _hasHitRect && _hitRect.contains(stageX, stageY);
}

// Empty when the index lies outside the list, which includes an empty list.
std::optional<PromoDO> Billboard::getCurrentPromo() const {
    if (_promoIndex < 0 || _promoIndex >= static_cast<int>(_promos.size())) return std::nullopt;
    return _promos[static_cast<std::size_t>(_promoIndex)];
}

void Billboard::dohInit() {
    classState.set();
    AnxEventSender::dohInit();
    if (!doc) return;
    if (auto promo = doc->getChildByName("promo")) {
        auto click = std::make_shared<GenericDataEvent>(AppEvents::GRID_ITEM_CLICKED, nlohmann::ordered_json{{"slug", SLUG}});
        _promo = std::static_pointer_cast<PromoScreen>(
            makeHolder(HolderChildParams("promo", HolderClass::of<PromoScreen>("PromoScreen"), {}, click), promo));
    }
    if (auto dots = doc->getChildByName("piContainer")) {
        _indicators = std::static_pointer_cast<PromoIndexButtons>(makeHolder(
            HolderChildParams("piContainer", HolderClass::of<PromoIndexButtons>("PromoIndexButtons")), dots));
        // Taken once from the untouched layout: loadPromos can run again and moves the dots, so
        // working from their current position would add the shift each time.
        _dotsBase = {dots->x() - 5, dots->y() - 11};
    }
    _title = std::dynamic_pointer_cast<runtime::TextField>(doc->getChildByName("title"));
    if (_title) _title->setText("");
    _curtains = std::dynamic_pointer_cast<runtime::MovieClip>(doc->getChildByName("curtains"));
    _back = doc->getChildByName("back");
    if (_back) _back->setMouseEnabled(false);
}

// Runs the handler one frame after the label, or on the last frame if the label is there: a label
// on frame 10 of 40 fires on 11, one on 40 fires on 40. Handlers that stop at the same label
// therefore step the clip back to it. The script holds a weak pointer, so a clip that outlives the
// board calls nothing.
void Billboard::onLabel(const runtime::MovieClipPtr& clip, const std::string& label, void (Billboard::*handler)()) {
    if (!clip) return;
    const int frame = clip->frameOfLabel(label);
    if (frame <= 0) return;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    clip->addFrameScript(std::min(frame + 1, clip->totalFrames()), [weak, handler] {
        if (auto self = std::static_pointer_cast<Billboard>(weak.lock())) (self.get()->*handler)();
    });
}

// Returns the board to its first frames with the promotion and dots hidden until popUpDone, loads
// the list, then schedules the pop-up. The destroying flags are cleared before loadPromos because
// showPromoAtIndex does nothing while _destroying is set.
void Billboard::onAddedToStage(runtime::Event* event) {
    AnxEventSender::onAddedToStage(event);
    if (!mc) return;
    _destroying = false;
    _destroyingStatic = false;
    mc->gotoAndStop(1);
    if (_curtains) _curtains->gotoAndStop(1);
    if (_promo) _promo->setVisible(false);
    if (_indicators) _indicators->setVisible(false);
    if (_title) {
        _title->setText("");
        const int depth = doc->getChildIndex(_title.get());
        auto fresh = BitmapUtils::replaceTextFieldFromCont(_title, BitmapUtils::TEXT_CONTAINER_SYMBOL);
        if (fresh) {
            // The fresh field keeps the old one's place among the board's layers.
            if (depth >= 0 && fresh->parent() == doc.get()) doc->setChildIndex(fresh.get(), depth);
            fresh->setMouseEnabled(false);
            _title = fresh;
        }
    }
    onLabel(mc, "popup-right-done", &Billboard::popUpDone);
    onLabel(mc, "popup-left-done", &Billboard::popUpDone);
    onLabel(_curtains, "closed", &Billboard::closedStop);
    onLabel(_curtains, "open-done", &Billboard::openedEnd);
    onLabel(_curtains, "close-done", &Billboard::closedEnd);
    loadPromos();
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto pop = [weak] {
        auto self = std::static_pointer_cast<Billboard>(weak.lock());
        // The direction is read when the delay ends, so the board rises from the side that fits
        // the page turn in force at that moment.
        if (self && !self->_destroying) playFrom(self->mc, BookPages::pageDirection() > 0 ? "popup-right" : "popup-left");
    };
    // This call is not kept in a member, so cancelCalls cannot reach it; destroy() removes it
    // through killDelayedCallsTo.
    if (auto* engine = tweens()) engine->delayedCall(POP_UP_DELAY, pop, this)->guardedBy(runtime::LifeToken::Watch(weak));
    else pop();
}

void Billboard::onRemovedFromStage(runtime::Event* event) {
    AnxEventSender::onRemovedFromStage(event);
    cancelCalls();
    listen(false);
}

// Curtain steps are skipped while the view manager animates; the "animating" listener restarts the
// timer afterwards.
bool Billboard::busy() const { return _destroying || ViewManager::animating(); }

void Billboard::cancelCalls() {
    if (_rotationCall) _rotationCall->kill();
    if (_openCall) _openCall->kill();
    _rotationCall.reset();
    _openCall.reset();
}

// The guard makes repeated calls harmless, so loadPromos may ask for listeners that are already
// there.
void Billboard::listen(bool on) {
    if (on == _listening) return;
    _listening = on;
    using L = runtime::Listener;
    // The listeners are built anew on each call, so removal depends on the owner and key matching
    // those used when adding; keep the keys stable and distinct.
    const std::pair<const char*, L> events[] = {
        {PromoIndexButtons::PROMO_INDEX_CLICK, L::function(this, "dot", [this](runtime::Event& e) {
             auto* data = dynamic_cast<GenericDataEvent*>(&e);
             if (!data) return;
             // A missing key reads as null here, fails the integer test and is ignored.
             const auto& index = data->data["promoIndex"];
             if (index.is_number_integer()) onIndexClick(index.template get<int>());
         })},
        {NavEvents::BB_FWD, L::function(this, "fwd", [this](runtime::Event&) { onSwipe(-1); })},
        {NavEvents::BB_BACK, L::function(this, "back", [this](runtime::Event&) { onSwipe(1); })},
        {AppEvents::PAGE_FLIP_START, L::function(this, "flip", [this](runtime::Event&) {
             if (_curtains) _curtains->stop();
         })},
        {AppEvents::UPDATE_DISPLAY, L::function(this, "display", [this](runtime::Event&) { onUpdateDisplay(); })},
        {AppEvents::APP_ANIMATING_CHANGED, L::function(this, "animating", [this](runtime::Event& e) {
             auto* data = dynamic_cast<GenericDataEvent*>(&e);
             // A missing "animating" value counts as true, so the timer restarts on an explicit
             // false alone. This revives the rotation after rotate() has used up its timer and
             // closeCurtains refused because the view was busy.
             if (data && !data->data.value("animating", true)) startRotationTimer();
         })},
    };
    for (const auto& [type, listener] : events) {
        if (on) CoreEventDispatcher::addEventListener(type, listener);
        else CoreEventDispatcher::removeEventListener(type, listener);
    }
}

void Billboard::setTitle(const std::string& text) {
    if (_title) _title->setText(text);
}

// --- the list ----------------------------------------------------------------------------

void Billboard::loadPromos() {
    auto* catalogue = roles().catalogue;
    if (!catalogue) return;
    _promos = catalogue->getPromos();
    _promoSlugs = catalogue->promoSlugString();
    if (_promos.empty()) {
        setVisible(false);
        return;
    }
    setTitle("");
    listen(true);
    if (view) {
        // The swipe area is 400 by 300 in the board's own units, starting at (-200, -130), and is
        // kept in stage pixels: at a scale of 0.5 it measures 200 by 150.
        const auto p = view->localToGlobal({-200, -130});
        const double scale = ViewManager::stageScale();
        _hitRect = {std::trunc(p.x), std::trunc(p.y), std::trunc(400 * scale), std::trunc(300 * scale)};
        _hasHitRect = true;
    }
    // With nine promotions there are six dots, yet the index still runs from 0 to 8.
    if (_indicators) _indicators->createIndicators(std::min(static_cast<int>(_promos.size()), MAX_INDICATORS));
    _animatingPromo = false;
    // A zero direction keeps the shared index, so a new board resumes where the last stopped;
    // advanceIndex then merely brings it back into range if the list has become shorter.
    _direction = 0;
    advanceIndex();
    if (_indicators) _indicators->setIndicator(_promoIndex);
    showPromoAtIndex();
    if (_indicators && _indicators->view) {
        auto dots = _indicators->view;
        // The tilt is removed before the width is read and restored last, so the row is centred by
        // its level width: 60 wide with a base x of 100 puts it at 70.
        dots->setRotation(0);
        dots->setX(_dotsBase.x - dots->width() / 2);
        dots->setY(_dotsBase.y);
        dots->setRotation(-1.5);
    }
}

// Wraps at both ends: with four promotions, 3 plus 1 becomes 0, and 0 minus 1 becomes 3.
void Billboard::advanceIndex() {
    const int n = static_cast<int>(_promos.size());
    _promoIndex += _direction;
    if (_promoIndex < 0) _promoIndex = n - 1;
    if (_promoIndex >= n) _promoIndex = 0;
}

void Billboard::showPromoAtIndex() {
    // Listening comes before setPromo so that a load finishing at once is still noticed.
    listenPromoLoaded(true, false);
    if (_destroying || _promos.empty() || !_promo) return;
    if (_promoIndex >= static_cast<int>(_promos.size())) _promoIndex = 0;
    _promo->setPromo(_promos[static_cast<std::size_t>(_promoIndex)]);
}

// At most one listener is registered. A second request while one is pending updates just the
// sliding flag, so the latest request decides how onPromoLoaded finishes.
void Billboard::listenPromoLoaded(bool on, bool sliding) {
    if (!_promo) return;
    auto listener = runtime::Listener::function(this, "promoLoaded", [this](runtime::Event&) { onPromoLoaded(); });
    if (on) {
        _slideListening = sliding;
        if (_promoListening) return;
        _promoListening = true;
        _promo->addEventListener(PromoScreen::PROMO_LOADED, listener);
    } else if (_promoListening) {
        _promoListening = false;
        _promo->removeEventListener(PromoScreen::PROMO_LOADED, listener);
    }
}

// One-shot: it unsubscribes first, then shows the title. After a slide it also ends the
// _animatingPromo lock and moves the dot, which a swipe leaves until now.
void Billboard::onPromoLoaded() {
    const bool sliding = _slideListening;
    listenPromoLoaded(false, false);
    if (sliding) _animatingPromo = false;
    if (_destroying) return;
    if (auto promo = getCurrentPromo()) setTitle(promo->shortTitle);
    if (sliding && _indicators) _indicators->setIndicator(_promoIndex);
}

// --- curtains and rotation ---------------------------------------------------------------

void Billboard::popUpDone() {
    if (_destroying) return;
    stopAt(mc, "popped-up");
    if (_promo) _promo->setVisible(true);
    if (_indicators) _indicators->setVisible(true);
    // Started before openCurtains as a fallback: if that returns early, for instance without a
    // curtain clip, the rotation timer still runs; otherwise openCurtains cancels it and openedEnd
    // starts a new one.
    startRotationTimer();
    if (_curtains) {
        _curtains->setMouseEnabled(false);
        _curtains->setMouseChildren(false);
    }
    openCurtains();
}

// Replaces any pending call, so each restart grants the full five seconds again.
void Billboard::startRotationTimer() {
    if (_rotationCall) _rotationCall->kill();
    _rotationCall.reset();
    auto* engine = tweens();
    if (!engine) return;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    _rotationCall = engine->delayedCall(PROMO_DELAY_TIME, [weak] {
        if (auto self = std::static_pointer_cast<Billboard>(weak.lock())) self->rotate();
    }, this);
    _rotationCall->guardedBy(runtime::LifeToken::Watch(weak));
}

// A slide in progress makes this turn lapse.
void Billboard::rotate() {
    _rotationCall.reset();
    if (_destroying || _animatingPromo || _promos.empty()) return;
    _direction = 1;
    closeCurtains();
}

void Billboard::openCurtains() {
    if (busy() || !_curtains) return;
    stopAt(_curtains, "open");
    // The timer stops while the curtains open, so the viewing time counts from openedEnd and not
    // from here.
    if (_rotationCall) _rotationCall->kill();
    _rotationCall.reset();
    if (_openCall) _openCall->kill();
    auto* engine = tweens();
    if (!engine) return;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    _openCall = engine->delayedCall(OPEN_DELAY, [weak] {
        auto self = std::static_pointer_cast<Billboard>(weak.lock());
        if (!self) return;
        self->_openCall.reset();
        // Checked again because a page animation or destroy() may have begun during the delay.
        if (!self->busy()) playFrom(self->_curtains, "open");
    }, this);
    _openCall->guardedBy(runtime::LifeToken::Watch(weak));
}

void Billboard::openedEnd() {
    if (_destroying) return;
    stopAt(_curtains, "open-done");
    _animatingCurtains = false;
    ViewManager::nudgeBookViewFwdBn();
    startRotationTimer();
}

void Billboard::closeCurtains() {
    if (busy()) return;
    _animatingCurtains = true;
    playFrom(_curtains, "close");
}

void Billboard::closedEnd() {
    if (busy()) return;
    // The index changes here, with the curtains closed, so the swap of promotions stays hidden.
    advanceIndex();
    if (_indicators) _indicators->setIndicator(_promoIndex);
    showPromoAtIndex();
    openCurtains();
}

void Billboard::closedStop() {
    if (busy()) return;
    stopAt(_curtains, "closed");
}

// --- swipes, dots and refresh ------------------------------------------------------------

void Billboard::onSwipe(int step) {
    if (_destroying) return;
    // Even a swipe that is refused below postpones the next curtain change.
    startRotationTimer();
    if (!ViewModes::inModeHome() || _animatingPromo || _promos.empty()) return;
    _direction = step;
    advanceIndex();
    slide(step);
}

void Billboard::slide(int direction) {
    if (_destroying || _promos.empty() || !_promo) return;
    _animatingPromo = true;
    // Subscribed before doSwipe; the load event is what clears _animatingPromo, and until then
    // swipes and rotation are held off.
    listenPromoLoaded(true, true);
    _promo->doSwipe(direction, _promos[static_cast<std::size_t>(_promoIndex)]);
}

void Billboard::onIndexClick(int index) {
    if (_destroying || _animatingCurtains) return;
    // With five promotions, 0 to 4 are accepted, except the one already showing; any other click
    // just sets the indicator back to the current index.
    if (index != _promoIndex && index >= 0 && index < static_cast<int>(_promos.size())) {
        _promoIndex = index;
        if (_indicators) _indicators->setIndicator(_promoIndex);
        startRotationTimer();
        slide(1);
    } else if (_indicators) {
        _indicators->setIndicator(_promoIndex);
    }
    story::AudioPlayer::getInstance().playInternalSound(story::AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
}

// An unchanged slug string means the same promotions, so their data is replaced and the current
// one shown again without losing the place; otherwise the board starts over.
void Billboard::onUpdateDisplay() {
    auto* catalogue = roles().catalogue;
    if (_destroying || _isResetting || !catalogue) return;
    auto promos = catalogue->getPromos();
    if (catalogue->promoSlugString() == _promoSlugs) {
        _promos = std::move(promos);
        showPromoAtIndex();
    } else {
        setNewPromos();
    }
}

void Billboard::setNewPromos() {
    // loadPromos subscribes to UPDATE_DISPLAY again, so this flag keeps an update sent during the
    // reset from starting another.
    _isResetting = true;
    cancelCalls();
    listen(false);
    listenPromoLoaded(false, false);
    if (!busy()) stopAt(_curtains, "closed");
    setTitle("");
    if (_indicators) _indicators->clearIndicators();
    if (_promo) _promo->resetThumbnailLoader();
    // Must precede loadPromos, which otherwise carries on from the old index.
    _promoIndex = 0;
    loadPromos();
    startRotationTimer();
    openCurtains();
    _isResetting = false;
}

void Billboard::destroy() {
    // Holds the board alive until the end of this method, even if the teardown drops the last
    // outside reference.
    auto keep = shared_from_this();
    _destroying = true;
    _animatingPromo = false;
    _animatingCurtains = false;
    // The static list and index are left alone for the next board; this flag just switches off the
    // swipe area meanwhile.
    _destroyingStatic = true;
    cancelCalls();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    listen(false);
    listenPromoLoaded(false, false);
    setTitle("");
    destroyAllChildHolders();
    _promo.reset();
    _indicators.reset();
    _curtains.reset();
    _title.reset();
    _back.reset();
    AnxEventSender::destroy();
}

}  // namespace core
