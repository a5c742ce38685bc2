#pragma once
// A small clip with named children, and a container holder subclass with
// named slots, for the holder framework's tests.
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/SpriteHolder.h"
#include "core/view/holders/components/CoreButton.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace test {

inline runtime::SpritePtr box(const std::string& name, double w = 40, double h = 20) {
    auto s = runtime::Sprite::create();
    s->setName(name);
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// The clip: "btn_ok" and "btn_cancel" (sprites), "icon" (a shape), "panel"
// (a sprite holding "bg", which holds "bg" and "outline"), and an unnamed
// sprite.
inline runtime::MovieClipPtr fixtureClip() {
    auto clip = runtime::MovieClip::create();
    clip->setName("dialog");
    clip->addChild(box("btn_ok"));
    clip->addChild(box("btn_cancel"));
    auto icon = runtime::Shape::create();
    icon->setName("icon");
    icon->graphics().beginFill(0xFF0000);
    icon->graphics().drawCircle(0, 0, 5);
    clip->addChild(icon);
    auto panel = box("panel", 100, 60);
    auto bg = box("bg", 100, 60);
    bg->addChild(box("bg", 100, 60));
    bg->addChild(box("outline", 100, 60));
    panel->addChild(bg);
    clip->addChild(panel);
    clip->addChild(box(""));
    return clip;
}

// Counts destroy() calls per holder name, across every holder made here.
inline std::vector<std::string>& destroyLog() {
    static std::vector<std::string> log;
    return log;
}

class CountedHolder : public core::CoreDisplayObjectHolder {
public:
    std::string className() const override { return "CountedHolder"; }
    void destroy() override {
        destroyLog().push_back(name());
        CoreDisplayObjectHolder::destroy();
    }
};


// A container holder with no slots whose framework operations the tests call.
class OpenContainer : public core::CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "OpenContainer"; }
    using CoreDisplayObjectContainerHolder::callAllChildHolders;
    using CoreDisplayObjectContainerHolder::childInfoLookUp;
    using CoreDisplayObjectContainerHolder::clearChildInfoLookup;
    using CoreDisplayObjectContainerHolder::makeHolder;
    using CoreDisplayObjectContainerHolder::setChildInfoLookup;
    using CoreDisplayObjectContainerHolder::setupChildren;
};

class CountedContainer : public OpenContainer {
public:
    std::string className() const override { return "CountedContainer"; }
    void destroy() override {
        destroyLog().push_back(name());
        OpenContainer::destroy();
    }
};

// A dialog holder: slots for a button holder, a display object, a layer it
// makes itself and a slot typed for a display object of another kind.
class DialogHolder : public OpenContainer {
public:
    std::string className() const override { return "DialogHolder"; }

    std::shared_ptr<core::CoreButton> btn_ok;
    runtime::SpritePtr btn_cancel;
    runtime::SpritePtr panel;
    std::shared_ptr<core::SpriteHolder> layer;
    runtime::MovieClipPtr icon;

    std::optional<core::HolderSlot> slot(const std::string& name) override {
        if (name == "btn_ok") return core::HolderSlot::of(btn_ok);
        if (name == "btn_cancel") return core::HolderSlot::of(btn_cancel);
        if (name == "panel") return core::HolderSlot::of(panel);
        if (name == "layer") return core::HolderSlot::of(layer);
        if (name == "icon") return core::HolderSlot::of(icon);
        return OpenContainer::slot(name);
    }
};

// A plain holder that can route clicks itself.
class ClickableHolder : public core::CoreDisplayObjectContainerHolder {
public:
    std::string className() const override { return "ClickableHolder"; }
    using CoreDisplayObjectContainerHolder::clicked;
};

}  // namespace test
