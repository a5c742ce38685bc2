// Fuzz target for catalogue records: any bytes, read as JSON and taken as a
// categories reply, a stories reply or one story's record, make records
// whose every query answers without a crash.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/models/data/Category.h"
#include "core/models/data/Promos.h"
#include "core/models/data/Story.h"
#include "runtime/text/Utf16Map.h"
#include "story/utils/ObjectUtils.h"
#include "support/FakeRoles.h"
#include "support/FuzzTarget.h"

using Json = nlohmann::ordered_json;

namespace {

// A catalogue that offers every story and knows one category, so that the
// records' questions reach their lists.
struct AnyStoryCatalogue : testsupport::FakeCatalogue {
    // Slug "0" is the one category that can be found, so lookups can take both the found and the
    // not-found path.
    AnyStoryCatalogue() { categoriesBySlug["0"] = std::make_shared<core::Category>(); }
    // Makes a new story on each call, so two lookups of one slug give distinct objects that live
    // only as long as the caller holds them.
    std::shared_ptr<core::Story> getStoryBySlug(const std::string& slug) const override {
        return std::make_shared<core::Story>(Json{{"slug", slug}});
    }
};

// Asks one story every question, whatever shape the record has. Most answers are dropped, since
// returning at all is what counts here.
void useStory(const Json& record) {
    const AnyStoryCatalogue catalogue;
    core::Story story(record);
    story.countryRestricted("GB");
    story.countryRestricted("");
    story.hasStoryMode("0");
    story.isSong();
    story.active();
    story.mainCategory(catalogue);
    core::Story::getTitleSortString(story.title);
    const Json& kept = story.initObject();
    // The replace handler is needed because a mutated record may hold broken UTF-8, on which the
    // default dump throws.
    kept.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A kept record makes the same story again.
    core::Story again(kept);
    testsupport::fuzzCheck(again.id == story.id && again.title == story.title, "a kept record reads back");
    story.reset();
}

void useCategory(const Json& record) {
    const AnyStoryCatalogue catalogue;
    core::Category category(record);
    category.story_slugs(catalogue);
    category.storedSlugs();
    category.active(catalogue);
    category.savedStoryCount();
    // Built from the same record as the category and passed by address, so it has to stay alive
    // until the category is reset.
    core::Story story(record);
    category.addStory(&story);
    category.reset();
}

template <class F>
void each(const Json& list, F use) {
    // Iterating a scalar would visit the scalar itself, so anything but an array or object is
    // skipped. For an object the values are visited, not the keys.
    if (list.is_array() || list.is_object())
        for (const auto& item : list) use(item);
}

}  // namespace

PIVVORA_FUZZ_TARGET(catalogueFuzz) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = story::ObjectUtils::parseJson(text);
    // Input that is not JSON still gets used: up to 64 bytes of it become a plain JSON string, so
    // the records also meet a non-object.
    const Json doc = parsed ? *parsed : Json(runtime::Utf16Map::sanitize(text.substr(0, 64)));
    useStory(doc);
    useCategory(doc);
    if (!doc.is_object()) return 0;
    // Accepts a reply with or without its "response" wrapper. The contains test is required, since
    // reading a missing key from a const object is undefined.
    const Json& reply = doc.contains("response") ? doc["response"] : doc;
    if (!reply.is_object()) return 0;
    if (auto it = reply.find("stories"); it != reply.end()) each(*it, useStory);
    if (auto it = reply.find("categories"); it != reply.end()) {
        core::Promos promos(*it);
        promos.getPromos();
        promos.getDefaultPromos();
        // Categories are nested one level deeper than stories: groups first, then the records in
        // each group.
        each(*it, [](const Json& group) { each(group, useCategory); });
    }
    return 0;
}

#ifndef PIVVORA_LIBFUZZER
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/FuzzDriver.h"

namespace {

TEST(CatalogueFuzz, SeedsAndTheirMutationsNeverCrash) {
    const std::string sample = std::string(PIVVORA_SOURCE_DIR) + "/content/sample";
    std::vector<std::string> seeds;
    for (const char* file : {"categories.json", "stories/sleepy-owl/record.json", "stories/sea-song/record.json",
                             "stories/garden-band/record.json"}) {
        std::ifstream in(sample + "/" + file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty, so this names the missing sample instead of
        // fuzzing nothing.
        ASSERT_FALSE(seeds.back().empty()) << file;
    }
    // Values the mutator can draw on, picked to reach the records' branches: countries, modes,
    // wrong types, a number just above the 32-bit signed range, very long text and invalid UTF-8.
    const std::vector<Json> values = {nullptr, false, true, 0, -1, 2147483648.0, 1e308, "", "0", "1", "active",
                                      "inactive", "video-song", "interactive-song", "GB", "UNK", "The ", "A",
                                      Json::array(), Json::object(), Json::array({"GB", 1, nullptr}),
                                      Json{{"countries", Json::array({"GB"})}, {"type", "include"}},
                                      std::string(3000, 'x'), std::string("\xED\xA0\x80 bad \xC3")};
    testsupport::FuzzMutator mutator(20261231, testsupport::FuzzCodec::jsonText(), values, "{}[]\":,\\0\n -.e\xC3\xFF");
    testsupport::runFuzzTarget(&catalogueFuzz, seeds, mutator, 3000);
}

}  // namespace
#endif
