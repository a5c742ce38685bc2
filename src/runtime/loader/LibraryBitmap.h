#pragma once
#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/RasterContent.h"
#include "runtime/loader/LibraryImage.h"

namespace runtime {

// Shows one picture of a clip library at its pixel size, from (0, 0).
class LibraryBitmap : public DisplayObject {
public:
    explicit LibraryBitmap(std::shared_ptr<const LibraryImage> image, bool smoothing = true);
    static std::shared_ptr<LibraryBitmap> create(std::shared_ptr<const LibraryImage> image, bool smoothing = true) {
        return std::make_shared<LibraryBitmap>(std::move(image), smoothing);
    }

    const std::shared_ptr<const LibraryImage>& image() const { return _image; }
    bool smoothing() const { return _raster.smoothing; }
    void setSmoothing(bool on);

    Rectangle contentBounds() const override;
    // A bitmap takes pointer input where it has pixels that are not clear.
    bool hitTestContent(const Point& local) const override;
    const RasterContent* rasterContent(double pixelScale) override;

private:
    std::shared_ptr<const LibraryImage> _image;
    RasterContent _raster;
};

}  // namespace runtime
