/*
 * Keeps the loaded libraries in load order and answers a lookup by walking that list until one has
 * the name. The list shares ownership, so a library stays alive at least until it is removed.
 */
#include "runtime/loader/ApplicationDomain.h"

#include <algorithm>
#include <stdexcept>

namespace runtime {

ApplicationDomain& ApplicationDomain::current() {
    auto* app = Application::current();
    if (!app) throw std::logic_error("ApplicationDomain: no application is running");
    return app->service<ApplicationDomain>();
}

// Null is ignored, and a library already listed keeps its place. Pointers are compared, so one
// file opened twice counts as two libraries.
void ApplicationDomain::addLibrary(std::shared_ptr<const Library> library) {
    if (!library) return;
    if (std::find(_libraries.begin(), _libraries.end(), library) == _libraries.end()) _libraries.push_back(std::move(library));
}

void ApplicationDomain::removeLibrary(const Library* library) {
    std::erase_if(_libraries, [library](const std::shared_ptr<const Library>& l) { return l.get() == library; });
}

bool ApplicationDomain::hasDefinition(const std::string& name) const {
    return std::any_of(_libraries.begin(), _libraries.end(), [&](const auto& l) { return l->hasDefinition(name); });
}

SymbolClass ApplicationDomain::getDefinition(const std::string& name) const {
    for (auto& l : _libraries)
        if (l->hasDefinition(name)) return l->getDefinition(name);
    throw std::invalid_argument("no loaded clip library has a symbol named \"" + name + "\"");
}

// Stops at the first library with the name, the one getDefinition() uses; an unknown name is
// ignored instead of throwing.
void ApplicationDomain::releaseImage(const std::string& name) const {
    for (const auto& l : _libraries)
        if (l->hasDefinition(name)) return l->releaseImage(name);
}

}  // namespace runtime
