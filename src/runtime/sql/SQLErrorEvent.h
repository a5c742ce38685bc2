#pragma once
#include "runtime/events/Event.h"
#include "runtime/sql/SQLError.h"

namespace runtime {

// Failure of an asynchronous connection operation or statement.
class SQLErrorEvent : public Event {
public:
    static constexpr const char* ERROR = "error";

    explicit SQLErrorEvent(SQLError error) : Event(ERROR), _error(std::move(error)) {}

    const SQLError& error() const { return _error; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<SQLErrorEvent>(_error); }

private:
    SQLError _error;
};

}  // namespace runtime
