#pragma once
#include <limits>
#include <memory>
#include <string>

#include "runtime/core/Singleton.h"

namespace story {

class StoryController;

// Engine-wide geometry: the 1600 x 900 content design size, the device size
// handed to the story controller and the visible viewport derived from it.
class AppDimensions {
public:
    explicit AppDimensions(runtime::SingletonKey<AppDimensions>) {}
    static AppDimensions& getInstance();
    static void destroySingleton();

    int VIEWPORT_WIDTH() const { return _viewportWidth; }
    void setVIEWPORT_WIDTH(int v) { _viewportWidth = v; }
    int VIEWPORT_HEIGHT() const { return _viewportHeight; }
    void setVIEWPORT_HEIGHT(int v) { _viewportHeight = v; }
    int CONTENT_WIDTH() const { return 1600; }
    int CONTENT_HEIGHT() const { return 900; }
    int DEVICE_WIDTH() const { return _deviceWidth; }
    void setDEVICE_WIDTH(int v) { _deviceWidth = v; }
    int DEVICE_HEIGHT() const { return _deviceHeight; }
    void setDEVICE_HEIGHT(int v) { _deviceHeight = v; }
    double STAGE_SCALE() const { return _stageScale; }
    void setSTAGE_SCALE(double v) { _stageScale = v; }
    double ASPECT_RATIO() const { return _aspectRatio; }
    void setASPECT_RATIO(double v) { _aspectRatio = v; }
    const std::string& FORM_FACTOR() const { return _formFactor; }
    void setFORM_FACTOR(std::string v) { _formFactor = std::move(v); }
    // The one story controller; empty once it is gone.
    std::shared_ptr<StoryController> STORY_CONTROLLER() const { return _storyController.lock(); }
    void setSTORY_CONTROLLER(const std::shared_ptr<StoryController>& c) { _storyController = c; }

    // The story controller's start-up geometry: form factor ("unknown" counts
    // as large), device size, scale, aspect ratio and viewport.
    void setDevice(int deviceWidth, int deviceHeight, const std::string& formFactor);

    // Visible edges of the viewport inside the content width, cut to whole numbers.
    int getLeftSide() const;
    int getRightSide() const;

private:
    int _viewportWidth = 0;
    int _viewportHeight = 0;
    int _deviceWidth = 0;
    int _deviceHeight = 0;
    double _stageScale = std::numeric_limits<double>::quiet_NaN();
    double _aspectRatio = std::numeric_limits<double>::quiet_NaN();
    std::string _formFactor = "large";
    std::weak_ptr<StoryController> _storyController;
    static std::unique_ptr<AppDimensions> _instance;
};

}  // namespace story
