#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"

#include <gtest/gtest.h>

namespace {

// A 4x1 template: the given pixels in order.
QImage templateOf(std::initializer_list<QRgb> pixels)
{
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb pixel : pixels)
        image.setPixel(x++, 0, pixel);
    return image;
}

} // namespace

TEST(ORVFTemplateTinting, BlackShapeOnTransparentBecomesOpaqueColourOnTransparent)
{
    const QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(
        templateOf({qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 0)}), QColor(255, 0, 0));
    ASSERT_EQ(tinted.format(), QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(tinted.pixel(2, 0)), 0);
    EXPECT_EQ(tinted.pixel(1, 0) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
}

TEST(ORVFTemplateTinting, OpacityIsStretchedFromTheDarkestPixel)
{
    // Mid-grey is the darkest part: it gets full opacity, a lighter grey a share of it.
    const QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(
        templateOf({qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 255, 255)}), QColor(0, 0, 255));
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 126); // round(63 * 255 / 127)
    EXPECT_EQ(qAlpha(tinted.pixel(2, 0)), 0);
}

TEST(ORVFTemplateTinting, SmallestChannelDecidesDarknessAndHalfTransparentCountsOverWhite)
{
    // Pure red has a zero in green and blue: it is as dark as black. Black at half opacity over
    // white reads as grey 128 (premultiplied 0 plus 127 of white).
    const QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(
        templateOf({qRgb(255, 0, 0), qRgba(0, 0, 0, 128), qRgb(255, 255, 255)}), QColor(0, 0, 0));
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 128);
}

TEST(ORVFTemplateTinting, ColourOpacityScalesTheResult)
{
    const QImage tinted =
        ORVFCGImageRefCreateTemplateImageWithColor(templateOf({qRgb(0, 0, 0), qRgb(255, 255, 255)}), QColor(10, 20, 30, 102));
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(10, 20, 30, 102));
    EXPECT_EQ(qAlpha(tinted.pixel(1, 0)), 0);
}

TEST(ORVFTemplateTinting, GreyColourGivesEqualChannels)
{
    const QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(templateOf({qRgb(0, 0, 0)}), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(tinted.pixel(0, 0), qRgba(128, 128, 128, 255));
}

TEST(ORVFTemplateTinting, EdgeInputs)
{
    EXPECT_TRUE(ORVFCGImageRefCreateTemplateImageWithColor(QImage(), Qt::red).isNull());

    // Nothing darker than white: fully transparent instead of a division by zero.
    const QImage blank = ORVFCGImageRefCreateTemplateImageWithColor(templateOf({qRgb(255, 255, 255), qRgba(0, 0, 0, 0)}), Qt::red);
    EXPECT_EQ(qAlpha(blank.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(blank.pixel(1, 0)), 0);

    // An invalid colour tints white at full opacity.
    const QImage white = ORVFCGImageRefCreateTemplateImageWithColor(templateOf({qRgb(0, 0, 0)}), QColor());
    EXPECT_EQ(white.pixel(0, 0), qRgba(255, 255, 255, 255));
}

TEST(ORVFTemplateTinting, KeepsSizeOfTemplatesInOtherFormats)
{
    QImage mono(5, 3, QImage::Format_Grayscale8);
    mono.fill(0);
    const QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(mono, Qt::green);
    EXPECT_EQ(tinted.size(), QSize(5, 3));
    EXPECT_EQ(tinted.pixel(4, 2), qRgba(0, 255, 0, 255));
}
