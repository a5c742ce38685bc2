/*
 * Runs the end-screen experiment: it brings the stored alias up to date, chooses the variation and
 * reports ready a moment later through the tween engine.
 */
#include "core/models/data/abtest/EndScreenTest.h"

#include "core/AppRoot.h"
#include "core/roles/ProductAnalytics.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

// Ends the token that guards the delayed call, whose lambda holds this.
EndScreenTest::~EndScreenTest() { _alive.end(); }

void EndScreenTest::start() {
    // A definition without a list keeps the list from an earlier one.
    if (_definition.variations) END_SCREEN_VARIATIONS = _definition.variations;
    // A variation whose alias changed on the server keeps its number; the
    // stored alias follows.
    if (auto saved = settingsObject(); saved && END_SCREEN_VARIATIONS && saved->variationID >= 1 &&
                                       saved->variationID <= static_cast<int>(END_SCREEN_VARIATIONS->size())) {
        const std::string& current = (*END_SCREEN_VARIATIONS)[static_cast<std::size_t>(saved->variationID - 1)];
        if (current != saved->alias) {
            saved->alias = current;
            // Must precede chooseVariation(), which reads the store again. Saved number 2 with
            // alias "x" and a list {"a", "b"} is stored back with alias "b".
            setSettingsObject(*saved);
        }
    }
    chooseVariation();
    _readyCall = runtime::TweenEngine::current().delayedCall(0.02, [this] { ready(); }, this);
    _readyCall->guardedBy(_alive.watch());
}

void EndScreenTest::registerSuperProperties(int variationID) {
    if (auto* tracker = roles().productAnalytics)
        tracker->registerSuperProperties(
        {{"ab_endscreen_name", _definition.experiment_name}, {"ab_endscreen_var", variationID}});
}

}  // namespace core
