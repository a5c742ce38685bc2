/*
 * Drives the running app from a text script, feeding it touches, keys and text and checking which
 * events, objects and addresses turn up. load() and parse() turn the text into steps, rejecting
 * malformed ones before anything runs. A frame hook then calls onFrame(), which hands the current
 * step to run() until a step has to wait for a later frame. Object steps share one path lookup,
 * find(), and gestures go through pointer() to the stage's input handling. A failed step ends the
 * script and quits the app with a failure status.
 */
#include "core/debug/AutomationScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <typeinfo>
#include <sstream>
#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "core/view/ViewManager.h"
#include "runtime/core/LiveCounts.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Keyboard.h"
#include "runtime/input/InputEvent.h"
#include "runtime/net/NavigateToURL.h"

namespace core {

namespace {

// The keys a script may press, by name; 0 for another name.
int keyCodeOf(const std::string& name) {
    if (name == "enter") return runtime::Keyboard::ENTER;
    if (name == "tab") return runtime::Keyboard::TAB;
    if (name == "escape") return runtime::Keyboard::ESCAPE;
    return 0;
}

// One row of the step table. The arg shape selects how parse() reads the arguments and which
// numbers describe() writes back, so a new shape needs a case in parse() and, if it carries
// numbers, one in describe().
struct Word {
    const char* name;
    AutomationScript::Kind kind;
    enum Arg { None, Text, Number, TextAndNumber, OptionalNumber, TwoDecimals, OneDecimal, TextAndDecimal,
               TextAndTwoDecimals, Seconds, TwoTexts, TwoTextsAndNumber, Rest } arg;
    // What the step takes, for the message on a malformed one.
    const char* takes;
};

// Both parse(), by name, and describe(), by kind, search this table; a kind without a row could
// not be scripted and would be described as "?".
const Word kWords[] = {
    {"wait-event", AutomationScript::Kind::WaitEvent, Word::TextAndNumber, "a name and an optional frame count"},
    {"wait-frames", AutomationScript::Kind::WaitFrames, Word::Number, "a whole number"},
    {"wait-object", AutomationScript::Kind::WaitObject, Word::TextAndNumber, "a path and an optional frame count"},
    {"tap", AutomationScript::Kind::Tap, Word::Text, "one argument"},
    {"tap-at", AutomationScript::Kind::TapAt, Word::TwoDecimals, "an x and a y"},
    {"hold", AutomationScript::Kind::Hold, Word::TextAndDecimal, "a path and a number of seconds"},
    {"drag", AutomationScript::Kind::Drag, Word::TextAndTwoDecimals, "a path, a dx and a dy"},
    {"swipe", AutomationScript::Kind::Swipe, Word::OneDecimal, "a dx"},
    {"type", AutomationScript::Kind::Type, Word::Text, "one argument"},
    {"key", AutomationScript::Kind::Key, Word::Text, "one argument"},
    {"background", AutomationScript::Kind::Background, Word::Seconds, "a number of seconds up to a day"},
    {"screenshot", AutomationScript::Kind::Screenshot, Word::Text, "one argument"},
    {"dump-tree", AutomationScript::Kind::DumpTree, Word::Text, "one argument"},
    {"expect-event", AutomationScript::Kind::ExpectEvent, Word::Text, "one argument"},
    {"expect-object", AutomationScript::Kind::ExpectObject, Word::Text, "one argument"},
    {"expect-open", AutomationScript::Kind::ExpectOpen, Word::Text, "one argument"},
    {"trace-events", AutomationScript::Kind::TraceEvents, Word::None, "no argument"},
    {"trace-object", AutomationScript::Kind::TraceObject, Word::TwoTexts, "a path and a file"},
    {"wait-either", AutomationScript::Kind::WaitEither, Word::TwoTextsAndNumber,
     "a name, a path and an optional frame count"},
    {"if-shown", AutomationScript::Kind::IfShown, Word::Text, "one argument"},
    {"end-if", AutomationScript::Kind::EndIf, Word::None, "no argument"},
    {"say", AutomationScript::Kind::Say, Word::Rest, "some words"},
    {"quit", AutomationScript::Kind::Quit, Word::OptionalNumber, "an optional whole number"},
};

// Accepts digits alone, so signs and spaces are refused. The limit of nine digits keeps the value
// at 999999999 or less, which also fits the int that quit converts it to.
bool readNumber(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(text);
    return true;
}

// A plain decimal ("-12", "0.5"): no exponents, signs other than a leading
// minus, or magnitudes beyond the limit.
bool readDecimal(const std::string& text, double limit, bool negativeAllowed, double& out) {
    // Skips the minus sign, so the digit checks below see the number's magnitude; with negatives
    // disallowed the sign stays in the whole part and fails them.
    std::size_t at = 0;
    if (negativeAllowed && !text.empty() && text[0] == '-') at = 1;
    const std::size_t point = text.find('.', at);
    const std::string whole = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    auto digits = [](const std::string& d) { return d.find_first_not_of("0123456789") == std::string::npos; };
    // Digits are required on both sides of a point: "0.5" passes, while ".5" and "5." are refused.
    if (whole.empty() || whole.size() > 9 || !digits(whole)) return false;
    if (point != std::string::npos && (fraction.empty() || fraction.size() > 6 || !digits(fraction))) return false;
    out = std::strtod(text.c_str(), nullptr);
    // The limit applies to the magnitude, so -30 passes a limit of 30 and -30.5 does not.
    return std::fabs(out) <= limit;
}

// %g drops trailing zeros, so 12.0 is printed as "12" and 0.50 as "0.5".
std::string number(double v) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", v);
    return out;
}

// Rebuilds a step's text for the log from its parsed fields. Optional numbers are left out:
// "wait-event READY 300" is described as "wait-event READY", while "wait-frames 5" keeps its
// number.
std::string describe(const AutomationScript::Step& step) {
    for (const auto& w : kWords)
        if (w.kind == step.kind) {
            std::string out = w.name;
            if (!step.text.empty()) out += " " + step.text;
            if (!step.file.empty()) out += " " + step.file;
            switch (w.arg) {
                case Word::TwoDecimals:
                case Word::TextAndTwoDecimals: out += " " + number(step.x) + " " + number(step.y); break;
                case Word::OneDecimal:
                case Word::Seconds:
                case Word::TextAndDecimal: out += " " + number(step.x); break;
                case Word::Number: out += " " + std::to_string(step.number); break;
                default: break;
            }
            return out;
        }
    return "?";
}

}  // namespace

// Reads one step per line and throws on the first malformed one, naming its line. Blank and
// comment lines produce no step but still count, so the reported number matches the script's text.
std::vector<AutomationScript::Step> AutomationScript::parse(std::string_view text) {
    if (text.size() > MAX_SCRIPT_BYTES) throw std::runtime_error("script is larger than 1 MB");
    std::vector<Step> steps;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    // The if-shown steps still waiting for their end-if.
    std::vector<std::size_t> open;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment wherever it stands, even inside a word, so no argument can
        // contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        // Splitting on white space means a path, file name or typed text cannot contain a space;
        // the say step alone joins its words again.
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        auto fault = [&](const std::string& why) {
            return std::runtime_error("line " + std::to_string(number) + ": " + why);
        };
        const Word* word = nullptr;
        for (const auto& w : kWords)
            if (parts[0] == w.name) word = &w;
        if (!word) throw fault("unknown step \"" + parts[0] + "\"");
        // The number starts at 0, so a bare "quit" ends with status 0. The line is kept for
        // messages at run time.
        Step step{word->kind, "", 0, number, 0, 0, ""};
        const std::size_t args = parts.size() - 1;
        const std::string takes = parts[0] + " takes " + word->takes;
        const double limit = AutomationScript::MAX_COORDINATE;
        switch (word->arg) {
            case Word::None:
            case Word::Text:
                if (args != (word->arg == Word::None ? 0u : 1u)) throw fault(takes);
                if (args) step.text = parts[1];
                break;
            case Word::Number:
                if (args != 1 || !readNumber(parts[1], step.number)) throw fault(takes);
                break;
            case Word::TextAndNumber:
                if (args < 1 || args > 2) throw fault(takes);
                step.text = parts[1];
                // The default is set first and replaced when a second argument is given.
                step.number = DEFAULT_WAIT_FRAMES;
                if (args == 2 && !readNumber(parts[2], step.number)) throw fault("frame count is not a whole number");
                break;
            case Word::OptionalNumber:
                if (args > 1 || (args == 1 && !readNumber(parts[1], step.number))) throw fault(takes);
                break;
            case Word::TwoDecimals:
                if (args != 2 || !readDecimal(parts[1], limit, true, step.x) || !readDecimal(parts[2], limit, true, step.y))
                    throw fault(takes);
                break;
            case Word::OneDecimal:
                if (args != 1 || !readDecimal(parts[1], limit, true, step.x)) throw fault(takes);
                break;
            case Word::TextAndDecimal:
                if (args != 2 || !readDecimal(parts[2], MAX_HOLD_SECONDS, false, step.x)) throw fault(takes);
                step.text = parts[1];
                break;
            case Word::Seconds:
                if (args != 1 || !readDecimal(parts[1], MAX_BACKGROUND_SECONDS, false, step.x)) throw fault(takes);
                break;
            case Word::TwoTexts:
                if (args != 2) throw fault(takes);
                step.text = parts[1];
                // The second text goes into file: an output file for trace-object, but the object
                // path for wait-either, whose first text is the event name.
                step.file = parts[2];
                break;
            case Word::TwoTextsAndNumber:
                if (args < 2 || args > 3) throw fault(takes);
                step.text = parts[1];
                step.file = parts[2];
                step.number = DEFAULT_WAIT_FRAMES;
                if (args == 3 && !readNumber(parts[3], step.number)) throw fault("frame count is not a whole number");
                break;
            case Word::Rest:
                if (args == 0) throw fault(takes);
                // Words are joined by single spaces, so wider gaps in the script are not kept.
                for (std::size_t i = 1; i < parts.size(); ++i) step.text += (i > 1 ? " " : "") + parts[i];
                break;
            case Word::TextAndTwoDecimals:
                if (args != 3 || !readDecimal(parts[2], limit, true, step.x) || !readDecimal(parts[3], limit, true, step.y))
                    throw fault(takes);
                step.text = parts[1];
                break;
        }
        // A path: "**" only as its first name.
        const std::string* path = nullptr;
        // Picks out the field that holds an object path. Kinds that take no text also get past the
        // conditions below, but their text is empty and passes the check.
        if (step.kind == Kind::WaitEither) path = &step.file;
        else if (step.kind != Kind::WaitEvent && step.kind != Kind::ExpectEvent && step.kind != Kind::ExpectOpen &&
                 step.kind != Kind::Screenshot &&
                 step.kind != Kind::DumpTree && step.kind != Kind::Type && step.kind != Kind::Key &&
                 step.kind != Kind::Say)
            path = &step.text;
        if (path && path->find("**", path->rfind("**/", 0) == 0 ? 3 : 0) != std::string::npos)
            throw fault("\"**\" may only begin a path");
        // Rejecting unknown names here means the key step in run() gets a real key code.
        if (step.kind == Kind::Key && keyCodeOf(step.text) == 0) throw fault("a key of enter, tab or escape");
        // The step is appended further down, so the present size is the index it is going to have.
        if (step.kind == Kind::IfShown) open.push_back(steps.size());
        if (step.kind == Kind::EndIf) {
            if (open.empty()) throw fault("end-if without an if-shown");
            // Links the innermost open if-shown to the index of this end-if. Working from the back
            // of the list lets pairs nest.
            steps[open.back()].endIf = steps.size();
            open.pop_back();
        }
        steps.push_back(std::move(step));
    }
    // With several left open, the one reported is the innermost, which was opened last.
    if (!open.empty())
        throw std::runtime_error("line " + std::to_string(steps[open.back()].line) + ": if-shown without an end-if");
    return steps;
}

// Reads the file in chunks and passes the text to parse(); a file that cannot be opened throws.
std::vector<AutomationScript::Step> AutomationScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read script " + path);
    std::string text;
    char chunk[4096];
    // The final read usually comes up short and fails, yet has delivered bytes; the gcount() test
    // keeps that last piece.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an oversized file is given up early instead of being read
        // to its end.
        if (text.size() > MAX_SCRIPT_BYTES) throw std::runtime_error("script is larger than 1 MB");
    }
    return parse(text);
}

namespace {

// Splits at slashes and drops empty names, so "/menu//ok/" gives "menu" and "ok", and a path of
// slashes alone gives no names.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The child called name, or for "[N]" the child at index N when none is
// called that.
runtime::DisplayObject* child(runtime::DisplayObjectContainer& container, const std::string& name) {
    if (auto found = container.getChildByName(name)) return found.get();
    // Three characters are the least an index can have, as in "[0]"; "[]" is refused.
    if (name.size() < 3 || name.front() != '[' || name.back() != ']') return nullptr;
    const std::string digits = name.substr(1, name.size() - 2);
    // Six digits at most keep std::stoi from overflowing.
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    const int index = std::stoi(digits);
    return index < container.numChildren() ? container.getChildAt(index).get() : nullptr;
}

// Walks down from an object through the names starting at index from. It gives null as soon as a
// name is missing or an object on the way holds no children; with no names left it returns the
// starting object itself.
runtime::DisplayObject* resolve(runtime::DisplayObject* at, const std::vector<std::string>& names, std::size_t from) {
    for (std::size_t i = from; i < names.size() && at; ++i) {
        auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(at);
        at = container ? child(*container, names[i]) : nullptr;
    }
    return at;
}

// Visits visible objects front-most first: later children before earlier
// ones, and what a container holds before the container itself, which is the
// reverse of drawing order. Stops when visit returns an object.
runtime::DisplayObject* frontMost(runtime::DisplayObject& object,
                                  const std::function<runtime::DisplayObject*(runtime::DisplayObject&)>& visit) {
    // Returning here prunes the whole subtree, so nothing inside an invisible container or a mask
    // is visited.
    if (!object.visible() || object.isMask()) return nullptr;
    if (auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(&object)) {
        const auto& kids = container->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (auto* found = frontMost(**it, visit)) return found;
    }
    return visit(object);
}

// typeid on a reference to a polymorphic object gives the class it was created as, not
// DisplayObject.
std::string className(const runtime::DisplayObject& object) { return runtime::typeName(typeid(object)); }

// Whether pointer input can land on the object: interactive, mouse-enabled,
// no parent that keeps input from its children, and no mask or hit area.
bool takesInput(const runtime::DisplayObject& object) {
    if (!object.isInteractive() || !object.mouseEnabled() || object.isMask() || object.isHitArea()) return false;
    for (auto* p = object.parent(); p; p = p->parent())
        if (!p->mouseChildren()) return false;
    return true;
}

// Appends a line of tab-separated fields for an object, then recurses into its children in index
// order: path, class, bounds in stage coordinates, and whether it takes input. Invisible objects
// and masks are left out with all they contain.
void dumpInto(const runtime::DisplayObject& object, const std::string& path, runtime::Stage& stage, std::string& out) {
    if (!object.visible() || object.isMask()) return;
    // The stage gets no line of its own and passes down an empty path, so its children appear as
    // "/name"; splitPath() ignores that leading slash when such a path is looked up.
    if (&object != &stage) {
        const auto b = object.getBounds(&stage);
        char box[96];
        std::snprintf(box, sizeof box, "%.1f %.1f %.1f %.1f", b.x, b.y, b.width, b.height);
        out += path + "\t" + className(object) + "\t" + box + "\t" + (takesInput(object) ? "input" : "-") + "\n";
    }
    if (auto* container = dynamic_cast<const runtime::DisplayObjectContainer*>(&object)) {
        const auto& kids = container->children();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const std::string& name = kids[i]->name();
            // A name the lookup would take for something else is written by index.
            const bool plain = !name.empty() && name.find('/') == std::string::npos && name != "**" &&
                               container->getChildByName(name) == kids[i];
            // If two children at 0 and 1 share a name and the lookup finds the first, the second
            // is written as "[1]".
            dumpInto(*kids[i], path + "/" + (plain ? name : "[" + std::to_string(i) + "]"), stage, out);
        }
    }
}

}  // namespace

runtime::DisplayObject* AutomationScript::find(runtime::Stage& stage, const std::string& path) {
    const auto names = splitPath(path);
    if (names.empty()) return nullptr;
    if (path.rfind("**/", 0) != 0) return resolve(&stage, names, 0);
    if (names.size() < 2) return nullptr;
    return frontMost(stage, [&](runtime::DisplayObject& o) -> runtime::DisplayObject* {
        if (&o == &stage || o.name() != names[1]) return nullptr;
        auto* found = resolve(&o, names, 2);
        return found && shown(*found) ? found : nullptr;
    });
}

// True when the object is on the stage and neither it nor a parent is invisible. Transparency,
// position and objects covering it play no part.
bool AutomationScript::shown(const runtime::DisplayObject& object) {
    if (!object.stage()) return false;
    for (const runtime::DisplayObject* o = &object; o; o = o->parent())
        if (!o->visible()) return false;
    return true;
}

std::string AutomationScript::dumpTree(runtime::Stage& stage) {
    std::string out;
    dumpInto(stage, "", stage, out);
    return out;
}

// Converts design coordinates to stage coordinates by shifting x to the left edge and scaling
// both. With a left edge of -100 and a scale of 2, (50, 30) becomes (300, 60).
std::pair<double, double> AutomationScript::designToStage(double x, double y) {
    const double scale = ViewManager::stageScale();
    return {(x - ViewManager::leftEdge()) * scale, y * scale};
}

// Takes over the navigator and the event observer and hooks the end of each frame; the destructor
// undoes all three. The app is held by reference and must outlive this object.
AutomationScript::AutomationScript(runtime::Application& app, std::vector<Step> steps, Screenshot screenshot,
                                   std::function<void(const std::string&)> print)
    : _app(app), _steps(std::move(steps)), _screenshot(std::move(screenshot)), _print(std::move(print)) {
    if (!_print) _print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    // A scripted run never leaves the app: addresses it would open are printed instead.
    runtime::NavigateToURL::setNavigator([this, alive = _alive.watch()](const std::string& url) {
        if (alive.expired()) return true;
        _print("automation: open " + url);
        // The cap bounds the list in a long run; later addresses are still printed, but
        // expect-open cannot find them.
        if (_opened.size() < 1000) _opened.push_back(url);
        return true;
    });
    // Records event types from construction on, so a wait-event step also passes for an event that
    // came before it. Until tracing begins, types also go to a capped backlog; those beyond the
    // cap still count as seen.
    CoreEventDispatcher::setObserver([this, alive = _alive.watch()](const std::string& type) {
        if (alive.expired()) return;
        if (_trace) _print("automation: event " + type);
        else if (_backlog.size() < 10000) _backlog.push_back(type);
        _seen.insert(type);
    });
    _hook = _app.addFrameHook(runtime::FramePhase::ExitFrame, [this] { onFrame(); });
}

// The frame hook captures this without a life check, so it has to be removed before the object
// goes.
AutomationScript::~AutomationScript() {
    CoreEventDispatcher::setObserver(nullptr);
    runtime::NavigateToURL::setNavigator(nullptr);
    _app.removeFrameHook(_hook);
}

// Moving _next to the end stops the script, so run() may return either value after this: true
// meets the finished() test before the ok line, and false merely counts another frame.
void AutomationScript::fail(const Step& step, const std::string& why) {
    _print("automation: FAILED line " + std::to_string(step.line) + " " + describe(step) + ": " + why);
    _next = _steps.size();
    _app.quit(FAILED_STATUS);
}

// Writes one line per traced object per frame: the clock's milliseconds, a tab, then the bounds,
// or "-" while the object is missing or hidden. The path is looked up afresh, because the object
// behind it can change between frames.
void AutomationScript::traceObjects() {
    if (_traced.empty()) return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.0f\t", _app.clock().nowMs());
    for (auto& traced : _traced) {
        auto* object = find(*_app.stage(), traced.path);
        std::string line = stamp;
        if (object && shown(*object)) {
            const auto b = object->getBounds(_app.stage().get());
            char box[96];
            std::snprintf(box, sizeof box, "%.1f %.1f %.1f %.1f", b.x, b.y, b.width, b.height);
            line += box;
        } else {
            line += "-";
        }
        *traced.out << line << "\n";
        // Flushed at once, so the lines written so far can be read while the app runs.
        traced.out->flush();
    }
}

void AutomationScript::onFrame() {
    // Runs before the steps, so a trace-object step reached in this frame writes its first line in
    // the next one. Tracing also goes on after the last step while frames continue.
    traceObjects();
    // Steps that finish at once run in the same frame, up to the next wait.
    while (!finished() && !_app.quitting()) {
        // The reference stays on this step even when run() moves _next, so the log line below
        // describes the step that ran.
        const Step& step = _steps[_next];
        if (!run(step)) {
            // Counts the frames this step has already waited; 0 therefore marks its first call, on
            // which gestures press the pointer.
            ++_framesInStep;
            return;
        }
        if (finished()) return;  // the step failed
        if (step.kind != Kind::Say) _print("automation: ok " + std::to_string(step.line) + " " + describe(step));
        ++_next;
        _framesInStep = 0;
    }
}

// Performs one frame's share of a step. True means the step is over, whether done or failed; false
// asks to be called again next frame.
bool AutomationScript::run(const Step& step) {
    switch (step.kind) {
        case Kind::WaitEvent:
            if (_seen.count(step.text)) return true;
            // The event is looked for before the limit is tested, so a limit of 0 still allows one
            // look, and one of 3 allows four.
            if (_framesInStep >= step.number) fail(step, "not delivered within " + std::to_string(step.number) + " frames");
            return false;
        case Kind::WaitFrames:
            // "wait-frames 2" returns false with counts 0 and 1 and passes on 2, two frames after
            // it was reached.
            return _framesInStep >= step.number;
        case Kind::WaitEither: {
            if (_seen.count(step.text)) return true;
            if (auto* obj = find(*_app.stage(), step.file); obj && shown(*obj)) return true;
            if (_framesInStep >= step.number)
                fail(step, "neither delivered nor shown within " + std::to_string(step.number) + " frames");
            return false;
        }
        case Kind::IfShown: {
            // A single look without waiting: the object has to be shown in the very frame in which
            // the step is reached.
            auto* obj = find(*_app.stage(), step.text);
            // Not shown: on past the end-if, which the loop's step count
            // then moves beyond.
            if (!obj || !shown(*obj)) _next = step.endIf;
            return true;
        }
        case Kind::EndIf:
            return true;
        case Kind::Say:
            _print(step.text);
            return true;
        case Kind::ExpectEvent:
            // Checks once and does not wait, unlike wait-event.
            if (!_seen.count(step.text)) fail(step, "not delivered");
            return true;
        case Kind::WaitObject: {
            auto* obj = find(*_app.stage(), step.text);
            if (obj && shown(*obj)) return true;
            if (_framesInStep >= step.number)
                fail(step, std::string(obj ? "not visible" : "no such object") + " within " + std::to_string(step.number) +
                               " frames");
            return false;
        }
        case Kind::ExpectObject:
            // target() fails the step itself, so its result is not needed here.
            target(step);
            return true;
        case Kind::ExpectOpen: {
            // The text may stand anywhere in the address. The match is then erased, so one opened
            // address satisfies one expect-open step.
            auto it = std::find_if(_opened.begin(), _opened.end(),
                                   [&](const std::string& url) { return url.find(step.text) != std::string::npos; });
            if (it == _opened.end()) fail(step, "no address holding it was opened");
            else _opened.erase(it);
            return true;
        }
        case Kind::Tap:
        case Kind::Hold: {
            if (_framesInStep == 0) {
                auto* obj = target(step);
                if (!obj) return true;
                const auto bounds = obj->getBounds(_app.stage().get());
                // The centre is stored at the press and used again for the release, so a hold ends
                // where it began even if the object moves or vanishes.
                _pressX = bounds.x + bounds.width / 2;
                _pressY = bounds.y + bounds.height / 2;
                _pressMs = _app.clock().nowMs();
                pointer(0, _pressX, _pressY);
            }
            // Holds are timed by the app's clock, not by frames: "hold menu 1.5" releases on the
            // first frame at least 1500 ms after the press. A tap skips this test and releases in
            // the same frame.
            if (step.kind == Kind::Hold && _app.clock().nowMs() - _pressMs < step.x * 1000) return false;
            pointer(2, _pressX, _pressY);
            return true;
        }
        case Kind::TapAt: {
            const auto [x, y] = designToStage(step.x, step.y);
            pointer(0, x, y);
            pointer(2, x, y);
            return true;
        }
        case Kind::Drag: {
            if (_framesInStep == 0) {
                auto* obj = target(step);
                if (!obj) return true;
                const auto bounds = obj->getBounds(_app.stage().get());
                // Fixed on the first frame, because a dragged object may follow the pointer and
                // its centre would then shift under the stroke.
                _pressX = bounds.x + bounds.width / 2;
                _pressY = bounds.y + bounds.height / 2;
            }
            // A distance needs only the scale, not the left-edge shift that designToStage()
            // applies to points.
            const double scale = ViewManager::stageScale();
            return stroke(_pressX, _pressY, step.x * scale, step.y * scale);
        }
        case Kind::Swipe: {
            // Across the middle of the visible design stage.
            const double middle = (ViewManager::xMin() + ViewManager::xMax()) / 2;
            // Starts half the distance before the middle, so the stroke is centred: with the
            // middle at 500, a dx of -200 runs from 600 to 400.
            const auto [x, y] = designToStage(middle - step.x / 2, ViewManager::DESIGN_HEIGHT / 2);
            return stroke(x, y, step.x * ViewManager::stageScale(), 0);
        }
        case Kind::TraceObject: {
            // Opened when the step runs, emptying an existing file, and kept open in _traced for
            // the frames that follow.
            auto out = std::make_unique<std::ofstream>(step.file, std::ios::binary | std::ios::trunc);
            if (!*out) {
                fail(step, "could not write the file");
                return true;
            }
            _traced.push_back({step.text, std::move(out)});
            return true;
        }
        case Kind::DumpTree: {
            std::ofstream out(step.text, std::ios::binary | std::ios::trunc);
            out << dumpTree(*_app.stage());
            // Flushing first brings out write errors; a file that could not be opened is caught by
            // the same test.
            if (!out.flush()) fail(step, "could not write the file");
            return true;
        }
        case Kind::Type:
            _app.stage()->handleInput(runtime::input::TextInput{step.text});
            return true;
        case Kind::Key: {
            const int code = keyCodeOf(step.text);
            // Press and release go out in the same frame, without modifier keys.
            _app.stage()->handleInput(runtime::input::KeyDown{code, 0, false, false, false, false, static_cast<std::uint32_t>(code)});
            _app.stage()->handleInput(runtime::input::KeyUp{code, 0, false, false, false, static_cast<std::uint32_t>(code)});
            return true;
        }
        case Kind::Background:
            // Away on one frame, back on the next, so what the app does on
            // leaving has run before it returns.
            if (_framesInStep == 0) {
                _app.stage()->handleInput(runtime::input::Deactivated{});
                // The script gives seconds and the clock takes milliseconds, so 90 skips 90000.
                // However long the absence, the step takes two frames.
                _app.clock().skipAhead(step.x * 1000);
                return false;
            }
            _app.stage()->handleInput(runtime::input::Activated{});
            return true;
        case Kind::Screenshot:
            // Without a screenshot function the step fails, just as when the function reports
            // failure.
            if (!_screenshot || !_screenshot(step.text)) fail(step, "could not write the picture");
            else _print("automation: screenshot " + step.text);
            return true;
        case Kind::TraceEvents:
            // Prints the events held back since construction before switching to live output, so
            // the trace keeps their order.
            for (const auto& type : _backlog) _print("automation: event " + type);
            _backlog.clear();
            _trace = true;
            return true;
        case Kind::Quit:
            _print("automation: quit " + std::to_string(step.number));
            _app.quit(static_cast<int>(step.number));
            _next = _steps.size();
            return true;
    }
    return true;
}

// Finds the step's object and requires it to be shown. Otherwise it fails the step with the
// fitting reason and returns null, and the caller has only to return.
runtime::DisplayObject* AutomationScript::target(const Step& step) {
    auto* obj = find(*_app.stage(), step.text);
    if (!obj) fail(step, "no such object");
    else if (!shown(*obj)) fail(step, "not visible");
    return obj && shown(*obj) ? obj : nullptr;
}

// Sends one touch event in stage coordinates: phase 0 presses, 1 moves, anything else releases.
// All use pointer id 0, so they belong to the same touch.
void AutomationScript::pointer(int phase, double x, double y) {
    using namespace runtime::input;
    auto& stage = *_app.stage();
    if (phase == 0) stage.handleInput(PointerDown{0, x, y, PointerKind::Touch});
    else if (phase == 1) stage.handleInput(PointerMove{0, x, y, PointerKind::Touch});
    else stage.handleInput(PointerUp{0, x, y, PointerKind::Touch});
}

// Spreads a gesture over frames, using _framesInStep as its position: a press on frame 0,
// STROKE_MOVES moves, then a release one frame later. The caller must pass the same start and
// distance on every call.
bool AutomationScript::stroke(double x, double y, double dx, double dy) {
    const auto frame = _framesInStep;
    if (frame == 0) {
        pointer(0, x, y);
        return false;
    }
    // The share of the way covered so far: with ten moves, frame 5 gives 0.5, and the last move
    // lands on the end point before the release there.
    const double t = double(std::min<std::int64_t>(frame, STROKE_MOVES)) / STROKE_MOVES;
    if (frame <= STROKE_MOVES) {
        pointer(1, x + dx * t, y + dy * t);
        return false;
    }
    pointer(2, x + dx, y + dy);
    return true;
}

}  // namespace core
