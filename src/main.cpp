// Entry point of the program: parses the runtime flags, opens the window (or
// its headless stand-in), starts the app and runs the frame loop.
#include <cstdio>
#include <exception>

#include "ane/AndroidANE.h"
#include "runtime/core/Application.h"
#include "runtime/render/Window.h"
#include "core/Main.h"

int main(int argc, char** argv) {
    runtime::AppOptions options;
    try {
        options = runtime::parseAppOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pivvora: %s\n", e.what());
        return 2;
    }
    runtime::Application app(options);
    // The Android helper's keep-awake calls have a desktop side; the other
    // extensions have none here and report themselves unsupported.
    ane::AndroidANE::registerDesktopImplementation();
    try {
        runtime::Window window(app);
        auto entry = core::Main::launch(app);
        return app.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pivvora: %s\n", e.what());
        return 1;
    }
}
