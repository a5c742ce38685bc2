#pragma once
#include <memory>

#include "runtime/events/Event.h"
#include "runtime/sql/SQLResult.h"

namespace runtime {

// Success of a connection operation or of a statement. A "result" event
// carries the result it announces; the others carry none.
class SQLEvent : public Event {
public:
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* BEGIN = "begin";
    static constexpr const char* COMMIT = "commit";
    static constexpr const char* ROLLBACK = "rollback";
    static constexpr const char* RESULT = "result";
    static constexpr const char* CANCEL = "cancel";

    explicit SQLEvent(std::string type, std::shared_ptr<const SQLResult> result = nullptr)
        : Event(std::move(type)), _result(std::move(result)) {}

    const std::shared_ptr<const SQLResult>& result() const { return _result; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<SQLEvent>(type(), _result); }

private:
    std::shared_ptr<const SQLResult> _result;
};

}  // namespace runtime
