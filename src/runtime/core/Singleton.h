#pragma once
// Shared pieces of the app's singletons: a passkey that only getInstance()
// can make, so constructing one elsewhere fails to compile, and the fixed
// misuse text for the paths that can still reach it at run time.
#include <stdexcept>
#include <string>

namespace runtime {

template <class T>
class SingletonKey {
    friend T;
    SingletonKey() = default;
};

inline std::string singletonErrorText(const std::string& className) {
    return className + " is a singleton class and should only be instantiated via its static getInstance() method";
}

class SingletonError : public std::runtime_error {
public:
    explicit SingletonError(const std::string& className) : std::runtime_error(singletonErrorText(className)) {}
};

}  // namespace runtime
