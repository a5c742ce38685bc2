#include "runtime/amf/Amf3.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "runtime/json/OrderedObjectBuilder.h"
#include "runtime/text/Utf16Map.h"

namespace runtime::amf {

namespace {

enum Marker : std::uint8_t {
    kUndefined = 0x00, kNull = 0x01, kFalse = 0x02, kTrue = 0x03, kInteger = 0x04, kDouble = 0x05,
    kString = 0x06, kXmlDoc = 0x07, kDate = 0x08, kArray = 0x09, kObject = 0x0A, kXml = 0x0B, kByteArray = 0x0C,
};

constexpr std::int64_t kIntMin = -(1 << 28);
constexpr std::int64_t kIntMax = (1 << 28) - 1;

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : _out(out) {}

    void value(const nlohmann::ordered_json& v) {
        switch (v.type()) {
            case nlohmann::json::value_t::null:
            case nlohmann::json::value_t::discarded: _out.push_back(kNull); break;
            case nlohmann::json::value_t::boolean: _out.push_back(v.get<bool>() ? kTrue : kFalse); break;
            case nlohmann::json::value_t::number_integer: integerOrDouble(v.get<std::int64_t>()); break;
            case nlohmann::json::value_t::number_unsigned: {
                auto u = v.get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(kIntMax)) integerOrDouble(static_cast<std::int64_t>(u));
                else doubleValue(static_cast<double>(u));
                break;
            }
            case nlohmann::json::value_t::number_float: doubleValue(v.get<double>()); break;
            case nlohmann::json::value_t::string:
                _out.push_back(kString);
                string(v.get_ref<const std::string&>());
                break;
            case nlohmann::json::value_t::array:
                _out.push_back(kArray);
                u29((static_cast<std::uint32_t>(v.size()) << 1) | 1);
                string("");  // no associative part
                for (auto& item : v) value(item);
                break;
            case nlohmann::json::value_t::object:
                _out.push_back(kObject);
                if (v.contains("")) sealedObject(v);
                else dynamicObject(v);
                break;
            case nlohmann::json::value_t::binary: throw Amf3Error("AMF 3: binary values are not supported");
        }
    }

private:
    // The usual object: an anonymous dynamic class without sealed members,
    // its traits written once and referenced after.
    void dynamicObject(const nlohmann::ordered_json& v) {
        if (_dynamicTraits) {
            u29((*_dynamicTraits << 2) | 1);  // object inline (bit 0), traits by reference (bits 2..)
        } else {
            u29(0x0B);  // inline object, inline traits, dynamic, 0 sealed members
            string("");
            _dynamicTraits = _traitsCount++;
        }
        for (auto& [k, item] : v.items()) {
            string(k);
            value(item);
        }
        string("");  // the empty name ends the member list
    }
    // The empty name cannot be a dynamic member (it ends the list), so an
    // object that has one lists all its names as sealed members, in order.
    void sealedObject(const nlohmann::ordered_json& v) {
        std::vector<std::string> names;
        for (auto& [k, item] : v.items()) names.push_back(k);
        if (names.size() > (0x1FFFFFFFu >> 4)) throw Amf3Error("AMF 3: too many members");
        if (auto it = _sealedTraits.find(names); it != _sealedTraits.end()) {
            u29((it->second << 2) | 1);
        } else {
            u29((static_cast<std::uint32_t>(names.size()) << 4) | 0x03);  // inline object, inline traits, sealed
            string("");
            for (auto& name : names) string(name);
            _sealedTraits.emplace(std::move(names), _traitsCount++);
        }
        for (auto& [k, item] : v.items()) value(item);
    }

    void integerOrDouble(std::int64_t i) {
        if (i >= kIntMin && i <= kIntMax) {
            _out.push_back(kInteger);
            u29(static_cast<std::uint32_t>(i) & 0x1FFFFFFF);
        } else {
            doubleValue(static_cast<double>(i));
        }
    }
    void doubleValue(double d) {
        _out.push_back(kDouble);
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int s = 56; s >= 0; s -= 8) _out.push_back(static_cast<std::uint8_t>(bits >> s));
    }
    void u29(std::uint32_t v) {
        v &= 0x1FFFFFFF;
        if (v < 0x80) {
            _out.push_back(static_cast<std::uint8_t>(v));
        } else if (v < 0x4000) {
            _out.push_back(static_cast<std::uint8_t>((v >> 7) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else if (v < 0x200000) {
            _out.push_back(static_cast<std::uint8_t>((v >> 14) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(v & 0x7F));
        } else {
            _out.push_back(static_cast<std::uint8_t>((v >> 22) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
            _out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
    }
    void string(const std::string& s) {
        if (s.empty()) {  // the empty string is never sent by reference
            u29(1);
            return;
        }
        if (auto it = _strings.find(s); it != _strings.end()) {
            u29(it->second << 1);
            return;
        }
        if (s.size() > 0x0FFFFFFF) throw Amf3Error("AMF 3: string too long");
        _strings.emplace(s, static_cast<std::uint32_t>(_strings.size()));
        u29((static_cast<std::uint32_t>(s.size()) << 1) | 1);
        _out.insert(_out.end(), s.begin(), s.end());
    }

    std::vector<std::uint8_t>& _out;
    std::unordered_map<std::string, std::uint32_t> _strings;
    std::uint32_t _traitsCount = 0;  // traits written inline: the reader numbers them in order
    std::optional<std::uint32_t> _dynamicTraits;
    std::map<std::vector<std::string>, std::uint32_t> _sealedTraits;
};

struct Traits {
    std::string className;
    bool dynamic = false;
    bool externalizable = false;
    std::vector<std::string> sealed;
};

// A value as read, before it becomes JSON. A reference shares the node it
// names, so a file that names one list a thousand times holds it once while
// it is read; each node knows what it expands to, so the limits count the
// JSON the file will turn into before any of it is built.
struct Node;
using NodePtr = std::shared_ptr<const Node>;

// A list item or member: a plain value, or a list or object.
struct Item {
    nlohmann::ordered_json scalar;
    NodePtr node;
    std::size_t values() const;
    std::size_t height() const;
};

struct Node {
    bool isArray = false;
    std::vector<Item> items;                              // list items
    std::vector<std::pair<std::string, Item>> members;    // object members, in order
    std::size_t values = 1;  // values of its JSON, itself included
    std::size_t height = 0;  // levels of values under it
};

std::size_t Item::values() const { return node ? node->values : 1; }
std::size_t Item::height() const { return node ? node->height : 0; }

nlohmann::ordered_json toJson(const Item& item) {
    if (!item.node) return item.scalar;
    const Node& n = *item.node;
    if (n.isArray) {
        auto out = nlohmann::ordered_json::array();
        auto& list = out.get_ref<nlohmann::ordered_json::array_t&>();
        list.reserve(n.items.size());
        for (auto& child : n.items) list.push_back(toJson(child));
        return out;
    }
    auto out = nlohmann::ordered_json::object();
    OrderedObjectBuilder members(out);
    for (auto& [name, child] : n.members) members.member(name) = toJson(child);
    return out;
}

class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n, std::size_t& pos, const Amf3Limits& l)
        : _d(d), _n(n), _pos(pos), _limits(l) {}

    nlohmann::ordered_json read() { return toJson(value(0)); }

private:
    Item value(std::size_t depth) {
        if (depth > _limits.maxDepth) fail("nesting deeper than " + std::to_string(_limits.maxDepth));
        std::uint8_t m = byte();
        switch (m) {
            case kUndefined:
            case kNull: return scalar(nullptr);
            case kFalse: return scalar(false);
            case kTrue: return scalar(true);
            case kInteger: {
                std::uint32_t v = u29();
                std::int32_t s = (v & 0x10000000) ? static_cast<std::int32_t>(v | 0xE0000000) : static_cast<std::int32_t>(v);
                return scalar(s);
            }
            case kDouble: return scalar(number(doubleBits()));
            case kString: return scalar(string());
            case kDate: {
                std::uint32_t ref = u29();
                if (!(ref & 1)) return objectRef(ref >> 1, depth);
                // Dates are referenced like objects; they read as their milliseconds.
                Item date = scalar(number(doubleBits()));
                _objects.push_back({date, true});
                return date;
            }
            case kArray: return array(depth);
            case kObject: return object(depth);
            case kXmlDoc:
            case kXml:
            case kByteArray: fail("unsupported value type " + std::to_string(m));
            default: fail("unknown value marker " + std::to_string(m));
        }
    }

    [[noreturn]] void fail(const std::string& what) {
        throw Amf3Error("AMF 3: " + what + " at byte " + std::to_string(_pos));
    }
    // Counts `n` more values of the JSON being read.
    void count(std::size_t n) {
        if (n > _limits.maxValues || _values + n > _limits.maxValues) fail("too many values");
        _values += n;
    }
    void countText(std::size_t bytes) {
        if (bytes > _limits.maxTextBytes || _textBytes + bytes > _limits.maxTextBytes) fail("more text than the limit");
        _textBytes += bytes;
    }
    Item scalar(nlohmann::ordered_json v) {
        count(1);
        return {std::move(v), nullptr};
    }
    std::uint8_t byte() {
        if (_pos >= _n) fail("unexpected end of data");
        return _d[_pos++];
    }
    std::uint32_t u29() {
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            std::uint8_t b = byte();
            if (!(b & 0x80)) return (v << 7) | b;
            v = (v << 7) | (b & 0x7F);
        }
        return (v << 8) | byte();
    }
    double doubleBits() {
        if (_pos > _n || _n - _pos < 8) fail("unexpected end of data");
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | _d[_pos++];
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    static nlohmann::ordered_json number(double d) {
        // JSON has no NaN or infinity; they read as null like JSON.stringify.
        if (!std::isfinite(d)) return nullptr;
        return d;
    }
    std::string string() {
        std::uint32_t ref = u29();
        if (!(ref & 1)) {
            std::uint32_t i = ref >> 1;
            if (i >= _strings.size()) fail("bad string reference");
            countText(_strings[i].size());
            return _strings[i];
        }
        std::size_t len = ref >> 1;
        if (len > _limits.maxStringBytes) fail("string longer than the limit");
        if (len > _n - _pos) fail("unexpected end of data");
        countText(len);
        std::string_view raw(reinterpret_cast<const char*>(_d + _pos), len);
        _pos += len;
        // Texts go on as JSON, which holds only UTF-8: a broken sequence
        // becomes U+FFFD here rather than an exception when written out.
        std::string s = Utf16Map::isValid(raw) ? std::string(raw) : Utf16Map::sanitize(raw);
        if (!s.empty()) _strings.push_back(s);
        return s;
    }
    Item objectRef(std::uint32_t i, std::size_t depth) {
        if (i >= _objects.size()) fail("bad object reference");
        const auto& [item, complete] = _objects[i];
        if (!complete) fail("reference cycle");
        // The JSON holds a copy of the referenced value at this place.
        if (depth + item.height() > _limits.maxDepth) fail("nesting deeper than " + std::to_string(_limits.maxDepth));
        count(item.values());
        return item;
    }
    // Adds a child's size and height to the list or object being read.
    static void grow(Node& parent, const Item& child) {
        parent.values += child.values();
        parent.height = std::max(parent.height, child.height() + 1);
    }
    // Opens a list or object: counted, and in the reference table (not yet
    // to be referenced) before its contents are read.
    std::pair<std::shared_ptr<Node>, std::size_t> open() {
        count(1);
        _objects.push_back({{}, false});
        return {std::make_shared<Node>(), _objects.size() - 1};
    }
    Item close(std::shared_ptr<Node> node, std::size_t slot) {
        Item item{nullptr, std::move(node)};
        _objects[slot] = {item, true};
        return item;
    }
    Item array(std::size_t depth) {
        std::uint32_t ref = u29();
        if (!(ref & 1)) return objectRef(ref >> 1, depth);
        const std::size_t length = ref >> 1;
        auto [node, slot] = open();
        for (;;) {
            std::string key = string();
            if (key.empty()) break;
            Item item = value(depth + 1);
            grow(*node, item);
            node->members.emplace_back(std::move(key), std::move(item));
        }
        if (length > _n - _pos) fail("array longer than the data");
        node->isArray = node->members.empty();
        if (node->isArray) node->items.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            Item item = value(depth + 1);
            grow(*node, item);
            // A mixed array keeps its dense part under index names.
            if (node->isArray) node->items.push_back(std::move(item));
            else node->members.emplace_back(std::to_string(i), std::move(item));
        }
        return close(std::move(node), slot);
    }
    Item object(std::size_t depth) {
        std::uint32_t ref = u29();
        if (!(ref & 1)) return objectRef(ref >> 1, depth);
        Traits t;
        if (!(ref & 2)) {
            std::uint32_t ti = ref >> 2;
            if (ti >= _traits.size()) fail("bad traits reference");
            t = _traits[ti];
        } else {
            t.externalizable = ref & 4;
            t.dynamic = ref & 8;
            std::size_t sealedCount = ref >> 4;
            if (sealedCount > _n - _pos) fail("more sealed members than data");
            t.className = string();
            for (std::size_t i = 0; i < sealedCount; ++i) t.sealed.push_back(string());
            _traits.push_back(t);
        }
        if (t.externalizable) fail("externalizable class '" + t.className + "' is not supported");
        auto [node, slot] = open();
        for (auto& name : t.sealed) {
            Item item = value(depth + 1);
            grow(*node, item);
            node->members.emplace_back(name, std::move(item));
        }
        if (t.dynamic) {
            for (;;) {
                std::string key = string();
                if (key.empty()) break;
                Item item = value(depth + 1);
                grow(*node, item);
                node->members.emplace_back(std::move(key), std::move(item));
            }
        }
        return close(std::move(node), slot);
    }

    const std::uint8_t* _d;
    std::size_t _n;
    std::size_t& _pos;
    const Amf3Limits& _limits;
    std::size_t _values = 0;
    std::size_t _textBytes = 0;
    std::vector<std::string> _strings;
    std::vector<Traits> _traits;
    std::vector<std::pair<Item, bool>> _objects;  // value, complete (false while its contents are read)
};

}  // namespace

void encode(const nlohmann::ordered_json& value, std::vector<std::uint8_t>& out) {
    Writer w(out);
    w.value(value);
}

std::vector<std::uint8_t> encode(const nlohmann::ordered_json& value) {
    std::vector<std::uint8_t> out;
    encode(value, out);
    return out;
}

nlohmann::ordered_json decode(const std::uint8_t* data, std::size_t size, std::size_t& pos, const Amf3Limits& limits) {
    Reader r(data, size, pos, limits);
    return r.read();
}

nlohmann::ordered_json decode(const std::vector<std::uint8_t>& bytes, const Amf3Limits& limits) {
    std::size_t pos = 0;
    return decode(bytes.data(), bytes.size(), pos, limits);
}

}  // namespace runtime::amf
