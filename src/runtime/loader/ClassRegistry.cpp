/*
 * Maps symbol names to factories in one process-wide registry, made on the first getInstance()
 * call. Nothing here locks, so calls from several threads need ordering from outside.
 */
#include "runtime/loader/ClassRegistry.h"

#include <stdexcept>

namespace runtime {

namespace {
std::unique_ptr<ClassRegistry>& instance() {
    static std::unique_ptr<ClassRegistry> r;
    return r;
}
}  // namespace

ClassRegistry& ClassRegistry::getInstance() {
    auto& r = instance();
    if (!r) r.reset(new ClassRegistry());
    return *r;
}

// Drops every registration; the next getInstance() starts with an empty registry.
void ClassRegistry::destroySingleton() { instance().reset(); }

void ClassRegistry::registerClass(const std::string& symbol, Factory factory) {
    if (symbol.empty()) throw std::invalid_argument("ClassRegistry: a class needs a symbol name");
    if (!factory) throw std::invalid_argument("ClassRegistry: the class for \"" + symbol + "\" has no factory");
    _factories[symbol] = std::move(factory);
}

void ClassRegistry::unregisterClass(const std::string& symbol) { _factories.erase(symbol); }

// The pointer leads into the map, so it is good only until the symbol is unregistered or the
// registry destroyed.
const ClassRegistry::Factory* ClassRegistry::factoryFor(const std::string& symbol) const {
    auto it = _factories.find(symbol);
    return it == _factories.end() ? nullptr : &it->second;
}

ClassRegistry::Registration::Registration(std::string symbol, Factory factory) : _symbol(std::move(symbol)) {
    // Reads _symbol because the parameter has been moved from.
    getInstance().registerClass(_symbol, std::move(factory));
}

ClassRegistry::Registration::~Registration() { getInstance().unregisterClass(_symbol); }

}  // namespace runtime
