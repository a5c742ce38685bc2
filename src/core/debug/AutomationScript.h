#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/LifeToken.h"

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
//   wait-object PATH [FRAMES]  until the object is on the stage and visible (default 2400)
//   tap PATH                   press and release at the centre of a display object
//   tap-at X Y                 press and release at a point of the 1600 x 900 design stage
//   hold PATH SECONDS          press at the object's centre, release SECONDS later
//   drag PATH DX DY            press at the object's centre, move by DX, DY design
//                              units over several frames, release
//   swipe DX                   a quick horizontal stroke of DX design units across
//                              the middle of the stage
//   type TEXT                  text typed into the focused text input (no spaces)
//   key NAME                   press and release a key: "enter", "tab" or "escape"
//   background SECONDS         the window loses focus as when the app goes to the
//                              background, the clock jumps SECONDS ahead, and on
//                              the next frame the window has focus again
//   screenshot FILE            write a PNG of the window
//   dump-tree FILE             write every visible object: path, class, bounds in stage
//                              pixels and whether pointer input can reach it
//   expect-event NAME          NAME was delivered earlier in the run
//   expect-object PATH         the object is on the stage and visible
//   expect-open TEXT           an address holding TEXT was opened (the run prints
//                              each address the app would open, "automation: open
//                              URL", and opens none); each one counts once
//   trace-events               print every core-bus event, those delivered so far first
//   trace-object PATH FILE     from here to the end of the run, every frame adds
//                              "MS<tab>X Y WIDTH HEIGHT" (clock milliseconds, stage
//                              pixels) to FILE, or "MS<tab>-" while the object is
//                              not shown: when and where it moved, for timing checks
//   wait-either NAME PATH [FRAMES]
//                              until the core bus delivers NAME or the object is
//                              shown, whichever comes first (default 2400 frames)
//   if-shown PATH              the steps up to the matching end-if run only when
//                              the object is shown at this point
//   end-if                     closes an if-shown
//   say TEXT...                print TEXT as a line of its own
//   quit [STATUS]              end the run with STATUS (default 0)
//
// PATH names children from the stage, "/"-separated; "[N]" stands for the
// child at index N (how dump-tree writes an unnamed one). A PATH that starts
// with "**/" looks its first name up anywhere: the front-most visible object
// of that name (the one drawn on top) whose rest of the path resolves.
// Pointer steps go through the stage's input routing, as the window's do.
//
// Every finished step prints "automation: ok LINE STEP"; a wait that runs
// out or a failed expectation prints "automation: FAILED LINE ..." and
// quits with status 3. A script that ends without quit leaves the app running.
class AutomationScript {
public:
    enum class Kind {
        WaitEvent, WaitFrames, WaitObject, Tap, TapAt, Hold, Drag, Swipe, Type, Key, Background, Screenshot, DumpTree,
        ExpectEvent, ExpectObject, ExpectOpen, TraceEvents, TraceObject, WaitEither, IfShown, EndIf, Say, Quit
    };
    struct Step {
        Kind kind;
        std::string text;  // event name, path or file
        std::int64_t number = 0;  // frames or status
        int line = 0;
        // tap-at X Y, drag DX DY and swipe DX in design units; hold's seconds in x.
        double x = 0, y = 0;
        std::string file;  // trace-object's file, wait-either's path
        // if-shown: the index of its end-if among the steps.
        std::size_t endIf = 0;
    };

    static constexpr int FAILED_STATUS = 3;
    static constexpr std::int64_t DEFAULT_WAIT_FRAMES = 2400;
    static constexpr std::size_t MAX_SCRIPT_BYTES = 1u << 20;
    // Pointer moves of a drag or swipe, one a frame: a swipe must end within
    // the router's half second even at a slow frame rate.
    static constexpr int STROKE_MOVES = 6;
    // Largest coordinate or distance a step takes, in design units, and
    // longest hold, in seconds.
    static constexpr double MAX_COORDINATE = 100000;
    static constexpr double MAX_HOLD_SECONDS = 600;
    // Longest time a background step skips: a day.
    static constexpr double MAX_BACKGROUND_SECONDS = 86400;

    // Throws std::runtime_error "line N: ..." for a step it does not know or
    // whose argument is missing or malformed.
    static std::vector<Step> parse(std::string_view text);
    // Reads and parses a script file.
    static std::vector<Step> load(const std::string& path);
    // The object at PATH from the stage, or nullptr.
    static runtime::DisplayObject* find(runtime::Stage& stage, const std::string& path);
    // Whether the object and all its parents are visible and on a stage.
    static bool shown(const runtime::DisplayObject& object);
    // The tree as dump-tree writes it, one line per visible object:
    // "PATH<tab>CLASS<tab>X Y WIDTH HEIGHT<tab>input|-".
    static std::string dumpTree(runtime::Stage& stage);
    // A point of the 1600 x 900 design stage in stage pixels, as the view
    // manager scales and centres the design stage.
    static std::pair<double, double> designToStage(double x, double y);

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
    // One line per traced object for this frame.
    void traceObjects();
    // True when the step is done; false to try again next frame.
    bool run(const Step& step);
    void fail(const Step& step, const std::string& why);
    // Presses at (x, y) in stage pixels on the first frame, moves by (dx, dy)
    // over STROKE_MOVES frames and releases; true when released.
    bool stroke(double x, double y, double dx, double dy);
    // The visible object of the step's path, or fails the step.
    runtime::DisplayObject* target(const Step& step);
    void pointer(int phase, double x, double y);

    runtime::Application& _app;
    std::vector<Step> _steps;
    Screenshot _screenshot;
    std::function<void(const std::string&)> _print;
    runtime::HookId _hook = 0;
    std::size_t _next = 0;
    std::int64_t _framesInStep = 0;
    // Where the running pointer step pressed, and when (clock ms).
    double _pressX = 0, _pressY = 0, _pressMs = 0;
    bool _trace = false;
    struct Traced {
        std::string path;
        std::unique_ptr<std::ofstream> out;
    };
    std::vector<Traced> _traced;
    std::set<std::string> _seen;
    // Addresses the app opened that no expect-open has counted yet.
    std::vector<std::string> _opened;
    // Deliveries before tracing began, in order, for the trace to print.
    std::vector<std::string> _backlog;
    runtime::LifeToken _alive;
};

}  // namespace core
