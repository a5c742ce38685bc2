#include "core/controller/sequence/CheckSessionSI.h"

#include "core/controller/StartupServices.h"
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
    StartupServices::get().startUserFlow();
}

void CheckSessionSI::onFinishIntro() {
    CoreEventDispatcher::removeEventListener(AppEvents::FINISH_INTRO,
                                             runtime::Listener::member(this, &CheckSessionSI::onFinishIntro));
    complete();
}

void CheckSessionSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
