/*
 * Waits for the onboarding-loaded event and turns it into the step's own completion; starting the
 * step begins no work of its own.
 */
#include "core/controller/sequence/LoadOnboardingSI.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

LoadOnboardingSI::LoadOnboardingSI() : SequenceItem(ID) {
    CoreEventDispatcher::addEventListener(AppEvents::LOAD_ONBOARDING_COMPLETE,
                                          runtime::Listener::member(this, &LoadOnboardingSI::onOnboardingLoaded));
}

void LoadOnboardingSI::start() { SequenceItem::start(); }

void LoadOnboardingSI::onOnboardingLoaded() {
    CoreEventDispatcher::removeEventListener(AppEvents::LOAD_ONBOARDING_COMPLETE,
                                             runtime::Listener::member(this, &LoadOnboardingSI::onOnboardingLoaded));
    // The event can arrive before start() has run, in which case the step is completed while still
    // not started.
    complete();
}

void LoadOnboardingSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
