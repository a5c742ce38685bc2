/*
 * Answers each SESSION_UPDATED by hiding the loader and moving the app on, from construction until
 * destroy() drops the subscription.
 */
#include "core/controller/SessionFlowController.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/events/SessionEvents.h"
#include "core/AppRoot.h"
#include "core/roles/StartupState.h"

namespace core {

SessionFlowController::SessionFlowController() {
    CoreEventDispatcher::addEventListener(SessionEvents::SESSION_UPDATED,
                                          runtime::Listener::member(this, &SessionFlowController::doSessionFlow));
}

SessionFlowController::~SessionFlowController() { destroy(); }

void SessionFlowController::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

void SessionFlowController::doSessionFlow() {
    CoreEventDispatcher::dispatch(ModalEvents::HIDE_LOADER);
    // The intro is tested at each update: during start-up it has to be finished first, and after
    // that only the app state is checked.
    CoreEventDispatcher::dispatch(introFinished() ? AppEvents::CHECK_APP_STATE : AppEvents::FINISH_INTRO);
}

}  // namespace core
