#include "runtime/amf/Amf3.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/json/OrderedObjectBuilder.h"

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
                // Inline traits of an anonymous dynamic class without sealed members.
                if (_traitsWritten) {
                    u29(1);  // object inline (bit 0), traits reference 0 (bits 1..)
                } else {
                    u29(0x0B);  // inline object, inline traits, dynamic, 0 sealed members
                    string("");
                    _traitsWritten = true;
                }
                for (auto& [k, item] : v.items()) {
                    if (k.empty()) continue;  // the empty name ends the member list
                    string(k);
                    value(item);
                }
                string("");
                break;
            case nlohmann::json::value_t::binary: throw Amf3Error("AMF 3: binary values are not supported");
        }
    }

private:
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
    bool _traitsWritten = false;
};

struct Traits {
    std::string className;
    bool dynamic = false;
    bool externalizable = false;
    std::vector<std::string> sealed;
};

class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n, std::size_t& pos, const Amf3Limits& l)
        : _d(d), _n(n), _pos(pos), _limits(l) {}

    nlohmann::ordered_json value(std::size_t depth) {
        if (depth > _limits.maxDepth) fail("nesting deeper than " + std::to_string(_limits.maxDepth));
        if (++_values > _limits.maxValues) fail("too many values");
        std::uint8_t m = byte();
        switch (m) {
            case kUndefined:
            case kNull: return nullptr;
            case kFalse: return false;
            case kTrue: return true;
            case kInteger: {
                std::uint32_t v = u29();
                std::int32_t s = (v & 0x10000000) ? static_cast<std::int32_t>(v | 0xE0000000) : static_cast<std::int32_t>(v);
                return s;
            }
            case kDouble: return number(doubleBits());
            case kString: return string();
            case kDate: {
                std::uint32_t ref = u29();
                if (!(ref & 1)) return objectRef(ref >> 1);
                double ms = doubleBits();
                _objects.push_back({nlohmann::ordered_json(ms), false});
                return number(ms);
            }
            case kArray: return array(depth);
            case kObject: return object(depth);
            case kXmlDoc:
            case kXml:
            case kByteArray: fail("unsupported value type " + std::to_string(m));
            default: fail("unknown value marker " + std::to_string(m));
        }
        return nullptr;
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        throw Amf3Error("AMF 3: " + what + " at byte " + std::to_string(_pos));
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
        if (_n - _pos < 8 || _pos > _n) fail("unexpected end of data");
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
            return _strings[i];
        }
        std::size_t len = ref >> 1;
        if (len > _limits.maxStringBytes) fail("string longer than the limit");
        if (len > _n - _pos) fail("unexpected end of data");
        std::string s(reinterpret_cast<const char*>(_d + _pos), len);
        _pos += len;
        if (!s.empty()) _strings.push_back(s);
        return s;
    }
    nlohmann::ordered_json objectRef(std::uint32_t i) {
        if (i >= _objects.size()) fail("bad object reference");
        if (_objects[i].second) fail("reference cycle");
        // A referenced value is copied; count its size against the limit so
        // repeated references cannot blow up memory.
        _values += countValues(_objects[i].first);
        if (_values > _limits.maxValues) fail("too many values");
        return _objects[i].first;
    }
    static std::size_t countValues(const nlohmann::ordered_json& v) {
        std::size_t n = 1;
        if (v.is_structured())
            for (auto& c : v) n += countValues(c);
        return n;
    }
    nlohmann::ordered_json array(std::size_t depth) {
        std::uint32_t ref = u29();
        if (!(ref & 1)) return objectRef(ref >> 1);
        std::size_t count = ref >> 1;
        std::size_t slot = _objects.size();
        _objects.push_back({nullptr, true});
        nlohmann::ordered_json assoc = nlohmann::ordered_json::object();
        OrderedObjectBuilder assocMembers(assoc);
        for (;;) {
            std::string key = string();
            if (key.empty()) break;
            auto item = value(depth + 1);
            assocMembers.member(key) = std::move(item);
        }
        if (count > _n - _pos) fail("array longer than the data");
        nlohmann::ordered_json result;
        if (assoc.empty()) {
            result = nlohmann::ordered_json::array();
            for (std::size_t i = 0; i < count; ++i) result.push_back(value(depth + 1));
        } else {
            // A mixed array keeps its dense part under index names.
            for (std::size_t i = 0; i < count; ++i) {
                auto item = value(depth + 1);
                assocMembers.member(std::to_string(i)) = std::move(item);
            }
            result = std::move(assoc);
        }
        _objects[slot] = {result, false};
        return result;
    }
    nlohmann::ordered_json object(std::size_t depth) {
        std::uint32_t ref = u29();
        if (!(ref & 1)) return objectRef(ref >> 1);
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
        std::size_t slot = _objects.size();
        _objects.push_back({nullptr, true});
        nlohmann::ordered_json obj = nlohmann::ordered_json::object();
        OrderedObjectBuilder members(obj);
        for (auto& name : t.sealed) {
            auto item = value(depth + 1);
            members.member(name) = std::move(item);
        }
        if (t.dynamic) {
            for (;;) {
                std::string key = string();
                if (key.empty()) break;
                auto item = value(depth + 1);
                members.member(key) = std::move(item);
            }
        }
        _objects[slot] = {obj, false};
        return obj;
    }

    const std::uint8_t* _d;
    std::size_t _n;
    std::size_t& _pos;
    const Amf3Limits& _limits;
    std::size_t _values = 0;
    std::vector<std::string> _strings;
    std::vector<Traits> _traits;
    std::vector<std::pair<nlohmann::ordered_json, bool>> _objects;  // value, still being read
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
    return r.value(0);
}

nlohmann::ordered_json decode(const std::vector<std::uint8_t>& bytes, const Amf3Limits& limits) {
    std::size_t pos = 0;
    return decode(bytes.data(), bytes.size(), pos, limits);
}

}  // namespace runtime::amf
