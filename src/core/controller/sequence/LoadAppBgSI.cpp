/*
 * Has the screen load its background and announces WELCOME_READY when it is set.
 */
#include "core/controller/sequence/LoadAppBgSI.h"

#include "core/AppRoot.h"
#include "core/roles/ScreenState.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

LoadAppBgSI::LoadAppBgSI(std::string id) : SequenceItem(std::move(id)) {}

// Differs from the first load only in its id and its place on the progress bar.
ReloadAppBgSI::ReloadAppBgSI() : LoadAppBgSI(ID) {
    _progressIndex = PvProgressBar::RELOAD_APP_BG_INDEX;
}

void LoadAppBgSI::start() {
    SequenceItem::start();
    // Registered before the load, so a background set within loadBgImage itself is not missed.
    CoreEventDispatcher::addEventListener(AppEvents::BACKGROUND_BG_SET_DONE,
                                          runtime::Listener::member(this, &LoadAppBgSI::onBackgroundSet));
    // Without a screen there is no background to wait for.
    auto* screen = roles().screen;
    // Takes the normal finishing route, so WELCOME_READY still goes out.
    if (!screen) return onBackgroundSet();
    screen->loadBgImage();
}

void LoadAppBgSI::onBackgroundSet() {
    // A later background change must not announce the welcome or complete the step again.
    CoreEventDispatcher::removeEventListener(AppEvents::BACKGROUND_BG_SET_DONE,
                                             runtime::Listener::member(this, &LoadAppBgSI::onBackgroundSet));
    CoreEventDispatcher::dispatch(AppEvents::WELCOME_READY);
    complete();
}

void LoadAppBgSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
