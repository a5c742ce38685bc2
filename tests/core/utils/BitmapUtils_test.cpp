/*
 * Drives the text and image helpers of BitmapUtils on real display objects and reads the results
 * back from fields, clips and pixels. The text tests hand a field to a helper, several of them
 * through fieldInClip(), and then look at its text, place and format and at the children of its
 * parent. The image tests build small pictures in known colours and probe single pixels, so the
 * expected values can be worked out by hand. Each test gets its own application on a manual clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/utils/BitmapUtils.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "support/AttachedSince.h"

using core::BitmapUtils;

namespace {

class BitmapUtilsTest : public ::testing::Test {
protected:
    // A 200 x 60 field inside a clip, in the product font at 30 px.
    runtime::TextFieldPtr fieldInClip() {
        // The member is replaced on each call, so a test that loops over cases counts the children
        // of the latest clip and sees nothing left from earlier rows.
        clip = runtime::MovieClip::create();
        auto tf = runtime::TextField::create();
        tf->setName("label");
        tf->setWidth(200);
        tf->setHeight(60);
        tf->setY(10);
        runtime::TextFormat fmt;
        fmt.font = "_sans";
        fmt.size = 30;
        fmt.color = 0x000000;
        tf->setDefaultTextFormat(fmt);
        clip->addChild(tf);
        return tf;
    }
    // Members are destroyed in reverse order: the clip goes first, then the guard for the font
    // library, and the application last. Keep the application declared ahead of the others.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    // The font library the fields made goes with the test.
    testsupport::AttachedSince made;
    runtime::MovieClipPtr clip;
};

// A leading tag is an instruction to the helper and is cut from the text, in either letter case.
// Several may follow one another, and each is honoured: centring and striking together leave just
// "Old".
TEST_F(BitmapUtilsTest, TagsCountOnlyAtTheFront) {
    struct Case {
        const char* given;
        const char* shown;
        // Centring moves the field, so it shows as a y that is no longer the 10 set by
        // fieldInClip().
        bool centred;
        // Striking adds one more child beside the field, so the clip then holds 2 children instead
        // of 1.
        bool struck;
    };
    // What happens to a tag further in depends on the rest of the string. Inside bold markup the
    // string is parsed and the inner tag disappears from the shown text; with no other markup, as
    // in the last row, it stays visible as typed.
    const Case cases[] = {
        {"Hello", "Hello", false, false},
        {"<vcenter/>Hello", "Hello", true, false},
        {"<VCENTER/>Hello", "Hello", true, false},
        {"<vcenter/><strike/>Old", "Old", true, true},
        {"<strike/>Old", "Old", false, true},
        // Tags further in are left alone: nothing is cut off the front.
        {"<b>Bold <vcenter/>x</b>", "Bold x", false, false},
        {"<b>10 <strike/>off</b>", "10 off", false, false},
        {"Mid <vcenter/>dle", "Mid <vcenter/>dle", false, false},
    };
    for (const auto& c : cases) {
        auto tf = fieldInClip();
        BitmapUtils::replaceFieldWithBitmap(tf, c.given);
        EXPECT_EQ(tf->text(), c.shown) << c.given;
        EXPECT_EQ(tf->y() != 10, c.centred) << c.given;
        EXPECT_EQ(clip->numChildren(), c.struck ? 2 : 1) << c.given;
    }
}

TEST_F(BitmapUtilsTest, VerticalCentringPutsTheInkInTheMiddle) {
    auto tf = fieldInClip();
    BitmapUtils::replaceFieldWithBitmap(tf, "<vcenter/>Hello");
    auto rect = BitmapUtils::getTextRect(*tf);
    // Stop here when nothing was measured, because the lines below dereference the result.
    ASSERT_TRUE(rect.has_value());
    ASSERT_FALSE(rect->isEmpty());
    // The measure is in canvas units: the field's top sat at 150.
    const double offY = 10 - 150 - 4;
    // The ink box is centred in the field's 60 px height. With offY at -144, an ink height of 20
    // would put the field at rect->y - 144 + 20. The height comes from the measurement, so the
    // check does not depend on exact glyph sizes.
    EXPECT_NEAR(tf->y(), rect->y + offY + (60 - rect->height) / 2, 1e-9);
}

TEST_F(BitmapUtilsTest, KeepingTheTextStillAppliesOptionsAndMeasures) {
    auto tf = fieldInClip();
    tf->setText("Keep me");
    // NULL_STRING means "keep the present text", which is not the same as an empty string. The
    // options still apply, and a key the helper does not know is passed over without disturbing
    // the others.
    BitmapUtils::replaceFieldWithBitmap(tf, BitmapUtils::NULL_STRING, {{"color", 0xFF0000}, {"center", true}, {"unknown", 1}});
    EXPECT_EQ(tf->text(), "Keep me");
    EXPECT_EQ(tf->getTextFormat().color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat().align, runtime::TextFormatAlign::Center);
    auto rect = BitmapUtils::getTextRect(*tf);
    ASSERT_TRUE(rect.has_value());
    // A loose lower bound: it proves that the kept text was measured, without tying the test to
    // exact glyph widths.
    EXPECT_GT(rect->width, 50);

    // An empty string does clear the field. The measurement is then present but empty, so callers
    // have to tell "no rectangle" from "a rectangle without area". The bold option shows up as a
    // thickness of 120 even though there is no text.
    BitmapUtils::replaceFieldWithBitmap(tf, "", {{"bold", true}});
    ASSERT_TRUE(BitmapUtils::getTextRect(*tf).has_value());
    EXPECT_TRUE(BitmapUtils::getTextRect(*tf)->isEmpty());
    EXPECT_DOUBLE_EQ(tf->thickness(), 120);
}

TEST_F(BitmapUtilsTest, ContainedFieldsAreFoundByName) {
    auto button = runtime::Sprite::create();
    auto inner = runtime::Sprite::create();
    inner->setName("container");
    auto tf = runtime::TextField::create();
    tf->setName("tf");
    tf->setText("old");
    inner->addChild(tf);
    button->addChild(inner);
    // The lookup takes two steps by name: first the container among the button's children, then
    // the field inside that container.
    BitmapUtils::replaceContainedFieldWithBitmap(button.get(), "container", "tf", "Hold for grown-ups");
    EXPECT_EQ(tf->text(), "Hold for grown-ups");
    // Wrong names or no container: nothing happens.
    BitmapUtils::replaceContainedFieldWithBitmap(button.get(), "missing", "tf", "x");
    BitmapUtils::replaceContainedFieldWithBitmap(button.get(), "container", "label", "x");
    // A null root is accepted too, with the remaining arguments left at their defaults.
    BitmapUtils::replaceContainedFieldWithBitmap(nullptr);
    EXPECT_EQ(tf->text(), "Hold for grown-ups");
}

TEST_F(BitmapUtilsTest, ProductFontOnlyForFieldsWithText) {
    auto tf = runtime::TextField::create();
    runtime::TextFormat fmt;
    fmt.font = "PIVVORA Regular";
    tf->setDefaultTextFormat(fmt);
    // Without text the field is left as it was: neither the font name nor the embed flag changes.
    BitmapUtils::fixPvrFontEmbed(*tf);
    EXPECT_EQ(tf->defaultTextFormat().font, "PIVVORA Regular");
    EXPECT_FALSE(tf->embedFonts());
    tf->setText("Hi");
    // With text present, the same call switches the default format, the format of the existing
    // characters and the embed flag together. Checking both formats matters, since text already
    // set carries its own format.
    BitmapUtils::fixPvrFontEmbed(*tf);
    EXPECT_EQ(tf->defaultTextFormat().font, BitmapUtils::PRODUCT_FONT);
    EXPECT_EQ(tf->getTextFormat().font, BitmapUtils::PRODUCT_FONT);
    EXPECT_TRUE(tf->embedFonts());
}

TEST_F(BitmapUtilsTest, TextContainersAndTheirMask) {
    // An unknown symbol name is no error: the result still holds one text field as its first
    // child, and the sprite itself is placed at the given x and y.
    auto plain = BitmapUtils::getBitMapSpriteFromTextFieldCont("NoSuchSymbol", "A long story title here", nullptr, 12, 34);
    ASSERT_EQ(plain->numChildren(), 1);
    auto tf = std::dynamic_pointer_cast<runtime::TextField>(plain->getChildAt(0));
    ASSERT_TRUE(tf);
    EXPECT_EQ(tf->text(), "A long story title here");
    EXPECT_DOUBLE_EQ(plain->x(), 12);
    EXPECT_DOUBLE_EQ(plain->y(), 34);
    EXPECT_EQ(plain->mask(), nullptr);

    // The final argument asks for the mask; the call above leaves it out and gets none.
    auto masked = BitmapUtils::getBitMapSpriteFromTextFieldCont("", "A long story title here", nullptr, 0, 0, 0, 0,
                                                                std::nullopt, true);
    ASSERT_NE(masked->mask(), nullptr);
    auto field = std::dynamic_pointer_cast<runtime::TextField>(masked->getChildAt(0));
    EXPECT_DOUBLE_EQ(masked->mask()->height(), 50);
    // The mask is the text width plus 10, rounded down: a text 123.7 wide gives a mask 133 wide.
    // It follows the text, not the field's own width.
    EXPECT_DOUBLE_EQ(masked->mask()->width(), std::floor(field->textWidth() + 10));
    // For a text container the call reports false and leaves the field in place as the first
    // child.
    EXPECT_FALSE(BitmapUtils::destroyBitMapSprite(masked.get()));
    EXPECT_EQ(masked->getChildAt(0), field);
}

TEST_F(BitmapUtilsTest, ReplacingAFieldKeepsItsPlaceAndText) {
    auto old = fieldInClip();
    old->setText("Title");
    old->setX(33);
    old->setTextColor(0x00FF00);
    // An empty symbol name still yields a new field. Text, position, width and colour carry over
    // from the old one, which is then detached from the clip, so a caller has to go on with the
    // returned pointer.
    auto fresh = BitmapUtils::replaceTextFieldFromCont(old, "");
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh->text(), "Title");
    EXPECT_DOUBLE_EQ(fresh->x(), 33);
    EXPECT_DOUBLE_EQ(fresh->y(), 10);
    EXPECT_DOUBLE_EQ(fresh->width(), 200);
    EXPECT_EQ(fresh->textColor(), 0x00FF00u);
    EXPECT_EQ(old->parent(), nullptr);
    // The new field ends up as the clip's last child, which is the top of the display order.
    EXPECT_EQ(clip->getChildAt(clip->numChildren() - 1), fresh);
}

TEST_F(BitmapUtilsTest, ScaledThumbnailsDependOnDensity) {
    auto source = runtime::Bitmap::create(runtime::BitmapData::create(120, 60, true, 0xFF336699));
    // With no height given, the proportions are kept: 120 to 240 is a factor of 2, so 60 becomes
    // 120. At density 160 the pixels are resampled into a new bitmap.
    auto low = BitmapUtils::getScaledBmp(source, 240.0, std::nullopt, 160);
    ASSERT_NE(low, source);
    EXPECT_EQ(low->bitmapData()->width(), 240);
    EXPECT_EQ(low->bitmapData()->height(), 120);
    EXPECT_TRUE(low->smoothing());
    // The point (200, 100) lies outside the 120 x 60 source, so finding the colour there proves
    // the data itself was enlarged.
    EXPECT_EQ(low->bitmapData()->getPixel32(200, 100), 0xFF336699u);

    // An explicit height wins over the proportions, here 30 instead of 120.
    auto stretched = BitmapUtils::getScaledBmp(source, 240.0, 30.0, 160);
    EXPECT_EQ(stretched->bitmapData()->width(), 240);
    EXPECT_EQ(stretched->bitmapData()->height(), 30);

    // At density 320 the source comes back with the same pixel data and just a larger display
    // size. This call changes the source, so it stays last; otherwise the other cases would start
    // from a resized bitmap.
    auto dense = BitmapUtils::getScaledBmp(source, 240.0, std::nullopt, 320);
    EXPECT_EQ(dense, source);
    EXPECT_DOUBLE_EQ(dense->width(), 240);
    EXPECT_DOUBLE_EQ(dense->height(), 120);
}

TEST_F(BitmapUtilsTest, CutBitmapCopiesEachRectangle) {
    runtime::BitmapData image(40, 20, false, 0xFF000000);
    image.fillRect({0, 0, 20, 20}, 0xFFFF0000);
    image.fillRect({20, 0, 20, 20}, 0xFF0000FF);
    // The second rectangle starts 5 px inside the blue half and ends exactly at the right and
    // bottom edges, since 25 + 15 = 40 and 10 + 10 = 20.
    auto strips = BitmapUtils::cutBitmap(image, {{0, 0, 20, 5}, {25, 10, 15, 10}});
    ASSERT_EQ(strips->numChildren(), 2);
    auto first = std::dynamic_pointer_cast<runtime::Bitmap>(strips->getChildAt(0));
    auto second = std::dynamic_pointer_cast<runtime::Bitmap>(strips->getChildAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->bitmapData()->width(), 20);
    EXPECT_EQ(first->bitmapData()->height(), 5);
    // (19, 4) is the last pixel of a 20 x 5 piece, so the copy has to reach its far corner.
    EXPECT_EQ(first->bitmapData()->getPixel32(19, 4), 0xFFFF0000u);
    EXPECT_FALSE(first->bitmapData()->transparent());
    // Each piece sits at its rectangle's origin, so together they keep the layout of the source.
    EXPECT_DOUBLE_EQ(second->x(), 25);
    EXPECT_DOUBLE_EQ(second->y(), 10);
    EXPECT_EQ(second->bitmapData()->getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(second->pixelSnapping(), runtime::PixelSnapping::Always);
    EXPECT_FALSE(second->smoothing());
}

TEST_F(BitmapUtilsTest, ColouringKeepsLightAndDark) {
    runtime::BitmapData image(2, 1, true, 0);
    image.setPixel32(0, 0, 0xFFFFFFFF);
    image.setPixel32(1, 0, 0xFF000000);
    auto coloured = BitmapUtils::colorize(image, 0xFF8800);
    // White takes the full tint and black stays black, as when each channel is multiplied by the
    // tint. The mask drops the alpha byte, which this test leaves open.
    EXPECT_EQ(coloured->getPixel32(0, 0) & 0xFFFFFF, 0xFF8800u);
    EXPECT_EQ(coloured->getPixel32(1, 0) & 0xFFFFFF, 0x000000u);
}

}  // namespace
