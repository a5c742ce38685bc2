#include "runtime/core/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <stdexcept>

#include "runtime/core/Log.h"
#include "runtime/display/Stage.h"
#include "runtime/events/EventDispatcher.h"

namespace runtime {

namespace {
Application* g_current = nullptr;

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        w = std::stoi(s.substr(0, x));
        h = std::stoi(s.substr(x + 1));
    } catch (const std::exception&) {
        return false;
    }
    return w > 0 && h > 0;
}
}  // namespace

AppOptions parseAppOptions(int argc, char** argv) {
    AppOptions o;
    bool windowGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* flag) -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(std::string(flag) + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--headless") o.headless = true;
            else if (a == "--frames") o.frames = std::stoi(next("--frames"));
            else if (a == "--screenshot") o.screenshot = next("--screenshot");
            else if (a == "--window") {
                if (!parseSize(next("--window"), o.windowWidth, o.windowHeight))
                    throw std::invalid_argument("--window wants WIDTHxHEIGHT");
                windowGiven = true;
            } else if (a == "--screen") {
                if (!parseSize(next("--screen"), o.screenWidth, o.screenHeight))
                    throw std::invalid_argument("--screen wants WIDTHxHEIGHT");
            } else if (a == "--dpi") o.dpi = std::stod(next("--dpi"));
            else if (a == "--fps") o.frameRate = std::stod(next("--fps"));
            else o.args.push_back(a);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(std::string("bad value for ") + a + ": " + e.what());
        } catch (const std::out_of_range&) {
            throw std::invalid_argument(std::string("value out of range for ") + a);
        }
    }
    // On a device the app fills its screen: a screen given alone is the window too, so that the
    // stage has the screen's shape and everything measured against one agrees with the other.
    if (!windowGiven && o.screenWidth > 0 && o.screenHeight > 0) {
        o.windowWidth = o.screenWidth;
        o.windowHeight = o.screenHeight;
    }
    return o;
}

Application::Application(AppOptions options, std::unique_ptr<Clock> clock)
    : _options(std::move(options)),
      _clock(clock ? std::move(clock) : std::make_unique<RealClock>()),
      _scheduler(*_clock),
      _frameRate(_options.frameRate > 0 ? _options.frameRate : 24),
      _previous(g_current),
      _postTarget(std::make_shared<PostHandle::Target>()) {
    _postTarget->app = this;
    g_current = this;
    _stage = std::make_shared<Stage>(this);
    _stage->setStageSize(_options.windowWidth, _options.windowHeight);
    _stage->setScreen(_options.screenWidth > 0 ? _options.screenWidth : _options.windowWidth,
                      _options.screenHeight > 0 ? _options.screenHeight : _options.windowHeight, _options.dpi);
}

Application::~Application() {
    {
        std::lock_guard lock(_postTarget->mutex);
        _postTarget->app = nullptr;
    }
    _scheduler.cancelAll();
    _stage->removeChildren();
    // A service's teardown may still ask for another; keep going until none is left.
    while (!_services.empty()) {
        auto last = std::move(_services.back());
        _services.pop_back();
        last.second.reset();
    }
    _stage.reset();
    if (g_current == this) g_current = _previous;
}

Application* Application::current() { return g_current; }

ManualClock* Application::manualClock() { return _clock->isManual() ? static_cast<ManualClock*>(_clock.get()) : nullptr; }

void Application::setFrameRate(double fps) {
    if (fps > 0 && fps < 1000) _frameRate = fps;
}

HookId Application::addFrameHook(FramePhase phase, std::function<void()> fn) {
    return addFrameHook(phase, std::move(fn), nullptr);
}

HookId Application::addFrameHook(FramePhase phase, std::function<void()> fn, std::function<bool()> busy) {
    std::function<double()> due;
    if (busy) due = [busy = std::move(busy)] { return busy() ? 0.0 : -1.0; };
    return addFrameHook(phase, std::move(fn), Application::due, std::move(due));
}

HookId Application::addFrameHook(FramePhase phase, std::function<void()> fn, DueTag, std::function<double()> msUntilBusy) {
    HookId id = _nextHook++;
    _hooks.push_back(std::make_shared<Hook>(Hook{id, phase, std::move(fn), std::move(msUntilBusy), false}));
    return id;
}

void Application::removeFrameHook(HookId id) {
    for (auto& h : _hooks)
        if (h->id == id) h->removed = true;
}

void Application::post(std::function<void()> fn) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(fn));
    wakeLocked();
}

void Application::wake() {
    std::lock_guard lock(_postMutex);
    wakeLocked();
}

void Application::hurry() {
    std::lock_guard lock(_postMutex);
    _hurried = true;
    // The wait between frames is on the condition variable even while a
    // window's waiter handles the idle one.
    _wakeCv.notify_one();
    wakeLocked();
}

bool Application::waitBetweenFrames(double untilMs) {
    if (!_clock->steady()) {
        _clock->sleepUntil(untilMs);
        return false;
    }
    std::unique_lock lock(_postMutex);
    const double wait = untilMs - _clock->nowMs();
    if (wait <= 0) return false;
    return _wakeCv.wait_for(lock, std::chrono::duration<double, std::milli>(wait), [this] { return _hurried || _quit; }) &&
           _hurried;
}

void Application::wakeLocked() {
    if (_waiter) _waiter->wake();
    else {
        _woken = true;
        _wakeCv.notify_one();
    }
}

void Application::setIdleWaiter(IdleWaiter* waiter) {
    std::lock_guard lock(_postMutex);
    _waiter = waiter;
}

void PostHandle::wake() const {
    if (!_target) return;
    std::lock_guard lock(_target->mutex);
    if (_target->app) _target->app->wake();
}

void PostHandle::hurry() const {
    if (!_target) return;
    std::lock_guard lock(_target->mutex);
    if (_target->app) _target->app->hurry();
}

double Application::msUntilWork() const {
    double soonest = -1;
    for (auto& h : _hooks) {
        if (h->removed) continue;
        const double ms = h->due ? h->due() : 0;
        if (ms == 0) return 0;
        if (ms > 0 && (soonest < 0 || ms < soonest)) soonest = ms;
    }
    if (EventDispatcher::broadcastListenerCount(Event::ENTER_FRAME) > 0 ||
        EventDispatcher::broadcastListenerCount(Event::EXIT_FRAME) > 0)
        return 0;
    {
        std::lock_guard lock(_postMutex);
        if (!_posted.empty()) return 0;
    }
    const double timer = _scheduler.msUntilNext();
    if (timer >= 0 && (soonest < 0 || timer < soonest)) soonest = timer;
    return soonest;
}

void Application::idleWait(double ms) {
    ++_idleWaits;
    if (_clock->isManual()) {
        _clock->sleepUntil(_clock->nowMs() + ms);
        return;
    }
    IdleWaiter* waiter;
    {
        std::lock_guard lock(_postMutex);
        waiter = _waiter;
    }
    if (waiter) {
        waiter->wait(ms);
        return;
    }
    std::unique_lock lock(_postMutex);
    _wakeCv.wait_for(lock, std::chrono::duration<double, std::milli>(ms),
                     [this] { return _woken || !_posted.empty() || _quit; });
    _woken = false;
}

bool PostHandle::post(std::function<void()> fn) const {
    if (!_target) return false;
    std::lock_guard lock(_target->mutex);
    if (!_target->app) return false;
    _target->app->post(std::move(fn));
    return true;
}

Application* PostHandle::application() const {
    if (!_target) return nullptr;
    std::lock_guard lock(_target->mutex);
    return _target->app;
}

void Application::drainPosted() {
    {
        std::lock_guard lock(_postMutex);
        if (_posted.empty()) return;
        std::swap(_running, _posted);
    }
    for (auto& fn : _running) guarded("posted completion", fn);
    _running.clear();
}

void Application::guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logLine(std::string("[ Application ] uncaught error in ") + where + ": " + e.what());
    } catch (...) {
        logLine(std::string("[ Application ] uncaught non-standard error in ") + where);
    }
}

void Application::runPhase(FramePhase phase) {
    // Index loop: hooks may be added while one runs; they start next frame.
    std::size_t n = _hooks.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (_hooks[i]->phase != phase || _hooks[i]->removed) continue;
        auto hook = _hooks[i];  // keeps the callable alive if the list changes
        try {
            hook->fn();
        } catch (const std::exception& e) {
            logLine(std::string("[ Application ] uncaught error in frame hook: ") + e.what());
        } catch (...) {
            logLine("[ Application ] uncaught non-standard error in frame hook");
        }
    }
}

void Application::keepPasses(std::size_t capacity) {
    _passes.clear();
    _passes.reserve(capacity);
    _keepingPasses = capacity > 0;
}

void Application::notePass(bool frame) {
    if (!_keepingPasses || _passes.size() == _passes.capacity()) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    _passes.push_back({std::chrono::duration<double, std::milli>(now).count(), frame});
}

void Application::runFrame() {
    static Event enterFrame(Event::ENTER_FRAME);
    static Event exitFrame(Event::EXIT_FRAME);
    notePass(true);

    runPhase(FramePhase::Input);
    guarded("timer", [this] { _scheduler.runDue(); });
    runPhase(FramePhase::Timers);
    runCompletions();
    guarded("enterFrame", [] { EventDispatcher::broadcast(enterFrame); });
    runPhase(FramePhase::EnterFrame);
    runPhase(FramePhase::Timeline);
    runPhase(FramePhase::Tweens);
    // A transfer that ended while this frame's work ran (a long one: a page
    // turn's set-up) starts what follows it now, not after the drawing.
    if (hurried()) runCompletions();
    runPhase(FramePhase::Render);
    guarded("exitFrame", [] { EventDispatcher::broadcast(exitFrame); });
    runPhase(FramePhase::ExitFrame);
    std::erase_if(_hooks, [](const std::shared_ptr<Hook>& h) { return h->removed; });
    ++_frameCount;
}

void Application::step(double ms) {
    if (ms < 0) ms = 1000.0 / _frameRate;
    if (auto* m = manualClock()) m->advance(ms);
    runFrame();
}

void Application::runIdleTick() {
    notePass(false);
    runPhase(FramePhase::Input);
    guarded("timer", [this] { _scheduler.runDue(); });
    runPhase(FramePhase::Timers);
    runCompletions();
}

bool Application::hurried() const {
    std::lock_guard lock(_postMutex);
    return _hurried;
}

void Application::runCompletions() {
    {
        std::lock_guard lock(_postMutex);
        _hurried = false;
    }
    drainPosted();
    runPhase(FramePhase::Completions);
}

namespace {
// With nothing due the loop sleeps until it is woken (input, posted work);
// a wait this long at most.
constexpr double kMaxIdleMs = 60000;
// At very low frame rates (the app drops to a fraction of a frame per
// second in the background) input, timers and completions are still
// handled between frames, at most kIdleSliceMs apart, so that coming back
// to the foreground is noticed at once.
constexpr double kIdleSliceMs = 50;
// A sleep at least this long counts as the loop settling.
constexpr double kSettleMs = 1000;
}  // namespace

HookId Application::addSettleHook(std::function<void()> fn) {
    const HookId id = _nextHook++;
    _settleHooks.emplace_back(id, std::move(fn));
    return id;
}

void Application::removeSettleHook(HookId id) {
    std::erase_if(_settleHooks, [id](const auto& h) { return h.first == id; });
}

void Application::settle() {
    if (_settledAt == _frameCount) return;
    _settledAt = _frameCount;
    for (std::size_t i = 0; i < _settleHooks.size(); ++i) guarded("settle", _settleHooks[i].second);
#if defined(__GLIBC__)
    // glibc keeps freed heap pages and gives back only the top of the heap:
    // after a page turn or a slide the room the frames used would stay
    // resident for as long as the book rests.
    malloc_trim(0);
#endif
}

bool Application::rest(double frameStart) {
    double until = msUntilWork();
    if (until == 0) return false;
    for (;;) {
        // Due before the frame's turn: the frame at its turn runs it.
        if (until > 0 && _clock->nowMs() + until <= frameStart + 1000.0 / _frameRate) return false;
        if (until < 0 || until >= kSettleMs) settle();
        idleWait(until < 0 ? kMaxIdleMs : std::min(until, kMaxIdleMs));
        if (_quit) return true;
        // Whatever ended the wait (input, posted work, a due timer) is
        // handled without a frame; one follows only when it set something
        // moving or changed the picture, at the frame's turn.
        runIdleTick();
        until = msUntilWork();
        if (until == 0) return false;
    }
}

int Application::run() {
    // With nothing moving the loop sleeps until input, posted work or the
    // next due timer, one sleep for each pass. A frame limit counts frames,
    // so it keeps the plain pacing and stays deterministic.
    // Frames start on the rate's grid rather than one interval after the
    // last began, so a late wake-up or a slow frame does not lower the rate
    // (a film at the frame rate would fall behind its sound); a frame later
    // than a whole interval starts the grid afresh.
    double frameStart = _clock->nowMs();
    while (!_quit) {
        const double started = _clock->nowMs();
        if (started - frameStart > 1000.0 / _frameRate || started < frameStart) frameStart = started;
        runFrame();
        if (_options.frames >= 0 && static_cast<int>(_frameCount) >= _options.frames) break;
        if (_options.frames < 0 && !_quit && rest(frameStart)) continue;
        double next = frameStart;
        for (;;) {
            next = frameStart + 1000.0 / _frameRate;  // follows rate changes made meanwhile
            double now = _clock->nowMs();
            if (_quit || now >= next) break;
            const bool last = next - now <= kIdleSliceMs;
            if (waitBetweenFrames(last ? next : now + kIdleSliceMs)) {
                // A transfer ended: what it starts next need not wait for the frame.
                notePass(false);
                runCompletions();
                continue;
            }
            if (last) break;
            runIdleTick();
        }
        frameStart = next;
    }
    return _quitCode;
}

}  // namespace runtime
