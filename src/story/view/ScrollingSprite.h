#pragma once
#include <array>
#include <functional>
#include <memory>

#include "runtime/core/LifeToken.h"
#include "runtime/display/Sprite.h"
#include "runtime/geom/Geom.h"

namespace runtime {
class Bitmap;
class Event;
class Timer;
class Tween;
}  // namespace runtime

namespace story {

// A fixed window onto content that may be taller: the content is dragged
// with a finger (a third of the speed past either end), thrown with a fling
// that springs back inside the range, shows a thin scroll bar while it moves
// and, optionally, fades the edge beyond which more content lies.
class ScrollingSprite : public runtime::Sprite {
public:
    static constexpr double MIN_SB_HEIGHT = 4;
    static constexpr double SB_WIDTH = 4;
    static constexpr double SB_ROUNDED = 6;
    static constexpr std::uint32_t SB_COLOR = 0x555555;
    static constexpr double SB_ALPHA = 0.8;
    static constexpr double SB_FADE_DURATION = 0.5;
    static constexpr double SCROLL_CHECK_INTERVAL = 100;
    static constexpr int DRAG_POS_COUNT = 5;
    static constexpr double MIN_SB_VIEW = 3;
    static constexpr double MAX_SCROLL_FROM_END = 6;
    static constexpr double CONTENT_HEIGHT_FUDGE_FACTOR = 20;
    static constexpr double DRAG_RESISTANCE = 3;
    static constexpr double FLING_FACTOR = 1.6;
    static constexpr const char* MASK_FADE_TYPE_NONE = "none";
    static constexpr const char* MASK_FADE_TYPE_BOTTOM = "bottom";
    static constexpr const char* MASK_FADE_TYPE_TOP = "top";
    static constexpr const char* MASK_FADE_TYPE_BOTH = "both";

    using ScrollCallback = std::function<void(double top, double bottom)>;
    // The pointer's vertical stage position, in device pixels.
    using PointerSource = std::function<double()>;

    ScrollingSprite(double viewWidth, double viewHeight, bool fadingEdges = false);
    ~ScrollingSprite() override;

    void setContents(const runtime::DisplayObjectPtr& content = nullptr, double height = 0, ScrollCallback callback = nullptr);
    void scrollToBottom() { setContSrY(_maxScrollV); }
    double contSrY() const { return _scrollRect.y; }
    void setContSrY(double value);
    void destroy();

    // A value with resistance r past the ends; r = 0 clamps into the range.
    double applyResistance(double value, double resistance) const;
    // Where the bar stands and how long it is drawn at a position.
    struct BarPlacement {
        double y;
        double length;
    };
    BarPlacement barPlacement(double position) const;
    // The edge mask for a position: 0 plain, 1 top fades, 2 bottom fades, 3 both.
    int maskIndexFor(double position) const;
    // The target of the fling for a release at pointer y, the clock at now.
    double flingTarget(double releaseY, double nowMs) const;

    void setPointerSource(PointerSource source) { _pointer = std::move(source); }
    double viewWidth() const { return _viewWidth; }
    double viewHeight() const { return _viewHeight; }
    double contentHeight() const { return _contHeight; }
    double maxScrollV() const { return _maxScrollV; }
    double barLength() const { return _calcdSbHeight; }
    int currentMaskIndex() const { return _curPanelMaskIndex; }
    bool dragging() const { return _dragging; }
    const std::shared_ptr<runtime::Sprite>& container() const { return _container; }
    const std::shared_ptr<runtime::Sprite>& scrollBar() const { return _scrollBar; }

private:
    void onPress(runtime::Event& event);
    void onRelease(runtime::Event& event);
    void sample();
    void fling();
    void placeBar(double position);
    void drawBar(double length);
    void chooseMask(double position);
    void makeMasks();
    void listenForPresses(bool on);
    double pointerY() const;
    double nowMs() const;

    double _viewWidth;
    double _viewHeight;
    bool _fadingEdges;
    std::shared_ptr<runtime::Sprite> _container;
    std::shared_ptr<runtime::Sprite> _panelMask;
    std::vector<std::shared_ptr<runtime::Bitmap>> _panelMasks;
    int _curPanelMaskIndex = -1;
    std::shared_ptr<runtime::Sprite> _scrollBar;
    std::shared_ptr<runtime::Sprite> _hitArea;
    double _curSbHeight = 0;
    double _calcdSbHeight = 0;
    double _contHeight = 0;
    double _maxScrollV = 0;
    runtime::Rectangle _scrollRect;
    ScrollCallback _scrollCallback;
    std::unique_ptr<runtime::Timer> _dragTimer;
    std::array<double, DRAG_POS_COUNT> _dragPositionQueue{};
    int _dragPositionIndex = 0;
    double _dragStartTime = 0;
    int _dragStartY = 0;
    double _scrollVPixels = 0;
    bool _dragging = false;
    bool _listening = false;
    PointerSource _pointer;
    runtime::LifeToken _alive;
};

}  // namespace story
