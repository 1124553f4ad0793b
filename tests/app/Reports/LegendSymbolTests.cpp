/*
 * Checks the legend's coloured disc: its geometry, its drawing at pixel ratios 1 and 2, setting
 * its colour by key, copying it, and building it from layout XML. The drawing tests share one
 * helper that frames a symbol, paints it into a white image and hands that image back for pixel
 * checks. The fixture registers the chart elements before each test. The last test leaves the
 * symbol aside and looks up the named chart colours.
 */
#include "Reports/Charts/ORVLegendSymbolPrimitive.h"
#include "Reports/Charts/ORVReportCharts.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The symbol laid out in a 30 × 20 rectangle at (5, 5) and drawn on white at the given ratio.
QImage LegendSymbolTestsDraw(ORVLegendSymbolPrimitive& symbol, qreal ratio)
{
    symbol.setFrame(ORVCLayoutRect(5, 5, 30, 20));
    QImage image(int(40 * ratio), int(30 * ratio), QImage::Format_ARGB32);
    // With the ratio set before the painter starts, the painter works in points: at ratio 2 the
    // image has 80 × 60 pixels but is still drawn as 40 × 30.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    symbol.drawRect(ORVCLayoutRect(0, 0, 40, 30), &painter, {});
    // The return value is made before the painter is destroyed, so painting is ended explicitly
    // first.
    painter.end();
    return image;
}

bool LegendSymbolTestsIsWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

class LegendSymbolTests : public ::testing::Test {
protected:
    // Runs again for each test of the fixture, so registration has to tolerate being repeated.
    void SetUp() override { ORVReportCharts::registerChartElements(); }
};

} // namespace

TEST_F(LegendSymbolTests, ADiscOfTheSmallerSideSitsAtTheOriginSideInsetByOnePoint)
{
    // The smaller side is 20; one point off each edge leaves a diameter of 18 starting at (6, 6).
    EXPECT_EQ(ORVLegendSymbolPrimitive::discRectForContentRect(QRectF(5, 5, 30, 20)), QRectF(6, 6, 18, 18));
    EXPECT_EQ(ORVLegendSymbolPrimitive::discRectForContentRect(QRectF(0, 0, 12, 40)), QRectF(1, 1, 10, 10));

    ORVLegendSymbolPrimitive symbol;
    symbol.setColor(QColor(Qt::red));
    ORVCLayoutSizeMetrics metrics;
    symbol.calculateContentSizeMetrics(metrics, QSizeF(500, 500));
    EXPECT_EQ(metrics.size, QSizeF(20, 20));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = LegendSymbolTestsDraw(symbol, ratio);
        // The disc's centre (15, 15) is red; the right part of the rectangle (x = 30) stays white.
        EXPECT_EQ(image.pixelColor(int(15 * ratio), int(15 * ratio)), QColor(Qt::red)) << ratio;
        // The disc ends at x = 6 + 18 = 24, while the frame reaches to 35.
        EXPECT_EQ(image.pixel(int(30 * ratio), int(15 * ratio)), qRgb(255, 255, 255)) << ratio;
    }
}

TEST_F(LegendSymbolTests, WithoutColourNothingIsDrawnAndANilBindingGivesGreen)
{
    ORVLegendSymbolPrimitive symbol;
    EXPECT_TRUE(LegendSymbolTestsIsWhite(LegendSymbolTestsDraw(symbol, 1)));

    // An invalid QVariant plays the nil binding. It is accepted and gives green, unlike a colour
    // that was never set, which draws nothing.
    ASSERT_TRUE(symbol.setValueForKey(QVariant(), QStringLiteral("color")));
    EXPECT_EQ(symbol.color(), QColor(Qt::green));
    EXPECT_EQ(symbol.valueForKey(QStringLiteral("color")).value<QColor>(), QColor(Qt::green));

    // A string is taken as the name of an asset colour and resolved to that colour.
    ASSERT_TRUE(symbol.setValueForKey(QStringLiteral("chart-cash-asset-color"), QStringLiteral("color")));
    EXPECT_EQ(symbol.color(), ORVMAssets::colorNamed(QStringLiteral("chart-cash-asset-color")));
}

TEST_F(LegendSymbolTests, ACopyKeepsTheColour)
{
    ORVLegendSymbolPrimitive symbol;
    symbol.setColor(QColor(10, 20, 30));
    const auto copy = std::dynamic_pointer_cast<ORVLegendSymbolPrimitive>(symbol.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->color(), QColor(10, 20, 30));
    EXPECT_TRUE(copy->viewInfo());
}

TEST_F(LegendSymbolTests, TheElementBuildsASymbolFromALayout)
{
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const auto objects = reader.parseData(R"(<?xml version="1.0"?><layout>
        <stack id="legend"><legend-symbol id="symbol"/></stack></layout>)",
                                          QStringLiteral("legend.layout"), &error);
    ASSERT_TRUE(objects) << error.debugDescription().toStdString();
    const auto symbol =
        std::dynamic_pointer_cast<ORVLegendSymbolPrimitive>(orv::objectFromVariant(objects->value(QStringLiteral("symbol"))));
    ASSERT_TRUE(symbol);
    // The layout names no colour, so the built symbol has none either.
    EXPECT_FALSE(symbol->color());
}

TEST_F(LegendSymbolTests, EveryChartColourHasAValue)
{
    for (const char* name : {"chart-cash-asset-color", "chart-cash-liability-color", "chart-security-asset-color",
                             "chart-security-liability-color", "chart-real-estate-asset-color", "chart-generic-value-color",
                             "chart-cash-asset-secondary-color", "chart-cash-liability-secondary-color", "piechart-stroke-color",
                             "loan-principal-color", "loan-interest-color", "loan-fees-color", "loan-extra-principal-color"})
        EXPECT_TRUE(ORVMAssets::colorNamed(QString::fromLatin1(name))) << name;
}
