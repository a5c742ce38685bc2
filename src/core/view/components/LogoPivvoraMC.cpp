/*
 * Builds the logo as a sprite that either wraps the library's clip or carries a drawn star and
 * word. create() tries the library first and otherwise calls drawOwnArt(), so callers get the same
 * type both ways.
 */
#include "core/view/components/LogoPivvoraMC.h"

#include <cmath>
#include <numbers>

#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextField.h"
#include "story/utils/TextUtil.h"

namespace core {

std::shared_ptr<LogoPivvoraMC> LogoPivvoraMC::create() {
    auto logo = std::make_shared<LogoPivvoraMC>();
    logo->setName(SYMBOL);
    auto& domain = runtime::ApplicationDomain::current();
    // A definition that exists but yields no clip also falls through to the drawn art.
    if (domain.hasDefinition(SYMBOL))
        if (auto art = domain.instantiate(SYMBOL)) {
            logo->addChild(art);
            logo->_fromLibrary = true;
            return logo;
        }
    logo->drawOwnArt();
    return logo;
}

void LogoPivvoraMC::drawOwnArt() {
    // A five-pointed star 52 across, then the name beside it.
    auto mark = runtime::Sprite::create();
    mark->setName("mark");
    auto& g = mark->graphics();
    g.beginFill(STAR_COLOUR);
    constexpr double cx = 26, cy = 32, outer = 26, inner = 11;
    // Steps of 36 degrees alternate outer and inner radius: i = 0 gives (26, 6), i = 1 about
    // (32.5, 23.1), and i = 10 returns to the start, closing the outline.
    for (int i = 0; i <= 10; ++i) {
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? inner : outer;
        const double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0) g.moveTo(x, y);
        else g.lineTo(x, y);
    }
    g.endFill();
    addChild(mark);
    auto word = story::TextUtil::createTextField(WORD_COLOUR, story::TextUtil::UI_FONT, WORD_SIZE, true);
    word->setName("word");
    word->setAutoSize(runtime::TextFieldAutoSize::Left);
    word->setSelectable(false);
    word->setText("Pivvora");
    word->setX(58);
    word->setY(4);
    addChild(word);
}

}  // namespace core
