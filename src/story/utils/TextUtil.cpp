/*
 * Trims and simplifies text, picks fonts by role and builds text fields. A role leads to a
 * comma-separated preference list, which is checked against the fonts available at that moment;
 * the field factories take the result into their format through roleFormat. Trimming works on
 * UTF-8 bytes, while accent removal works on UTF-16 units. The state kept between calls is the
 * font set a test may put in and the device's font names.
 */
#include "story/utils/TextUtil.h"

#include <array>

#include "runtime/text/FontLibrary.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextFormat.h"
#include "runtime/text/Utf16Map.h"

namespace story {

// removeAsciiAccents indexes the table with c - 0xC0 for units 0xC0 to 0xFF, so entries 0 to 63
// must all exist.
static_assert(TextUtil::ACCENT_TABLE.size() == 64);

namespace {

// The space at the end of each entry keeps "theatre" whole. It also means that no entry is a
// prefix of another, so their order does not matter.
constexpr std::array<std::string_view, 12> TITLE_ARTICLES = {"the ", "a ",    "an ",  "la ",  "le ",  "el ",
                                                             "los ", "las ",  "les ", "un ",  "una ", "une "};

// Bytes other than A to Z are left alone, so the UTF-8 sequences of accented letters pass
// unchanged and compare by exact bytes.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The length in bytes of a white-space character at s[i], or 0.
std::size_t whiteAt(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // U+00A0 no-break space and U+FEFF byte-order mark.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) return 2;
    if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBB &&
        static_cast<unsigned char>(s[i + 2]) == 0xBF)
        return 3;
    return 0;
}

// Mirrors whiteAt from the other end. The byte before 0xA0 has to be checked, because 0xA0 also
// ends other characters, such as U+00E0 (C3 A0).
bool endsWhite(std::string_view s) {
    if (s.empty()) return false;
    unsigned char c = static_cast<unsigned char>(s.back());
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
    if (s.size() >= 2 && c == 0xA0 && static_cast<unsigned char>(s[s.size() - 2]) == 0xC2) return true;
    return s.size() >= 3 && s.substr(s.size() - 3) == "\xEF\xBB\xBF";
}

// Call only after endsWhite has returned true: s must not be empty, and only then does the last
// byte alone tell which character it is.
std::size_t trailingWhiteLength(std::string_view s) {
    unsigned char c = static_cast<unsigned char>(s.back());
    if (c == 0xA0) return 2;
    if (c == 0xBF) return 3;
    return 1;
}

// Borrowed, not copied: the set must stay alive until this pointer is replaced or set back to
// null.
const std::set<std::string>* g_testFonts = nullptr;

runtime::TextFormat roleFormat(std::uint32_t color, std::string_view role, int size) {
    runtime::TextFormat fmt;
    // The font is settled when the format is made, so fonts that arrive later are not considered
    // for it.
    fmt.font = TextUtil::getAvailableDeviceFontByType(role);
    fmt.size = size;
    fmt.color = color;
    return fmt;
}

// What every factory field shares: device fonts, normal anti-aliasing, no editing.
void setUpField(runtime::TextField& tf, const runtime::TextFormat& fmt) {
    tf.setDefaultTextFormat(fmt);
    tf.setEmbedFonts(false);
    tf.setAntiAliasType("normal");
    tf.setType(runtime::TextFieldType::Dynamic);
}

}  // namespace

// Moves by whole characters, so a no-break space is not cut in half. If everything was white, rest
// is empty and endsWhite stops the second loop at once.
std::string TextUtil::trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t n = whiteAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    std::string_view rest = text.substr(begin);
    while (endsWhite(rest)) rest.remove_suffix(trailingWhiteLength(rest));
    return std::string(rest);
}

bool TextUtil::starts(std::string_view text, std::string_view prefix, bool caseSensitive) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (!caseSensitive) a = lowerAscii(a), b = lowerAscii(b);
        if (a != b) return false;
    }
    return true;
}

// Takes off one article at most: "the a team" gives "a team".
std::string TextUtil::getTitleSortString(std::string_view title) {
    for (std::string_view article : TITLE_ARTICLES) {
        if (starts(title, article)) return std::string(title.substr(article.size()));
    }
    return std::string(title);
}

// ASCII stays, 0x80 to 0xBF becomes replacement, 0xC0 to 0xFF goes through the table, and anything
// higher is dropped. U+00E9 reads entry 0xE9 - 0xC0 = 41. The result can be longer than the input
// when replacement has several units.
std::u16string TextUtil::removeAsciiAccents(std::u16string_view text, std::u16string_view replacement) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80) out.push_back(c);
        else if (c < 0xC0) out.append(replacement);
        else if (c <= 0xFF) out.push_back(static_cast<char16_t>(ACCENT_TABLE[c - 0xC0]));
    }
    return out;
}

// The ranges apply to UTF-16 units. In UTF-8, U+00E9 is the two bytes C3 A9, and each would be
// handled as a character of its own, hence the conversion both ways.
std::string TextUtil::removeAsciiAccents(std::string_view text, std::string_view replacement) {
    return runtime::Utf16Map::toUtf8(
        removeAsciiAccents(runtime::Utf16Map::toUtf16(text), runtime::Utf16Map::toUtf16(replacement)));
}

// Names stand in order of preference and are compared exactly as cut out, so a space after a comma
// would become part of the name. An unknown role gives an empty list.
std::string_view TextUtil::fontListForType(std::string_view role) {
    if (role == BODY_FONT) return "Helvetica Neue,Roboto,Arial,Droid Sans";
    // The package's rounded face closes the list, so a device without the
    // rounded fonts still reads stories in the face of the rest of the app.
    if (role == UI_FONT || role == NARRATION_FONT) return "Arial Rounded MT Bold,Arial Rounded MT,Roboto,Arial,Droid Sans,Comic Neue";
    return {};
}

std::set<std::string> TextUtil::availableFonts() {
    if (g_testFonts) return *g_testFonts;
    // The device's fonts are read once; the fonts that libraries carry are
    // asked each time, so a story's own fonts count once its library is in.
    static const std::set<std::string> device = [] {
        std::set<std::string> set;
        for (const auto& info : runtime::FontLibrary::getInstance().enumerateFonts(true)) set.insert(info.fontName);
        return set;
    }();
    // Works on a copy, so the library fonts added below do not stay in the cached device set.
    std::set<std::string> names = device;
    for (const auto& info : runtime::FontLibrary::getInstance().enumerateFonts(false)) names.insert(info.fontName);
    return names;
}

void TextUtil::setAvailableFontsForTesting(const std::set<std::string>* fonts) { g_testFonts = fonts; }

// The first listed name that is available wins: with only Arial and Roboto present, BODY_FONT
// gives Roboto. An empty list or no match gives FALLBACK_FONT, which is not itself looked up.
std::string TextUtil::getAvailableDeviceFontByType(std::string_view role) {
    const auto available = availableFonts();
    std::string_view list = fontListForType(role);
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string name(list.substr(0, comma));
        if (available.count(name)) return name;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return FALLBACK_FONT;
}

std::shared_ptr<runtime::TextField> TextUtil::createTextField(std::uint32_t color, std::string_view role, int size,
                                                              bool bold, double leading, bool multiline, int width) {
    auto tf = runtime::TextField::create();
    runtime::TextFormat fmt = roleFormat(color, role, size);
    fmt.bold = bold;
    fmt.leading = leading;
    setUpField(*tf, fmt);
    tf->setAutoSize(runtime::TextFieldAutoSize::Left);
    tf->setSelectable(false);
    if (multiline) {
        tf->setMultiline(true);
        tf->setWordWrap(true);
    }
    // A width of 0 or less means no width is set here.
    if (width > 0) tf->setWidth(width);
    return tf;
}

// Wraps in every case and sets width without a check, unlike createTextField, where both depend on
// the arguments. Mouse input is switched off as well.
std::shared_ptr<runtime::TextField> TextUtil::createCenteredTextField(std::uint32_t color, int width,
                                                                      std::string_view role, int size, bool bold,
                                                                      double leading) {
    auto tf = runtime::TextField::create();
    runtime::TextFormat fmt = roleFormat(color, role, size);
    fmt.bold = bold;
    fmt.leading = leading;
    fmt.align = runtime::TextFormatAlign::Center;
    setUpField(*tf, fmt);
    tf->setMultiline(true);
    tf->setWordWrap(true);
    tf->setWidth(width);
    tf->setAutoSize(runtime::TextFieldAutoSize::Center);
    tf->setSelectable(false);
    tf->setMouseEnabled(false);
    return tf;
}

std::shared_ptr<runtime::TextField> TextUtil::createTextFieldWithBackground(std::uint32_t textColor,
                                                                            std::uint32_t backgroundColor,
                                                                            std::uint32_t borderColor, int width,
                                                                            int height, std::string_view role,
                                                                            int size, bool bold) {
    auto tf = runtime::TextField::create();
    runtime::TextFormat fmt = roleFormat(textColor, role, size);
    fmt.bold = bold;
    setUpField(*tf, fmt);
    tf->setBackground(true);
    tf->setBackgroundColor(backgroundColor);
    tf->setBorder(true);
    tf->setBorderColor(borderColor);
    // The box is given a fixed width and height, so no auto-size is requested here as the other
    // two factories do.
    tf->setWidth(width);
    tf->setHeight(height);
    tf->setSelectable(true);
    return tf;
}

}  // namespace story
