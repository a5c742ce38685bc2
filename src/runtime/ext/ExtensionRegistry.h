#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace runtime {

class ExtensionContext;

// Which extension ids have a desktop implementation, and how to make one.
class ExtensionRegistry {
public:
    // Makes a context for a context type; may throw std::runtime_error when
    // the implementation cannot start.
    using Factory = std::function<std::shared_ptr<ExtensionContext>(const std::string& contextType)>;

    static ExtensionRegistry& getInstance();

    // Replaces an earlier registration of the same id.
    void registerExtension(const std::string& extensionID, Factory factory);
    void unregisterExtension(const std::string& extensionID);
    bool has(const std::string& extensionID) const { return _factories.count(extensionID) > 0; }
    // The factory for an id, or nullptr.
    const Factory* factory(const std::string& extensionID) const;

private:
    ExtensionRegistry() = default;
    std::map<std::string, Factory> _factories;
};

}  // namespace runtime
