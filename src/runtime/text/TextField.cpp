/*
 * Holds a field's content as one UTF-8 string beside a list of format runs, lays it out with Pango
 * and paints the visible lines into a cached Cairo raster. New text and formats go through
 * setContent, which marks the layout stale; ensureParagraphs then builds one PangoLayout per
 * paragraph on demand, and ensureLines wraps them and collects the lines that measuring, hit
 * testing and painting read. Character indices count UTF-16 units while Pango counts bytes within
 * a paragraph, so two maps translate: _map for the stored text and _displayMap for the text as
 * shown. Visible changes also raise _lookVersion, which decides whether the raster can be reused.
 * Auto-sizing is the one step that forces layout straight after a change, since it needs the
 * measurements.
 */
#include "runtime/text/TextField.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/events/TextEvent.h"
#include "runtime/text/FontLibrary.h"
#include "runtime/text/HtmlTextParser.h"
#include "runtime/text/StyledTextBuilder.h"
#include "runtime/text/TextScan.h"
#include "runtime/text/TextSymbols.h"

namespace runtime {

namespace {

// Pango gives positions as integers in units of 1/PANGO_SCALE: values from it are divided by this,
// values handed to it are multiplied.
constexpr double kPango = PANGO_SCALE;
const char* const kOutOfBounds = "The supplied index is out of bounds.";

// Wherever text fields are linked in, clip libraries make their text symbols with them.
[[maybe_unused]] const bool kSymbolsInstalled = (TextSymbols::install(), true);

// Sizes from outside data are kept to what pango and cairo handle well.
double usableSize(double px) { return std::clamp(std::isfinite(px) ? px : 12.0, 0.5, 2000.0); }

// The caller must free the result with pango_font_description_free. The font, bold, italic and
// size of the format are read unchecked, so it must be a completed one.
PangoFontDescription* describe(const TextFormat& f) {
    ResolvedFont rf = FontLibrary::getInstance().resolve(*f.font, *f.bold, *f.italic);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, rf.family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(rf.weight));
    pango_font_description_set_style(d, rf.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units rather than points, so the font map's resolution does
    // not rescale it.
    pango_font_description_set_absolute_size(d, usableSize(*f.size) * kPango);
    return d;
}

// The width of a laid-out line without the blanks that end it: a wrapped
// line lets them hang past the wrap width, so they take no room.
double visibleLineWidth(PangoLayoutLine* line, double logicalWidth) {
    // start_index and length are byte positions in the layout's own text, which here is a single
    // paragraph and not the whole field.
    const char* text = pango_layout_get_text(line->layout);
    int end = line->start_index + line->length;
    while (end > line->start_index && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    if (end == line->start_index + line->length) return logicalWidth;
    // A line of nothing but blanks takes no room, so a centred one is placed as if it were empty.
    if (end == line->start_index) return 0;
    int x = 0;
    // Asks for the leading edge of the first hanging blank, which is where the visible part of a
    // left-to-right line stops.
    pango_layout_line_index_to_x(line, end, FALSE, &x);
    return x / kPango;
}

// The list takes ownership of the attribute, so callers must not free it. Start and end are byte
// offsets into the paragraph, with end exclusive.
void addAttribute(PangoAttrList* list, PangoAttribute* a, unsigned start, unsigned end) {
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
}

// Writes six hex digits from the highest down and ignores bits above the low 24: 0x00FF80 becomes
// "#00FF80".
std::string colorText(std::uint32_t c) {
    static const char* hex = "0123456789ABCDEF";
    std::string s = "#";
    for (int shift = 20; shift >= 0; shift -= 4) s += hex[(c >> shift) & 0xF];
    return s;
}

// Whole numbers below 1e9 are written without a decimal point; the limit keeps the cast to long
// long in range.
std::string numberText(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e9) return std::to_string(static_cast<long long>(v));
    // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and is trimmed to "0.5".
    // The point goes too if no digit is left behind it.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// An unknown word gives nullopt, not None, so the caller can tell a bad value from a real "none".
std::optional<TextFieldAutoSize> textFieldAutoSizeFromString(std::string_view s) {
    std::string l = TextScan::lower(TextScan::trim(s));
    if (l == "none") return TextFieldAutoSize::None;
    if (l == "left") return TextFieldAutoSize::Left;
    if (l == "center") return TextFieldAutoSize::Center;
    if (l == "right") return TextFieldAutoSize::Right;
    return std::nullopt;
}

const char* toString(TextFieldAutoSize a) {
    switch (a) {
        case TextFieldAutoSize::None: return "none";
        case TextFieldAutoSize::Left: return "left";
        case TextFieldAutoSize::Center: return "center";
        case TextFieldAutoSize::Right: return "right";
    }
    // Reached only by a value outside the enumeration.
    return "none";
}

// Format properties are dereferenced without checks throughout this class, so the default format
// starts out completed and later changes are merged into it.
TextField::TextField() : _defaultFormat(TextFormat().completed()) {
    addEventListener(MouseEvent::MOUSE_WHEEL, Listener::member(this, &TextField::onWheel));
}

TextField::~TextField() { releaseLayout(); }

// Undoes the listener registrations and drops layouts and raster. The valid flags must fall
// together with the layout: code that trusts _linesValid would otherwise call back() on an empty
// line list.
void TextField::destroy() {
    removeEventListener(MouseEvent::MOUSE_WHEEL, Listener::member(this, &TextField::onWheel));
    if (_listeningForLinks) removeEventListener(MouseEvent::CLICK, Listener::member(this, &TextField::onClick));
    _listeningForLinks = false;
    releaseLayout();
    _paragraphsValid = _linesValid = false;
    _raster.release();
}

// --- content -----------------------------------------------------------------------

void TextField::setContent(std::string text, TextRuns runs) {
    // Callers settle _htmlSource before they get here, so a new source is kept even when the
    // resulting text and runs are the same and no layout work is needed.
    if (text == _text && runs == _runs) return;
    _text = std::move(text);
    // The map must match the new text before contentChanged runs, because auto-sizing may lay out
    // at once and a password field reads its characters through _map.
    _map.assign(_text);
    _runs = std::move(runs);
    _selBegin = std::min(_selBegin, length());
    _selEnd = std::min(_selEnd, length());
    contentChanged();
    updateLinkListener();
}

void TextField::setText(std::string_view text) {
    // Cleaning and break conversion come before the count, since the run has to span the final
    // text: "a\r\nb" is stored as "a\nb", 3 units and not 4.
    std::string s = StyledTextBuilder::normalizeBreaks(Utf16Map::sanitize(text));
    TextRuns runs(Utf16Map::utf16Length(s), _defaultFormat);
    // Without a source, htmlText generates markup from the runs, and a new style sheet no longer
    // restyles the text.
    _htmlSource.reset();
    _customTags.clear();
    setContent(std::move(s), std::move(runs));
}

void TextField::setHtmlText(std::string_view html) {
    // Works on its own copy of the markup, which is also kept as the source, so that a later
    // change of style sheet or white-space handling can build the text again.
    std::string source = Utf16Map::sanitize(html);
    StyledText st = StyledTextBuilder::build(source, _defaultFormat, _styleSheet.get(), _condenseWhite);
    _customTags = std::move(st.customTags);
    _htmlSource = std::move(source);
    setContent(std::move(st.text), std::move(st.runs));
}

std::string TextField::htmlText() const { return _htmlSource ? *_htmlSource : generateHtml(); }

// Positions outside the text are clamped: on 5 units, (3, 99) replaces 3 to 5, and an end before
// begin turns the call into an insertion at begin.
void TextField::replaceText(int begin, int end, std::string_view text) {
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    std::string s = StyledTextBuilder::normalizeBreaks(Utf16Map::sanitize(text));
    // New text continues the format of the character before it, or of the first character when put
    // at the start. The reference points into _runs, so the edit below is made on a copy.
    const TextFormat& fmt = length() == 0 ? _defaultFormat : _runs.formatAt(begin > 0 ? begin - 1 : 0);
    TextRuns runs = _runs;
    runs.replace(begin, end, Utf16Map::utf16Length(s), fmt);
    std::string t = _text;
    // _map still describes the old text here, which t equals until this call, so both byte
    // positions are right.
    t.replace(_map.byteOf(begin), _map.byteOf(end) - _map.byteOf(begin), s);
    // Removing or adding a "\n" joins or splits paragraphs, so the breaks must be those of the
    // edited text, not of _text.
    runs.unifyParagraphs(StyledTextBuilder::paragraphBreaks(t));
    _htmlSource.reset();
    setContent(std::move(t), std::move(runs));
}

void TextField::appendText(std::string_view text) { replaceText(length(), length(), text); }

bool TextField::hasCustomTag(std::string_view name) const {
    std::string l = TextScan::lower(name);
    return std::any_of(_customTags.begin(), _customTags.end(), [&](const CustomTag& t) { return t.name == l; });
}

// Rebuilds markup from the runs: one p for each paragraph, and inside it a font element for each
// run that reaches into the paragraph. A format running across a break is therefore written once
// per paragraph.
std::string TextField::generateHtml() const {
    std::string out;
    int n = length();
    std::vector<int> breaks = StyledTextBuilder::paragraphBreaks(_text);
    // The end of the text serves as a last break: "ab\ncd" has breaks 2 and 5, giving the
    // paragraphs 0 to 2 and 3 to 5.
    breaks.push_back(n);
    int start = 0;
    for (int br : breaks) {
        const TextFormat& pf = n == 0 ? _defaultFormat : _runs.formatAt(start);
        bool margins = *pf.leftMargin != 0 || *pf.rightMargin != 0 || *pf.indent != 0 || *pf.leading != 0;
        if (margins)
            out += "<textformat leftmargin=\"" + numberText(*pf.leftMargin) + "\" rightmargin=\"" +
                   numberText(*pf.rightMargin) + "\" indent=\"" + numberText(*pf.indent) + "\" leading=\"" +
                   numberText(*pf.leading) + "\">";
        out += std::string("<p align=\"") + toString(*pf.align) + "\">";
        for (const TextRuns::Run& r : _runs.runs()) {
            // Clips the run to the paragraph. The break sits at br, outside the range, so "\n" is
            // not written: the p elements stand for it.
            int b = std::max(r.begin, start), e = std::min(r.end, br);
            if (b >= e) continue;
            const TextFormat& f = r.format;
            out += "<font face=\"" + HtmlTextParser::escape(*f.font) + "\" size=\"" + numberText(*f.size) +
                   "\" color=\"" + colorText(*f.color) + "\" letterspacing=\"" + numberText(*f.letterSpacing) +
                   "\" kerning=\"" + (*f.kerning ? "1" : "0") + "\">";
            bool link = !f.url->empty();
            if (link) {
                out += "<a href=\"" + HtmlTextParser::escape(*f.url) + "\"";
                if (!f.target->empty()) out += " target=\"" + HtmlTextParser::escape(*f.target) + "\"";
                out += ">";
            }
            if (*f.bold) out += "<b>";
            if (*f.italic) out += "<i>";
            if (*f.underline) out += "<u>";
            out += HtmlTextParser::escape(_text.substr(_map.byteOf(b), _map.byteOf(e) - _map.byteOf(b)));
            // Closing tags mirror the opening order so that the elements nest properly.
            if (*f.underline) out += "</u>";
            if (*f.italic) out += "</i>";
            if (*f.bold) out += "</b>";
            if (link) out += "</a>";
            out += "</font>";
        }
        out += "</p>";
        if (margins) out += "</textformat>";
        start = br + 1;
    }
    return out;
}

// --- formats -------------------------------------------------------------------------

void TextField::setDefaultTextFormat(const TextFormat& format) {
    // Merges the given properties over the present defaults, so unset ones keep their value.
    // Characters already in the field keep their own runs.
    TextFormat f = _defaultFormat;
    f.apply(format);
    if (f == _defaultFormat) return;
    _defaultFormat = f;
    // An empty field's single line takes its height from the default format.
    if (_text.empty()) contentChanged();
}

// A negative begin means the whole text, and a negative end means the one character at begin: (3,
// -1) reads 3 to 4. An empty field answers with its default format.
TextFormat TextField::getTextFormat(int begin, int end) const {
    if (length() == 0) return _defaultFormat;
    if (begin < 0) {
        begin = 0;
        end = length();
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end) return _runs.formatAt(begin);
    return _runs.common(begin, end);
}

// Takes the same range forms as getTextFormat, but an empty range changes nothing. Character
// properties go to the range itself, paragraph properties to the whole of each paragraph it
// touches.
void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    if (length() == 0) return;
    if (begin < 0) {
        begin = 0;
        end = length();
    } else if (end < 0) {
        end = begin + 1;
    }
    begin = std::clamp(begin, 0, length());
    end = std::clamp(end, begin, length());
    if (begin == end) return;
    TextRuns runs = _runs;
    TextFormat chars = format;
    // Paragraph properties are taken out of this copy, as applying them to part of a paragraph
    // would leave its runs disagreeing on alignment or margins.
    chars.align.reset();
    chars.leftMargin.reset();
    chars.rightMargin.reset();
    chars.indent.reset();
    chars.leading.reset();
    runs.apply(begin, end, chars);
    if (format.hasParagraphProperties()) {
        int pb = getFirstCharInParagraph(begin);
        // Uses end - 1 because end is exclusive: a range that stops right after a break must not
        // pull in the next paragraph. In "ab\ncd\nef", 1 to 4 widens to 0 to 6, both breaks
        // included.
        int last = getFirstCharInParagraph(end - 1);
        int pe = last + getParagraphLength(end - 1);
        runs.apply(pb, pe, format.paragraphPart());
    }
    // The source no longer describes the formats, so htmlText has to generate markup from here on.
    _htmlSource.reset();
    setContent(_text, std::move(runs));
}

void TextField::setStyleSheet(StyleSheetPtr sheet) {
    if (sheet == _styleSheet) return;
    _styleSheet = std::move(sheet);
    // Only text that still has its markup can be restyled; plain or since edited text keeps its
    // formats. The copy keeps the view given to setHtmlText alive while that replaces _htmlSource.
    if (_htmlSource) {
        std::string src = *_htmlSource;
        setHtmlText(src);
    }
}

void TextField::setCondenseWhite(bool v) {
    if (v == _condenseWhite) return;
    _condenseWhite = v;
    if (_htmlSource) {
        std::string src = *_htmlSource;
        setHtmlText(src);
    }
}

std::uint32_t TextField::textColor() const { return length() == 0 ? *_defaultFormat.color : *_runs.formatAt(0).color; }

// Colours the present text and also the default format, so text set later has the colour too.
void TextField::setTextColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    _defaultFormat.color = rgb;
    if (length() == 0) return;
    TextRuns runs = _runs;
    TextFormat f;
    f.color = rgb;
    runs.apply(0, length(), f);
    // If the text already had this colour, the html source is still accurate and is kept.
    if (runs == _runs) return;
    _htmlSource.reset();
    setContent(_text, std::move(runs));
}

// --- box and look ---------------------------------------------------------------------

void TextField::setWidth(double w) {
    if (!std::isfinite(w)) return;
    // The box is stored unscaled, so a width of 200 at scaleX 2 is kept as 100. With a scale near
    // zero the division is skipped and w is taken as it is.
    double sx = std::abs(scaleX());
    double local = std::max(0.0, sx > 1e-9 ? w / sx : w);
    if (local == _boxWidth) return;
    _boxWidth = local;
    boxChanged();
}

void TextField::setHeight(double h) {
    if (!std::isfinite(h)) return;
    double sy = std::abs(scaleY());
    double local = std::max(0.0, sy > 1e-9 ? h / sy : h);
    if (local == _boxHeight) return;
    _boxHeight = local;
    // With auto-sizing on, boxChanged ends by putting the measured height back, so a height set
    // here lasts only in mode None.
    boxChanged();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    if (a == _autoSize) return;
    _autoSize = a;
    // Changing to None leaves the box at its last size, as applyAutoSize then returns at once.
    applyAutoSize();
}

void TextField::setWordWrap(bool v) {
    if (v == _wordWrap) return;
    _wordWrap = v;
    // The paragraph layouts can stay: ensureLines sets width, indent and alignment on them afresh
    // for either mode.
    _linesValid = false;
    lookChanged();
    applyAutoSize();
}

void TextField::setBorder(bool v) {
    if (v == _border) return;
    _border = v;
    lookChanged();
}

void TextField::setBorderColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _borderColor) return;
    _borderColor = rgb;
    // While the border is off its colour does not show, so the raster stays valid. The background
    // colour follows the same rule.
    if (_border) lookChanged();
}

void TextField::setBackground(bool v) {
    if (v == _background) return;
    _background = v;
    lookChanged();
}

void TextField::setBackgroundColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == _backgroundColor) return;
    _backgroundColor = rgb;
    if (_background) lookChanged();
}

void TextField::setDisplayAsPassword(bool v) {
    if (v == _displayAsPassword) return;
    _displayAsPassword = v;
    // The layouts are built from the shown text, so switching between stars and real characters
    // needs new paragraphs, not just a repaint.
    contentChanged();
}

void TextField::setThickness(double v) {
    // The thickness affects painting and no measurement, so no layout is redone. Values of zero or
    // less paint like a plain field.
    v = std::isfinite(v) ? std::clamp(v, -200.0, 200.0) : 0;
    if (v == _thickness) return;
    _thickness = v;
    lookChanged();
}

void TextField::setSelection(int begin, int end) {
    // The ends may come in either order: (5, 2) selects 2 to 5. Nothing is repainted, since paint
    // draws no selection.
    _selBegin = std::clamp(std::min(begin, end), 0, length());
    _selEnd = std::clamp(std::max(begin, end), 0, length());
}

// rasterContent passes _lookVersion to the raster cache, so a change that shows must pass through
// here or raise the version itself; otherwise the old picture is reused.
void TextField::lookChanged() {
    ++_lookVersion;
    invalidate();
}

void TextField::contentChanged() {
    // Both flags must fall before applyAutoSize, which measures at once and would otherwise use
    // the old lines.
    _paragraphsValid = false;
    _linesValid = false;
    lookChanged();
    applyAutoSize();
}

void TextField::boxChanged() {
    // Unwrapped lines only move (alignment) when the box changes width; the
    // line list is cheap to redo because pango keeps its own wrapping.
    _linesValid = false;
    lookChanged();
    applyAutoSize();
}

// Fits the box to the measured text. It sets the box fields directly instead of going through
// boxChanged, which would call it again. With word wrap on the width stays as it is and only the
// height follows.
void TextField::applyAutoSize() {
    if (_autoSize == TextFieldAutoSize::None) return;
    ensureLines();
    double w = _boxWidth;
    if (!_wordWrap) {
        double widest = 0;
        for (const Line& ln : _lines) {
            const TextFormat& pf = _paragraphs[static_cast<std::size_t>(ln.paragraph)].format;
            // The indent belongs to the line that starts its paragraph, so only that line counts
            // it in its extent.
            bool first = ln.begin == _paragraphs[static_cast<std::size_t>(ln.paragraph)].begin;
            double extent = *pf.leftMargin + (first ? *pf.indent : 0) + ln.width + *pf.rightMargin;
            widest = std::max(widest, _text.empty() ? 0 : extent);
        }
        w = widest + 2 * GUTTER;
    }
    double h = _textHeight + 2 * GUTTER;
    if (w == _boxWidth && h == _boxHeight) return;
    // When the width grows from 100 to 140, dw is 40: Center moves the field by -20 and Right by
    // -40, which keeps the middle or the right edge in place.
    double dw = w - _boxWidth;
    // Anchor the named edge: the shift happens in the parent's space.
    double shift = _wordWrap ? 0 : _autoSize == TextFieldAutoSize::Center ? -dw / 2 : _autoSize == TextFieldAutoSize::Right ? -dw : 0;
    _boxWidth = w;
    _boxHeight = h;
    if (shift != 0) {
        // The delta transform applies scale and rotation but no translation, turning a shift along
        // the field's own x axis into a move of its position.
        Point d = matrix().deltaTransformPoint({shift, 0});
        setX(x() + d.x);
        setY(y() + d.y);
    }
    // The lines measured above were placed for the old width; aligned ones have to be placed
    // again.
    _linesValid = false;
    lookChanged();
}

// --- layout --------------------------------------------------------------------------------

void TextField::releaseLayout() const {
    // Gives back the one reference held for each layout. Lines refer to paragraphs by index, so
    // both lists are emptied together.
    for (Paragraph& p : _paragraphs)
        if (p.layout) g_object_unref(p.layout);
    _paragraphs.clear();
    _lines.clear();
}

std::string TextField::displayText() const {
    if (!_displayAsPassword) return _text;
    std::string s;
    s.reserve(static_cast<std::size_t>(length()));
    // Writes one star per UTF-16 unit and keeps the breaks, so character indices and runs hold for
    // both strings while byte offsets differ: a two-byte letter becomes a one-byte star.
    for (int i = 0; i < length(); ++i) s += _text[_map.byteOf(i)] == '\n' ? '\n' : '*';
    return s;
}

void TextField::ensureParagraphs() const {
    FontLibrary& fonts = FontLibrary::getInstance();
    // Layouts hold on to the fonts they were made with, so a new font generation makes them stale
    // even if the text is unchanged.
    if (_paragraphsValid && _fontGeneration == fonts.generation()) return;
    releaseLayout();
    _fontGeneration = fonts.generation();
    _paragraphsValid = true;
    _linesValid = false;

    std::string disp = displayText();
    _displayMap.assign(disp);
    PangoContext* ctx = fonts.pangoContext();
    std::size_t pb = 0;
    // Yields at least one paragraph, even for an empty text, and a trailing break adds an empty
    // one: "a\n" gives 0 to 1 and 2 to 2. ensureLines relies on this to have a last line.
    while (true) {
        std::size_t pe = disp.find('\n', pb);
        bool hasBreak = pe != std::string::npos;
        if (!hasBreak) pe = disp.size();
        Paragraph p;
        // Pango's byte offsets start at zero in each layout; adding byteBegin turns them into
        // offsets in the shown text.
        p.byteBegin = pb;
        p.begin = _displayMap.indexOfByte(pb);
        p.end = _displayMap.indexOfByte(pe);
        p.hasBreak = hasBreak;
        // The format of the paragraph's first character supplies the alignment, margins, indent
        // and leading for the whole paragraph.
        p.format = _runs.empty() ? _defaultFormat : _runs.formatAt(p.begin);
        p.layout = pango_layout_new(ctx);
        pango_layout_set_text(p.layout, disp.data() + pb, static_cast<int>(pe - pb));
        // The base font gives an empty paragraph its line height, as no run attribute covers it.
        PangoFontDescription* base = describe(p.format);
        pango_layout_set_font_description(p.layout, base);
        pango_font_description_free(base);
        // Breaks between words where possible and inside a word that is too long for a line by
        // itself.
        pango_layout_set_wrap(p.layout, PANGO_WRAP_WORD_CHAR);

        PangoAttrList* attrs = pango_attr_list_new();
        for (const TextRuns::Run& r : _runs.runs()) {
            // Runs are cut to the paragraph and shifted to its start: for one-byte characters, a
            // run 0 to 5 in a paragraph 3 to 5 covers its bytes 0 to 2.
            int b = std::max(r.begin, p.begin), e = std::min(r.end, p.end);
            if (b >= e) continue;
            auto s = static_cast<unsigned>(_displayMap.byteOf(b) - pb);
            auto en = static_cast<unsigned>(_displayMap.byteOf(e) - pb);
            const TextFormat& f = r.format;
            PangoFontDescription* d = describe(f);
            // The attribute keeps its own copy of the description, so d can be freed right after.
            addAttribute(attrs, pango_attr_font_desc_new(d), s, en);
            pango_font_description_free(d);
            std::uint32_t c = *f.color;
            // Pango colour channels have 16 bits; multiplying by 257 maps 255 to exactly 65535.
            addAttribute(attrs, pango_attr_foreground_new(((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257), s, en);
            if (*f.underline) addAttribute(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), s, en);
            // The limit also keeps the scaled value within an int for the cast below.
            double ls = std::isfinite(*f.letterSpacing) ? std::clamp(*f.letterSpacing, -1000.0, 1000.0) : 0;
            if (ls != 0) addAttribute(attrs, pango_attr_letter_spacing_new(static_cast<int>(ls * kPango)), s, en);
        }
        pango_layout_set_attributes(p.layout, attrs);
        // The layout holds its own reference to the list, so only ours is dropped here.
        pango_attr_list_unref(attrs);
        // The copy in _paragraphs now owns the layout, and releaseLayout frees it.
        _paragraphs.push_back(p);
        if (!hasBreak) break;
        pb = pe + 1;
    }
}

// Turns the paragraph layouts into one flat list of lines, with y running on from paragraph to
// paragraph. Code that reads _lines or _paragraphs must call this first.
void TextField::ensureLines() const {
    ensureParagraphs();
    if (_linesValid) return;
    _linesValid = true;
    _lines.clear();
    _textWidth = 0;
    double y = 0;
    for (std::size_t pi = 0; pi < _paragraphs.size(); ++pi) {
        Paragraph& p = _paragraphs[pi];
        const TextFormat& pf = p.format;
        double lm = *pf.leftMargin, rm = *pf.rightMargin, indent = *pf.indent;
        double leading = std::isfinite(*pf.leading) ? *pf.leading : 0;
        const TextFormatAlign align = *pf.align;
        // Pango would centre or right-align a wrapped line with the blanks
        // that hang past its end, so a full line would start left of the box
        // and lose part of its first letter: such lines are laid out from the
        // left and placed by their visible part below. Right-to-left text
        // keeps Pango's own placing, which mirrors the alignment.
        bool placeLines = _wordWrap && (align == TextFormatAlign::Center || align == TextFormatAlign::Right);
        // Kept at 1 or more, because Pango takes a negative width as no wrapping at all, which
        // wide margins in a narrow box would otherwise cause.
        const double wrapWidth = std::max(1.0, _boxWidth - 2 * GUTTER - lm - rm);
        if (_wordWrap) {
            const PangoAlignment pangoAlign = align == TextFormatAlign::Center  ? PANGO_ALIGN_CENTER
                                              : align == TextFormatAlign::Right ? PANGO_ALIGN_RIGHT
                                                                                : PANGO_ALIGN_LEFT;
            pango_layout_set_width(p.layout, static_cast<int>(wrapWidth * kPango));
            pango_layout_set_indent(p.layout, static_cast<int>(indent * kPango));
            pango_layout_set_alignment(p.layout, placeLines ? PANGO_ALIGN_LEFT : pangoAlign);
            pango_layout_set_justify(p.layout, align == TextFormatAlign::Justify);
            if (placeLines) {
                // Fetching a line makes Pango lay the text out, and only then is the direction
                // known; that is why the alignment may be set a second time.
                PangoLayoutLine* first = pango_layout_get_line_readonly(p.layout, 0);
                if (first && first->resolved_dir == PANGO_DIRECTION_RTL) {
                    placeLines = false;
                    pango_layout_set_alignment(p.layout, pangoAlign);
                }
            }
        } else {
            // The same layout may have been wrapped before, so all four settings are put back.
            // Indent and alignment are worked out by hand below, since Pango has no width to align
            // in.
            pango_layout_set_width(p.layout, -1);
            pango_layout_set_indent(p.layout, 0);
            pango_layout_set_alignment(p.layout, PANGO_ALIGN_LEFT);
            pango_layout_set_justify(p.layout, FALSE);
        }
        p.firstLine = static_cast<int>(_lines.size());
        PangoLayoutIter* it = pango_layout_get_iter(p.layout);
        int k = 0;
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            int baseline = pango_layout_iter_get_baseline(it);
            PangoLayoutLine* pl = pango_layout_iter_get_line_readonly(it);
            Line ln;
            ln.paragraph = static_cast<int>(pi);
            // Converts Pango's byte offset within the paragraph into a character index in the
            // whole text.
            ln.begin = _displayMap.indexOfByte(p.byteBegin + static_cast<std::size_t>(pl->start_index));
            ln.top = y;
            ln.height = logical.height / kPango;
            // Both values count from the top of the layout, so their difference is the distance
            // from the top of this line to its baseline.
            ln.ascent = (baseline - logical.y) / kPango;
            ln.leading = leading;
            ln.width = logical.width / kPango;
            if (placeLines) {
                // logical.x holds the first line's indent, so it is taken off as well. With 200 to
                // wrap in, no indent and 150 visible, 50 is left: Center moves the line by 25,
                // Right by 50.
                const double room = wrapWidth - logical.x / kPango - visibleLineWidth(pl, ln.width);
                ln.dx = lm + std::max(0.0, align == TextFormatAlign::Center ? room / 2 : room);
            } else if (_wordWrap) {
                // Pango has already put indent and alignment into logical.x, so the left margin is
                // the one thing to add.
                ln.dx = lm;
            } else {
                double first = k == 0 ? indent : 0;
                // May be negative for a line wider than the box. With 100 available and a width of
                // 140, Right gives -40, so the end of the line stays in view and its start is cut
                // off.
                double avail = _boxWidth - 2 * GUTTER - lm - rm - first;
                double off = 0;
                if (*pf.align == TextFormatAlign::Center) off = (avail - ln.width) / 2;
                else if (*pf.align == TextFormatAlign::Right) off = avail - ln.width;
                ln.dx = lm + first + off;
            }
            // dx is the offset of the layout, x that of the line itself. Positions Pango reports
            // relative to the layout need dx; those relative to the line need x.
            ln.x = GUTTER + ln.dx + logical.x / kPango;
            _textWidth = std::max(_textWidth, ln.width);
            y += ln.height + leading;
            _lines.push_back(ln);
            ++k;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        p.lineCount = k;
        // Line lengths run to the next line's start; the last one keeps the break.
        for (int i = p.firstLine; i < p.firstLine + k; ++i) {
            // In "ab\ncd" the lines have lengths 3 and 2, so the lengths add up to the length of
            // the text.
            int next = i + 1 < p.firstLine + k ? _lines[static_cast<std::size_t>(i) + 1].begin : p.end + (p.hasBreak ? 1 : 0);
            _lines[static_cast<std::size_t>(i)].length = next - _lines[static_cast<std::size_t>(i)].begin;
        }
    }
    const Line& last = _lines.back();
    // Leading follows a line, so the last line's leading is not part of the text height.
    _textHeight = last.top + last.height;
    // An empty field still has one line with a real height for line metrics, but its text measures
    // zero.
    if (_text.empty()) _textWidth = _textHeight = 0;
}

// --- metrics ---------------------------------------------------------------------------------

double TextField::textWidth() const {
    ensureLines();
    return _textWidth;
}

double TextField::textHeight() const {
    ensureLines();
    return _textHeight;
}

int TextField::numLines() const {
    ensureLines();
    return static_cast<int>(_lines.size());
}

int TextField::maxScrollV() const {
    ensureLines();
    const Line& last = _lines.back();
    double bottom = last.top + last.height;
    double vis = visibleHeight();
    for (std::size_t s = 0; s < _lines.size(); ++s)
        if (bottom - _lines[s].top <= vis + 1e-6) return static_cast<int>(s) + 1;
    // Reached when even the last line is taller than the visible height; it can still be scrolled
    // to.
    return static_cast<int>(_lines.size());
}

// _scrollV may point past the end after the text shrinks. It is limited on reading and not
// overwritten, so the old position returns if the text grows again.
int TextField::clampedScroll() const { return std::clamp(_scrollV, 1, maxScrollV()); }

int TextField::scrollV() const { return clampedScroll(); }

void TextField::setScrollV(int line) {
    // Compares positions as they are shown, so SCROLL is sent only when the visible first line
    // really changes.
    int before = clampedScroll();
    _scrollV = std::clamp(line, 1, maxScrollV());
    if (_scrollV == before) return;
    lookChanged();
    Event e(Event::SCROLL);
    dispatchEvent(e);
}

int TextField::bottomScrollV() const {
    ensureLines();
    auto s = static_cast<std::size_t>(clampedScroll() - 1);
    double top = _lines[s].top, vis = visibleHeight();
    // The top line counts as visible even if it does not fit. Further lines must fit whole; the
    // small tolerance absorbs rounding.
    std::size_t b = s;
    for (std::size_t k = s + 1; k < _lines.size(); ++k) {
        if (_lines[k].top + _lines[k].height - top > vis + 1e-6) break;
        b = k;
    }
    return static_cast<int>(b) + 1;
}

// Takes y from the top of the first line, without gutter or scroll, and expects the lines to be up
// to date. The leading below a line belongs to that line, except after the last one.
int TextField::lineAtY(double y) const {
    if (y < 0) return -1;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& ln = _lines[i];
        double bottom = ln.top + ln.height + (i + 1 < _lines.size() ? ln.leading : 0);
        if (y < bottom) return static_cast<int>(i);
    }
    return -1;
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) const {
    if (charIndex < 0 || charIndex >= length()) return std::nullopt;
    ensureLines();
    // Finds the first paragraph that begins after the index; the one before it holds the
    // character. The first paragraph begins at 0, so there is one to step back to.
    auto pit = std::upper_bound(_paragraphs.begin(), _paragraphs.end(), charIndex,
                                [](int i, const Paragraph& p) { return i < p.begin; });
    const Paragraph& p = *std::prev(pit);
    if (charIndex >= p.end) return std::nullopt;  // the paragraph break
    int local = static_cast<int>(_displayMap.byteOf(charIndex) - p.byteBegin);
    PangoRectangle r;
    pango_layout_index_to_pos(p.layout, local, &r);
    int lineNo = 0, xpos = 0;
    pango_layout_index_to_line_x(p.layout, local, FALSE, &lineNo, &xpos);
    const Line& ln = _lines[static_cast<std::size_t>(p.firstLine + std::clamp(lineNo, 0, p.lineCount - 1))];
    // Uses dx and not x, because r.x is relative to the layout and already contains the line's own
    // offset.
    double x = GUTTER + ln.dx + r.x / kPango, w = r.width / kPango;
    // Pango reports a negative width for right-to-left characters, with x at their right edge;
    // this turns it into a normal rectangle.
    if (w < 0) {
        x += w;
        w = -w;
    }
    return Rectangle{x, GUTTER + ln.top, w, ln.height};
}

int TextField::getLineIndexAtPoint(double x, double y) const {
    ensureLines();
    int s = clampedScroll() - 1;
    // Adding the top of the first visible line turns a point in the box into a position in the
    // whole text.
    int li = lineAtY(y - GUTTER + _lines[static_cast<std::size_t>(s)].top);
    // bottomScrollV counts from 1, so it is also the first index past the visible lines. A line
    // cut off by the bottom edge is not hit.
    if (li < s || li >= bottomScrollV()) return -1;
    return li;
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    int li = getLineIndexAtPoint(x, y);
    if (li < 0) return -1;
    const Line& ln = _lines[static_cast<std::size_t>(li)];
    const Paragraph& p = _paragraphs[static_cast<std::size_t>(ln.paragraph)];
    PangoLayoutLine* pl = pango_layout_get_line_readonly(p.layout, li - p.firstLine);
    if (!pl) return -1;
    int index = 0, trailing = 0;
    // Fails when x lies beside the line's text, so a click in the margin hits no character. The
    // index is that of the character under the point, whichever half was hit.
    if (!pango_layout_line_x_to_index(pl, static_cast<int>(std::lround((x - ln.x) * kPango)), &index, &trailing)) return -1;
    int u = _displayMap.indexOfByte(p.byteBegin + static_cast<std::size_t>(index));
    return u >= p.end ? -1 : u;
}

int TextField::getLineIndexOfChar(int charIndex) const {
    // The index equal to the length is accepted as the position after the last character and gives
    // the last line.
    if (charIndex < 0 || charIndex > length()) return -1;
    ensureLines();
    auto it = std::upper_bound(_lines.begin(), _lines.end(), charIndex, [](int i, const Line& l) { return i < l.begin; });
    return static_cast<int>(it - _lines.begin()) - 1;
}

int TextField::getLineOffset(int lineIndex) const {
    // numLines brings the layout up to date, so the read below needs no ensureLines. getLineLength
    // and getLineMetrics rely on the same.
    if (lineIndex < 0 || lineIndex >= numLines()) throw std::range_error(kOutOfBounds);
    return _lines[static_cast<std::size_t>(lineIndex)].begin;
}

int TextField::getLineLength(int lineIndex) const {
    if (lineIndex < 0 || lineIndex >= numLines()) throw std::range_error(kOutOfBounds);
    return _lines[static_cast<std::size_t>(lineIndex)].length;
}

std::string TextField::getLineText(int lineIndex) const {
    int b = getLineOffset(lineIndex);
    int e = b + getLineLength(lineIndex);
    // Line positions are character indices, so the bytes are looked up with _map, which belongs to
    // _text, and not with _displayMap. The closing break is part of the result.
    return _text.substr(_map.byteOf(b), _map.byteOf(e) - _map.byteOf(b));
}

TextLineMetrics TextField::getLineMetrics(int lineIndex) const {
    if (lineIndex < 0 || lineIndex >= numLines()) throw std::range_error(kOutOfBounds);
    const Line& ln = _lines[static_cast<std::size_t>(lineIndex)];
    return {ln.x, ln.width, ln.height + ln.leading, ln.ascent, ln.height - ln.ascent, ln.leading};
}

int TextField::getFirstCharInParagraph(int charIndex) const {
    if (charIndex < 0 || charIndex > length()) return -1;
    int start = 0;
    for (int br : StyledTextBuilder::paragraphBreaks(_text)) {
        // A break belongs to the paragraph it ends: in "ab\ncd", index 2 gives 0 and index 3 gives
        // 3.
        if (br >= charIndex) break;
        start = br + 1;
    }
    return start;
}

// Counts the closing break: "ab\ncd" gives 3 for the first paragraph and 2 for the last, which has
// none. setTextFormat depends on this to cover whole paragraphs.
int TextField::getParagraphLength(int charIndex) const {
    int start = getFirstCharInParagraph(charIndex);
    if (start < 0) return -1;
    for (int br : StyledTextBuilder::paragraphBreaks(_text))
        if (br >= start) return br + 1 - start;
    return length() - start;
}

// --- links -----------------------------------------------------------------------------------

std::optional<std::string> TextField::linkAt(int charIndex) const {
    if (charIndex < 0 || charIndex >= length()) return std::nullopt;
    const std::string& url = *_runs.formatAt(charIndex).url;
    if (url.empty()) return std::nullopt;
    return url;
}

// Listens for clicks only while some run has a url. The flag keeps the listener from being added
// twice and tells destroy whether there is one to remove.
void TextField::updateLinkListener() {
    bool links = std::any_of(_runs.runs().begin(), _runs.runs().end(),
                             [](const TextRuns::Run& r) { return !r.format.url->empty(); });
    if (links == _listeningForLinks) return;
    _listeningForLinks = links;
    if (links) addEventListener(MouseEvent::CLICK, Listener::member(this, &TextField::onClick));
    else removeEventListener(MouseEvent::CLICK, Listener::member(this, &TextField::onClick));
}

void TextField::onClick(Event& e) {
    // The point in this field's space: from the event when it is a pointer
    // event aimed at the field, else from where the pointer is now.
    Point p;
    auto* m = e.as<MouseEvent>();
    // localX and localY are relative to the event's target, so they fit only if that is this
    // field; otherwise the stage point is converted.
    if (m && m->target() == this) p = {m->localX, m->localY};
    else if (m) p = globalToLocal({m->stageX, m->stageY});
    else p = localMouse();
    activateLinkAt(p.x, p.y);
}

void TextField::onWheel(Event& e) {
    auto* m = e.as<MouseEvent>();
    // With a single scroll position there is nowhere to go, so the wheel is ignored.
    if (!m || !_mouseWheelEnabled || m->delta == 0 || maxScrollV() <= 1) return;
    // A notch away from the user shows earlier lines, like the platform.
    setScrollV(scrollV() - m->delta);
}

bool TextField::activateLinkAt(double x, double y) {
    auto url = linkAt(getCharIndexAtPoint(x, y));
    if (!url) return false;
    std::string target = *url;
    // The "event:" prefix is dropped in any letter case, so "event:open" is sent as "open"; other
    // urls are sent whole.
    if (target.size() >= 6 && TextScan::equalsIgnoreCase(std::string_view(target).substr(0, 6), "event:")) target.erase(0, 6);
    TextEvent e(TextEvent::LINK, std::move(target), true);
    dispatchEvent(e);
    return true;
}

// --- drawing --------------------------------------------------------------------------------

const RasterContent* TextField::rasterContent(double pixelScale) {
    if (!std::isfinite(pixelScale) || pixelScale < 1e-4) return nullptr;
    // New fonts change both measurements and look, so the version rises to refuse the cached
    // raster. This comes before the box is read below, as auto-sizing may change it.
    if (_fontGeneration != FontLibrary::getInstance().generation() && _paragraphsValid) {
        _paragraphsValid = false;
        ++_lookVersion;
        applyAutoSize();
    }
    if (_boxWidth <= 0 || _boxHeight <= 0) return nullptr;
    if (!_border && !_background && _text.empty()) return nullptr;
    double scale = TextRaster::usableScale(_boxWidth, _boxHeight, pixelScale);
    // Tried before ensureLines, so an unchanged field costs no layout.
    if (const RasterContent* cached = _raster.reuse(_lookVersion, scale)) return cached;
    ensureLines();
    cairo_t* cr = _raster.begin(_boxWidth, _boxHeight, scale);
    paint(cr);
    return _raster.finish(cr, _lookVersion);
}

void TextField::paint(cairo_t* cr) {
    auto rgb = [&](std::uint32_t c) {
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    if (_background) {
        rgb(_backgroundColor);
        cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
        cairo_fill(cr);
    }
    // Text is clipped to the box, since unwrapped lines may be wider than it. The clip is lifted
    // again before the border is drawn on top.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, _boxWidth, _boxHeight);
    cairo_clip(cr);
    if (!_text.empty()) {
        int first = clampedScroll() - 1, last = bottomScrollV() - 1;
        double top = _lines[static_cast<std::size_t>(first)].top;
        for (int i = first; i <= last; ++i) {
            const Line& ln = _lines[static_cast<std::size_t>(i)];
            const Paragraph& p = _paragraphs[static_cast<std::size_t>(ln.paragraph)];
            PangoLayoutLine* pl = pango_layout_get_line_readonly(p.layout, i - p.firstLine);
            if (!pl) continue;
            // Subtracting the top of the first visible line scrolls the text; Pango draws from the
            // baseline at the current point.
            double y = GUTTER + ln.baseline() - top;
            cairo_move_to(cr, ln.x, y);
            pango_cairo_show_layout_line(cr, pl);
            // The shift grows with the paragraph's font size: size 20 at thickness 100 gives 20 *
            // 0.03 * 0.5, or 0.3.
            if (_thickness > 0) {
                // Heavier strokes: the line again, a fraction of a pixel on.
                double off = usableSize(*p.format.size) * 0.03 * (_thickness / 200.0);
                cairo_move_to(cr, ln.x + off, y);
                pango_cairo_show_layout_line(cr, pl);
            }
        }
    }
    cairo_restore(cr);
    if (_border) {
        rgb(_borderColor);
        cairo_set_line_width(cr, 1);
        // A stroke one unit wide is centred on its path, so the half-unit inset keeps it inside
        // the box: at width 100 the path runs from 0.5 to 99.5 and the ink from 0 to 100.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, _boxWidth - 1), std::max(0.0, _boxHeight - 1));
        cairo_stroke(cr);
    }
}

}  // namespace runtime
