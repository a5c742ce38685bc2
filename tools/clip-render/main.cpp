// clip-render: draws one symbol of a clip library into a PNG file, so art
// can be reviewed without running the app.
//
//   clip-render LIBRARY SYMBOL OUT.png [--frame N|LABEL] [--scale S] [--background #RRGGBB]
//
// LIBRARY is a folder or a zip file. A clip is shown at the frame given
// (default 1); the picture covers the symbol's bounds at that frame.
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/image/PNGEncoder.h"
#include "runtime/loader/Library.h"
#include "runtime/text/TextSymbols.h"

using namespace runtime;

namespace {

// A wrong command line ends with 2 and a failed render with 1, so a script can tell the two apart.
int usage() {
    std::fprintf(stderr, "usage: clip-render LIBRARY SYMBOL OUT.png [--frame N|LABEL] [--scale S] [--background #RRGGBB]\n");
    return 2;
}

// An empty string counts as no number, so main can tell a missing --frame from a frame number:
// "12" is a number, "intro2" a label.
bool allDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The bytes go to a ".partial" file beside the target, which is then renamed, so a write that
// fails midway leaves no half picture under the final name.
void writeFile(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".partial";
    {
        // The inner block destroys the stream before the rename, so the file is flushed and closed
        // by then.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    std::string libraryPath = argv[1], symbol = argv[2], out = argv[3];
    std::string frame;
    double scale = 1;
    std::uint32_t background = 0;
    bool opaque = false;
    try {
        for (int i = 4; i < argc; ++i) {
            std::string a = argv[i];
            // Options come in pairs of name and value; a name at the very end has no value and
            // gets the usage text.
            if (i + 1 >= argc) return usage();
            std::string v = argv[++i];
            if (a == "--frame") frame = v;
            else if (a == "--scale") scale = std::stod(v);
            else if (a == "--background" && v.size() == 7 && v[0] == '#') {
                // For "#FF8000" the seven characters lose the "#", and the rest is read in base 16
                // as 0xFF8000, with no alpha yet.
                background = static_cast<std::uint32_t>(std::stoul(v.substr(1), nullptr, 16));
                opaque = true;
            } else return usage();
        }
        // The range test is negated as a whole, so that NaN, which std::stod accepts, is refused
        // too.
        if (!(scale > 0 && scale <= 64)) throw std::invalid_argument("--scale must be above 0 and at most 64");

        TextSymbols::install();
        auto lib = Library::open(libraryPath);
        TextSymbols::registerFonts(*lib);
        auto obj = lib->instantiate(symbol);
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(obj)) {
            if (allDigits(frame)) clip->gotoAndStop(std::stoi(frame));
            else if (!frame.empty()) clip->gotoAndStop(frame);
            else clip->stop();
        } else if (!frame.empty()) {
            // Asking for a frame of something without frames is an error, so a mistyped symbol
            // name is noticed.
            throw std::invalid_argument("\"" + symbol + "\" is a " + toString(lib->kindOf(symbol)) + ", which has no frames");
        }

        Rectangle bounds = obj->getBounds(obj.get());
        if (bounds.isEmpty()) throw std::runtime_error("\"" + symbol + "\" draws nothing at this frame");
        // Whole pixels around the bounds, so edges are not cut.
        double left = std::floor(bounds.x * scale), top = std::floor(bounds.y * scale);
        // With x from -2.3 to 5.1 at scale 2, left is floor(-4.6) = -5 and the right edge
        // ceil(10.2) = 11, so w is 16.
        int w = static_cast<int>(std::ceil(bounds.right() * scale) - left);
        int h = static_cast<int>(std::ceil(bounds.bottom() * scale) - top);
        // The product is taken in double, because w * h as int could overflow before the
        // comparison.
        if (w > BitmapData::MAX_SIDE || h > BitmapData::MAX_SIDE || double(w) * h > double(BitmapData::MAX_PIXELS))
            throw std::runtime_error("the picture would be " + std::to_string(w) + " x " + std::to_string(h) +
                                     " pixels; use a smaller --scale");
        // The alpha byte is set here, so #FF8000 fills with 0xFFFF8000; without --background the
        // bitmap starts fully transparent.
        auto bitmap = BitmapData::create(w, h, !opaque, opaque ? (0xFF000000u | background) : 0);
        // The matrix scales first and then moves by -left and -top, so the corner of the bounds
        // falls inside the first pixel: -2.3 at scale 2 lands at -4.6 + 5 = 0.4.
        bitmap->drawWithQuality(*obj, Matrix{scale, 0, 0, scale, -left, -top}, std::nullopt, std::nullopt, true,
                                StageQuality::Best);
        writeFile(out, PNGEncoder::encode(*bitmap));
        std::printf("%s: \"%s\" at %g x, %d x %d pixels\n", out.c_str(), symbol.c_str(), scale, w, h);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "clip-render: %s\n", e.what());
        return 1;
    }
}
