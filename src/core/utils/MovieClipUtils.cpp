/*
 * Builds, snapshots, tints and plays display clips. The functions keep nothing between calls
 * except playClipAnim, which holds the label map of the last clip it was given in one process-wide
 * memo. Tints go through the tween engine of the current application, or straight onto the clip
 * when there is none.
 */
#include "core/utils/MovieClipUtils.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/ColorEffects.h"
#include "runtime/tween/TweenEngine.h"
#include "story/utils/AnimationPlayer.h"

namespace core {

namespace {

// The label map of one clip. The weak pointer does not keep the clip alive; it is stored beside
// the address because a new clip can be created at the address of a destroyed one, and the address
// alone would then match the wrong labels.
struct LookupMemo {
    std::weak_ptr<runtime::MovieClip> clip;
    const runtime::MovieClip* address = nullptr;
    std::map<std::string, int> labels;
    int builds = 0;
};

LookupMemo& memo() {
    static LookupMemo m;
    return m;
}

// An amount above 0 moves the clip towards white and 0 takes the tint off, so whitening and
// restoring share this path. Without an application there is no tween engine, and the transform is
// set at once.
void tintTo(const runtime::DisplayObjectPtr& clip, double amount) {
    auto* app = runtime::Application::current();
    if (!app) {
        clip->setColorTransform(runtime::ColorEffects::tint(0xFFFFFF, amount, clip->colorTransform()));
        return;
    }
    app->service<runtime::TweenEngine>().to(
        clip, MovieClipUtils::TINT_SECONDS, runtime::TweenVars().tint(0xFFFFFF, amount).overwrite(runtime::Overwrite::All));
}

}  // namespace

runtime::MovieClipPtr MovieClipUtils::getFilledMC(double width, double height, std::uint32_t color) {
    auto clip = runtime::MovieClip::create();
    auto shape = runtime::Shape::create();
    auto& g = shape->graphics();
    // No outline at all: an invisible hairline would still widen the bounds.
    g.beginFill(color, 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
    clip->addChild(shape);
    return clip;
}

runtime::MovieClipPtr MovieClipUtils::getRenderedMC(runtime::DisplayObject& source, double width, bool smoothing) {
    // Fractions are cut off, and an empty source still gets a 1 by 1 bitmap.
    int w = std::clamp(static_cast<int>(source.width()), 1, runtime::BitmapData::MAX_SIDE);
    int h = std::clamp(static_cast<int>(source.height()), 1, runtime::BitmapData::MAX_SIDE);
    auto snapshot = runtime::BitmapData::create(w, h, true, 0);
    snapshot->draw(source);
    // Divides by the clamped bitmap width, so the rectangle below comes out at the requested
    // width: a 200 by 100 source at width 50 has factor 0.25 and fills 50 by 25.
    double factor = width == 0 ? 1 : width / w;
    auto clip = runtime::MovieClip::create();
    auto& g = clip->graphics();
    g.beginBitmapFill(snapshot, runtime::Matrix::scaling(factor, factor), false, smoothing);
    g.drawRect(0, 0, w * factor, h * factor);
    g.endFill();
    return clip;
}

bool MovieClipUtils::simpleDrawWithQuality(runtime::BitmapData& target, runtime::DisplayObject& source, double x,
                                           double y, double scale, runtime::StageQuality quality) {
    // Disposed bitmap data takes no pixels; drawing into it would do nothing.
    if (target.disposed()) return false;
    try {
        runtime::Matrix m = runtime::Matrix::scaling(scale, scale);
        // Set after the scaling, so the offset itself is not scaled: with scale 2 and x 5, source
        // point 10 lands at 25.
        m.tx = x;
        m.ty = y;
        target.drawWithQuality(source, m, std::nullopt, std::nullopt, true, quality);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void MovieClipUtils::hiliteMCWhiteOnly(const runtime::DisplayObjectPtr& clip) {
    if (clip) tintTo(clip, WHITEN_AMOUNT);
}

void MovieClipUtils::reEnable(const runtime::DisplayObjectPtr& clip) {
    if (!clip) return;
    tintTo(clip, 0);
    clip->setAlpha(1);
    clip->setMouseEnabled(true);
    // Only containers have children to switch on; for other display objects the cast gives null
    // and this step is skipped.
    if (auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(clip.get())) container->setMouseChildren(true);
}

std::map<std::string, int> MovieClipUtils::getFrameLookupObj(const runtime::MovieClip& clip) {
    std::map<std::string, int> out;
    for (const auto& label : clip.currentLabels()) out[label.name] = label.frame;
    return out;
}

void MovieClipUtils::playClipAnim(const runtime::MovieClipPtr& clip, const std::string& startLabel,
                                  const std::string& endLabel) {
    if (!clip) return;
    LookupMemo& m = memo();
    // The map is rebuilt when another clip comes in or the remembered one has died; replaying the
    // same living clip reuses it.
    if (m.address != clip.get() || m.clip.expired()) {
        m.labels = getFrameLookupObj(*clip);
        m.clip = clip;
        m.address = clip.get();
        ++m.builds;
    }
    // Frames count from 1, which leaves 0 free to mean that the label does not exist.
    auto frameOf = [&](const std::string& label) {
        auto it = m.labels.find(label);
        return it == m.labels.end() ? 0 : it->second;
    };
    int start = frameOf(startLabel), end = frameOf(endLabel);
    if (start && end) story::AnimationPlayer::getInstance().play(clip, startLabel, endLabel);
    else if (end) clip->gotoAndStop(end);
    else if (start) clip->gotoAndStop(start);
    else clip->gotoAndStop(1);
}

int MovieClipUtils::frameLookupBuilds() { return memo().builds; }

}  // namespace core
