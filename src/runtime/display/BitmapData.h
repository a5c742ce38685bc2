#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Filters.h"
#include "runtime/display/RasterContent.h"
#include "runtime/geom/Geom.h"

typedef struct _cairo_surface cairo_surface_t;

namespace runtime {

class Bitmap;
class DisplayObject;
enum class StageQuality;

// A rectangle of pixels in memory. The API speaks unpremultiplied 32-bit
// 0xAARRGGBB values like the platform; the pixels are kept in a cairo ARGB32
// (premultiplied) image surface, so vector fills, the compositor and the
// image encoders can read them without a copy. An opaque bitmap keeps every
// alpha at 0xFF. After dispose() it is empty: reads give 0, writes do nothing.
class BitmapData {
public:
    // Largest bitmap the constructor makes, as on the platform.
    static constexpr int MAX_SIDE = 8191;
    static constexpr long long MAX_PIXELS = 16777215;
    // Decoded images may be larger, up to this side.
    static constexpr int MAX_DECODED_SIDE = 16384;

    // Throws std::runtime_error("Invalid BitmapData.") for a size outside 1..MAX_SIDE
    // or above MAX_PIXELS in all.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    static std::shared_ptr<BitmapData> create(int width, int height, bool transparent = true,
                                              std::uint32_t fillColor = 0xFFFFFFFF) {
        return std::make_shared<BitmapData>(width, height, transparent, fillColor);
    }
    // Decodes a PNG or JPEG image. A PNG with an alpha channel gives a
    // transparent bitmap, anything else an opaque one. Throws
    // std::runtime_error naming the reason when the data is not a readable image.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path);
    static std::shared_ptr<BitmapData> fromBytes(const void* data, std::size_t size);
    // Takes a reference to an ARGB32 image surface (premultiplied) and uses it as the pixels.
    static std::shared_ptr<BitmapData> fromSurface(cairo_surface_t* surface, bool transparent = true);

    int width() const { return _width; }
    int height() const { return _height; }
    bool transparent() const { return _transparent; }
    Rectangle rect() const { return {0, 0, double(_width), double(_height)}; }
    bool disposed() const { return _surface == nullptr; }

    // 0xRRGGBB; 0 outside the bitmap.
    std::uint32_t getPixel(int x, int y) const;
    // 0xAARRGGBB, unpremultiplied; 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& rect, std::uint32_t argb);
    // Unpremultiplied 0xAARRGGBB values of a rectangle, row by row.
    std::vector<std::uint32_t> getVector(const Rectangle& rect) const;
    void setVector(const Rectangle& rect, const std::vector<std::uint32_t>& argb);

    // Copies sourceRect of source to destPoint. With alphaBitmapData, the
    // copied pixels are multiplied by its alpha, read from alphaPoint on
    // (the point matching sourceRect's top-left). mergeAlpha blends the
    // copy over the pixels already here instead of replacing them.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const Point& alphaPoint = {}, bool mergeAlpha = false);
    void colorTransform(const Rectangle& rect, const ColorTransform& ct);
    // Writes the filtered sourceRect of source at destPoint (the filter's
    // spread beyond the rectangle is cut off).
    void applyFilter(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     const BitmapFilter& filter);

    // Renders a display object (or the stage) over these pixels, through the
    // compositor on an offscreen renderer. The source is drawn in its own
    // space: its own position, scale, rotation, alpha, colour transform and
    // visibility are left out, as on the platform; `matrix` places it.
    // `smoothing` smooths every bitmap in the source. Loop thread only (the
    // other operations may run on any thread for a bitmap only it uses).
    void draw(DisplayObject& source, const Matrix& matrix = {}, const std::optional<ColorTransform>& ct = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);
    void drawWithQuality(DisplayObject& source, const Matrix& matrix, const std::optional<ColorTransform>& ct,
                         const std::optional<Rectangle>& clipRect, bool smoothing, StageQuality quality);
    void draw(const std::shared_ptr<BitmapData>& source, const Matrix& matrix = {},
              const std::optional<ColorTransform>& ct = std::nullopt,
              const std::optional<Rectangle>& clipRect = std::nullopt, bool smoothing = false);

    // The smallest rectangle holding every pixel with (pixel & mask) == color
    // (or != color when findColor is false), on unpremultiplied values; empty when none.
    Rectangle getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor = true) const;
    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the bitmap becomes 0 x 0.
    void dispose();

    // The pixels, or nullptr after dispose(). After drawing on it directly,
    // call markChanged() so the screen picks the change up.
    cairo_surface_t* surface() const { return _surface; }
    void markChanged();
    // Bumped on every change of the pixels.
    std::uint64_t version() const { return _content.version; }
    const RasterContent& rasterContent() const { return _content; }

private:
    friend class Bitmap;
    BitmapData(cairo_surface_t* adopted, bool transparent);
    void changed();
    std::uint32_t* pixelAt(int x, int y) const;
    void addObserver(Bitmap* b);
    void removeObserver(Bitmap* b);

    int _width = 0, _height = 0;
    bool _transparent = true;
    cairo_surface_t* _surface = nullptr;
    RasterContent _content;
    std::vector<Bitmap*> _observers;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace runtime
