/*
 * Draws a text field and a native text input into a headless 320 by 120 window, saves the picture
 * to a temporary PNG and counts pixels of given colours in it. The field and the input use
 * different colours and areas, so each count can be put down to one of them. Frames have to be
 * stepped before the screenshot, as it shows what was last drawn.
 */
#include <gtest/gtest.h>

#include "runtime/core/AppIdentity.h"

#include "support/PixelProbe.h"

#include <filesystem>

#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "runtime/render/Window.h"
#include "runtime/text/NativeTextInput.h"
#include "runtime/text/TextField.h"
#include "runtime/text/TextInputDevice.h"

using namespace runtime;

namespace {

// The app names its embedded fonts in its identity; these tests use the art's bold one.
const bool appFontNamed = [] {
    // The bool exists so that its initializer runs during static initialization, which puts the
    // font name in place ahead of the test body.
    runtime::AppIdentity id;
    id.fonts.push_back({"PivvoraBold", "Comic Neue", 700, false});
    runtime::AppIdentity::set(id);
    return true;
}();

using test::countNear;

TEST(TextOnScreen, FieldsAndInputsReachTheWindow) {
    std::string path = (std::filesystem::temp_directory_path() / "pivvora-text-screen.png").string();
    AppOptions o;
    o.headless = true;
    o.windowWidth = 320;
    o.windowHeight = 120;
    Application app(o, std::make_unique<ManualClock>());
    Window window(app);

    auto tf = TextField::create();
    tf->setDefaultTextFormat(TextFormat("PivvoraBold", 24, 0x0000FF));
    tf->setBackground(true);
    tf->setBackgroundColor(0xFFFF00);
    tf->setWidth(300);
    tf->setHeight(40);
    tf->setX(10);
    tf->setY(10);
    tf->setHtmlText("Hello <font color='#FF0000'>red</font> words");
    app.stage()->addChild(tf);

    auto input = NativeTextInput::create();
    input->setViewPort({10, 60, 300, 40});
    input->setFontFamily("DejaVu Sans");
    input->setFontSize(20);
    input->setColor(0x00A000);
    input->setStage(app.stage().get());
    app.step();
    // The first step has drawn the whole setup, so the next frame can only come from the changed
    // input text.
    auto drawn = window.framesDrawn();
    input->setText("typed text");
    app.step();
    EXPECT_EQ(window.framesDrawn(), drawn + 1) << "a change of the input alone redraws";

    ASSERT_TRUE(window.saveScreenshot(path));
    auto shot = BitmapData::fromFile(path);
    ASSERT_TRUE(shot);
    // The field covers 300 x 40 = 12000 pixels; asking for 5000 leaves room for the glyphs and
    // their blended edges.
    EXPECT_GT(countNear(*shot, {10, 10, 300, 40}, 0xFFFF00), 5000) << "the field's background";
    EXPECT_GT(countNear(*shot, {10, 10, 300, 40}, 0x0000FF), 50) << "blue text";
    EXPECT_GT(countNear(*shot, {10, 10, 300, 40}, 0xFF0000), 20) << "the red word";
    EXPECT_GT(countNear(*shot, {10, 60, 300, 40}, 0x00A000), 50) << "the input's text over the stage";
    // The input ends at y = 100. This strip runs from 102 to the window's bottom at 120 and
    // catches text that spills out below.
    EXPECT_EQ(countNear(*shot, {0, 102, 320, 18}, 0x00A000), 0);
    input->dispose();
    std::filesystem::remove(path);
}

}  // namespace
