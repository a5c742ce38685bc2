/*
 * Ties the ids used in dialog entries to holder classes and art symbols, and sets up the dialogs'
 * buttons from those JSON entries. An entry passes down the setInfo chain, where each class adds
 * its own part after or around its base's, and label text goes through setText, which handles the
 * decoration marker. Text buttons then measure the finished label to place a hit area or a drawn
 * background, so text must be set before sizes are read. Selectable items also join groups in a
 * process-wide registry, which a click updates before the new selections are sent out.
 */
#include "core/view/holders/modals/ModalButtons.h"

#include <stdexcept>

#include "runtime/core/ClassState.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/ColorUtil.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/modals/ModalCustomObject.h"
#include "core/view/holders/modals/ManageStoriesPanel.h"
#include "core/view/holders/modals/StoryInfo.h"
#include "core/view/holders/modals/ModalForms.h"
#include "core/view/holders/modals/ParentalGate.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/text/TextField.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

// A missing key, a value that is not a string and an entry that is not an object all give "", so
// callers treat absent and empty alike.
std::string textOf(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns nullopt rather than 0 when there is no number, so a caller can pick its own default and
// still accept an explicit 0.
std::optional<double> numberOf(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (it != entry.end() && it->is_number()) return it->get<double>();
    return std::nullopt;
}

// Only a JSON true counts; the number 1 or the string "true" reads as false.
bool flag(const Json& entry, const char* key) {
    auto it = entry.is_object() ? entry.find(key) : entry.end();
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

std::string trim(const std::string& s) {
    auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    // For "  ab " the first kept index is 2 and the last is 3, so two characters are taken. The
    // check above ensures that both searches find something.
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// "RRGGBB" with alpha 1, or "AARRGGBB" with its leading opacity byte.
std::pair<std::uint32_t, double> colourAndAlpha(const std::string& text) {
    if (text.size() > 6) {
        const std::uint32_t v = ColorUtil::colorStringToUint(text);
        // "80FF0000" gives the colour 0xFF0000 and an alpha of 128 / 255, about 0.5.
        return {v & 0xFFFFFF, ((v >> 24) & 0xFF) / 255.0};
    }
    return {ColorUtil::colorStringToUint(text), 1.0};
}

// Where the text starts in the field by its paragraph alignment.
double textStart(const runtime::TextField& field) {
    const auto& f = field.defaultTextFormat();
    const double left = f.leftMargin.value_or(0), right = f.rightMargin.value_or(0);
    const auto align = f.align.value_or(runtime::TextFormatAlign::Left);
    // In a field 200 wide with text 100 wide and margins of 10 on each side, centred text starts
    // at 10 + 80 / 2 = 50 and right-aligned text at 90. Any other alignment starts at the left
    // margin.
    if (align == runtime::TextFormatAlign::Center) return left + (field.width() - field.textWidth() - left - right) / 2;
    if (align == runtime::TextFormatAlign::Right) return field.width() - field.textWidth() - right;
    return left;
}

// makeHitArea gives its sprite this name and removeHitArea finds it again by the same name.
constexpr const char* HIT_AREA_NAME = "hitArea";

}  // namespace

// --- registry ----------------------------------------------------------------

void ModalClasses::ensureRegistered() {
    // Later calls return at once, so the table function is added a single time.
    static bool done = false;
    if (done) return;
    done = true;
    ClassLookup::addTable([](ClassLookup::Table& t) {
        // Sets only the holder part of an id's table entry; the icon and static text ids further
        // down set only the symbol part.
        auto holder = [&t](const char* id, HolderClass c) { t[id].holder = std::move(c); };
        using I = ModalClassIds;
        holder(I::MODAL_TEXT_BTTN, HolderClass::of<ModalUlTextBttn>("ModalUlTextBttn"));
        holder(I::MODAL_BTTN, HolderClass::of<ModalBttn>("ModalBttn"));
        holder(I::MODAL_DRAWN_BACKGROUND_BTTN, HolderClass::of<ModalDrawnBackgroundTextBttn>("ModalDrawnBackgroundTextBttn"));
        holder(I::MODAL_BTTN_LABEL, HolderClass::of<ModalBttnLabel>("ModalBttnLabel"));
        holder(I::TOGGLE_BUTTON, HolderClass::of<ToggleButton>("ToggleButton"));
        holder(I::SELECT_ITEM, HolderClass::of<SelectItem>("SelectItem"));
        holder(I::MODAL_CUSTOM_OBJECT_GROUP, HolderClass::of<ModalCustomObjectGroup>("ModalCustomObjectGroup"));
        holder(I::TEXT_FIELD_SCROLLER, HolderClass::of<TextFieldScroller>("TextFieldScroller"));
        holder(I::TEXT_FIELD_LOADER, HolderClass::of<TextFieldLoader>("TextFieldLoader"));
        holder(I::IMAGE_ANIM_LOADER, HolderClass::of<ImageAnimLoader>("ImageAnimLoader"));
        holder(I::LOADER_MESSAGE, HolderClass::of<LoaderMessage>("LoaderMessage"));
        holder("ModalAudioPrompt", HolderClass::of<ModalAudioPrompt>("ModalAudioPrompt"));
        holder("StoryInfo", HolderClass::of<StoryInfo>("StoryInfo"));
        holder("ManageStoriesPanel", HolderClass::of<ManageStoriesPanel>("ManageStoriesPanel"));
        holder(I::LABELED_TEXT_ENTRIES, HolderClass::of<LabeledTextEntries>("LabeledTextEntries"));
        holder(I::SCROLL_WINDOW_WITH_TEXT_ENTRY, HolderClass::of<ScrollWindowWithTextEntry>("ScrollWindowWithTextEntry"));
        holder(I::SIGN_IN, HolderClass::of<SignIn>("SignIn"));
        holder(I::FORGOT_PASSWORD, HolderClass::of<ForgotPassword>("ForgotPassword"));
        holder(I::COMPLETE_ACCOUNT, HolderClass::of<CompleteAccount>("CompleteAccount"));
        holder(I::CONGRATS_COLLECT_KID_INFO, HolderClass::of<CongratsCollectKidInfo>("CongratsCollectKidInfo"));
        holder(I::PARENTAL_GATE_NUMPAD, HolderClass::of<ParentalGateNumpad>("ParentalGateNumpad"));
        holder(I::PARENTAL_GATE_AGE, HolderClass::of<ParentalGateAge>("ParentalGateAge"));
        for (auto [id, symbol] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ICON_FACEBOOK", "icon_facebook"}, {"ICON_FACEBOOK_SMALL", "icon_facebook_small"},
                 {"ICON_TWITTER", "icon_twitter"}, {"ICON_YOUTUBE", "icon_youtube"},
                 {"ICON_PINTEREST", "icon_pinterest"}, {"ICON_PIVVORA", "icon_pivvora"}, {"ICON_BOY", "icon_boy"},
                 {"ICON_GIRL", "icon_girl"}})
            t[id].symbol = symbol;
        // Covers "static_text_2" to "static_text_7", each id being its own symbol name.
        for (int n = 2; n <= 7; ++n) t["static_text_" + std::to_string(n)].symbol = "static_text_" + std::to_string(n);
    });
    ModalCustomObject::registerStaticInit(ModalClassIds::PARENTAL_GATE_NUMPAD, &ParentalGateNumpad::staticInit);
}

// Gives the class-wide click handler for an id; ids other than SELECT_ITEM get an empty ClickFunc.
ClickFunc ModalClasses::classClickFunc(const std::string& classId) {
    if (classId == ModalClassIds::SELECT_ITEM) return ClickFunc([](const ClickInfo& info) { SelectItem::bttnClicked(info); });
    return {};
}

// --- ModalBttn ---------------------------------------------------------------

ModalBttn::ModalBttn() { setPlayAudio(true); }

void ModalBttn::setInfo(const Json& info) {
    // Read before the base call, so that a setText made during it already sees the flag. An entry
    // without the flag does not clear one set earlier.
    if (flag(info, "hideIfBlank")) _hideIfBlank = true;
    MCButton::setInfo(info);
    auto label = field();
    if (label && info.is_object() && info.contains("text_color") && info["text_color"].is_string())
        label->setTextColor(ColorUtil::colorStringToUint(info["text_color"].get<std::string>()));
    auto icon = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("icon"));
    if (!icon) return;
    const std::string symbol = textOf(info, "icon");
    if (symbol.empty() || !runtime::Application::current()) return;
    auto& domain = runtime::ApplicationDomain::current();
    if (!domain.hasDefinition(symbol)) return;
    // The label's x is relative to its container, so the container's x is added before comparing
    // with the icon. A label starting at or right of the icon moves right by ICON_SPACE and
    // narrows by the same amount, which keeps its right edge in place. This is reached only when
    // the symbol exists, so a missing icon leaves no gap.
    if (label && label->parent() && label->x() + label->parent()->x() >= icon->x()) {
        label->setX(label->x() + ICON_SPACE);
        label->setWidth(label->width() - ICON_SPACE);
    }
    icon->addChild(domain.instantiate(symbol));
}

// Sets the label and, if the text starts with the marker character, shows the clip's decoration
// beside it. With M for the marker, "<b>M Go</b>" puts at on index 3, drops the marker and the
// space after it, and leaves "<b>Go</b>".
void ModalBttn::setText(const std::string& raw) {
    auto label = field();
    std::string text = trim(raw);
    // The marker may follow leading tags.
    std::size_t at = 0;
    while (at < text.size() && text[at] == '<') {
        auto close = text.find('>', at);
        // A tag that is never closed ends the skipping, with at still on its "<".
        if (close == std::string::npos) break;
        at = close + 1;
    }
    const bool decorated = at < text.size() && text[at] == DECORATION_INDICATOR_CHAR;
    auto decoration = getChildByName("decoration");
    // The marker is cut only when the clip has a decoration to show in its place.
    if (decorated && decoration) {
        std::size_t rest = at + 1;
        while (rest < text.size() && std::isspace(static_cast<unsigned char>(text[rest]))) ++rest;
        text = trim(text.substr(0, at) + text.substr(rest));
    }
    // The label is filled before the decoration is placed, because the placing uses the width of
    // the new text.
    if (label) HtmlTextUtil::setFieldText(label, text, HtmlTextUtil::CSS_INDEX_BUTTON);
    if (decoration) {
        decoration->setVisible(decorated);
        if (decorated && label && label->parent()) {
            auto* container = label->parent();
            // The designed positions are recorded once, and each later text is placed from them.
            // Reading the current positions instead would add one shift to the next on every call.
            if (!_placesRecorded) {
                _placesRecorded = true;
                _decorationX = decoration->x();
                _textX = container->x();
            }
            // How far the decoration's designed x lies left of half the container's width; the
            // text moves by half of that. With a container 200 wide and the decoration at 40, d is
            // 60 and the text moves 30 to the right.
            const double d = container->width() / 2 - _decorationX;
            container->setX(_textX + d / 2);
            decoration->setX(d > 0 ? _decorationX - label->textWidth() / 2 + d / 2 : _decorationX + label->textWidth() / 2 - d / 2);
        }
    }
    if (_hideIfBlank && label && label->text().empty()) setVisible(false);
}

void ModalBttn::destroy() {
    // Takes out the symbol that setInfo added, before the base lets go of the clip.
    if (auto icon = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("icon"))) icon->removeChildren();
    MCButton::destroy();
}

// --- ModalBttnLabel ------------------------------------------------------------

void ModalBttnLabel::setInfo(const Json& info) {
    CoreDisplayObjectContainerHolder::setInfo(info);
    const std::string id = textOf(info, "id");
    // An entry without an id keeps the id the holder already has.
    if (!id.empty()) setId(id);
}

void ModalBttnLabel::setText(const std::string& text) {
    // The field sits one level down, as "label" inside "text"; if either is absent the text is
    // dropped.
    auto holder = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("text"));
    auto label = holder ? std::dynamic_pointer_cast<runtime::TextField>(holder->getChildByName("label")) : nullptr;
    if (label) HtmlTextUtil::setFieldText(label, text, HtmlTextUtil::CSS_INDEX_BUTTON);
}

// --- text buttons ---------------------------------------------------------------

double ModalTextBttn::width() const {
    // field() is not const, hence the cast. The size reported is the label field's, which can be
    // larger than its text, and the clip's own size serves when there is no label.
    auto* self = const_cast<ModalTextBttn*>(this);
    auto label = self->field();
    return label ? label->width() : CoreDisplayObjectHolder::width();
}

double ModalTextBttn::height() const {
    auto* self = const_cast<ModalTextBttn*>(this);
    auto label = self->field();
    return label ? label->height() : CoreDisplayObjectHolder::height();
}

void ModalTextBttn::removeHitArea() {
    // The sprite lets go of the area before it is taken out of the label's container.
    if (sp) sp->setHitArea(nullptr);
    auto label = field();
    if (label && label->parent())
        if (auto old = label->parent()->getChildByName(HIT_AREA_NAME)) label->parent()->removeChild(old.get());
}

// Makes the clickable region follow the text instead of the whole field. It reads the label's
// current position and text size, so it has to run again whenever those change.
void ModalTextBttn::makeHitArea() {
    auto label = field();
    if (!label || !label->parent()) return;
    // Clears the area of an earlier call, so repeated setInfo calls do not pile up sprites.
    removeHitArea();
    // Neither the label nor other children take the mouse, which leaves the button itself as the
    // target.
    label->setMouseEnabled(false);
    if (doc) doc->setMouseChildren(false);
    auto area = runtime::Sprite::create();
    area->setName(HIT_AREA_NAME);
    area->graphics().beginFill(0xFFFFFF, 0);
    // The rectangle is the text's bounds grown on every side. With the label at x 10, text
    // starting at 50 and 100 wide, and hitExpandX at 5, it runs from 55 to 165 around text from 60
    // to 160.
    area->graphics().drawRect(label->x() + textStart(*label) - hitExpandX, label->y() - hitExpandY,
                              label->textWidth() + 2 * hitExpandX, label->textHeight() + 2 * hitExpandY);
    area->graphics().endFill();
    area->setMouseEnabled(false);
    area->setVisible(false);
    label->parent()->addChild(area);
    if (sp) sp->setHitArea(area);
}

void ModalTextBttn::setInfo(const Json& info) {
    ModalBttn::setInfo(info);
    // Comes after the base call, since the text set there decides the size of the area.
    makeHitArea();
}

// A decoration marker at the start still works inside the underline, because ModalBttn::setText
// skips leading tags when looking for it.
void ModalUlTextBttn::setText(const std::string& text) { ModalTextBttn::setText("<u>" + text + "</u>"); }

// Sizes the label from the entry and draws a rounded background behind it. A single-line label is
// filled first, as its text is measured to centre it; a multiline one is sized first and filled at
// the end, so its text is laid out in the final field.
void ModalDrawnBackgroundTextBttn::setInfo(const Json& info) {
    auto label = field();
    const bool multi = label && label->multiline();
    Json entry = info;
    const std::string text = textOf(info, "text");
    // rfind with position 0 tests only the start of the text, so a tag that is already there is
    // not added twice.
    if (multi && !text.empty() && text.rfind(std::string(BitmapUtils::verticalCenterTag), 0) != 0)
        entry["text"] = std::string(BitmapUtils::verticalCenterTag) + text;
    if (!multi) ModalTextBttn::setInfo(entry);
    if (label && !text.empty()) {
        if (info.contains("text_color") && info["text_color"].is_string())
            label->setTextColor(ColorUtil::colorStringToUint(info["text_color"].get<std::string>()));
        const auto& f = label->defaultTextFormat();
        const double margins = f.leftMargin.value_or(0) + f.rightMargin.value_or(0);
        if (auto w = numberOf(info, "width")) {
            label->setWidth(*w);
            // Centres the text by moving the field: a width of 200, text 120 wide and margins
            // totalling 10 put the label at x 35. Multiline labels stay where they are.
            if (!multi) label->setX((*w - label->textWidth() - margins) / 2);
        } else {
            // Without a given width the field shrinks to its text and margins, plus 4.
            label->setWidth(label->textWidth() + margins + 4);
        }
        if (auto h = numberOf(info, "height")) {
            label->setHeight(*h);
            if (!multi) label->setY((*h - label->textHeight()) / 2);
        }
        if (info.contains("bg_color") && info["bg_color"].is_string() && sp) {
            auto [colour, alpha] = colourAndAlpha(info["bg_color"].get<std::string>());
            const double margin = numberOf(info, "bg_margin").value_or(0);
            double radius = numberOf(info, "radius").value_or(10);
            // An explicit radius of 0 is treated like a missing one, so corners are rounded by 10
            // in both cases.
            if (radius == 0) radius = 10;
            auto bg = runtime::Shape::create();
            bg->setName("drawnBg");
            // The outline has to be set before the shape is drawn to take effect on it.
            if (info.contains("ol_color") && info["ol_color"].is_string())
                bg->graphics().lineStyle(4, ColorUtil::colorStringToUint(info["ol_color"].get<std::string>()));
            bg->graphics().beginFill(colour, alpha);
            // Uses the label's size, so it must follow the width and height steps above. bg_margin
            // is the total added to each dimension, not an amount per side.
            bg->graphics().drawRoundRect(numberOf(info, "bg_offsetX").value_or(0), numberOf(info, "bg_offsetY").value_or(0),
                                         label->width() + margin, label->height() + margin, radius, radius);
            bg->graphics().endFill();
            // A repeated setInfo replaces the earlier background, and index 0 places the new one
            // behind the label.
            if (auto old = getChildByName("drawnBg")) sp->removeChild(old.get());
            sp->addChildAt(bg, 0);
            removeHitArea();
        }
    }
    if (multi) ModalTextBttn::setInfo(entry);
}

std::shared_ptr<ModalFloatTextBttn> ModalFloatTextBttn::make() {
    runtime::DisplayObjectPtr clip;
    if (runtime::Application::current()) {
        auto& domain = runtime::ApplicationDomain::current();
        if (domain.hasDefinition("TextButtonFloatMC")) clip = domain.instantiate("TextButtonFloatMC");
    }
    // Reached when there is no application or its library lacks the symbol.
    if (!clip) {
        // Without the art: a bare label of the same structure.
        auto holder = runtime::Sprite::create();
        auto label = runtime::TextField::create();
        label->setName("label");
        holder->setName("text");
        holder->addChild(label);
        auto root = runtime::MovieClip::create();
        root->addChild(holder);
        clip = root;
    }
    return CoreDisplayObjectHolder::create<ModalFloatTextBttn>(clip);
}

// --- ToggleButton ---------------------------------------------------------------

ToggleButton::ToggleButton() { _toggleSelected = true; }

void ToggleButton::setInfo(const Json& info) {
    ModalBttn::setInfo(info);
    // Every setInfo puts the toggle back to its initial state, which is off unless the entry says
    // true.
    setSelected(flag(info, "initialValue"));
}

// The nested braces form an object, not an array, as the pair starts with a string: an id "news"
// that is on gives {"news": true}. dataId takes the place of the id when it is set.
Json ToggleButton::getData() { return Json{{dataId.empty() ? id() : dataId, selected()}}; }

// --- selection ------------------------------------------------------------------

void SelectionItemInfo::setSelected(bool v) {
    // The state is kept here even when the button is gone; only the weak link to the button
    // decides whether anything is redrawn.
    selected = v;
    if (auto shown = item.lock()) shown->setSelected(v);
}

// Gives null for an unknown id. The pointer goes into the items vector, so it must not be kept
// past the adding of another item.
SelectionItemInfo* SelectionGroupInfo::getItemInfo(const std::string& itemId) {
    for (auto& [key, info] : items)
        if (key == itemId) return &info;
    return nullptr;
}

void SelectionGroupInfo::setInfo(const Json& entry, const std::shared_ptr<SelectItem>& item) {
    const std::string groupId = textOf(entry, "groupId");
    // The first item gives the group its id; an item with a different one throws before anything
    // in the group is changed.
    if (!id.empty() && id != groupId) throw std::runtime_error("SelectionGroupInfo setInfo: item data added with different id");
    id = groupId;
    // The first item that names a selection type settles it for the group, and later items cannot
    // change it.
    if (selType.empty()) selType = textOf(entry, "selType");
    const std::string itemId = textOf(entry, "itemId");
    SelectionItemInfo* info = getItemInfo(itemId);
    // An item that joins again, as when its dialog is rebuilt, reuses its slot and keeps its place
    // in the order.
    if (!info) {
        items.emplace_back(itemId, SelectionItemInfo{});
        info = &items.back().second;
    }
    // Linked before the state is set below, so that the new button shows it.
    info->item = item;
    const std::string entryId = textOf(entry, "id");
    // This is the id that selections() reports; itemId stands in when the entry has none.
    info->id = entryId.empty() ? itemId : entryId;
    info->setSelected(flag(entry, "selected"));
}

// A vector of pairs keeps the groups in the order in which they were first joined, and
// selections() reports them in that order.
std::vector<std::pair<std::string, SelectionGroupInfo>>& SelectItem::registry() {
    static std::vector<std::pair<std::string, SelectionGroupInfo>> groups;
    return groups;
}

namespace {
// The selection groups, filled as items join them; a test's root empties them.
runtime::ClassState registryState{"SelectItem groups", &SelectItem::resetRegistry};
}  // namespace

void SelectItem::resetRegistry() {
    registryState.cleared();
    registry().clear();
}

// Adds the item to its group, creating the group on first use. Both itemId and groupId are
// required, and the base setup has already been applied when a missing one throws.
void SelectItem::setInfo(const Json& info) {
    ModalBttn::setInfo(info);
    _itemId = textOf(info, "itemId");
    if (_itemId.empty()) throw std::runtime_error("SelectItem setInfo called without a required itemId.");
    const std::string group = textOf(info, "groupId");
    if (group.empty()) throw std::runtime_error("SelectItem setInfo called without a required groupId.");
    groupId = group;
    auto& groups = registry();
    SelectionGroupInfo* found = nullptr;
    for (auto& [key, g] : groups)
        if (key == group) found = &g;
    if (!found) {
        // Marks the registry as filled; resetRegistry takes the mark back when it empties the
        // groups.
        registryState.set();
        groups.emplace_back(group, SelectionGroupInfo{});
        // Taken after the insertion, because growing the vector can move the groups and leave
        // older pointers dangling.
        found = &groups.back().second;
    }
    // shared_from_this needs the item to be owned by a shared_ptr already, so setInfo cannot be
    // called from a constructor.
    found->setInfo(info, std::static_pointer_cast<SelectItem>(shared_from_this()));
}

// Maps each group to the ids of its selected items: with "red" selected and "blue" not, a group
// "colour" gives {"colour": ["red"]}. A group with nothing selected is still listed, with an empty
// array.
Json SelectItem::selections() {
    Json out = Json::object();
    for (auto& [key, group] : registry()) {
        Json ids = Json::array();
        for (auto& [itemId, info] : group.items)
            if (info.selected) ids.push_back(info.id);
        out[key] = ids;
    }
    return out;
}

void SelectItem::bttnClicked(const ClickInfo& info) {
    auto item = std::dynamic_pointer_cast<SelectItem>(info.button());
    // Clicks from buttons that are not SelectItems are ignored.
    if (!item) return;
    SelectionGroupInfo* group = nullptr;
    for (auto& [key, g] : registry())
        if (key == item->groupId) group = &g;
    if (!group) throw std::runtime_error("SelectItem toggle: groupId not registered:'" + item->groupId + "'");
    if (group->selType == SelectionGroupInfo::singleSelection) {
        // Sets the clicked item and clears the others, so clicking the selected item again leaves
        // it selected.
        for (auto& [itemId, entry] : group->items) entry.setSelected(itemId == item->itemId());
    } else if (group->selType == SelectionGroupInfo::multipleSelection) {
        // Flips the clicked item alone; the rest of the group keeps its state.
        if (auto* entry = group->getItemInfo(item->itemId())) entry->setSelected(!entry->selected);
    }
    // Sent after every handled click, even one that changed nothing, and it carries the selections
    // of all groups, not just the clicked one.
    CoreEventDispatcher::dispatch(ModalEvents::SELECT_ITEM_CHANGED, selections());
}

}  // namespace core
