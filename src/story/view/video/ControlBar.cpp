/*
 * Lays out a scrub bar and keeps its played part and scrubber in step with playback time. The
 * constructor gathers the parts and reset() puts them at the start; updatePlayedBar() then moves
 * them. A press starts a drag, during which the played part follows the scrubber instead of the
 * clock, until the owner clears the dragging flag or calls reset().
 */
#include "story/view/video/ControlBar.h"

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/loader/ApplicationDomain.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/utils/AppDebugger.h"

namespace story {

using runtime::Listener;
using runtime::MovieClip;

namespace {
std::shared_ptr<MovieClip> symbol(const char* name) {
    std::shared_ptr<MovieClip> clip;
    if (auto* app = runtime::Application::current()) {
        auto& domain = app->service<runtime::ApplicationDomain>();
        if (domain.hasDefinition(name)) clip = std::dynamic_pointer_cast<MovieClip>(domain.instantiate(name));
    }
    // Callers use the result unchecked, so a missing symbol or a missing application yields an
    // empty clip, never null.
    if (!clip) {
        AppDebugger::getInstance().error(std::string("the interface art has no ") + name, "[ ControlBar ]");
        clip = MovieClip::create();
    }
    clip->setName(name);
    return clip;
}
}  // namespace

ControlBar::ControlBar(unsigned width, double scale) : _width(width), _scale(scale) {
    setName("controlBar");
    _base = symbol("videoSrubberBackground");
    _played = runtime::Sprite::create();
    _played->setName("played");
    _playedSkin = symbol("playedBar");
    _played->addChild(_playedSkin);
    _leftSkin = symbol("leftPlayedSkin");
    _videoScrubber = symbol("videoScrubber");
    _videoScrubber->setMouseChildren(false);
    _base->setMouseEnabled(false);
    _played->setMouseEnabled(false);
    _played->setMouseChildren(false);
    _leftSkin->setMouseEnabled(false);
    // Needs all four parts to exist, since it reads and sets their sizes.
    reset();
    // For one partner the scrubber gets no press listener, so no drag starts here and the bar only
    // shows progress.
    if (PveConfig::getInstance().partnerId() != PartnerId::LUMBREL)
        _videoScrubber->addEventListener(runtime::MouseEvent::MOUSE_DOWN, Listener::member(this, &ControlBar::onScrubberDown));
    addChild(_base);
    addChild(_played);
    addChild(_leftSkin);
    addChild(_videoScrubber);
}

ControlBar::~ControlBar() { destroy(); }

void ControlBar::destroy() {
    if (_videoScrubber) _videoScrubber->removeEventListenersOf(this);
}

void ControlBar::reset() {
    _dragging = false;
    videoObjIsSeeking = false;
    _videoScrubber->setScaleX(_scale);
    _videoScrubber->setScaleY(_scale);
    _playedSkin->setWidth(_width);
    double knob = 0;
    if (auto bitmap = _videoScrubber->getChildByName("scrubberBitmap")) knob = bitmap->width();
    _base->setWidth(_width + knob * _scale);
    _base->setX(0);
    _played->setScaleX(0);
    _played->setX(_leftSkin->x() + _leftSkin->width());
    _videoScrubber->setX(_played->x());
    _videoScrubber->setY(_base->y() + _base->height() / 2);
}

void ControlBar::updatePlayedBar(double time, double duration) {
    if (duration <= 0) {
        _played->setScaleX(0);
        return;
    }
    const double r = time / duration;
    // At time zero or during a seek nothing moves, not even for a drag.
    if (r == 0 || videoObjIsSeeking) return;
    if (_dragging) {
        _played->setScaleX(1);
        _played->setWidth(std::max(0.0, _videoScrubber->x() - _played->x()));
        return;
    }
    const double edge = _leftSkin->width();
    // The played part is r of the bar's width, less the left end it starts from.
    const int w = static_cast<int>(r * _width - edge);
    // With a width of 400 and a left end of 10, 30 s of 120 s gives 400 * 0.25 - 10 = 90, so the
    // scrubber sits at 100. At 2 s the result is negative and the scrubber rests at 10.
    if (w <= 0) {
        _played->setWidth(0);
        _videoScrubber->setX(edge);
    } else {
        _played->setScaleX(1);
        _played->setWidth(w);
        _videoScrubber->setX(edge + w);
    }
}

void ControlBar::onScrubberDown(runtime::Event&) {
    const double y = _base->y() + _base->height() / 2;
    // The zero height holds the scrubber on the track's centre line.
    _videoScrubber->startDrag(false, runtime::Rectangle{0, y, _base->x() + _base->width(), 0});
    _dragging = true;
}

void ControlBar::videoScrubberStopDrag() { _videoScrubber->stopDrag(); }

}  // namespace story
