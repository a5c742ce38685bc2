#pragma once
#include <functional>

#include "runtime/sql/SQLError.h"
#include "runtime/sql/SQLResult.h"

namespace runtime {

// Callbacks for one operation in place of its events: an outcome whose
// callback is set goes to it and sends no event; an outcome without one is
// sent as the usual "result"/"open"/... or "error" event. Connection
// operations pass an empty result.
struct SQLResponder {
    std::function<void(const SQLResult&)> result;
    std::function<void(const SQLError&)> error;
};

}  // namespace runtime
