/*
 * Reads update flags out of a JSON reply and checks which values count as updated: whole numbers
 * above zero, as text or as a number.
 */
#include <gtest/gtest.h>

#include "core/models/data/UpdatedSinceDO.h"

using core::UpdatedSinceDO;
using Json = nlohmann::ordered_json;

TEST(UpdatedSinceDO, FlagsReadAsWholeNumbersTable) {
    struct Case {
        Json value;
        bool updated;
    };
    // "-1" is a whole number but not above zero, and null or plain text is no number, so these
    // count as not updated.
    const Case cases[] = {{"1", true}, {"2", true}, {1, true}, {"0", false}, {"", false},
                          {"x", false}, {"-1", false}, {0, false}, {nullptr, false}};
    for (const auto& c : cases) {
        UpdatedSinceDO flags(Json{{"storiesUpdated", c.value}});
        EXPECT_EQ(flags.updated(UpdatedSinceDO::STORIES), c.updated) << c.value.dump();
        EXPECT_EQ(flags.updatedAny(), c.updated) << c.value.dump();
    }
    EXPECT_FALSE(UpdatedSinceDO(Json::object()).updatedAny());
}

TEST(UpdatedSinceDO, TextInfoFollowsTheOtherGenericPages) {
    UpdatedSinceDO flags(Json{{"genericContentUpdated", "1"}});
    EXPECT_TRUE(flags.updated(UpdatedSinceDO::GENERIC_CONTENT_TEXT_INFO));
    EXPECT_FALSE(flags.updated(UpdatedSinceDO::ONBOARDING_CONFIG));
    // Clearing the general flag also clears the text info answer, which was true only through
    // "genericContentUpdated".
    flags.setUpdated(UpdatedSinceDO::GENERIC_CONTENT, false);
    EXPECT_FALSE(flags.updated(UpdatedSinceDO::GENERIC_CONTENT_TEXT_INFO));
    EXPECT_FALSE(flags.updatedAny());
    // Without a second argument the flag is set, and it is held as the text "1".
    flags.setUpdated(UpdatedSinceDO::APP_CONFIG);
    EXPECT_EQ(flags.appConfigUpdated, "1");
    EXPECT_TRUE(flags.updatedAny());
}
