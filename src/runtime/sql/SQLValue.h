#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace runtime {

// The storage classes of SQLite.
enum class SQLType { Null, Integer, Real, Text, Blob };

// One value bound to a parameter or read from a result column.
class SQLValue {
public:
    using Blob = std::vector<std::uint8_t>;

    SQLValue() = default;
    SQLValue(std::nullptr_t) {}
    SQLValue(int v) : _v(static_cast<std::int64_t>(v)) {}
    SQLValue(unsigned v) : _v(static_cast<std::int64_t>(v)) {}
    SQLValue(long v) : _v(static_cast<std::int64_t>(v)) {}
    SQLValue(long long v) : _v(static_cast<std::int64_t>(v)) {}
    SQLValue(unsigned long v) : _v(static_cast<std::int64_t>(v)) {}
    SQLValue(bool v) : _v(static_cast<std::int64_t>(v ? 1 : 0)) {}
    SQLValue(double v) : _v(v) {}
    SQLValue(std::string v) : _v(std::move(v)) {}
    SQLValue(const char* v) : _v(std::string(v ? v : "")) {}
    SQLValue(Blob v) : _v(std::move(v)) {}

    // Loose data: null, booleans (as 0 or 1), numbers, texts and binary
    // values. Objects, arrays and integers beyond 64 signed bits have no
    // column form and throw std::invalid_argument.
    static SQLValue fromJson(const nlohmann::ordered_json& j);

    SQLType type() const { return static_cast<SQLType>(_v.index()); }
    bool isNull() const { return type() == SQLType::Null; }

    // Typed reads; a read of another type throws std::bad_variant_access.
    std::int64_t asInteger() const { return std::get<std::int64_t>(_v); }
    double asReal() const { return std::get<double>(_v); }
    const std::string& asText() const { return std::get<std::string>(_v); }
    const Blob& asBlob() const { return std::get<Blob>(_v); }

    // Integers and reals as a number, anything else as 0.
    double toNumber() const;
    // Blobs become binary JSON values.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SQLValue& o) const = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> _v;
};

}  // namespace runtime
