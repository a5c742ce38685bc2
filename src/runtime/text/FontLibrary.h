#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _PangoContext PangoContext;

namespace runtime {

// A font as the text system draws it: an installed family and a style.
struct ResolvedFont {
    std::string family;
    int weight = 400;  // CSS/OpenType weight
    bool italic = false;
    bool operator==(const ResolvedFont&) const = default;
};

// One entry of the font list, as the platform reports fonts.
struct FontInfo {
    std::string fontName;
    std::string fontStyle;  // "regular", "bold", "italic", "boldItalic"
    std::string fontType;   // "embedded" or "device"
    bool operator==(const FontInfo&) const = default;
};

// Fonts by name, through fontconfig. A name given to a text format may be
// - an embedded font: a name that clip libraries and the app use for a font
//   they carry, registered here with the installed face it stands for (the
//   app names its own in its AppIdentity);
// - an installed family ("DejaVu Sans") or full face name ("DejaVu Sans
//   Bold"), compared without regard to letter case;
// - a generic name: "_sans", "_serif", "_typewriter" and the CSS names
//   sans-serif, serif, monospace;
// - a comma-separated list of any of these, tried in order.
// A name that matches nothing falls back to FALLBACK_FAMILY. Fontconfig's own
// substitutions (Arial for Liberation Sans and the like) are deliberately not
// used: availability answers must be true only for fonts that are there.
class FontLibrary {
public:
    static constexpr const char* FALLBACK_FAMILY = "DejaVu Sans";
    static constexpr const char* SERIF_FAMILY = "DejaVu Serif";
    static constexpr const char* MONO_FAMILY = "DejaVu Sans Mono";
    static FontLibrary& getInstance();
    // Registers the fonts of the app's identity, when the library exists
    // (it registers them itself when it is made).
    static void registerIdentityFonts();
    static void destroySingleton();

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // Registers (or replaces) an embedded font name.
    void registerEmbeddedFont(const std::string& name, const std::string& family, int weight = 400, bool italic = false);
    bool isEmbeddedFont(std::string_view name) const;
    // Makes the faces of a font file available to every text field (clip
    // libraries may carry fonts). Returns the families it added, empty when
    // the file could not be read.
    std::vector<std::string> addFontFile(const std::string& path);

    // Embedded fonts first (in registration order), then, when asked, the
    // installed families in alphabetical order.
    std::vector<FontInfo> enumerateFonts(bool enumerateDeviceFonts = false);
    // True for an embedded name or an installed family name.
    bool hasFont(std::string_view familyName);
    // The face a font name (or list) and style draw with.
    ResolvedFont resolve(std::string_view fontName, bool bold, bool italic);

    // The measuring context every text layout shares: unhinted metrics and
    // unrounded glyph positions, so a layout looks the same at every scale.
    PangoContext* pangoContext();
    // Bumped whenever fonts are added, so cached layouts know to redo.
    std::uint64_t generation() const { return _generation; }

private:
    FontLibrary();
    struct Face {
        std::string family;
        int weight;
        bool italic;
    };
    void loadDeviceFonts();
    const Face* lookup(std::string_view name);

    std::vector<std::pair<std::string, Face>> _embedded;  // in registration order
    bool _deviceLoaded = false;
    std::vector<std::string> _deviceFamilies;  // sorted, as spelled by fontconfig
    std::unordered_map<std::string, Face> _byLowerName;  // families and full names
    std::unordered_map<std::string, ResolvedFont> _cache;
    PangoContext* _context = nullptr;
    std::uint64_t _generation = 1;
};

}  // namespace runtime
