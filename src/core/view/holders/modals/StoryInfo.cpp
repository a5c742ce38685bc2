/*
 * Builds the scrolling column of details about a story: icon, description, credits, cast,
 * licensor, partner and photo credits. Setup runs after a short delay, lays out the description at
 * once and starts the picture loads. The rest waits until the last logo has loaded or failed,
 * because its layout depends on the logo heights. A running vertical position is shared by all
 * these steps, so each block must advance it before the next is added. The icon alone may arrive
 * at any time, as its room is reserved beforehand.
 */
#include "core/view/holders/modals/StoryInfo.h"

#include <algorithm>

#include "core/AppRoot.h"
#include "core/models/enum/MiscTextIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/roles/Catalogue.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/components/LogoPivvoraMC.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/text/StyleSheet.h"
#include "runtime/text/TextField.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/TextUtil.h"

namespace core {

namespace {

// The fallback serves for a missing sheet, a missing style and a style without a size, or with
// size zero; fractions are cut off.
int sheetSize(const runtime::StyleSheetPtr& sheet, const char* style, int fallback) {
    if (!sheet) return fallback;
    const auto* format = sheet->format(style);
    return format && format->size ? static_cast<int>(*format->size) : fallback;
}

// Copy colours are six hexadecimal digits; a missing or broken one is black.
std::uint32_t copyColour(const char* key) {
    const std::string text = ModalAndCopyDTO::getNonModalData(key);
    try {
        // The mask keeps the low 24 bits, so "FF11989D" gives 0x11989D. stoul throws when no
        // digits lead the text or the value is too large, and the catch turns that into black.
        return text.empty() ? 0u : static_cast<std::uint32_t>(std::stoul(text, nullptr, 16) & 0xFFFFFF);
    } catch (const std::exception&) {
        return 0u;
    }
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    // For "  a b\n" the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain:
    // "a b".
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

void StoryInfo::dohInit() {
    ModalCustomObject::dohInit();
    std::vector<HolderChildParams> list;
    // Registered only when the clip has such a child; without it _scroller stays null, and later
    // code falls back to the default column width.
    if (getChildByName("rightColumnScroller"))
        list.emplace_back("rightColumnScroller", HolderClassOrInfo(HolderClass::of<ClipScroller>("ClipScroller")));
    setupChildren(list);
    _scroller = std::dynamic_pointer_cast<ClipScroller>(getHolderFromChild("rightColumnScroller"));
    _logoCenter = getChildByName("logoCenter");
    if (auto* app = runtime::Application::current()) {
        std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
        // The call is tied to this object so that destroy can cancel it, and the weak pointer
        // covers the case where the holder is already gone.
        app->service<runtime::TweenEngine>().delayedCall(SETUP_DELAY, [weak] {
            if (auto self = std::static_pointer_cast<StoryInfo>(weak.lock())) self->init();
        }, this);
    }
}

void StoryInfo::startLoad(std::shared_ptr<CacheLoader>& slot, const std::string& url, bool countsAsLogo) {
    // Kept before loading: a cached picture calls back within loadUrl.
    slot = CacheLoader::create();
    // A second reference keeps the loader alive through loadUrl, whatever a callback made within
    // it does to the slot.
    auto loader = slot;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    auto done = [weak, countsAsLogo] {
        auto self = std::static_pointer_cast<StoryInfo>(weak.lock());
        if (!self) return;
        if (countsAsLogo) self->logoLoaded();
        else self->iconLoaded();
    };
    // A failure counts as finished too; otherwise one broken logo would hold back the rest of the
    // column for good.
    loader->loadUrl(url, done, [done](const std::string&) { done(); });
}

void StoryInfo::init() {
    auto* catalogue = roles().catalogue;
    // Without a catalogue the story is null and the other init returns without building anything.
    init(catalogue ? catalogue->getStorySyncSaved() : nullptr);
}

void StoryInfo::init(const std::shared_ptr<Story>& story) {
    // The column doubles as the mark that setup has run, so a second call, such as the delayed one
    // after a direct call, changes nothing.
    if (_destroyed || _logoColumn || !story) return;
    _story = story;
    auto sheet = HtmlTextUtil::getSheet(HtmlTextUtil::CSS_INDEX_STORYINFO);
    _textSize1 = sheetSize(sheet, "h1", _textSize1);
    _textSize2 = sheetSize(sheet, "h2", _textSize2);
    _textSize3 = sheetSize(sheet, "h3", _textSize3);
    _textSize4 = sheetSize(sheet, "h4", _textSize4);
    _textColorDefault = copyColour(MiscTextIds::COLOR_text_default);
    _textColorAlt = copyColour(MiscTextIds::COLOR_text_light);
    _moreInfo = _story->moreInfo;
    // Must exist before the icon load starts, since a cached icon is added to it immediately.
    _logoColumn = runtime::Sprite::create();
    if (auto dialog = parentModal()) dialog->setTitleText(_story->shortTitle.empty() ? _story->title : _story->shortTitle);

    if (!_story->storyIcon.empty()) startLoad(_storyIcon, _story->storyIcon, false);
    _logoColumn->setScaleX(COLUMN_SCALE);
    _logoColumn->setScaleY(COLUMN_SCALE);
    // Room for the icon, which comes whenever its load ends.
    _logoColumnCurY = STORY_ICON_HEIGHT * STORY_ICON_WIDTH_SMALL / static_cast<double>(STORY_ICON_WIDTH) + 5;

    // Text is laid out inside the scaled column, so the visible width is divided by the scale: at
    // a scale of 0.5, a view 300 wide would hold text 600 wide.
    const double viewWidth = _scroller ? _scroller->viewWidth() / COLUMN_SCALE : _textColumnWidth;
    auto description = addText(trim(_moreInfo.storyDescription), _textSize1, _textColorDefault, true);
    description->setWidth(viewWidth);
    _logoColumnCurY += description->textHeight() + 25;

    const std::string licensorUrl = _moreInfo.licensor.logo, partnerUrl = _moreInfo.coproductionPartner.logo;
    // Both logos are counted before either load starts. If the first is cached, the count goes
    // from 2 to 1 rather than straight to 0, and the column isn't finished without the second.
    _logosToLoad = (licensorUrl.empty() ? 0 : 1) + (partnerUrl.empty() ? 0 : 1);
    if (!licensorUrl.empty()) startLoad(_licensorLogo, licensorUrl, true);
    if (!partnerUrl.empty()) startLoad(_partnerLogo, partnerUrl, true);
    // With no logos there is no callback to finish the column, so it is done here.
    if (_logosToLoad == 0) buildRemainder();

    if (doc) {
        auto logo = LogoPivvoraMC::create();
        const double width = logo->width();
        if (width > 0) {
            // Makes the logo twice the constant wide, so placing it one constant left of the
            // centre below centres it. The height is read after scaling for the same reason.
            const double scale = 2 * VORRA_LOGO_SMALL_WIDTH / width;
            logo->setScaleX(scale);
            logo->setScaleY(scale);
        }
        const double cx = _logoCenter ? _logoCenter->x() : 0, cy = _logoCenter ? _logoCenter->y() : 0;
        logo->setX(cx - VORRA_LOGO_SMALL_WIDTH);
        logo->setY(cy - logo->height() / 2);
        doc->addChild(logo);
        _vorraLogoSmall = logo;
    }
}

// Places the field at the current position but doesn't advance it; the caller adds the text height
// and its own gap. The column must already exist.
std::shared_ptr<runtime::TextField> StoryInfo::addText(const std::string& html, int size, std::uint32_t colour,
                                                       bool wrap, bool bold, double leading) {
    auto field = story::TextUtil::createTextField(colour, story::TextUtil::BODY_FONT, size, bold, leading, wrap,
                                                  wrap ? _textColumnWidth : 0);
    field->setAutoSize(runtime::TextFieldAutoSize::Left);
    field->setSelectable(false);
    if (wrap) {
        field->setWordWrap(true);
        field->setWidth(_textColumnWidth);
    }
    field->setHtmlText(html);
    field->setY(_logoColumnCurY);
    _logoColumn->addChild(field);
    return field;
}

// Needs a loader whose bitmap is there, which callers check first with loadedLogo; unlike addText
// it moves the position on itself.
void StoryInfo::addLogo(const std::shared_ptr<CacheLoader>& loader, double gapAfter) {
    auto bitmap = loader->getLoadedBitmap(true);
    bitmap->setY(_logoColumnCurY);
    _logoColumn->addChild(bitmap);
    _logoColumnCurY += bitmap->height() + gapAfter;
}

void StoryInfo::logoLoaded() {
    if (_destroyed || _logosToLoad <= 0) return;
    if (--_logosToLoad == 0) buildRemainder();
}

void StoryInfo::iconLoaded() {
    // Works without touching the running position, so it makes no difference whether the icon
    // comes before or after the rest.
    if (_destroyed || !_storyIcon || !_logoColumn) return;
    auto bitmap = _storyIcon->getLoadedBitmap(false);
    if (bitmap && bitmap->width() > 0) {
        auto scaled = BitmapUtils::getScaledBmp(bitmap, STORY_ICON_WIDTH_SMALL, std::nullopt);
        if (scaled) {
            const double columnWidth = _scroller ? _scroller->viewWidth() / COLUMN_SCALE : _textColumnWidth;
            // Centres the icon in the column's own unscaled units, as with the text width.
            scaled->setX((columnWidth - STORY_ICON_WIDTH_SMALL) / 2);
            scaled->setY(0);
            _logoColumn->addChild(scaled);
        }
    }
    _storyIcon->destroy();
}

void StoryInfo::buildRemainder() {
    // The flag lets the column be completed once only; a second pass would add every block again.
    if (_columnShown || !_logoColumn) return;
    _columnShown = true;
    // A finished load may still have failed, so the bitmap itself decides between the picture and
    // the text in its place.
    auto loadedLogo = [](const std::shared_ptr<CacheLoader>& loader) {
        if (!loader) return false;
        auto bitmap = loader->getLoadedBitmap(true);
        return bitmap && bitmap->height() > 0;
    };
    auto credit = [this](const nlohmann::ordered_json& entry) {
        if (!entry.is_string()) return;
        auto field = addText(entry.get<std::string>(), 14, _textColorAlt, true);
        // Credits overlap by two units, as one block of lines.
        _logoColumnCurY += field->textHeight() - 2;
    };
    if (_moreInfo.credits.is_array())
        for (const auto& entry : _moreInfo.credits) credit(entry);
    if (_moreInfo.cast.is_array() && !_moreInfo.cast.empty()) {
        _logoColumnCurY += 15;
        auto heading = addText("Cast", _textSize1, _textColorDefault, false, true);
        _logoColumnCurY += heading->textHeight() + 5;
        for (const auto& entry : _moreInfo.cast) credit(entry);
    }

    const auto& licensor = _moreInfo.licensor;
    _logoColumnCurY += 15;
    // The logo stands in for the licensor's name, but the value below is shown in either case.
    if (loadedLogo(_licensorLogo)) {
        addLogo(_licensorLogo, 5);
    } else if (!licensor.key.empty()) {
        auto name = addText(licensor.key, _textSize1, _textColorDefault, false, true);
        _logoColumnCurY += name->textHeight() + 5;
    }
    if (!licensor.value.empty()) {
        auto value = addText(licensor.value, _textSize4, _textColorDefault, true, false, 1.5);
        _logoColumnCurY += value->textHeight() + 5;
    }

    const auto& partner = _moreInfo.coproductionPartner;
    // The whole block depends on the partner's value. The name is always its heading, and a loaded
    // logo replaces just the value.
    if (!partner.value.empty()) {
        _logoColumnCurY += 10;
        auto name = addText(partner.key, _textSize1, _textColorDefault, false, true);
        if (loadedLogo(_partnerLogo)) {
            _logoColumnCurY += name->textHeight() + 5;
            addLogo(_partnerLogo, 5);
        } else {
            _logoColumnCurY += name->textHeight() + 2;
            auto value = addText(partner.value, _textSize1, _textColorAlt, true, true);
            _logoColumnCurY += value->textHeight() + 5;
        }
    }

    if (!_moreInfo.photoCredits.empty()) {
        _logoColumnCurY += 14;
        auto heading = addText("Stock Photo Credits", _textSize2, _textColorDefault, false, true);
        _logoColumnCurY += heading->textHeight() + 1;
        auto credits = addText(_moreInfo.photoCredits, _textSize3, _textColorDefault, true, false, 1);
        _logoColumnCurY += credits->textHeight() + 1;
    }
    _logoColumnCurY += 15;
    // The scroller measures in its own units, the column's times its scale.
    if (_scroller) _scroller->setContents(_logoColumn, _logoColumnCurY * COLUMN_SCALE);
}

void StoryInfo::destroy() {
    // Set first, so that load callbacks arriving from here on return before touching the column.
    _destroyed = true;
    if (auto* app = runtime::Application::current()) app->service<runtime::TweenEngine>().killDelayedCallsTo(this);
    for (auto* loader : {&_storyIcon, &_licensorLogo, &_partnerLogo})
        if (*loader) (*loader)->destroy();
    ModalCustomObject::destroy();
}

}  // namespace core
