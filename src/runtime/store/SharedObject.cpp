/*
 * Keeps named JSON stores in memory and hands out one shared object per name. getLocal() creates a
 * store, loads its file and registers it; later calls for that name return the same object. Reads
 * and writes then work on the JSON object in memory, and nothing reaches the disk until flush() is
 * called. _data has to stay a JSON object, because the accessors address it by key.
 */
#include "runtime/store/SharedObject.h"

#include <cmath>
#include <map>
#include <mutex>

#include "runtime/core/Log.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/fs/FileError.h"

namespace runtime {

// Defined only here, so code elsewhere cannot create one and has to go through getLocal(),
// although the constructor is public for std::make_shared.
struct SharedObject::Key {};

namespace {
// Guards g_open; the accessors of a store take no lock.
std::mutex g_mutex;
std::map<std::string, std::shared_ptr<SharedObject>, std::less<>> g_open;

// Not derived from std::exception, so load() can tell it from parser errors and catch it
// separately.
struct TooDeep {};
}  // namespace

// The lock is held while the file is loaded, so two threads asking for a new name at once get the
// same object and the file is read once.
std::shared_ptr<SharedObject> SharedObject::getLocal(const std::string& name) {
    File::checkPlainName(name);
    std::lock_guard lock(g_mutex);
    if (auto it = g_open.find(name); it != g_open.end()) return it->second;
    File file = DeviceFolders::applicationStorageDirectory().resolveName("stores").resolveName(name + ".json");
    auto store = std::make_shared<SharedObject>(Key{}, name, std::move(file));
    store->load();
    // Registered only after load() has returned, so the map holds no half-loaded store.
    g_open.emplace(name, store);
    return store;
}

// A caller still holding a store keeps it alive, but a later getLocal() builds a separate object
// from the file, and the two no longer see each other's changes.
void SharedObject::closeAll() {
    std::lock_guard lock(g_mutex);
    g_open.clear();
}

SharedObject::SharedObject(const Key&, std::string name, File file) : _name(std::move(name)), _file(std::move(file)) {}

void SharedObject::load() {
    std::string problem;
    try {
        // The size is checked first so that an oversized file is never read into memory.
        if (_file.size() > MAX_FILE_BYTES) {
            problem = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        } else if (auto text = _file.read()) {
            // The callback sees the depth of each element while parsing, and the throw stops the
            // parser right there. A value directly in the top-level object has depth 1, so values
            // at depth 64 pass and one at depth 65 ends the load.
            Json parsed = Json::parse(*text, [](int depth, Json::parse_event_t, Json&) {
                if (depth > MAX_DEPTH) throw TooDeep{};
                return true;
            });
            // A valid document such as [1, 2] is refused too, since the setters could not store a
            // key in it.
            if (parsed.is_object()) _data = std::move(parsed);
            else problem = "the top level is not an object";
        }
    } catch (const TooDeep&) {
        problem = "nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Also reached when read() gave no text: the store then starts empty, with nothing logged or
    // moved.
    if (problem.empty()) return;
    _data = Json::object();
    logLine("[ SharedObject ] store \"" + _name + "\" could not be read (" + problem + "); starting empty");
    // Keep the damaged file for diagnosis; the next flush writes a good one.
    _file.moveTo(_file.parent().resolveName(_file.name() + ".damaged"), MoveMode::Replace);
}

// The pointer leads into _data and holds only until the store is next changed.
const SharedObject::Json* SharedObject::find(std::string_view key) const {
    auto it = _data.find(std::string(key));
    return it == _data.end() ? nullptr : &*it;
}

bool SharedObject::has(std::string_view key) const { return find(key) != nullptr; }

bool SharedObject::isNull(std::string_view key) const {
    const Json* v = find(key);
    return !v || v->is_null();
}

std::optional<std::int64_t> SharedObject::getInt(std::string_view key) const {
    const Json* v = find(key);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_unsigned()) return static_cast<std::int64_t>(v->get<std::uint64_t>());
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 3.0 is read as 3, while 3.5 gives nullopt. The bound lies just below 2^63, about
        // 9.223e18, because casting a larger double to a 64-bit integer is undefined.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// Integers are accepted as well, so a stored 7 reads as 7.0; a boolean is not a number here.
std::optional<double> SharedObject::getNumber(std::string_view key) const {
    const Json* v = find(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<bool> SharedObject::getBool(std::string_view key) const {
    const Json* v = find(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> SharedObject::getText(std::string_view key) const {
    const Json* v = find(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// Returns a copy, so changing it leaves the store alone. A stored null comes back as a JSON null,
// and only a missing key gives nullopt.
std::optional<SharedObject::Json> SharedObject::getJson(std::string_view key) const {
    const Json* v = find(key);
    if (!v) return std::nullopt;
    return *v;
}

// The setters create a missing key at the end or overwrite an existing one in its place, whatever
// type it held before.
void SharedObject::set(std::string_view key, std::int64_t value) { _data[std::string(key)] = value; }
void SharedObject::set(std::string_view key, double value) { _data[std::string(key)] = value; }
void SharedObject::set(std::string_view key, bool value) { _data[std::string(key)] = value; }
void SharedObject::set(std::string_view key, std::string_view value) { _data[std::string(key)] = std::string(value); }
// The key stays: has() answers true and isNull() true, whereas after remove() has() answers false.
void SharedObject::setNull(std::string_view key) { _data[std::string(key)] = nullptr; }
void SharedObject::setJson(std::string_view key, Json value) { _data[std::string(key)] = std::move(value); }
void SharedObject::remove(std::string_view key) { _data.erase(std::string(key)); }
void SharedObject::clear() { _data = Json::object(); }

// The text is written on a single line without indentation, and non-ASCII characters are kept as
// they are. Exceptions from dumping or writing end here and become false, so a caller has to check
// the result to notice a failed save.
bool SharedObject::flush() {
    try {
        // Invalid UTF-8 in a text is replaced rather than failing the write.
        _file.write(_data.dump(-1, ' ', false, Json::error_handler_t::replace));
        return true;
    } catch (const std::exception& e) {
        logLine("[ SharedObject ] flush of store \"" + _name + "\" failed: " + e.what());
        return false;
    }
}

}  // namespace runtime
