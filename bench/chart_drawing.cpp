// Chart drawing: one paint of a chart view into a 1,600 × 800 image, beside the same shapes drawn
// by hand with QPainter in the same run.
//   LoanChartPaint  the loan payment chart of 10,000 payments (bars, legend, totals, time marks)
//                   vs the four series as four lists of rectangles, each filled in one call
//   PieChartPaint   a pie of 10,000 items (merging into eight slices, shading, outlines)
//                   vs the values summed and eight sectors filled with the same shading
//   ForecastChartPaint  the forecast balance chart of 10,000 days (axis, step line, dots, change
//                   bars, marker and hover box) vs the step line, dots and change bars by hand
// Each measured paint is also printed against a 16.7 ms frame.
#include "RatioReporter.h"

#include "Reports/Charts/ORVForecastBalanceChartView.h"
#include "Reports/Charts/ORVLoanPaymentChartView.h"
#include "Reports/Charts/ORVPieChartView.h"
#include "Reports/Charts/ORVReportCharts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// The loops below index the lists by this count without asking for their sizes, so any list read
// next to it must hold at least this many entries.
constexpr int ChartDrawingPayments = 10000;
constexpr int ChartDrawingItems = 10000;
// Used for the views and for the image alike. QWidget::render does not scale, so a view of another
// size would be cropped or leave part of the image unpainted.
const QSize ChartDrawingSize(1600, 800);

// Five parallel lists: index i is the same payment in each, so they must be appended to together
// and stay equally long.
struct ChartDrawingLoanSeries {
    QList<double> principal, interest, extra, fees, balance;
};

const ChartDrawingLoanSeries& chartDrawingLoanSeries()
{
    // Built once, on the first call, and kept for the whole process. main makes that first call
    // early, so no benchmark pays for the 10,000 steps.
    static const ChartDrawingLoanSeries series = [] {
        ChartDrawingLoanSeries made;
        double balance = 2'000'000;
        for (int payment = 0; payment < ChartDrawingPayments; ++payment) {
            // Worked example: payment 0 has 2,000,000 * 0.0004 = 800 interest and 900 - 80 + 0 =
            // 820 principal. With 500 extra and 12 fees that makes 2,132, the same figures the
            // data source returns as its current-payment texts.
            const double interest = balance * 0.0004;
            // The modulo term adds 0 to 33, so neighbouring bars differ in height. Principal grows
            // as interest shrinks: payment 1 has 799.672 interest and 900 - 79.9672 + 3 = 823.0328
            // principal.
            const double principal = 900 - interest * 0.1 + (payment % 12) * 3;
            made.interest.append(interest);
            made.principal.append(principal);
            made.extra.append(payment % 24 == 0 ? 500 : 0);
            made.fees.append(12);
            // The clamp stops the balance at 0, reached a little before payment 2,300. From there
            // interest is 0 while principal stays between 900 and 933, so bars are still drawn up
            // to the last payment.
            balance = std::max(0.0, balance - principal);
            made.balance.append(balance);
        }
        return made;
    }();
    return series;
}

// Answers the chart from the prepared lists. They are returned by value, but QList shares its data
// implicitly, so an answer costs a reference count and not a copy of 10,000 doubles. The count
// passed by the chart is ignored and the full list returned.
class ChartDrawingLoanSource : public ORVLoanPaymentChartViewDataSource {
public:
    const ChartDrawingLoanSeries& series = chartDrawingLoanSeries();
    qint64 numberOfPayments(ORVLoanPaymentChartView*) override { return ChartDrawingPayments; }
    QList<double> principalData(ORVLoanPaymentChartView*, qint64) override { return series.principal; }
    QList<double> interestData(ORVLoanPaymentChartView*, qint64) override { return series.interest; }
    QList<double> balanceData(ORVLoanPaymentChartView*, qint64) override { return series.balance; }
    QList<double> extraPrincipalData(ORVLoanPaymentChartView*, qint64) override { return series.extra; }
    QList<double> feesData(ORVLoanPaymentChartView*, qint64) override { return series.fees; }
    std::optional<QString> currentFees(ORVLoanPaymentChartView*) override { return QStringLiteral("$12.00"); }
    std::optional<QString> currentInterest(ORVLoanPaymentChartView*) override { return QStringLiteral("$800.00"); }
    std::optional<QString> currentPrincipal(ORVLoanPaymentChartView*) override { return QStringLiteral("$820.00"); }
    std::optional<QString> currentAdditionalPrincipal(ORVLoanPaymentChartView*) override { return QStringLiteral("$500.00"); }
    std::optional<QString> currentPaymentTotal(ORVLoanPaymentChartView*) override { return QStringLiteral("$2,132.00"); }
    std::optional<QString> totalRemainingInterest(ORVLoanPaymentChartView*) override { return QStringLiteral("$1,204,000"); }
    std::optional<QString> totalRemainingPrincipal(ORVLoanPaymentChartView*) override { return QStringLiteral("$2,000,000"); }
    std::optional<QString> totalRemainingFees(ORVLoanPaymentChartView*) override { return QStringLiteral("$120,000"); }
    std::optional<QString> legendHeader(ORVLoanPaymentChartView*) override { return QStringLiteral("MONTHLY PAYMENT"); }
    qint64 numberOfXAxisMarks(ORVLoanPaymentChartView*) override { return 8; }
    // Marks 0 to 7 fall at 0, 0.125 and so on up to 0.875, so none sits on the right edge.
    double locationForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return mark / 8.0; }
    // An eighth of 10,000 payments is 1,250, which is about 104 years of twelve payments, hence
    // the step: mark 0 reads 2027, mark 1 reads 2131 and mark 7 reads 2755.
    QString labelForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return QString::number(2027 + mark * 104); }
};

// A pie with an inner ring only. No method looks at the view pointer, which lets the hand-drawn
// baseline call the same source with nullptr and get identical values and colours.
class ChartDrawingPieSource : public ORVPieChartViewDataSource {
public:
    bool showOuterRing(ORVPieChartView*) override { return false; }
    qint64 numberOfItems(ORVPieChartView*, bool innerRing) override { return innerRing ? ChartDrawingItems : 0; }
    // Scatters the values without a random generator, so each run draws the same pie. Items 0, 1
    // and 2 give 10, 929 and 848. Since 7919 and 1000 share no factor, any 1,000 consecutive items
    // take each value from 10 to 1,009 once, which makes the total 5,095,000.
    double valueForItem(ORVPieChartView*, qint64 item, bool) override { return 10.0 + double((item * 7919) % 1000); }
    QColor colorForItemIndexes(ORVPieChartView*, const QList<qint64>& items, bool) override
    {
        // Only the first index of a merged slice decides its hue, and the list must not be empty.
        // Steps of 47 degrees keep the first eight hues apart: 0, 47, 94 and so on up to 329.
        return QColor::fromHsv(int((items.first() * 47) % 360), 150, 210);
    }
};

QImage chartDrawingImage()
{
    // Premultiplied ARGB is the format QPainter's raster engine blends into without converting
    // pixels. The image is filled once, outside the timed loop, so each later paint goes over the
    // picture before it.
    QImage image(ChartDrawingSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Runs the loop and notes one paint's share of a 60 Hz frame for the summary.
template <typename Paint>
void chartDrawingMeasure(benchmark::State& state, const char* name, Paint&& paint)
{
    // This clock runs beside the benchmark's own and covers just the paint call, since it is
    // restarted in each iteration. Its average goes into the printed note and not into the
    // benchmark's result.
    QElapsedTimer timer;
    qint64 elapsed = 0;
    qint64 paints = 0;
    for (auto _ : state) {
        timer.start();
        paint();
        elapsed += timer.nsecsElapsed();
        ++paints;
    }
    // Without a finished iteration there is nothing to average, and the division below would be by
    // zero.
    if (paints > 0) {
        const double milliseconds = double(elapsed) / double(paints) / 1e6;
        char note[96];
        // For example, an average of 25 ms is printed as "one paint 25.0 ms = 150% of a 16.7 ms
        // frame". The doubled percent sign prints a single one.
        std::snprintf(note, sizeof note, "one paint %.1f ms = %.0f%% of a 16.7 ms frame", milliseconds, milliseconds / 16.7 * 100);
        orvbench::notePath(name, note);
    }
}

void LoanChartPaint(benchmark::State& state)
{
    // The source, the view and the image are set up before the loop, so the time covers repeated
    // paints of one view and not its construction.
    auto source = std::make_shared<ChartDrawingLoanSource>();
    ORVLoanPaymentChartView view;
    view.resize(ChartDrawingSize);
    view.setDataSource(source);
    QImage image = chartDrawingImage();
    chartDrawingMeasure(state, "LoanChartPaint", [&] {
        // The view is never shown: render paints it and its child widgets straight into the image,
        // so no window system takes part in the time.
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    });
}

void LoanChartPaint_baseline(benchmark::State& state)
{
    const ChartDrawingLoanSeries& series = chartDrawingLoanSeries();
    QImage image = chartDrawingImage();
    // Matched by index to the parts list below: extra, principal, interest, fees. Both must be
    // reordered together.
    const QColor colours[] = {QColor(95, 168, 75), QColor(74, 134, 197), QColor(224, 138, 60), QColor(192, 80, 77)};
    chartDrawingMeasure(state, "LoanChartPaint_baseline", [&] {
        // The same plot rectangle, scale and bar width as the chart, then four paths of rectangles.
        const QRectF plot(220, 40, ChartDrawingSize.width() - 260, ChartDrawingSize.height() - 120);
        // This order is also the stacking order from the bottom up, because each kind is placed on
        // top of the heights drawn before it.
        const QList<double>* parts[] = {&series.extra, &series.principal, &series.interest, &series.fees};
        double maximum = 0;
        for (int i = 0; i < ChartDrawingPayments; ++i)
            maximum = std::max(maximum, series.extra[i] + series.principal[i] + series.interest[i] + series.fees[i]);
        // The tallest stack fills the plot. It is payment 0 with 2,132, so the scale is 680 /
        // 2,132, about 0.319 pixels per unit, and its 820 principal becomes about 262 pixels. The
        // fees of 12 in each payment keep the maximum above zero.
        const double scale = plot.height() / maximum;
        // 1,340 / 10,000 gives 0.134 pixels a bar, so about seven payments share one pixel column.
        const double width = plot.width() / ChartDrawingPayments;
        // Height already stacked for each payment. It is made inside the lambda because it has to
        // start at zero for each paint.
        QList<double> tops(ChartDrawingPayments, 0.0);
        QPainter painter(&image);
        // An outline would be about a pixel wide and would swamp bars that are only a fraction of
        // a pixel across.
        painter.setPen(Qt::NoPen);
        QList<QRectF> rects(ChartDrawingPayments);
        for (int kind = 0; kind < 4; ++kind) {
            for (int i = 0; i < ChartDrawingPayments; ++i) {
                const double height = (*parts[kind])[i] * scale;
                // Image y grows downward, so a bar's top is the plot's bottom less what is stacked
                // below it and less its own height. The stacked height may be raised only after
                // this, or the bar would move up by its own height.
                rects[i] = QRectF(plot.x() + i * width, plot.bottom() - tops[i] - height, width, height);
                tops[i] += height;
            }
            painter.setBrush(colours[kind]);
            // One call per kind, with the same list refilled for each, so the painter's brush
            // changes four times a paint and not once a bar.
            painter.drawRects(rects);
        }
        // Ends the painting before the pixels are handed to DoNotOptimize, so that all drawing has
        // reached the image by then.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

void PieChartPaint(benchmark::State& state)
{
    auto source = std::make_shared<ChartDrawingPieSource>();
    ORVPieChartView view;
    view.resize(ChartDrawingSize);
    view.setDataSource(source);
    QImage image = chartDrawingImage();
    chartDrawingMeasure(state, "PieChartPaint", [&] {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    });
}

void PieChartPaint_baseline(benchmark::State& state)
{
    ChartDrawingPieSource source;
    QImage image = chartDrawingImage();
    chartDrawingMeasure(state, "PieChartPaint_baseline", [&] {
        // The values summed (seven largest-first positions kept, the rest in the eighth sector),
        // eight sectors filled with a radial shading.
        double total = 0;
        // Zeroed in each paint, as the sums start afresh there.
        double sectors[8] = {};
        for (qint64 item = 0; item < ChartDrawingItems; ++item) {
            const double value = source.valueForItem(nullptr, item, true);
            total += value;
            // Items 0 to 6 get a sector each and everything from item 7 on goes into the last. The
            // first seven sum to 4,369 of 5,095,000, about 0.3 degrees together, which leaves some
            // 359.7 degrees to the eighth.
            sectors[std::min<qint64>(item, 7)] += value;
        }
        // 800 - 40 = 760, so the circle's square starts at x = 420 and y = 20 and its centre is
        // the image's centre, (800, 400).
        const double side = std::min(ChartDrawingSize.width(), ChartDrawingSize.height()) - 40;
        const QRectF rect((ChartDrawingSize.width() - side) / 2, 20, side, side);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt counts these angles in degrees, counterclockwise from three o'clock. Each sector
        // starts where the one before ended.
        double angle = 30;
        for (int sector = 0; sector < 8; ++sector) {
            const double span = sectors[sector] / total * 360;
            QPainterPath path;
            path.moveTo(rect.center());
            // arcTo first joins the current point, the centre, to the start of the arc. Closing
            // the path then adds the second straight edge back to the centre.
            path.arcTo(rect, angle, span);
            path.closeSubpath();
            const QColor colour = source.colorForItemIndexes(nullptr, {sector}, true);
            // The radius is half the side, 380, so the lighter end colour is reached exactly at
            // the rim.
            QRadialGradient shading(rect.center(), side / 2);
            shading.setColorAt(0, colour);
            shading.setColorAt(1, colour.lighter(130));
            painter.fillPath(path, shading);
            painter.strokePath(path, QPen(Qt::white, 0.5));
            angle += span;
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

constexpr int ChartDrawingDays = 10000;

// A balance that changes on two days of three, by amounts that rise and fall.
const QList<double>& chartDrawingBalances()
{
    // Built on the first call and shared by the data source and the hand-drawn baseline, so both
    // plot the same numbers.
    static const QList<double> balances = [] {
        QList<double> made;
        double balance = 5'000;
        for (int day = 0; day < ChartDrawingDays; ++day) {
            // Day 0 keeps 5,000, day 1 adds 55, day 2 adds 70, day 3 changes nothing and day 4
            // takes off 100, giving 5,025. Changes range from 40 to 190, and four days of seven go
            // up, so the balance gains 2,530 in each 231 days.
            if (day % 3 != 0)
                balance += (day % 7 < 4 ? 1 : -1) * (40.0 + (day % 11) * 15);
            made.append(balance);
        }
        return made;
    }();
    return balances;
}

class ChartDrawingForecastSource : public ORVForecastBalanceChartViewDataSource {
public:
    qint64 seriesCountForForecastBalanceChartView(ORVForecastBalanceChartView*) override { return 1; }
    qint64 dataPointCountForSeries(ORVForecastBalanceChartView*, qint64) override { return ChartDrawingDays; }
    // Uses the day index as x and the balance as y. The count must not exceed 10,000, since at()
    // does not extend the list.
    QList<QPointF> dataForSeries(ORVForecastBalanceChartView*, qint64, qint64 count) override
    {
        const QList<double>& balances = chartDrawingBalances();
        QList<QPointF> points;
        points.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            points.append(QPointF(double(i), balances.at(i)));
        return points;
    }
    QString labelDetailsForSeries(ORVForecastBalanceChartView*, qint64, qint64) override
    {
        return QStringLiteral("Mon, Mar 16\nUnchanged since Mar 12\nBalance: $1,200.00");
    }
    // Six labels numbered 0 to 5 and placed at a fifth of their number, so the first sits at the
    // left end and the last at the right.
    qint64 numberOfXAxisLabels(ORVForecastBalanceChartView*) override { return 6; }
    // The position goes back through the pointer, which is written without a check and so must not
    // be null.
    QString xAxisLabelForLocation(ORVForecastBalanceChartView*, qint64 location, double* fraction) override
    {
        *fraction = double(location) / 5.0;
        return QStringLiteral("Mar %1").arg(location + 1);
    }
};

void ForecastChartPaint(benchmark::State& state)
{
    auto source = std::make_shared<ChartDrawingForecastSource>();
    ORVForecastBalanceChartView view;
    view.resize(ChartDrawingSize);
    view.setDataSource(source);
    // Picks a day in the middle of the data, so that the marker and the hover box are part of the
    // measured paint.
    view.setSelectedIndex(ChartDrawingDays / 2);
    QImage image = chartDrawingImage();
    chartDrawingMeasure(state, "ForecastChartPaint", [&] {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    });
}

void ForecastChartPaint_baseline(benchmark::State& state)
{
    const QList<double>& balances = chartDrawingBalances();
    QImage image = chartDrawingImage();
    chartDrawingMeasure(state, "ForecastChartPaint_baseline", [&] {
        // The same graph rectangle and value range, then the step line, the two dots and one
        // rounded, outlined and filled bar per change.
        const QRectF graph(50, 40, ChartDrawingSize.width() - 60, ChartDrawingSize.height() - 80);
        double low = balances.first();
        // Starting from 0 works because the balances are positive. The low value starts from real
        // data instead, as a start at 0 would stay the minimum.
        double high = 0;
        for (const double value : balances) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // Maps the lowest balance to the bottom edge, y = 760, and the highest to the top edge, y
        // = 40. It divides by the range, so the balances must not all be equal.
        const auto yAt = [&](double value) { return graph.bottom() - (value - low) / (high - low) * graph.height(); };
        const double width = graph.width() / ChartDrawingDays;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath line;
        line.moveTo(graph.x(), yAt(balances.first()));
        for (int i = 1; i < ChartDrawingDays; ++i) {
            const double x = graph.x() + i * width;
            // First a horizontal run at the old height, then a vertical move to the new one. The
            // current position supplies the old height without working it out again.
            line.lineTo(x, line.currentPosition().y());
            line.lineTo(x, yAt(balances[i]));
        }
        // The brush is still unset here, and that matters: drawPath also fills with the current
        // brush, so choosing the dots' brush earlier would fill the area enclosed by the line.
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPath(line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 122, 255));
        // Half the dot's size is taken off y, so the dot is centred on the line vertically, while
        // its left edge lies on the day's x.
        painter.drawEllipse(QRectF(graph.x(), yAt(balances.first()) - 2.5, 5, 5));
        painter.drawEllipse(QRectF(graph.x() + (ChartDrawingDays - 1) * width, yAt(balances.last()) - 2.5, 5, 5));
        for (int i = 1; i < ChartDrawingDays; ++i) {
            // Exact comparison of doubles is enough, because an unchanged day appends the very
            // same value. Of the 10,000 days, 6,666 get a bar.
            if (balances[i] == balances[i - 1])
                continue;
            const double x = graph.x() + i * width;
            // The smaller y is the upper end, so this works for rises and falls alike.
            const double top = std::min(yAt(balances[i]), yAt(balances[i - 1]));
            const double height = std::abs(yAt(balances[i]) - yAt(balances[i - 1]));
            QPainterPath bar;
            // The bar is 5 wide and centred on the step, and reaches 3 above it and 4 below.
            bar.addRoundedRect(QRectF(x - 2.5, top - 3, 5, height + 7), 2, 2);
            // Outline first, fill second: the fill covers the inner half of the 4-wide stroke, so
            // about 2 pixels of grey remain around the bar.
            painter.strokePath(bar, QPen(QColor(200, 200, 200), 4));
            painter.fillPath(bar, balances[i] > balances[i - 1] ? QColor(40, 160, 60) : QColor(200, 50, 50));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // The offscreen plugin lets the widgets paint on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ORVReportCharts::registerChartElements();
    chartDrawingLoanSeries(); // made before anything is timed
    chartDrawingBalances();
    orvbench::describePath("LoanChartPaint", "loan chart, 10,000 payments, 1600x800 vs four filled rectangle lists", 2);
    orvbench::describePath("ForecastChartPaint", "forecast chart, 10,000 days, 1600x800 vs step line, dots and change bars by hand", 2);
    orvbench::describePath("PieChartPaint", "pie of 10,000 items, 1600x800 vs sum + eight shaded sectors", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        // Each benchmark runs three times and only the aggregates, such as mean and median, are
        // reported, which evens out a single slow run.
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("LoanChartPaint", LoanChartPaint);
    add("LoanChartPaint_baseline", LoanChartPaint_baseline);
    add("ForecastChartPaint", ForecastChartPaint);
    add("ForecastChartPaint_baseline", ForecastChartPaint_baseline);
    add("PieChartPaint", PieChartPaint);
    add("PieChartPaint_baseline", PieChartPaint_baseline);
    // Registration only records the functions. They run inside this call, while the application
    // object that the widgets need is still alive.
    return orvbench::runWithRatios(argc, argv);
}
