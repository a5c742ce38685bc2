/*
 * Gives dialogs their special widgets: scrolling panels, text pages loaded by slug, picture slots,
 * a message backdrop and a repeating voice prompt. A widget is built over a child of the dialog's
 * frame and takes its settings through setInfo; one that derives from ModalCustomObject also gets
 * postModalSetup once the dialog's parts stand, and checkButtons when a tap is being decided.
 * ModalCustomObjectGroup passes those calls on to the widgets inside it. Loads and delayed calls
 * may end late, so their callbacks hold weak references or are unhooked on destroy. The registry
 * of class-level preparation and the promptAudioPlayed flag are shared between dialogs.
 */
#include "core/view/holders/modals/ModalCustomObject.h"

#include "core/AppRoot.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/roles/Catalogue.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "runtime/text/TextField.h"
#include "core/utils/BitmapUtils.h"
#include "core/utils/ColorUtil.h"
#include "core/view/holders/components/CoreButton.h"
#include "core/view/holders/modals/CoreModalController.h"
#include "core/view/loaders/CacheLoader.h"
#include "runtime/core/Application.h"
#include "runtime/display/Bitmap.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AudioPlayer.h"
#include "story/view/ScrollingSprite.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

// The map is built on the first call, so a class may register from a static initialiser in another
// source file without depending on the order in which files are initialised.
std::map<std::string, ModalCustomObject::StaticInit>& staticInits() {
    static std::map<std::string, ModalCustomObject::StaticInit> inits;
    return inits;
}

}  // namespace

// The dialog stored by postModalSetup wins. Before that call, or for a widget whose override does
// not store it, the search climbs the parentHolder links, and it ends in null when no ancestor is
// a dialog.
std::shared_ptr<ModalDialog> ModalCustomObject::parentModal() const {
    if (auto dialog = _dialog.lock()) return dialog;
    for (auto parent = parentHolder.lock(); parent; parent = parent->parentHolder.lock())
        if (auto dialog = std::dynamic_pointer_cast<ModalDialog>(parent)) return dialog;
    return nullptr;
}

Json ModalCustomObject::getDataByKey(const Json& map, const std::string& key, const Json& def) {
    if (map.is_object() && map.contains(key)) return map[key];
    return def;
}

// One function is kept per class id, so registering the same id again replaces the earlier one.
void ModalCustomObject::registerStaticInit(const std::string& classId, StaticInit fn) { staticInits()[classId] = std::move(fn); }

void ModalCustomObject::runStaticInit(const std::string& classId, const ModalData& record) {
    // A class without a registered function is normal and simply does nothing; find keeps the
    // lookup from adding an empty entry for it.
    auto it = staticInits().find(classId);
    if (it != staticInits().end() && it->second) it->second(record);
}

// --- group ------------------------------------------------------------------

void ModalCustomObjectGroup::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    // The list is rebuilt from nothing on each call. _childIds and entries grow together, so index
    // i means the same widget in both; the last loop relies on that.
    _childIds.clear();
    std::vector<HolderChildParams> list;
    std::vector<Json> entries;
    if (info.is_object() && info.contains("childrenInfoList") && info["childrenInfoList"].is_array()) {
        for (auto& entry : info["childrenInfoList"]) {
            if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
            const std::string id = entry["id"].get<std::string>();
            // An entry whose child is not in this frame is dropped here, so the later loops work
            // on names that exist in the clip.
            if (!getChildByName(id)) continue;
            _childIds.push_back(id);
            entries.push_back(entry);
            const std::string clss = entry.contains("clss") && entry["clss"].is_string() ? entry["clss"].get<std::string>() : "";
            list.emplace_back(id, HolderClassOrInfo(ClassLookup::lookupHolder(clss)));
        }
    }
    // The children are made from their class alone and receive their info afterwards, in a second
    // pass. By the time the first child runs setInfo, its siblings already have holders.
    setupChildren(list);
    for (std::size_t i = 0; i < _childIds.size(); ++i)
        if (auto child = getHolderFromChild(_childIds[i])) child->setInfo(entries[i]);
}

// Each child's data stays under its own id, so two children using the same field names do not
// collide: children "a" and "b" give {"a": ..., "b": ...}.
Json ModalCustomObjectGroup::getData() {
    Json out = Json::object();
    for (auto& id : _childIds)
        if (auto child = getHolderFromChild(id)) out[id] = child->getData();
    return out;
}

std::string ModalCustomObjectGroup::checkButtons(const std::string& bttnId) {
    for (auto& id : _childIds) {
        // A child whose class does not derive from ModalCustomObject has no say in taps and is
        // passed over.
        auto child = std::dynamic_pointer_cast<ModalCustomObject>(getHolderFromChild(id));
        if (!child) continue;
        std::string answer = child->checkButtons(bttnId);
        // Any answer other than the id itself ends the search, and that includes the empty string,
        // which consumes the tap. A child that merely reacts and returns the id, as
        // ModalAudioPrompt does, lets the next one see it.
        if (answer != bttnId) return answer;
    }
    return bttnId;
}

void ModalCustomObjectGroup::postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {
    // The group keeps the dialog for its own parentModal and hands the same pointer down, so
    // nested widgets can finish their set-up against the whole dialog.
    _dialog = dialog;
    for (auto& id : _childIds)
        if (auto child = std::dynamic_pointer_cast<ModalCustomObject>(getHolderFromChild(id))) child->postModalSetup(dialog);
}

// --- scrollers ------------------------------------------------------------------------

void ClipScroller::dohInit() {
    ModalCustomObject::dohInit();
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("container"));
    auto overlay = getChildByName("overlay");
    auto mask = getChildByName("panelMask");
    if (auto fltr = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("fltr"))) {
        // Without this the decoration, lying over the panel, would catch the drags and taps meant
        // for the content.
        fltr->setMouseEnabled(false);
        fltr->setMouseChildren(false);
    }
    // The size and position are read from the frame's art before the container is emptied below.
    // When the container itself is the measure, its width and height still include the content at
    // this point.
    runtime::DisplayObjectPtr sizer = overlay ? overlay : mask ? mask : runtime::DisplayObjectPtr(container);
    // With an overlay present the mask art is left as it is; without one the mask serves as a mere
    // measure and is hidden.
    if (mask && !overlay) mask->setVisible(false);
    if (!sizer || !doc) return;
    _viewWidth = sizer->width();
    _viewHeight = sizer->height();
    _scroll = std::make_shared<story::ScrollingSprite>(_viewWidth, _viewHeight, mask != nullptr);
    _scroll->setX(sizer->x());
    _scroll->setY(sizer->y());
    runtime::DisplayObjectPtr content;
    if (container && container->numChildren() > 0) {
        // The first child moves into the scrolling sprite, and the container leaves the clip
        // together with whatever else it holds.
        content = container->getChildAt(0);
        container->removeChild(content.get());
        doc->removeChild(container.get());
    }
    doc->addChild(_scroll);
    // This also fills _content, which TextFieldScroller::dohInit reads straight after this method
    // returns.
    if (content) setContents(content);
}

void ClipScroller::setContents(const runtime::DisplayObjectPtr& content, double height, ScrollCallback callback) {
    // The content is remembered even when no scroller could be built, so getContents answers the
    // same in both cases.
    _content = content;
    if (_scroll) _scroll->setContents(content, height, std::move(callback));
}

void ClipScroller::scrollToBottom() {
    if (_scroll) _scroll->scrollToBottom();
}

// When the frame offered nothing to measure there is no scroller: the position reads as 0, and
// setting it or scrolling to the bottom does nothing.
double ClipScroller::contSrY() const { return _scroll ? _scroll->contSrY() : 0; }

void ClipScroller::setContSrY(double value) {
    if (_scroll) _scroll->setContSrY(value);
}

void ClipScroller::destroy() {
    if (_scroll) _scroll->destroy();
    _scroll.reset();
    _content.reset();
    ModalCustomObject::destroy();
}

void TextFieldScroller::dohInit() {
    // The base must run first, because it is what finds the container's first child and stores it
    // as _content. If that child is not a text field, _field stays null and the text setters
    // return without effect.
    ClipScroller::dohInit();
    _field = std::dynamic_pointer_cast<runtime::TextField>(_content);
    if (_field) {
        // The field grows with its text, so the window can scroll over it.
        _field->setAutoSize(runtime::TextFieldAutoSize::Left);
        _field->setText("Loading...");
        refresh();
    }
}

void TextFieldScroller::refresh() {
    // Handing over the same field again is what makes the scroller take its new height into
    // account. Every setter ends here; a text changed directly on the field would leave the old
    // range in place.
    if (_field) setContents(_field);
}

void TextFieldScroller::setText(const std::string& text) {
    if (!_field) return;
    _field->setText(text);
    refresh();
}

void TextFieldScroller::setHtmlText(const std::string& html) {
    if (!_field) return;
    _field->setHtmlText(html);
    refresh();
}

void TextFieldScroller::setFieldText(const std::string& text, int styleIndex) {
    if (!_field) return;
    HtmlTextUtil::setFieldText(_field, text, styleIndex);
    refresh();
}

// The field reference and the clip's children go before the base destroys the scroller and clears
// _content.
void TextFieldScroller::destroy() {
    _field.reset();
    if (doc) doc->removeChildren();
    ClipScroller::destroy();
}

// --- text field loader ------------------------------------------------------------

void TextFieldLoader::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
    // A frame without "container" leaves _scroller null. The page is then still requested, but its
    // text has nowhere to go and is dropped in onTextloaded.
    if (getChildByName("container")) {
        std::vector<HolderChildParams> list;
        list.emplace_back("container", HolderClassOrInfo(HolderClass::of<TextFieldScroller>("TextFieldScroller")));
        setupChildren(list);
        _scroller = std::dynamic_pointer_cast<TextFieldScroller>(getHolderFromChild("container"));
    }
}

void TextFieldLoader::setInfo(const Json& info) {
    if (info.is_object() && info.contains("loadSlug") && info["loadSlug"].is_string()) {
        _slug = info["loadSlug"].get<std::string>();
        _loadEvent = std::string(LOAD_EVENT_PREFIX) + _slug;
    }
    // The info may arrive before or after the widget reaches the stage. Off stage nothing starts
    // here and onAddedToStage does it later; on stage the load begins at once.
    if (stage()) startLoading();
}

void TextFieldLoader::startLoading() {
    auto* catalogue = roles().catalogue;
    // A request goes out when the page is neither loaded nor awaited, the slug is known and the
    // catalogue exists. These checks let setInfo, onAddedToStage and the network listener all call
    // this method freely without doubling a request.
    if (!_loaded && !_waiting && !_slug.empty() && catalogue) {
        _waiting = true;
        // The listener is in place before the request, so an answer dispatched during the
        // getGenericData call is not missed.
        CoreEventDispatcher::addEventListener(_loadEvent, runtime::Listener::member(this, &TextFieldLoader::onTextloaded));
        catalogue->getGenericData(_slug);
    }
    if (!_networkListening) {
        _networkListening = true;
        CoreEventDispatcher::addEventListener(AppEvents::NETWORK_STATUS,
                                              runtime::Listener::member(this, &TextFieldLoader::onNetworkStatus));
    }
}

void TextFieldLoader::onNetworkStatus(runtime::Event& event) {
    auto* e = event.as<GenericDataEvent>();
    if (e && e->data.is_object() && e->data.value("isOnline", false)) startLoading();
}

void TextFieldLoader::onTextloaded(runtime::Event& event) {
    if (event.type() != _loadEvent) return;
    // The answer is taken once. Dropping the listener and clearing _waiting together keeps the
    // flag true to whether the listener is attached, which stopListening depends on.
    CoreEventDispatcher::removeEventListener(_loadEvent, runtime::Listener::member(this, &TextFieldLoader::onTextloaded));
    _waiting = false;
    _loaded = true;
    // If the event has no "content" string, the text stays empty and replaces "Loading..." in the
    // field.
    std::string content;
    if (auto* e = event.as<GenericDataEvent>(); e && e->data.is_object() && e->data.contains("content") &&
                                               e->data["content"].is_string())
        content = e->data["content"].get<std::string>();
    if (_scroller) _scroller->setFieldText(content, HtmlTextUtil::CSS_INDEX_LOADED);
}

// Each flag records whether its listener is attached, so just those are removed and a second call
// changes nothing. That matters because leaving the stage and destroy may both come here.
void TextFieldLoader::stopListening() {
    if (_waiting)
        CoreEventDispatcher::removeEventListener(_loadEvent, runtime::Listener::member(this, &TextFieldLoader::onTextloaded));
    if (_networkListening)
        CoreEventDispatcher::removeEventListener(AppEvents::NETWORK_STATUS,
                                                 runtime::Listener::member(this, &TextFieldLoader::onNetworkStatus));
    _waiting = false;
    _networkListening = false;
}

void TextFieldLoader::onAddedToStage(runtime::Event* event) {
    CoreDisplayObjectContainerHolder::onAddedToStage(event);
    startLoading();
}

void TextFieldLoader::onRemovedFromStage(runtime::Event* event) {
    // Clearing the flag makes the next entry to the stage request the page again; otherwise the
    // guard in startLoading would hold it back.
    _loaded = false;
    stopListening();
    CoreDisplayObjectContainerHolder::onRemovedFromStage(event);
}

void TextFieldLoader::destroy() {
    stopListening();
    _scroller.reset();
    CoreDisplayObjectContainerHolder::destroy();
}

}  // namespace core

namespace core {

namespace {

// Without a running application there is no engine, so callers have to test for null and then
// simply schedule nothing.
runtime::TweenEngine* tweens() {
    auto* app = runtime::Application::current();
    return app ? &app->service<runtime::TweenEngine>() : nullptr;
}

// Settings may hold a number or a number written as text. std::stod reads a leading number, so
// "12px" gives 12, while "abc" throws and gives the fallback, as does a missing key or any other
// type.
double numberOr(const nlohmann::ordered_json& info, const char* key, double fallback) {
    if (!info.is_object() || !info.contains(key)) return fallback;
    const auto& v = info[key];
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        try {
            return std::stod(v.get<std::string>());
        } catch (...) {
        }
    }
    return fallback;
}

// "RRGGBB" with alpha 1, or "AARRGGBB" with its leading opacity byte.
std::pair<std::uint32_t, double> colourAlpha(const std::string& text) {
    // With "80FF0000" the low 24 bits give the colour FF0000 and the top byte, 128, gives an
    // opacity of 128 / 255, about 0.5.
    const std::uint32_t v = ColorUtil::colorStringToUint(text);
    if (text.size() > 6) return {v & 0xFFFFFF, ((v >> 24) & 0xFF) / 255.0};
    return {v, 1.0};
}

constexpr const char* LOADING_NAME = "LOADING_NAME";

}  // namespace

// --- picture loader ------------------------------------------------------------------

void ImageAnimLoader::dohInit() {
    ModalCustomObject::dohInit();
    // Slots must be numbered without gaps: with image_0, image_1 and image_3 in the clip the loop
    // stops at 2 and two slots are made.
    for (int i = 0;; ++i) {
        auto slot = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(getChildByName("image_" + std::to_string(i)));
        if (!slot) break;
        auto loader = CacheLoader::create();
        slot->addChild(loader);
        _slots.push_back({slot, loader, nullptr});
    }
}

void ImageAnimLoader::removeLoadingAnim(std::size_t index) {
    // Both the success and the failure callback come through here, as does destroy, so a slot
    // without a running animation is an expected case.
    if (index >= _slots.size() || !_slots[index].clip) return;
    if (auto anim = _slots[index].clip->getChildByName(LOADING_NAME)) _slots[index].clip->removeChild(anim.get());
}

void ImageAnimLoader::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    _buttonIds = getDataByKey(info, "buttonIds", Json::array());
    _animations = getDataByKey(info, "animations", Json::array());
    Json images = getDataByKey(info, "images", Json::array());
    // Pictures are matched to slots by position, so a list of a different length loads nothing at
    // all rather than filling some of the slots.
    if (!images.is_array() || images.size() != _slots.size()) return;
    // The callbacks hold the widget weakly and the slot by index: a load that ends after the
    // widget is gone finds no object, and one that ends later than destroy finds no slot.
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (!images[i].is_string()) continue;
        const bool remote = _slots[i].loader->loadUrl(
            images[i].get<std::string>(),
            [weak, i] {
                if (auto self = std::static_pointer_cast<ImageAnimLoader>(weak.lock())) self->loaded(i);
            },
            [weak, i](const std::string&) {
                if (auto self = std::static_pointer_cast<ImageAnimLoader>(weak.lock())) self->removeLoadingAnim(i);
            });
        // The waiting animation appears when loadUrl returned true and the art library has the
        // symbol. Its fixed name is how removeLoadingAnim finds it again.
        if (remote && runtime::Application::current() && runtime::ApplicationDomain::current().hasDefinition("LoadingAnimMC")) {
            auto anim = runtime::ApplicationDomain::current().instantiate("LoadingAnimMC");
            anim->setName(LOADING_NAME);
            _slots[i].clip->addChild(anim);
        }
    }
}

void ImageAnimLoader::loaded(std::size_t index) {
    if (_destroyed || index >= _slots.size()) return;
    removeLoadingAnim(index);
    auto& slot = _slots[index];
    // The picture is taken out of the loader first, because the same loader is then given the
    // animation's address.
    auto bitmap = slot.loader->getLoadedBitmap(true);
    const std::string animation = index < _animations.size() && _animations[index].is_string()
                                      ? _animations[index].get<std::string>() : std::string();
    if (!animation.empty()) slot.loader->loadUrl(animation);
    if (index < _buttonIds.size() && _buttonIds[index].is_string() && bitmap) {
        // The button is a rectangle with a fully transparent fill, centred like the picture: for a
        // bitmap of 200 by 100 it starts at -100, -50. An empty sprite would have no area to tap,
        // so without a bitmap no button is made.
        auto area = runtime::Sprite::create();
        area->setName(_buttonIds[index].get<std::string>());
        area->graphics().beginFill(0xFFFFFF, 0);
        area->graphics().drawRect(-bitmap->width() / 2, -bitmap->height() / 2, bitmap->width(), bitmap->height());
        area->graphics().endFill();
        // The slot owns the button, so a strong reference to the loader in the click function
        // could keep both alive for ever.
        std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
        auto button = CoreDisplayObjectHolder::create<CoreButton>(area);
        auto record = std::make_shared<HolderChildInfo>(button, ClickFunc([weak](const ClickInfo& info) {
                                                            auto self = std::static_pointer_cast<ImageAnimLoader>(weak.lock());
                                                            // The tap takes the dialog's ordinary path, as if
                                                            // the button belonged to its frame. Outside a dialog
                                                            // it is ignored.
                                                            if (auto dialog = self ? self->parentModal() : nullptr)
                                                                dialog->bttnClicked(info);
                                                        }),
                                                        nullptr, area);
        button->holderInfo = record;
        button->setId(_buttonIds[index].get<std::string>());
        slot.clip->addChild(area);
        slot.button = button;
    }
    if (bitmap) {
        // The slot's origin is its middle, so the bitmap moves back by half its size.
        bitmap->setX(-bitmap->width() / 2);
        bitmap->setY(-bitmap->height() / 2);
        slot.clip->addChild(bitmap);
    }
}

void ImageAnimLoader::destroy() {
    // The flag is raised before the loaders are destroyed, so a loaded callback that arrives
    // meanwhile returns at once.
    _destroyed = true;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        removeLoadingAnim(i);
        if (_slots[i].loader) _slots[i].loader->destroy();
        if (_slots[i].button) _slots[i].button->destroy();
    }
    _slots.clear();
    ModalCustomObject::destroy();
}

// --- loader message ------------------------------------------------------------------

void LoaderMessage::postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {
    _dialog = dialog;
    auto field = std::dynamic_pointer_cast<runtime::TextField>(dialog->getChildByName("text_0"));
    auto spinner = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(dialog->getChildByName("bttn_0"));
    // The text colour needs just the field, while the backdrop further down also needs the spinner
    // and a "bgColor"; a message may therefore be coloured and have no backdrop.
    if (!field || !_info.is_object()) return;
    const std::string textColour = _info.contains("textColor") && _info["textColor"].is_string() ? _info["textColor"].get<std::string>() : "";
    if (!textColour.empty()) field->setTextColor(ColorUtil::colorStringToUint(textColour));
    const std::string bg = _info.contains("bgColor") && _info["bgColor"].is_string() ? _info["bgColor"].get<std::string>() : "";
    if (bg.empty() || !spinner) return;
    auto rect = BitmapUtils::getTextRect(*field);
    const double textHeight = rect ? rect->height : field->textHeight();
    auto [colour, alpha] = colourAlpha(bg);
    double radius = numberOr(_info, "radius", 10);
    // A radius of 0 is treated like a missing one, so square corners cannot be asked for through
    // this setting.
    if (radius == 0) radius = 10;
    const double offX = numberOr(_info, "bgOffsetX", 0), offY = numberOr(_info, "bgOffsetY", 0);
    // The spinner is measured before the backdrop becomes its child, since the backdrop would
    // widen it.
    const double margin = numberOr(_info, "bgMargin", 0), indicator = spinner->width();
    auto backdrop = runtime::Sprite::create();
    backdrop->setName("backdrop");
    auto& g = backdrop->graphics();
    if (_info.contains("olColor") && _info["olColor"].is_string())
        g.lineStyle(numberOr(_info, "olThickness", 4), ColorUtil::colorStringToUint(_info["olColor"].get<std::string>()));
    g.beginFill(colour, alpha);
    std::string text = field->text();
    // Text made of spaces and line breaks counts as empty and gets the fixed-size box, 80 by 80
    // unless the settings differ, centred on the spinner.
    const bool empty = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (!empty) {
        const double w = field->width();
        // Coordinates are the spinner's own. With an indicator 40 wide, offY 0, field y 100,
        // spinner y 50, text height 20 and margin 10, y is -20 and h is 50 + 20 + 20 + 10 = 100.
        // Since y is taken off again in h, bgOffsetY moves the top edge and leaves the bottom one
        // where it is.
        const double y = offY - indicator / 2;
        const double h = field->y() - spinner->y() - y + textHeight + margin;
        g.drawRoundRect(offX - w / 2, y, w, h, radius, radius);
    } else {
        const double w = numberOr(_info, "bgNoTextWidth", 80), h = numberOr(_info, "bgNoTextHeight", 80);
        g.drawRoundRect(-w / 2, -h / 2, w, h, radius, radius);
    }
    g.endFill();
    field->setY(field->y() + indicator / 2);
    // Index 0 puts the backdrop beneath the spinner's own art.
    spinner->addChildAt(backdrop, 0);
}

// --- voice prompt ------------------------------------------------------------------

bool ModalAudioPrompt::promptAudioPlayed = false;

void ModalAudioPrompt::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    _url = info.is_object() && info.contains("audioUrl") && info["audioUrl"].is_string() ? info["audioUrl"].get<std::string>() : "";
    if (_url.empty()) return;
    const int count = static_cast<int>(numberOr(info, "repeatCount", 0));
    // The settings are in milliseconds and the tween engine is given seconds: 1500 becomes 1.5,
    // and a missing delay becomes 1.
    _repeatDelay = numberOr(info, "repeatDelay", 1000) / 1000;
    const double initial = numberOr(info, "initialDelay", 1000) / 1000;
    const bool grownups = info.contains("grownupsOnly") && info["grownupsOnly"].is_boolean() && info["grownupsOnly"].get<bool>();
    // A prompt for grown-ups stays silent once the parental gate has been passed. A negative count
    // turns the prompt off.
    if ((grownups && CoreModalController::parentalGatePassed) || count < 0) return;
    // A count of 0, also the default when none is given, repeats until stopped. Otherwise the
    // first play is not counted among the repeats: 3 leaves 2, and 1 leaves none.
    _forever = count == 0;
    _repeatsLeft = count > 1 ? count - 1 : 0;
    if (!play) play = [](const std::string& url) { CacheLoader::playAudioFromCachedUrl(url); };
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    if (auto* t = tweens())
        _pending = t->delayedCall(initial, [weak] {
            if (auto self = std::static_pointer_cast<ModalAudioPrompt>(weak.lock())) self->start();
        }, this);
}

void ModalAudioPrompt::start() {
    _pending.reset();
    // The flag belongs to the class, so after one prompt has started, another that comes due stays
    // silent until a prompt is destroyed and clears it.
    if (promptAudioPlayed) return;
    promptAudioPlayed = true;
    std::weak_ptr<CoreDisplayObjectHolder> weak = weak_from_this();
    // The call waiting for the next play holds it; holding itself, it would never be freed.
    auto playOnce = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> again = playOnce;
    *playOnce = [weak, again] {
        auto self = std::static_pointer_cast<ModalAudioPrompt>(weak.lock());
        // The widget may have been freed between two plays; the chain then ends because nothing
        // schedules the next call.
        if (!self) return;
        if (self->play) self->play(self->_url);
        if (!self->_forever && self->_repeatsLeft <= 0) {
            self->_pending.reset();
            return;
        }
        // For a count of 3 the counter goes 2, 1, 0: the third play finds 0 above and returns
        // without scheduling.
        if (!self->_forever) --self->_repeatsLeft;
        auto next = again.lock();
        if (auto* t = tweens(); t && next)
            self->_pending = t->delayedCall(self->_repeatDelay, [next] { (*next)(); }, self.get());
    };
    (*playOnce)();
}

void ModalAudioPrompt::stop() {
    // The waiting call is killed, and the counters are cleared as well so that nothing remains to
    // repeat.
    if (_pending) _pending->kill();
    _pending.reset();
    _forever = false;
    _repeatsLeft = 0;
    // The shared player is told to stop all sounds, not this prompt's alone. A widget that has no
    // audio address skips this and leaves other sounds running.
    if (!_url.empty() && runtime::Application::current()) story::AudioPlayer::getInstance().stopAllSounds();
}

// The tap is used as a signal to fall silent, and the id goes back unchanged so that the button
// still does its work.
std::string ModalAudioPrompt::checkButtons(const std::string& bttnId) {
    stop();
    return bttnId;
}

void ModalAudioPrompt::destroy() {
    stop();
    // Clearing the flag here lets the next dialog's prompt be heard.
    promptAudioPlayed = false;
    ModalCustomObject::destroy();
}

}  // namespace core
