// Loading a 200-symbol clip library: 120 shapes, 50 clips of 24 frames with
// five keyframed children each, 20 sprites and 10 bitmaps of 64 x 64 pixels,
// from a folder and from a packed zip; and making every clip once.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "runtime/display/MovieClip.h"
#include "runtime/loader/Library.h"
#include "runtime/loader/LibraryPacker.h"

namespace fs = std::filesystem;

namespace {

// Generates a clip library once in a temporary folder, packs it into a zip, and times opening
// either form and making and playing its clips. The benchmarks reach it through fixture() ahead of
// their timed loops, so generating it is not part of a measured time. Symbols refer to one another
// by name: clips place shapes and sprites, and sprites place shapes and bitmaps. The loop counts,
// name prefixes and modulo bounds therefore have to change together.
struct Fixture {
    fs::path dir;
    std::string folder, zip;

    Fixture() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("bench-clips-" + std::to_string(::getpid()));
        fs::create_directories(dir / "lib" / "images");
        folder = (dir / "lib").string();
        zip = (dir / "lib.clip").string();
        nlohmann::ordered_json symbols = nlohmann::ordered_json::object();
        for (int i = 0; i < 120; ++i) {
            nlohmann::ordered_json g = nlohmann::ordered_json::array();
            g.push_back({{"op", "lineStyle"}, {"thickness", 2}, {"color", "#202020"}});
            // A different fill for each shape: the last is 0xFF8800 + 119 = 0xFF8877, so the sum
            // stays inside the lowest byte.
            g.push_back({{"op", "beginFill"}, {"color", 0xFF8800 + i}});
            g.push_back({{"op", "moveTo"}, {"x", 0}, {"y", 0}});
            // The products are taken before the remainders, so k = 8 gives x = 56 % 50 = 6 and y =
            // 104 % 40 = 24.
            for (int k = 0; k < 12; ++k) g.push_back({{"op", "lineTo"}, {"x", k * 7 % 50}, {"y", k * 13 % 40}});
            g.push_back({{"op", "drawCircle"}, {"x", i}, {"y", 0}, {"radius", 20}});
            g.push_back({{"op", "endFill"}});
            symbols["Shape" + std::to_string(i)] = {{"type", "shape"}, {"graphics", g}};
        }
        for (int i = 0; i < 10; ++i) {
            std::string file = "images/pic" + std::to_string(i) + ".png";
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
            cairo_t* cr = cairo_create(s);
            cairo_set_source_rgba(cr, 0.1 * i, 0.5, 0.8, 0.9);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_write_to_png(s, (dir / "lib" / file).c_str());
            cairo_surface_destroy(s);
            symbols["Pic" + std::to_string(i)] = {{"type", "bitmap"}, {"image", file}};
        }
        for (int i = 0; i < 20; ++i) {
            nlohmann::ordered_json children = nlohmann::ordered_json::array();
            // Sprite19 takes Shape76 to Shape79, so the sprites use the first 80 shapes, each
            // once.
            for (int k = 0; k < 4; ++k)
                children.push_back({{"symbol", "Shape" + std::to_string((i * 4 + k) % 120)}, {"x", k * 10}, {"y", k * 5}});
            children.push_back({{"symbol", "Pic" + std::to_string(i % 10)}});
            symbols["Sprite" + std::to_string(i)] = {{"type", "sprite"}, {"children", children}};
        }
        for (int i = 0; i < 50; ++i) {
            nlohmann::ordered_json children = nlohmann::ordered_json::array();
            for (int k = 0; k < 5; ++k) {
                nlohmann::ordered_json keys = nlohmann::ordered_json::array();
                for (int f = 6; f <= 24; f += 6) keys.push_back({{"frame", f}, {"x", f * 3}, {"alpha", 0.5}, {"tween", true}});
                // The fifth child is a sprite, which brings four shapes and a bitmap of its own:
                // Clip49 holds Shape49 to Shape52 and Sprite9.
                std::string sym = k == 4 ? "Sprite" + std::to_string(i % 20) : "Shape" + std::to_string((i + k) % 120);
                children.push_back(
                    {{"symbol", sym}, {"name", "c" + std::to_string(k)}, {"depth", k + 1}, {"tween", true}, {"keyframes", keys}});
            }
            symbols["Clip" + std::to_string(i)] = {
                {"type", "clip"},
                {"frames", 24},
                {"labels", {{{"name", "start"}, {"frame", 1}}, {{"name", "loop"}, {"frame", 12}}}},
                {"actions", {{{"frame", 24}, {"do", {"gotoAndPlay:loop"}}}}},
                {"children", children}};
        }
        nlohmann::ordered_json doc = {{"format", "clip-library"}, {"version", 1}, {"symbols", symbols}};
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before pack() is given the folder.
        std::ofstream(dir / "lib" / "library.json") << doc.dump(1);
        runtime::LibraryPacker::pack(folder, zip);
    }
    ~Fixture() {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoadFolder(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto lib = runtime::Library::open(f.folder);
        benchmark::DoNotOptimize(lib);
        // 120 shapes + 10 bitmaps + 20 sprites + 50 clips.
        if (lib->symbolCount() != 200) state.SkipWithError("wrong symbol count");
    }
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond);

void BM_LoadZip(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto lib = runtime::Library::open(f.zip);
        benchmark::DoNotOptimize(lib);
    }
}
BENCHMARK(BM_LoadZip)->Unit(benchmark::kMillisecond);

void BM_InstantiateEveryClip(benchmark::State& state) {
    auto lib = runtime::Library::open(fixture().zip);
    // One iteration makes all 50 clips, so the reported time is for fifty, not one.
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(lib->instantiate("Clip" + std::to_string(i)));
}
BENCHMARK(BM_InstantiateEveryClip)->Unit(benchmark::kMicrosecond);

void BM_PlayAClipThroughItsFrames(benchmark::State& state) {
    auto lib = runtime::Library::open(fixture().zip);
    auto clip = lib->instantiateAs<runtime::MovieClip>("Clip0");
    int f = 1;
    for (auto _ : state) {
        // Steps to 2, 3 and on up to 24, then 24 % 24 + 1 = 1, so the frame stays within the
        // clip's 1 to 24.
        f = f % 24 + 1;
        clip->gotoAndStop(f);
    }
}
BENCHMARK(BM_PlayAClipThroughItsFrames);

}  // namespace

BENCHMARK_MAIN();
