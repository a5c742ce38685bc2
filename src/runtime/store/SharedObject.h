#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/fs/File.h"

namespace runtime {

// A named, persistent key-value store, like the platform's local shared
// object. Values are typed (integer, number, flag, text, null, JSON object
// or array) and kept in memory; flush() writes the whole store atomically
// to "stores/NAME.json" in the app storage folder.
//
// A store file that cannot be read back (cut short by a crash, garbage, too
// large or too deep) is logged, kept aside as "NAME.json.damaged" and the
// store starts empty: a damaged file never stops the app.
class SharedObject {
public:
    using Json = nlohmann::ordered_json;

    // The store of that name, opened on first use and shared afterwards.
    // The name must be a plain file name (PathError otherwise).
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);
    // Forgets every open store (unflushed changes are lost); the next
    // getLocal reads the file again. For tests and folder changes.
    static void closeAll();

    const std::string& name() const { return _name; }
    const File& file() const { return _file; }

    bool has(std::string_view key) const;
    // Missing keys and null values.
    bool isNull(std::string_view key) const;

    // Typed reads; nullopt when the key is missing or holds another type.
    // getInt also takes a number with no fraction (stores written by other
    // code may keep counters as numbers).
    std::optional<std::int64_t> getInt(std::string_view key) const;
    std::optional<double> getNumber(std::string_view key) const;
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::string> getText(std::string_view key) const;
    // Any value, objects and arrays included.
    std::optional<Json> getJson(std::string_view key) const;

    void set(std::string_view key, std::int64_t value);
    void set(std::string_view key, int value) { set(key, static_cast<std::int64_t>(value)); }
    void set(std::string_view key, double value);
    void set(std::string_view key, bool value);
    void set(std::string_view key, std::string_view value);
    void set(std::string_view key, const char* value) { set(key, std::string_view(value)); }
    void set(std::string_view key, const std::string& value) { set(key, std::string_view(value)); }
    void setNull(std::string_view key);
    void setJson(std::string_view key, Json value);
    void remove(std::string_view key);
    void clear();

    // The whole store as one JSON object.
    const Json& data() const { return _data; }

    // Writes the store atomically. Logs and answers false on failure; the
    // values in memory stay as they are.
    bool flush();

    // Limits on reading a store file back.
    static constexpr std::size_t MAX_FILE_BYTES = 8 * 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;

    struct Key;  // construction only through getLocal
    SharedObject(const Key&, std::string name, File file);

private:
    void load();
    const Json* find(std::string_view key) const;

    std::string _name;
    File _file;
    Json _data = Json::object();
};

}  // namespace runtime
