#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "runtime/display/DisplayObject.h"

namespace runtime {

// C++ classes for library symbols by linkage name. A library that makes a
// symbol with a registered class builds the symbol on an instance of that
// class: a MovieClip subclass gets the symbol's timeline before its own
// constructor body runs, a Sprite subclass gets the first frame.
class ClassRegistry {
public:
    using Factory = std::function<DisplayObjectPtr()>;

    static ClassRegistry& getInstance();
    static void destroySingleton();

    void registerClass(const std::string& symbol, Factory factory);
    template <class T>
    void registerClass(const std::string& symbol) {
        registerClass(symbol, [] { return std::make_shared<T>(); });
    }
    void unregisterClass(const std::string& symbol);
    bool hasClass(const std::string& symbol) const { return _factories.count(symbol) != 0; }
    // nullptr when no class is registered for the symbol.
    const Factory* factoryFor(const std::string& symbol) const;

    // Registers a class for as long as it lives (tests, plug-ins).
    class Registration {
    public:
        Registration(std::string symbol, Factory factory);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        std::string _symbol;
    };

private:
    ClassRegistry() = default;
    std::unordered_map<std::string, Factory> _factories;
};

}  // namespace runtime
