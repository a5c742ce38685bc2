#pragma once
#include <memory>
#include <string>

#include "runtime/core/Scheduler.h"
#include "story/view/UserInterface.h"

namespace runtime {
class Event;
class TextField;
}  // namespace runtime

namespace story {

class ControlBar;
class VideoCore;

// The in-app video player's controls over its video core: the strip with
// close (and next in an interactive song), elapsed and total time and the
// scrub bar; the play/pause pair; progress reports at 5, 25, 50, 75 and
// 95 percent and the viewing time at the end and on close.
class VideoControlsView : public UserInterface {
public:
    static constexpr int PROGRESS_TICK_MS = 10;
    static constexpr double SEEK_HOLD_SECONDS = 0.2;

    explicit VideoControlsView(std::shared_ptr<VideoCore> video);
    ~VideoControlsView() override;
    // Builds the controls; the small variant's overrides take part.
    void build();

    void setExternalPlayer(bool external = false);
    void startPlay();
    void stopPlay();
    void onCloseClick(runtime::Event* event = nullptr, bool sound = true) override;
    void destroy() override;

    // The progress tick's work, also run by tests.
    void onProgressTick();

    ControlBar* controlBar() const { return _controlBar.get(); }
    const std::shared_ptr<runtime::TextField>& currentTimeText() const { return _currentTime; }
    const std::shared_ptr<runtime::TextField>& totalTimeText() const { return _totalTime; }
    int videoLengthSeconds() const { return _videoLengthSeconds; }
    int controlBarWidth() const { return _controlBarWidth; }
    int percentComplete() const { return _percentComplete; }
    bool progressTimerRunning() const { return _timer != 0; }
    bool isExternal() const { return _isExternal; }
    const std::string& eventScreen() const { return _eventScreen; }
    // A seek at a point of the screen (stage coordinates).
    void seekAt(double stageX, double stageY);

protected:
    virtual void createTimeTextFields(int size = 14);
    virtual void createControlBar(double scale = 1);
    void onNextPrevious(runtime::MovieClip& pressed) override;
    void onHideControlsTimer() override;
    void onHitAreaClick(runtime::Event* event) override;
    void onVideoScrubMouseUp(runtime::Event& event) override;
    void onSeekMouseEvent(runtime::Event& event) override;

    std::shared_ptr<VideoCore> _video;
    std::shared_ptr<ControlBar> _controlBar;
    std::shared_ptr<runtime::MovieClip> _stripBackground;
    std::shared_ptr<runtime::TextField> _totalTime, _currentTime;
    int _controlBarWidth = 0;

private:
    void onMetadata(runtime::Event& event);
    void onSeek(runtime::Event& event);
    void onPlayComplete(runtime::Event& event);
    void stopTimer();
    void viewingTimeAnalytics(bool both);
    bool lumbrel() const;

    runtime::CallId _timer = 0;
    runtime::CallId _seekHold = 0;
    int _videoLengthSeconds = 0;
    bool _isExternal = false;
    int _percentComplete = 0;
    bool _onVideoComplete = false;
};

// The controls on small screens: larger time texts and a scrub bar at twice the scale.
class VideoControlsViewSmall : public VideoControlsView {
public:
    using VideoControlsView::VideoControlsView;

protected:
    void createTimeTextFields(int size = 24) override;
    void createControlBar(double scale = 2) override;
};

}  // namespace story
