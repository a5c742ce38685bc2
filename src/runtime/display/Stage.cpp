/*
 * Holds the settings of the display list's root and decides where device input goes. A record
 * passes through filterInput() first, and only one that no filter takes reaches the InputRouter.
 * Changes of size, quality, overlays or video planes call invalidate(), while the frame rate is
 * handed to the Application when there is one. Filters may be removed during a pass, so removal
 * only empties a slot and the outermost pass drops the empty ones.
 */
#include "runtime/display/Stage.h"
#include "runtime/video/StageVideo.h"

#include <algorithm>
#include <exception>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"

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
Stage::~Stage() {
    // Planes are held by shared_ptr and may outlive the stage, so each is detached before the
    // stage goes.
    for (auto& plane : _stageVideos) plane->detachStage();
}

void Stage::setStageVideos(std::vector<std::shared_ptr<StageVideo>> planes) {
    for (auto& plane : _stageVideos) plane->detachStage();
    _stageVideos = std::move(planes);
    invalidate();
}

void Stage::setStageSize(int width, int height) {
    if (width == _stageWidth && height == _stageHeight) return;
    _stageWidth = width;
    _stageHeight = height;
    invalidate();
    // The new size is stored before the event goes out, so listeners that read the stage see it.
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setScreen(int fullWidth, int fullHeight, double dpi) {
    _fullScreenWidth = fullWidth;
    _fullScreenHeight = fullHeight;
    _dpi = dpi;
}

// With an application its rate is the one in force; _frameRate counts only for a stage without
// one.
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

void Stage::handleInput(const input::InputEvent& ev) {
    if (filterInput(ev)) return;
    _input.handle(ev);
}

void Stage::addOverlay(DisplayObjectPtr overlay) {
    // Null and an overlay already listed are ignored, so a second add does not change the drawing
    // order.
    if (!overlay || std::find(_overlays.begin(), _overlays.end(), overlay) != _overlays.end()) return;
    _overlays.push_back(std::move(overlay));
    invalidate();
}

void Stage::removeOverlay(const DisplayObject* overlay) {
    auto n = std::erase_if(_overlays, [&](const DisplayObjectPtr& o) { return o.get() == overlay; });
    if (n) invalidate();
}

std::uint64_t Stage::addInputFilter(InputFilter filter) {
    std::uint64_t id = _nextFilter++;
    _filters.push_back(std::make_shared<FilterEntry>(FilterEntry{id, std::move(filter)}));
    return id;
}

// Only empties the slot, since erasing here would shift the indices of a filterInput() loop that
// may be running. The next outermost pass erases it.
void Stage::removeInputFilter(std::uint64_t id) {
    for (auto& f : _filters)
        if (f && f->id == id) f.reset();
}

bool Stage::filterInput(const input::InputEvent& ev) {
    // Index loop over the filters present now: a filter may add or remove
    // filters (its own included) while it runs.
    bool taken = false;
    ++_filtering;
    std::size_t n = _filters.size();
    for (std::size_t i = 0; i < n && !taken; ++i) {
        // This copy keeps the entry, and the function being run, alive when a filter removes
        // itself.
        std::shared_ptr<FilterEntry> f = _filters[i];
        if (!f) continue;
        try {
            // If the filter throws, taken stays false and the record goes on to the next filter.
            taken = f->fn(ev);
        } catch (const std::exception& e) {
            logLine(std::string("[ Stage ] uncaught error in input filter: ") + e.what());
        }
    }
    // A filter may cause a nested pass, so only the outermost one erases; otherwise the outer
    // loop's indices would go stale.
    if (--_filtering == 0) std::erase_if(_filters, [](const std::shared_ptr<FilterEntry>& f) { return !f; });
    return taken;
}

}  // namespace runtime
