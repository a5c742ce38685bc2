#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Filters.h"
#include "runtime/display/Sprite.h"
#include "runtime/geom/Geom.h"
#include "runtime/text/TextField.h"

namespace core {

// Helpers for text fields and images. The text operations keep their
// historical names, but no field ever becomes a picture: the text stays in a
// live text field, which is measured once so layouts can read its bounds.
class BitmapUtils {
public:
    BitmapUtils() = delete;

    using Options = nlohmann::ordered_json;
    using Filter = std::optional<runtime::BitmapFilter>;

    static constexpr const char* verticalCenterTagName = "vcenter";
    static constexpr std::string_view verticalCenterTag = "<vcenter/>";
    static constexpr const char* strikeThroughTagName = "strike";
    static constexpr std::string_view strikeThroughTag = "<strike/>";
    // Passed as the text, keeps the field's text.
    static constexpr std::string_view NULL_STRING = "<";
    static constexpr double MAX_DPI_FOR_SMOOTHING = 190;
    static constexpr const char* TEXT_BITMAP_RECT_NAME = "_textRect";
    // Library symbols the helpers make.
    static constexpr const char* TEXT_CONTAINER_SYMBOL = "PivvoraTextContainer";
    static constexpr const char* TITLE_BG_SYMBOL = "titleScreenBg";
    static constexpr const char* PRODUCT_FONT = "PivvoraBold";

    // Sets the text (styled when it begins with "<"; a leading vertical-centre
    // and then strike-through tag is taken off and acted on), applies the
    // options ("center", "bold", or a format property), the product font, the
    // filter and a non-zero size, then measures the drawn text. x and y are
    // not used.
    static void replaceFieldWithBitmap(const runtime::TextFieldPtr& tf, std::string_view text = NULL_STRING,
                                       const Options& options = nullptr, double x = 0, double y = 0,
                                       double width = 0, double height = 0, const Filter& filter = std::nullopt);
    // The same on the field `fieldName` of the child `contName`; nothing without them.
    static void replaceContainedFieldWithBitmap(runtime::DisplayObjectContainer* container,
                                                const std::string& contName = "container",
                                                const std::string& fieldName = "tf",
                                                std::string_view text = NULL_STRING, const Options& options = nullptr,
                                                double x = 0, double y = 0, double width = 0, double height = 0,
                                                const Filter& filter = std::nullopt);
    // The "tf" field of a new instance of the symbol (of PivvoraTextContainer
    // when the symbol is "" or lacks one), set up as above and wrapped in a new
    // container at (x, y). With `mask`, the text is clipped to a band 50 high.
    static runtime::SpritePtr getBitMapSpriteFromTextFieldCont(const std::string& symbol,
                                                               std::string_view text = NULL_STRING,
                                                               const Options& options = nullptr, double x = 0,
                                                               double y = 0, double width = 0, double height = 0,
                                                               const Filter& filter = std::nullopt, bool mask = false);
    static runtime::SpritePtr createPvrFieldBmpSprite(std::string_view text = NULL_STRING,
                                                      const Options& options = nullptr, double x = 0, double y = 0,
                                                      double width = 0, double height = 0,
                                                      const Filter& filter = std::nullopt);
    // A new field from the symbol (or PivvoraTextContainer) carrying the old
    // field's text, place, width, colour and format, put in the old one's place.
    static runtime::TextFieldPtr replaceTextFieldFromCont(const runtime::TextFieldPtr& old, const std::string& symbol);
    // The bounds the last text routine measured for the field, kept for its
    // parent clip; none when the field has no clip parent or was never measured.
    static std::optional<runtime::Rectangle> getTextRect(const runtime::TextField& tf);
    // With text in the field: the font becomes the format's and default
    // format's font, embedded. Returns the font's name, or "" for an empty field.
    static std::string setFontEmbed(runtime::TextField& tf, const std::string& fontName);
    // Switches a field whose font names the product font to the embedded one.
    static void fixPvrFontEmbed(runtime::TextField& tf);
    // Text containers hold a live field: nothing to release.
    static bool destroyBitMapSprite(runtime::DisplayObjectContainer* container) { return false; }

    // A bitmap of the target size: redrawn smoothed on screens below 190 dpi,
    // the same bitmap rescaled on denser ones. dpi < 0 reads the stage's.
    static runtime::BitmapPtr getScaledBmp(const runtime::BitmapPtr& source, std::optional<double> width,
                                           std::optional<double> height, double dpi = -1);
    // One opaque, unsmoothed, pixel-snapped bitmap per rectangle, placed at its top-left.
    static runtime::SpritePtr cutBitmap(const runtime::BitmapData& data, const std::vector<runtime::Rectangle>& rects);
    // A coloured copy of the title-screen background; nullptr without the art.
    static std::shared_ptr<runtime::BitmapData> getColoredTitleBgBitmaData(std::uint32_t color);
    // The same on given image data (the caller keeps the source).
    static std::shared_ptr<runtime::BitmapData> colorize(const runtime::BitmapData& source, std::uint32_t color);

    // A new instance of a symbol of the app's art, or nullptr.
    static runtime::DisplayObjectPtr makeSymbol(const std::string& name);
    // A new text container ("tf" inside): the symbol, else PivvoraTextContainer,
    // else a plain container with a default field.
    static runtime::DisplayObjectContainerPtr makeTextContainer(const std::string& symbol);

    // Strips a leading tag (letters case-insensitive); true when it stood at the front.
    static bool takeLeadingTag(std::string& text, std::string_view tag);

private:
    enum class Wrap { No, Yes };
    static runtime::SpritePtr textRoutine(const runtime::TextFieldPtr& tf, std::string_view text,
                                          const Options& options, double x, double y, double width, double height,
                                          const Filter& filter, Wrap wrap, bool mask);
    static void applyOptions(runtime::TextField& tf, const Options& options);
};

}  // namespace core
