/*
 * Checks the stacked band graph of goals by comparing the view's computed geometry with
 * hand-worked numbers. A test fills a small in-memory data source, hands it to the view and calls
 * computeGeometry(), which also chooses the axis that expectedY() then divides by, so that call
 * has to come first. The chosen axis outlives changes in the data until reloadData() or a
 * different source drops it. Later tests add names, dates and money, then send tool tip and key
 * events to the same view and read back its words and pixels.
 */
#include "Reports/Charts/ORVGoalOverviewGraphView.h"
#include "Reports/Charts/ORVReportCharts.h"
#include "app/Reports/ChartTestPictures.h"
#include "app/Support/AppTestEvents.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>
#include <gtest/gtest.h>

#include <limits>

namespace {

// values[goal][column]
class GoalOverviewTestsSource : public ORVGoalOverviewGraphViewDataSource {
public:
    QList<QList<double>> values;
    int countQuestions = 0;

    qint64 numberOfGoals(ORVGoalOverviewGraphView*) override { return ++countQuestions, values.size(); }
    // The first goal's row sets the column count for all goals, so the other rows must be at least
    // as long: valueForGoal() does no bounds check of its own. With no goals there is no first row
    // to read, hence the 0.
    qint64 numberOfColumns(ORVGoalOverviewGraphView*) override { return values.isEmpty() ? 0 : values.first().size(); }
    double valueForGoal(ORVGoalOverviewGraphView*, qint64 goal, qint64 column) override { return values[goal][column]; }
};

// The same with the optional words: names, dates and money.
class GoalOverviewNamedSource : public GoalOverviewTestsSource {
public:
    QStringList names;
    QStringList dates;

    QString nameForGoal(ORVGoalOverviewGraphView*, qint64 goal) override { return names.value(goal); }
    QString dateLabelForColumn(ORVGoalOverviewGraphView*, qint64 column) override { return dates.value(column); }
    QString amountTextForGoal(ORVGoalOverviewGraphView*, qint64 goal, qint64 column) override
    {
        // The number is followed by a fixed .00, so the values have to be whole amounts: 300 reads
        // $300.00.
        return QStringLiteral("$%1.00").arg(values[goal][column]);
    }
};

// Consecutive month labels from January 2027. The remainder picks the month and the quotient the
// year: column 3 is Apr 2027, and column 12, with remainder 0 and quotient 1, is Jan 2028.
QStringList goalOverviewMonths(int count)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList dates;
    for (int column = 0; column < count; ++column)
        dates << QStringLiteral("%1 %2").arg(QLatin1String(months[column % 12])).arg(2027 + column / 12);
    return dates;
}

class GoalOverviewGraphTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVReportCharts::registerChartElements();
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault() replaces it. The expected texts, such as 2,000M and 1,250.5, depend on the
        // US English signs; TearDown() restores the old locale for later tests.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        view.resize(420, 220);
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    // The y of a value on the axis the view chose: the area's bottom less its share of the height.
    double expectedY(const ORVGoalOverviewGraphGeometry& geometry, double value) const
    {
        // Widget y grows downwards, hence the subtraction. With an axis up to 200, a value of 100
        // lies at 206 − 100 / 200 × 192 = 110. The formula takes the axis to start at 0 and
        // dereferences yAxis(), so an axis must have been chosen before.
        return geometry.area.bottom() - value / view.yAxis()->axisMax() * geometry.area.height();
    }

    std::shared_ptr<GoalOverviewTestsSource> source = std::make_shared<GoalOverviewTestsSource>();
    ORVGoalOverviewGraphView view;

private:
    QLocale m_savedLocale;
};

} // namespace

TEST_F(GoalOverviewGraphTests, GoalsStackInTheirColumn)
{
    source->values = {{100}, {50}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    // 420 × 220: 30 to the left of the area, 14 above and below.
    EXPECT_EQ(geometry.area, QRectF(30, 14, 390, 192));
    ASSERT_TRUE(view.yAxis());
    EXPECT_EQ(view.yAxis()->axisMin(), 0);
    // The view picks the top itself, so the test asks for no more than room for 100 + 50 and lets
    // expectedY() work with whatever was chosen.
    EXPECT_GE(view.yAxis()->axisMax(), 150);
    EXPECT_EQ(view.numberOfColumns(), 1);
    ASSERT_EQ(geometry.goalLines.size(), 2);
    // One column: every point on the area's left edge; goal 1 runs along 100 + 50.
    EXPECT_EQ(geometry.goalLines[0], QPolygonF({QPointF(30, expectedY(geometry, 100))}));
    EXPECT_EQ(geometry.goalLines[1], QPolygonF({QPointF(30, expectedY(geometry, 150))}));
    // The first band reaches down to the baseline, the second down to the first goal's line.
    ASSERT_EQ(geometry.goalAreas.size(), 2);
    EXPECT_EQ(geometry.goalAreas[0].boundingRect().bottom(), geometry.area.bottom());
    // With y growing downwards, bottom() is the largest y and so the band's lower edge. The two
    // bands meet at value 100 without overlapping.
    EXPECT_DOUBLE_EQ(geometry.goalAreas[1].boundingRect().bottom(), expectedY(geometry, 100));
    // Without names or dates the graph has no legend and no date labels, and the area keeps its room.
    EXPECT_TRUE(geometry.legend.isEmpty());
    EXPECT_TRUE(geometry.dateLabels.isEmpty());
}

TEST_F(GoalOverviewGraphTests, ColumnsDivideTheAreaAndTheLastStandsOneColumnShort)
{
    source->values = {{100, 200, 300, 400}, {100, 100, 100, 100}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.goalLines[1].size(), 4);
    for (int column = 0; column < 4; ++column) {
        // Each column takes 390 / 4 = 97.5 points and its point stands at the left end of that
        // share: 30, 127.5, 225 and 322.5. The last is thus 97.5 points short of the right edge at
        // 420.
        EXPECT_DOUBLE_EQ(geometry.goalLines[1][column].x(), 30 + column * 390.0 / 4);
        EXPECT_DOUBLE_EQ(geometry.goalLines[1][column].y(), expectedY(geometry, 200 + column * 100));
    }
    EXPECT_GE(view.yAxis()->axisMax(), 500);
}

TEST_F(GoalOverviewGraphTests, NegativeAndMissingValuesDrawAsNothingAndTheAxisFollowsTheDrawnSums)
{
    // Column 0 sums to 20 as given, but 100 is drawn: the axis must reach 100.
    source->values = {{100, 50}, {-80, 20}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    // If the −80 counted in the axis sum, column 0 would give 20 and column 1's 50 + 20 = 70 would
    // set the top, leaving the drawn 100 above it.
    EXPECT_GE(view.yAxis()->axisMax(), 100);
    ASSERT_GE(geometry.goalLines.size(), 3) << "the three goals' lines";
    ASSERT_GE(geometry.goalLines[1].size(), 1) << "the second goal's points";
    ASSERT_GE(geometry.goalLines[2].size(), 2) << "the third goal's points";
    // A value drawn as nothing leaves its goal's line on the line below: in column 0 the −80 and
    // the NaN both stay at 100, and in column 1 the third goal's 0 stays at 70.
    EXPECT_DOUBLE_EQ(geometry.goalLines[1][0].y(), expectedY(geometry, 100));
    EXPECT_DOUBLE_EQ(geometry.goalLines[2][0].y(), expectedY(geometry, 100));
    EXPECT_DOUBLE_EQ(geometry.goalLines[2][1].y(), expectedY(geometry, 70));
    for (const QPolygonF& line : geometry.goalLines)
        for (const QPointF& point : line)
            EXPECT_GE(point.y(), geometry.area.top()) << "no stack rises above the axis";
}

TEST_F(GoalOverviewGraphTests, TheAxisIsKeptUntilAReloadOrAnotherDataSource)
{
    source->values = {{100}, {50}};
    view.setDataSource(source);
    view.computeGeometry();
    const double top = view.yAxis()->axisMax();
    source->values = {{10000}, {5000}};
    view.setDataSource(source); // the same object: no reload
    view.computeGeometry();
    EXPECT_EQ(view.yAxis()->axisMax(), top);
    view.reloadData();
    EXPECT_FALSE(view.yAxis());
    // reloadData() leaves the axis empty rather than rebuilt; the next layout chooses a new one,
    // now for 10000 + 5000.
    view.computeGeometry();
    EXPECT_GE(view.yAxis()->axisMax(), 15000);

    auto other = std::make_shared<GoalOverviewTestsSource>();
    other->values = {{1}};
    view.setDataSource(other);
    EXPECT_FALSE(view.yAxis()) << "a different data source reloads";
}

TEST_F(GoalOverviewGraphTests, WithoutDataTheAxisRunsFromZeroToTenOrIsOneLineLabelledZero)
{
    // No data source: one grid line at the bottom, labelled 0.
    ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    EXPECT_FALSE(view.yAxis());
    ASSERT_EQ(geometry.ticks.size(), 1);
    EXPECT_EQ(geometry.ticks[0].label, QStringLiteral("0"));
    // Half a point above the bottom, snapped to the nearest device pixel.
    EXPECT_DOUBLE_EQ(geometry.ticks[0].y, 206);
    // The bottom is 206, so the line belongs at 205.5. At ratio 1 that falls between pixels and
    // becomes 206; at ratio 2 it is exactly device pixel 411 and stays.
    EXPECT_DOUBLE_EQ(view.computeGeometry(2).ticks[0].y, 205.5);

    // No goals: the axis 0 to 10 and no areas.
    view.setDataSource(source);
    // The source is present but its list is still empty. Unlike the case without a source, this
    // one does get an axis, with a top of 10 although there is nothing to add up.
    geometry = view.computeGeometry();
    ASSERT_TRUE(view.yAxis());
    EXPECT_EQ(view.yAxis()->axisMin(), 0);
    EXPECT_EQ(view.yAxis()->axisMax(), 10);
    EXPECT_TRUE(geometry.goalAreas.isEmpty());
    EXPECT_EQ(geometry.ticks.first().label, QStringLiteral("0"));
    EXPECT_EQ(geometry.ticks.last().label, QStringLiteral("10"));
    EXPECT_TRUE(geometry.ticks.first().origin);
}

TEST_F(GoalOverviewGraphTests, LargeAmountsReadInMillionsAndTheirLabelsFitLeftOfTheArea)
{
    // Together 2,000,000,000, which in millions reads 2,000M. The axis may end higher, so the
    // label is looked for among the ticks rather than expected as the last one.
    source->values = {{1500000000}, {500000000}};
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    QStringList labels;
    for (const auto& tick : geometry.ticks)
        labels << tick.label;
    EXPECT_TRUE(labels.contains(QStringLiteral("2,000M"))) << labels.join(QLatin1Char(' ')).toStdString();
    // The area makes room for the widest label, 5 points clear of it.
    const double widest = QFontMetricsF(ORVGoalOverviewGraphView::yAxisLabelFont()).horizontalAdvance(QStringLiteral("2,000M"));
    EXPECT_GE(geometry.area.left() - widest - 5, 0);
    EXPECT_GT(geometry.area.left(), 30);
}

TEST_F(GoalOverviewGraphTests, Pictures)
{
    source->values = {{400, 600, 900, 1200, 1500, 1700, 2000, 2300, 2500, 2800, 3100, 3500},
                      {200, 300, 300, 500, 600, 800, 800, 900, 1100, 1300, 1300, 1500},
                      {1000, 1000, 1200, 1200, 1400, 1500, 1700, 1800, 1800, 2000, 2100, 2300}};
    view.setDataSource(source);
    const auto pictures = charttest::writeChartPictures(view, QStringLiteral("goal-overview-graph"));
    ASSERT_EQ(pictures.size(), 4);
    // Each band is painted in its own goal's colour: the lowest in the first, the top in the third.
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    const QImage& light = pictures.value(QStringLiteral("light@1x"));
    ASSERT_GE(geometry.goalLines.size(), 3) << "the three goals' lines";
    ASSERT_GE(geometry.goalLines[0].size(), 7) << "the seventh point read";
    ASSERT_GE(geometry.goalLines[2].size(), 7) << "the seventh point read";
    // The samples lie 3 points right of the seventh column and 6 points inside a band: up from the
    // baseline for the lowest, down from the top line for the third. There the goals hold 2000,
    // 800 and 1700, so the top band runs from 2800 to 4500. At ratio 1 a point is a pixel, so
    // geometry coordinates can be used on the picture.
    const double x = geometry.goalLines[0][6].x() + 3;
    const QColor lowest = light.pixelColor(QPoint(int(x), int(geometry.area.bottom() - 6)));
    const QColor top = light.pixelColor(QPoint(int(x), int(geometry.goalLines[2][6].y() + 6)));
    // Hue is an angle, so the shorter way round counts: 350 and 10 differ by 340 as numbers, but
    // min(340, 360 − 340) gives 20. Comparing hues leaves room for a band painted lighter or paler
    // than its goal's colour.
    const auto hueDistance = [](const QColor& a, const QColor& b) {
        const int distance = std::abs(a.hslHue() - b.hslHue());
        return std::min(distance, 360 - distance);
    };
    EXPECT_LT(hueDistance(lowest, ORVGoalOverviewGraphView::colorForGoal(0)), 20);
    EXPECT_LT(hueDistance(top, ORVGoalOverviewGraphView::colorForGoal(2)), 20);
    EXPECT_GT(hueDistance(ORVGoalOverviewGraphView::colorForGoal(0), ORVGoalOverviewGraphView::colorForGoal(1)), 20);
}

TEST_F(GoalOverviewGraphTests, NamedGoalsHaveALegendInTheirColoursAndDatedColumnsLabelsThatFit)
{
    auto named = std::make_shared<GoalOverviewNamedSource>();
    named->values = {{100, 200, 300, 400}, {900, 700, 500, 300}};
    named->names = {QStringLiteral("Rainy Day"), QStringLiteral("Visa")};
    named->dates = goalOverviewMonths(4);
    view.setDataSource(named);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.legend.size(), 2);
    EXPECT_EQ(geometry.legend[0].name, QStringLiteral("Rainy Day"));
    EXPECT_EQ(geometry.legend[0].goal, 0);
    EXPECT_EQ(geometry.legend[1].name, QStringLiteral("Visa"));
    EXPECT_EQ(geometry.legend[1].goal, 1);
    ASSERT_EQ(geometry.dateLabels.size(), 4) << "four columns of 97 points each have room for every date";
    EXPECT_EQ(geometry.dateLabels[0].text, QStringLiteral("Jan 2027"));
    EXPECT_EQ(geometry.dateLabels[3].text, QStringLiteral("Apr 2027"));
    EXPECT_NEAR(geometry.dateLabels[1].rect.center().x(), geometry.goalLines[0][1].x(), 1) << "centred under its column";
    // Dates below the area, the legend below the dates, all inside the view.
    EXPECT_LT(geometry.area.height(), 192) << "the area makes room below it";
    for (const auto& label : geometry.dateLabels) {
        EXPECT_GT(label.rect.top(), geometry.area.bottom());
        EXPECT_LE(label.rect.bottom(), geometry.legend[0].text.top() + 0.5);
    }
    for (const auto& entry : geometry.legend) {
        EXPECT_TRUE(QRectF(view.rect()).contains(entry.text)) << entry.name.toStdString();
        EXPECT_TRUE(QRectF(view.rect()).contains(entry.swatch));
    }
    EXPECT_LT(geometry.legend[0].text.right(), geometry.legend[1].swatch.left()) << "side by side on one row";
    charttest::writeChartPictures(view, QStringLiteral("goal-overview-graph-named"));
}

TEST_F(GoalOverviewGraphTests, DateLabelsThinOutWhenColumnsAreNarrowAndALongLegendWraps)
{
    auto named = std::make_shared<GoalOverviewNamedSource>();
    // The parentheses matter: QList<double>(36, 100.0) is thirty-six times 100, while braces would
    // make a list of the two numbers 36 and 100.
    named->values = {QList<double>(36, 100.0), QList<double>(36, 50.0), QList<double>(36, 25.0)};
    named->names = {QStringLiteral("Emergency fund for the whole family"), QStringLiteral("New car"),
                    QStringLiteral("Paying off the store card")};
    named->dates = goalOverviewMonths(36);
    // 240 points less a left margin of 30 leave under 6 points per column, too little for a text
    // like Jan 2027, so the view has to leave dates out.
    view.resize(240, 220);
    view.setDataSource(named);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    ASSERT_GE(geometry.dateLabels.size(), 2);
    EXPECT_LT(geometry.dateLabels.size(), 36);
    for (qsizetype label = 1; label < geometry.dateLabels.size(); ++label)
        EXPECT_LT(geometry.dateLabels[label - 1].rect.right(), geometry.dateLabels[label].rect.left()) << "no two dates touch";
    ASSERT_EQ(geometry.legend.size(), 3);
    EXPECT_GT(geometry.legend[2].text.top(), geometry.legend[0].text.top()) << "the legend wraps into a second row";
    for (const auto& entry : geometry.legend)
        EXPECT_LE(entry.text.bottom(), view.height());

    // Wider, the legend fits one row and the area takes back the room of the others.
    view.resize(900, 220);
    // No reload comes between the resize and this call: the layout is worked out from the view's
    // current size.
    const ORVGoalOverviewGraphGeometry wide = view.computeGeometry();
    ASSERT_EQ(wide.legend.size(), 3);
    EXPECT_EQ(wide.legend[2].text.top(), wide.legend[0].text.top());
    EXPECT_GT(wide.area.height(), geometry.area.height());
}

TEST_F(GoalOverviewGraphTests, HoveringABandNamesTheGoalTheDateAndTheAmount)
{
    auto named = std::make_shared<GoalOverviewNamedSource>();
    named->values = {{100, 200, 300, 400}, {900, 700, 500, 300}};
    named->names = {QStringLiteral("Rainy Day"), QStringLiteral("Visa")};
    named->dates = goalOverviewMonths(4);
    view.setDataSource(named);
    const ORVGoalOverviewGraphGeometry geometry = view.computeGeometry();
    ASSERT_EQ(geometry.goalLines.size(), 2);
    ASSERT_EQ(geometry.goalLines[1].size(), 4);
    // Column 2: the first band from the baseline up to 300, the second from 300 up to 800.
    const double x = geometry.goalLines[0][2].x();
    // The height 150 lies inside the first band and 600 inside the second. The amount shown is the
    // goal's own value, $500.00 for Visa, not the 800 at which its band ends.
    EXPECT_EQ(view.toolTipTextAt(QPointF(x, expectedY(geometry, 150))), QStringLiteral("Rainy Day\nMar 2027: $300.00"));
    EXPECT_EQ(view.toolTipTextAt(QPointF(x + 10, expectedY(geometry, 600))), QStringLiteral("Visa\nMar 2027: $500.00"))
        << "the nearest column answers";
    EXPECT_TRUE(view.toolTipTextAt(QPointF(x, expectedY(geometry, 900))).isEmpty()) << "above the stack";
    EXPECT_TRUE(view.toolTipTextAt(QPointF(2, expectedY(geometry, 150))).isEmpty()) << "over the amount labels";
    EXPECT_TRUE(view.toolTipTextAt(QPointF(x, geometry.area.bottom() + 8)).isEmpty()) << "below the area";

    // The view's own tool tip event shows those words as plain text.
    view.show();
    const QPoint over = QPointF(x, expectedY(geometry, 150)).toPoint();
    // A help event carries the spot twice: in the widget's coordinates and in screen coordinates,
    // the ones QToolTip places its window by. sendEvent() delivers it at once, so the result can
    // be checked straight away.
    QHelpEvent help(QEvent::ToolTip, over, view.mapToGlobal(over));
    QApplication::sendEvent(&view, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Rainy Day\nMar 2027: $300.00"))) << QToolTip::text().toStdString();
    // The tool tip is shared by the whole application, so it is taken down before the test goes
    // on.
    QToolTip::hideText();

    // A data source without words answers the value in the locale's decimal style.
    source->values = {{1250.5}};
    // This is another object than named, so the axis is chosen afresh for 1250.5 and the height
    // 600 falls inside the one band.
    view.setDataSource(source);
    const ORVGoalOverviewGraphGeometry plain = view.computeGeometry();
    EXPECT_EQ(view.toolTipTextAt(QPointF(plain.goalLines[0][0].x() + 1, expectedY(plain, 600))), QStringLiteral("1,250.5"));
}

TEST_F(GoalOverviewGraphTests, TheKeyboardWalksThePointsAndTheAccessibleDescriptionReadsEach)
{
    auto named = std::make_shared<GoalOverviewNamedSource>();
    named->values = {{100, 200, 300, 400}, {900, 700, 500, 300}};
    named->names = {QStringLiteral("Rainy Day"), QStringLiteral("Visa")};
    named->dates = goalOverviewMonths(4);
    view.setDataSource(named);
    EXPECT_EQ(view.focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "Tab reaches the graph";
    EXPECT_FALSE(view.accessibleName().isEmpty());
    view.computeGeometry();
    ASSERT_TRUE(view.selectedPoint());
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Rainy Day\nJan 2027: $100.00")) << "the first point to begin with";

    // Sends the key straight to the view, past the event queue and without keyboard focus, so the
    // walk can be tested before the view is shown. The result tells whether the view took the key.
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Up));
    // A Point is {goal, column}. From {0, 0}, Right twice leads to column 2 and Up once to the
    // second goal.
    EXPECT_EQ(*view.selectedPoint(), (ORVGoalOverviewGraphView::Point{1, 2}));
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Visa\nMar 2027: $500.00"));
    EXPECT_TRUE(press(Qt::Key_End));
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Visa\nApr 2027: $300.00"));
    // The point is already at the last column and the top goal: both keys are still accepted, yet
    // it stays at {1, 3}.
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(*view.selectedPoint(), (ORVGoalOverviewGraphView::Point{1, 3})) << "the walk stops at the edges";
    EXPECT_TRUE(press(Qt::Key_Home));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Rainy Day\nJan 2027: $100.00"));
    EXPECT_FALSE(press(Qt::Key_Tab)) << "Tab is not the graph's";

    // Focused, the chosen point is marked in the highlight colour.
    view.show();
    view.activateWindow();
    view.setFocus(Qt::TabFocusReason);
    // Focus can arrive later than the setFocus() call, through window system events, so the test
    // waits for it; the mark read below depends on it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return view.hasFocus(); }));
    EXPECT_TRUE(press(Qt::Key_Right));
    const std::optional<QPointF> marked = view.selectedPosition();
    ASSERT_TRUE(marked);
    const QImage focused = charttest::renderChart(view, 1);
    // Read 4 points to the right of the chosen point, on the ring rather than at its centre.
    const QColor ring = focused.pixelColor((*marked + QPointF(4, 0)).toPoint());
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_LT(std::abs(ring.hslHue() - highlight.hslHue()), 20) << ring.name().toStdString();
    charttest::writeChartPictures(view, QStringLiteral("goal-overview-graph-keyboard"));
    view.clearFocus();

    // New data with fewer columns: the point stays inside, its words read again.
    named->values = {{10, 20}};
    named->names = {QStringLiteral("Boat")};
    // The source now has one goal and two columns, but the view has not been told. End first moves
    // the point away from the first column, so the reload has something to correct.
    EXPECT_TRUE(press(Qt::Key_End));
    view.reloadData();
    view.computeGeometry();
    // The words are those of the first column: a point kept at the end of the new data would read
    // Feb 2027: $20.00.
    EXPECT_EQ(view.accessibleDescription(), QStringLiteral("Boat\nJan 2027: $10.00"));
}
