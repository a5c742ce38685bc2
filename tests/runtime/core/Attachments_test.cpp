#include <gtest/gtest.h>

#include "runtime/core/Attachments.h"

namespace {

struct Speaker {
    virtual ~Speaker() = default;
};
struct Listener {
    virtual ~Listener() = default;
};
// One object answering two roles: each role finds it through its own base.
struct Both : Speaker, Listener {};

using runtime::Attachments;

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : Attachments::entries()) out.push_back(e.name);
    return out;
}

TEST(AttachmentsTest, RolesAreFoundWhileAttachedAndInTheOrderTheyCame) {
    Both first, second;
    EXPECT_EQ(Attachments::find<Speaker>(), nullptr);
    Attachments::attach<Speaker>(&first, "first speaker");
    Attachments::attach<Listener>(&first, "first listener");
    Attachments::attach<Speaker>(&first, "first speaker");  // twice keeps one entry
    Attachments::attach<Speaker>(&second, "second speaker");
    EXPECT_EQ(names(), (std::vector<std::string>{"first speaker", "first listener", "second speaker"}));
    // The last one attached answers; the base pointers survive the round trip.
    EXPECT_EQ(Attachments::find<Speaker>(), static_cast<Speaker*>(&second));
    EXPECT_EQ(Attachments::find<Listener>(), static_cast<Listener*>(&first));

    Attachments::detach<Speaker>(&second);
    EXPECT_EQ(Attachments::find<Speaker>(), static_cast<Speaker*>(&first));
    Attachments::detach<Speaker>(&first);
    EXPECT_EQ(Attachments::find<Speaker>(), nullptr);
    EXPECT_EQ(Attachments::find<Listener>(), static_cast<Listener*>(&first)) << "a role detaches alone";
    Attachments::detach<Listener>(&first);
    Attachments::detach<Listener>(&first);  // detaching what is gone is harmless
    EXPECT_TRUE(names().empty());
}

// What came since a snapshot goes newest first, each through its destroy
// (which may take others with it); what was there before stays.
TEST(AttachmentsTest, WhatCameSinceASnapshotIsTornDownNewestFirst) {
    Both old, first, second, loose;
    std::vector<std::string> destroyed;
    Attachments::attach<Speaker>(&old, "old", [&] { destroyed.push_back("old"); });
    const auto before = Attachments::entries();
    Attachments::attach<Speaker>(&first, "first", [&] {
        destroyed.push_back("first");
        Attachments::detach<Speaker>(&first);
    });
    Attachments::attach<Listener>(&loose, "loose, no destroy");
    Attachments::attach<Listener>(&second, "second", [&] {
        destroyed.push_back("second");
        // Its owner lets an older part go with it.
        Attachments::detach<Listener>(&loose);
    });
    Attachments::attach<Speaker>(&loose, "loose speaker, no destroy");

    Attachments::tearDownSince(before);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"old"}));
    EXPECT_EQ(Attachments::find<Speaker>(), static_cast<Speaker*>(&old));
    Attachments::detach<Speaker>(&old);
}

}  // namespace
