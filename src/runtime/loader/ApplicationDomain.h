#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/loader/Library.h"

namespace runtime {

// The symbols an application can make by name: those of every library it
// has loaded, searched in load order (the first library with a name wins).
class ApplicationDomain {
public:
    explicit ApplicationDomain(Application& app) {}
    // The domain of the current application; throws std::logic_error without one.
    static ApplicationDomain& current();

    void addLibrary(std::shared_ptr<const Library> library);
    void removeLibrary(const Library* library);
    const std::vector<std::shared_ptr<const Library>>& libraries() const { return _libraries; }

    bool hasDefinition(const std::string& name) const;
    // Throws std::invalid_argument for a name no library has.
    SymbolClass getDefinition(const std::string& name) const;
    DisplayObjectPtr instantiate(const std::string& name) const { return getDefinition(name).create(); }
    // Lets go of a bitmap symbol's decoded pixels (Library::releaseImage).
    void releaseImage(const std::string& name) const;

private:
    std::vector<std::shared_ptr<const Library>> _libraries;
};

}  // namespace runtime
