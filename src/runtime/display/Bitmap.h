#pragma once
#include <functional>
#include <memory>

#include "runtime/display/BitmapData.h"
#include "runtime/display/DisplayObject.h"

namespace runtime {

// Shows a BitmapData. Several bitmaps may share one BitmapData; the
// compositor then keeps one texture for all of them. Changes to the pixels
// reach the screen (and any cached ancestor) by themselves.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr, PixelSnapping snapping = PixelSnapping::Auto,
                    bool smoothing = false);
    ~Bitmap() override;
    static std::shared_ptr<Bitmap> create(std::shared_ptr<BitmapData> data = nullptr,
                                          PixelSnapping snapping = PixelSnapping::Auto, bool smoothing = false) {
        return std::make_shared<Bitmap>(std::move(data), snapping, smoothing);
    }

    // A bitmap of pixels still being decoded elsewhere: it has their size at
    // once and calls `take` for them (which may wait) when first drawn or
    // asked for; nullptr from it leaves the bitmap empty.
    static std::shared_ptr<Bitmap> pending(std::function<std::shared_ptr<BitmapData>()> take, int width, int height,
                                           PixelSnapping snapping = PixelSnapping::Auto, bool smoothing = false);

    const std::shared_ptr<BitmapData>& bitmapData() const {
        if (_take) takePending();
        return _data;
    }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool v);
    PixelSnapping pixelSnapping() const { return _snapping; }
    void setPixelSnapping(PixelSnapping s);

    // The bitmap's rectangle; pointer tests use the whole rectangle, as on the platform.
    Rectangle contentBounds() const override;
    const RasterContent* rasterContent(double pixelScale) override;
    // Part of its parent's pointer area, never a target itself.
    bool isInteractive() const override { return false; }

private:
    friend class BitmapData;
    void takePending() const;
    std::shared_ptr<BitmapData> _data;
    mutable std::function<std::shared_ptr<BitmapData>()> _take;
    int _pendingWidth = 0, _pendingHeight = 0;
    BitmapData* _observed = nullptr;  // cleared by the data when it goes first
    PixelSnapping _snapping;
    bool _smoothing;
    RasterContent _content;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace runtime
