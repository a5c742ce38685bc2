/*
 * Filters log messages by level, writes the kept ones as single lines and, in preview, also sends
 * them over the event dispatcher. The public level methods all end in write, while simpleLog
 * bypasses the threshold and depends on debug mode instead.
 */
#include "story/utils/AppDebugger.h"

#include "runtime/core/Attachments.h"
#include "runtime/core/Log.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/LoggingEvent.h"
#include "story/model/PveConfig.h"

namespace story {

std::unique_ptr<AppDebugger> AppDebugger::_instance;

AppDebugger& AppDebugger::getInstance() {
    if (!_instance) {
        _instance = std::make_unique<AppDebugger>(runtime::SingletonKey<AppDebugger>());
        runtime::Attachments::attach(_instance.get(), "AppDebugger", destroySingleton, runtime::Attachments::Ends::withItsOwner);
    }
    return *_instance;
}

// The chosen log level goes with the instance; the next getInstance starts again from the default.
void AppDebugger::destroySingleton() {
    if (!_instance) return;
    runtime::Attachments::detach(_instance.get());
    _instance.reset();
}

void AppDebugger::write(int level, std::string_view message, std::string_view origin, std::string_view errorId) {
    // Filters for both outputs, so a message below the threshold does not reach the preview
    // listeners either.
    if (level < _logLevel) return;
    std::string line;
    // The 4 is the length of " :: ".
    line.reserve(origin.size() + message.size() + 4);
    line.append(origin).append(" :: ").append(message);
    runtime::logLine(line);
    if (PveConfig::getInstance().isPreview()) {
        // A level outside the label table gets an empty label instead of reading past its end.
        const auto label = level >= 0 && level < static_cast<int>(LogLevels::LABELS.size())
                               ? LogLevels::LABELS[static_cast<std::size_t>(level)]
                               : std::string_view{};
        LoggingEvent event(LoggingEvent::MESSAGE, std::string(message), std::string(origin), level, std::string(label),
                           std::string(errorId));
        CentralEventDispatcher::getInstance().dispatchEvent(event);
    }
}

void AppDebugger::simpleLog(std::optional<std::string_view> origin, std::string_view message) {
    if (!PveConfig::getInstance().debugMode()) return;
    // Missing and empty differ: an empty origin still writes the message, a missing one drops it.
    if (!origin) {
        runtime::logLine("log error");
        return;
    }
    std::string line(*origin);
    line.append(" SimpleLog: ").append(message);
    runtime::logLine(line);
}

}  // namespace story
