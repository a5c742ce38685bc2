/*
 * Walks a parsed JSON document with small cursors, each holding a pointer to a value, the path
 * that led there and the context for messages. at() yields a cursor one step deeper with a longer
 * path, the typed readers check kind and range before they return, and a failed check goes through
 * fail(), which throws. The keyed readers combine has(), at() and a typed reader. Cursors own
 * neither the document nor the context, so both must outlive them.
 */
#include "runtime/loader/JsonCursor.h"

#include <cmath>

#include "runtime/loader/LibraryError.h"

namespace runtime {

// Working character by character keeps the ~ of an inserted ~1 from being escaped again: a/b~c
// becomes a~1b~0c.
std::string JsonCursor::escape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

void JsonCursor::fail(const std::string& problem) const {
    throw LibraryError(_ctx->file, _ctx->symbol, _path.empty() ? "/" : _path, problem);
}

const char* JsonCursor::typeName() const {
    switch (_j->type()) {
        case nlohmann::ordered_json::value_t::null: return "null";
        case nlohmann::ordered_json::value_t::object: return "an object";
        case nlohmann::ordered_json::value_t::array: return "an array";
        case nlohmann::ordered_json::value_t::string: return "a text";
        case nlohmann::ordered_json::value_t::boolean: return "a boolean";
        case nlohmann::ordered_json::value_t::number_float: return "a number";
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned: return "a whole number";
        default: return "a value of another kind";
    }
}

bool JsonCursor::has(const char* key) const {
    if (!_j->is_object()) return false;
    auto it = _j->find(key);
    return it != _j->end() && !it->is_null();
}

JsonCursor JsonCursor::at(const char* key) const {
    expectObject();
    auto it = _j->find(key);
    // Null counts as missing, as in has(). The cursor made here only carries the absent key's path
    // into the message; its value is the parent object, since there is no other to point at.
    if (it == _j->end() || it->is_null()) JsonCursor(*_j, _path + "/" + escape(key), *_ctx).fail("is missing");
    return JsonCursor(*it, _path + "/" + escape(key), *_ctx);
}

// Does no range check: the index must be below the size that expectArray() returned.
JsonCursor JsonCursor::at(std::size_t index) const { return JsonCursor((*_j)[index], _path + "/" + std::to_string(index), *_ctx); }

void JsonCursor::expectObject() const {
    if (!_j->is_object()) fail(std::string("should be an object, not ") + typeName());
}

std::size_t JsonCursor::expectArray(std::size_t maxSize) const {
    if (!_j->is_array()) fail(std::string("should be an array, not ") + typeName());
    if (_j->size() > maxSize)
        fail("holds " + std::to_string(_j->size()) + " entries, more than the limit of " + std::to_string(maxSize));
    return _j->size();
}

void JsonCursor::allowOnly(std::initializer_list<const char*> keys) const {
    expectObject();
    for (auto& [k, v] : _j->items()) {
        if (k == "comment" || k.rfind("x-", 0) == 0) continue;
        bool known = false;
        for (auto* allowed : keys)
            if (k == allowed) known = true;
        // The error is raised on the child, so its path names the unknown key itself.
        if (!known) JsonCursor(v, _path + "/" + escape(k), *_ctx).fail("unknown key \"" + k + "\"");
    }
}

double JsonCursor::number(double min, double max) const {
    if (!_j->is_number()) fail(std::string("should be a number, not ") + typeName());
    double v = _j->get<double>();
    if (!std::isfinite(v) || v < min || v > max)
        fail("the number " + _j->dump() + " is outside " + nlohmann::json(min).dump() + ".." + nlohmann::json(max).dump());
    return v;
}

int JsonCursor::integer(long long min, long long max) const {
    // A float without a fraction passes, so 3.0 reads as 3, while 3.5 fails with "should be a
    // whole number, not a number".
    if (!_j->is_number_integer() && !(_j->is_number_float() && std::floor(_j->get<double>()) == _j->get<double>()))
        fail(std::string("should be a whole number, not ") + typeName());
    // The range is checked before the cast, which is defined only for values an int can hold; min
    // and max must therefore lie within int's range.
    double v = _j->get<double>();
    if (v < double(min) || v > double(max))
        fail("the number " + _j->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(v);
}

bool JsonCursor::boolean() const {
    if (!_j->is_boolean()) fail(std::string("should be true or false, not ") + typeName());
    return _j->get<bool>();
}

std::string JsonCursor::string(std::size_t maxLength) const {
    if (!_j->is_string()) fail(std::string("should be a text, not ") + typeName());
    auto& s = _j->get_ref<const std::string&>();
    if (s.size() > maxLength) fail("the text is longer than the limit of " + std::to_string(maxLength) + " bytes");
    return s;
}

std::uint32_t JsonCursor::color() const {
    if (_j->is_number_integer()) return static_cast<std::uint32_t>(integer(0, 0xFFFFFF));
    if (_j->is_string()) {
        auto& s = _j->get_ref<const std::string&>();
        // Exactly # and six hex digits pass, so stoul can neither fail nor overflow: #FF8000 gives
        // 0xFF8000.
        bool ok = s.size() == 7 && s[0] == '#';
        for (std::size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
        if (ok) return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
        fail("the colour \"" + s + "\" should be written #RRGGBB");
    }
    fail(std::string("should be a colour (0xRRGGBB or \"#RRGGBB\"), not ") + typeName());
}

// The index follows the order of the words, so reordering a caller's list changes its results:
// with clip, sprite the text "sprite" gives 1.
int JsonCursor::oneOf(std::initializer_list<const char*> words) const {
    std::string s = string(64);
    int i = 0;
    std::string list;
    for (auto* w : words) {
        if (s == w) return i;
        list += (i ? ", " : "") + std::string(w);
        ++i;
    }
    fail("\"" + s + "\" is not one of " + list);
}

// The fallback serves for a missing or null key and is not checked against the limits; a present
// value of the wrong kind still throws.
double JsonCursor::number(const char* key, double fallback, double min, double max) const {
    return has(key) ? at(key).number(min, max) : fallback;
}
int JsonCursor::integer(const char* key, int fallback, long long min, long long max) const {
    return has(key) ? at(key).integer(min, max) : fallback;
}
bool JsonCursor::boolean(const char* key, bool fallback) const { return has(key) ? at(key).boolean() : fallback; }
std::string JsonCursor::string(const char* key, const std::string& fallback, std::size_t maxLength) const {
    return has(key) ? at(key).string(maxLength) : fallback;
}
std::uint32_t JsonCursor::color(const char* key, std::uint32_t fallback) const { return has(key) ? at(key).color() : fallback; }

}  // namespace runtime
