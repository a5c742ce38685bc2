/*
 * Decides what an arriving user sees before the book opens: the onboarding dialogs, a pending deep
 * link, or neither. After start() has picked a branch, control moves by events: closing all
 * dialogs leads to transition(), which shows the tag line and asks for a fade, and the fade's
 * callback leads to finish(). SHOW_ONBOARDING_COMPLETE goes to finish() directly, skipping the tag
 * line.
 */
#include "core/controller/sequence/OnboardingScreensSI.h"

#include "core/AppRoot.h"
#include "core/models/data/ModalGroupItem.h"
#include "core/roles/OnboardingSequence.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/view/ViewManager.h"

namespace core {

OnboardingScreensSI::OnboardingScreensSI(std::function<bool()> deepLinkPending)
    : SequenceItem(ID), _deepLinkPending(std::move(deepLinkPending)) {}

void OnboardingScreensSI::start() {
    SequenceItem::start();
    // Both listeners go on before anything is dispatched, because a dispatch below may already
    // lead to one of these events.
    CoreEventDispatcher::addEventListener(AppEvents::MODAL_CLOSED_ALL,
                                          runtime::Listener::member(this, &OnboardingScreensSI::transition));
    CoreEventDispatcher::addEventListener(AppEvents::SHOW_ONBOARDING_COMPLETE,
                                          runtime::Listener::member(this, &OnboardingScreensSI::finish));
    CoreEventDispatcher::dispatch(AppEvents::CHECK_ONLINE_STATE, {{"doAppUpdate", false}});
    const bool deepLink = _deepLinkPending && _deepLinkPending();
    auto* onboarding = roles().onboarding;
    // Without an onboarding role the list is empty, which rules out the dialog branch below.
    auto sequence = onboarding ? onboarding->onboardingSequence() : ModalItemList{};
    if (!appOffline() && userUnknown() && !sequence.empty() && !deepLink) {
        GenericDataEvent event(ModalEvents::START_MODAL_SEQUENCE);
        event.refs.set("ModalItemList", std::make_shared<ModalItemList>(std::move(sequence)));
        CoreEventDispatcher::dispatchEvent(event);
    } else if (deepLink) {
        // No transition here: the step stays open until one of the two events listened for above
        // arrives.
        CoreEventDispatcher::dispatch(AppEvents::PENDING_DEEP_LINK);
    } else {
        transition();
    }
}

void OnboardingScreensSI::transition() {
    CoreEventDispatcher::dispatch(ModalEvents::SHOW_MODAL, {{"id", OB_TAG_LINE_OVERLAY_ID}, {"showNow", true}});
    // Removed before the fade is requested, so that dialogs closing during it do not start a
    // second transition.
    CoreEventDispatcher::removeEventListener(AppEvents::MODAL_CLOSED_ALL,
                                             runtime::Listener::member(this, &OnboardingScreensSI::transition));
    auto event = std::make_shared<GenericDataEvent>(ModalEvents::TRANSITION_TO_INTRO,
                                                    nlohmann::ordered_json{{"fadeTime", 1}});
    // The dialog controller calls back once the dialogs have faded; a step
    // that is gone by then is left alone.
    std::weak_ptr<SequenceItem> self = weak_from_this();
    event->refs.setCallback("onComplete", [self] {
        if (auto step = std::static_pointer_cast<OnboardingScreensSI>(self.lock())) step->finish();
    });
    CoreEventDispatcher::dispatchEvent(event, 0.01);
}

void OnboardingScreensSI::finish() {
    // Listeners go first, so nothing dispatched below can re-enter this step through them. The
    // completion comes last because it may end the sequence.
    stopListening();
    CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    ViewManager::setModeOpening();
    complete();
}

void OnboardingScreensSI::stopListening() {
    CoreEventDispatcher::removeEventListener(AppEvents::MODAL_CLOSED_ALL,
                                             runtime::Listener::member(this, &OnboardingScreensSI::transition));
    CoreEventDispatcher::removeEventListener(AppEvents::SHOW_ONBOARDING_COMPLETE,
                                             runtime::Listener::member(this, &OnboardingScreensSI::finish));
}

void OnboardingScreensSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
