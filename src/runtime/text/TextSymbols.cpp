/*
 * Builds text fields from a library's field specs and makes a library's fonts known to
 * FontLibrary. install hands makeTextField to TextFieldFactory as its maker, which is how a spec
 * becomes a field. registerFonts is a separate path: it has fontFileFor put a font's bytes into a
 * file, adds that file, and then registers the font's symbol under its family.
 */
#include "runtime/text/TextSymbols.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runtime/core/Log.h"

#include "runtime/loader/Library.h"
#include "runtime/text/FontLibrary.h"

namespace runtime {

void TextSymbols::install() {
    // A maker that is already set stays, so calling install again changes nothing.
    if (!TextFieldFactory::hasMaker()) TextFieldFactory::set([](const TextFieldSpec& spec) -> DisplayObjectPtr { return makeTextField(spec); });
}

// Copies the spec onto a new field: the default format first, then the other settings, and the
// text at the end, when everything else is in place.
TextFieldPtr TextSymbols::makeTextField(const TextFieldSpec& s) {
    auto tf = TextField::create();
    TextFormat f;
    if (!s.font.empty()) f.font = s.font;
    f.size = s.size;
    f.color = s.color;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    // An alignment name that is not recognised falls back to left.
    f.align = textFormatAlignFromString(s.align).value_or(TextFormatAlign::Left);
    f.leading = s.leading;
    f.letterSpacing = s.letterSpacing;
    f.leftMargin = s.leftMargin;
    f.rightMargin = s.rightMargin;
    f.indent = s.indent;
    tf->setDefaultTextFormat(f);
    tf->setWidth(s.width);
    tf->setHeight(s.height);
    tf->setMultiline(s.multiline);
    tf->setWordWrap(s.wordWrap);
    tf->setSelectable(s.selectable);
    tf->setEmbedFonts(s.embedFonts);
    tf->setCondenseWhite(s.condenseWhite);
    tf->setType(s.input ? TextFieldType::Input : TextFieldType::Dynamic);
    tf->setMaxChars(s.maxChars);
    tf->setBorder(s.border);
    tf->setBorderColor(s.borderColor);
    tf->setBackground(s.background);
    tf->setBackgroundColor(s.backgroundColor);
    // Settings the library format may carry beyond the common list.
    const auto& p = s.properties;
    // A value is read only when it has the expected JSON type. One of another type is passed over,
    // and the field keeps what it had.
    if (p.is_object()) {
        if (auto it = p.find("restrict"); it != p.end() && it->is_string()) tf->setRestrict(it->get<std::string>());
        if (auto it = p.find("displayAsPassword"); it != p.end() && it->is_boolean()) tf->setDisplayAsPassword(it->get<bool>());
        if (auto it = p.find("thickness"); it != p.end() && it->is_number()) tf->setThickness(it->get<double>());
        if (auto it = p.find("mouseWheelEnabled"); it != p.end() && it->is_boolean()) tf->setMouseWheelEnabled(it->get<bool>());
    }
    tf->setAutoSize(textFieldAutoSizeFromString(s.autoSize).value_or(TextFieldAutoSize::None));
    // HTML text wins over plain text when the spec carries both.
    if (!s.htmlText.empty()) tf->setHtmlText(s.htmlText);
    else tf->setText(s.text);
    return tf;
}

namespace {

// The text engine reads font faces from files: a library's font file is kept
// once per content in a folder of the process, named by a hash of its bytes.
std::string fontFileFor(const LibraryFont& font) {
    // font.bytes must not be null here; registerFonts checks that before it calls.
    const auto& bytes = *font.bytes;
    std::uint64_t hash = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, which wraps at 64 bits, so the order of the
    // bytes counts as well as their values.
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    std::string ext = std::filesystem::path(font.file).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Extensions outside these three are replaced: "Sans.OTF" gives ".otf", while "Sans.woff"
    // gives ".ttf".
    if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") ext = ".ttf";
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path(ec) / "clip-library-fonts";
    if (ec) return "";
    std::filesystem::create_directories(dir, ec);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const auto path = dir / (std::string(name) + ext);
    // For a missing file file_size sets ec, and the code goes on to write it.
    if (std::filesystem::file_size(path, ec) == bytes.size() && !ec) return path.string();
    // The bytes go to a name of this process's own and are renamed once written, so another
    // process does not find a half-written file under the final name.
    const auto part = dir / (std::string(name) + ".part" + std::to_string(::getpid()));
    {
        // The enclosing block closes the stream before the rename. A folder that could not be
        // created also shows up here, as a stream that did not open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return "";
    }
    std::filesystem::rename(part, path, ec);
    return ec ? "" : path.string();
}

}  // namespace

void TextSymbols::registerFonts(const Library& library) {
    auto& fonts = FontLibrary::getInstance();
    for (const LibraryFont* font : library.fonts()) {
        if (!font || font->symbol.empty() || font->family.empty()) continue;
        // The faces the library carries first, so that its family resolves
        // even where no such font is installed.
        if (font->bytes && !font->bytes->empty()) {
            const std::string path = fontFileFor(*font);
            // A failure is logged but does not end the work: the symbol is still registered below,
            // and its family may be found among installed fonts.
            if (path.empty() || fonts.addFontFile(path).empty())
                logLine("[ TextSymbols ] the font file of \"" + font->symbol + "\" could not be read");
        }
        fonts.registerEmbeddedFont(font->symbol, font->family, font->bold ? 700 : 400, font->italic);
    }
}

}  // namespace runtime
