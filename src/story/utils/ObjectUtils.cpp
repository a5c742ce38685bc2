/*
 * Merges, copies and reads loosely typed JSON, and parses outside text into it. given looks up a
 * key and passes only values that isGiven accepts; givenText and givenFlagIs build on it with
 * toText. Numbers run from toNumber, through textToNumber for texts, to numberToInt32 for a
 * wrapped 32-bit result. parseJson checks size and nesting on the raw text before the parser
 * drives LinearJsonBuilder, which keeps a stack of the open lists and maps.
 */
#include "story/utils/ObjectUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "runtime/json/OrderedObjectBuilder.h"
#include "runtime/text/TextScan.h"

namespace story {

using Json = ObjectUtils::Json;

namespace {
bool sameContainerKind(const Json& a, const Json& b) {
    return (a.is_object() && b.is_object()) || (a.is_array() && b.is_array());
}
}  // namespace

// In a map, a key whose two values are containers of one kind is merged by recursion; otherwise
// the source value replaces the target's, null included: {"a":1} merged with {"a":null} ends with
// null under "a".
void ObjectUtils::combineObj(Json& target, const Json& source, ListMerge lists) {
    if (!sameContainerKind(target, source)) return;
    if (source.is_object()) {
        for (const auto& [key, value] : source.items()) {
            auto it = target.find(key);
            if (it != target.end() && isGiven(*it) && sameContainerKind(*it, value)) {
                combineObj(*it, value, lists);
            } else {
                target[key] = value;
            }
        }
        return;
    }
    // The mode is handed down through the recursion, so it governs nested lists too. Append does
    // not look for duplicates: [1,2] and [2,3] give [1,2,2,3].
    if (lists == ListMerge::Append) {
        for (const auto& entry : source) target.push_back(entry);
        return;
    }
    // A null in source leaves its position alone. With target [1] and source [null,null,5], the
    // first two rounds are skipped and index 2 is written, giving [1,null,5].
    for (std::size_t i = 0; i < source.size(); ++i) {
        const auto& entry = source[i];
        if (entry.is_null()) continue;
        if (i < target.size() && sameContainerKind(target[i], entry)) {
            combineObj(target[i], entry, lists);
        } else {
            target[i] = entry;  // grows the list, filling any gap with null
        }
    }
}

Json ObjectUtils::getSafeParameter(const Json* obj, std::string_view key, const Json& def) {
    if (!obj || !obj->is_object()) return def;
    auto it = obj->find(key);
    if (it == obj->end() || it->is_null() || (it->is_string() && it->get_ref<const std::string&>().empty())) return def;
    return *it;
}

void ObjectUtils::copyObjectProps(const Json& source, Json& target, const std::vector<std::string>& names) {
    // A null target is let through because writing the first member turns it into a map; if no
    // name matches, it stays null. With any other kind, target[name] would throw.
    if (!target.is_object() && !target.is_null()) return;
    copyObjectProps(source, [&](const std::string& name, const Json& value) { target[name] = value; }, names);
}

void ObjectUtils::copyObjectProps(const Json& source, const std::function<void(const std::string&, const Json&)>& setProperty,
                                  const std::vector<std::string>& names) {
    if (!source.is_object()) return;
    for (const auto& name : names) {
        auto it = source.find(name);
        if (it != source.end() && !it->is_null()) setProperty(name, *it);
    }
}

// Empty lists and maps count as given, and so do the texts "0" and "false", since only the empty
// text is refused. NaN is given too, because it compares unequal to 0.
bool ObjectUtils::isGiven(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
            return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned:
            return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float:
            return value.get<double>() != 0.0;
        case Json::value_t::string:
            return !value.get_ref<const std::string&>().empty();
        default:
            return true;
    }
}

// The pointer leads into obj itself, so it must not be used once obj is changed or destroyed.
const Json* ObjectUtils::given(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || !isGiven(*it)) return nullptr;
    return &*it;
}

std::string ObjectUtils::toText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: {
            // 5.0 gives "5", while 2.5 falls through to dump. The 1e15 bound keeps the cast well
            // inside the 64-bit range.
            const double d = value.get<double>();
            // Whole numbers read as written without a fraction ("5", not "5.0").
            if (std::trunc(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<std::int64_t>(d));
            return value.dump();
        }
        default:
            return {};
    }
}

std::string ObjectUtils::givenText(const Json& obj, std::string_view key, std::string_view def) {
    const Json* v = given(obj, key);
    return v ? toText(*v) : std::string(def);
}

// lowerWord must come in lower case, since only the stored value is converted. Asking for "false"
// matches the text "false" but not the boolean, which given has already turned away.
bool ObjectUtils::givenFlagIs(const Json& obj, std::string_view key, std::string_view lowerWord) {
    const Json* v = given(obj, key);
    return v && toLowerCase(toText(*v)) == lowerWord;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// The whole text must be a number, not just its start: "12px" is NaN, not 12. The scan checks the
// shape first, and from_chars then computes the value.
double ObjectUtils::textToNumber(std::string_view text) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0;
    // Hex is tried before a sign is taken off, so "-0x10" misses this branch and ends as NaN at
    // the full-length check below. For "0x1F", v runs 0, 1, 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        double v = 0;
        for (char c : text.substr(2)) {
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return nan;
            v = v * 16 + digit;
        }
        return v;
    }
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is cut off here and applied at the end. Only
    // one is taken; the second in "+-5" leaves no digits and gives NaN.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Only plain decimal forms: digits, an optional fraction, an optional exponent.
    std::size_t i = 0, digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" passes and "." does not.
    // This also stops words such as "inf" and "nan", which from_chars would accept.
    if (digits == 0) return nan;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t expDigits = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++expDigits;
        if (expDigits == 0) return nan;
        i = j;
    }
    if (i != text.size()) return nan;
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // from_chars reports too large and too small with this one code and leaves v as it was, so the
    // exponent's sign decides: "1e400" becomes infinity and "1e-400" becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity and underflow as zero, as a text-to-number rule does.
        const auto ePos = text.find_first_of("eE");
        const bool tiny = ePos != std::string_view::npos && ePos + 1 < text.size() && text[ePos + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        return nan;
    }
    return negative ? -v : v;
}

double ObjectUtils::toNumber(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return 0;
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer:
            return static_cast<double>(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return static_cast<double>(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return value.get<double>();
        case Json::value_t::string:
            return textToNumber(value.get_ref<const std::string&>());
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

// Keeps the low 32 bits of the whole part, read as signed. 3000000000 becomes 3000000000 -
// 4294967296 = -1294967296; -1.5 is cut to -1, lifted to 4294967295 and read back as -1.
std::int32_t ObjectUtils::numberToInt32(double v) {
    // fmod of an infinity is NaN, and converting NaN to an integer is undefined, so both leave
    // early.
    if (!std::isfinite(v)) return 0;
    const double cut = std::trunc(v);
    const double wrapped = std::fmod(cut, 4294967296.0);
    auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
    return static_cast<std::int32_t>(bits);
}

std::int32_t ObjectUtils::toInt32(const Json& value) {
    // Integers skip the detour through double, which is exact only up to 2^53. 9007199254740993
    // gives 1 here; as a double it would round to 9007199254740992 and give 0.
    if (value.is_number_integer()) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
    }
    if (value.is_number_unsigned()) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
    return numberToInt32(toNumber(value));
}

std::string ObjectUtils::toLowerCase(std::string_view text) { return runtime::TextScan::lowerUnicode(text); }

// Counts brackets without checking that pairs match, which is left to the parser. With maxDepth 1,
// "[1]" passes and "[[1]]" is refused at its second bracket.
bool ObjectUtils::exceedsDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

namespace {

// Builds the document from the parser's events, filling objects through a
// member index so that large objects parse in linear time.
class LinearJsonBuilder {
public:
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Json::number_integer_t v) { return put(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return put(v); }
    bool number_float(Json::number_float_t v, const string_t&) { return put(v); }
    bool string(string_t& v) { return put(std::move(v)); }
    bool binary(binary_t& v) { return put(Json::binary(std::move(v))); }
    // The node is placed in the tree first and filled there, so closing it needs only a pop. For
    // {"a":[1]}, root becomes the map, "a" is kept in its frame, the list is created under that
    // key, and 1 is appended to it.
    bool start_object(std::size_t) {
        Json& node = slot();
        node = Json::object();
        _stack.push_back({&node, std::make_unique<runtime::OrderedObjectBuilder>(node), {}});
        return true;
    }
    bool key(string_t& k) {
        _stack.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        Json& node = slot();
        node = Json::array();
        _stack.push_back({&node, nullptr, {}});
        return true;
    }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    // Returning false makes sax_parse report failure, so bad text leads to an empty result and not
    // to an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // One open container. members is set for a map and null for a list, which is how slot() tells
    // them apart; key is the name the next value goes under.
    struct Frame {
        Json* node;
        std::unique_ptr<runtime::OrderedObjectBuilder> members;
        std::string key;
    };

    // Where the next value goes. A parent is not touched while a child is
    // being filled, so the pointers on the stack stay valid.
    Json& slot() {
        if (_stack.empty()) return root;
        Frame& top = _stack.back();
        if (!top.members) {
            top.node->push_back(nullptr);
            return top.node->back();
        }
        return top.members->member(top.key);
    }
    bool put(Json v) {
        slot() = std::move(v);
        return true;
    }

    std::vector<Frame> _stack;
};

}  // namespace

std::optional<Json> ObjectUtils::parseJson(std::string_view text, const ParseLimits& limits) {
    if (text.size() > limits.maxBytes) return std::nullopt;
    if (exceedsDepth(text, limits.maxDepth)) return std::nullopt;
    LinearJsonBuilder builder;
    // By default sax_parse also refuses text left over after the first complete value, so "1 2"
    // gives nothing.
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return std::move(builder.root);
}

}  // namespace story
