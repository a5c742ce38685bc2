#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/DisplayObject.h"
#include "runtime/text/StyleSheet.h"
#include "runtime/text/StyledText.h"
#include "runtime/text/TextFormat.h"
#include "runtime/text/TextRaster.h"
#include "runtime/text/TextRuns.h"
#include "runtime/text/Utf16Map.h"

typedef struct _PangoLayout PangoLayout;

namespace runtime {

enum class TextFieldAutoSize { None, Left, Center, Right };
// "none", "left", "center", "right"; anything else gives nullopt.
std::optional<TextFieldAutoSize> textFieldAutoSizeFromString(std::string_view s);
const char* toString(TextFieldAutoSize a);

enum class TextFieldType { Dynamic, Input };

struct TextLineMetrics {
    double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
    bool operator==(const TextLineMetrics&) const = default;
};

// A box of plain or styled text laid out with pango and drawn with cairo,
// behaving like the platform's text field:
// - text sits 2 pixels (GUTTER) inside the box on every side;
// - every index counts UTF-16 units, whatever the characters;
// - lines are laid out and drawn again only when the text, a format or the
//   box (for wrapped text) changes; the raster only when that or the look
//   changes, or the field is drawn at a clearly different scale;
// - scrolling moves by whole lines, and lines that do not fit completely
//   below the first visible one are not drawn;
// - a tap on a link sends a "link" TextEvent whose text is the link's
//   target (without an "event:" prefix): opening anything is the app's job.
class TextField : public DisplayObject {
public:
    static constexpr double GUTTER = 2;

    TextField();
    ~TextField() override;
    static std::shared_ptr<TextField> create() { return std::make_shared<TextField>(); }

    // --- content (UTF-8 in and out; "\r\n" and "\r" become "\n") ---------------
    std::string text() const { return _text; }
    // Plain text in the default format.
    void setText(std::string_view text);
    // The markup last set, or markup made from the text and its formats when
    // the text or formats changed since.
    std::string htmlText() const;
    void setHtmlText(std::string_view html);
    void appendText(std::string_view text);
    // Replaces [begin, end) with text in the format of the character before.
    void replaceText(int begin, int end, std::string_view text);
    int length() const { return _map.length(); }
    // Tags of the last styled text that the field does not draw itself.
    const std::vector<CustomTag>& customTags() const { return _customTags; }
    bool hasCustomTag(std::string_view name) const;

    // --- formats ----------------------------------------------------------------
    // The format new text gets (complete).
    const TextFormat& defaultTextFormat() const { return _defaultFormat; }
    void setDefaultTextFormat(const TextFormat& format);
    // Properties shared by [begin, end); begin -1 means the whole text, end -1
    // one character from begin. Paragraph properties look at whole paragraphs.
    TextFormat getTextFormat(int begin = -1, int end = -1) const;
    // Applies the given properties to [begin, end) (same conventions).
    // Paragraph properties apply to every paragraph the range touches.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    const StyleSheetPtr& styleSheet() const { return _styleSheet; }
    // Styled text set before is styled again with the new sheet.
    void setStyleSheet(StyleSheetPtr sheet);
    bool condenseWhite() const { return _condenseWhite; }
    void setCondenseWhite(bool v);
    // The colour of the first character (or the default format's).
    std::uint32_t textColor() const;
    // Colours all the text and the default format.
    void setTextColor(std::uint32_t rgb);

    // --- the box ------------------------------------------------------------------
    // Size of the box in local units.
    double boxWidth() const { return _boxWidth; }
    double boxHeight() const { return _boxHeight; }
    // In the parent's space, like the platform: changes the box, not the scale.
    void setWidth(double w) override;
    void setHeight(double h) override;
    TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize a);
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool v);
    bool multiline() const { return _multiline; }
    void setMultiline(bool v) { _multiline = v; }
    bool border() const { return _border; }
    void setBorder(bool v);
    std::uint32_t borderColor() const { return _borderColor; }
    void setBorderColor(std::uint32_t rgb);
    bool background() const { return _background; }
    void setBackground(bool v);
    std::uint32_t backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::uint32_t rgb);
    bool displayAsPassword() const { return _displayAsPassword; }
    void setDisplayAsPassword(bool v);
    // Extra stroke weight of the glyphs (-200..200), as advanced anti-aliasing
    // thickness; 0 draws the font as it is.
    double thickness() const { return _thickness; }
    void setThickness(double v);

    // Settings kept for the code that reads them (input overlays, helpers);
    // the field itself never takes typing.
    TextFieldType type() const { return _type; }
    void setType(TextFieldType t) { _type = t; }
    bool selectable() const { return _selectable; }
    void setSelectable(bool v) { _selectable = v; }
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool v) { _embedFonts = v; }
    int maxChars() const { return _maxChars; }
    void setMaxChars(int n) { _maxChars = n < 0 ? 0 : n; }
    // nullopt: any character; see TextRestrict for the syntax.
    const std::optional<std::string>& restrict() const { return _restrict; }
    void setRestrict(std::optional<std::string> r) { _restrict = std::move(r); }
    // Whether the wheel over the field scrolls it (by a line a notch).
    bool mouseWheelEnabled() const { return _mouseWheelEnabled; }
    void setMouseWheelEnabled(bool v) { _mouseWheelEnabled = v; }
    bool needsSoftKeyboard() const { return _needsSoftKeyboard; }
    void setNeedsSoftKeyboard(bool v) { _needsSoftKeyboard = v; }
    const std::string& antiAliasType() const { return _antiAliasType; }
    void setAntiAliasType(std::string t) { _antiAliasType = std::move(t); }
    double sharpness() const { return _sharpness; }
    void setSharpness(double v) { _sharpness = v; }

    // --- selection (kept, not drawn) -------------------------------------------
    int selectionBeginIndex() const { return _selBegin; }
    int selectionEndIndex() const { return _selEnd; }
    int caretIndex() const { return _selEnd; }
    void setSelection(int begin, int end);

    // --- metrics --------------------------------------------------------------------
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // 1-based, by whole lines; the getter never exceeds maxScrollV.
    int scrollV() const;
    void setScrollV(int line);
    int maxScrollV() const;
    // The last line (1-based) wholly shown from scrollV on.
    int bottomScrollV() const;
    int scrollH() const { return 0; }
    int maxScrollH() const { return 0; }

    // The box of a character in the field's coordinates, as if not scrolled
    // (lines below the first visible one keep their place in the text);
    // nullopt for a paragraph break or an index outside the text.
    std::optional<Rectangle> getCharBoundaries(int charIndex) const;
    // The character under a point of the field (scrolling applied), or -1.
    int getCharIndexAtPoint(double x, double y) const;
    int getLineIndexAtPoint(double x, double y) const;
    // -1 outside the text; the index just past the text is on the last line.
    int getLineIndexOfChar(int charIndex) const;
    // These throw std::range_error for a line that does not exist.
    int getLineOffset(int lineIndex) const;
    // Includes the line's paragraph break, if it has one.
    int getLineLength(int lineIndex) const;
    std::string getLineText(int lineIndex) const;
    TextLineMetrics getLineMetrics(int lineIndex) const;
    // -1 outside the text.
    int getFirstCharInParagraph(int charIndex) const;
    int getParagraphLength(int charIndex) const;

    // The link target of a character, or nullopt.
    std::optional<std::string> linkAt(int charIndex) const;
    // Sends the "link" TextEvent for the link under a local point; false when none.
    bool activateLinkAt(double x, double y);

    // Releases the layout and raster and stops listening.
    void destroy();

    Rectangle contentBounds() const override { return {0, 0, _boxWidth, _boxHeight}; }
    const RasterContent* rasterContent(double pixelScale) override;

private:
    struct Paragraph {
        PangoLayout* layout = nullptr;
        int begin = 0, end = 0;  // UTF-16, the break excluded
        bool hasBreak = false;
        std::size_t byteBegin = 0;
        int firstLine = 0, lineCount = 0;
        TextFormat format;  // of its first character
    };
    struct Line {
        int paragraph = 0;
        int begin = 0, length = 0;  // UTF-16, the break included
        double top = 0, height = 0, ascent = 0, leading = 0;
        double x = 0, width = 0;  // logical left edge in field coordinates
        double dx = 0;            // from the paragraph layout's x to field x
        double baseline() const { return top + ascent; }
    };

    void setContent(std::string text, TextRuns runs);
    void contentChanged();
    void lookChanged();
    void boxChanged();
    void applyAutoSize();
    void ensureParagraphs() const;
    void ensureLines() const;
    void releaseLayout() const;
    void updateLinkListener();
    std::string displayText() const;
    std::string generateHtml() const;
    int lineAtY(double fieldY) const;  // -1 when none; fieldY unscrolled, gutter removed
    int clampedScroll() const;
    double visibleHeight() const { return _boxHeight - 2 * GUTTER; }
    void paint(cairo_t* cr);
    void onClick(Event& e);
    void onWheel(Event& e);

    std::string _text;
    Utf16Map _map;
    TextRuns _runs;
    std::vector<CustomTag> _customTags;
    std::optional<std::string> _htmlSource;
    TextFormat _defaultFormat;
    StyleSheetPtr _styleSheet;
    bool _condenseWhite = false;

    double _boxWidth = 100, _boxHeight = 100;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::None;
    bool _wordWrap = false, _multiline = false;
    bool _border = false, _background = false;
    std::uint32_t _borderColor = 0x000000, _backgroundColor = 0xFFFFFF;
    bool _displayAsPassword = false;
    double _thickness = 0, _sharpness = 0;
    TextFieldType _type = TextFieldType::Dynamic;
    bool _selectable = true, _embedFonts = false, _mouseWheelEnabled = true, _needsSoftKeyboard = false;
    int _maxChars = 0;
    std::optional<std::string> _restrict;
    std::string _antiAliasType = "normal";
    int _selBegin = 0, _selEnd = 0;
    int _scrollV = 1;
    bool _listeningForLinks = false;

    // Layout, rebuilt lazily by the const queries.
    mutable std::vector<Paragraph> _paragraphs;
    mutable Utf16Map _displayMap;  // of the text as drawn (masked for passwords)
    mutable std::vector<Line> _lines;
    mutable bool _paragraphsValid = false, _linesValid = false;
    mutable std::uint64_t _fontGeneration = 0;
    mutable double _textWidth = 0, _textHeight = 0;

    TextRaster _raster;
    std::uint64_t _lookVersion = 1;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace runtime
