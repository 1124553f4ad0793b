#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "lib/Layout/Support/LayoutTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using LayoutTest::Box;

namespace {

ORVCLayoutXMLStylePtr drawingStyle(QColor fill, QColor text = Qt::black, double size = 0)
{
    auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setFillColor(fill);
    style->setTextColor(text);
    if (size > 0)
        style->setFontSize(size);
    return style->copy();
}

int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++count;
    return count;
}

} // namespace

TEST(LayoutDrawing, ATreeDrawsIntoAnImage)
{
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setGreedyWidth(true);
    stack->setInsetMetrics({10, 10, 10, 10});
    auto banner = Box::make(QStringLiteral("banner"), QSizeF(200, 30));
    banner->setStyle(drawingStyle(QColor(200, 30, 30)));
    auto title = Box::text(QStringLiteral("title"), QStringLiteral("Household budget"));
    title->setStyle(drawingStyle(QColor(230, 230, 250), Qt::black, 18));
    title->setHorizontalAligment(ORVCLayoutHorizontalAlignmentCenter);
    auto sw = std::make_shared<ORVCLayoutSwitchPrimitive>();
    auto hidden = Box::make(QStringLiteral("hidden"), QSizeF(200, 40));
    hidden->setStyle(drawingStyle(QColor(0, 0, 255)));
    auto shown = Box::make(QStringLiteral("shown"), QSizeF(120, 40));
    shown->setStyle(drawingStyle(QColor(30, 160, 60)));
    sw->setPrimitives({hidden, shown});
    sw->setCurrentPrimitiveIndex(1);
    sw->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
    stack->setPrimitives({banner, title, sw});
    stack->setSeparatorPrimitive(Box::make(QStringLiteral("separator"), QSizeF(1000, 4)));

    auto host = LayoutTest::RecordingHost::make();
    host->setRootPrimitive(stack);
    host->layoutRootInSize(QSizeF(300, 400));
    const ORVCLayoutRect frame = stack->frame();
    EXPECT_EQ(frame.width, 300);
    // The title's height is its line height in the bundled font at 18 points, 72 dpi.
    const double titleHeight = title->frame().height;
    EXPECT_NEAR(titleHeight, 21, 1.5);
    EXPECT_EQ(frame.height, 10 + 30 + 4 + titleHeight + 4 + 40 + 10);

    QImage image = ORVCLayoutTextMetrics::makeLayoutImage(QSize(300, int(frame.height)));
    {
        QPainter painter(&image);
        stack->drawRect(stack->frame(), &painter, {});
    }
    const QString path = LayoutTest::outputPath(QStringLiteral("layout-tree.png"));
    EXPECT_TRUE(image.save(path)) << qPrintable(path);

    EXPECT_EQ(image.pixelColor(20, 20), QColor(200, 30, 30)) << "the banner";
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white)) << "the inset margin stays empty";
    const int switchTop = int(shown->frame().y);
    EXPECT_EQ(image.pixelColor(270, switchTop + 20), QColor(30, 160, 60)) << "the shown child, aligned right";
    EXPECT_EQ(image.pixelColor(150, switchTop + 20), QColor(Qt::white)) << "the hidden child is not drawn";
    const ORVCLayoutRect titleRect = title->contentRect();
    EXPECT_NEAR(titleRect.midX(), 150, 1) << "the title is centred";
    const int ink = darkPixels(image, titleRect.toQRectF().toAlignedRect().intersected(image.rect()));
    EXPECT_GT(ink, 100) << "the title's text is drawn";
    EXPECT_LT(ink, int(titleRect.width * titleRect.height / 2));
}
