#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runtime/core/Clock.h"
#include "runtime/core/Scheduler.h"

namespace runtime {

class Stage;

// Settings the app is started with (command line or test set-up).
struct AppOptions {
    bool headless = false;
    int frames = -1;            // stop after this many frames; -1 runs until quit
    std::string screenshot;     // PNG of the window written after the last frame
    int windowWidth = 1600;
    int windowHeight = 900;
    int screenWidth = 0;        // physical screen in pixels; 0 = the window's size
    int screenHeight = 0;
    double dpi = 160;
    double frameRate = 24;
    std::vector<std::string> args;  // everything not understood here
};

// Parses the runtime's own flags (--headless, --frames N, --screenshot FILE,
// --window WxH, --screen WxH, --dpi N, --fps N); the rest stays in args. A
// --screen without --window sizes the window to the screen.
AppOptions parseAppOptions(int argc, char** argv);

// The work of one frame, in this order.
enum class FramePhase { Input, Timers, Completions, EnterFrame, Timeline, Tweens, Render, ExitFrame, Count };

using HookId = std::uint64_t;

class Application;

// A handle on an application's post queue that worker threads may keep past
// the application's life: posts made after its end are dropped, never run
// on freed memory.
class PostHandle {
public:
    PostHandle() = default;
    // Thread-safe. False when the application is gone (fn is then dropped).
    bool post(std::function<void()> fn) const;
    // Loop thread only: the application while it lives, else nullptr.
    Application* application() const;
    // Thread-safe: wakes the loop from an idle wait (work was handed over
    // some other way than post()).
    void wake() const;
    // Thread-safe: completion work is waiting that should not wait for the
    // next frame (a transfer ended); see Application::hurry().
    void hurry() const;
    explicit operator bool() const { return static_cast<bool>(_target); }

private:
    friend class Application;
    struct Target {
        std::mutex mutex;
        Application* app;
    };
    explicit PostHandle(std::shared_ptr<Target> target) : _target(std::move(target)) {}
    std::shared_ptr<Target> _target;
};

// How the loop sleeps when nothing moves: until input, a wake() or the
// timeout, whichever comes first. wake() may be called from any thread.
class IdleWaiter {
public:
    virtual ~IdleWaiter() = default;
    virtual void wait(double ms) = 0;
    virtual void wake() = 0;
};

// The one-thread frame loop. Device layers (window, renderer, HTTP, SQL, ...)
// plug into the phases as hooks; worker threads hand results back with post().
class Application {
public:
    explicit Application(AppOptions options = {}, std::unique_ptr<Clock> clock = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The most recently constructed application still alive, or nullptr.
    static Application* current();

    const AppOptions& options() const { return _options; }
    Clock& clock() { return *_clock; }
    // The manual clock when the application was made with one, else nullptr.
    ManualClock* manualClock();
    Scheduler& scheduler() { return _scheduler; }
    const std::shared_ptr<Stage>& stage() const { return _stage; }

    double frameRate() const { return _frameRate; }
    void setFrameRate(double fps);
    std::uint64_t frameCount() const { return _frameCount; }

    // A runtime service owned by this application (the timeline driver, the
    // tween engine, ...): made on first use as T(Application&), destroyed with
    // the application, newest first, after the stage has been emptied.
    template <class T>
    T& service() {
        if (T* s = findService<T>()) return *s;
        auto owned = std::shared_ptr<T>(new T(*this));
        T* raw = owned.get();
        _services.emplace_back(std::type_index(typeid(T)), std::move(owned));
        return *raw;
    }
    // The service when it has been made, else nullptr.
    template <class T>
    T* findService() const {
        for (auto& [type, s] : _services)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    // A hook keeps the loop running at the frame rate unless it says when
    // it has work: `busy` answers whether it needs the next frame.
    HookId addFrameHook(FramePhase phase, std::function<void()> fn);
    HookId addFrameHook(FramePhase phase, std::function<void()> fn, std::function<bool()> busy);
    // The same with the time of its next work: `msUntilBusy` answers 0 when
    // it needs the next frame, the milliseconds until it will, or a negative
    // value when it has nothing waiting; the loop sleeps until then.
    static constexpr struct DueTag {} due{};
    HookId addFrameHook(FramePhase phase, std::function<void()> fn, DueTag, std::function<double()> msUntilBusy);
    void removeFrameHook(HookId id);
    // fn runs each time the loop settles: about to sleep a while after it
    // drew frames. What is kept only to keep moving fast can go then; after
    // these hooks the heap's free pages go back to the system.
    HookId addSettleHook(std::function<void()> fn);
    void removeSettleHook(HookId id);

    // Thread-safe: fn runs on the loop thread in the Completions phase, in
    // the order posted.
    void post(std::function<void()> fn);
    // The same queue through a handle that outlives the application safely.
    PostHandle postHandle() const { return PostHandle(_postTarget); }

    // Milliseconds until the loop has work: 0 when something moves (an
    // enter-frame listener, a busy hook, posted work), else until the next
    // due timer or hook, or a negative value when nothing is due at all.
    double msUntilWork() const;
    // Thread-safe: ends an idle wait now.
    void wake();
    // Thread-safe: also ends the wait between two frames of a moving loop,
    // which then runs posted work and the Completions phase at once; input,
    // timers and drawing keep the frame's pace. Hurried during a frame's
    // work, they run again before its drawing. For work whose end starts
    // more work (a file of many), so the chain never waits for frames.
    void hurry();
    // The sleeper between frames when nothing moves; nullptr restores the
    // application's own (a condition variable that post() and wake() signal).
    // Loop thread only.
    void setIdleWaiter(IdleWaiter* waiter);
    // Idle waits the loop has made.
    std::uint64_t idleWaits() const { return _idleWaits; }

    // One trip of the loop: a frame, or the input, timer and completion work
    // it does between frames. `at` is the steady clock's reading in
    // milliseconds since its epoch (comparable across processes).
    struct Pass {
        double at;
        bool frame;
    };
    // Keeps the time of each of the next `capacity` passes, in room made
    // now, so that watching the loop takes no memory while it runs.
    void keepPasses(std::size_t capacity);
    const std::vector<Pass>& passes() const { return _passes; }

    // Runs one frame now.
    void runFrame();
    // Manual clock: advances it by ms (default one frame) and runs a frame.
    void step(double ms = -1);
    // Runs frames at the frame rate until quit() or the frame limit.
    int run();
    void quit(int code = 0) { _quitCode = code; _quit = true; }
    bool quitting() const { return _quit; }

    // Runs fn, catching and logging anything it throws, so that one failing
    // callback never stops the app.
    static void guarded(const char* where, const std::function<void()>& fn);

private:
    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
        std::function<double()> due;  // empty: busy every frame
        bool removed;
    };
    // Sleeps up to ms unless woken; a manual clock just moves on.
    void idleWait(double ms);
    // Ends an idle wait; the caller holds _postMutex.
    void wakeLocked();
    void runPhase(FramePhase phase);
    // The input, timer and completion work of a frame, without drawing.
    void runIdleTick();
    // Posted work and the Completions phase; clears a hurry first.
    void runCompletions();
    bool hurried() const;
    // Waits until the clock reads `untilMs`; true when hurry() ended it early.
    bool waitBetweenFrames(double untilMs);
    // Nothing moves: sleeps until work comes and handles it between frames.
    // False when the work needs a frame (at the frame's turn); true when
    // the loop is quitting.
    bool rest(double frameStart);
    // Runs the settle hooks once after each stretch of frames.
    void settle();
    void drainPosted();

    AppOptions _options;
    std::unique_ptr<Clock> _clock;
    Scheduler _scheduler;
    std::shared_ptr<Stage> _stage;
    double _frameRate;
    std::uint64_t _frameCount = 0;
    std::vector<std::shared_ptr<Hook>> _hooks;
    std::vector<std::pair<HookId, std::function<void()>>> _settleHooks;
    std::uint64_t _settledAt = 0;  // the frame count when the loop last settled
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> _services;
    HookId _nextHook = 1;
    mutable std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _running;
    std::condition_variable _wakeCv;
    bool _woken = false;
    bool _hurried = false;          // guarded by _postMutex
    IdleWaiter* _waiter = nullptr;  // guarded by _postMutex
    std::uint64_t _idleWaits = 0;
    std::vector<Pass> _passes;
    bool _keepingPasses = false;
    void notePass(bool frame);
    std::atomic<bool> _quit{false};
    int _quitCode = 0;
    Application* _previous;
    std::shared_ptr<PostHandle::Target> _postTarget;
};

}  // namespace runtime
