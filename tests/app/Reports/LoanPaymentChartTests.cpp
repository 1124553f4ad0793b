#include "Reports/Charts/ORVLoanPaymentChartView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Reports/ChartTestPictures.h"
#include "app/Support/AppTestLayoutFaults.h"
#include "app/Support/AppTestRender.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class LoanChartTestsSource : public ORVLoanPaymentChartViewDataSource {
public:
    QList<double> principal, interest, extra, fees;
    bool texts = true;
    QStringList calls;

    qint64 numberOfPayments(ORVLoanPaymentChartView*) override { return log("count"), principal.size(); }
    QList<double> principalData(ORVLoanPaymentChartView*, qint64) override { return log("principal"), principal; }
    QList<double> interestData(ORVLoanPaymentChartView*, qint64) override { return log("interest"), interest; }
    QList<double> balanceData(ORVLoanPaymentChartView*, qint64 count) override { return log("balance"), QList<double>(count, 0.0); }
    QList<double> extraPrincipalData(ORVLoanPaymentChartView*, qint64) override { return log("extra"), extra; }
    QList<double> feesData(ORVLoanPaymentChartView*, qint64) override { return log("fees"), fees; }
    std::optional<QString> currentFees(ORVLoanPaymentChartView*) override { return text("current fees", "$10.00"); }
    std::optional<QString> currentInterest(ORVLoanPaymentChartView*) override { return text("current interest", "$412.50"); }
    std::optional<QString> currentPrincipal(ORVLoanPaymentChartView*) override { return text("current principal", "$1,105.20"); }
    std::optional<QString> currentAdditionalPrincipal(ORVLoanPaymentChartView*) override { return text("current extra", "$200.00"); }
    std::optional<QString> currentPaymentTotal(ORVLoanPaymentChartView*) override { return text("total", "$1,727.70"); }
    std::optional<QString> totalRemainingInterest(ORVLoanPaymentChartView*) override { return text("remaining interest", "$98,420"); }
    std::optional<QString> totalRemainingPrincipal(ORVLoanPaymentChartView*) override { return text("remaining principal", "$241,300"); }
    std::optional<QString> totalRemainingFees(ORVLoanPaymentChartView*) override { return text("remaining fees", "$3,600"); }
    std::optional<QString> legendHeader(ORVLoanPaymentChartView*) override { return text("header", "MONTHLY PAYMENT"); }
    qint64 numberOfXAxisMarks(ORVLoanPaymentChartView*) override { return log("marks"), 3; }
    double locationForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return log("location"), mark / 3.0; }
    QString labelForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return log("label"), QString::number(2027 + mark * 10); }

private:
    void log(const char* call) { calls.append(QString::fromLatin1(call)); }
    std::optional<QString> text(const char* call, const char* value)
    {
        log(call);
        return texts ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    }
};

using Geometry = ORVLoanPaymentChartGeometry;

class LoanPaymentChartTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        view.resize(600, 400);
        view.setDataSource(source);
    }
    std::shared_ptr<LoanChartTestsSource> source = std::make_shared<LoanChartTestsSource>();
    ORVLoanPaymentChartView view;
};

} // namespace

TEST_F(LoanPaymentChartTests, ThreePaymentsStackTheirPartsAndTheLegendBoxesLineUp)
{
    // Sums 260, 280, 260 on a plot 280 high: one point per unit.
    source->extra = {0, 20, 0};
    source->principal = {150, 160, 170};
    source->interest = {100, 90, 80};
    source->fees = {10, 10, 10};
    const Geometry geometry = view.computeGeometry();
    EXPECT_EQ(geometry.plot, QRectF(220, 40, 340, 280));
    EXPECT_DOUBLE_EQ(geometry.scale, 1);
    EXPECT_DOUBLE_EQ(geometry.barWidth, 340.0 / 3);
    EXPECT_EQ(geometry.segments[Geometry::principal],
              (QList<QRectF>{QRectF(220, 40, 113, 150), QRectF(333, 60, 114, 160), QRectF(447, 40, 113, 170)}));
    EXPECT_EQ(geometry.segments[Geometry::fees][1], QRectF(333, 310, 114, 10));
    EXPECT_EQ(geometry.firstBarTops[Geometry::extraPrincipal], 40);
    EXPECT_EQ(geometry.firstBarTops[Geometry::principal], 190);
    EXPECT_EQ(geometry.firstBarTops[Geometry::interest], 290);
    EXPECT_EQ(geometry.firstBarTops[Geometry::fees], 300);
    // The principal total points at the first bar reaching 100 points in, the interest total at the
    // first reaching 300; no bar reaches 500 on a plot of 340, so there is no fees total.
    EXPECT_EQ(geometry.principalAnchor, QRectF(220, 40, 340.0 / 3, 150));
    EXPECT_NEAR(geometry.interestAnchor.x(), 446.667, 0.001);
    EXPECT_TRUE(geometry.feesAnchor.isNull());
    // A 10-point fees part gets a 36-point box reaching 26 below it; the interest box gives up 26.
    EXPECT_EQ(geometry.feesBox, QRectF(0, 264, 220, 36));
    EXPECT_EQ(geometry.interestBox, QRectF(0, 190, 220, 74));
    EXPECT_EQ(geometry.principalBox, QRectF(0, 40, 220, 150));
    EXPECT_EQ(geometry.extraBox.height(), 0);

    // Interest of 40: after giving up 26 the interest box is 14 high and grows back to 36 downward.
    source->interest = {40, 90, 80};
    const Geometry small = view.computeGeometry();
    EXPECT_EQ(small.feesBox, QRectF(0, 204, 220, 36));
    EXPECT_EQ(small.interestBox, QRectF(0, 168, 220, 36));
    EXPECT_EQ(small.principalBox, QRectF(0, 40, 220, 128));
}

TEST_F(LoanPaymentChartTests, AnchorsOnAWidePlotAndNoPaymentsDrawNoBars)
{
    view.resize(860, 400); // a plot of 600
    source->principal = QList<double>(6, 100);
    source->interest = QList<double>(6, 50);
    source->extra = QList<double>(6, 0);
    source->fees = QList<double>(6, 5);
    const Geometry geometry = view.computeGeometry();
    // Bars of 100: the first bar reaches 100, the third 300, the fifth 500.
    EXPECT_EQ(geometry.principalAnchor.x(), 220);
    EXPECT_EQ(geometry.interestAnchor.x(), 420);
    EXPECT_EQ(geometry.feesAnchor.x(), 620);

    source->principal.clear();
    const Geometry empty = view.computeGeometry();
    EXPECT_TRUE(empty.segments[Geometry::principal].isEmpty());
    EXPECT_TRUE(empty.principalAnchor.isNull());
    EXPECT_EQ(empty.firstBarTops[Geometry::fees], 0);
    EXPECT_EQ(empty.scale, 0);
    // Still drawn: the rules, the title and the time marks; the picture shows the empty chart. The
    // current payment's parts and the remaining totals have no bar to stand by, so none is drawn
    // (drawn, they all fell on one spot over each other).
    EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("Reports/loan-payment-chart-empty")).picture.isEmpty());
    QStringList drawn;
    for (const apptest::DrawnText& text : apptest::drawnTexts(&view))
        drawn << text.text.trimmed();
    EXPECT_TRUE(drawn.contains(QStringLiteral("REMAINING"))) << drawn.join(u'|').toStdString();
    for (const QString& absent :
         {QStringLiteral("PRINCIPAL"), QStringLiteral("INTEREST"), QStringLiteral("TOTAL PRINCIPAL"), QStringLiteral("$241,300")})
        EXPECT_FALSE(drawn.contains(absent)) << absent.toStdString();
}

TEST_F(LoanPaymentChartTests, ManyPaymentsSnapToDevicePixelsAndTheHairlineIsOnePixel)
{
    view.resize(860, 400);
    source->principal = QList<double>(360, 800);
    source->interest = QList<double>(360, 400);
    source->extra = QList<double>(360, 0);
    source->fees = QList<double>(360, 0);
    for (const qreal ratio : {1.0, 2.0}) {
        const Geometry geometry = view.computeGeometry(ratio);
        EXPECT_DOUBLE_EQ(geometry.hairline, 1 / ratio);
        EXPECT_NEAR(geometry.barWidth, 1.667, 0.001);
        double right = 220;
        for (const QRectF& segment : geometry.segments[Geometry::principal]) {
            EXPECT_DOUBLE_EQ(segment.x() * ratio, std::round(segment.x() * ratio));
            EXPECT_DOUBLE_EQ(segment.width() * ratio, std::round(segment.width() * ratio));
            EXPECT_GE(segment.width(), 1.5 - 0.5 / ratio);
            EXPECT_LE(segment.width(), 2.0);
            EXPECT_EQ(segment.x(), right); // neighbouring bars touch
            right = segment.x() + segment.width();
        }
        EXPECT_EQ(right, 820);
    }
}

TEST_F(LoanPaymentChartTests, APaintAsksTheDataSourceInItsOrderAndLeavesAPicture)
{
    source->extra = {0, 200, 0, 0};
    source->principal = {1105, 1110, 1120, 1130};
    source->interest = {412, 405, 398, 390};
    source->fees = {10, 10, 10, 10};
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int ratio : {1, 2}) {
        source->calls.clear();
        QImage image(view.size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        view.render(&image);
        EXPECT_TRUE(image.save(QStringLiteral("%1/loan-payment-chart@%2x.png").arg(folder).arg(ratio)));
        EXPECT_EQ(source->calls,
                  (QStringList{"count",
                               "principal",
                               "extra",
                               "interest",
                               "fees",
                               "balance",
                               "current extra",
                               "current principal",
                               "current fees",
                               "current interest",
                               "total",
                               "header",
                               "remaining principal",
                               "remaining interest",
                               "remaining fees",
                               "marks",
                               "location",
                               "label",
                               "location",
                               "label",
                               "location",
                               "label"}));
        // The principal colour fills the first bar's principal part.
        const Geometry geometry = view.computeGeometry(ratio);
        const QPointF centre = geometry.toWidget(geometry.segments[Geometry::principal][0]).center() * ratio;
        EXPECT_EQ(image.pixelColor(centre.toPoint()), orvchart::namedColor(QStringLiteral("loan-principal-color")));
    }
}

TEST_F(LoanPaymentChartTests, LegendCaptionsStayInsideTheLegend)
{
    // A legend box of 220: the value from 110 (+ shift), captions ending 30 before it.
    const QRectF box(0, 40, 220, 60);
    const struct {
        double captionWidth;
        double shift;
        double left;
        double right;
    } cases[] = {
        {60, 0, 0, 80}, // fits: right-aligned at 80
        {60, 10, 0, 90}, // the additional principal's entry is shifted by 10
        {93, 10, 0, 93}, // wider than its 90: starts at the edge, ends where the text ends
        {200, 10, 0, 116}, // still wider: stops 4 before the value at 120 (drawn smaller)
    };
    for (const auto& c : cases) {
        const auto rects = Geometry::legendEntryRects(box, 16, c.captionWidth, c.shift);
        EXPECT_DOUBLE_EQ(rects.caption.left(), c.left) << c.captionWidth;
        EXPECT_DOUBLE_EQ(rects.caption.right(), c.right) << c.captionWidth;
        EXPECT_DOUBLE_EQ(rects.value.left(), 110 + c.shift) << c.captionWidth;
        EXPECT_DOUBLE_EQ(rects.caption.y(), rects.value.y());
    }

    // The real caption: "+ADDITIONAL" in the legend's font fits from the left edge on.
    QFont font = QApplication::font();
    font.setPixelSize(13);
    const double width = std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("+ADDITIONAL")));
    const auto rects = Geometry::legendEntryRects(box, 16, width, 10);
    EXPECT_GE(rects.caption.left(), 0);
    EXPECT_GE(rects.caption.width(), std::min(width, 116.0));
    EXPECT_LT(rects.caption.right(), rects.value.left());

    // The legend with an additional principal part, for review in both appearances.
    source->extra = {200, 0, 0};
    source->principal = {1105, 1110, 1120};
    source->interest = {412, 405, 398};
    source->fees = {10, 10, 10};
    EXPECT_EQ(charttest::writeChartPictures(view, QStringLiteral("loan-payment-chart-additional")).size(), 4);
}

TEST_F(LoanPaymentChartTests, RemainingTotalsNearTheRightEdgeStayWholeInsideTheView)
{
    const struct {
        double stem;
        double textWidth;
        double viewWidth;
        double minLeft;
        double left;
        double width;
        double scale;
    } cases[] = {
        {300, 100, 620, 0, 308, 100, 1}, // room on the right: 8 after the stem
        {512, 100, 620, 0, 520, 100, 1}, // ends exactly at the edge
        {540, 100, 620, 300, 432, 100, 1}, // would pass the edge: ends 8 before the stem, after the total before
        {540, 100, 620, 453, 548, 72, 0.72}, // the total before is in the way: right of the stem, smaller
    };
    for (const auto& c : cases) {
        const auto place = Geometry::remainingTotalPlacement(c.stem, c.textWidth, c.viewWidth, c.minLeft);
        EXPECT_DOUBLE_EQ(place.left, c.left) << c.stem << " " << c.minLeft;
        EXPECT_DOUBLE_EQ(place.width, c.width) << c.stem << " " << c.minLeft;
        EXPECT_NEAR(place.scale, c.scale, 1e-9) << c.stem << " " << c.minLeft;
        EXPECT_LE(place.left + place.width, c.viewWidth) << "inside the view";
        EXPECT_TRUE(place.left + place.width <= c.stem - 8 || place.left >= c.stem + 8) << "never across its stem";
    }
}
