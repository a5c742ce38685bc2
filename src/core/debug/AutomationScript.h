#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Application.h"

namespace runtime {
class DisplayObject;
class Stage;
}  // namespace runtime

namespace core {

// A scripted run of the app for end-to-end tests and demonstrations, read
// from a text file (--script FILE). Data only: one step per line, run in
// order, one frame at a time; "#" starts a comment.
//
//   wait-event NAME [FRAMES]   until the core bus delivers NAME (default 2400 frames)
//   wait-frames N              let N frames pass
//   tap PATH                   press and release at the centre of a display object;
//                              PATH names children from the stage, "/"-separated
//   screenshot FILE            write a PNG of the window
//   expect-event NAME          NAME was delivered earlier in the run
//   expect-object PATH         the object is on the stage and visible
//   trace-events               print every core-bus event, those delivered so far first
//   quit [STATUS]              end the run with STATUS (default 0)
//
// Every finished step prints "automation: ok LINE STEP"; a wait that runs
// out or a failed expectation prints "automation: FAILED LINE ..." and
// quits with status 3. A script that ends without quit leaves the app running.
class AutomationScript {
public:
    enum class Kind { WaitEvent, WaitFrames, Tap, Screenshot, ExpectEvent, ExpectObject, TraceEvents, Quit };
    struct Step {
        Kind kind;
        std::string text;  // event name, path or file
        std::int64_t number = 0;  // frames or status
        int line = 0;
    };

    static constexpr int FAILED_STATUS = 3;
    static constexpr std::int64_t DEFAULT_WAIT_FRAMES = 2400;
    static constexpr std::size_t MAX_SCRIPT_BYTES = 1u << 20;

    // Throws std::runtime_error "line N: ..." for a step it does not know or
    // whose argument is missing or malformed.
    static std::vector<Step> parse(std::string_view text);
    // Reads and parses a script file.
    static std::vector<Step> load(const std::string& path);
    // The object at PATH from the stage, or nullptr.
    static runtime::DisplayObject* find(runtime::Stage& stage, const std::string& path);

    using Screenshot = std::function<bool(const std::string& path)>;
    // Runs the steps on the application's frames, from the next frame on.
    AutomationScript(runtime::Application& app, std::vector<Step> steps, Screenshot screenshot,
                     std::function<void(const std::string&)> print = nullptr);
    ~AutomationScript();
    AutomationScript(const AutomationScript&) = delete;
    AutomationScript& operator=(const AutomationScript&) = delete;

    bool finished() const { return _next >= _steps.size(); }
    const std::set<std::string>& seenEvents() const { return _seen; }

private:
    void onFrame();
    // True when the step is done; false to try again next frame.
    bool run(const Step& step);
    void fail(const Step& step, const std::string& why);

    runtime::Application& _app;
    std::vector<Step> _steps;
    Screenshot _screenshot;
    std::function<void(const std::string&)> _print;
    runtime::HookId _hook = 0;
    std::size_t _next = 0;
    std::int64_t _framesInStep = 0;
    bool _trace = false;
    std::set<std::string> _seen;
    // Deliveries before tracing began, in order, for the trace to print.
    std::vector<std::string> _backlog;
    std::shared_ptr<bool> _alive;
};

}  // namespace core
