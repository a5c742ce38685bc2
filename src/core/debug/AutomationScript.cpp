#include "core/debug/AutomationScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/events/CoreEventDispatcher.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Stage.h"
#include "runtime/input/InputEvent.h"

namespace core {

namespace {

struct Word {
    const char* name;
    AutomationScript::Kind kind;
    enum Arg { None, Text, Number, TextAndNumber, OptionalNumber } arg;
};

const Word kWords[] = {
    {"wait-event", AutomationScript::Kind::WaitEvent, Word::TextAndNumber},
    {"wait-frames", AutomationScript::Kind::WaitFrames, Word::Number},
    {"tap", AutomationScript::Kind::Tap, Word::Text},
    {"screenshot", AutomationScript::Kind::Screenshot, Word::Text},
    {"expect-event", AutomationScript::Kind::ExpectEvent, Word::Text},
    {"expect-object", AutomationScript::Kind::ExpectObject, Word::Text},
    {"trace-events", AutomationScript::Kind::TraceEvents, Word::None},
    {"quit", AutomationScript::Kind::Quit, Word::OptionalNumber},
};

bool readNumber(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(text);
    return true;
}

std::string describe(const AutomationScript::Step& step) {
    for (const auto& w : kWords)
        if (w.kind == step.kind) {
            std::string out = w.name;
            if (!step.text.empty()) out += " " + step.text;
            return out;
        }
    return "?";
}

}  // namespace

std::vector<AutomationScript::Step> AutomationScript::parse(std::string_view text) {
    if (text.size() > MAX_SCRIPT_BYTES) throw std::runtime_error("script is larger than 1 MB");
    std::vector<Step> steps;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        auto fault = [&](const std::string& why) {
            return std::runtime_error("line " + std::to_string(number) + ": " + why);
        };
        const Word* word = nullptr;
        for (const auto& w : kWords)
            if (parts[0] == w.name) word = &w;
        if (!word) throw fault("unknown step \"" + parts[0] + "\"");
        Step step{word->kind, "", 0, number};
        const std::size_t args = parts.size() - 1;
        switch (word->arg) {
            case Word::None:
                if (args != 0) throw fault(parts[0] + " takes no argument");
                break;
            case Word::Text:
                if (args != 1) throw fault(parts[0] + " takes one argument");
                step.text = parts[1];
                break;
            case Word::Number:
                if (args != 1 || !readNumber(parts[1], step.number)) throw fault(parts[0] + " takes a whole number");
                break;
            case Word::TextAndNumber:
                if (args < 1 || args > 2) throw fault(parts[0] + " takes a name and an optional frame count");
                step.text = parts[1];
                step.number = DEFAULT_WAIT_FRAMES;
                if (args == 2 && !readNumber(parts[2], step.number)) throw fault("frame count is not a whole number");
                break;
            case Word::OptionalNumber:
                if (args > 1 || (args == 1 && !readNumber(parts[1], step.number)))
                    throw fault(parts[0] + " takes an optional whole number");
                break;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<AutomationScript::Step> AutomationScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read script " + path);
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MAX_SCRIPT_BYTES) throw std::runtime_error("script is larger than 1 MB");
    }
    return parse(text);
}

runtime::DisplayObject* AutomationScript::find(runtime::Stage& stage, const std::string& path) {
    runtime::DisplayObject* at = &stage;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(at);
        if (!container) return nullptr;
        auto child = container->getChildByName(name);
        if (!child) return nullptr;
        at = child.get();
    }
    return at == &stage ? nullptr : at;
}

AutomationScript::AutomationScript(runtime::Application& app, std::vector<Step> steps, Screenshot screenshot,
                                   std::function<void(const std::string&)> print)
    : _app(app), _steps(std::move(steps)), _screenshot(std::move(screenshot)), _print(std::move(print)),
      _alive(std::make_shared<bool>(true)) {
    if (!_print) _print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    CoreEventDispatcher::setObserver([this, alive = std::weak_ptr<bool>(_alive)](const std::string& type) {
        if (alive.expired()) return;
        if (_trace) _print("automation: event " + type);
        else if (_backlog.size() < 10000) _backlog.push_back(type);
        _seen.insert(type);
    });
    _hook = _app.addFrameHook(runtime::FramePhase::ExitFrame, [this] { onFrame(); });
}

AutomationScript::~AutomationScript() {
    CoreEventDispatcher::setObserver(nullptr);
    _app.removeFrameHook(_hook);
}

void AutomationScript::fail(const Step& step, const std::string& why) {
    _print("automation: FAILED line " + std::to_string(step.line) + " " + describe(step) + ": " + why);
    _next = _steps.size();
    _app.quit(FAILED_STATUS);
}

void AutomationScript::onFrame() {
    // Steps that finish at once run in the same frame, up to the next wait.
    while (!finished() && !_app.quitting()) {
        const Step& step = _steps[_next];
        if (!run(step)) {
            ++_framesInStep;
            return;
        }
        if (finished()) return;  // the step failed
        _print("automation: ok " + std::to_string(step.line) + " " + describe(step));
        ++_next;
        _framesInStep = 0;
    }
}

bool AutomationScript::run(const Step& step) {
    switch (step.kind) {
        case Kind::WaitEvent:
            if (_seen.count(step.text)) return true;
            if (_framesInStep >= step.number) fail(step, "not delivered within " + std::to_string(step.number) + " frames");
            return false;
        case Kind::WaitFrames:
            return _framesInStep >= step.number;
        case Kind::ExpectEvent:
            if (!_seen.count(step.text)) fail(step, "not delivered");
            return true;
        case Kind::ExpectObject: {
            auto* obj = find(*_app.stage(), step.text);
            if (!obj) fail(step, "no such object");
            else if (!obj->visible() || !obj->stage()) fail(step, "not visible");
            return true;
        }
        case Kind::Tap: {
            auto* obj = find(*_app.stage(), step.text);
            if (!obj) {
                fail(step, "no such object");
                return true;
            }
            const auto bounds = obj->getBounds(_app.stage().get());
            const double x = bounds.x + bounds.width / 2, y = bounds.y + bounds.height / 2;
            _app.stage()->handleInput(runtime::input::PointerDown{0, x, y, runtime::input::PointerKind::Touch});
            _app.stage()->handleInput(runtime::input::PointerUp{0, x, y, runtime::input::PointerKind::Touch});
            return true;
        }
        case Kind::Screenshot:
            if (!_screenshot || !_screenshot(step.text)) fail(step, "could not write the picture");
            else _print("automation: screenshot " + step.text);
            return true;
        case Kind::TraceEvents:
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

}  // namespace core
