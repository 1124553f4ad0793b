// The budget page's bar elements: colours by pace, fill widths in device pixels, bullets merged by
// thousandths of the period, heights and copies, the header element's marker and date, the
// native-view pool, and pictures of rows at pixel ratios 1 and 2.
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Views/ORVBudgetBarPrimitive.h"

#include "Layout/Host/ORVCLayoutNativeView.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A bullet with fixed answers, so a test can state place, payment and overrun directly without a
// budget or a schedule behind it. The fields have names other than the accessors because a C++
// class cannot use one name for both a data member and a method.
struct Bill : ORVBudgetBarBulletProtocol {
    Bill(double position, bool isPaid, bool isOver = false) : at(position), wasPaid(isPaid), over(isOver) {}
    bool paid() const override { return wasPaid; }
    bool overBudget() const override { return over; }
    double fractionalDate() const override { return at; }
    double at;
    bool wasPaid;
    bool over;
};

// Returns the protocol's shared pointer type, so calls can be listed straight inside
// setTransactionBullets; the list then shares ownership of each bullet.
ORVBudgetBarBulletRef bill(double position, bool paid, bool over = false)
{
    return std::make_shared<Bill>(position, paid, over);
}

// The hue as a fraction of the colour circle, 0 to 1, which is the unit the fill colours are
// compared in. Reading it from the named asset keeps the expected values right when the palette
// changes.
double hueOf(const char* name)
{
    return ORVMAssets::colorNamed(QString::fromLatin1(name))->toRgb().hsvHueF();
}

class BudgetBarTests : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated within one process and has to tolerate
    // that.
    void SetUp() override { ORVBudgetBars::registerBarElements(); }

    // Builds a bar from the four values that decide colour and fill. The marker is the elapsed
    // share of the period and may lie outside 0 to 1 for past and future periods; amounts are
    // given as positive numbers for expenses and income alike.
    static std::shared_ptr<ORVBudgetBarPrimitive> bar(double marker, double max, double amount, bool income = false)
    {
        auto primitive = std::make_shared<ORVBudgetBarPrimitive>();
        primitive->setMarkerFraction(marker);
        primitive->setProgressMax(max);
        primitive->setProgressAmount(amount);
        primitive->setIncome(income);
        return primitive;
    }
    // mkpath also succeeds when the folder already exists. Its result is not looked at here: a
    // folder that could not be made shows up as a failed open in save.
    static QString folder()
    {
        const QString path = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Budgets");
        QDir().mkpath(path);
        return path;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure at any
    // of the three steps returns false and leaves an earlier picture untouched.
    static bool save(const QImage& image, const QString& name)
    {
        QSaveFile file(QStringLiteral("%1/%2.png").arg(folder(), name));
        return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    }
};

// The amount due by now is the budget times the marker, here 0.5 * 200 = 100. An expense keeps the
// under hue up to that amount and moves linearly to the over hue at 110, a tenth above it; 105 is
// therefore the mean of both. Income runs the other way: receiving 50 of the 100 due lands
// halfway.
TEST_F(BudgetBarTests, TheFillTakesItsHueFromThePaceThroughThePeriod)
{
    const double under = hueOf("under-budget-bar-color");
    const double over = hueOf("over-budget-bar-color");
    // The pinned cases rely on this order. Going past the over hue means going further down, so
    // 130, three times the tenth, would pass below zero and is held at 0.
    ASSERT_GT(under, over);
    struct Case {
        const char* what;
        double marker, max, amount;
        bool income;
        double hue;
    };
    // The marker is limited to the period before it is used: 1.3 makes all 200 due, and -0.2 makes
    // nothing due, so any spending at all counts as far over while no spending is still on pace.
    const Case cases[] = {
        {"expense on pace", 0.5, 200, 100, false, under},
        {"expense a tenth over pace", 0.5, 200, 110, false, over},
        {"expense halfway", 0.5, 200, 105, false, (under + over) / 2},
        {"expense far over runs on and is pinned", 0.5, 200, 130, false, 0},
        {"income halfway to its pace", 0.5, 200, 50, true, (under + over) / 2},
        {"income with nothing due and nothing received", 0.5, 0, 0, true, under},
        {"past period uses the whole budget", 1.3, 200, 200, false, under},
        {"future period with spending", -0.2, 200, 10, false, 0},
        {"future period without spending", -0.2, 200, 0, false, under},
    };
    for (const Case& each : cases) {
        const auto primitive = bar(each.marker, each.max, each.amount, each.income);
        EXPECT_NEAR(primitive->fillColor().hsvHueF(), each.hue, 0.002) << each.what;
    }
    // The fill keeps the under colour's saturation and value.
    const QColor underColor = ORVMAssets::colorNamed(QStringLiteral("under-budget-bar-color"))->toRgb();
    // An amount at which the hue has moved all the way to the over colour, so a change in
    // saturation or value along with it would show.
    const QColor fill = bar(0.5, 200, 110)->fillColor();
    EXPECT_NEAR(fill.hsvSaturationF(), underColor.hsvSaturationF(), 0.002);
    EXPECT_NEAR(fill.valueF(), underColor.valueF(), 0.002);
}

TEST_F(BudgetBarTests, TheFillWidthIsAWholeNumberOfDevicePixels)
{
    const QRectF bounds(0, 0, 220, 28);
    struct Case {
        double amount;
        double scale;
        double width;
    };
    // The bar inside these 220 wide bounds is 200 wide, so an amount of 66.6 out of 200 asks for
    // 66.6 points. At ratio 1 that is cut down to 66, not rounded to 67; at ratio 2 it is 133.2
    // device pixels, cut to 133, which is 66.5 points.
    for (const Case& each : {Case{100, 1, 100}, Case{100, 2, 100}, Case{66.6, 1, 66}, Case{66.6, 2, 66.5}}) {
        const auto primitive = bar(0.5, 200, each.amount);
        const ORVBudgetBarFrame frame = ORVBudgetBarFrame::forBounds(bounds, each.scale);
        EXPECT_DOUBLE_EQ(primitive->fillWidth(frame.bar.width(), each.scale), each.width) << each.amount << " @" << each.scale;
    }
    // A budget of zero gives an empty bar instead of a division by zero, and a negative amount is
    // empty too. The upper end is not limited: 240 of 200 stays 1.2, so the overrun is still known
    // to the caller.
    EXPECT_DOUBLE_EQ(bar(0.5, 0, 50)->filledFraction(), 0);
    EXPECT_DOUBLE_EQ(bar(0.5, 200, -20)->filledFraction(), 0);
    EXPECT_DOUBLE_EQ(bar(0.5, 200, 240)->filledFraction(), 1.2);
    // Lines are one device pixel at ratio 1 and half a device pixel at ratio 2.
    EXPECT_DOUBLE_EQ(ORVBudgetBarFrame::forBounds(bounds, 1).lineWidth, 1);
    // Widths are in points, so 0.25 at ratio 2 covers half a device pixel.
    EXPECT_DOUBLE_EQ(ORVBudgetBarFrame::forBounds(bounds, 2).lineWidth, 0.25);
    // Edges go to the nearest device pixel: 0.3 * 2 = 0.6 becomes 1 and 0.7 * 2 = 1.4 becomes 1,
    // and both come back as 0.5 points. The size is unchanged.
    EXPECT_EQ(ORVBudgetBarFrame::forBounds(QRectF(0.3, 0.7, 220, 28), 2).aligned, QRectF(0.5, 0.5, 220, 28));
}

TEST_F(BudgetBarTests, BulletsMergeByThousandthsOfThePeriod)
{
    auto primitive = bar(0.5, 200, 100);
    // Given out of order on purpose: 333.4 and 333.1 thousandths both round to 333 and merge, and
    // the smaller place must win although it was set second.
    primitive->setTransactionBullets({bill(0.3334, true), bill(0.3331, true), bill(0.9, false)});
    auto drawn = primitive->groupedBullets();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0].first.count, 2);
    EXPECT_DOUBLE_EQ(drawn[0].second, 0.3331); // the sorted first of the group gives the place
    EXPECT_TRUE(drawn[0].first.filled);

    // 333.4 and 333.6 are closer together than the pair above but round to 333 and 334, so they
    // stay apart. Cutting off instead of rounding would merge them.
    primitive->setTransactionBullets({bill(0.3334, true), bill(0.3336, true)});
    EXPECT_EQ(primitive->groupedBullets().size(), 2);

    // Two bills on the same day, one paid: one hollow bullet labelled 2, over budget when either is.
    primitive->setTransactionBullets({bill(0.5, true, true), bill(0.5, false)});
    drawn = primitive->groupedBullets();
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].first.count, 2);
    EXPECT_FALSE(drawn[0].first.filled);
    EXPECT_TRUE(drawn[0].first.overBudget);

    // A bill before the period keeps its place left of the bar.
    primitive->setTransactionBullets({bill(-0.1, false)});
    ASSERT_EQ(primitive->groupedBullets().size(), 1);
    EXPECT_DOUBLE_EQ(primitive->groupedBullets()[0].second, -0.1);
}

TEST_F(BudgetBarTests, HeightsCopiesAndNilFromABinding)
{
    ORVCLayoutSizeMetrics metrics;
    auto primitive = bar(0.5, 200, 100, true);
    // The offered height of 100 is ignored: the element takes the offered width and its own fixed
    // height. The same metrics object is reused below, so each call must overwrite the previous
    // size.
    primitive->calculateContentSizeMetrics(metrics, QSizeF(220, 100));
    EXPECT_EQ(metrics.size, QSizeF(220, 28));
    primitive->setHeader(true);
    primitive->calculateContentSizeMetrics(metrics, QSizeF(220, 100));
    EXPECT_EQ(metrics.size, QSizeF(220, 30));
    primitive->setTransactionBullets({bill(0.2, true)});

    // copy() hands back a general primitive, hence the cast. The header flag is checked through
    // the height of 30, the other values through their getters.
    const auto copy = std::dynamic_pointer_cast<ORVBudgetBarPrimitive>(primitive->copy());
    ASSERT_TRUE(copy);
    copy->calculateContentSizeMetrics(metrics, QSizeF(220, 100));
    EXPECT_EQ(metrics.size.height(), 30);
    EXPECT_DOUBLE_EQ(copy->progressAmount(), 100);
    EXPECT_DOUBLE_EQ(copy->progressMax(), 200);
    EXPECT_DOUBLE_EQ(copy->markerFraction(), 0.5);
    EXPECT_TRUE(copy->isIncome());
    EXPECT_EQ(copy->transactionBullets().size(), 1);

    ORVBudgetBarProgressPrimitive progress;
    progress.calculateContentSizeMetrics(metrics, QSizeF(220, 100));
    EXPECT_EQ(metrics.size, QSizeF(220, 28));

    // A binding that yields nothing arrives as an invalid QVariant. Each key must accept it and
    // fall back to zero or false; the values were 100, 200, 0.5 and true before, so a setter that
    // ignored the null would be noticed.
    for (const char* key : {"progressAmount", "progressMax", "markerFraction", "income"})
        ASSERT_TRUE(primitive->setValueForKey(QVariant(), QString::fromLatin1(key)));
    EXPECT_DOUBLE_EQ(primitive->progressAmount(), 0);
    EXPECT_DOUBLE_EQ(primitive->progressMax(), 0);
    EXPECT_DOUBLE_EQ(primitive->markerFraction(), 0);
    EXPECT_FALSE(primitive->isIncome());
}

TEST_F(BudgetBarTests, TheTransparentEquivalentOnWhite)
{
    struct Case {
        QColor in;
        double r, g, b, a;
    };
    // The alpha is one minus the smallest channel, and each channel is what remains above that
    // minimum divided by the alpha. For (0.2, 0.4, 0.6) the alpha is 0.8, green is 0.2 / 0.8 =
    // 0.25 and blue 0.4 / 0.8 = 0.5. White has alpha 0, where that division is impossible, and
    // stays white.
    for (const Case& each : {Case{QColor::fromRgbF(1, 0.75, 0.5), 1, 0.5, 0, 0.5}, Case{QColor::fromRgbF(0.2, 0.4, 0.6), 0, 0.25, 0.5, 0.8},
                             Case{QColor::fromRgbF(1, 1, 1, 0.3), 1, 1, 1, 0}}) {
        const QColor out = orvmTransparentEquivalentOnWhiteBackground(each.in);
        EXPECT_NEAR(out.redF(), each.r, 1e-3);
        EXPECT_NEAR(out.greenF(), each.g, 1e-3);
        EXPECT_NEAR(out.blueF(), each.b, 1e-3);
        EXPECT_NEAR(out.alphaF(), each.a, 1e-3);
    }
}

TEST_F(BudgetBarTests, TheHeaderElementPutsTheDateOnTheSideTowardsTheMiddle)
{
    ORVBudgetBarProgressPrimitive progress;
    progress.setDate(budgettest::bookNow);
    const QRectF bounds(0, 0, 220, 28);

    // Late in the period the date stands left of the marker: its frame ends 8 points before it,
    // with alignment 2 and a negative triangle direction. Early in the period, below, all three
    // are mirrored, which keeps the text within the bounds at both ends.
    progress.setMarkerFraction(0.8);
    ORVBudgetBarProgressGeometry geometry = progress.geometryForBounds(bounds, 1);
    ASSERT_TRUE(geometry.visible);
    EXPECT_EQ(geometry.dateAlignment, 2);
    EXPECT_EQ(geometry.triangleDirection, -4);
    EXPECT_NEAR(geometry.dateFrame.right(), geometry.markerX - 8, 1e-9);
    EXPECT_GT(geometry.dateFrame.width(), 0);

    progress.setMarkerFraction(0.2);
    geometry = progress.geometryForBounds(bounds, 1);
    EXPECT_EQ(geometry.dateAlignment, 0);
    EXPECT_EQ(geometry.triangleDirection, 4);
    EXPECT_NEAR(geometry.dateFrame.left(), geometry.markerX + 8, 1e-9);

    progress.setMarkerFraction(-0.1);
    EXPECT_FALSE(progress.geometryForBounds(bounds, 1).visible);
    QImage image(220, 28, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; after that a single pixel with
    // any alpha proves that something was drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    progress.drawProgress(&painter, bounds, 1);
    painter.end();
    bool anything = false;
    for (int y = 0; y < image.height() && !anything; ++y)
        for (int x = 0; x < image.width() && !anything; ++x)
            anything = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(anything);
}

TEST_F(BudgetBarTests, NativeViewsComeFromAPoolPerElementClass)
{
    auto first = bar(0.5, 200, 100);
    auto second = bar(0.5, 200, 100);
    const ORVCLayoutNativeViewPtr view = first->useNSViewFromCache();
    ASSERT_TRUE(view);
    // The pooled view wraps a widget, and the widget knows which bar it shows. That pointer is
    // bare, so it has to be cleared on return, before the bar can go away while the view waits in
    // the pool.
    auto* widget = dynamic_cast<ORVBudgetBarWidget*>(dynamic_cast<ORVMLayoutWidgetView*>(view.get())->widget());
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->shownPrimitive(), first.get());
    first->returnNSViewToCache(view);
    EXPECT_EQ(widget->shownPrimitive(), nullptr);
    // Given back, the same view serves the next bar; the header element keeps a pool of its own.
    EXPECT_EQ(second->useNSViewFromCache(), view);
    ORVBudgetBarProgressPrimitive progress;
    const ORVCLayoutNativeViewPtr progressView = progress.useNSViewFromCache();
    EXPECT_NE(progressView, view);
    progress.returnNSViewToCache(progressView);
    // Both views go back before their elements leave scope, so no widget is left showing a
    // destroyed primitive.
    second->returnNSViewToCache(view);
}

TEST_F(BudgetBarTests, PicturesOfRowsAtBothRatios)
{
    struct Row {
        const char* what;
        double marker, max, amount;
        bool income;
        QList<ORVBudgetBarBulletRef> bills;
    };
    const QList<Row> rows = {
        {"on pace", 0.5, 200, 100, false, {bill(0.1, true), bill(0.6, false)}},
        {"over pace", 0.5, 200, 110, false, {bill(0.3331, true, true), bill(0.3334, true)}},
        {"halfway", 0.5, 200, 105, false, {bill(0.5, true), bill(0.5, false)}},
        {"far over", 0.5, 200, 130, false, {}},
        {"income halfway", 0.5, 200, 50, true, {}},
        {"no budget", 0.5, 0, 0, false, {bill(-0.1, false)}},
        {"over the whole budget", 0.5, 200, 240, false, {}},
        {"past period", 1.3, 200, 150, false, {}},
    };
    for (const int ratio : {1, 2}) {
        // The size is in device pixels: one line for the header and one for each row, 9 * 28 = 252
        // points high, doubled at ratio 2. Setting the ratio before the painter opens lets all
        // drawing below use points.
        QImage image(QSize(220, 28 * (int(rows.size()) + 1)) * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(QApplication::palette().color(QPalette::Base));
        QPainter painter(&image);
        ORVBudgetBarProgressPrimitive header;
        header.setMarkerFraction(0.5);
        header.setDate(budgettest::bookNow);
        header.drawProgress(&painter, QRectF(0, 0, 220, 28), ratio);
        for (int index = 0; index < rows.size(); ++index) {
            const Row& row = rows[index];
            auto primitive = bar(row.marker, row.max, row.amount, row.income);
            primitive->setTransactionBullets(row.bills);
            primitive->drawBar(&painter, QRectF(0, 28 * (index + 1), 220, 28), ratio);
        }
        // The painter must be finished before the image is saved and sampled.
        painter.end();
        EXPECT_TRUE(save(image, QStringLiteral("budget-bars@%1x").arg(ratio)));
        // The over-budget row's fill is drawn in its own colour inside the bar.
        const QColor overFill = bar(0.5, 200, 110)->fillColor();
        // pixelColor counts device pixels, hence the ratio. The point is 70 points down, the
        // middle of the second row (56 to 84) after the header, which is the 110 of 200 case. At
        // 30 across it lies in the fill and well left of that row's bullets, which sit a third of
        // the way along.
        const QColor sampled = image.pixelColor(QPoint(30 * ratio, (28 * 2 + 14) * ratio));
        EXPECT_NEAR(sampled.hsvHueF(), overFill.hsvHueF(), 0.02);
    }
}

} // namespace
