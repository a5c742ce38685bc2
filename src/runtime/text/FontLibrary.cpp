/*
 * Turns font names as written in text styles into a family, weight and slant, and supplies the
 * Pango context for laying out text. Names are looked up among embedded fonts, then generic names,
 * then the fonts fontconfig lists, and resolve() caches the outcome. The device list is loaded
 * when first needed. Registering a font or adding a font file clears the cache, and adding a file
 * also drops the device list and the Pango context, which are rebuilt on the next use.
 */
#include "runtime/text/FontLibrary.h"

#include "runtime/core/AppIdentity.h"
#include "runtime/core/Attachments.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <set>

#include "runtime/text/TextScan.h"

namespace runtime {

namespace {
// Created by the first getInstance() and cleared by destroySingleton(), after which getInstance()
// would build a new one.
FontLibrary* g_instance = nullptr;

// Trims before and after removing one matching pair of quotes, so " 'Noto Sans' " gives Noto Sans.
// A lone or mismatched quote stays. The result is a view into the argument, which must outlive it.
std::string_view unquote(std::string_view s) {
    s = TextScan::trim(s);
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
        s = TextScan::trim(s.substr(1, s.size() - 2));
    return s;
}
}  // namespace

FontLibrary& FontLibrary::getInstance() {
    if (!g_instance) {
        g_instance = new FontLibrary();
        Attachments::attach(g_instance, "FontLibrary", destroySingleton, Attachments::Ends::withItsOwner);
    }
    return *g_instance;
}

void FontLibrary::destroySingleton() {
    // Detached before the delete, so no attachment is left pointing to a freed object.
    if (g_instance) Attachments::detach(g_instance);
    delete g_instance;
    g_instance = nullptr;
}

FontLibrary::FontLibrary() {
    for (const auto& font : AppIdentity::get().fonts) registerEmbeddedFont(font.name, font.family, font.weight, font.italic);
}

// Without an instance there is nothing to do, since the constructor reads the same list when one
// is made. With one, names already registered are replaced and not doubled.
void FontLibrary::registerIdentityFonts() {
    if (!g_instance) return;
    for (const auto& font : AppIdentity::get().fonts) g_instance->registerEmbeddedFont(font.name, font.family, font.weight, font.italic);
}

FontLibrary::~FontLibrary() {
    if (_context) g_object_unref(_context);
}

// Names are unique regardless of case: a second registration of "Title" as "title" replaces the
// face but keeps the first spelling. The cache is cleared either way, because a name resolved
// earlier may now lead to another face.
void FontLibrary::registerEmbeddedFont(const std::string& name, const std::string& family, int weight, bool italic) {
    Face face{family, weight, italic};
    for (auto& [n, f] : _embedded) {
        if (TextScan::equalsIgnoreCase(n, name)) {
            f = face;
            _cache.clear();
            return;
        }
    }
    _embedded.emplace_back(name, face);
    _cache.clear();
}

bool FontLibrary::isEmbeddedFont(std::string_view name) const {
    name = unquote(name);
    return std::any_of(_embedded.begin(), _embedded.end(),
                       [&](const auto& e) { return TextScan::equalsIgnoreCase(e.first, name); });
}

// Returns the distinct families in the file, or an empty list when it holds no readable font or
// fontconfig refuses it; in both cases the library's own state stays unchanged.
std::vector<std::string> FontLibrary::addFontFile(const std::string& path) {
    std::vector<std::string> families;
    int count = 0;
    // A font collection holds several faces in one file. fontconfig fills `count` with their
    // number, so a file with one face ends the loop after id 0.
    for (int id = 0;; ++id) {
        FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), id, nullptr, &count);
        if (!p) break;
        FcChar8* fam = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &fam) == FcResultMatch && fam) {
            std::string f(reinterpret_cast<const char*>(fam));
            if (std::find(families.begin(), families.end(), f) == families.end()) families.push_back(f);
        }
        FcPatternDestroy(p);
        if (id + 1 >= count) break;
    }
    if (families.empty()) return families;
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) return {};
    // Pango's font map reads fontconfig once; a fresh one sees the new faces.
    PangoFontMap* fm = pango_cairo_font_map_new();
    // The default takes its own reference, so the one from the creation is released next.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fm));
    g_object_unref(fm);
    // The old context belongs to the old font map and would not find the new faces. A pointer
    // obtained from pangoContext() before this must be fetched again.
    if (_context) g_object_unref(_context);
    _context = nullptr;
    _deviceLoaded = false;
    _cache.clear();
    ++_generation;
    return families;
}

// Does its work once, until addFontFile() clears the flag.
void FontLibrary::loadDeviceFonts() {
    if (_deviceLoaded) return;
    _deviceLoaded = true;
    _deviceFamilies.clear();
    _byLowerName.clear();
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
    // The empty pattern matches every font in the current configuration, and the object set limits
    // which properties are returned.
    FcFontSet* fs = FcFontList(nullptr, pat, os);
    std::set<std::string> families;
    // Full names are held back until all families are known, as a family listed later could share
    // its name with a face seen earlier.
    std::unordered_map<std::string, Face> fullNames;
    for (int i = 0; fs && i < fs->nfont; ++i) {
        FcPattern* p = fs->fonts[i];
        FcChar8* first = nullptr;
        if (FcPatternGetString(p, FC_FAMILY, 0, &first) != FcResultMatch || !first) continue;
        // These defaults remain when the font does not state a weight or slant.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(p, FC_SLANT, 0, &slant);
        // fontconfig has its own weight scale; its bold, 200, becomes 700 here.
        int cssWeight = FcWeightToOpenType(weight);
        // Oblique faces count as italic too.
        bool italic = slant != FC_SLANT_ROMAN;
        FcChar8* s = nullptr;
        // A font can carry several family names, for example in different languages, and each of
        // them can be looked up.
        for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &s) == FcResultMatch; ++n) {
            std::string fam(reinterpret_cast<const char*>(s));
            families.insert(fam);
            // A bare family name stands for its regular style, whichever of its faces is listed
            // first; further faces leave the entry as it is.
            _byLowerName.try_emplace(TextScan::lower(fam), Face{fam, 400, false});
        }
        // A full name leads to the family plus that face's style: "Foo Bold Italic" gives Foo,
        // 700, italic.
        for (int n = 0; FcPatternGetString(p, FC_FULLNAME, n, &s) == FcResultMatch; ++n)
            fullNames.try_emplace(TextScan::lower(reinterpret_cast<const char*>(s)),
                                  Face{reinterpret_cast<const char*>(first), cssWeight, italic});
    }
    // A family name wins over a face that happens to be spelled the same.
    for (auto& [k, f] : fullNames) _byLowerName.try_emplace(k, f);
    // Coming from a set, the list is sorted and free of duplicates.
    _deviceFamilies.assign(families.begin(), families.end());
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
}

std::vector<FontInfo> FontLibrary::enumerateFonts(bool enumerateDeviceFonts) {
    std::vector<FontInfo> out;
    auto style = [](int weight, bool italic) {
        // Weights from 600 up are reported as bold, so a semi-bold embedded font is not "regular".
        bool bold = weight >= 600;
        return std::string(bold && italic ? "boldItalic" : bold ? "bold" : italic ? "italic" : "regular");
    };
    for (auto& [name, face] : _embedded) out.push_back({name, style(face.weight, face.italic), "embedded"});
    if (enumerateDeviceFonts) {
        loadDeviceFonts();
        for (auto& fam : _deviceFamilies) out.push_back({fam, "regular", "device"});
    }
    return out;
}

// Looks at embedded names and device families only. Names of single faces and generic names such
// as "_sans" are not considered, though resolve() accepts them.
bool FontLibrary::hasFont(std::string_view familyName) {
    familyName = unquote(familyName);
    if (isEmbeddedFont(familyName)) return true;
    loadDeviceFonts();
    std::string l = TextScan::lower(familyName);
    return std::any_of(_deviceFamilies.begin(), _deviceFamilies.end(),
                       [&](const std::string& f) { return TextScan::lower(f) == l; });
}

// Embedded fonts come first, so one registered as "sans" overrides the generic name. The device
// list is read only when the first two stages fail, which spares its cost for the usual names. The
// pointer can lead into _embedded or _byLowerName and must be used before either changes.
const FontLibrary::Face* FontLibrary::lookup(std::string_view name) {
    for (auto& [n, f] : _embedded)
        if (TextScan::equalsIgnoreCase(n, name)) return &f;
    static const Face sans{FALLBACK_FAMILY, 400, false};
    static const Face serif{SERIF_FAMILY, 400, false};
    static const Face mono{MONO_FAMILY, 400, false};
    std::string l = TextScan::lower(name);
    if (l == "_sans" || l == "sans-serif" || l == "sans") return &sans;
    if (l == "_serif" || l == "serif") return &serif;
    if (l == "_typewriter" || l == "monospace" || l == "mono") return &mono;
    loadDeviceFonts();
    auto it = _byLowerName.find(l);
    return it == _byLowerName.end() ? nullptr : &it->second;
}

ResolvedFont FontLibrary::resolve(std::string_view fontName, bool bold, bool italic) {
    // The style is part of the key: "Arial" in bold is cached as "arial|b-" and in regular as
    // "arial|--".
    std::string key = TextScan::lower(fontName);
    key += bold ? "|b" : "|-";
    key += italic ? "i" : "-";
    if (auto it = _cache.find(key); it != _cache.end()) return it->second;

    const Face* face = nullptr;
    std::size_t start = 0;
    // Goes through a comma-separated list and stops at the first name found. With "Nope, Arial"
    // the first item fails and the second is tried without its leading blank; empty items, as
    // after a trailing comma, are skipped.
    while (!face && start <= fontName.size()) {
        std::size_t comma = fontName.find(',', start);
        std::string_view item = unquote(fontName.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!item.empty()) face = lookup(item);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    Face fallback{FALLBACK_FAMILY, 400, false};
    if (!face) face = &fallback;
    // Bold raises the weight to at least 700: 400 becomes 700 and 900 stays 900. A face that is
    // already bold or italic remains so even when the style was not asked for.
    ResolvedFont r{face->family, bold ? std::max(face->weight, 700) : face->weight, face->italic || italic};
    _cache.emplace(std::move(key), r);
    return r;
}

// The context is made once and stays owned by the library, so callers must not release it.
PangoContext* FontLibrary::pangoContext() {
    if (_context) return _context;
    _context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* opts = cairo_font_options_create();
    // Hinting would snap outlines and advances to whole pixels, so the width of a line would not
    // grow evenly with the font size.
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(_context, opts);
    // Pango keeps its own copy of the options, so these can be freed.
    cairo_font_options_destroy(opts);
    // Without this Pango would round glyph positions to whole units, undoing the unhinted advances
    // set above.
    pango_context_set_round_glyph_positions(_context, FALSE);
    return _context;
}

}  // namespace runtime
