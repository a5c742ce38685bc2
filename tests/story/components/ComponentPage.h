#pragma once
// A page of components for the component tests: each item clip carries one
// component, every block plays on a marker clip of its own, so a test reads
// which blocks a tap played from the markers that moved.
#include <string>
#include <utility>
#include <vector>

#include "runtime/events/MouseEvent.h"
#include "story/PageFixture.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "story/components/CounterComponent.h"
#include "story/model/PveConfig.h"

namespace storytest {

class ComponentPage : public PageTest {
protected:
    using Json = nlohmann::ordered_json;
    using Lines = std::vector<std::string>;

    struct Item {
        std::string clip;
        std::string component;
        Json parameters = Json::object();
    };

    // A block that plays frames 3 to 5 of the marker clip `marker`.
    static Json block(const std::string& marker) {
        return {{"sequences", Json::array({{{"target", marker}, {"sequenceStart", "3"}, {"sequenceEnd", "5"}}})}};
    }

    // Builds the page: the items' clips, then one marker clip per name.
    void makePage(const std::vector<Item>& items, const Lines& markerNames, Json extra = Json::object(),
              std::vector<ClipSpec> more = {}) {
        markers = markerNames;
        std::vector<ClipSpec> clips;
        Json graphics = Json::array();
        Json groups = Json::array();
        auto addClip = [&](const std::string& name) {
            for (const auto& c : clips)
                if (c.name == name) return;
            clips.push_back({name});
            graphics.push_back(name);
        };
        for (const auto& item : items) {
            addClip(item.clip);
            groups.push_back({{"target", item.clip},
                              {"components", Json::array({{{"name", item.component}, {"parameters", item.parameters}}})}});
        }
        for (const auto& m : markers) addClip(m);
        for (auto& c : more) {
            graphics.push_back(c.name);
            clips.push_back(std::move(c));
        }
        Json description = {{"graphics", graphics}, {"interactiveComponents", groups}};
        for (auto& [k, v] : extra.items()) description[k] = v;
        build(clips, description);
    }

    story::ComponentManager& host() { return *PageTest::page->getComponentManager(); }
    story::PageView& view() { return *PageTest::page; }
    template <class T>
    T& component(const char* name, std::size_t i = 0) {
        return *static_cast<T*>(host().getComponentsOfName(name).at(i));
    }
    void press(const std::string& name) {
        runtime::MouseEvent e(runtime::MouseEvent::MOUSE_DOWN);
        clip(name)->dispatchEvent(e);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step(42);
    }
    // The markers a tap set going, in marker order; the blocks then run to
    // their end and the markers go back to frame 1.
    Lines played() {
        Lines out;
        for (const auto& m : markers)
            if (clip(m)->currentFrame() != 1) out.push_back(m);
        frames(6);
        for (const auto& m : markers) clip(m)->gotoAndStop(1);
        return out;
    }
    int count() { return host().getCounterComponent()->getCount(); }

    Lines markers;
};

}  // namespace storytest
