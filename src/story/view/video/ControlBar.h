#pragma once
#include <memory>

#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace runtime {
class Event;
}

namespace story {

// The video controls' scrub bar: a track, the played part from the left end
// to the scrubber, and the scrubber, which the reader may drag along the
// track. Built from the interface library's symbols.
class ControlBar : public runtime::Sprite {
public:
    ControlBar(unsigned width, double scale);
    ~ControlBar() override;

    void reset();
    void updatePlayedBar(double time, double duration);
    bool isDragging() const { return _dragging; }
    void setIsDragging(bool v) { _dragging = v; }
    void videoScrubberStopDrag();
    void destroy();

    bool videoObjIsSeeking = false;

    const std::shared_ptr<runtime::MovieClip>& videoScrubber() const { return _videoScrubber; }
    const std::shared_ptr<runtime::Sprite>& played() const { return _played; }
    const std::shared_ptr<runtime::MovieClip>& base() const { return _base; }
    const std::shared_ptr<runtime::MovieClip>& leftSkin() const { return _leftSkin; }
    unsigned barWidth() const { return _width; }

private:
    void onScrubberDown(runtime::Event& event);

    std::shared_ptr<runtime::MovieClip> _base;
    std::shared_ptr<runtime::Sprite> _played;
    std::shared_ptr<runtime::MovieClip> _playedSkin;
    std::shared_ptr<runtime::MovieClip> _leftSkin;
    std::shared_ptr<runtime::MovieClip> _videoScrubber;
    unsigned _width;
    double _scale;
    bool _dragging = false;
};

}  // namespace story
