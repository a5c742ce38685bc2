#include "runtime/display/Stage.h"

#include "runtime/core/Application.h"

namespace runtime {

StageQuality stageQualityFromString(const std::string& s) {
    std::string l;
    for (char c : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l == "low") return StageQuality::Low;
    if (l == "medium") return StageQuality::Medium;
    if (l == "best") return StageQuality::Best;
    return StageQuality::High;
}

std::string toString(StageQuality q) {
    switch (q) {
        case StageQuality::Low: return "low";
        case StageQuality::Medium: return "medium";
        case StageQuality::High: return "high";
        case StageQuality::Best: return "best";
    }
    return "high";
}

Stage::Stage(Application* app) : _app(app) { _stage = this; }
Stage::~Stage() = default;

void Stage::setStageSize(int width, int height) {
    if (width == _stageWidth && height == _stageHeight) return;
    _stageWidth = width;
    _stageHeight = height;
    invalidate();
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setScreen(int fullWidth, int fullHeight, double dpi) {
    _fullScreenWidth = fullWidth;
    _fullScreenHeight = fullHeight;
    _dpi = dpi;
}

double Stage::frameRate() const { return _app ? _app->frameRate() : _frameRate; }

void Stage::setFrameRate(double fps) {
    if (_app) _app->setFrameRate(fps);
    else _frameRate = fps;
}

void Stage::setQuality(StageQuality q) {
    if (_quality == q) return;
    _quality = q;
    invalidate();
}

DisplayObject* Stage::hitTarget(double stageX, double stageY) { return InputRouter::pick(*this, stageX, stageY); }

void Stage::handleInput(const input::InputEvent& ev) { _input.handle(ev); }

}  // namespace runtime
