/*
 * Opens the book in three stages linked by callbacks: fade out the overlay, place the book and
 * start the opening, then complete when the page-flip animation reports its end. The step
 * completes from that event, not from start().
 */
#include "core/controller/sequence/OpenBookSI.h"

#include "core/Main.h"
#include "core/AppRoot.h"
#include "core/roles/ScreenState.h"
#include "core/view/BackgroundView.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"

namespace core {

OpenBookSI::OpenBookSI() : SequenceItem(ID) {}

void OpenBookSI::start() {
    SequenceItem::start();
    if (Main::mainstage) Main::mainstage->setQuality(runtime::stageQualityFromString(Main::TARGET_STAGE_QUAL));
    auto event = std::make_shared<GenericDataEvent>(ModalEvents::CLOSE_OVERLAY, nlohmann::ordered_json{{"fadeTime", 0.5}});
    std::weak_ptr<SequenceItem> self = weak_from_this();
    // Runs after the fade; the weak pointer lets a step that has been released meanwhile be
    // skipped.
    event->refs.setCallback("onComplete", [self] {
        if (auto step = std::static_pointer_cast<OpenBookSI>(self.lock())) step->openBook();
    });
    CoreEventDispatcher::dispatchEvent(event);
}

void OpenBookSI::openBook() {
    if (auto* screen = roles().screen) screen->prepBook();
    CoreEventDispatcher::dispatch(AppEvents::HIDE_PROGRESS_BAR);
    // Listening starts before the opening does, so an end reported straight away is still heard.
    CoreEventDispatcher::addEventListener(AppEvents::PAGE_FLIP_ANIM_FINISHED,
                                          runtime::Listener::member(this, &OpenBookSI::onBookOpened));
    BackgroundView::startBookOpening();
}

void OpenBookSI::onBookOpened() {
    CoreEventDispatcher::removeEventListener(AppEvents::PAGE_FLIP_ANIM_FINISHED,
                                             runtime::Listener::member(this, &OpenBookSI::onBookOpened));
    // Goes out 1.5 seconds later, whereas complete() below announces the step without delay.
    CoreEventDispatcher::dispatch(AppEvents::BOOK_INITIALIZED, nullptr, 1.5);
    runtime::logLine("[ OpenBookSI ] the book is open");
    complete();
}

void OpenBookSI::destroy() { CoreEventDispatcher::removeEventListenersOf(this); }

}  // namespace core
