#include "core/view/holders/modals/ModalCustomObject.h"

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/models/services/PivvoraService.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/holders/ClassLookup.h"
#include "core/view/holders/modals/ModalDialog.h"
#include "runtime/text/TextField.h"
#include "story/view/ScrollingSprite.h"

namespace core {

namespace {

using Json = nlohmann::ordered_json;

std::map<std::string, ModalCustomObject::StaticInit>& staticInits() {
    static std::map<std::string, ModalCustomObject::StaticInit> inits;
    return inits;
}

}  // namespace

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

void ModalCustomObject::registerStaticInit(const std::string& classId, StaticInit fn) { staticInits()[classId] = std::move(fn); }

void ModalCustomObject::runStaticInit(const std::string& classId, const ModalData& record) {
    auto it = staticInits().find(classId);
    if (it != staticInits().end() && it->second) it->second(record);
}

// --- group ------------------------------------------------------------------

void ModalCustomObjectGroup::setInfo(const Json& info) {
    ModalCustomObject::setInfo(info);
    _childIds.clear();
    std::vector<HolderChildParams> list;
    std::vector<Json> entries;
    if (info.is_object() && info.contains("childrenInfoList") && info["childrenInfoList"].is_array()) {
        for (auto& entry : info["childrenInfoList"]) {
            if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) continue;
            const std::string id = entry["id"].get<std::string>();
            if (!getChildByName(id)) continue;
            _childIds.push_back(id);
            entries.push_back(entry);
            const std::string clss = entry.contains("clss") && entry["clss"].is_string() ? entry["clss"].get<std::string>() : "";
            list.emplace_back(id, HolderClassOrInfo(ClassLookup::lookupHolder(clss)));
        }
    }
    setupChildren(list);
    for (std::size_t i = 0; i < _childIds.size(); ++i)
        if (auto child = getHolderFromChild(_childIds[i])) child->setInfo(entries[i]);
}

Json ModalCustomObjectGroup::getData() {
    Json out = Json::object();
    for (auto& id : _childIds)
        if (auto child = getHolderFromChild(id)) out[id] = child->getData();
    return out;
}

std::string ModalCustomObjectGroup::checkButtons(const std::string& bttnId) {
    for (auto& id : _childIds) {
        auto child = std::dynamic_pointer_cast<ModalCustomObject>(getHolderFromChild(id));
        if (!child) continue;
        std::string answer = child->checkButtons(bttnId);
        if (answer != bttnId) return answer;
    }
    return bttnId;
}

void ModalCustomObjectGroup::postModalSetup(const std::shared_ptr<ModalDialog>& dialog) {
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
        fltr->setMouseEnabled(false);
        fltr->setMouseChildren(false);
    }
    runtime::DisplayObjectPtr sizer = overlay ? overlay : mask ? mask : runtime::DisplayObjectPtr(container);
    if (mask && !overlay) mask->setVisible(false);
    if (!sizer || !doc) return;
    _viewWidth = sizer->width();
    _viewHeight = sizer->height();
    _scroll = std::make_shared<story::ScrollingSprite>(_viewWidth, _viewHeight, mask != nullptr);
    _scroll->setX(sizer->x());
    _scroll->setY(sizer->y());
    runtime::DisplayObjectPtr content;
    if (container && container->numChildren() > 0) {
        content = container->getChildAt(0);
        container->removeChild(content.get());
        doc->removeChild(container.get());
    }
    doc->addChild(_scroll);
    if (content) setContents(content);
}

void ClipScroller::setContents(const runtime::DisplayObjectPtr& content, double height, ScrollCallback callback) {
    _content = content;
    if (_scroll) _scroll->setContents(content, height, std::move(callback));
}

void ClipScroller::scrollToBottom() {
    if (_scroll) _scroll->scrollToBottom();
}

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

void TextFieldScroller::destroy() {
    _field.reset();
    if (doc) doc->removeChildren();
    ClipScroller::destroy();
}

// --- text field loader ------------------------------------------------------------

void TextFieldLoader::dohInit() {
    CoreDisplayObjectContainerHolder::dohInit();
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
    if (stage()) startLoading();
}

void TextFieldLoader::startLoading() {
    if (!_loaded && !_waiting && !_slug.empty() && PivvoraService::instantiated()) {
        _waiting = true;
        CoreEventDispatcher::addEventListener(_loadEvent, runtime::Listener::member(this, &TextFieldLoader::onTextloaded));
        PivvoraService::getInstance().getGenericData(_slug);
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
    CoreEventDispatcher::removeEventListener(_loadEvent, runtime::Listener::member(this, &TextFieldLoader::onTextloaded));
    _waiting = false;
    _loaded = true;
    std::string content;
    if (auto* e = event.as<GenericDataEvent>(); e && e->data.is_object() && e->data.contains("content") &&
                                               e->data["content"].is_string())
        content = e->data["content"].get<std::string>();
    if (_scroller) _scroller->setFieldText(content, HtmlTextUtil::CSS_INDEX_LOADED);
}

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
