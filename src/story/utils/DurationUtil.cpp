/*
 * Keeps two running totals, paused time and background time, plus the start of any stretch still
 * open, and works out the watched time when asked. getDuration() may subtract both totals, so they
 * must not overlap: background time is not counted while paused. startTimer() comes first, since
 * it zeroes the totals and clears both flags.
 */
#include "story/utils/DurationUtil.h"

#include <cmath>
#include <string>

#include "runtime/core/Application.h"
#include "runtime/core/Attachments.h"
#include "story/utils/AppDebugger.h"

namespace story {

std::unique_ptr<DurationUtil> DurationUtil::_instance;

namespace {
constexpr const char* ORIGIN = "[ DurationUtil ]";

std::string ms(double v) { return std::to_string(static_cast<long long>(v)); }
}  // namespace

DurationUtil& DurationUtil::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<DurationUtil>(runtime::SingletonKey<DurationUtil>());
        runtime::Attachments::attach(_instance.get(), "DurationUtil", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

void DurationUtil::destroySingleton() {
    if (!_instance) return;
    // Detaching needs the instance's address, so it comes before the instance is freed.
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

double DurationUtil::now() {
    // With no current application the reading is 0.
    auto* app = runtime::Application::current();
    return app ? app->clock().nowMs() : 0.0;
}

// Assigning a fresh object also drops an open pause or background stay, so a later resumeTimer()
// or onReturnFromBackground() adds nothing until its counterpart has run again.
void DurationUtil::startTimer() {
    *this = DurationUtil(runtime::SingletonKey<DurationUtil>());
    _startTime = now();
    AppDebugger::getInstance().log("startTimer " + ms(_startTime), ORIGIN);
}

void DurationUtil::pauseTimer() {
    if (_paused) return;
    const double t = now();
    // The stay in the background counts as paused from here on.
    if (_inBackground) _totalBackgroundTime += t - _backgroundStart;
    _paused = true;
    _pauseStart = t;
    AppDebugger::getInstance().log("pauseTimer " + ms(t), ORIGIN);
}

void DurationUtil::resumeTimer() {
    if (!_paused) return;
    const double t = now();
    _totalPauseTime += t - _pauseStart;
    _paused = false;
    // Reopens the background stretch that pauseTimer() closed. Away from 2000, paused at 3000,
    // resumed at 6000 and back at 8000 gives 1000 + 2000 ms of background and 3000 ms of pause.
    if (_inBackground) _backgroundStart = t;
    AppDebugger::getInstance().log("resumeTimer totalPauseTime " + ms(_totalPauseTime), ORIGIN);
}

void DurationUtil::onGoToBackground() {
    if (_inBackground) return;
    _inBackground = true;
    _backgroundStart = now();
    AppDebugger::getInstance().log("onGoToBackground " + ms(_backgroundStart), ORIGIN);
}

void DurationUtil::onReturnFromBackground() {
    if (!_inBackground) return;
    if (!_paused) _totalBackgroundTime += now() - _backgroundStart;
    _inBackground = false;
    AppDebugger::getInstance().log("onReturnFromBackground totalBackgroundTime " + ms(_totalBackgroundTime), ORIGIN);
}

int DurationUtil::getDuration(Background background) const {
    const double t = now();
    // A reading taken during a pause or a stay in the background leaves out
    // the part so far.
    const double paused = _totalPauseTime + (_paused ? t - _pauseStart : 0.0);
    const double away = _totalBackgroundTime + (_inBackground && !_paused ? t - _backgroundStart : 0.0);
    const double watched = t - _startTime - paused - (background == Background::Excluded ? away : 0.0);
    const double seconds = watched * 0.001;
    // The lower bound is applied before the cast: 12999 ms gives 12, -500 ms gives 0 and -3000 ms
    // gives -1.
    const int result = seconds <= -1.0 ? -1 : static_cast<int>(std::trunc(seconds));
    AppDebugger::getInstance().log("getDuration " + std::to_string(result), ORIGIN);
    return result;
}

}  // namespace story
