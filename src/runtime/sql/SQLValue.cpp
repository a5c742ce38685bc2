/*
 * Converts SQL values to and from JSON and reads them as numbers. Only scalars and binary data can
 * come in from JSON; objects and arrays are refused.
 */
#include "runtime/sql/SQLValue.h"

#include <limits>
#include <stdexcept>

namespace runtime {

SQLValue SQLValue::fromJson(const nlohmann::ordered_json& j) {
    using V = nlohmann::ordered_json::value_t;
    switch (j.type()) {
        case V::null: return {};
        case V::boolean: return SQLValue(j.get<bool>());
        case V::number_integer: return SQLValue(static_cast<long long>(j.get<std::int64_t>()));
        // The JSON parser stores non-negative integers as unsigned, so ordinary positive numbers
        // arrive here too. 9223372036854775807 still fits; 9223372036854775808 throws rather than
        // wrapping to a negative number.
        case V::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw std::invalid_argument("SQL parameter: integer out of the 64-bit signed range");
            return SQLValue(static_cast<long long>(u));
        }
        case V::number_float: return SQLValue(j.get<double>());
        case V::string: return SQLValue(j.get<std::string>());
        case V::binary: return SQLValue(Blob(j.get_binary().begin(), j.get_binary().end()));
        default: throw std::invalid_argument("SQL parameter: objects and arrays have no column value");
    }
}

// Text is not parsed: "12" gives 0, as do null and blobs. Integers beyond 2^53 may lose their
// lowest digits in the double.
double SQLValue::toNumber() const {
    if (auto* i = std::get_if<std::int64_t>(&_v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&_v)) return *d;
    return 0;
}

nlohmann::ordered_json SQLValue::toJson() const {
    switch (type()) {
        case SQLType::Null: return nullptr;
        case SQLType::Integer: return asInteger();
        case SQLType::Real: return asReal();
        case SQLType::Text: return asText();
        // Kept as JSON binary, not text, so fromJson() turns it back into a blob.
        case SQLType::Blob: return nlohmann::ordered_json::binary(asBlob());
    }
    return nullptr;
}

}  // namespace runtime
