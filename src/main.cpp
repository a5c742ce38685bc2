// Entry point of the app: parses the runtime flags and runs the frame loop.
#include <cstdio>
#include <exception>

#include "runtime/core/Application.h"

int main(int argc, char** argv) {
    runtime::AppOptions options;
    try {
        options = runtime::parseAppOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pivvora: %s\n", e.what());
        return 2;
    }
    runtime::Application app(options);
    return app.run();
}
