/*
 * Carries a clip through a drag whose state lives in _dragging and _sticky. onPress() starts it
 * and lets the platform, or a tab of the clip, move the clip; drop() then either finishes it or
 * sets _sticky, after which update() does the moving. The pointer is read through pointer() and
 * storyPointer(), so the two cursor sources differ in few places. Partners are told through
 * DragPartner and may remove this component while being told, which is why _alive is checked
 * between the calls. reset() ends a drag without telling the partners.
 */
#include "story/components/DraggableComponent.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/DragPartner.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/components/TabComponent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/ComponentModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/PartnerId.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageView.h"

namespace story {

namespace {
using Json = nlohmann::ordered_json;

bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Cuts toward zero, so 12.9 gives 12 and -3.7 gives -3; NaN and infinities become 0 instead of
// reaching the clip's position.
double whole(double v) { return std::isfinite(v) ? std::trunc(v) : 0; }
}  // namespace

DraggableComponent::DraggableComponent(ComponentManager* host, std::shared_ptr<ComponentModel> description,
                                       const std::shared_ptr<runtime::MovieClip>& target)
    : ComponentBase(host, std::move(description), target) {
    setComponentName(ComponentList::DRAGGABLE_COMPONENT);
    // Without a "snapPoint" object the optional stays empty: onPress() then leaves the clip where
    // it is, and a sticky drag uses the point where it was grabbed.
    if (const Json* snap = _blocks.parameter("snapPoint"); snap && snap->is_object())
        _snapPoint = runtime::Point{double(wholeNumber(member(snap, "x"))), double(wholeNumber(member(snap, "y")))};
    if (const Json* start = _blocks.parameter("onStartDrag"); start && start->is_object())
        _triggerAlways = ObjectUtils::toLowerCase(ObjectUtils::givenText(*start, "triggerAlways")) == "true";
    // Read once here, so the source of the pointer stays the same for the component's life;
    // listenForCursor() below depends on it.
    _cursorEdition = PveConfig::getInstance().partnerId() == PartnerId::BRANNOW_QUESK;
    listen(true);
    listenForCursor(_cursorEdition);
}

DraggableComponent::~DraggableComponent() { destroy(); }

// Calls that change nothing return early, so destroy() may run again from the destructor. Removal
// goes through the weak handle: if the dispatcher is already gone there is nothing left to remove
// from.
void DraggableComponent::listenForCursor(bool on) {
    if (on == _cursorListening) return;
    _cursorListening = on;
    auto listener = runtime::Listener::member(this, &DraggableComponent::updateCursor);
    if (on) CentralEventDispatcher::getInstance().addEventListener(StoryEvent::CURSOR_UPDATE, listener);
    else if (auto bus = CentralEventDispatcher::handle().lock()) bus->removeEventListener(StoryEvent::CURSOR_UPDATE, listener);
}

// An update without an object as its payload is ignored and the last known position stays in
// force.
void DraggableComponent::updateCursor(runtime::Event& event) {
    auto* update = event.as<StoryEvent>();
    if (!update || !update->infoObj.is_object()) return;
    _cursor = {double(wholeNumber(member(&update->infoObj, "x"))), double(wholeNumber(member(&update->infoObj, "y")))};
}

void DraggableComponent::listen(bool on) {
    listenOnClip(*this, on, _listening, runtime::MouseEvent::MOUSE_DOWN, runtime::Listener::member(this, &DraggableComponent::onPress));
}

runtime::Point DraggableComponent::pointer() const {
    if (_cursorEdition) return _cursor;
    auto clip = getTargetMovieClip();
    const runtime::Stage* stage = clip ? clip->stage() : nullptr;
    return stage ? runtime::Point{stage->mouseX(), stage->mouseY()} : runtime::Point{};
}

// setX() and setY() work in the parent's space, so the stage point is converted to it; a clip
// without a parent gets the stage point unchanged.
runtime::Point DraggableComponent::storyPointer() const {
    auto clip = getTargetMovieClip();
    const runtime::Point p = pointer();
    return clip && clip->parent() ? clip->parent()->globalToLocal(p) : p;
}

runtime::Point DraggableComponent::getMousePoint() const { return _dragging ? pointer() : runtime::Point{-1, -1}; }

// A press during a sticky drag is ignored here; the release that follows it ends that drag in
// drop(). Presses are also refused while narration plays or the intro pause is active, before any
// state has changed.
void DraggableComponent::onPress(runtime::Event& event) {
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    if (!clip || !host || _sticky) return;
    if (host->getFrameDroppingPlayer() && host->getFrameDroppingPlayer()->getIsPlayingNarration()) return;
    if (host->getPageView() && host->getPageView()->getIsIntroPauseActive()) return;

    _dragging = true;
    host->setIsUserDragging(true);
    auto* mouse = dynamic_cast<runtime::MouseEvent*>(&event);
    _pressPoint = mouse && !_cursorEdition ? runtime::Point{mouse->stageX, mouse->stageY} : pointer();
    // Puts the clip's snap point under the pointer: with the pointer at x 120.7 and a snap x of
    // 20, the clip goes to 100.
    if (_snapPoint) {
        const runtime::Point p = storyPointer();
        clip->setX(whole(p.x) - _snapPoint->x);
        clip->setY(whole(p.y) - _snapPoint->y);
    }
    // A tab on the same clip starts the drag in place of the clip itself; the first one found is
    // used.
    TabComponent* tab = nullptr;
    for (auto* c : host->getComponentsOfMovieClip(clip.get()))
        if (c->getComponentName() == ComponentList::TAB_COMPONENT && (tab = dynamic_cast<TabComponent*>(c))) break;
    if (tab) tab->startDrag();
    else clip->startDrag();

    // The order has to be recorded before the clip is raised, or restoreZOrder() would bring back
    // the raised order. With children A, B, C and A dragged, [A, B, C] is kept while the stack
    // becomes B, C, A. The weak pointers don't keep a child alive if it goes away during the drag.
    _zOrder.clear();
    if (auto* parent = clip->parent()) {
        for (int i = 0; i < parent->numChildren(); ++i) _zOrder.push_back(parent->getChildAt(i));
        parent->setChildIndex(clip.get(), parent->numChildren() - 1);
    }

    // Members may not be touched once a partner has ended this component, so the token is tested
    // after each round of calls.
    auto alive = _alive.watch();
    for (auto* c : host->getComponentsOfMovieClip(clip.get()))
        if (oneOf(c->getComponentName(), {ComponentList::STICKER_COMPONENT, ComponentList::PUZZLEPIECE_COMPONENT,
                                          ComponentList::GRAVITY_COMPONENT, ComponentList::DROPWATCHER_COMPONENT,
                                          ComponentList::TAB_COMPONENT}))
            if (auto* partner = dynamic_cast<DragPartner*>(c)) partner->drag(event);
    if (alive.expired()) return;
    for (auto* c : host->getComponentsOfName(ComponentList::DROPWATCHER_COMPONENT))
        if (auto* partner = dynamic_cast<DragPartner*>(c)) partner->drag(event);
    if (alive.expired()) return;

    // The block plays on the first drag only, unless "triggerAlways" is set; reset() does not
    // clear the flag.
    if (!_firstDragDone || _triggerAlways) {
        _firstDragDone = true;
        _blocks.play("onStartDrag", _blocks.allowPrevious("onStartDrag", true));
    }
}

// Stops only the platform's own following of the pointer. _dragging and _sticky stay as they are,
// so drop() can use it when it hands the clip over to update().
void DraggableComponent::endPlatformDrag() {
    if (auto clip = getTargetMovieClip()) clip->stopDrag();
}

// Puts the children back from the bottom up, each at its recorded index: B, C, A becomes A, B, C
// at the first step. Children that are gone or have moved to another parent are skipped, and the
// index is capped because the parent may now have fewer children. The list is emptied first, so a
// second call does nothing.
void DraggableComponent::restoreZOrder() {
    auto clip = getTargetMovieClip();
    auto* parent = clip ? clip->parent() : nullptr;
    auto recorded = std::move(_zOrder);
    _zOrder.clear();
    if (!parent) return;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        auto child = recorded[i].lock();
        if (child && child->parent() == parent)
            parent->setChildIndex(child.get(), std::min(static_cast<int>(i), parent->numChildren() - 1));
    }
}

void DraggableComponent::drop(runtime::Event& event) {
    if (!_dragging) return;
    auto clip = getTargetMovieClip();
    ComponentManager* host = getComponentManager();
    auto* mouse = dynamic_cast<runtime::MouseEvent*>(&event);
    const runtime::Point at = mouse && !_cursorEdition ? runtime::Point{mouse->stageX, mouse->stageY} : pointer();
    // A release in sticky mode goes on to finish the drag. Otherwise the cursor edition turns
    // sticky on the first release, and elsewhere both axes must be within the distance: pressed at
    // (100, 100), a release at (105, 96) sticks and one at (106, 100) drops.
    if (_sticky) {
        _sticky = false;
    } else if (_cursorEdition ||
               (std::abs(at.x - _pressPoint.x) <= STICKY_DISTANCE && std::abs(at.y - _pressPoint.y) <= STICKY_DISTANCE)) {
        endPlatformDrag();
        _sticky = true;
        // Keeps the point of the clip that was under the pointer, in the clip's own coordinates,
        // for update() to subtract.
        _stickPoint = clip ? clip->globalToLocal(at) : runtime::Point{};
        return;
    }
    endPlatformDrag();
    // The drag is fully closed before the partners hear of it and before the check for a missing
    // host or clip, so neither can leave it half ended.
    _dragging = false;
    if (host) host->setIsUserDragging(false);
    restoreZOrder();
    _dropPoint = at;
    if (!host || !clip) return;

    // A partner may end this component (a placed piece loses its drag):
    // from here on only locals are used once it has gone.
    auto alive = _alive.watch();
    const runtime::Point dropPoint = _dropPoint;
    for (auto* c : host->getComponentsOfName(ComponentList::DROPWATCHER_COMPONENT))
        if (auto* partner = dynamic_cast<DragPartner*>(c)) partner->drop(event, dropPoint);
    if (alive.expired()) return;
    // Partners are gathered before the first is told, so the last loop needs only locals even if
    // this component goes. Drop watchers are left out because they were told above.
    std::vector<DragPartner*> partners;
    for (auto* c : host->getComponentsOfMovieClip(clip.get()))
        if (oneOf(c->getComponentName(), {ComponentList::STICKER_COMPONENT, ComponentList::PUZZLEPIECE_COMPONENT,
                                          ComponentList::GRAVITY_COMPONENT, ComponentList::TAB_COMPONENT}))
            if (auto* partner = dynamic_cast<DragPartner*>(c)) partners.push_back(partner);
    // Placing an item removes only this component, never its partners.
    for (auto* partner : partners) partner->drop(event, dropPoint);
}

void DraggableComponent::update() {
    if (!_sticky) return;
    auto clip = getTargetMovieClip();
    if (!clip) return;
    const runtime::Point p = storyPointer();
    // The snap point wins over the grabbed point. With the pointer at 250.6 and a grab x of 30 the
    // clip goes to 220, or to 200 if the bounds end there.
    const runtime::Point grab = _snapPoint ? *_snapPoint : _stickPoint;
    double x = whole(p.x - grab.x), y = whole(p.y - grab.y);
    // std::clamp requires left() <= right() and top() <= bottom().
    if (_bounds) {
        x = std::clamp(x, _bounds->left(), _bounds->right());
        y = std::clamp(y, _bounds->top(), _bounds->bottom());
    }
    clip->setX(x);
    clip->setY(y);
}

// Drops the recorded stacking without applying it, and clears the host's dragging flag even if no
// drag was under way.
void DraggableComponent::reset() {
    _zOrder.clear();
    _sticky = false;
    endPlatformDrag();
    _dragging = false;
    if (auto* host = getComponentManager()) host->setIsUserDragging(false);
}

void DraggableComponent::destroy() {
    listen(false);
    listenForCursor(false);
    _zOrder.clear();
    // The platform drag is stopped only if this component has one in progress.
    if (_dragging) endPlatformDrag();
}

}  // namespace story
