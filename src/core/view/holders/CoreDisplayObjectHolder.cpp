/*
 * Wraps one display object: geometry and listener calls go to the view, and without one they give
 * neutral values or do nothing. attach() leads through setDisplayObject() to dohInit(), which
 * registers one of two stage listeners; each, when it fires, swaps itself for the other, until
 * destroy() or the destructor takes them off. Clicks go another way, through the record in
 * holderInfo, to a click function or an event on the core dispatcher.
 */
#include "core/view/holders/CoreDisplayObjectHolder.h"

#include <stdexcept>

#include "core/Main.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/view/holders/HolderChildInfo.h"
#include "runtime/display/Stage.h"

namespace core {

using runtime::Event;

// The listeners are bound to this object, so they must come off before it is gone. destroy() is
// virtual and would not reach a subclass from here.
CoreDisplayObjectHolder::~CoreDisplayObjectHolder() {
    if (view) stopStageListening();
}

void CoreDisplayObjectHolder::attach(runtime::DisplayObjectPtr displayObject) {
    if (!displayObject) displayObject = makeOwnDisplayObject();
    if (displayObject) setDisplayObject(std::move(displayObject));
}

std::string CoreDisplayObjectHolder::toString() const { return "[" + className() + " " + name() + "]"; }

std::string CoreDisplayObjectHolder::id() const { return _id.empty() ? name() : _id; }

std::string CoreDisplayObjectHolder::name() const { return view ? view->name() : _name; }

void CoreDisplayObjectHolder::setName(const std::string& name) {
    _name = name;
    if (view) view->setName(name);
}

runtime::Stage* CoreDisplayObjectHolder::stage() const { return view ? view->stage() : nullptr; }
runtime::Stage* CoreDisplayObjectHolder::mainStage() { return Main::mainstage; }

// Without a view, position, rotation and size read as 0, scale and alpha as 1. A value set then is
// dropped, not kept for a later attach().
double CoreDisplayObjectHolder::x() const { return view ? view->x() : 0; }
double CoreDisplayObjectHolder::y() const { return view ? view->y() : 0; }
void CoreDisplayObjectHolder::setX(double v) { if (view) view->setX(v); }
void CoreDisplayObjectHolder::setY(double v) { if (view) view->setY(v); }
double CoreDisplayObjectHolder::scaleX() const { return view ? view->scaleX() : 1; }
double CoreDisplayObjectHolder::scaleY() const { return view ? view->scaleY() : 1; }
void CoreDisplayObjectHolder::setScaleX(double v) { if (view) view->setScaleX(v); }
void CoreDisplayObjectHolder::setScaleY(double v) { if (view) view->setScaleY(v); }
double CoreDisplayObjectHolder::alpha() const { return view ? view->alpha() : 1; }
void CoreDisplayObjectHolder::setAlpha(double v) { if (view) view->setAlpha(v); }
double CoreDisplayObjectHolder::rotation() const { return view ? view->rotation() : 0; }
void CoreDisplayObjectHolder::setRotation(double v) { if (view) view->setRotation(v); }
double CoreDisplayObjectHolder::width() const { return view ? view->width() : 0; }
double CoreDisplayObjectHolder::height() const { return view ? view->height() : 0; }
void CoreDisplayObjectHolder::setWidth(double v) { if (view) view->setWidth(v); }
void CoreDisplayObjectHolder::setHeight(double v) { if (view) view->setHeight(v); }
bool CoreDisplayObjectHolder::visible() const { return view && view->visible(); }
void CoreDisplayObjectHolder::setVisible(bool v) { if (view) view->setVisible(v); }

void CoreDisplayObjectHolder::addEventListener(const std::string& type, runtime::Listener listener, bool useCapture,
                                               int priority, bool useWeakReference) {
    if (view) view->addEventListener(type, std::move(listener), useCapture, priority, useWeakReference);
}

void CoreDisplayObjectHolder::removeEventListener(const std::string& type, const runtime::Listener& listener,
                                                  bool useCapture) {
    if (view) view->removeEventListener(type, listener, useCapture);
}

// With start position 0, rfind can match only at the beginning: "instance12" counts as a default
// name, "myinstance" does not.
bool CoreDisplayObjectHolder::isDefaultName(const std::string& name) {
    return name.empty() || name.rfind("instance", 0) == 0;
}

// The view is stored before dohInit() because that hook reads it. A name set before attaching is
// overwritten by the view's own.
void CoreDisplayObjectHolder::setDisplayObject(runtime::DisplayObjectPtr displayObject) {
    if (!displayObject) return;
    view = std::move(displayObject);
    _name = view->name();
    dohInit();
}

void CoreDisplayObjectHolder::dohInit() {
    if (!view) return;
    // One listener is enough: an object on the stage can only leave it next, one off the stage can
    // only join.
    if (view->stage()) view->addEventListener(Event::REMOVED_FROM_STAGE, removedListener());
    else view->addEventListener(Event::ADDED_TO_STAGE, addedListener());
}

void CoreDisplayObjectHolder::onAddedToStage(runtime::Event*) {
    if (!view) return;
    view->removeEventListener(Event::ADDED_TO_STAGE, addedListener());
    view->addEventListener(Event::REMOVED_FROM_STAGE, removedListener());
}

void CoreDisplayObjectHolder::onRemovedFromStage(runtime::Event*) {
    if (!view) return;
    view->removeEventListener(Event::REMOVED_FROM_STAGE, removedListener());
    view->addEventListener(Event::ADDED_TO_STAGE, addedListener());
}

void CoreDisplayObjectHolder::stopStageListening() {
    if (!view) return;
    view->removeEventListener(Event::ADDED_TO_STAGE, addedListener());
    view->removeEventListener(Event::REMOVED_FROM_STAGE, removedListener());
}

// _id is settled first because the renaming below uses it. Given {"id":"ok"}, a view named
// "instance7" is renamed "ok", while one named "okBtn" keeps its name; _id is "ok" in both cases.
// Without a text id, the current id() is fixed in _id, so a later setName() no longer changes it.
void CoreDisplayObjectHolder::setInfo(const nlohmann::ordered_json& info) {
    const bool isObject = info.is_object();
    if (isObject && info.contains("id") && info["id"].is_string()) _id = info["id"].get<std::string>();
    else if (!id().empty()) _id = id();
    else if (view) _id = view->name();
    // Art-placed names stay; only a name the display layer made up gives way.
    if (view && isDefaultName(view->name())) view->setName(_id);
    // Unlike the id, dataId is emptied by an info object that leaves it out.
    dataId = isObject && info.contains("dataId") && info["dataId"].is_string() ? info["dataId"].get<std::string>() : "";
}

void CoreDisplayObjectHolder::show(bool visible, bool) { setVisible(visible); }

// The listeners come off first, since stopStageListening() does nothing once view is null. A
// second call finds no view and changes nothing.
void CoreDisplayObjectHolder::destroy() {
    stopStageListening();
    view.reset();
}

void CoreDisplayObjectHolder::clicked(const ClickInfo& info) {
    if (info.buttonPtr() != this) throw std::runtime_error("Button click passed with different holder, not allowed");
    auto record = holderInfo;
    if (!record) return;
    // A click function wins over a click event: with both set, no event is sent.
    if (record->clickFunc) {
        // The record may be reset by the callback; it was copied above.
        auto fn = record->clickFunc;
        fn(info);
        return;
    }
    // One event per child, made at its first click and sent again on every
    // later one; the click record travels among its object references.
    if (!record->clickEvent) record->clickEvent = std::make_shared<GenericDataEvent>(AppEvents::GENERIC_BUTTON_CLICK);
    auto event = record->clickEvent;
    event->refs.set("clickInfo", std::make_shared<ClickInfo>(info));
    CoreEventDispatcher::dispatchEvent(event);
}

// Built once, at the first call. The entries call virtual methods, so a subclass's override runs
// even through this base table. Missing arguments get defaults: "show" with none calls show(true,
// false), and "setInfo" with none passes an empty object.
const HolderOperations& CoreDisplayObjectHolder::operations() const {
    static const HolderOperations table{
        {"show", {2, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
                      h.show(HolderOperations::flag(a, 0, true), HolderOperations::flag(a, 1, false));
                  }}},
        {"setVisible", {1, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
                            h.setVisible(HolderOperations::flag(a, 0, true));
                        }}},
        {"setInfo", {1, [](CoreDisplayObjectHolder& h, const HolderOperations::Args& a) {
                         h.setInfo(a.empty() ? nlohmann::ordered_json::object() : a[0]);
                     }}},
        {"destroy", {0, [](CoreDisplayObjectHolder& h, const HolderOperations::Args&) { h.destroy(); }}},
    };
    return table;
}

}  // namespace core
