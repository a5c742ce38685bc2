#include <gtest/gtest.h>

#include "core/AppRoot.h"
#include "core/controller/sequence/OnboardingScreensSI.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/GenericDataEvent.h"
#include "core/events/ModalEvents.h"
#include "core/models/data/ModalGroupItem.h"
#include "story/events/EventRefs.h"
#include "support/FakeRoles.h"
#include "support/LogCapture.h"

namespace {

TEST(AppRootTest, StartUpNamesThePartsNobodyImplementsInOneLine) {
    testsupport::LogCapture log;
    core::AppRoot root;
    root.logMissingParts();
    // One line while anything is missing, none once every part is built.
    const auto missing = core::AppRoot::missingParts();
    ASSERT_EQ(log.lines().size(), missing.empty() ? 0u : 1u);
    for (const auto& part : missing) EXPECT_TRUE(log.contains(part)) << part;
    // Outside tests nothing stands in for them.
    EXPECT_EQ(core::roles().pages, nullptr);
    // The copy store gives the onboarding sequence.
    EXPECT_NE(core::roles().onboarding, nullptr);
}

TEST(AppRootTest, WithoutTheirClassesTheRolesAreAbsentAndMeanNoUserOfflineNotStarted) {
    const auto r = core::roles();
    EXPECT_EQ(r.app, nullptr);
    EXPECT_EQ(r.user, nullptr);
    EXPECT_EQ(r.catalogue, nullptr);
    EXPECT_EQ(r.network, nullptr);
    EXPECT_FALSE(core::appOffline());
    EXPECT_FALSE(core::isOnline());
    EXPECT_FALSE(core::introFinished());
    EXPECT_TRUE(core::userUnknown()) << "no user yet";
}

TEST(AppRootTest, InstalledFakesAnswerAndGoWithTheirScope) {
    testsupport::FakeNetwork network;
    testsupport::FakeStartup startup;
    {
        core::FakeRolesScope fakes({.startup = &startup, .network = &network});
        EXPECT_EQ(core::roles().network, &network);
        EXPECT_TRUE(core::isOnline());
        EXPECT_TRUE(core::introFinished());
        network.isOnline = false;
        EXPECT_FALSE(core::isOnline());
    }
    EXPECT_EQ(core::roles().network, nullptr);
}

TEST(AppRootTest, OnboardingStartsForAnUnknownUserWithTheSequenceOfTheConfiguration) {
    testsupport::FakeUser user;
    testsupport::FakeOnboarding onboarding;
    onboarding.ids = {"OB_ONE", "OB_TWO"};
    core::FakeRolesScope fakes({.user = &user, .onboarding = &onboarding});
    user.signedIn = true;
    EXPECT_FALSE(core::userUnknown());
    user.signedIn = false;
    EXPECT_TRUE(core::userUnknown());

    core::CoreEventDispatcher::init();
    std::shared_ptr<core::ModalItemList> list;
    core::CoreEventDispatcher::addEventListener(core::ModalEvents::START_MODAL_SEQUENCE,
                                                runtime::Listener::lambda([&](runtime::Event& e) {
                                                    list = static_cast<core::GenericDataEvent&>(e).refs.get<core::ModalItemList>("ModalItemList");
                                                }));
    auto step = std::make_shared<core::OnboardingScreensSI>();
    step->start();
    step->destroy();
    core::CoreEventDispatcher::destroy();
    ASSERT_TRUE(list) << "the step starts the sequence";
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1]->getId(), "OB_TWO");
}

}  // namespace
