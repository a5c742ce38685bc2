/*
 * Gives components their parameter lookups, cached sequence blocks and hit tests. A block is built
 * from the component's parameters on first request, given an id and kept, and play() hands that
 * same model to the host's page each time. The number helpers turn loose JSON values into
 * integers, with 0 for what cannot be read. The hit tests go from a plain box check to one that
 * draws the zone and looks at a single pixel.
 */
#include "story/components/ComponentBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObject.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentManager.h"
#include "story/model/ComponentModel.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/utils/ObjectUtils.h"
#include "story/view/PageView.h"

namespace story {

using Json = nlohmann::ordered_json;

namespace {
// The precise test draws the zone into a bitmap of its size; a zone larger
// than the page is not one a child can aim at, and is tested by shape only.
constexpr int MAX_TEST_SIDE = 4096;
}  // namespace

void listenOnClip(const ComponentBase& component, bool on, bool& listening, const char* type,
                  const runtime::Listener& listener) {
    // The flag keeps a listener from being added twice. It changes even when the clip is gone, so
    // it records what was asked for rather than what is attached.
    if (on == listening) return;
    listening = on;
    auto clip = component.getTargetMovieClip();
    if (!clip) return;
    if (on) clip->addEventListener(type, listener);
    else clip->removeEventListener(type, listener);
}

// The result points into the given object and is valid only while that object lives and is not
// changed.
const Json* member(const Json* object, std::string_view key) {
    if (!object || !object->is_object()) return nullptr;
    auto it = object->find(std::string(key));
    return it == object->end() ? nullptr : &*it;
}

namespace {
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "12px" parses as 12 with 2 of 4
        // characters used and is rejected here. Text without a number, or one out of range, makes
        // it throw, which also gives false.
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

bool readsAsNumber(const std::string& text) {
    double ignored = 0;
    return parseNumber(text, ignored);
}

int wholeNumber(const Json* value) {
    if (!value) return 0;
    double v = 0;
    if (value->is_number()) v = value->get<double>();
    else if (!value->is_string() || !parseNumber(value->get_ref<const std::string&>(), v)) return 0;
    // stod accepts texts such as "inf" and "nan", so these have to be turned away here.
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    // Converting a double outside the range of int is undefined behaviour, so the check must
    // precede the cast. Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
    return static_cast<int>(v);
}

const Json* ComponentBlocks::parameter(std::string_view key) const {
    const auto& model = _owner.getComponentModel();
    return model && model->parameters ? member(model->parameters.get(), key) : nullptr;
}

std::shared_ptr<InteractiveSequencesModel> ComponentBlocks::block(const std::string& key) {
    if (auto it = _blocks.find(key); it != _blocks.end()) return it->second;
    const Json* value = parameter(key);
    std::shared_ptr<InteractiveSequencesModel> made;
    if (value && value->is_object() && value->contains("sequences")) {
        made = std::make_shared<InteractiveSequencesModel>(*value);
        _owner.checkInteractionUniqueID(*made);
    }
    // A null result is cached too, so a key without a usable block is looked up once. Parameters
    // that change after the first request are not seen.
    _blocks[key] = made;
    return made;
}

bool ComponentBlocks::play(const std::string& key, bool allowPrevious) {
    auto found = block(key);
    if (!found) return false;
    ComponentManager* host = _owner.getComponentManager();
    PageView* page = host ? host->getPageView() : nullptr;
    // False covers a missing block, host or page as well as a page that declines to play.
    return page && page->playAnimation(found, allowPrevious, false);
}

bool ComponentBlocks::allowPrevious(std::string_view key, bool defaultValue) const {
    return ComponentBase::allowPreviousToPlay(parameter(key), defaultValue);
}

bool boxHit(const runtime::DisplayObject& zone, const runtime::Point& stagePoint) {
    return zone.hitTestPoint(stagePoint.x, stagePoint.y, false);
}

bool preciseHit(runtime::DisplayObject& zone, const runtime::Point& stagePoint) {
    // The cheaper shape test runs first, so a bitmap is drawn only for points that pass it.
    if (!zone.hitTestPoint(stagePoint.x, stagePoint.y, true)) return false;
    const runtime::Point local = zone.globalToLocal(stagePoint);
    const int w = static_cast<int>(zone.width());
    const int h = static_cast<int>(zone.height());
    // Must come before the casts below, as converting a non-finite value to int is undefined.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    if (local.x < 0 || local.y < 0 || local.x > w || local.y > h) return false;
    if (w > MAX_TEST_SIDE || h > MAX_TEST_SIDE) return true;
    // The bounds test lets the far edge through, so it is pulled back to the last pixel: with a
    // width of 100, x = 100 reads pixel 99.
    const int px = std::min(static_cast<int>(local.x), w - 1);
    const int py = std::min(static_cast<int>(local.y), h - 1);
    // A zone narrower or lower than one pixel truncates to a size of 0, which makes the index -1;
    // it counts as a miss before a bitmap of that size is requested.
    if (px < 0 || py < 0) return false;
    // Fills drawn fully transparent pass the shape test; only a visible
    // pixel counts. The bitmap lives only for this test.
    auto pixels = runtime::BitmapData::create(w, h, true, 0);
    pixels->draw(zone);
    // Alpha is the top byte of the pixel, so 0x80FF0000 gives 0x80 and counts as a hit, while
    // 0x00FF0000 gives 0 and does not.
    return (pixels->getPixel32(px, py) >> 24) != 0;
}

bool wantsPreciseTest(const Json* tolerance) {
    const Json* value = member(tolerance, "value");
    // Precise is the default: a missing tolerance, a value that is not text, or any text but "low"
    // (in any case) asks for the pixel test.
    return !(value && value->is_string() && ObjectUtils::toLowerCase(value->get<std::string>()) == "low");
}

}  // namespace story
