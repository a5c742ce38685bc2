#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

// Reads the markup of styled text into a flat list of tokens. It is lenient
// like the platform's reader: a "<" that does not open a well-formed tag is
// text, unknown entities stay as written, comments and declarations are
// skipped. It never recurses, so any nesting depth is safe to read.
class HtmlTextParser {
public:
    struct Token {
        enum class Kind { Text, StartTag, EndTag };
        Kind kind = Kind::Text;
        std::string text;  // Text: decoded UTF-8; tags: the lower-case name
        std::vector<std::pair<std::string, std::string>> attributes;  // lower-case names, decoded values
        bool selfClosing = false;  // <br/>

        // The value of an attribute, or nullptr.
        const std::string* attribute(std::string_view name) const;
    };

    static std::vector<Token> parse(std::string_view html);
    // Replaces &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric references.
    static std::string decodeEntities(std::string_view s);
    // Escapes & < > " for writing text back into markup.
    static std::string escape(std::string_view s);
};

}  // namespace runtime
