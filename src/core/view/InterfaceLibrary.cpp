#include "core/view/InterfaceLibrary.h"

#include <exception>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/Loader.h"

namespace core {

std::shared_ptr<const runtime::Library> InterfaceLibrary::ensureLoaded(runtime::Application& app) {
    auto& domain = app.service<runtime::ApplicationDomain>();
    const std::string location = runtime::Loader::packageRoot() + "/" + FOLDER;
    for (auto& library : domain.libraries())
        if (library->location() == location) return library;
    try {
        // Read on the loop at start: the first frame already shows its art.
        // Its large pictures (the launch image) are not on that frame, so
        // they decode beside it.
        runtime::Library::LoadOptions options;
        options.decodeImagesInBackground = true;
        std::shared_ptr<const runtime::Library> library = runtime::Library::open(location, options);
        domain.addLibrary(library);
        return library;
    } catch (const std::exception& e) {
        runtime::logLine(std::string("[ InterfaceLibrary ] ") + e.what());
        return nullptr;
    }
}

}  // namespace core
