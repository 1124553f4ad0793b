/*
 * Checks a horizontal bar chart by its computed geometry, its mouse and tool tip answers and its
 * drawn pixels. SetUp() joins the view to a source with three named bars; most tests then change
 * that source's lists in place and call computeGeometry() again, which picks up the new values
 * without a reload. The expected rectangles are worked by hand from a 420 × 240 view, whose usual
 * area is 270 × 214.
 */
#include "Reports/Charts/ORVHorizontalBarChartView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Support/AppTestRender.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class HorizontalBarChartTestsSource : public ORVHorizontalBarChartViewDataSource {
public:
    QList<double> values;
    QStringList names;
    QStringList details;
    bool tooltips = false;
    bool clicks = false;
    QList<qint64> clicked;

    qint64 numberOfBars(ORVHorizontalBarChartView*) override { return values.size(); }
    double valueForBar(ORVHorizontalBarChartView*, qint64 bar) override { return values[bar]; }
    QColor colorForBar(ORVHorizontalBarChartView*, qint64 bar) override { return bar % 2 ? QColor(224, 138, 60) : QColor(74, 134, 197); }
    std::optional<QString> labelForBar(ORVHorizontalBarChartView*, qint64 bar) override
    {
        // A name past the end of the list is absent rather than empty. The difference counts: a
        // bar without a name gets no detail either.
        return bar < names.size() ? std::optional<QString>(names[bar]) : std::nullopt;
    }
    std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView*, qint64 bar) override
    {
        return bar < details.size() ? std::optional<QString>(details[bar]) : std::nullopt;
    }
    std::optional<QString> toolTipForBar(ORVHorizontalBarChartView*, qint64 bar) override
    {
        return tooltips ? std::optional<QString>(names.value(bar)) : std::nullopt;
    }
    bool handlesBarClicks() const override { return clicks; }
    void didClickBar(ORVHorizontalBarChartView*, qint64 bar) override { clicked.append(bar); }
};

void HorizontalBarChartTestsMouse(QWidget& view, QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
{
    // The buttons argument is the state after the event, so a press passes LeftButton and a
    // release NoButton; the button that changed is the left one in both cases.
    QMouseEvent event(type, point, view.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

class HorizontalBarChartTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        view.resize(420, 240);
        source->values = {200, -100, 400};
        source->names = {QStringLiteral("Stocks"), QStringLiteral("Loans"), QStringLiteral("<b>Food</b>")};
        view.setDataSource(source);
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }
    std::shared_ptr<HorizontalBarChartTestsSource> source = std::make_shared<HorizontalBarChartTestsSource>();
    ORVHorizontalBarChartView view;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(HorizontalBarChartTests, BarsStandFromTheZeroLineAndStackUpFromTheBottom)
{
    const ORVHorizontalBarChartGeometry geometry = view.computeGeometry();
    // 420 × 240: 120 left, 30 right, 20 below, 6 above.
    EXPECT_EQ(geometry.area, QRectF(120, 6, 270, 214));
    EXPECT_EQ(geometry.axis.axisMin(), -100);
    EXPECT_EQ(geometry.axis.axisMax(), 400);
    EXPECT_EQ(geometry.zeroX, 174); // 120 + 0.2 × 270
    EXPECT_EQ(geometry.barHeight, 60); // min(60, 214 / 3 − 6)
    // Bars step by 60 + 6 = 66 points, so their bottoms lie at 220, 154 and 88. One unit is 270 /
    // 500 = 0.54 points: 200 reaches 108 to the right of zero, −100 reaches 54 to the left, and
    // 400 reaches 216, ending at 390.
    EXPECT_EQ(geometry.barRects, (QList<QRectF>{QRectF(174, 160, 108, 60), QRectF(120, 94, 54, 60), QRectF(174, 28, 216, 60)}));
    // Names end 4 points left of the area, centred on their bars.
    ASSERT_GE(geometry.nameRects.size(), 1) << "the first bar's name";
    EXPECT_EQ(geometry.nameRects[0].left(), 0);
    EXPECT_EQ(geometry.nameRects[0].width(), 116);
    EXPECT_DOUBLE_EQ(geometry.nameRects[0].center().y(), 190);
}

TEST_F(HorizontalBarChartTests, PositiveValuesStartAtTheAreasLeftEdgeAndNoBarsStillDrawTheAxis)
{
    source->values = {50, 100};
    ORVHorizontalBarChartGeometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.zeroX, 120);
    ASSERT_GE(geometry.barRects.size(), 2) << "the first two bars read";
    EXPECT_EQ(geometry.barRects[0].left(), 120);
    EXPECT_EQ(geometry.barRects[1], QRectF(120, 94, 270, 60)); // the second bar, 66 points higher

    source->values.clear();
    geometry = view.computeGeometry();
    EXPECT_TRUE(geometry.barRects.isEmpty());
    EXPECT_EQ(geometry.zeroX, 120);
    QStringList labels;
    // Without bars the axis falls back to 0–10 in steps of 2. Five steps have six ticks, so the
    // loop includes stepCount() itself.
    for (quint64 tick = 0; tick <= geometry.axis.stepCount(); ++tick)
        labels.append(orvchart::axisAmountLabel(geometry.axis.valueForStepIndex(tick), orvchart::AmountLabelRange::thousandsAndMillions));
    EXPECT_EQ(labels, (QStringList{"0", "2", "4", "6", "8", "10"}));
}

TEST_F(HorizontalBarChartTests, ACrowdedViewDrawsOnePointBarsAndTheSnappingFollowsThePixelRatio)
{
    source->values = QList<double>(300, 10);
    const ORVHorizontalBarChartGeometry geometry = view.computeGeometry();
    // 214 / 300 − 6 is negative, so the height is held at 1. The gap of 6 remains, which makes a
    // step of 7 from bar to bar.
    EXPECT_EQ(geometry.barHeight, 1);
    ASSERT_GE(geometry.barRects.size(), 31) << "the thirty-first bar read";
    EXPECT_EQ(geometry.barRects[0], QRectF(120, 219, 270, 1));
    EXPECT_EQ(geometry.barRects[30].top(), 9); // 220 − 30 × 7 − 1

    source->values = {1, 2, 3, 4, 5, 6, 7};
    // Bars 214 / 7 − 6 = 24.571… high on an axis 0–8: bar 0 spans 120 to 153.75, from 195.43 down to
    // 220. Edges snap to whole points at ratio 1 and to half points at ratio 2.
    const ORVHorizontalBarChartGeometry one = view.computeGeometry(1);
    const ORVHorizontalBarChartGeometry two = view.computeGeometry(2);
    EXPECT_EQ(one.axis.axisMax(), 8);
    ASSERT_GE(one.barRects.size(), 1) << "the bar read";
    ASSERT_GE(two.barRects.size(), 1) << "the bar read";
    // The right edge 153.75 becomes 154 at ratio 1, and at ratio 2 as well, where 307.5 device
    // pixels round to 308. The top 195.43 becomes 195 at ratio 1, but at ratio 2 it is 390.86,
    // rounded to 391, which is 195.5.
    EXPECT_EQ(one.barRects[0], QRectF(120, 195, 34, 25));
    EXPECT_EQ(two.barRects[0], QRectF(120, 195.5, 34, 24.5));
}

TEST_F(HorizontalBarChartTests, DetailsStandRightOfTheirBarsWhichLeaveThemRoom)
{
    // A short detail: the bars end early enough for it, 4 points after each bar.
    source->details = {QStringLiteral("50%"), QString(), QStringLiteral("$ 95.00 (100%)")};
    ORVHorizontalBarChartGeometry geometry = view.computeGeometry();
    const double detailWidth = QFontMetricsF(ORVHorizontalBarChartView::labelFont()).horizontalAdvance(QStringLiteral("$ 95.00 (100%)"));
    EXPECT_LT(geometry.area.right(), 390) << "narrowed for the widest detail";
    ASSERT_GE(geometry.barRects.size(), 3) << "the third bar read";
    ASSERT_GE(geometry.detailRects.size(), 3) << "the third bar's detail read";
    // Bar 1 is left out because its detail is an empty string. A detail's room runs from 4 points
    // after its bar to the view's right edge.
    for (const qsizetype bar : {0, 2}) {
        EXPECT_EQ(geometry.detailRects[bar].left(), geometry.barRects[bar].right() + 4) << bar;
        EXPECT_EQ(geometry.detailRects[bar].right(), 420) << bar;
    }
    EXPECT_GE(geometry.detailRects[2].width(), detailWidth) << "the full-width bar's detail fits beside it";

    // One too long for half the area: the area keeps half its width and the detail, still right
    // of its bar, is elided when drawn.
    source->details = {QStringLiteral("50%"), QString(), QStringLiteral("Forty percent of the whole portfolio and then some more")};
    geometry = view.computeGeometry();
    // Half of the usual 270 is 135, so the area stops shrinking at 255.
    EXPECT_EQ(geometry.area.right(), 120 + 270 / 2.0);
    ASSERT_GE(geometry.barRects.size(), 3) << "the third bar read";
    ASSERT_GE(geometry.detailRects.size(), 3) << "the third bar's detail read";
    EXPECT_GE(geometry.detailRects[2].left(), geometry.barRects[2].right());
    EXPECT_EQ(geometry.detailRects[2].right(), 420);

    source->names = {QStringLiteral("Stocks")}; // bars without a name get no detail either
    geometry = view.computeGeometry();
    // The list keeps an entry for bar 2, an empty rectangle, so details and bars still share one
    // index.
    EXPECT_TRUE(geometry.detailRects[2].isEmpty());
    EXPECT_EQ(geometry.area.right(), 390) << "only the named bar's detail counts, and \"50%\" fits the usual margin";
}

TEST_F(HorizontalBarChartTests, TheReleasedBarIsReportedAndTooltipsAreTheBars)
{
    source->clicks = true;
    source->tooltips = true;
    // The copy is taken after both switches are set and is a separate object with its own clicked
    // list, so the clicks have to be read from fresh, not from source.
    auto fresh = std::make_shared<HorizontalBarChartTestsSource>(*source);
    view.setDataSource(fresh);
    EXPECT_TRUE(view.respondsToMouseEvents());
    // grab() paints the view without showing it, so the bars have been drawn once before the mouse
    // events arrive.
    view.grab();
    HorizontalBarChartTestsMouse(view, QEvent::MouseButtonPress, {200, 190}, Qt::LeftButton);
    EXPECT_EQ(view.selectedBarIndex(), 0);
    // The press at (200, 190) falls in bar 0, which spans 174 to 282 across and 160 to 220 down.
    // This release falls in bar 2, 174 to 390 across and 28 to 88 down, and bar 2 is the one
    // reported. The selection then goes back to −1.
    HorizontalBarChartTestsMouse(view, QEvent::MouseButtonRelease, {300, 50}, Qt::NoButton);
    EXPECT_EQ(fresh->clicked, (QList<qint64>{2}));
    EXPECT_EQ(view.selectedBarIndex(), -1);
    EXPECT_EQ(view.toolTips().textAt({300, 50}), QStringLiteral("<b>Food</b>"));
    // This spot is level with bar 0 but left of the zero line at 174, so no bar lies under it.
    EXPECT_EQ(view.toolTips().textAt({130, 200}), QString());
}

TEST_F(HorizontalBarChartTests, Pictures)
{
    source->values = {1800, -650, 3200, 2400000};
    source->names = {QStringLiteral("Groceries"), QStringLiteral("Refunds"), QStringLiteral("A category with a rather long name"),
                     QStringLiteral("<b>Food</b>")};
    source->details = {QStringLiteral("$1,800"), QStringLiteral("−$650"), QStringLiteral("$3,200"), QStringLiteral("$2.4M, most of it")};
    view.resize(480, 260);
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int ratio : {1, 2}) {
        // The image is sized in device pixels, 960 × 520 at ratio 2, and then told its ratio, so
        // the view still paints in its own 480 × 260 points.
        QImage image(view.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds uninitialised pixels, so it is filled before the view is rendered
        // onto it.
        image.fill(Qt::white);
        view.render(&image);
        EXPECT_TRUE(image.save(QStringLiteral("%1/horizontal-bar-chart@%2x.png").arg(folder).arg(ratio)));
        // The widest bar's colour is in the picture.
        const QRectF bar = view.barRectValues()[3];
        // The rectangle is in points while pixelColor() counts device pixels, hence the factor.
        // Bar 3 has an odd index, so colorForBar() gives it the second colour.
        EXPECT_EQ(image.pixelColor((bar.center() * ratio).toPoint()), QColor(224, 138, 60));
    }
    EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("Reports/horizontal-bar-chart-view")).picture.isEmpty());
}
