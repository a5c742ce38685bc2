/*
 * Checks the engine's shared settings: the viewport that AppDimensions works out from a device
 * size, the defaults before anything is set, the story kinds that PveConfig derives from a type,
 * and the filling of a StoryRequestVO from a catalogue record. AppDimensions, PveConfig and
 * StoryModel are reached as singletons, so a value set at one point is seen by later readers until
 * it is set again or the object is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "story/StoryTestSupport.h"
#include "story/model/enumerators/FormFactor.h"
#include "story/model/enumerators/StoryType.h"
#include "story/model/vo/StoryRequestVO.h"
#include "story/utils/ObjectUtils.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

class EngineSettingsTest : public storytest::StoryTest {};

TEST_F(EngineSettingsTest, ViewportTable) {
    struct Case {
        int width, height;
        int viewport, left, right;
    };
    // The viewport is the device width scaled to a height of 900, centred in content 1600 wide.
    // For 1440x900 that leaves 160 spare, so the left side is 80 and the right side 80 + 1440 =
    // 1520. For 1599 the spare 1 is halved to 0, and the right side is 1599.
    const std::vector<Case> cases{
        {1200, 900, 1200, 200, 1400},  // 4:3
        {1440, 900, 1440, 80, 1520},   // 16:10
        {1600, 900, 1600, 0, 1600},    // 16:9
        {2560, 1440, 1600, 0, 1600},   // 16:9, larger
        {1599, 900, 1599, 0, 1599},    // an odd spare width cuts the half
    };
    auto& dims = AppDimensions::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        dims.setDevice(c.width, c.height, FormFactor::LARGE);
        EXPECT_EQ(dims.VIEWPORT_WIDTH(), c.viewport);
        EXPECT_EQ(dims.VIEWPORT_HEIGHT(), 900);
        EXPECT_EQ(dims.getLeftSide(), c.left);
        EXPECT_EQ(dims.getRightSide(), c.right);
        // The scale follows from the height alone: 1440 / 900 gives 1.6, and a height of 900 gives
        // 1.
        EXPECT_DOUBLE_EQ(dims.STAGE_SCALE(), c.height / 900.0);
    }
    dims.setDevice(1200, 900, FormFactor::UNKNOWN);
    // An unknown form factor reads as "large", which is also the value before any device is set.
    EXPECT_EQ(dims.FORM_FACTOR(), "large");
    EXPECT_NEAR(dims.ASPECT_RATIO(), 4.0 / 3.0, 1e-12);
    dims.setDevice(1200, 900, FormFactor::SMALL);
    EXPECT_EQ(dims.FORM_FACTOR(), "small");
    // A device size of nothing gives no viewport rather than undefined numbers.
    dims.setDevice(0, 0, FormFactor::LARGE);
    EXPECT_EQ(dims.VIEWPORT_WIDTH(), 0);
}

TEST_F(EngineSettingsTest, FreshSettingsAndDimensions) {
    // Other tests in this suite change these singletons, so the defaults can be seen only when the
    // test begins with new instances.
    auto& config = PveConfig::getInstance();
    EXPECT_EQ(config.storyMode(), "");
    EXPECT_EQ(config.partnerId(), 0);
    EXPECT_FALSE(config.debugMode());
    auto& dims = AppDimensions::getInstance();
    EXPECT_EQ(dims.CONTENT_WIDTH(), 1600);
    EXPECT_EQ(dims.CONTENT_HEIGHT(), 900);
    // There is no scale until setDevice has been called. NaN marks that, and it would carry
    // through any sum made with it too early.
    EXPECT_TRUE(std::isnan(dims.STAGE_SCALE()));
    EXPECT_EQ(dims.FORM_FACTOR(), "large");
    EXPECT_EQ(dims.STORY_CONTROLLER(), nullptr);
}

TEST_F(EngineSettingsTest, StoryKindPredicatesTable) {
    struct Case {
        const char* type;
        bool song, interactive, video;
    };
    // The kinds overlap and don't follow from the names: an interactive song counts as a video
    // too, while a promotional video counts as none of the three.
    const std::vector<Case> cases{
        {StoryType::VIDEO, false, false, true},
        {StoryType::INTERACTIVE, false, true, false},
        {StoryType::VIDEO_SONG, true, false, true},
        {StoryType::INTERACTIVE_SONG, true, true, true},
        {StoryType::VIDEO_PROMOTIONAL, false, false, false},
        {StoryType::MOBILE_ASSETS, false, false, false},
    };
    auto& config = PveConfig::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        config.setStoryType(c.type);
        EXPECT_EQ(config.storyIsSong(), c.song);
        EXPECT_EQ(config.storyIsInteractive(), c.interactive);
        EXPECT_EQ(config.storyIsVideo(), c.video);
    }
}

TEST_F(EngineSettingsTest, RequestIsFilledFromACatalogueRecordByName) {
    const Json story = {{"slug", "owl"},      {"saved", true},         {"storyType", "interactive-story"},
                        {"title", "The Owl"}, {"bgColor", 16711680},   {"storyIcon", "owl.png"},
                        {"licensedProperty", "lp"}, {"byline", "by"},  {"modes", {"0", "1"}},
                        {"pveVersion", "2.1"}, {"version", "4"},       {"price", 3}};
    StoryRequestVO request;
    std::vector<std::string> unknown;
    // Hands each listed name found in the record to the callback. setProperty answers false for a
    // name that the request doesn't have, and such names are gathered in unknown.
    ObjectUtils::copyObjectProps(
        story,
        [&](const std::string& name, const Json& value) {
            if (!request.setProperty(name, value)) unknown.push_back(name);
        },
        {"slug", "saved", "storyType", "title", "bgColor", "storyIcon", "licensedProperty", "byline", "modes", "pveVersion",
         "version", "price"});
    EXPECT_EQ(request.slug, "owl");
    EXPECT_TRUE(request.saved);
    EXPECT_EQ(request.storyType, "interactive-story");
    EXPECT_EQ(request.title, "The Owl");
    EXPECT_EQ(request.bgColor, 16711680);
    EXPECT_EQ(request.modes, (std::vector<std::string>{"0", "1"}));
    // The record holds the text "4", which setProperty turns into a number.
    EXPECT_EQ(request.version, 4);
    // The record has no such name, so the field keeps its default.
    EXPECT_EQ(request.dataLocation, "");
    // Of the twelve names listed, eleven are accepted, and "price" alone is turned down.
    EXPECT_EQ(unknown, std::vector<std::string>{"price"});

    // The request holds the model without owning it: destroying the singleton ends the model
    // although the request still has its handle. Code that uses the handle must therefore check
    // first whether it has expired.
    request.storyModel = StoryModel::getHandle();
    EXPECT_FALSE(request.storyModel.expired());
    StoryModel::destroySingleton();
    EXPECT_TRUE(request.storyModel.expired());
}

}  // namespace
