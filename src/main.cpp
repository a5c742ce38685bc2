// Entry point of the program: parses the runtime flags, the settings
// (--set key=value) and an optional automation script (--script FILE), opens
// the window (or its headless stand-in), starts the app and runs the frame
// loop.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ane/AndroidANE.h"
#include "core/anx/trackers/TrackerExtension.h"
#include "core/Main.h"
#include "core/debug/AutomationScript.h"
#include "core/debug/LiveReport.h"
#include "core/settings/AppConfig.h"
#include "core/settings/Settings.h"
#include "ane/VideoANE.h"
#include "ane/WebViewANE.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "runtime/core/AppIdentity.h"
#include "runtime/core/Application.h"
#include "runtime/render/Window.h"

namespace {

// Takes "--script FILE" out of args; nullopt when it is not there.
std::optional<std::string> takeScript(std::vector<std::string>& args) {
    std::optional<std::string> script;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--script") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) throw std::invalid_argument("--script needs a file");
        script = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    return script;
}

void writePasses(const runtime::Application& app, const std::string& path) {
    std::ofstream out(path);
    char line[64];
    for (const auto& pass : app.passes()) {
        std::snprintf(line, sizeof line, "%s %.3f\n", pass.frame ? "frame" : "between", pass.at);
        out << line;
    }
    if (!out) std::fprintf(stderr, "pivvora: cannot write the loop's passes to %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures (rasters, textures) are large and short-lived; a fixed mmap
    // threshold gives each back to the system when it is freed, where the
    // default would raise the threshold past them and keep their pages.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Whoever reads the output through a file or a pipe sees each line as it
    // happens, not all of them at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    runtime::AppOptions options;
    std::vector<core::AutomationScript::Step> steps;
    bool scripted = false;
    try {
        options = runtime::parseAppOptions(argc, argv);
        if (std::string problem = core::Settings::applyArguments(options.args); !problem.empty())
            throw std::invalid_argument(problem);
        if (auto script = takeScript(options.args)) {
            steps = core::AutomationScript::load(*script);
            scripted = true;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pivvora: %s\n", e.what());
        return 2;
    }
    runtime::AppIdentity::set(core::AppConfig::identity());
    runtime::Application app(options);
    // For a watcher of the running app (a benchmark): the time of each loop
    // pass, written at exit, one line each.
    const std::string passesFile = core::Settings::get("debug.loop_passes_file", "");
    if (!passesFile.empty()) app.keepPasses(1 << 16);
    // The Android helper's keep-awake calls have a desktop side, and so do
    // the web view (the system's browser) and the attribution and engagement
    // extensions (posts to endpoints the settings name); the other
    // extensions have none here and report themselves unsupported.
    ane::AndroidANE::registerDesktopImplementation();
    ane::WebViewANE::registerDesktopImplementation();
    core::TrackerExtension::registerAppExtensions();
    // The video extension's desktop side plays story videos full screen;
    // "video.player=in-app" leaves it out, so the in-app player plays them.
    if (core::Settings::get("video.player", "native") != "in-app") ane::VideoANE::registerDesktopImplementation();
    story::NativeVideoPlayer::setBridge(&ane::VideoANE::getInstance());
    try {
        runtime::Window window(app);
        // The script watches the bus from before the first start-up event.
        std::unique_ptr<core::AutomationScript> automation;
        if (scripted)
            automation = std::make_unique<core::AutomationScript>(
                app, std::move(steps), [&window](const std::string& path) { return window.saveScreenshot(path); });
        auto entry = core::Main::launch(app);
        const int status = app.run();
        automation.reset();
        if (!passesFile.empty()) writePasses(app, passesFile);
        entry.reset();
        // A debug build says what the teardown left alive.
        if (const std::string left = core::liveReport(); !left.empty()) std::fputs(left.c_str(), stderr);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pivvora: %s\n", e.what());
        return 1;
    }
}
