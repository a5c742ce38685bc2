/*
 * Hands a capture of the page view to the camera roll as a PNG, on devices that support it.
 */
#include "story/components/ScreenCaptureComponent.h"

#include <exception>

#include "runtime/display/BitmapData.h"
#include "runtime/image/CameraRoll.h"
#include "story/utils/AppDebugger.h"
#include "story/view/PageView.h"

namespace story {

void ScreenCaptureComponent::onPress(runtime::Event&) {
    PageView* view = page();
    if (view && runtime::CameraRoll::supportsAddBitmapData()) {
        try {
            if (auto picture = view->takeScreenCapture())
                runtime::CameraRoll::addBitmapData(*picture, runtime::CameraRoll::Format::Png);
        } catch (const std::exception& e) {
            // The child is not told; the grown-up finds the reason in the log.
            AppDebugger::getInstance().warn(std::string("the page picture was not saved: ") + e.what(),
                                            "[ ScreenCaptureComponent ]");
        }
    }
    // Outside the try block, so it also plays when there is no view, no support, no picture or a
    // failed save that was logged.
    playParameter("onSuccess", false);
}

}  // namespace story
