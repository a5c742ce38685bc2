#pragma once
#include <vector>

#include "runtime/display/Filters.h"
#include "runtime/render/Pixels.h"

namespace runtime {

// Applies bitmap filters to pixels in stored (premultiplied) form. Filter
// sizes are pixels of the surface filtered, as on the platform: a glow on a
// scaled object keeps its pixel size.
class FilterRenderer {
public:
    // How far the filters can draw beyond the pixels they are given.
    struct Padding {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Padding&) const = default;
    };
    static constexpr int MAX_PADDING = 512;
    // The padding of a chain, each filter working on the output of the last;
    // at most MAX_PADDING a side.
    static Padding padding(const std::vector<BitmapFilter>& filters);

    // Filters v in place; v must already hold the padding around its content.
    static void apply(const pixels::View& v, const BitmapFilter& f);
    static void apply(const pixels::View& v, const std::vector<BitmapFilter>& filters);

    // Box blur of all four channels, `passes` times.
    static void blur(const pixels::View& v, double blurX, double blurY, int passes);

    static bool equal(const BitmapFilter& a, const BitmapFilter& b);
    static bool equal(const std::vector<BitmapFilter>& a, const std::vector<BitmapFilter>& b);

private:
    static Padding padding(const BitmapFilter& f);
};

}  // namespace runtime
