#include "story/components/ComponentList.h"

#include <map>
#include <utility>

#include "story/components/CounterComponent.h"
#include "story/model/ComponentModel.h"

namespace story {

namespace {
struct Entry {
    std::string_view name;
    std::string_view className;
};
constexpr std::array<Entry, 21> TABLE{{
    {"Draggable", "DraggableComponent"},
    {"StickerCanvas", "StickerCanvasComponent"},
    {"Sticker", "StickerComponent"},
    {"PuzzleCanvas", "PuzzleCanvasComponent"},
    {"PuzzlePiece", "PuzzlePieceComponent"},
    {"Counter", "CounterComponent"},
    {"Collectable", "CollectableComponent"},
    {"CollectablePair", "CollectablePairComponent"},
    {"Gravity", "GravityComponent"},
    {"RigidBody", "RigidBodyComponent"},
    {"UnlockableChain", "UnlockableChainComponent"},
    {"QuizModal", "QuizModalComponent"},
    {"CountWatcher", "CountWatcherComponent"},
    {"DropWatcher", "DropWatcherComponent"},
    {"DragWatcher", "DragWatcherComponent"},
    {"Tab", "TabComponent"},
    {"Reset", "ResetComponent"},
    {"ScreenCapture", "ScreenCaptureComponent"},
    {"Narration", "NarrationComponent"},
    {"Textbox", "TextboxComponent"},
    {"Var", "VarComponent"},
}};

const Entry* find(std::string_view name) {
    for (const auto& e : TABLE)
        if (e.name == name) return &e;
    return nullptr;
}

std::map<std::string, ComponentList::Maker, std::less<>>& makers() {
    // A counter made from a page entry carries no name and nothing reads it.
    static std::map<std::string, ComponentList::Maker, std::less<>> table{
        {ComponentList::COUNTER_COMPONENT,
         [](ComponentManager& host, const std::shared_ptr<ComponentModel>& entry, const std::shared_ptr<runtime::MovieClip>& clip) {
             return std::unique_ptr<ComponentBase>(std::make_unique<CounterComponent>(&host, entry, clip));
         }}};
    return table;
}
}  // namespace

std::string ComponentList::getComponentClassName(std::string_view name) {
    const Entry* e = find(name);
    return e ? std::string(PACKAGE) + std::string(e->className) : std::string();
}

const std::array<std::string_view, 17>& ComponentList::getParameterList() { return ComponentModel::EVENT_KEYS; }

bool ComponentList::registerMaker(std::string_view name, Maker maker) {
    if (!find(name)) return false;
    if (maker) makers()[std::string(name)] = std::move(maker);
    else if (auto it = makers().find(name); it != makers().end()) makers().erase(it);
    return true;
}

std::unique_ptr<ComponentBase> ComponentList::create(std::string_view name, ComponentManager& host,
                                                     const std::shared_ptr<ComponentModel>& entry,
                                                     const std::shared_ptr<runtime::MovieClip>& clip) {
    if (!find(name)) return nullptr;
    auto it = makers().find(name);
    if (it == makers().end() || !it->second) return nullptr;
    return it->second(host, entry, clip);
}

}  // namespace story
