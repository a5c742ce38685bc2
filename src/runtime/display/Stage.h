#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/InputRouter.h"
#include "runtime/input/InputEvent.h"

namespace runtime {

class Application;
class StageVideo;

enum class StageQuality { Low, Medium, High, Best };
StageQuality stageQualityFromString(const std::string& s);  // unknown texts give High
std::string toString(StageQuality q);

// Root of the display list. Its coordinates are device (window) pixels, like
// the platform's unscaled, top-left aligned stage: the app scales its own
// 1600 x 900 design container into it. The stage is its own stage(), so
// everything added beneath it learns it is on the stage.
class Stage : public DisplayObjectContainer {
public:
    explicit Stage(Application* app = nullptr);
    ~Stage() override;

    Application* application() const { return _app; }

    int stageWidth() const { return _stageWidth; }
    int stageHeight() const { return _stageHeight; }
    // Changes the window size; sends "resize" when it differs.
    void setStageSize(int width, int height);
    // The physical screen in pixels and its density, from settings.
    int fullScreenWidth() const { return _fullScreenWidth; }
    int fullScreenHeight() const { return _fullScreenHeight; }
    double screenDPI() const { return _dpi; }
    void setScreen(int fullWidth, int fullHeight, double dpi);

    double frameRate() const;
    void setFrameRate(double fps);
    StageQuality quality() const { return _quality; }
    void setQuality(StageQuality q);
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb) { _color = rgb; invalidate(); }

    // The pointer's last position in stage pixels.
    double mouseX() const { return _mouseX; }
    double mouseY() const { return _mouseY; }

    // Turns one device input record into display-list events (see
    // InputRouter). Exceptions from listeners are logged, not passed on.
    virtual void handleInput(const input::InputEvent& ev);

    // The object that pointer input at a stage point would reach; the stage
    // itself when nothing on it takes the point.
    DisplayObject* hitTarget(double stageX, double stageY);

    // The object keyboard and text input go to; nullptr (or an object no
    // longer on this stage) sends them to the stage itself.
    DisplayObject* focus() const { return _input.focus(); }
    void setFocus(DisplayObject* obj) { _input.setFocus(obj); }

    // Drag service behind Sprite::startDrag and stopDrag.
    void beginDrag(DisplayObject& obj, bool lockCenter, std::optional<Rectangle> bounds) {
        _input.beginDrag(obj, lockCenter, bounds);
    }
    void endDrag(const DisplayObject& obj) { _input.endDrag(obj); }
    DisplayObject* draggedObject() const { return _input.draggedObject(); }

    // Native overlays (text inputs) shown over the whole display list, in
    // stage pixels, in the order added: whatever draws the stage draws them
    // after it. They are not children, so hit tests, bounds and the child
    // list never see them.
    void addOverlay(DisplayObjectPtr overlay);
    void removeOverlay(const DisplayObject* overlay);
    const std::vector<DisplayObjectPtr>& overlays() const { return _overlays; }

    // The video planes beneath the display list (see StageVideo), drawn
    // by the window before the stage; empty where nothing draws them.
    const std::vector<std::shared_ptr<StageVideo>>& stageVideos() const { return _stageVideos; }
    void setStageVideos(std::vector<std::shared_ptr<StageVideo>> planes);

    // Device input reaches these filters, in the order added, before the
    // display list; a filter that returns true has taken the record, and
    // the display list never sees it. Native text inputs use this to take
    // the keyboard while they have the focus.
    using InputFilter = std::function<bool(const input::InputEvent&)>;
    std::uint64_t addInputFilter(InputFilter filter);
    void removeInputFilter(std::uint64_t id);

protected:
    double _mouseX = 0, _mouseY = 0;

private:
    friend class InputRouter;
    struct FilterEntry {
        std::uint64_t id;
        InputFilter fn;
    };
    bool filterInput(const input::InputEvent& ev);
    std::vector<DisplayObjectPtr> _overlays;
    std::vector<std::shared_ptr<StageVideo>> _stageVideos;
    std::vector<std::shared_ptr<FilterEntry>> _filters;
    std::uint64_t _nextFilter = 1;
    int _filtering = 0;  // nesting depth of filterInput
    Application* _app;
    int _stageWidth = 1600, _stageHeight = 900;
    int _fullScreenWidth = 1600, _fullScreenHeight = 900;
    double _dpi = 160;
    double _frameRate = 24;
    StageQuality _quality = StageQuality::High;
    std::uint32_t _color = 0xFFFFFF;
    InputRouter _input{*this};
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace runtime
