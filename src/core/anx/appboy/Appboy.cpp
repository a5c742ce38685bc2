/*
 * Passes session starts and sign-ins on to the engagement extension. Both the constructor and
 * openSession register for the login event, and its handler hands over the signed-in user's id.
 */
#include "core/anx/appboy/Appboy.h"
#include "runtime/core/Attachments.h"

#include "ane/AppboyANE.h"
#include "core/AppRoot.h"
#include "core/roles/UserSession.h"
#include "core/anx/enumerators/AnxEvents.h"
#include "core/events/CoreEventDispatcher.h"

namespace core {

std::unique_ptr<Appboy>& Appboy::slot() {
    static std::unique_ptr<Appboy> instance;
    return instance;
}

Appboy::Appboy(SingletonKey<Appboy>) { listen(); }

Appboy& Appboy::getInstance() {
    auto& s = slot();
    if (!s) {
        s = std::make_unique<Appboy>(SingletonKey<Appboy>());
        runtime::Attachments::attach(s.get(), "Engagement", destroySingleton, runtime::Attachments::Ends::withTheProcess);
    }
    return *s;
}

bool Appboy::instantiated() { return slot() != nullptr; }

void Appboy::destroySingleton() {
    if (!slot()) return;
    runtime::Attachments::detach(slot().get());
    // The bus holds a listener bound to this object, so it must go before the reset below frees
    // the object.
    if (CoreEventDispatcher::initialized()) CoreEventDispatcher::removeEventListenersOf(slot().get());
    slot().reset();
}

void Appboy::listen() {
    if (!CoreEventDispatcher::initialized()) return;
    auto listener = runtime::Listener::member(this, &Appboy::onLoginSuccess);
    // Runs again at each openSession, so the check keeps one sign-in from being handled twice.
    if (!CoreEventDispatcher::hasEventListener(AnxEvents::LOGIN_SUCCESS, listener))
        CoreEventDispatcher::addEventListener(AnxEvents::LOGIN_SUCCESS, listener);
}

void Appboy::openSession() {
    listen();
    ane::AppboyANE::getInstance().openAppboySession();
}

void Appboy::onLoginSuccess(GenericDataEvent&) {
    // An anonymous session passes nothing.
    auto* user = roles().user;
    if (!user || !user->isSignedIn()) return;
    // The id carries a prefix: user 42 goes out as "user_42".
    ane::AppboyANE::getInstance().setUserID({"user_" + user->getUserID()});
}

}  // namespace core
