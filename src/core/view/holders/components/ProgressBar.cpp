/*
 * Combines the progress of several weighted stages into one value and eases the drawn bar towards
 * it. Stage figures arrive through updateProgress or the UPDATE_PROGRESS event, recompute adds
 * them up, and setProgress stores the target. Drawing is separate: _displayedProgress trails
 * _progress and moves a step at each draw, with a frame listener that runs while the two differ on
 * the stage.
 */
#include "core/view/holders/components/ProgressBar.h"

#include <algorithm>
#include <numeric>

#include "core/events/CoreEventDispatcher.h"
#include "core/utils/BitmapUtils.h"
#include "runtime/display/MovieClip.h"

namespace core {

void ProgressBar::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
    // Initialising again must not add the bus listeners twice; destroy clears the flag.
    if (_listeningBus) return;
    _listeningBus = true;
    CoreEventDispatcher::addEventListener(UPDATE_PROGRESS,
                                          runtime::Listener::member(this, &ProgressBar::onUpdateProgressEvent));
    CoreEventDispatcher::addEventListener(SET_MESSAGE, runtime::Listener::member(this, &ProgressBar::onSetMessageEvent));
}

// Null when there is no art, no child of that name, or the child is not a text field; callers have
// to check.
runtime::TextFieldPtr ProgressBar::field(const char* name) const {
    return doc ? std::dynamic_pointer_cast<runtime::TextField>(doc->getChildByName(name)) : nullptr;
}

runtime::TextFieldPtr ProgressBar::messageField() const { return field("message"); }

void ProgressBar::setProgress(double value) {
    value = std::clamp(value, 0.0, 1.0);
    // Progress does not go backwards: after 0.6, a value of 0.4 is dropped, as when a stage's
    // total grows. Exactly 0 is let through as a reset.
    if (value != 0 && value <= _progress) return;
    _progress = value;
    if (_progress == 1) draw(Trigger::Demand);
    followFrames();
}

// Weights need not add up to 1: 1 and 3 become 0.25 and 0.75. If their sum is not positive, each
// share is 0 and the bar moves only when all stages are done.
void ProgressBar::initProgStats(const std::vector<double>& weights) {
    double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    _progStats.clear();
    for (double w : weights) _progStats.push_back({sum > 0 ? w / sum : 0, 0, 0});
    _progress = 0;
    _displayedProgress = 0;
    _shownPercent = -1;
    draw(Trigger::Demand);
    followFrames();
    // draw does nothing off the stage, so the clip is put back to its first frame here as well.
    if (mc) mc->gotoAndStop(1);
}

void ProgressBar::updateProgress(int index, int type, long long value) {
    if (index < 0 || index >= static_cast<int>(_progStats.size())) return;
    Stage& s = _progStats[static_cast<std::size_t>(index)];
    if (type == TOTAL_TYPE) s.total = value;
    else if (type == COMPLETED_TYPE) s.completed = value;
    else return;
    // Completed may arrive before the total, so it is capped once a total is known: 12 done, then
    // a total of 10, is stored as 10.
    if (s.total != 0 && s.completed > s.total) s.completed = s.total;
    recompute();
}

void ProgressBar::forceComplete() {
    for (Stage& s : _progStats) {
        // A stage that never got a total would not count as done, so it is given one of 1.
        if (s.total == 0) s.total = 1;
        s.completed = s.total;
    }
    recompute();
}

// A stage without a total adds nothing, which also avoids dividing by zero. With shares 0.25 and
// 0.75, 2 of 4 and 3 of 6 give 0.125 + 0.375 = 0.5.
void ProgressBar::recompute() {
    double sum = 0;
    for (const Stage& s : _progStats)
        if (s.total != 0) sum += s.contribution * (static_cast<double>(s.completed) / static_cast<double>(s.total));
    // The contributions can add up to a hair above or below 1; a bar whose
    // every stage is done is complete.
    bool allDone = !_progStats.empty() && std::all_of(_progStats.begin(), _progStats.end(), [](const Stage& s) {
        return s.total != 0 && s.completed >= s.total;
    });
    setProgress(allDone ? 1.0 : sum);
}

void ProgressBar::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    if (auto title = field("title")) BitmapUtils::replaceFieldWithBitmap(title, "", {{"center", true}});
    // No percentage equals -1, so the next draw writes the text again.
    _shownPercent = -1;
    recompute();
    draw(Trigger::Demand);
    followFrames();
}

// Off the stage or hidden, the displayed value stands still. A Frame draw ends early when nothing
// has changed, while a Demand draw also refreshes a bar at rest.
void ProgressBar::draw(Trigger trigger) {
    if (!view || !view->stage() || !view->visible()) return;
    if (trigger == Trigger::Frame && _displayedProgress == _progress) return;
    double gap = _progress - _displayedProgress;
    // A twentieth of a large gap, at least PROG_INC_MIN; a small gap closes at
    // once, so a finished bar reaches its last frame and reads 100%.
    double step = gap > EASE_GAP ? std::max(gap / 20, PROG_INC_MIN) : gap;
    // After a reset the gap is negative and is taken whole, so the bar drops back in one draw. The
    // minimum stops a step from passing the target.
    _displayedProgress = std::min(_displayedProgress + step, _progress);
    // Maps 0 to frame 1 and 1 to the last frame: with 101 frames, 0.5 gives frame 51.
    if (mc) mc->gotoAndStop(static_cast<int>(_displayedProgress * (mc->totalFrames() - 1)) + 1);
    int percent = static_cast<int>(_displayedProgress * 100 + 0.5);
    // The text is replaced only when the rounded number changes, not at each frame.
    if (percent != _shownPercent) {
        _shownPercent = percent;
        if (auto pt = field("percentText"))
            BitmapUtils::replaceFieldWithBitmap(pt, std::to_string(percent) + "%", {{"center", true}});
    }
}

void ProgressBar::onEnterFrame() {
    draw(Trigger::Frame);
    followFrames();
}

void ProgressBar::followFrames() {
    // Frames are taken only while a shown bar still eases towards (or, after
    // a reset, back to) its progress, so a bar at rest, or one off the
    // screen, lets the loop sleep.
    if (view && view->stage() && _displayedProgress != _progress) startFrames();
    else stopFrames();
}

void ProgressBar::startFrames() {
    if (_listeningFrames || !view) return;
    _listeningFrames = true;
    view->addEventListener(runtime::Event::ENTER_FRAME, runtime::Listener::member(this, &ProgressBar::onEnterFrame));
}

void ProgressBar::stopFrames() {
    if (!_listeningFrames || !view) return;
    _listeningFrames = false;
    view->removeEventListener(runtime::Event::ENTER_FRAME, runtime::Listener::member(this, &ProgressBar::onEnterFrame));
}

void ProgressBar::onUpdateProgressEvent(GenericDataEvent& e) {
    const auto& d = e.data;
    auto index = d.find("index");
    auto type = d.find("type");
    auto val = d.find("val");
    if (index == d.end() || type == d.end() || val == d.end() || !index->is_number_integer() ||
        !type->is_number_integer() || !val->is_number())
        return;
    int i = index->get<int>();
    int t = type->get<int>();
    // Checked here too, because an increment reads the stage before updateProgress does its own
    // check.
    if (i < 0 || i >= static_cast<int>(_progStats.size())) return;
    long long v = val->is_number_integer() ? val->get<long long>() : static_cast<long long>(val->get<double>());
    auto inc = d.find("increment");
    if (inc != d.end() && inc->is_boolean() && inc->get<bool>()) {
        const Stage& s = _progStats[static_cast<std::size_t>(i)];
        // An increment is added to the stored figure: 3 completed and a val of 2 give 5. An
        // unknown type adds 0 and is then ignored by updateProgress.
        v += t == TOTAL_TYPE ? s.total : t == COMPLETED_TYPE ? s.completed : 0;
    }
    updateProgress(i, t, v);
}

void ProgressBar::onSetMessageEvent(GenericDataEvent& e) {
    if (!e.data.is_string()) return;
    std::string text = e.data.get<std::string>();
    auto field = messageField();
    // An empty text leaves the previous message standing.
    if (text.empty() || !field) return;
    BitmapUtils::replaceFieldWithBitmap(field, text, {{"center", true}});
}

void ProgressBar::destroy() {
    _progStats.clear();
    if (_listeningBus) {
        _listeningBus = false;
        CoreEventDispatcher::removeEventListener(UPDATE_PROGRESS,
                                                 runtime::Listener::member(this, &ProgressBar::onUpdateProgressEvent));
        CoreEventDispatcher::removeEventListener(SET_MESSAGE,
                                                 runtime::Listener::member(this, &ProgressBar::onSetMessageEvent));
    }
    // Needs view to unregister, so it runs before the base class is destroyed.
    stopFrames();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
