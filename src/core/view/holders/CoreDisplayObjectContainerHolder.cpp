/*
 * Wraps a display container and keeps a registry from child name to record, which ties together a
 * child's holder, display object and click handling. Holders enter it in bulk from parameter
 * records, singly without being placed, or while being added to the display, and all these ways
 * end in setChildInfoLookup(). Lookups go by name alone, so a display object's name has to match
 * its registry key. A holder and its record own each other, so teardown must reset the records;
 * clearing the map is not enough to free the children.
 */
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"

#include <optional>
#include <stdexcept>

#include "core/view/holders/components/CoreButton.h"
#include "runtime/core/Application.h"
#include "runtime/tween/TweenEngine.h"

namespace core {

using runtime::DisplayObjectPtr;

namespace {

// Accepts one to six hex digits with no prefix: "ff8000" gives 0xff8000, while "#ff8000", "0xff"
// and an empty string give none. The checks also keep std::stoul from throwing on bad or oversized
// text.
std::optional<std::uint32_t> hexColour(const nlohmann::ordered_json& info, const char* key) {
    if (!info.contains(key) || !info[key].is_string()) return std::nullopt;
    const auto text = info[key].get<std::string>();
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// Tints a child wholly in the colour; false when there is no child or no colour.
bool colorChild(const DisplayObjectPtr& child, std::optional<std::uint32_t> colour) {
    if (!child || !colour) return false;
    runtime::ColorTransform ct;
    ct.setColor(*colour);
    child->setColorTransform(ct);
    return true;
}

// A parent that is null or not a container gives nullptr, so callers need no check of their own.
DisplayObjectPtr childNamed(const DisplayObjectPtr& parent, const char* name) {
    auto container = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(parent);
    return container ? container->getChildByName(name) : nullptr;
}

}  // namespace

CoreDisplayObjectContainerHolder::~CoreDisplayObjectContainerHolder() {
    // A container dropped without destroy() still frees its children: each
    // child and its record point at each other.
    for (auto& [name, record] : _childInfoLookUp)
        if (record) record->reset();
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::getChildFromHolder(const HolderPtr& holder) {
    return holder ? holder->view : nullptr;
}

// Gives nullptr when no shared_ptr owns this holder, in which case children get no parent link.
std::shared_ptr<CoreDisplayObjectContainerHolder> CoreDisplayObjectContainerHolder::self() {
    return std::static_pointer_cast<CoreDisplayObjectContainerHolder>(weak_from_this().lock());
}

// A null object leaves the present views untouched. The three casts come before the base call
// because that call moves the pointer away.
void CoreDisplayObjectContainerHolder::setDisplayObject(DisplayObjectPtr displayObject) {
    if (!displayObject) return;
    doc = std::dynamic_pointer_cast<runtime::DisplayObjectContainer>(displayObject);
    mc = std::dynamic_pointer_cast<runtime::MovieClip>(displayObject);
    sp = std::dynamic_pointer_cast<runtime::Sprite>(displayObject);
    CoreDisplayObjectHolder::setDisplayObject(std::move(displayObject));
}

void CoreDisplayObjectContainerHolder::dohInit() {
    _childInfoLookUp.clear();
    CoreDisplayObjectHolder::dohInit();
}

// Click handling wins over the child's kind: a container child with a click callback becomes a
// CoreButton, not a container holder.
HolderClass CoreDisplayObjectContainerHolder::defaultClass(const HolderChildParams& params, const DisplayObjectPtr& child) {
    if (params.clickFunc || params.clickEvent) return HolderClass::of<CoreButton>("CoreButton");
    if (child && child->isContainer())
        return HolderClass::of<CoreDisplayObjectContainerHolder>("CoreDisplayObjectContainerHolder");
    return HolderClass::of<CoreDisplayObjectHolder>("CoreDisplayObjectHolder");
}

// A null child is accepted as long as the holder has a view of its own after attach(). The check
// covers both a class that constructs nothing and a holder left without a view.
HolderPtr CoreDisplayObjectContainerHolder::build(const HolderClass& clss, const DisplayObjectPtr& child,
                                                  const std::string& name) {
    auto holder = clss.construct();
    if (holder) holder->attach(child);
    if (!holder || !holder->view) {
        throw std::runtime_error("[ CoreDisplayObjectContainerHolder ] Expected a child object but none found named '" +
                                 name + "' in movieClip " + (view ? view->name() : std::string("null")));
    }
    return holder;
}

void CoreDisplayObjectContainerHolder::setupChildren(std::vector<HolderChildParams>& list) {
    for (auto& params : list) {
        const std::string name = params.name;
        // 1. The child: the clip's own, else what the subclass's slot holds.
        DisplayObjectPtr child = doc ? doc->getChildByName(name) : nullptr;
        // A name for which the subclass has no slot tests false here, and the slot steps below are
        // skipped.
        auto slotRef = slot(name);
        if (!child && slotRef) {
            child = slotRef->displayObject();
            if (child && child->name() != name) child->setName(name);
        }
        // 2, 3. The holder.
        const HolderClass clss = params.clss ? params.clss : defaultClass(params, child);
        HolderPtr holder = build(clss, child, name);
        // 4.
        holder->parentHolder = self();
        // The parent link is set before this call, so a setInfo() override can already reach the
        // parent.
        if (params.info) holder->setInfo(*params.info);
        // 5. The slot.
        bool addToDisplay = false;
        // What the slot receives depends on the record. With an explicit class it takes the holder
        // itself; without one, an object it already holds becomes the recorded child, and an empty
        // slot is filled with the bare display object.
        if (slotRef) {
            bool placed = true;
            if (params.clss) {
                placed = slotRef->put(holder);
                // True when the view did not come from this clip, for instance when the holder
                // made it itself; a child found in the clip is not added twice.
                addToDisplay = !contains(holder->view);
            } else if (auto held = slotRef->displayObject()) {
                child = held;
                addToDisplay = !contains(held);
            } else if (slotRef->empty()) {
                placed = slotRef->put(child ? child : holder->view);
            }
            // Fails at once when the slot refuses the type or is still empty, rather than leaving
            // the subclass with an unset member.
            if (!placed || slotRef->empty()) throw std::runtime_error("holder child class mismatch");
        }
        // 6.
        if (!child) child = holder->view;
        // getHolderFromChild() searches by the object's name, so it must equal the key registered
        // below.
        if (child->name() != name) child->setName(name);
        // 7.
        setChildInfoLookup(name, std::make_shared<HolderChildInfo>(holder, params.clickFunc, params.clickEvent, child));
        // 8.
        if (addToDisplay) addChild(holder);
        // 9. The click event lives on in the registry.
        params.reset();
    }
}

// Unlike setupChildren(), this sets no parent link and leaves the record unreset; addChildAt()
// sets the link when the holder is placed. With no display object given, the holder's own view is
// used, and an empty name in the record is filled from that view. A view named "icon" with an
// empty record name is thus registered as "icon", while a record name "star" renames the view to
// "star".
HolderPtr CoreDisplayObjectContainerHolder::makeHolder(HolderChildParams& params, DisplayObjectPtr displayObject) {
    const HolderClass clss = params.clss ? params.clss : defaultClass(params, displayObject);
    HolderPtr holder = build(clss, displayObject, params.name);
    if (!displayObject) {
        displayObject = holder->view;
        if (params.name.empty()) params.name = displayObject->name();
    }
    displayObject->setName(params.name);
    // Runs even without info, with an empty object, so setInfo() overrides are called for each
    // holder made here.
    holder->setInfo(params.info ? *params.info : nlohmann::ordered_json::object());
    setChildInfoLookup(params.name,
                       std::make_shared<HolderChildInfo>(holder, params.clickFunc, params.clickEvent, displayObject));
    return holder;
}

void CoreDisplayObjectContainerHolder::setChildInfoLookup(const std::string& name,
                                                          const std::shared_ptr<HolderChildInfo>& record) {
    if (!record) throw std::runtime_error("setChildInfoLookup with null info object");
    clearChildInfoLookup(name);
    _childInfoLookUp[name] = record;
    // This back link closes the ownership cycle between holder and record that
    // destroyAllChildHolders() and the destructor cut.
    if (record->holder) record->holder->holderInfo = record;
}

// Keeps the name with a null record, and adds the name if it was absent. Readers must therefore
// test the record as well as the key.
void CoreDisplayObjectContainerHolder::clearChildInfoLookup(const std::string& name) { _childInfoLookUp[name] = nullptr; }

void CoreDisplayObjectContainerHolder::destroyAllChildHolders() {
    // The names are copied first because a child's destroy() may change the registry, which would
    // invalidate a running iterator. Each name is looked up afresh for the same reason.
    std::vector<std::string> names;
    names.reserve(_childInfoLookUp.size());
    for (auto& [name, record] : _childInfoLookUp) names.push_back(name);
    for (auto& name : names) {
        auto it = _childInfoLookUp.find(name);
        if (it == _childInfoLookUp.end()) continue;
        // A local owner keeps the record alive while the child's destroy() resets it.
        auto record = it->second;
        if (record && record->holder) record->holder->destroy();
        // The child and its record point at each other; cut that here.
        if (record) record->reset();
        _childInfoLookUp.erase(name);
    }
}

void CoreDisplayObjectContainerHolder::applyToChildHolders(const std::function<void(CoreDisplayObjectHolder&)>& fn) {
    // A copy, so that fn may change the registry.
    auto records = _childInfoLookUp;
    for (auto& [name, record] : records)
        if (record && record->holder) fn(*record->holder);
}

void CoreDisplayObjectContainerHolder::callAllChildHolders(const std::string& operation,
                                                           const HolderOperations::Args& args) {
    applyToChildHolders([&](CoreDisplayObjectHolder& holder) {
        // Holders without the operation are skipped, as are those declaring too few parameters.
        // For example "setText" declares one, so it is called with no argument or one, but not
        // with two.
        const auto* op = holder.operations().find(operation);
        if (op && op->paramCount >= static_cast<int>(args.size())) op->fn(holder, args);
    });
}

// Only the name is compared, not identity: another object with the same name finds the same
// holder.
HolderPtr CoreDisplayObjectContainerHolder::getHolderFromChild(const HolderPtr& holder) const {
    return holder && holder->view ? getHolderFromChild(holder->view->name()) : nullptr;
}

HolderPtr CoreDisplayObjectContainerHolder::getHolderFromChild(const DisplayObjectPtr& object) const {
    return object ? getHolderFromChild(object->name()) : nullptr;
}

HolderPtr CoreDisplayObjectContainerHolder::getHolderFromChild(const std::string& name) const {
    auto it = _childInfoLookUp.find(name);
    // A name whose record was cleared gives nullptr, just like an unknown name.
    return it != _childInfoLookUp.end() && it->second ? it->second->holder : nullptr;
}

int CoreDisplayObjectContainerHolder::numChildren() const { return doc ? doc->numChildren() : 0; }

void CoreDisplayObjectContainerHolder::removeChildren() {
    if (doc) doc->removeChildren();
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::removeChild(const HolderPtr& holder) {
    // This local pointer keeps the display object alive after the registry and the parent let go
    // of it, so it can be returned.
    auto object = getChildFromHolder(holder);
    if (!object || !contains(object)) return nullptr;
    // The count test matters because clearing an unregistered name would add it to the registry.
    if (_childInfoLookUp.count(object->name())) clearChildInfoLookup(object->name());
    if (holder) holder->parentHolder.reset();
    // Removal goes through the object's actual parent, which need not be this holder's own
    // container.
    if (auto* parent = object->parent()) parent->removeChild(object.get());
    return object;
}

// Works from the bare object, so the parent link of a registered holder is left as it was; use the
// holder overload to clear it too.
DisplayObjectPtr CoreDisplayObjectContainerHolder::removeChild(const DisplayObjectPtr& object) {
    if (!object || !contains(object)) return nullptr;
    if (_childInfoLookUp.count(object->name())) clearChildInfoLookup(object->name());
    if (auto* parent = object->parent()) parent->removeChild(object.get());
    return object;
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::addChildAt(const HolderPtr& holder, int index) {
    if (!holder || !holder->view || !doc) return nullptr;
    // An existing record is reused so that its click callback and event survive the move; a holder
    // without one gets a record with no click handling.
    auto record = holder->holderInfo;
    if (!record) record = std::make_shared<HolderChildInfo>(holder, ClickFunc(), nullptr, holder->view);
    holder->parentHolder = self();
    setChildInfoLookup(holder->view->name(), record);
    return addChildAt(holder->view, index);
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::addChildAt(const DisplayObjectPtr& object, int index) {
    if (!object || !doc) return nullptr;
    return index < 0 ? doc->addChild(object) : doc->addChildAt(object, index);
}

// An index out of range gives nullptr. The removal goes through the object overload, so the child
// is unregistered too.
DisplayObjectPtr CoreDisplayObjectContainerHolder::removeChildAt(int index) {
    if (!doc || index < 0 || index >= doc->numChildren()) return nullptr;
    return removeChild(doc->getChildAt(index));
}

// The container itself does not count as its own child, which keeps removeChild() from detaching
// it.
bool CoreDisplayObjectContainerHolder::contains(const DisplayObjectPtr& object) const {
    return doc && object && object.get() != doc.get() && doc->contains(object.get());
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::getChildByName(const std::string& name) const {
    return doc ? doc->getChildByName(name) : nullptr;
}

DisplayObjectPtr CoreDisplayObjectContainerHolder::getChildAt(int index) const {
    return doc ? doc->getChildAt(index) : nullptr;
}

void CoreDisplayObjectContainerHolder::addTo(runtime::DisplayObjectContainer& container) {
    if (view && !container.contains(view.get())) container.addChild(view);
}

void CoreDisplayObjectContainerHolder::removeFrom(runtime::DisplayObjectContainer& container) {
    if (view && view.get() != &container && container.contains(view.get()) && view->parent())
        view->parent()->removeChild(view.get());
}

// Empty text leaves the label alone. Without a valid "bg_color" nothing is tinted, and "ol_color"
// has no effect by itself. Given "bg_color" as "ffcc00", a "bg" clip with an inner "bg" gets that
// inner part tinted, and its "outline" is tinted by "ol_color" or hidden when that is missing or
// invalid. A "bg" with no inner part is tinted whole.
void CoreDisplayObjectContainerHolder::setInfo(const nlohmann::ordered_json& info) {
    CoreDisplayObjectHolder::setInfo(info);
    if (!info.is_object()) return;
    if (info.contains("text") && info["text"].is_string() && !info["text"].get<std::string>().empty())
        setText(info["text"].get<std::string>());
    auto bgColour = hexColour(info, "bg_color");
    if (!bgColour || !doc) return;
    auto bg = doc->getChildByName("bg");
    if (!bg) return;
    if (auto innerBg = childNamed(bg, "bg")) {
        colorChild(innerBg, bgColour);
        auto outline = childNamed(bg, "outline");
        if (!colorChild(outline, hexColour(info, "ol_color")) && outline) outline->setVisible(false);
    } else {
        colorChild(bg, bgColour);
    }
}

void CoreDisplayObjectContainerHolder::destroy() {
    // Resetting the record the parent keeps may drop the last owner.
    auto keepAlive = weak_from_this().lock();
    // Tweens are stopped while the view is still held, since the engine finds them by its pointer.
    // Both the application and the tween service may be absent.
    if (view) {
        if (auto* app = runtime::Application::current())
            if (auto* tweens = app->findService<runtime::TweenEngine>()) tweens->killTweensOf(view.get());
    }
    destroyAllChildHolders();
    // Catches a child that registers something new here while being destroyed.
    if (!_childInfoLookUp.empty()) throw std::runtime_error("destroyAllChildHolders failed");
    // The parent's registry shares this record, so it is reset first to empty the parent's entry;
    // dropping the local pointer alone would leave that entry filled.
    if (holderInfo) holderInfo->reset();
    holderInfo.reset();
    _childInfoLookUp.clear();
    CoreDisplayObjectHolder::destroy();
    // These three are further owners of the same display object, so they must be released as well
    // as the base's view.
    doc.reset();
    mc.reset();
    sp.reset();
}

const HolderOperations& CoreDisplayObjectContainerHolder::operations() const {
    // Built once, from the base operations plus "setText". The static_cast holds because a holder
    // reaches this table through its own operations(). An argument that is not a string is
    // ignored.
    static const HolderOperations table{
        CoreDisplayObjectHolder::operations(),
        {{"setText", {1, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
              if (!a.empty() && a[0].is_string())
                  static_cast<CoreDisplayObjectContainerHolder&>(h).setText(a[0].get<std::string>());
          }}}}};
    return table;
}

}  // namespace core
