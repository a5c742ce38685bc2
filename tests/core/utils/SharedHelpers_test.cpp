/*
 * Checks the core helpers for colours, lists, clock times, paging and item layouts against literal
 * expected results. Where a helper has many edge inputs, the test loops over a local table of
 * cases and prints the failing input with the message. The colour and layout tests go through real
 * display objects: they call the helper, then read names, positions and colour transforms back
 * from the sprites. Each test builds its own data, so none needs another to have run first.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/utils/ArrayUtils.h"
#include "core/utils/ColorUtil.h"
#include "core/utils/DateUtil.h"
#include "core/utils/LayoutUtils.h"
#include "core/utils/PagingUtils.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

using namespace core;

namespace {

TEST(ColorUtil, ColourTexts) {
    struct Case {
        const char* text;
        std::uint32_t value;
    };
    // The whole text must be hex digits, so a prefix such as # or 0x, or a stray letter, gives 0
    // rather than a partial value. Text that is too long keeps its low 32 bits: 1FFFFFFFF becomes
    // FFFFFFFF, while 100000000 becomes 0.
    const Case cases[] = {
        {"FF8800", 0xFF8800}, {"ff8800", 0xFF8800}, {"#FF8800", 0}, {"", 0},       {"0x10", 0},
        {"12G", 0},           {"7", 7},             {"1FFFFFFFF", 0xFFFFFFFF}, {"100000000", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorUtil::colorStringToUint(c.text), c.value) << c.text;
}

TEST(ColorUtil, ColouringAChildKeepsItsAlpha) {
    auto parent = runtime::Sprite::create();
    auto bg = runtime::Sprite::create();
    bg->setName("bg");
    runtime::ColorTransform half;
    half.alphaMultiplier = 0.5;
    bg->setColorTransform(half);
    parent->addChild(bg);

    // An empty colour, an unknown child name and a null parent are each refused with false, and
    // the child's transform must stay exactly as it was.
    EXPECT_FALSE(ColorUtil::colorChild(parent.get(), "bg", ""));
    EXPECT_FALSE(ColorUtil::colorChild(parent.get(), "nothing", "FF0000"));
    EXPECT_FALSE(ColorUtil::colorChild(nullptr, "bg", "FF0000"));
    EXPECT_TRUE(bg->colorTransform() == half);

    ASSERT_TRUE(ColorUtil::colorChild(parent.get(), "bg", "11989D"));
    const auto& ct = bg->colorTransform();
    EXPECT_EQ(ct.color(), 0x11989Du);
    // Colouring replaces the child's own colours, hence the zero multiplier, but the alpha
    // multiplier set earlier must survive it.
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0);
    EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 0.5);
}

TEST(ArrayUtils, ShortListsStayAsTheyAre) {
    std::mt19937 rng(7);
    std::vector<int> empty;
    ArrayUtils::shuffle(empty, rng);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{42};
    ArrayUtils::shuffle(one, rng);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(ArrayUtils, ShuffleKeepsTheEntries) {
    std::mt19937 rng(11);
    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    ArrayUtils::shuffle(list);
    // Sorting a copy shows that no entry was lost or doubled, whatever order the shuffle gave.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], i);
}

// Every order of three entries comes out about equally often. Swapping with
// a position drawn from the whole list gives 27 equally likely paths onto 6
// orders, so some orders come out 8/27 of the time and others 4/27: far
// outside the bound checked here.
TEST(ArrayUtils, EveryOrderIsEquallyLikely) {
    std::mt19937 rng(12345);
    std::map<std::vector<int>, int> seen;
    const int runs = 60000;
    for (int r = 0; r < runs; ++r) {
        std::vector<int> list{0, 1, 2};
        ArrayUtils::shuffle(list, rng);
        ++seen[list];
    }
    // An order that never came up has no map entry and would add nothing to the sum below, so all
    // six must be present first.
    ASSERT_EQ(seen.size(), 6u);
    double chi2 = 0;
    const double expected = runs / 6.0;
    // With 10000 expected per order, one that came up 4/27 of the time, about 8889 runs, would add
    // 1111 squared / 10000, about 123, by itself.
    for (const auto& [order, count] : seen) chi2 += (count - expected) * (count - expected) / expected;
    // 5 degrees of freedom: 20.5 is the 0.999 quantile.
    EXPECT_LT(chi2, 20.5);
}

TEST(DateUtil, ClockTimeHasTwoDigitFields) {
    auto at = [](int h, int m, int s) {
        std::tm tm{};
        tm.tm_year = 126;
        tm.tm_mon = 4;
        tm.tm_mday = 10;
        tm.tm_hour = h;
        tm.tm_min = m;
        tm.tm_sec = s;
        // A negative flag lets mktime work out whether daylight saving applies. The fields are
        // local time, so the formatter has to convert back to local time for the hours to match.
        tm.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&tm));
    };
    EXPECT_EQ(DateUtil::getFormattedTime(at(9, 5, 7)), "09:05:07");
    EXPECT_EQ(DateUtil::getFormattedTime(at(23, 45, 0)), "23:45:00");
    EXPECT_EQ(DateUtil::getFormattedTime(at(0, 0, 0)), "00:00:00");
}

TEST(PagingUtils, BalancedPages) {
    struct Case {
        int count, max;
        std::vector<int> pages;
    };
    // The page count is count / max rounded up, and the items are then spread evenly with the
    // earlier pages taking the remainder. For 11 items at 5 a page that is 3 pages of 3 with 2
    // left over, so 4, 4, 3. Zero items still give one page, holding 0.
    const Case cases[] = {
        {0, 5, {0}},          {3, 5, {3}},          {7, 7, {7}},       {8, 7, {4, 4}},
        {9, 4, {3, 3, 3}},    {10, 4, {4, 3, 3}},   {5, 4, {3, 2}},    {11, 5, {4, 4, 3}},
        {15, 5, {5, 5, 5}},   {16, 5, {4, 4, 4, 4}}, {1, 1, {1}},      {3, 1, {1, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(PagingUtils::initPageLayouts(c.count, c.max), c.pages) << c.count << "/" << c.max;
}

std::vector<std::string> slotNames(const runtime::Sprite& layout) {
    std::vector<std::string> names;
    for (int i = 0; i < layout.numChildren(); ++i) names.push_back(layout.getChildAt(i)->name());
    return names;
}

TEST(LayoutUtils, SlotsFromTheTable) {
    const nlohmann::ordered_json table = {
        {"numItems_3",
         {{{"billboard", {{"x", 100}, {"y", 50}, {"scaleX", 0.5}, {"scaleY", 0.75}}}},
          {{"x", 10}, {"y", 20}, {"scaleX", 2}, {"scaleY", 3}},
          {{"x", 30}, {"y", 40}},
          {{"x", 50}, {"y", 60}}}},
        {"numItems_2", {{{"x", 1}, {"y", 2}}, {{"x", 3}, {"y", 4}}}},
    };
    auto home = LayoutUtils::buildLayout(table, 3, false);
    // Tiles are numbered by their place in the row, counted from 1, and the billboard uses up a
    // place. That is why the tiles here start at item_2, while the row without a billboard starts
    // at item_1.
    EXPECT_EQ(slotNames(*home), (std::vector<std::string>{"billboard", "item_2", "item_3", "item_4"}));
    auto bb = home->getChildByName("billboard");
    EXPECT_TRUE(std::dynamic_pointer_cast<runtime::MovieClip>(bb));
    EXPECT_DOUBLE_EQ(bb->x(), 100);
    EXPECT_DOUBLE_EQ(bb->y(), 50);
    EXPECT_DOUBLE_EQ(bb->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(bb->scaleY(), 0.75);
    auto item2 = home->getChildByName("item_2");
    EXPECT_DOUBLE_EQ(item2->x(), 10);
    EXPECT_DOUBLE_EQ(item2->scaleY(), 3);
    // This entry has no scale in the table, so it falls back to 1.
    EXPECT_DOUBLE_EQ(home->getChildByName("item_3")->scaleX(), 1);

    // The last argument moves only the billboard, by 40 units on both axes: 100, 50 becomes 140,
    // 90.
    auto small = LayoutUtils::buildLayout(table, 3, true);
    EXPECT_DOUBLE_EQ(small->getChildByName("billboard")->x(), 140);
    EXPECT_DOUBLE_EQ(small->getChildByName("billboard")->y(), 90);
    EXPECT_DOUBLE_EQ(small->getChildByName("item_2")->x(), 10);  // tiles do not move

    EXPECT_EQ(slotNames(*LayoutUtils::buildLayout(table, 2, false)), (std::vector<std::string>{"item_1", "item_2"}));
    // A count without a row, or a table that is not an object, still returns a sprite, just an
    // empty one, so callers can read its children.
    EXPECT_EQ(LayoutUtils::buildLayout(table, 5, false)->numChildren(), 0);
    EXPECT_EQ(LayoutUtils::buildLayout(nlohmann::ordered_json("bad"), 3, false)->numChildren(), 0);
}

}  // namespace
