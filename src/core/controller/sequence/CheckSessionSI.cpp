#include "core/controller/sequence/CheckSessionSI.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/models/impl/UserProfileImpl.h"

namespace core {

CheckSessionSI::CheckSessionSI() : SequenceItem(ID) {
    CoreEventDispatcher::addEventListener(AppEvents::FINISH_INTRO, runtime::Listener::member(this, &CheckSessionSI::onFinishIntro));
}

CheckSessionSI::~CheckSessionSI() { CoreEventDispatcher::removeEventListenersOf(this); }

void CheckSessionSI::start() {
    SequenceItem::start();
    UserProfileImpl::getInstance().startUserFlow();
}

void CheckSessionSI::destroy() {
    CoreEventDispatcher::removeEventListenersOf(this);
    SequenceItem::destroy();
}

void CheckSessionSI::onFinishIntro() {
    CoreEventDispatcher::removeEventListenersOf(this);
    complete();
}

}  // namespace core
