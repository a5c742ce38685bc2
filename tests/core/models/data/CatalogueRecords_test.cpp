/*
 * Checks the catalogue records against the loose JSON they are built from: numbers sent as text,
 * missing or empty values, and values of the wrong type. Stories, categories, restrictions and
 * promos are built straight from small JSON objects, while the app bundle takes a pointer to its
 * configuration. Answers that depend on surroundings get them from the test: a fake catalogue for
 * categories, a manual clock for bundle end dates, and a settings store in a temporary folder for
 * the launch count.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/models/data/AppBundleDTO.h"
#include "core/models/data/Category.h"
#include "core/models/data/CountryRestrictions.h"
#include "core/models/data/PromoDO.h"
#include "core/models/data/Promos.h"
#include "core/models/data/Story.h"
#include "core/settings/UserSettings.h"
#include "runtime/core/Clock.h"
#include "runtime/fs/DeviceFolders.h"
#include "runtime/store/SharedObject.h"
#include "support/AttachedSince.h"
#include "support/FakeRoles.h"
#include "support/TempFolder.h"

using core::Story;
using Json = nlohmann::ordered_json;

TEST(StoryRecord, ReadingRulesTable) {
    struct Case {
        const char* name;
        Json record;
        bool keep;
        std::int32_t version;
    };
    // The keep flag accepts the number 1 or the text "1"; true and "true" do not count. A missing
    // or empty version gives 1, "7" gives 7, and text that is no number gives 0.
    const std::vector<Case> cases = {
        {"number 1", {{"keep_if_saved", 1}}, true, 1},
        {"text 1", {{"keep_if_saved", "1"}, {"version", "7"}}, true, 7},
        {"true", {{"keep_if_saved", true}}, false, 1},
        {"text true", {{"keep_if_saved", "true"}, {"version", "abc"}}, false, 0},
        {"text 0", {{"keep_if_saved", "0"}, {"version", ""}}, false, 1},
    };
    for (const auto& c : cases) {
        // Works on a copy, so that the table row stays as written while the common fields are
        // added.
        Json r = c.record;
        r["slug"] = "s";
        r["modes"] = Json::array({"0"});
        Story s(r);
        EXPECT_EQ(s.keepIfSaved, c.keep) << c.name;
        EXPECT_EQ(s.version, c.version) << c.name;
        EXPECT_EQ(s.pveVersion, "0.00.00") << c.name;
        EXPECT_EQ(s.licensedProperty, "internal") << c.name;
    }
}

TEST(StoryRecord, InactiveButSavedAndKeptIsActive) {
    Story s(Json{{"slug", "s"}, {"status", "inactive"}, {"keep_if_saved", "1"}, {"modes", Json::array()}});
    EXPECT_FALSE(s.active());
    // The saved flag is set after the record is read, and active() takes it into account at the
    // next call. The inactive status still holds; being saved together with the keep flag
    // outweighs it.
    s.saved = true;
    EXPECT_TRUE(s.active());
}

TEST(StoryRecord, CoverFileNamesAndSortId) {
    // The background has a full address and gives its last path part, "c.jpg"; the audio has a
    // bare name, which comes back unchanged.
    Story s(Json{{"slug", "s"},
                 {"title", "The Big Cat"},
                 {"titleScreenBGImage", {{"url", "http://h/covers/c.jpg"}, {"file_size", 12}}},
                 {"storyTitleAudio", {{"url", "t.mp3"}}}});
    EXPECT_EQ(s.coverBackgroundFileName(), "c.jpg");
    EXPECT_EQ(s.coverBackgroundFileSize(), 12);
    EXPECT_EQ(s.coverTitleAudioFileName(), "t.mp3");
    // The leading article is left out of the id, so "The Big Cat" sorts under B.
    EXPECT_EQ(s.id, "Big Cat");
}

TEST(CountryRestrictionsRecord, Table) {
    struct Case {
        Json lists;
        const char* country;
        bool restricted;
    };
    // A white list restricts every country it does not name, including "UNK". An empty country is
    // restricted even by a black list that names only FR, but without lists neither "UNK" nor an
    // empty country is restricted.
    const std::vector<Case> cases = {
        {{{"black_list", {"US"}}}, "US", true},     {{{"white_list", {"CA"}}}, "US", true},
        {{{"white_list", {"US"}}}, "US", false},    {{{"white_list", {"US"}}}, "UNK", true},
        {{{"black_list", {"FR"}}}, "", true},       {Json::object(), "UNK", false},
        {Json::object(), "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::CountryRestrictions(c.lists).restricted(c.country), c.restricted)
            << c.lists.dump() << " " << c.country;
}

TEST(CategoryRecord, StorySlugListReadSafely) {
    const testsupport::FakeCatalogue catalogue;
    // None of these values is a list: null, empty text, a number and an object must all read as no
    // stories, which also leaves the category inactive.
    for (const Json& value : {Json(), Json(""), Json(5), Json::object()}) {
        core::Category c(Json{{"slug", "c"}, {"story_slugs", value}});
        EXPECT_TRUE(c.storedSlugs().empty()) << value.dump();
        EXPECT_FALSE(c.active(catalogue));
    }
    core::Category c(Json{{"slug", "c"}, {"home_screen_wheel_icon", "w.swf"}, {"story_slugs", {"a"}}});
    // The icon was given under home_screen_wheel_icon, a key with another name than the member it
    // fills.
    EXPECT_EQ(c.home_screen_navbar_icon, "w.swf");
    Story a(Json{{"slug", "a"}});
    a.saved = true;
    // The slug "a" is already in the stored list, so adding the story must not list it twice. It
    // does make the story known to the category, whose saved count becomes 1.
    c.addStory(&a);
    EXPECT_EQ(c.storedSlugs().size(), 1u);
    EXPECT_EQ(c.savedStoryCount(), 1);
}

// A category lists, and is active by, only the stories the catalogue holding
// it offers; a story's main category is the first of its own that is active.
TEST(CategoryRecord, PlayableStoriesAndMainCategoryComeFromTheCatalogue) {
    testsupport::FakeCatalogue catalogue;
    // Registers each category in the catalogue under its slug, because mainCategory has only slugs
    // to look it up by.
    auto category = [&](const char* slug, Json stories) {
        auto made = std::make_shared<core::Category>(Json{{"slug", slug}, {"story_slugs", std::move(stories)}});
        catalogue.categoriesBySlug[slug] = made;
        return made;
    };
    auto animals = category("animals", {"withdrawn", "fox", "owl"});
    auto empty = category("empty", {"withdrawn"});
    // The stories are added after the categories were built and are still found, since the lookup
    // happens at each call. "withdrawn" is never added, so it drops out and the remaining slugs
    // keep their order.
    catalogue.storiesBySlug["fox"] = std::make_shared<Story>(Json{{"slug", "fox"}});
    catalogue.storiesBySlug["owl"] = std::make_shared<Story>(Json{{"slug", "owl"}});
    EXPECT_EQ(animals->story_slugs(catalogue), (std::vector<std::string>{"fox", "owl"}));
    EXPECT_TRUE(animals->active(catalogue));
    EXPECT_TRUE(empty->story_slugs(catalogue).empty());
    EXPECT_FALSE(empty->active(catalogue));
    EXPECT_FALSE(animals->active(testsupport::FakeCatalogue{})) << "another catalogue offers none of them";

    struct Case {
        std::vector<std::string> categories;
        const char* main;
    };
    // "empty" exists but has no playable story, and "unknown" is not in the catalogue; both are
    // passed over. When nothing is left, the answer is empty text.
    const Case cases[] = {
        {{"empty", "animals"}, "animals"},
        {{"unknown", "animals", "empty"}, "animals"},
        {{"empty", "unknown"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        Story s(Json{{"slug", "fox"}});
        s.categories = c.categories;
        EXPECT_EQ(s.mainCategory(catalogue), c.main) << testing::PrintToString(c.categories);
    }
}

TEST(AppBundleRecord, SpecialBundleAndReporting) {
    runtime::ManualClock clock;
    clock.setWallStart(1000 * 1000.0);  // 1000 s after the epoch
    // Declared after the clock whose address it is given, so the scope ends before the clock does.
    core::FakeRolesScope fakes({.clock = &clock});
    // The end date is in seconds and the clock stands at 1000, so an end of 2000 makes the special
    // bundle active.
    Json config = {{"default_bundle",
                    {{"assets", {{"app_bg_image", "bg.png"}, {"promo_board_icon", "p.swf"}}},
                     {"navbar_arrows_color", "#000000"},
                     {"layouts", "{\"HomePageLayouts\":{\"numItems_1\":[1]}}"}}},
                   {"special_bundle", {{"end_date", 2000}, {"assets", {{"app_bg_image", "xmas.png"}, {"promo_board_icon", ""}}}}},
                   {"Couchbase", "1"},
                   {"reportingURL", ""},
                   {"cbs", "sig"}};
    core::AppBundleDTO active(&config);
    EXPECT_TRUE(active.dataSet());
    EXPECT_TRUE(active.specialBundleActive());
    EXPECT_EQ(active.appBgImageUrl, "xmas.png");
    // The special bundle's icon is empty text, so the default bundle's icon is used.
    EXPECT_EQ(active.promoBoardIconUrl, "p.swf");
    // While the special bundle is active, a colour it lacks comes from the built-in constant, not
    // from the default bundle's "#000000". That colour appears once the special bundle is over, as
    // checked below.
    EXPECT_EQ(active.navBarArrowsColor, core::AppBundleDTO::NAVBAR_ARROWS_COLOR);
    EXPECT_EQ(active.reportingURL(), "");
    EXPECT_EQ(active.cbs(), "sig");
    // The layouts are JSON text inside the configuration; the getter parses them and returns what
    // is under HomePageLayouts.
    EXPECT_EQ(active.homePageLayouts()["numItems_1"], Json::array({1}));

    // With the clock at 1000 an end of 500 has passed, so the default bundle's values apply.
    config["special_bundle"]["end_date"] = 500;
    config["reportingURL"] = "https://r/";
    // Layout text that cannot be parsed must give empty layouts rather than an error.
    config["default_bundle"]["layouts"] = "not json";
    core::AppBundleDTO past(&config);
    EXPECT_EQ(past.appBgImageUrl, "bg.png");
    EXPECT_EQ(past.navBarArrowsColor, "#000000");
    EXPECT_EQ(past.reportingURL(), "https://r/");
    EXPECT_TRUE(past.homePageLayouts().empty());
}

// The end is a Unix time in whole seconds: dates after January 2038 are ahead.
TEST(AppBundleRecord, SpecialBundleEndsAreWholeSecondsPast2038) {
    runtime::ManualClock clock;
    clock.setWallStart(1798761600 * 1000.0);  // 2027-01-01
    core::FakeRolesScope fakes({.clock = &clock});
    struct Case {
        Json end;
        bool active;
    };
    // The end itself is already over: an end equal to the clock is inactive. Forced into 32 signed
    // bits, 2147483648 would turn negative and look past, and the huge values must likewise count
    // as far ahead rather than overflow. Numeric text is read as a number; other text and null
    // mean no active bundle.
    const Case cases[] = {
        {Json(2147483648LL), true},   // 2038-01-19, one past the 32-bit range
        {Json(4102444800LL), true},   // 2100-01-01
        {Json(4102444800.9), true},
        {Json("4102444800"), true},
        {Json(18446744073709551615ULL), true},
        {Json(1e300), true},
        {Json(1798761600), false},    // now: already over
        {Json(1798761599.5), false},
        {Json(-4102444800LL), false},
        {Json("soon"), false},
        {Json(nullptr), false},
    };
    for (const auto& c : cases) {
        Json config = {{"special_bundle", {{"end_date", c.end}, {"assets", {{"app_bg_image", "xmas.png"}}}}}};
        core::AppBundleDTO bundle(&config);
        EXPECT_EQ(bundle.specialBundleActive(), c.active) << c.end.dump();
    }
}

TEST(PromosRecord, GroupsByLaunch) {
    // The launch count lives in the settings store of a fresh install.
    testsupport::TempFolder root;
    testsupport::AttachedSince made;
    // The roots must point into the temporary folder before the first settings call, so that the
    // launch count starts from nothing.
    runtime::DeviceFolders::setRoots({root / "app", root / "storage", root / "cache", root / "docs", root / "pics"});
    core::UserSettings::addAppLaunch();
    ASSERT_EQ(core::UserSettings::appLaunches(), 1);
    core::Promos only(Json{{"promo_board", {{{"slug", "a"}}}}, {"other", 1}});
    EXPECT_EQ(only.getPromos().size(), 1u);
    // On the first launch the anonymous group replaces the general board: the result is its 2
    // promos, not 1 + 2 = 3. A record without that group, as above, falls back to the board.
    core::Promos both(Json{{"promo_board", {{{"slug", "a"}}}}, {"promo_board_anonymous_user", {{{"slug", "b"}}, {{"slug", "c"}}}}});
    EXPECT_EQ(both.getPromos().size(), 2u);
    core::UserSettings::addAppLaunch();
    core::UserSettings::addAppLaunch();
    EXPECT_EQ(only.getPromos().size(), 1u);
    // Closes the stores while their folder still exists; the temporary folder goes when the test
    // ends.
    runtime::SharedObject::closeAll();
}

TEST(PromoRecord, EntryOverridesTheListingAndConvertsBack) {
    core::PromoDO promo;
    promo.slug = "listing-slug";
    promo.shortTitle = "From the listing";
    // Keys present in the entry win, with the text "3" becoming the number 3. The missing slug and
    // shortTitle keep the listing's values, and "extra" is not carried over.
    promo.copyFrom(nlohmann::ordered_json::parse(R"({"type":"story","position":"3","thumbnail":"t.png","extra":1})"));
    // Comparing the dumped text also fixes the key order, and shows that empty fields are written
    // out.
    EXPECT_EQ(promo.getObject().dump(),
              R"({"slug":"listing-slug","type":"story","position":3,"shortTitle":"From the listing",)"
              R"("displayMode":"","thumbnail":"t.png","url":""})");
    promo.copyFrom(nlohmann::ordered_json::array({1, 2}));  // not an object: nothing changes
    EXPECT_EQ(promo.type, "story");
}
