#include "core/view/holders/modals/ModalDialog.h"

#include <algorithm>

#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/models/enum/ModalIds.h"
#include "core/models/impl/ModalAndCopyDTO.h"
#include "core/utils/HtmlTextUtil.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/text/TextField.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t PANEL_COLOUR = 0xFBF6EC;
constexpr std::uint32_t BUTTON_COLOUR = 0x3E8ED0;
constexpr std::uint32_t INK = 0x2B2B2B;
constexpr const char* FONT = "Comic Neue,DejaVu Sans";

// "RRGGBB", or "AARRGGBB" with a leading opacity byte; none for anything else.
std::optional<std::pair<std::uint32_t, double>> parseColour(const std::string& text) {
    if ((text.size() != 6 && text.size() != 8) || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    const std::uint32_t v = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    if (text.size() == 6) return std::make_pair(v, 1.0);
    return std::make_pair(v & 0xFFFFFF, ((v >> 24) & 0xFF) / 255.0);
}

std::string textOf(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<ModalDialog> ModalDialog::make(int kind) {
    auto sprite = runtime::Sprite::create();
    sprite->setName("modal_" + std::to_string(kind));
    return CoreDisplayObjectHolder::create<ModalDialog>(sprite, kind);
}

void ModalDialog::setDialogById(const std::string& id, bool showBack, bool allowClose) {
    _modalId = id;
    _showBack = showBack;
    _allowClose = allowClose;
    _data = ModalAndCopyDTO::getModalData(id);
    build();
}

std::shared_ptr<runtime::TextField> ModalDialog::makeText(const std::string& html, double size, double x, double y,
                                                          double w, double h, std::uint32_t colour, int styleIndex) {
    auto field = runtime::TextField::create();
    runtime::TextFormat format;
    format.font = FONT;
    format.size = size;
    format.color = colour;
    format.align = runtime::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWordWrap(true);
    field->setMultiline(true);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setX(x);
    field->setY(y);
    field->setWidth(w);
    field->setHeight(h);
    // Placeholders are filled from the app-wide substitutions, their values escaped into the copy.
    HtmlTextUtil::setFieldText(field, html, styleIndex);
    return field;
}

runtime::DisplayObjectPtr ModalDialog::makeButton(const Json& entry, const std::string& childName, double x, double y,
                                                  double w, double h, bool pressable) {
    auto button = runtime::Sprite::create();
    button->setName(childName);
    button->setX(x);
    button->setY(y);
    auto colour = parseColour(textOf(entry, "bg_color")).value_or(std::make_pair(BUTTON_COLOUR, 1.0));
    auto& g = button->graphics();
    if (auto outline = parseColour(textOf(entry, "ol_color"))) g.lineStyle(4, outline->first, outline->second);
    g.beginFill(colour.first, colour.second);
    g.drawRoundRect(0, 0, w, h, 20);
    g.endFill();
    std::string label = textOf(entry, "text");
    if (!label.empty() && label[0] == '>') label.erase(0, 1);
    button->addChild(makeText(label, 30, 0, h / 2 - 20, w, 44, 0xFFFFFF, ModalIds::CSS_INDEX_BUTTON));
    if (pressable) {
        std::string bttnId = textOf(entry, "id");
        if (bttnId.empty()) bttnId = childName;
        button->setButtonMode(true);
        button->setMouseChildren(false);
        std::weak_ptr<CoreDisplayObjectHolder> self = weak_from_this();
        button->addEventListener(runtime::MouseEvent::CLICK, runtime::Listener::lambda([self, bttnId](runtime::Event&) {
            if (auto dialog = std::static_pointer_cast<ModalDialog>(self.lock())) dialog->clickButton(bttnId);
        }));
        if (bttnId == ModalIds::OK_BTTN_ID) _defaultBttn = bttnId;
    }
    container()->addChild(button);
    return button;
}

void ModalDialog::build() {
    auto root = container();
    if (!root || !_data) return;
    root->removeChildren();
    _defaultBttn.clear();
    const ModalData& d = *_data;
    if (d.frameLabel().empty() && _kind != LOADER_INDEX) return;

    // Panel: full stage for main and overlay dialogs, a centred box over a dimmed stage for messages.
    double px = 0, py = 0, pw = STAGE_WIDTH, ph = STAGE_HEIGHT;
    if (_kind == MESSAGE_MODAL_INDEX) {
        auto dim = runtime::Sprite::create();
        dim->setName("blocker");
        dim->graphics().beginFill(0x000000, 0.5);
        dim->graphics().drawRect(0, 0, STAGE_WIDTH, STAGE_HEIGHT);
        dim->graphics().endFill();
        root->addChild(dim);
        pw = 820;
        ph = 470;
        px = (STAGE_WIDTH - pw) / 2;
        py = (STAGE_HEIGHT - ph) / 2;
    }
    if (_kind == LOADER_INDEX) {
        setBlocker(true, false);
        auto spinner = runtime::Sprite::create();
        spinner->setName("bttn_0");
        spinner->setX(STAGE_WIDTH / 2);
        spinner->setY(STAGE_HEIGHT / 2);
        spinner->graphics().lineStyle(10, BUTTON_COLOUR);
        spinner->graphics().drawCircle(0, 0, 36);
        root->addChild(spinner);
        for (auto& text : d.texts())
            if (text.is_string()) root->addChild(makeText(text.get<std::string>(), 28, 500, STAGE_HEIGHT / 2 + 60, 600, 80, INK,
                                        ModalIds::CSS_INDEX_BODY));
        return;
    }
    auto bg = runtime::Sprite::create();
    bg->setName("bg");
    const auto tint = parseColour(d.bgColor()).value_or(std::make_pair(PANEL_COLOUR, 1.0));
    bg->graphics().beginFill(tint.first, tint.second);
    bg->graphics().drawRoundRect(px, py, pw, ph, _kind == MESSAGE_MODAL_INDEX ? 40 : 0);
    bg->graphics().endFill();
    root->addChild(bg);

    auto title = makeText(d.title(), _kind == MESSAGE_MODAL_INDEX ? 40 : 56, px + 60, py + 40, pw - 120, 90, INK,
                          ModalIds::CSS_INDEX_TITLE);
    title->setName("title");
    root->addChild(title);
    double y = py + 140;
    int n = 0;
    for (auto& text : d.texts()) {
        if (!text.is_string()) continue;
        auto field = makeText(text.get<std::string>(), 30, px + 80, y, pw - 160, 110, INK, ModalIds::CSS_INDEX_BODY);
        field->setName("text_" + std::to_string(n++));
        root->addChild(field);
        y += 120;
    }

    const Json bttns = d.bttns();
    const double bw = 280, bh = 80, gap = 40;
    const double rowWidth = bttns.size() * bw + (bttns.empty() ? 0 : (bttns.size() - 1) * gap);
    double bx = px + (pw - rowWidth) / 2;
    const double by = py + ph - bh - (_kind == MESSAGE_MODAL_INDEX ? 40 : 120);
    for (std::size_t i = 0; i < bttns.size(); ++i, bx += bw + gap)
        makeButton(bttns[i], "bttn_" + std::to_string(i), bx, by, bw, bh, true);
    const Json labels = d.labels();
    for (std::size_t i = 0; i < labels.size(); ++i)
        makeButton(labels[i], "label_" + std::to_string(i), px + 80, y + i * 90, pw - 160, 70, false);
    const Json menus = d.menuBttns();
    for (std::size_t g = 0; g < menus.size(); ++g) {
        if (!menus[g].is_array()) continue;
        for (std::size_t i = 0; i < menus[g].size(); ++i)
            makeButton(menus[g][i], "mbttn_" + std::to_string(g) + "_" + std::to_string(i), px + 120 + (i % 2) * 700,
                       y + (i / 2) * 90, 640, 70, true);
    }
    if (_allowClose && !d.hideClose() && _kind != OVERLAY_INDEX)
        makeButton({{"id", ModalIds::CLOSE_BTTN_ID}, {"text", "X"}}, ModalIds::CLOSE_BTTN_ID, px + pw - 100, py + 20, 80, 80,
                   true);
    if (_showBack)
        makeButton({{"id", ModalIds::BACK_BTTN_ID}, {"text", "<"}}, ModalIds::BACK_BTTN_ID, px + 20, py + 20, 80, 80, true);
}

void ModalDialog::setBlocker(bool on, bool opaque) {
    auto root = container();
    if (!root) return;
    auto blocker = std::dynamic_pointer_cast<runtime::Sprite>(root->getChildByName("blocker"));
    if (!blocker) {
        blocker = runtime::Sprite::create();
        blocker->setName("blocker");
        root->addChildAt(blocker, 0);
    }
    blocker->graphics().clear();
    blocker->graphics().beginFill(0x000000, opaque ? 1.0 : 0.0);
    blocker->graphics().drawRect(0, 0, STAGE_WIDTH, STAGE_HEIGHT);
    blocker->graphics().endFill();
    blocker->setVisible(on);
    blocker->setMouseEnabled(on);
}

void ModalDialog::setPagination(int index, int total, bool canGoBack, bool canGoNext) {
    auto root = container();
    if (!root) return;
    auto dots = std::dynamic_pointer_cast<runtime::Sprite>(root->getChildByName(ModalIds::OB_PAGINATION_ID));
    if (!dots) {
        dots = runtime::Sprite::create();
        dots->setName(ModalIds::OB_PAGINATION_ID);
        root->addChild(dots);
    }
    dots->graphics().clear();
    const double spacing = 30, left = STAGE_WIDTH / 2 - (total - 1) * spacing / 2;
    for (int i = 0; i < total; ++i) {
        dots->graphics().beginFill(i == index ? INK : 0xBBBBBB);
        dots->graphics().drawCircle(left + i * spacing, STAGE_HEIGHT - 60, 9);
        dots->graphics().endFill();
    }
    if (auto next = root->getChildByName(ModalIds::OB_NEXT_BTTN_ID)) next->setVisible(canGoNext);
    if (auto prev = root->getChildByName(ModalIds::OB_PREV_BTTN_ID)) prev->setVisible(canGoBack);
}

bool ModalDialog::pressDefault() {
    if (!_focus || _defaultBttn.empty()) return false;
    clickButton(_defaultBttn);
    return true;
}

void ModalDialog::clickButton(const std::string& bttnId) {
    auto event = std::make_shared<GenericDataEvent>(ModalEvents::MODAL_BTTN_CLICKED,
                                                    Json{{"bttn_id", bttnId}, {"modal_id", _modalId}});
    event->refs.setWeak<ModalDialog>("modal", std::static_pointer_cast<ModalDialog>(shared_from_this()));
    CoreEventDispatcher::dispatchEvent(event);
}

void ModalDialog::destroy() {
    if (auto root = container()) root->removeChildren();
    _data.reset();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core
