/*
 * Hands start-up to the user's session flow and leaves completion to FINISH_INTRO, which the
 * flow's start does not wait for. With no user the step completes itself.
 */
#include "core/controller/sequence/CheckSessionSI.h"

#include "core/AppRoot.h"
#include "core/roles/UserSession.h"
#include "runtime/core/Log.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

CheckSessionSI::CheckSessionSI() : SequenceItem(ID) {
    _progressIndex = PvProgressBar::CHECK_SESSION_PROG_INDEX;
    CoreEventDispatcher::addEventListener(AppEvents::FINISH_INTRO,
                                          runtime::Listener::member(this, &CheckSessionSI::onFinishIntro));
}

void CheckSessionSI::start() {
    SequenceItem::start();
    auto* user = roles().user;
    if (!user) {
        // Nothing would ever finish the intro's wait: go on without a user.
        runtime::logLine("[ CheckSessionSI ] no user session: start-up goes on without one");
        // FINISH_INTRO may already have completed the step before its start, so this guards
        // against completing it twice.
        if (!completed()) complete();
        return;
    }
    user->startUserFlow();
}

void CheckSessionSI::onFinishIntro() {
    // One event is enough: a later FINISH_INTRO must not complete the step again.
    CoreEventDispatcher::removeEventListener(AppEvents::FINISH_INTRO,
                                             runtime::Listener::member(this, &CheckSessionSI::onFinishIntro));
    complete();
}

// Covers a sequence that ends before the event came, when the listener is still bound to this
// object.
void CheckSessionSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
