#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/LifeToken.h"

using runtime::LifeToken;

namespace {

// What is done to an owner after a watch was taken from it, and what the
// watch taken before and one taken after then say.
struct Case {
    std::string name;
    std::function<void(std::optional<LifeToken>& owner)> act;
    bool earlierAlive;
    bool laterAlive;  // only asked while the owner is still there
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LifeTokenCases : public ::testing::TestWithParam<Case> {};

TEST_P(LifeTokenCases, EarlierAndLaterWatches) {
    const Case& c = GetParam();
    std::optional<LifeToken> owner(std::in_place);
    const LifeToken::Watch earlier = owner->watch();
    const LifeToken::Watch copied = earlier;  // a captured copy says the same
    ASSERT_TRUE(earlier.alive());
    c.act(owner);
    EXPECT_EQ(earlier.alive(), c.earlierAlive);
    EXPECT_EQ(earlier.expired(), !c.earlierAlive);
    EXPECT_EQ(copied.alive(), c.earlierAlive);
    if (owner) {
        EXPECT_EQ(owner->watch().alive(), c.laterAlive);
    }
}

INSTANTIATE_TEST_SUITE_P(LifeToken, LifeTokenCases,
                         ::testing::Values(Case{"Untouched", [](auto&) {}, true, true},
                                           Case{"OwnerDestroyed", [](auto& o) { o.reset(); }, false, false},
                                           Case{"Renewed", [](auto& o) { o->renew(); }, false, true},
                                           Case{"Ended", [](auto& o) { o->end(); }, false, false},
                                           Case{"EndedThenRenewed",
                                                [](auto& o) {
                                                    o->end();
                                                    o->renew();
                                                },
                                                false, true},
                                           // A copy or the target of a move is another object: its token is its
                                           // own, and losing it leaves the watches of the source alone.
                                           Case{"CopyMadeAndDestroyed",
                                                [](auto& o) {
                                                    std::optional<LifeToken> copy(*o);
                                                    copy.reset();
                                                },
                                                true, true},
                                           Case{"MovedFromAndTargetDestroyed",
                                                [](auto& o) {
                                                    std::optional<LifeToken> to(std::move(*o));
                                                    to.reset();
                                                },
                                                true, true},
                                           Case{"AssignedOver", [](auto& o) { *o = LifeToken(); }, true, true},
                                           Case{"AssignedToAnotherThatIsDestroyed",
                                                [](auto& o) {
                                                    std::optional<LifeToken> other(std::in_place);
                                                    *other = *o;
                                                    other.reset();
                                                },
                                                true, true}),
                         [](const auto& info) { return info.param.name; });

TEST(LifeToken, ACopyOrAMoveTargetIsWatchedOnItsOwn) {
    LifeToken source;
    std::optional<LifeToken> copy(source);
    std::optional<LifeToken> moved(std::move(source));
    auto watchCopy = copy->watch();
    auto watchMoved = moved->watch();
    source.renew();
    EXPECT_TRUE(watchCopy.alive());  // renewing the source leaves the others alone
    EXPECT_TRUE(watchMoved.alive());
    copy.reset();
    moved.reset();
    EXPECT_FALSE(watchCopy.alive());  // the source does not keep them going
    EXPECT_FALSE(watchMoved.alive());
}

TEST(LifeToken, AWatchOfNothingIsNeverAlive) {
    LifeToken::Watch none;
    EXPECT_FALSE(none.alive());
    EXPECT_EQ(none.lock(), nullptr);
    LifeToken::Watch ofNull{std::weak_ptr<const void>()};
    EXPECT_FALSE(ofNull.alive());
}

TEST(LifeToken, AWatchOfASharedOwnerLastsAsLongAsItsOwners) {
    auto owner = std::make_shared<int>(7);
    auto second = owner;
    LifeToken::Watch watch(owner);
    owner.reset();
    EXPECT_TRUE(watch.alive());
    second.reset();
    EXPECT_FALSE(watch.alive());
}

// A guard locks the watch around the call it protects, so ending the owner
// inside the call does not end the token under the running call.
TEST(LifeToken, LockHoldsTheTokenForTheCall) {
    std::optional<LifeToken> owner(std::in_place);
    auto watch = owner->watch();
    {
        auto held = watch.lock();
        ASSERT_NE(held, nullptr);
        owner.reset();
        EXPECT_TRUE(watch.alive());
    }
    EXPECT_FALSE(watch.alive());
    EXPECT_EQ(watch.lock(), nullptr);
}

}  // namespace
