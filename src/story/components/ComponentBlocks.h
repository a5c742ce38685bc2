#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/events/Listener.h"
#include "runtime/geom/Geom.h"

namespace runtime {
class DisplayObject;
}

namespace story {

class ComponentBase;
class InteractiveSequencesModel;

// The sequence blocks of one component's parameters, each made once (so its
// sound rotation and play history last as long as the component) and
// played through the page.
class ComponentBlocks {
public:
    explicit ComponentBlocks(const ComponentBase& owner) : _owner(owner) {}

    // The raw parameter value, or nullptr when the component has none.
    const nlohmann::ordered_json* parameter(std::string_view key) const;
    // The block under a key, or nullptr when the key holds no block.
    std::shared_ptr<InteractiveSequencesModel> block(const std::string& key);
    // Plays the block under a key, never skipping what plays; a missing
    // block plays nothing. Answers whether the page played it.
    bool play(const std::string& key, bool allowPrevious);
    // The allow-previous flag the block's own texts give, else the default.
    bool allowPrevious(std::string_view key, bool defaultValue) const;

private:
    const ComponentBase& _owner;
    std::map<std::string, std::shared_ptr<InteractiveSequencesModel>> _blocks;
};

// Adds (on) or removes a listener of the component's clip, once either
// way; `listening` keeps which it last did.
void listenOnClip(const ComponentBase& component, bool on, bool& listening, const char* type,
                  const runtime::Listener& listener);

// A number or a text that reads as one, cut to a whole number; 0 otherwise.
int wholeNumber(const nlohmann::ordered_json* value);
bool readsAsNumber(const std::string& text);
// The member of an object, or nullptr.
const nlohmann::ordered_json* member(const nlohmann::ordered_json* object, std::string_view key);

// Hit tests of a stage point on a zone clip.
// Inside the clip's bounding box.
bool boxHit(const runtime::DisplayObject& zone, const runtime::Point& stagePoint);
// On a drawn, visible pixel of the clip, within the box from its origin to
// its width and height (parts drawn left of or above the origin never count).
bool preciseHit(runtime::DisplayObject& zone, const runtime::Point& stagePoint);
// The "onCorrectTolerance" choice of zones: "low" is the box test, anything
// else the precise one.
bool wantsPreciseTest(const nlohmann::ordered_json* tolerance);

}  // namespace story
