#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/sql/SQLRow.h"
#include "runtime/sql/SQLValue.h"

namespace mobile {

// A table record: the table's name, its column-info list, and the values of
// one row in fields named like the columns. The statement builders of the
// access objects read all three.
//
// A column-info entry is one of:
//   {name, type}              a column ("TEXT", "INTEGER", or "NA" for a
//                             field that is not stored; a type may carry
//                             constraints, "INTEGER PRIMARY KEY ...")
//   {name, type, expression}  a column whose value in a generic insert is
//                             the SQL expression instead of a parameter
//   {constraint}              a table constraint, used only by CREATE TABLE
//
// C++ has no fields by name, so each record lists its fields with a getter
// and a setter (fields()); the column names of a record come from its own
// code, never from outside data.
class DBTableDO {
public:
    static constexpr const char* DB_DATA_TYPE_STRING = "TEXT";
    static constexpr const char* DB_DATA_TYPE_INT = "INTEGER";
    static constexpr const char* DB_DATA_TYPE_NA = "NA";
    static constexpr const char* PRIMARY_KEY_AUTOINCREMENT = " PRIMARY KEY AUTOINCREMENT";

    using ColumnEntry = std::vector<std::string>;
    using ColumnInfo = std::vector<ColumnEntry>;

    struct Field {
        std::string name;
        std::function<runtime::SQLValue(const DBTableDO&)> get;
        std::function<void(DBTableDO&, const runtime::SQLValue&)> set;
        // Its value never appears in a text form (tokens, keys, passwords).
        bool secret = false;
    };
    using Fields = std::vector<Field>;

    virtual ~DBTableDO() = default;

    virtual const ColumnInfo& columnInfo() const;
    virtual const std::string& tableName() const;
    virtual const Fields& fields() const;

    // The key entry every table of the app starts with: an autoincrement
    // integer whose insert value is the key of the newest row, which makes
    // INSERT OR REPLACE a single-row upsert.
    static ColumnEntry singleRowKey(const std::string& key, const std::string& table);
    // The entry's type is "NA" (a field that is not stored).
    static bool isNotStored(const ColumnEntry& entry) { return entry.size() >= 2 && entry[1] == DB_DATA_TYPE_NA; }
    // A column entry (two or three elements) of a stored column.
    static bool isStoredColumn(const ColumnEntry& entry) { return entry.size() >= 2 && !isNotStored(entry); }

    bool hasField(const std::string& name) const { return findField(name) != nullptr; }
    // Null for a name that is no field.
    runtime::SQLValue getField(const std::string& name) const;
    // False for a name that is no field.
    bool setField(const std::string& name, const runtime::SQLValue& value);

    // Copies the row's value of every stored column that the record has as
    // a field; other fields keep their values.
    virtual void initFromDB(const runtime::SQLRow& row);
    // Copies the field of every column entry, stored or "NA", into other.
    void copyInto(DBTableDO& other) const;
    // "{", one "name: 'value'" line per entry that is a field, "}". Secret
    // fields show "********" when they hold a value.
    std::string toString() const;

    // Field builders over a member of a record class.
    template <class R>
    static Field field(const char* name, std::string R::*member, bool secret = false) {
        return {name, [member](const DBTableDO& r) { return runtime::SQLValue(static_cast<const R&>(r).*member); },
                [member](DBTableDO& r, const runtime::SQLValue& v) { static_cast<R&>(r).*member = toText(v); }, secret};
    }
    template <class R>
    static Field field(const char* name, std::optional<std::string> R::*member, bool secret = false) {
        return {name,
                [member](const DBTableDO& r) {
                    const auto& v = static_cast<const R&>(r).*member;
                    return v ? runtime::SQLValue(*v) : runtime::SQLValue();
                },
                [member](DBTableDO& r, const runtime::SQLValue& v) { static_cast<R&>(r).*member = toOptionalText(v); }, secret};
    }
    template <class R>
    static Field field(const char* name, std::int32_t R::*member) {
        return {name, [member](const DBTableDO& r) { return runtime::SQLValue(static_cast<const R&>(r).*member); },
                [member](DBTableDO& r, const runtime::SQLValue& v) { static_cast<R&>(r).*member = toInt32(v); }};
    }
    // A real field: NaN stands for "no value" and is stored as null.
    template <class R>
    static Field field(const char* name, double R::*member) {
        return {name, [member](const DBTableDO& r) { return fromReal(static_cast<const R&>(r).*member); },
                [member](DBTableDO& r, const runtime::SQLValue& v) { static_cast<R&>(r).*member = toReal(v); }};
    }
    template <class R>
    static Field field(const char* name, bool R::*member) {
        return {name, [member](const DBTableDO& r) { return runtime::SQLValue(static_cast<const R&>(r).*member); },
                [member](DBTableDO& r, const runtime::SQLValue& v) { static_cast<R&>(r).*member = toBool(v); }};
    }

    // Column values as field types: numbers become decimal text, null the
    // empty text (or none); texts that are no number read 0.
    static std::string toText(const runtime::SQLValue& v);
    static std::optional<std::string> toOptionalText(const runtime::SQLValue& v);
    static std::int32_t toInt32(const runtime::SQLValue& v);
    static double toReal(const runtime::SQLValue& v);
    static bool toBool(const runtime::SQLValue& v);
    static runtime::SQLValue fromReal(double v);

protected:
    const Field* findField(const std::string& name) const;
};

}  // namespace mobile
