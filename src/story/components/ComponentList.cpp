/*
 * Looks up component names in a fixed table and makes the matching object. Each row ties a name to
 * a class name and to a plain function that constructs the class. A second, changeable map holds
 * makers that stand in front of the table's own, and only names found in the table get into it.
 * Lookups start at the table, so an unknown name ends there, and creation then prefers a
 * replacement over the row's function.
 */
#include "story/components/ComponentList.h"

#include <map>
#include <utility>

#include "story/components/CollectableComponent.h"
#include "story/components/CollectablePairComponent.h"
#include "story/components/CountWatcherComponent.h"
#include "story/components/CounterComponent.h"
#include "story/components/DragWatcherComponent.h"
#include "story/components/DraggableComponent.h"
#include "story/components/DropWatcherComponent.h"
#include "story/components/GravityComponent.h"
#include "story/components/NarrationComponent.h"
#include "story/components/PuzzleComponents.h"
#include "story/components/QuizModalComponent.h"
#include "story/components/ResetComponent.h"
#include "story/components/ScreenCaptureComponent.h"
#include "story/components/TabComponent.h"
#include "story/components/TextboxComponent.h"
#include "story/components/UnlockableChainComponent.h"
#include "story/components/VarComponent.h"
#include "story/model/ComponentModel.h"

namespace story {

namespace {
using MakeFn = std::unique_ptr<ComponentBase> (*)(ComponentManager& host, const std::shared_ptr<ComponentModel>& entry,
                                                 const std::shared_ptr<runtime::MovieClip>& clip);

// One instance per class gives the table a plain function pointer to store. T needs a constructor
// that takes the manager as a pointer, then the entry and the clip.
template <class T>
std::unique_ptr<ComponentBase> make(ComponentManager& host, const std::shared_ptr<ComponentModel>& entry,
                                    const std::shared_ptr<runtime::MovieClip>& clip) {
    return std::make_unique<T>(&host, entry, clip);
}

struct Entry {
    std::string_view name;
    std::string_view className;
    MakeFn make;  // nullptr: the class is not part of this build
};

// One line per component name.
constexpr std::array<Entry, 21> TABLE{{
    {ComponentList::DRAGGABLE_COMPONENT, "DraggableComponent", &make<DraggableComponent>},
    {ComponentList::STICKERCANVAS_COMPONENT, "StickerCanvasComponent", &make<StickerCanvasComponent>},
    {ComponentList::STICKER_COMPONENT, "StickerComponent", &make<StickerComponent>},
    {ComponentList::PUZZLECANVAS_COMPONENT, "PuzzleCanvasComponent", &make<PuzzleCanvasComponent>},
    {ComponentList::PUZZLEPIECE_COMPONENT, "PuzzlePieceComponent", &make<PuzzlePieceComponent>},
    {ComponentList::COUNTER_COMPONENT, "CounterComponent", &make<CounterComponent>},
    {ComponentList::COLLECTABLE_COMPONENT, "CollectableComponent", &make<CollectableComponent>},
    {ComponentList::COLLECTABLEPAIR_COMPONENT, "CollectablePairComponent", &make<CollectablePairComponent>},
    {ComponentList::GRAVITY_COMPONENT, "GravityComponent", &make<GravityComponent>},
    {ComponentList::RIGIDBODY_COMPONENT, "RigidBodyComponent", &make<RigidBodyComponent>},
    {ComponentList::UNLOCKABLECHAIN_COMPONENT, "UnlockableChainComponent", &make<UnlockableChainComponent>},
    {ComponentList::QUIZMODAL_COMPONENT, "QuizModalComponent", &make<QuizModalComponent>},
    {ComponentList::COUNTWATCHER_COMPONENT, "CountWatcherComponent", &make<CountWatcherComponent>},
    {ComponentList::DROPWATCHER_COMPONENT, "DropWatcherComponent", &make<DropWatcherComponent>},
    {ComponentList::DRAGWATCHER_COMPONENT, "DragWatcherComponent", &make<DragWatcherComponent>},
    {ComponentList::TAB_COMPONENT, "TabComponent", &make<TabComponent>},
    {ComponentList::RESET_COMPONENT, "ResetComponent", &make<ResetComponent>},
    {ComponentList::SCREENCAPTURE_COMPONENT, "ScreenCaptureComponent", &make<ScreenCaptureComponent>},
    {ComponentList::NARRATION_COMPONENT, "NarrationComponent", &make<NarrationComponent>},
    {ComponentList::TEXTBOX_COMPONENT, "TextboxComponent", &make<TextboxComponent>},
    {ComponentList::VAR_COMPONENT, "VarComponent", &make<VarComponent>},
}};

// Compares the whole name, case included, so "draggable" finds nothing. The answer points into the
// constant table and stays valid for the whole run.
const Entry* find(std::string_view name) {
    for (const auto& e : TABLE)
        if (e.name == name) return &e;
    return nullptr;
}

// Makers set in place of the table's, by tests.
std::map<std::string, ComponentList::Maker, std::less<>>& overrides() {
    // Built on the first call, so a maker can be registered even while other static objects are
    // still being set up. std::less<> lets a string_view be looked up without first making a
    // std::string.
    static std::map<std::string, ComponentList::Maker, std::less<>> table;
    return table;
}
}  // namespace

std::string ComponentList::getComponentClassName(std::string_view name) {
    const Entry* e = find(name);
    // PACKAGE already ends in a dot, so the class name is simply appended: "Tab" gives PACKAGE
    // followed by "TabComponent".
    return e ? std::string(PACKAGE) + std::string(e->className) : std::string();
}

bool ComponentList::isBuilt(std::string_view name) {
    const Entry* e = find(name);
    // The name must have a row; after that either the row's own function or a replacement is
    // enough.
    return e && (e->make || overrides().count(name));
}

const std::array<std::string_view, 17>& ComponentList::getParameterList() { return ComponentModel::EVENT_KEYS; }

bool ComponentList::registerMaker(std::string_view name, Maker maker) {
    if (!find(name)) return false;
    // An empty maker erases the entry instead of being stored, so isBuilt can count entries
    // without looking inside them. Erasing a name that has no replacement still answers true.
    if (maker) overrides()[std::string(name)] = std::move(maker);
    else if (auto it = overrides().find(name); it != overrides().end()) overrides().erase(it);
    return true;
}

std::unique_ptr<ComponentBase> ComponentList::create(std::string_view name, ComponentManager& host,
                                                     const std::shared_ptr<ComponentModel>& entry,
                                                     const std::shared_ptr<runtime::MovieClip>& clip) {
    const Entry* e = find(name);
    if (!e) return nullptr;
    // The replacement is tried before the row's function. Calling an empty std::function would
    // throw, hence the test of the maker itself.
    if (auto it = overrides().find(name); it != overrides().end() && it->second) return it->second(host, entry, clip);
    return e->make ? e->make(host, entry, clip) : nullptr;
}

}  // namespace story
