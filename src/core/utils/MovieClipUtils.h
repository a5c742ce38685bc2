#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"

namespace core {

// Operations on display objects and timeline clips shared by the start-up
// steps and the book's screens.
class MovieClipUtils {
public:
    MovieClipUtils() = delete;

    static constexpr std::uint32_t DEFAULT_FILL = 0x0000FF;
    static constexpr double WHITEN_AMOUNT = 0.5;
    static constexpr double TINT_SECONDS = 0.01;

    // A clip holding one opaque rectangle from (0, 0), exactly the size given.
    static runtime::MovieClipPtr getFilledMC(double width, double height, std::uint32_t color = DEFAULT_FILL);
    // A clip showing a bitmap snapshot of the source (in its own space), scaled
    // to the width (0: the source's width).
    static runtime::MovieClipPtr getRenderedMC(runtime::DisplayObject& source, double width = 0, bool smoothing = false);
    // Draws the source scaled, then moved by (x, y); false when drawing fails.
    static bool simpleDrawWithQuality(runtime::BitmapData& target, runtime::DisplayObject& source, double x = 0,
                                      double y = 0, double scale = 1,
                                      runtime::StageQuality quality = runtime::StageQuality::High);
    // Whitens the clip halfway at the next frame (a tween replaces an earlier one).
    static void hiliteMCWhiteOnly(const runtime::DisplayObjectPtr& clip);
    // Takes the whitening off, and at once sets alpha 1 and lets touches in.
    static void reEnable(const runtime::DisplayObjectPtr& clip);
    // Each frame label to its frame (from 1); a repeated label maps to its later frame.
    static std::map<std::string, int> getFrameLookupObj(const runtime::MovieClip& clip);
    // Plays from the start label to the end label through the animation player
    // when both exist; else stops at whichever exists, else at frame 1.
    static void playClipAnim(const runtime::MovieClipPtr& clip, const std::string& startLabel,
                             const std::string& endLabel);
    // How many label maps playClipAnim has built (it remembers the last clip's).
    static int frameLookupBuilds();
};

}  // namespace core
