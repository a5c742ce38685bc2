/*
 * Lays out a row of dot buttons in the holder's container, marks one with its down state and a
 * white tint, and takes the row down again. The dots live in _indicators, which creation fills,
 * marking walks through and clearing empties, so creation has to come before marking. The tint of
 * a marked dot waits in a delayed call filed under this object, which lets a later mark or the
 * destruction cancel it. Where no application runs there is no tween engine, and tints are then
 * set at once.
 */
#include "core/view/holders/components/PromoIndexButtons.h"

#include "core/events/GenericDataEvent.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/MCButton.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/tween/ColorEffects.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

namespace {

runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// With an engine the tint runs as a very short tween, without one it is set directly; a null dot
// is skipped.
void tintTo(const runtime::DisplayObjectPtr& dot, double amount) {
    if (!dot) return;
    auto* engine = tweens();
    if (!engine) {
        dot->setColorTransform(runtime::ColorEffects::tint(0xFFFFFF, amount));
        return;
    }
    runtime::TweenVars vars;
    vars.tint(0xFFFFFF, amount);
    engine->to(dot, PromoIndexButtons::TINT_SECONDS, vars);
}

}  // namespace

// New dots are appended, with names and positions counted from 0 again, so a fresh row needs
// clearIndicators first. A count of 0 or less adds nothing.
void PromoIndexButtons::createIndicators(int count) {
    if (!doc) return;
    for (int i = 0; i < count; ++i) {
        auto clip = BitmapUtils::makeSymbol(DOT_SYMBOL);
        if (!clip) clip = runtime::MovieClip::create();
        if (auto m = std::dynamic_pointer_cast<runtime::MovieClip>(clip)) m->gotoAndStop(1);
        const std::string name = DOT_PREFIX + std::to_string(i);
        // The index travels inside the click event, so a listener can tell the promotion without
        // looking at the dot.
        auto click = std::make_shared<GenericDataEvent>(PROMO_INDEX_CLICK, nlohmann::ordered_json{{"promoIndex", i}});
        auto holder = makeHolder(HolderChildParams(name, HolderClass::of<MCButton>("MCButton"), {}, click), clip);
        // Dots 12 wide land at 0, 17 and 34: the width plus the gap of 5, times the index.
        clip->setX((clip->width() + GAP) * i);
        doc->addChild(clip);
        _indicators.push_back(std::static_pointer_cast<MCButton>(holder));
    }
}

void PromoIndexButtons::clearIndicators() {
    for (auto& dot : _indicators) {
        if (doc && dot->view && dot->view->parent() == doc.get()) doc->removeChild(dot->view.get());
        if (auto* engine = tweens(); engine && dot->view) engine->killTweensOf(dot->view.get());
        // The next row uses the same names from piButton_0 on, so the entry under this name is
        // cleared along with its dot.
        clearChildInfoLookup(dot->name());
        dot->destroy();
    }
    _indicators.clear();
    _marked = -1;
}

void PromoIndexButtons::setIndicator(int index) {
    // A mark still waiting from the previous call would otherwise tint a dot that is no longer the
    // marked one.
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    // With six dots, 5 marks the last one, while 6 and -1 both become -1, which no loop index
    // equals, so each dot is cleared.
    _marked = index >= 0 && index < static_cast<int>(_indicators.size()) ? index : -1;
    for (int i = 0; i < static_cast<int>(_indicators.size()); ++i) {
        auto& dot = _indicators[static_cast<std::size_t>(i)];
        if (i == _marked) {
            dot->setDownState(true);
            // The row can be cleared during the delay, so the call holds the dot weakly and does
            // nothing once it is gone.
            std::weak_ptr<CoreDisplayObjectHolder> weak = dot;
            auto mark = [weak] {
                if (auto d = weak.lock()) tintTo(d->view, MARK_TINT);
            };
            if (auto* engine = tweens()) engine->delayedCall(MARK_DELAY, mark, this)->guardedBy(runtime::LifeToken::Watch(weak));
            else mark();
        } else {
            dot->setDownState(false);
            tintTo(dot->view, 0);
        }
    }
}

void PromoIndexButtons::destroy() {
    // Holds the object until the base has finished, even if the teardown drops the last outside
    // reference. The object must be owned by a shared_ptr here.
    auto keep = shared_from_this();
    if (auto* engine = tweens()) engine->killDelayedCallsTo(this);
    clearIndicators();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
