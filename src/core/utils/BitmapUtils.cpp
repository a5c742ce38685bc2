/*
 * Builds styled text, and scaled, cut or tinted pictures, partly from symbols of the interface
 * library. The text functions lead into textRoutine(), which sets text and format, measures the
 * drawn pixels on a scratch bitmap and may wrap, strike or mask the field. The text stays a live
 * field throughout; the scratch bitmap serves for measuring alone. The measured bounds go into a
 * table shared within the file, from which getTextRect() reads them by parent clip and field name.
 * The picture functions do not touch that table.
 */
#include "core/utils/BitmapUtils.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/view/InterfaceLibrary.h"
#include "core/view/holders/CoreDisplayObjectHolder.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextFormat.h"
#include "runtime/tween/ColorEffects.h"

namespace core {

namespace {

// Measured text bounds, kept per parent clip and field name. The clip is
// held weakly: an entry whose clip has gone reads as none and is swept.
struct TextRectEntry {
    std::weak_ptr<runtime::DisplayObject> clip;
    std::map<std::string, runtime::Rectangle> rects;
};
std::map<const runtime::DisplayObject*, TextRectEntry>& textRects() {
    static std::map<const runtime::DisplayObject*, TextRectEntry> rects;
    return rects;
}

void storeTextRect(runtime::DisplayObject& clip, const std::string& fieldName, const runtime::Rectangle& r) {
    auto& all = textRects();
    // The keys are raw addresses, and a new clip may be allocated where a dead one lay. Dropping
    // dead entries before the lookup keeps the new clip from taking over old bounds.
    for (auto it = all.begin(); it != all.end();) it = it->second.clip.expired() ? all.erase(it) : std::next(it);
    auto& entry = all[&clip];
    // A freshly inserted entry holds an empty weak pointer, which also counts as expired, so a new
    // clip gets its pointer here while a known clip keeps the bounds of its other fields.
    if (entry.clip.expired()) entry = TextRectEntry{std::weak_ptr<runtime::DisplayObject>(clip.sharedAs<runtime::DisplayObject>()), {}};
    entry.rects[fieldName + BitmapUtils::TEXT_BITMAP_RECT_NAME] = r;
}

// Folds ASCII letters alone and ignores the locale, so the bytes of UTF-8 characters pass through
// unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsNoCase(std::string_view text, std::string_view needle) {
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                          [](char a, char b) { return lower(a) == lower(b); });
    return it != text.end();
}

// A value of the wrong type gives none, and applyOptions() assigns that as it is: "size": "big"
// leaves the size unset in the format instead of at its earlier value.
std::optional<double> numberOf(const nlohmann::ordered_json& v) {
    if (v.is_number()) return v.get<double>();
    return std::nullopt;
}

std::optional<bool> flagOf(const nlohmann::ordered_json& v) {
    if (v.is_boolean()) return v.get<bool>();
    return std::nullopt;
}

runtime::TextFieldPtr defaultField() {
    auto tf = runtime::TextField::create();
    // The name matters: the functions that take a field out of a text container look it up as
    // "tf".
    tf->setName("tf");
    runtime::TextFormat fmt;
    fmt.font = BitmapUtils::PRODUCT_FONT;
    fmt.size = 24;
    fmt.color = 0xFFFFFF;
    tf->setDefaultTextFormat(fmt);
    tf->setEmbedFonts(true);
    tf->setSelectable(false);
    return tf;
}

double stageDpi() {
    runtime::Stage* stage = CoreDisplayObjectHolder::mainStage();
    // Without a main stage the density is taken as 160.
    return stage ? stage->screenDPI() : 160;
}

}  // namespace

// Removes the tag from the front of the text, ignoring ASCII case, and tells whether it was there.
// On a mismatch the text stays as it was, so several tags can be tried one after another.
bool BitmapUtils::takeLeadingTag(std::string& text, std::string_view tag) {
    if (text.size() < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (lower(text[i]) != lower(tag[i])) return false;
    text.erase(0, tag.size());
    return true;
}

// Gives null when no application is running, the name is empty or the library has no such symbol,
// so callers need a fallback. The library is loaded before the domain is asked, because the lookup
// follows at once.
runtime::DisplayObjectPtr BitmapUtils::makeSymbol(const std::string& name) {
    runtime::Application* app = runtime::Application::current();
    if (!app || name.empty()) return nullptr;
    InterfaceLibrary::ensureLoaded(*app);
    auto& domain = app->service<runtime::ApplicationDomain>();
    if (!domain.hasDefinition(name)) return nullptr;
    return domain.instantiate(name);
}

// Never returns null, and the result has a text field named "tf"; callers rely on both and use the
// field unchecked. It tries the wanted symbol, then the standard text container, then a plain clip
// with a default field. A symbol that is not a container, or lacks the field, falls through to the
// next choice.
runtime::DisplayObjectContainerPtr BitmapUtils::makeTextContainer(const std::string& symbol) {
    auto hasField = [](const runtime::DisplayObjectContainerPtr& c) {
        return c && std::dynamic_pointer_cast<runtime::TextField>(c->getChildByName("tf"));
    };
    auto made = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(makeSymbol(symbol));
    if (hasField(made)) return made;
    made = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(makeSymbol(TEXT_CONTAINER_SYMBOL));
    if (hasField(made)) return made;
    auto plain = runtime::MovieClip::create();
    plain->addChild(defaultField());
    return plain;
}

void BitmapUtils::applyOptions(runtime::TextField& tf, const Options& options) {
    // Starting from the field's current format means that properties the options do not name keep
    // their values. Unknown keys are ignored.
    runtime::TextFormat fmt = tf.getTextFormat();
    if (options.is_object()) {
        for (const auto& [key, value] : options.items()) {
            if (key == "center") {
                // Options apply in the order they were written, as ordered_json keeps it, so if
                // both "center" and "align" are given the later one wins. A false "center" sets
                // left alignment.
                if (auto on = flagOf(value)) fmt.align = *on ? runtime::TextFormatAlign::Center : runtime::TextFormatAlign::Left;
            } else if (key == "bold") {
                // The platform's "bold" option thickens the strokes; the format's own bold stays.
                if (value.is_boolean() && value.get<bool>()) {
                    tf.setAntiAliasType("advanced");
                    tf.setThickness(120);
                }
            } else if (key == "color") {
                if (value.is_number_unsigned() || value.is_number_integer()) fmt.color = value.get<std::uint32_t>();
                else if (value.is_string()) {
                    // Text that does not parse as a colour leaves the current colour in place.
                    if (auto c = runtime::parseTextColor(value.get<std::string>())) fmt.color = *c;
                }
            } else if (key == "size") {
                fmt.size = numberOf(value);
            } else if (key == "font") {
                if (value.is_string()) fmt.font = value.get<std::string>();
            } else if (key == "italic") {
                fmt.italic = flagOf(value);
            } else if (key == "underline") {
                fmt.underline = flagOf(value);
            } else if (key == "kerning") {
                fmt.kerning = flagOf(value);
            } else if (key == "leading") {
                fmt.leading = numberOf(value);
            } else if (key == "letterSpacing") {
                fmt.letterSpacing = numberOf(value);
            } else if (key == "leftMargin") {
                fmt.leftMargin = numberOf(value);
            } else if (key == "rightMargin") {
                fmt.rightMargin = numberOf(value);
            } else if (key == "indent") {
                fmt.indent = numberOf(value);
            } else if (key == "align") {
                if (value.is_string()) fmt.align = runtime::textFormatAlignFromString(value.get<std::string>());
            }
        }
    }
    tf.setTextFormat(fmt);
}

// Styles and measures one field in place. NULL_STRING as text keeps the field's present text, and
// a width or height of 0 keeps that side. The result is the wrapping sprite, so with Wrap::No it
// is null even when all went well.
runtime::SpritePtr BitmapUtils::textRoutine(const runtime::TextFieldPtr& tf, std::string_view text,
                                            const Options& options, double x, double y, double width,
                                            double height, const Filter& filter, Wrap wrap, bool mask) {
    if (!tf) return nullptr;
    bool vcenter = false, strike = false;
    // 1. Text. The app's own tags count only at the very front: a tag further
    //    in (from substituted copy or a user's text) must not cut characters off.
    if (text != NULL_STRING) {
        std::string t(text);
        if (!t.empty() && t.front() == '<') {
            // The order of these two calls fixes the order of the tags: vertical centring first,
            // strike-through second. A strike tag in front is taken, but a centring tag behind it
            // stays in the text.
            vcenter = takeLeadingTag(t, verticalCenterTag);
            strike = takeLeadingTag(t, strikeThroughTag);
            tf->setHtmlText(t);
        } else {
            // Text that does not begin with "<" is set as plain text, so markup further in is not
            // interpreted.
            tf->setText(t);
        }
    }
    // 2.-4. Options, the product font, filter and size.
    applyOptions(*tf, options);
    // This has to follow the options, which may name the font, and precede the measuring, which
    // depends on the glyphs.
    fixPvrFontEmbed(*tf);
    if (filter) tf->setFilters({*filter});
    if (width != 0) tf->setWidth(width);
    if (height != 0) tf->setHeight(height);

    // 5. Measure the drawn text, with the field's own scale and colour.
    const runtime::Matrix& m = tf->matrix();
    // The lengths of the matrix columns give the scale even for a rotated field: a = 0, b = 2
    // still yields 2.
    double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    // Twice the scaled box plus a margin leaves room for glyphs that spill over the box. A box 100
    // wide at scale 1.5 gets 100 * 1.5 * 2 + 600 = 900 pixels.
    int canvasW = static_cast<int>(tf->boxWidth() * sx * 2 + 600);
    int canvasH = static_cast<int>(std::max(tf->boxHeight(), tf->textHeight()) * sy * 2 + 300);
    canvasW = std::clamp(canvasW, 1, runtime::BitmapData::MAX_SIDE);
    // The height limit divides by the width, so the width must be clamped first: it is then at
    // least 1, and the product of both sides stays within MAX_PIXELS.
    canvasH = std::clamp(canvasH, 1, std::min<int>(runtime::BitmapData::MAX_SIDE,
                                                    static_cast<int>(runtime::BitmapData::MAX_PIXELS / canvasW)));
    runtime::Rectangle bounds;
    {
        runtime::BitmapData canvas(canvasW, canvasH, true, 0);
        runtime::Matrix at = m;
        // The field's scale and rotation stay, but its position is replaced by (300, 150), so that
        // pixels left of or above its origin still land on the canvas.
        at.tx = 300;
        at.ty = 150;
        canvas.drawWithQuality(*tf, at, tf->colorTransform(), std::nullopt, false, runtime::StageQuality::High);
        // The mask keeps the alpha byte alone, so the colour of the text has no influence on its
        // bounds.
        bounds = canvas.getColorBoundsRect(0xFF000000, 0, false);
    }
    // These offsets turn canvas positions into positions beside the field, in its parent. With the
    // field at x = 20, a pixel at canvas x = 310 lies at 310 + 20 - 300 = 30. Vertically the
    // result is moved up by 4 more.
    const double offX = tf->x() - 300, offY = tf->y() - 150 - 4;

    // 6. Vertical centring.
    if (vcenter) tf->setY(bounds.y + offY + (tf->boxHeight() - bounds.height) * sy / 2);

    // 7. Keep the bounds for the parent clip.
    if (auto* parent = tf->parent(); parent && dynamic_cast<runtime::MovieClip*>(parent))
        storeTextRect(*parent, tf->name(), bounds);

    // 8. Wrap.
    runtime::SpritePtr container;
    if (wrap == Wrap::Yes) {
        // The field joins the wrapper after the bounds were kept, so they are filed under the
        // parent it had on entry; a field that came without a parent files none. x and y place the
        // wrapper, while the field keeps its own position inside it.
        container = runtime::Sprite::create();
        container->setX(x);
        container->setY(y);
        container->addChild(tf);
    }

    // 9. Strike-through, rising from lower left to upper right.
    if (strike && tf->parent()) {
        auto line = runtime::Shape::create();
        auto& g = line->graphics();
        g.lineStyle(2, 0xFFFFFF);
        // The line runs from 90% to 40% of the text's height and sticks out by 5 at each end. For
        // bounds 40 high at scale 1 it starts 36 below their top and ends 16 below it.
        g.moveTo(bounds.x + offX - 5, bounds.y + offY + bounds.height * 0.9 * sy);
        g.lineTo(bounds.x + offX + 5 + bounds.width * sx, bounds.y + offY + bounds.height * 0.4 * sy);
        tf->parent()->addChild(line);
    }

    // 10. Mask: a band 50 high centred on the field.
    if (container && mask) {
        // A text width of 93.6 gives a band floor(103.6) = 103 wide. For a field at x = 0 that is
        // 200 wide, the band then starts at floor(100 - 51.5) = 48.
        double w = std::floor(tf->textWidth() + 10);
        auto band = runtime::Shape::create();
        band->graphics().beginFill(0xFF00FF);
        band->graphics().drawRect(0, 0, w, 50);
        band->graphics().endFill();
        band->setX(std::floor(tf->x() + tf->width() * 0.5 - w * 0.5));
        band->setY(tf->y());
        // As a child of the wrapper, the band shares the field's coordinates, in which its
        // position was worked out.
        container->addChild(band);
        container->setMask(band);
    }
    return container;
}

// Restyles the field where it stands. No wrapper is made, so x and y, which place the wrapper
// alone, have no effect here.
void BitmapUtils::replaceFieldWithBitmap(const runtime::TextFieldPtr& tf, std::string_view text,
                                         const Options& options, double x, double y, double width, double height,
                                         const Filter& filter) {
    textRoutine(tf, text, options, x, y, width, height, filter, Wrap::No, false);
}

// Finds the field by two names, first the child container and then the field in it. If a step
// finds nothing, or an object of another type, the call ends without a change.
void BitmapUtils::replaceContainedFieldWithBitmap(runtime::DisplayObjectContainer* container,
                                                  const std::string& contName, const std::string& fieldName,
                                                  std::string_view text, const Options& options, double x, double y,
                                                  double width, double height, const Filter& filter) {
    if (!container) return;
    auto child = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(container->getChildByName(contName));
    if (!child) return;
    auto tf = std::dynamic_pointer_cast<runtime::TextField>(child->getChildByName(fieldName));
    if (!tf) return;
    replaceFieldWithBitmap(tf, text, options, x, y, width, height, filter);
}

runtime::SpritePtr BitmapUtils::getBitMapSpriteFromTextFieldCont(const std::string& symbol, std::string_view text,
                                                                 const Options& options, double x, double y,
                                                                 double width, double height, const Filter& filter,
                                                                 bool mask) {
    auto holder = makeTextContainer(symbol);
    auto tf = std::dynamic_pointer_cast<runtime::TextField>(holder->getChildByName("tf"));
    // The field is taken out of its temporary holder first, so textRoutine() sees no parent and
    // keeps no bounds for a clip about to vanish. The shared pointer keeps the field alive
    // meanwhile.
    holder->removeChild(tf.get());
    return textRoutine(tf, text, options, x, y, width, height, filter, Wrap::Yes, mask);
}

runtime::SpritePtr BitmapUtils::createPvrFieldBmpSprite(std::string_view text, const Options& options, double x,
                                                        double y, double width, double height, const Filter& filter) {
    return getBitMapSpriteFromTextFieldCont(TEXT_CONTAINER_SYMBOL, text, options, x, y, width, height, filter, false);
}

// Gives a library field the text, formats, position, width, colour and name of the old one and
// puts it in the old one's parent. The height is not carried over. Without an old field the
// library field comes back as it is.
runtime::TextFieldPtr BitmapUtils::replaceTextFieldFromCont(const runtime::TextFieldPtr& old, const std::string& symbol) {
    auto holder = makeTextContainer(symbol);
    auto tf = std::dynamic_pointer_cast<runtime::TextField>(holder->getChildByName("tf"));
    holder->removeChild(tf.get());
    if (!old) return tf;
    runtime::TextFormat fmt = old->getTextFormat();
    // The default format is set before the text, and the old field's actual format is laid over
    // the text afterwards.
    tf->setDefaultTextFormat(old->defaultTextFormat());
    tf->setText(old->text());
    tf->setTextFormat(fmt);
    {
        runtime::TextFormat def = old->defaultTextFormat();
        // Merging the actual format into the default lets text set later keep the same look.
        def.apply(fmt);
        tf->setDefaultTextFormat(def);
    }
    tf->setX(old->x());
    tf->setY(old->y());
    tf->setWidth(old->width());
    tf->setTextColor(old->textColor());
    // The old name is kept so that lookups by name in the parent find the new field.
    tf->setName(old->name());
    if (auto* parent = old->parent()) {
        parent->removeChild(old.get());
        parent->addChild(tf);
    }
    return tf;
}

// Gives the bounds from the field's last pass through textRoutine(), if it sat in a movie clip
// then. They are in scratch-canvas coordinates, where the field's origin lies at (300, 150), not
// in those of the parent. They are found by parent and name, so a field renamed or moved since has
// none.
std::optional<runtime::Rectangle> BitmapUtils::getTextRect(const runtime::TextField& tf) {
    auto* parent = tf.parent();
    if (!parent) return std::nullopt;
    auto& all = textRects();
    auto it = all.find(parent);
    if (it == all.end() || it->second.clip.expired()) return std::nullopt;
    auto r = it->second.rects.find(tf.name() + TEXT_BITMAP_RECT_NAME);
    if (r == it->second.rects.end()) return std::nullopt;
    return r->second;
}

std::string BitmapUtils::setFontEmbed(runtime::TextField& tf, const std::string& fontName) {
    // A field without text is left wholly unchanged, and the empty result tells the caller so.
    if (tf.text().empty()) return "";
    runtime::TextFormat fmt;
    fmt.font = fontName;
    tf.setTextFormat(fmt);
    // The font goes into the default format too, so that text set later uses it as well; the
    // default's other properties stay.
    runtime::TextFormat def = tf.defaultTextFormat();
    def.font = fontName;
    tf.setDefaultTextFormat(def);
    tf.setEmbedFonts(true);
    return fontName;
}

void BitmapUtils::fixPvrFontEmbed(runtime::TextField& tf) {
    // The current format's font decides, and the default format's font stands in where that is
    // unset. A name such as "PIVVORA-Bold" matches and is replaced by the product font.
    std::string font = tf.getTextFormat().font.value_or(tf.defaultTextFormat().font.value_or(""));
    if (containsNoCase(font, "pivvora")) setFontEmbed(tf, PRODUCT_FONT);
}

// Works in one of two ways, so callers must go on with the returned bitmap. Below the density
// limit it draws the source into a new bitmap of the target size; otherwise it rescales the source
// itself and returns that same object. With neither side given the source comes back unchanged,
// and a negative dpi stands for the stage's own.
runtime::BitmapPtr BitmapUtils::getScaledBmp(const runtime::BitmapPtr& source, std::optional<double> width,
                                             std::optional<double> height, double dpi) {
    if (!source || (!width && !height)) return source;
    if (dpi < 0) dpi = stageDpi();
    const auto& data = source->bitmapData();
    if (dpi < MAX_DPI_FOR_SMOOTHING && data && !data->disposed()) {
        source->setSmoothing(true);
        // A missing side follows the given one: a 200 by 100 picture with width 50 has both
        // factors at 0.25 and becomes 50 by 25.
        double fx = width ? *width / data->width() : *height / data->height();
        double fy = height ? *height / data->height() : fx;
        if (!width) fx = fy;
        int w = std::clamp(static_cast<int>(data->width() * fx + 0.5), 1, runtime::BitmapData::MAX_SIDE);
        int h = std::clamp(static_cast<int>(data->height() * fy + 0.5), 1, runtime::BitmapData::MAX_SIDE);
        // A side the caller gave is cut to whole pixels instead of being rounded, so 50.9 gives
        // 50. The clamps keep both sides from 1 to MAX_SIDE.
        if (width) w = std::clamp(static_cast<int>(*width), 1, runtime::BitmapData::MAX_SIDE);
        if (height) h = std::clamp(static_cast<int>(*height), 1, runtime::BitmapData::MAX_SIDE);
        auto scaled = runtime::BitmapData::create(w, h, true, 0);
        scaled->drawWithQuality(*source, runtime::Matrix::scaling(fx, fy), std::nullopt, std::nullopt, true,
                                runtime::StageQuality::Best);
        return runtime::Bitmap::create(scaled, runtime::PixelSnapping::Never, true);
    }
    // The displayed height already includes the present scale, hence the multiplication: shown 50
    // high at scale 0.5, a wanted height of 100 gives 100 / 50 * 0.5 = 1. One factor serves both
    // axes, and the height decides if both sides are given.
    double factor = height ? *height / source->height() * source->scaleY() : *width / source->width() * source->scaleX();
    source->setScaleX(factor);
    source->setScaleY(factor);
    source->setSmoothing(true);
    return source;
}

runtime::SpritePtr BitmapUtils::cutBitmap(const runtime::BitmapData& data, const std::vector<runtime::Rectangle>& rects) {
    auto container = runtime::Sprite::create();
    for (const auto& r : rects) {
        int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
        // Sizes are cut to whole pixels, so a rectangle 0.8 wide counts as 0 and is skipped, since
        // a bitmap needs at least one pixel each way.
        if (w < 1 || h < 1) continue;
        auto piece = runtime::BitmapData::create(w, h, false, 0xFF000000);
        piece->copyPixels(data, r, {0, 0});
        auto bmp = runtime::Bitmap::create(piece, runtime::PixelSnapping::Always, false);
        // Each piece sits where it was cut out, so together the pieces keep the layout of the
        // source picture.
        bmp->setX(r.x);
        bmp->setY(r.y);
        container->addChild(bmp);
    }
    return container;
}

namespace {
runtime::ColorMatrixFilter titleTint(std::uint32_t color) { return {runtime::ColorEffects::colorize(color, 1)}; }
}  // namespace

// The tint goes into a new bitmap of the same size and the source stays as it was, which matters
// when the source is a library symbol's own picture.
std::shared_ptr<runtime::BitmapData> BitmapUtils::colorize(const runtime::BitmapData& source, std::uint32_t color) {
    auto out = runtime::BitmapData::create(source.width(), source.height(), true, 0);
    out->applyFilter(source, source.rect(), {0, 0}, titleTint(color));
    return out;
}

std::shared_ptr<runtime::BitmapData> BitmapUtils::getColoredTitleBgBitmaData(std::uint32_t color) {
    auto art = makeSymbol(TITLE_BG_SYMBOL);
    if (!art) return nullptr;
    if (auto bmp = std::dynamic_pointer_cast<runtime::Bitmap>(art); bmp && bmp->bitmapData())
        return colorize(*bmp->bitmapData(), color);
    // A drawn background: render it once, then colour the pixels.
    runtime::Rectangle b = art->getBounds(art.get());
    // The size comes from the right and bottom edges, not from the width and height, because the
    // art is drawn from its origin. Art from x = 10 to 100.5 needs 101 pixels and keeps its left
    // margin of 10.
    int w = std::clamp(static_cast<int>(std::ceil(b.right())), 1, runtime::BitmapData::MAX_SIDE);
    int h = std::clamp(static_cast<int>(std::ceil(b.bottom())), 1, runtime::BitmapData::MAX_SIDE);
    auto drawn = runtime::BitmapData::create(w, h, true, 0);
    drawn->draw(*art);
    // The drawing is this call's own: it is coloured where it lies rather
    // than copied into another bitmap of the same size.
    drawn->applyFilter(*drawn, drawn->rect(), {0, 0}, titleTint(color));
    return drawn;
}

}  // namespace core
