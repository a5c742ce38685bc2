#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// Form variables in order, encoded as application/x-www-form-urlencoded.
class URLVariables {
public:
    URLVariables() = default;
    // Parses "a=1&b=two" (percent escapes and "+" for space decoded).
    explicit URLVariables(std::string_view encoded) { decode(encoded); }

    // Sets the one value of name (replacing every earlier one).
    URLVariables& set(std::string_view name, std::string_view value);
    // Adds another value under name, for repeated fields.
    URLVariables& add(std::string_view name, std::string_view value);
    std::optional<std::string> get(std::string_view name) const;
    void remove(std::string_view name);
    bool empty() const { return _pairs.empty(); }
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return _pairs; }

    // "name=value&..." with every byte but A-Z a-z 0-9 - . _ ~ escaped as %XX.
    std::string toString() const;
    // Appends the pairs of an encoded text; malformed escapes stay as text.
    void decode(std::string_view encoded);

    // Percent-encodes every byte but A-Z a-z 0-9 - . _ ~ and those in keep.
    static std::string escape(std::string_view text, std::string_view keep = {});
    static std::string unescape(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> _pairs;
};

}  // namespace runtime
