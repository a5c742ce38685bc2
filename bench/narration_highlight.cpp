// A frame that moves the narration box's highlight to the next word of a
// 300-character sentence, against a full re-layout of the same sentence in
// the same box (its text set again and drawn). The highlight frame lays the
// sentence out never again: only the highlight's one-word field is drawn.
#include <benchmark/benchmark.h>

#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/NarrationModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/view/NarrationView.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

struct Box {
    Box() {
        AppDimensions::getInstance().setDevice(1600, 900, "large");
        PveConfig::getInstance().setStoryMode("0");
        std::string times;
        while (sentence.size() < 300) {
            sentence += (sentence.empty() ? "" : " ") + std::string(words[count % 6]);
            times += (times.empty() ? "" : ",") + std::to_string(count * 100);
            ++count;
        }
        model = std::make_shared<NarrationModel>(Json{{"sentence", sentence}, {"times", times}});
        view = std::make_shared<NarrationView>("", nullptr, false, false);
        view->populate(model);
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::START_NARRATION);
    }
    ~Box() { view->destroy(); }
    runtime::TextField& shown() { return view->narrationShort()->visible() ? *view->narrationShort() : *view->narrationLong(); }

    static constexpr const char* words[6] = {"The", "little", "owl", "flew", "\u00e9clair", "home"};
    runtime::Application app{runtime::AppOptions{}, std::make_unique<runtime::ManualClock>()};
    std::string sentence;
    int count = 0;
    std::shared_ptr<NarrationModel> model;
    std::shared_ptr<NarrationView> view;
};

void BM_HighlightFrame(benchmark::State& state) {
    Box box;
    int word = 0;
    for (auto _ : state) {
        if (word == box.count) {
            state.PauseTiming();
            box.model->reset();
            word = 0;
            state.ResumeTiming();
        }
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::NARRATION_UPDATE, Json(word * 100));
        ++word;
        benchmark::DoNotOptimize(box.shown().rasterContent(1.0));
        benchmark::DoNotOptimize(box.view->highlight()->getChildAt(1));
        auto* field = dynamic_cast<runtime::TextField*>(box.view->highlight()->getChildAt(1).get());
        benchmark::DoNotOptimize(field->rasterContent(1.0));
    }
}
BENCHMARK(BM_HighlightFrame);

void BM_FullRelayout(benchmark::State& state) {
    Box box;
    int n = 0;
    for (auto _ : state) {
        // The same text, once with a trailing space and once without, so
        // that every set is a change the field must lay out.
        box.shown().setText(box.sentence + ((++n & 1) ? " " : ""));
        benchmark::DoNotOptimize(box.shown().numLines());
        benchmark::DoNotOptimize(box.shown().rasterContent(1.0));
    }
}
BENCHMARK(BM_FullRelayout);

}  // namespace

BENCHMARK_MAIN();
