/*
 * Shows a short text badge driven entirely by UPDATE_MODE_BADGE events, which it hears from
 * dohInit until destroy. An event may carry a new text, a visibility flag or both. The text is
 * applied first, because an empty label overrides the flag.
 */
#include "core/view/holders/components/ModeBadge.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/settings/AppConfig.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/ViewManager.h"
#include "story/utils/TextUtil.h"

namespace core {

void ModeBadge::dohInit() {
    CoreButton::dohInit();
    setVisible(false);
    CoreEventDispatcher::addEventListener(AppEvents::UPDATE_MODE_BADGE,
                                          runtime::Listener::member(this, &ModeBadge::onUpdate));
}

void ModeBadge::destroy() {
    CoreEventDispatcher::removeEventListener(AppEvents::UPDATE_MODE_BADGE,
                                             runtime::Listener::member(this, &ModeBadge::onUpdate));
    _tf.reset();
    _badgeMC.reset();
    CoreButton::destroy();
}

void ModeBadge::onUpdate(GenericDataEvent& event) {
    const auto& data = event.data;
    bool emptyText = false;
    if (data.is_object() && data.contains("text") && data["text"].is_string()) {
        const std::string text = data["text"].get<std::string>();
        emptyText = story::TextUtil::trim(text).empty();
        // The raw text is compared, so the same text sent again keeps the existing art and only
        // the flag can matter.
        if (text != _lastHtmlText) {
            _lastHtmlText = text;
            rebuild(text);
        }
    }
    // Markup without any words is not an empty string, so the label's resulting text is checked as
    // well. An event without "visible" leaves a filled badge as it was.
    if (emptyText || (_tf && story::TextUtil::trim(_tf->text()).empty())) {
        setVisible(false);
    } else if (data.is_object() && data.contains("visible") && data["visible"].is_boolean()) {
        setVisible(data["visible"].get<bool>());
    }
}

void ModeBadge::rebuild(const std::string& text) {
    if (!doc) return;
    doc->removeChildren();
    // Dropped before the new art is made, so onUpdate does not judge an old label if the symbol is
    // missing.
    _tf.reset();
    _badgeMC = BitmapUtils::makeSymbol(ART);
    if (!_badgeMC) return;
    doc->addChild(_badgeMC);
    setX(ViewManager::xMin());
    setY(0);
    auto art = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(_badgeMC);
    _tf = art ? std::dynamic_pointer_cast<runtime::TextField>(art->getChildByName("label")) : nullptr;
    if (_tf) {
        _tf->setMouseEnabled(false);
        HtmlTextUtil::setFieldText(_tf, std::string(BitmapUtils::verticalCenterTag) + text, HtmlTextUtil::CSS_INDEX_BADGE);
        // Measured after the text is set: a label at x 20 with 100 of text gives a background 150
        // wide.
        if (auto bg = art->getChildByName("bg")) bg->setWidth(_tf->x() + _tf->textWidth() + TEXT_PADDING);
    }
    const double scale = AppConfig::formFactorIsSmall() ? SMALL_SCALE : 1;
    setScaleX(scale);
    setScaleY(scale);
}

}  // namespace core
