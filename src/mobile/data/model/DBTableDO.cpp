/*
 * Moves values between database rows, records and text without knowing the concrete record class.
 * The loops walk columnInfo() for order and look each name up in fields(), so a name must be
 * spelled alike in both lists. Values pass through SQLValue, and the conversions at the end decide
 * what null, out-of-range or malformed input becomes.
 */
#include "mobile/data/model/DBTableDO.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace mobile {

namespace {

// Whole numbers below 9.0e15, where a double is still exact and the cast cannot overflow, print
// without a fraction or exponent: 3.0 gives "3". Others get 17 significant digits, enough to read
// the same double back.
std::string numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

double textNumber(const std::string& s) {
    const char* begin = s.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return 0;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything but trailing blanks or tabs rejects the whole text: "12 " reads 12, "12px" reads 0.
    return *end == '\0' ? v : 0;
}

std::string valueText(const runtime::SQLValue& v) {
    switch (v.type()) {
        case runtime::SQLType::Null: return "null";
        case runtime::SQLType::Blob: return "[" + std::to_string(v.asBlob().size()) + " bytes]";
        default: return DBTableDO::toText(v);
    }
}

}  // namespace

const DBTableDO::ColumnInfo& DBTableDO::columnInfo() const {
    static const ColumnInfo none;
    return none;
}

const std::string& DBTableDO::tableName() const {
    static const std::string none;
    return none;
}

const DBTableDO::Fields& DBTableDO::fields() const {
    static const Fields none;
    return none;
}

// For key "id" in "meta" the expression selects the highest id. In an empty table it yields null,
// for which SQLite assigns a fresh key.
DBTableDO::ColumnEntry DBTableDO::singleRowKey(const std::string& key, const std::string& table) {
    return {key, std::string(DB_DATA_TYPE_INT) + PRIMARY_KEY_AUTOINCREMENT,
            "(SELECT " + key + " from " + table + " ORDER BY " + key + " DESC LIMIT 1)"};
}

const DBTableDO::Field* DBTableDO::findField(const std::string& name) const {
    // The returned pointer refers into the list, so fields() must return storage that outlives the
    // call, as the static lists do.
    for (const auto& f : fields())
        if (f.name == name) return &f;
    return nullptr;
}

runtime::SQLValue DBTableDO::getField(const std::string& name) const {
    const Field* f = findField(name);
    return f ? f->get(*this) : runtime::SQLValue();
}

bool DBTableDO::setField(const std::string& name, const runtime::SQLValue& value) {
    const Field* f = findField(name);
    if (!f) return false;
    f->set(*this, value);
    return true;
}

void DBTableDO::initFromDB(const runtime::SQLRow& row) {
    for (const auto& entry : columnInfo()) {
        if (!isStoredColumn(entry)) continue;
        const std::string& name = entry[0];
        // A column the query did not select leaves its member as it was, whereas a selected null
        // is passed to the setter.
        if (hasField(name) && row.has(name)) setField(name, row[name]);
    }
}

void DBTableDO::copyInto(DBTableDO& other) const {
    for (const auto& entry : columnInfo()) {
        if (entry.size() < 2 || !hasField(entry[0])) continue;
        // The other record converts with its own setter and ignores names it lacks, so the two
        // classes may differ: a real 2.5 arrives in an integer field as 2.
        other.setField(entry[0], getField(entry[0]));
    }
}

std::string DBTableDO::toString() const {
    std::string out = "{";
    bool first = true;
    for (const auto& entry : columnInfo()) {
        if (entry.empty()) continue;
        const Field* f = findField(entry[0]);
        if (!f) continue;
        runtime::SQLValue v = f->get(*this);
        // An empty or null secret is shown as such, which tells an unset value from a masked one.
        std::string text = f->secret && !v.isNull() && !toText(v).empty() ? "********" : valueText(v);
        if (!first) out += "\n";
        first = false;
        out += entry[0] + ": '" + text + "'";
    }
    return out + "}";
}

std::string DBTableDO::toText(const runtime::SQLValue& v) {
    switch (v.type()) {
        case runtime::SQLType::Null: return "";
        case runtime::SQLType::Integer: return std::to_string(v.asInteger());
        case runtime::SQLType::Real: return numberText(v.asReal());
        case runtime::SQLType::Text: return v.asText();
        case runtime::SQLType::Blob: return std::string(v.asBlob().begin(), v.asBlob().end());
    }
    return "";
}

std::optional<std::string> DBTableDO::toOptionalText(const runtime::SQLValue& v) {
    if (v.isNull()) return std::nullopt;
    return toText(v);
}

double DBTableDO::toReal(const runtime::SQLValue& v) {
    switch (v.type()) {
        // NaN keeps null distinct from 0 and turns back into null in fromReal.
        case runtime::SQLType::Null: return std::nan("");
        case runtime::SQLType::Integer: return static_cast<double>(v.asInteger());
        case runtime::SQLType::Real: return v.asReal();
        case runtime::SQLType::Text: return textNumber(v.asText());
        case runtime::SQLType::Blob: return 0;
    }
    return 0;
}

std::int32_t DBTableDO::toInt32(const runtime::SQLValue& v) {
    if (v.type() == runtime::SQLType::Integer) {
        auto i = v.asInteger();
        // Out-of-range values become 0 instead of wrapping: 3000000000 gives 0.
        if (i > INT32_MAX || i < INT32_MIN) return 0;
        return static_cast<std::int32_t>(i);
    }
    double d = toReal(v);
    // This check comes before the cast, which is undefined for NaN or values out of range. Null
    // arrives here as NaN and gives 0; 2.9 is cut to 2.
    if (!std::isfinite(d) || d > INT32_MAX || d < INT32_MIN) return 0;
    return static_cast<std::int32_t>(d);
}

bool DBTableDO::toBool(const runtime::SQLValue& v) {
    // Only the exact lower-case "true" counts as a word; other texts are true when they read as a
    // nonzero number.
    if (v.type() == runtime::SQLType::Text) return v.asText() == "true" || textNumber(v.asText()) != 0;
    double d = toReal(v);
    return std::isfinite(d) && d != 0;
}

runtime::SQLValue DBTableDO::fromReal(double v) {
    if (std::isnan(v)) return {};
    return runtime::SQLValue(v);
}

}  // namespace mobile
