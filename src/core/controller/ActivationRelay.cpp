/*
 * Follows the stage's ACTIVATE and DEACTIVATE events from construction until destroy(), holding
 * the stage weakly so that the relay does not keep it alive. Each handler locks the stage first
 * and does nothing once it has gone. Deactivation saves the frame rate that the next activation
 * puts back.
 */
#include "core/controller/ActivationRelay.h"

#include "core/controller/StartupServices.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "runtime/display/Stage.h"

namespace core {

using runtime::Event;
using runtime::Listener;

ActivationRelay::ActivationRelay(const std::shared_ptr<runtime::Stage>& stage) : _stage(stage) {
    if (!stage) return;
    stage->addEventListener(Event::ACTIVATE, Listener::member(this, &ActivationRelay::onActivate));
    stage->addEventListener(Event::DEACTIVATE, Listener::member(this, &ActivationRelay::onDeactivate));
}

ActivationRelay::~ActivationRelay() { destroy(); }

void ActivationRelay::destroy() {
    if (auto stage = _stage.lock()) stage->removeEventListenersOf(this);
    _stage.reset();
}

void ActivationRelay::onDeactivate() {
    auto stage = _stage.lock();
    if (!stage) return;
    auto& services = StartupServices::get();
    stage->setQuality(runtime::StageQuality::Low);
    CoreEventDispatcher::dispatch(AppEvents::APP_DEACTIVATE);
    services.muteSounds();
    // On the desktop simulator the frame rate is neither lowered nor saved, so with nothing saved
    // the next activation sets DEFAULT_FRAME_RATE, 24.
    if (!services.isDesktopSimulator()) {
        _lastFrameRate = stage->frameRate();
        stage->setFrameRate(BACKGROUND_FRAME_RATE);
    }
}

void ActivationRelay::onActivate() {
    auto stage = _stage.lock();
    if (!stage) return;
    stage->setFrameRate(_lastFrameRate.value_or(DEFAULT_FRAME_RATE));
    stage->setQuality(runtime::StageQuality::Medium);
    StartupServices::get().unmuteSounds();
    CoreEventDispatcher::dispatch(AppEvents::APP_ACTIVATE);
}

}  // namespace core
