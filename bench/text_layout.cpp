// Laying out and drawing a 300-character styled text field.
#include <benchmark/benchmark.h>

#include "runtime/text/StyleSheet.h"
#include "runtime/text/TextField.h"

using namespace runtime;

namespace {

// 300 characters of dialog copy: two paragraphs, a style sheet, bold,
// colour, a link and accented letters.
const char* kHtml =
    "<p class='title'>Welcome to the <b>Story Club</b>!</p>"
    "<p>Every week we add new stories for you to read, hear and play. Tap a cover to open it, "
    "or tap <a href='event:modal|HELP'>here</a> to learn how the <font color='#00A8A8'>read-to-me</font> "
    "mode works. Grown-ups can change the settings at any time from the parents' corner. "
    "Bonne lecture, et à bientôt avec Zoé, Léo et tous leurs amis !!</p>";

TextFieldPtr makeField() {
    auto sheet = StyleSheet::create();
    sheet->parseCSS(".title { font-size: 32px; text-align: center; color: #11989D } p { font-size: 22px }");
    auto tf = TextField::create();
    tf->setDefaultTextFormat(TextFormat("PivvoraBold", 22, 0x333333));
    tf->setWordWrap(true);
    tf->setMultiline(true);
    tf->setWidth(600);
    tf->setHeight(400);
    tf->setStyleSheet(sheet);
    tf->setHtmlText(kHtml);
    return tf;
}

// Markup read, styled and laid out from scratch.
void BM_TextField_SetHtmlText(benchmark::State& state) {
    auto tf = makeField();
    int flip = 0;
    for (auto _ : state) {
        tf->setHtmlText(flip++ % 2 ? kHtml : std::string(kHtml) + " ");
        benchmark::DoNotOptimize(tf->textHeight());
    }
    state.counters["chars"] = tf->length();
}
BENCHMARK(BM_TextField_SetHtmlText);

// A format change: every paragraph's layout and the lines are rebuilt.
void BM_TextField_Relayout(benchmark::State& state) {
    auto tf = makeField();
    TextFormat f;
    int flip = 0;
    for (auto _ : state) {
        f.size = flip++ % 2 ? 22 : 23;
        tf->setTextFormat(f, 60, 120);
        benchmark::DoNotOptimize(tf->numLines());
    }
}
BENCHMARK(BM_TextField_Relayout);

// A new width: the text wraps again, the styled runs stay.
void BM_TextField_Rewrap(benchmark::State& state) {
    auto tf = makeField();
    int flip = 0;
    for (auto _ : state) {
        tf->setWidth(flip++ % 2 ? 600 : 560);
        benchmark::DoNotOptimize(tf->numLines());
    }
}
BENCHMARK(BM_TextField_Rewrap);

// A change of colour, laid out and drawn at twice the size.
void BM_TextField_RelayoutAndRaster(benchmark::State& state) {
    auto tf = makeField();
    int flip = 0;
    for (auto _ : state) {
        tf->setTextColor(flip++ % 2 ? 0x333333 : 0x000000);
        benchmark::DoNotOptimize(tf->rasterContent(2));
    }
}
BENCHMARK(BM_TextField_RelayoutAndRaster);

// A frame where nothing changed: the cached raster comes back.
void BM_TextField_UnchangedFrame(benchmark::State& state) {
    auto tf = makeField();
    tf->rasterContent(2);
    for (auto _ : state) benchmark::DoNotOptimize(tf->rasterContent(2));
}
BENCHMARK(BM_TextField_UnchangedFrame);

}  // namespace

BENCHMARK_MAIN();
