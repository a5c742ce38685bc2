/*
 * Builds the what() text of a database failure from its three strings and keeps each one for
 * separate reading.
 */
#include "runtime/sql/SQLError.h"

namespace runtime {

namespace {
std::string describe(const std::string& operation, const std::string& details, const std::string& message) {
    return "SQLError: '" + message + "', details:'" + details + "', operation:'" + operation + "'";
}
}  // namespace

// The base is initialized first, so describe() reads the strings before they are moved from.
SQLError::SQLError(std::string operation, std::string details, std::string message, int errorID)
    : std::runtime_error(describe(operation, details, message)),
      _operation(std::move(operation)),
      _details(std::move(details)),
      _message(std::move(message)),
      _errorID(errorID) {}

}  // namespace runtime
