#pragma once
#include <memory>
#include <string>

namespace runtime {
class Application;
class Library;
}

namespace core {

// The app package's interface art (the launch image, buttons, the
// preferences button...), read once per application into its application
// domain, so that screens make its symbols by name.
class InterfaceLibrary {
public:
    InterfaceLibrary() = delete;

    // The folder under the package's assets folder.
    static constexpr const char* FOLDER = "ui";

    // Loads the art unless the application has it already; a library that
    // cannot be read is logged and the app goes on without it. Returns it.
    static std::shared_ptr<const runtime::Library> ensureLoaded(runtime::Application& app);
};

}  // namespace core
