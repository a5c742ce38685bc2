#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Singleton.h"
#include "story/model/enumerators/LogLevels.h"

namespace story {

// The story engine's levelled log. Lines go to the runtime's debug output
// (and, in authoring preview, to the story bus as logging events); below the
// threshold a message costs nothing but the caller's text.
class AppDebugger {
public:
    explicit AppDebugger(runtime::SingletonKey<AppDebugger>) {}
    static AppDebugger& getInstance();
    static void destroySingleton();

    int logLevel() const { return _logLevel; }
    void setLogLevel(int level) { _logLevel = level; }
    // Lets callers skip building long diagnostic texts nobody will see.
    bool isLogged(int level) const { return level >= _logLevel; }

    void log(std::string_view message, std::string_view origin = {}) { write(LogLevels::LOG, message, origin, {}); }
    void debug(std::string_view message, std::string_view origin = {}) { write(LogLevels::DEBUG, message, origin, {}); }
    void component(std::string_view message, std::string_view origin = {}, std::string_view errorId = {}) {
        write(LogLevels::COMPONENT, message, origin, errorId);
    }
    void info(std::string_view message, std::string_view origin = {}) { write(LogLevels::INFO, message, origin, {}); }
    void warn(std::string_view message, std::string_view origin = {}, std::string_view errorId = {}) {
        write(LogLevels::WARN, message, origin, errorId);
    }
    void error(std::string_view message, std::string_view origin = {}, std::string_view errorId = {}) {
        write(LogLevels::ERROR, message, origin, errorId);
    }
    void fatal(std::string_view message, std::string_view origin = {}, std::string_view errorId = {}) {
        write(LogLevels::FATAL, message, origin, errorId);
    }

    // Debug-mode only, whatever the threshold; no origin writes "log error".
    void simpleLog(std::optional<std::string_view> origin, std::string_view message);

private:
    void write(int level, std::string_view message, std::string_view origin, std::string_view errorId);

    int _logLevel = LogLevels::LOG;
    static std::unique_ptr<AppDebugger> _instance;
};

}  // namespace story
