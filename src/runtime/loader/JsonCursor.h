#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

namespace runtime {

// Typed, checked reading of one place in a JSON document. Every failure
// throws LibraryError naming the file, the symbol being read and the JSON
// pointer of the place.
class JsonCursor {
public:
    struct Context {
        std::string file;
        std::string symbol;
    };
    JsonCursor(const nlohmann::ordered_json& j, std::string path, const Context& ctx)
        : _j(&j), _path(std::move(path)), _ctx(&ctx) {}

    const nlohmann::ordered_json& json() const { return *_j; }
    const std::string& path() const { return _path; }
    const Context& context() const { return *_ctx; }

    // Present and not null.
    bool has(const char* key) const;
    JsonCursor at(const char* key) const;      // the key must be present
    JsonCursor at(std::size_t index) const;
    // With the context's symbol set to `symbol` (for messages).
    JsonCursor withContext(const Context& ctx) const { return JsonCursor(*_j, _path, ctx); }

    void expectObject() const;
    // An array of at most maxSize elements.
    std::size_t expectArray(std::size_t maxSize) const;
    // Keys other than these (and "comment" or keys starting "x-") are errors.
    void allowOnly(std::initializer_list<const char*> keys) const;

    double number(double min, double max) const;
    int integer(long long min, long long max) const;
    bool boolean() const;
    std::string string(std::size_t maxLength) const;
    // 0xRRGGBB as a number, or a "#RRGGBB" text.
    std::uint32_t color() const;
    // One of the words; gives its index.
    int oneOf(std::initializer_list<const char*> words) const;

    double number(const char* key, double fallback, double min, double max) const;
    int integer(const char* key, int fallback, long long min, long long max) const;
    bool boolean(const char* key, bool fallback) const;
    std::string string(const char* key, const std::string& fallback, std::size_t maxLength) const;
    std::uint32_t color(const char* key, std::uint32_t fallback) const;

    [[noreturn]] void fail(const std::string& problem) const;

    // A key escaped for a JSON pointer ("~" and "/").
    static std::string escape(const std::string& key);

private:
    const char* typeName() const;
    const nlohmann::ordered_json* _j;
    std::string _path;
    const Context* _ctx;
};

}  // namespace runtime
