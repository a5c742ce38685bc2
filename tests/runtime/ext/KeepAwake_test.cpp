#include <gtest/gtest.h>
#include <SDL.h>

#include "runtime/core/Application.h"
#include "runtime/ext/ExtensionContext.h"
#include "runtime/ext/KeepAwake.h"
#include "runtime/ext/KeepAwakeExtension.h"
#include "runtime/ext/ExtensionRegistry.h"

using namespace runtime;

namespace {
// SDL video on the offscreen driver for the length of a test.
struct Video {
    Video() { ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~Video() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok;
};
}  // namespace

TEST(KeepAwake, TheWishReachesSDLsScreenSaverControl) {
    KeepAwake::setKeepAwake(true);  // before video runs: only remembered
    EXPECT_TRUE(KeepAwake::keepsAwake());
    Video video;
    ASSERT_TRUE(video.ok) << SDL_GetError();
    SDL_EnableScreenSaver();
    KeepAwake::apply();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    KeepAwake::setKeepAwake(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // SDL starts video with the screen saver off; apply() restores normal sleep.
    SDL_DisableScreenSaver();
    KeepAwake::apply();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(KeepAwake, TheDesktopExtensionAnswersTheHelpersCalls) {
    Application app({}, std::make_unique<ManualClock>());
    Video video;
    ASSERT_TRUE(video.ok) << SDL_GetError();
    KeepAwakeExtension::registerAs("com.example.Helper");
    auto c = ExtensionContext::createExtensionContext("com.example.Helper");
    ASSERT_TRUE(c);
    c->call("keepAwake");
    EXPECT_TRUE(KeepAwake::keepsAwake());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    EXPECT_TRUE(c->call("callServiceInBG", "{}").is_null()) << "other functions do nothing";
    c->call("cancelKeepAwake");
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    c->call("keepAwake");
    c->dispose();  // an ended native side keeps nothing on
    EXPECT_FALSE(KeepAwake::keepsAwake());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    ExtensionRegistry::getInstance().unregisterExtension("com.example.Helper");
}
