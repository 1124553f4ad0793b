// The month calendar: the day summaries' amount texts, the grid's geometry and row split, its
// pictures, and the calculation of a small book (Everyday Checking and Rainy Day Savings in
// dollars, now pinned to Monday 15 June 2026 12:00 in New York) through the page in a window on
// the document's engine, its titles, paging, opening a line item and printing.
#include "Schedules/Controllers/Calendar/ORVCalendarSummaryViewController.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperation.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "platform/KeyValueObserving.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A fixed zone keeps the expected dates independent of the machine's own zone. It must stay above
// calendarTestsNow, whose initialiser reads it through calendarTestsDay; within one source file
// such constants are initialised from top to bottom.
const QString calendarTestsZone = QStringLiteral("America/New_York");

// The same day and hour give the same moment, so tests can call this again to look up a key in the
// maps by date. Without an hour it is midnight in New York, the start of a calendar day.
orv::Date calendarTestsDay(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone(calendarTestsZone.toUtf8())));
}

// Noon lies well inside the day, so this moment falls on 15 June in New York and is not equal to
// the midnight dates that serve as keys.
const orv::Date calendarTestsNow = calendarTestsDay(2026, 6, 15, 12);

orv::Calendar calendarTestsCalendar()
{
    return orv::Calendar(calendarTestsZone, QStringLiteral("en_US"));
}

// One shared instance is made at the first call and handed out afterwards, so the summaries and
// the view's formatter use the same currency.
std::shared_ptr<ORVCAccountingCurrencyInfo> calendarTestsDollars()
{
    static const auto dollars = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("US Dollar"),
                                                                             QStringLiteral("$"), QString(), QStringLiteral("en_US"));
    return dollars;
}

// A null text stands for an amount that was not set, which the cases keep apart from an amount of
// zero.
std::optional<orv::Decimal> calendarTestsAmount(const char* text)
{
    return text ? std::optional<orv::Decimal>(reporttest::dec(text)) : std::nullopt;
}

// ---- Summaries ----

TEST(CalendarSummaryTests, TheLargerFlowIsShownWithAMarkWhenBothAreThere)
{
    struct Case {
        const char* positive;
        const char* negative;
        const char* text;
    };
    // The flow with the greater magnitude wins: 20 against -30 shows -$30.00 with the mark. A tie
    // goes to the positive side, as 50 against -50 shows. A zero flow counts as absent, so 0 with
    // -30 has no mark, and no amounts at all give an empty text.
    const Case cases[] = {{"100", "-30", "$100.00*"}, {"20", "-30", "-$30.00*"},   {"0", "-30", "-$30.00"},
                          {"50", "-50", "$50.00*"},   {nullptr, "-30", "-$30.00"}, {nullptr, nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ORVCalendarViewTransactionSummary summary;
        summary.setCurrencyInfo(calendarTestsDollars());
        summary.setPositiveAmount(calendarTestsAmount(c.positive));
        summary.setNegativeAmount(calendarTestsAmount(c.negative));
        EXPECT_EQ(summary.amountDescription().toStdString(), std::string(c.text));
    }
}

// Writes down the key paths it is told of, in order and with repeats, so a test can check both
// what was announced and how often.
class CalendarTestsObserver : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        heard.append(keyPath);
    }
    QStringList heard;
};

TEST(CalendarSummaryTests, DerivedValuesAreAnnouncedWithWhatTheyDependOn)
{
    // Held by a shared pointer since the same object is later wrapped with variantFromObject for
    // the comparison at the end.
    auto summary = std::make_shared<ORVCalendarViewTransactionSummary>();
    CalendarTestsObserver observer;
    summary->addObserver(&observer, QStringLiteral("canTakeAction"));
    summary->addObserver(&observer, QStringLiteral("amountDescription"));
    // An action can be taken as long as no description of one already taken is set; setting
    // "Posted" below switches this off.
    EXPECT_TRUE(summary->canTakeAction());
    summary->setActionTakenDescription(QStringLiteral("Posted"));
    EXPECT_FALSE(summary->canTakeAction());
    EXPECT_TRUE(observer.heard.contains(QStringLiteral("canTakeAction")));
    // Cleared so that the exact comparison below sees just the effect of the amount.
    observer.heard.clear();
    summary->setNegativeAmount(reporttest::dec("-5"));
    // Equality, not contains: a changed amount must announce the amount text once and must leave
    // canTakeAction alone.
    EXPECT_EQ(observer.heard, QStringList{QStringLiteral("amountDescription")});
    // The observer is declared after the summary and so is destroyed before it. Removing it here
    // keeps the summary from holding a pointer to an object that is gone.
    summary->removeObserver(&observer, QStringLiteral("canTakeAction"));
    summary->removeObserver(&observer, QStringLiteral("amountDescription"));

    // The two summaries are different objects and match by identifier. Once one identifier is
    // empty they no longer match.
    ORVCalendarViewTransactionSummary same;
    same.identifier = QStringLiteral("S1");
    summary->identifier = QStringLiteral("S1");
    EXPECT_TRUE(same.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(summary)));
    summary->identifier = QString();
    EXPECT_FALSE(same.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(summary)));
}

// ---- The grid ----

// A calendar view on the month of the day, now pinned, in the size.
std::unique_ptr<ORVCalendarView> calendarTestsView(int year, int month, QSize size = QSize(706, 600))
{
    // The clock is replaced so that today and the week ahead follow from calendarTestsNow and not
    // from the day the tests run. The anchor is the first of the month, and the calendar supplies
    // zone and locale.
    auto view = std::make_unique<ORVCalendarView>();
    view->setCalendar(calendarTestsCalendar());
    view->setAnchorDate(calendarTestsDay(year, month, 1));
    view->setClock([] { return calendarTestsNow; });
    view->setCurrencyFormatter(calendarTestsDollars()->formatter());
    view->resize(size);
    return view;
}

// The moment is turned back into New York time before its date is taken. Midnight of 1 June there
// is still 31 May further west, so the machine's zone could otherwise shift the day. No date gives
// an empty text.
QString calendarTestsDayText(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toTimeZone(QTimeZone(calendarTestsZone.toUtf8())).date().toString(Qt::ISODate) : QString();
}

TEST(CalendarViewTests, MonthsFillWholeWeeksFromSunday)
{
    struct Case {
        int month;
        int leading;
        int weeks;
        const char* first;
        const char* last;
        int trailing;
    };
    // February 2026 starts on a Sunday and has 28 days, so it fills 4 weeks exactly. June starts
    // on a Monday: 1 leading day + 30 + 4 trailing = 35 cells, 5 weeks. August starts on a
    // Saturday: 6 + 31 + 5 = 42 cells, 6 weeks.
    const Case cases[] = {
        {2, 0, 4, "2026-02-01", "2026-02-28", 0}, {6, 1, 5, "2026-05-31", "2026-07-04", 4}, {8, 6, 6, "2026-07-26", "2026-09-05", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        const auto view = calendarTestsView(2026, c.month);
        EXPECT_EQ(view->numberOfLeadingDaysOutsideOfMonth(), c.leading);
        EXPECT_EQ(view->numberOfVisibleWeeks(), c.weeks);
        EXPECT_EQ(calendarTestsDayText(view->startDate()), QString::fromLatin1(c.first));
        EXPECT_EQ(calendarTestsDayText(view->endDate()), QString::fromLatin1(c.last));
        EXPECT_EQ(view->numberOfTrailingDaysOutsideOfMonth(), c.trailing);
    }
}

TEST(CalendarViewTests, CellsShareTheGridInWholePointsWithOnePointGaps)
{
    // 300 high below the 32-point weekday band: 5 rows of 59, each 60 below the one before.
    const auto view = calendarTestsView(2026, 6, QSize(706, 332));
    const QList<QRectF> cells = view->calendarDayRects();
    ASSERT_EQ(cells.size(), 35);
    for (int row = 0; row < 5; ++row) {
        // The first cell starts at 33, one point below the 32-point band, so a gap lies above the
        // first row too. That makes 5 gaps and 5 x 59 = 295 points, together the 300.
        EXPECT_EQ(cells.at(row * 7).top(), 33 + 60 * row);
        EXPECT_EQ(cells.at(row * 7).height(), 59);
    }
    // Across there are gaps just between the columns: 7 x 100 + 6 = 706, with none at the left or
    // right edge.
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(cells.at(column).width(), 100);
    // 703 less 6 gaps leaves 697 = 7 x 99 + 4. The 4 points left over go one each to the first
    // four columns, so widths stay whole and the grid still fills the view.
    view->resize(703, 332);
    const QList<QRectF> narrower = view->calendarDayRects();
    ASSERT_EQ(narrower.size(), 35);
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(narrower.at(column).width(), column < 4 ? 100 : 99);
    // Smaller than its gaps: nothing below zero.
    view->resize(3, 34);
    for (const QRectF& cell : view->calendarDayRects()) {
        EXPECT_GE(cell.width(), 0);
        EXPECT_GE(cell.height(), 0);
    }
    // A cell with no height has room for no rows, and the count must come out as 0 rather than
    // negative.
    EXPECT_EQ(view->numberOfTransactionSummariesPerDay(), 0);
}

// The sign of the amount picks the setter; zero goes to the positive side. The title doubles as
// the identifier, so rows of one day need different titles to be told apart.
ORVCalendarViewTransactionSummaryRef calendarTestsSummary(const QString& title, qint64 type, const orv::Date& date, const char* amount)
{
    auto summary = std::make_shared<ORVCalendarViewTransactionSummary>();
    summary->title = title;
    summary->type = type;
    summary->date = date;
    summary->identifier = title;
    summary->setCurrencyInfo(calendarTestsDollars());
    if (reporttest::dec(amount).sign() < 0)
        summary->setNegativeAmount(reporttest::dec(amount));
    else
        summary->setPositiveAmount(reporttest::dec(amount));
    return summary;
}

// A day with the reminders and regular summaries given.
ORVCalendarTransactionSummariesByDate calendarTestsDayOf(const orv::Date& date, int reminders, int regular)
{
    // The regular rows go in first, so element 0 is a posted row and the last one a reminder
    // whenever both kinds are asked for. The click test relies on this order, and on -10 for
    // posted rows and -20 for reminders.
    QList<ORVCalendarViewTransactionSummaryRef> summaries;
    for (int index = 0; index < regular; ++index)
        summaries.append(calendarTestsSummary(QStringLiteral("Posted %1").arg(index), 0, date, "-10"));
    for (int index = 0; index < reminders; ++index)
        summaries.append(calendarTestsSummary(QStringLiteral("Reminder %1").arg(index), 1, date, "-20"));
    return {{date, summaries}};
}

// A row counts as drawn when it has a place in the view. The places are filled in by painting, so
// the view has to be painted before this is called; until then the count is 0.
int calendarTestsDrawn(const QList<ORVCalendarViewTransactionSummaryRef>& summaries, qint64 type)
{
    int drawn = 0;
    for (const auto& summary : summaries)
        drawn += summary->type == type && !summary->positionInView.isEmpty();
    return drawn;
}

TEST(CalendarViewTests, RowsAreSplitBetweenRemindersAndTheOthers)
{
    // What does not fit gives up a row to an overflow line. With 3 rows, 1 reminder and 5 regular
    // ones show 1 of each, and the third row stands for the other 4. With an investment row only 2
    // rows are left, so 2 and 2 become two overflow lines and none is drawn itself.
    struct Case {
        int reminders;
        int regular;
        bool investment;
        int drawnReminders;
        int drawnRegular;
        int hiddenRegular;
        int hiddenReminders;
    };
    // A 102-point cell holds 3 rows.
    const Case cases[] = {{2, 1, false, 2, 1, 0, 0}, {0, 3, false, 0, 3, 0, 0}, {0, 4, false, 0, 2, 2, 0},
                          {5, 0, false, 2, 0, 0, 3}, {1, 5, false, 1, 1, 4, 0}, {2, 2, true, 0, 0, 2, 2}};
    // 18 June (Thursday) is within a week of now: its investment row is drawn.
    const orv::Date day = calendarTestsDay(2026, 6, 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reminders << ", " << c.regular << (c.investment ? " with investments" : ""));
        // Five weeks of 103 points, a 102-point cell and its gap, below the 32-point band. The
        // assertions that follow pin this, since the expected splits hold for exactly 3 rows.
        const auto view = calendarTestsView(2026, 6, QSize(706, 32 + 5 * 103));
        ASSERT_EQ(view->calendarDayRects().size(), 35);
        ASSERT_EQ(view->calendarDayRects().first().height(), 102);
        ASSERT_EQ(view->numberOfTransactionSummariesPerDay(), 3);
        // This map shares its summary objects with the view, so the places that painting writes
        // into them can be read back from here.
        const auto summaries = calendarTestsDayOf(day, c.reminders, c.regular);
        view->setTransactionSummariesByDate(summaries);
        if (c.investment) {
            auto change = std::make_shared<ORVCalendarViewInvestmentValueSummary>();
            change->amountChange = reporttest::dec("250");
            view->setInvestmentSummariesByDate({{day, change}});
        }
        (void)view->grab();
        // The grab above painted the view, which is what fills in the row places and overflow
        // areas read from here on.
        EXPECT_EQ(calendarTestsDrawn(summaries.value(day), 1), c.drawnReminders);
        EXPECT_EQ(calendarTestsDrawn(summaries.value(day), 0), c.drawnRegular);
        EXPECT_EQ(view->nonReminderOverflowSummaries(day).size(), c.hiddenRegular);
        EXPECT_EQ(view->reminderOverflowSummaries(day).size(), c.hiddenReminders);
        // An overflow area exists exactly when something of its kind is hidden, so a day that fits
        // has no empty line to click.
        EXPECT_EQ(view->nonReminderOverflowRect(day).isEmpty(), c.hiddenRegular == 0);
        EXPECT_EQ(view->reminderOverflowRect(day).isEmpty(), c.hiddenReminders == 0);
    }
}

TEST(CalendarViewTests, InvestmentRowsAreDrawnUpToAWeekAhead)
{
    const auto view = calendarTestsView(2026, 6);
    auto change = std::make_shared<ORVCalendarViewInvestmentValueSummary>();
    change->amountChange = reporttest::dec("250");
    change->fractionalAmountChange = reporttest::dec("0.05");
    // Now is 15 June: the 20th is 5 days ahead and gets its row, the 27th is 12 days ahead and
    // does not, although both carry the same change.
    const orv::Date near = calendarTestsDay(2026, 6, 20);
    const orv::Date far = calendarTestsDay(2026, 6, 27);
    view->setInvestmentSummariesByDate({{near, change}, {far, change}});
    (void)view->grab();
    EXPECT_FALSE(view->investmentRect(near).isEmpty());
    EXPECT_TRUE(view->investmentRect(far).isEmpty());
    // The tooltip joins the amount in the view's currency format with the fraction as a
    // percentage: 0.05 reads 5%.
    EXPECT_EQ(view->toolTipAtPoint(view->investmentRect(near).center()), QStringLiteral("$250.00 5%"));
}

// Records what the view reports, in order, so a test can check which kind of call came, for which
// row and with which area.
struct CalendarTestsDelegate : ORVCalendarViewDelegate {
    void calendarViewDidSelectTransactionSummary(ORVCalendarView*, const ORVCalendarViewTransactionSummaryRef& summary, const orv::Date&,
                                                 const QRectF& rect) override
    {
        calls.append({QStringLiteral("transaction"), summary, rect});
    }
    void calendarViewDidSelectReminderTransactionSummary(ORVCalendarView*, const ORVCalendarViewTransactionSummaryRef& summary,
                                                         const orv::Date&, const QRectF& rect) override
    {
        calls.append({QStringLiteral("reminder"), summary, rect});
    }
    // The summary is null when the call is for an overflow line or a whole day rather than for a
    // single row; the rectangle then is that line or the day's cell.
    struct Call {
        QString kind;
        ORVCalendarViewTransactionSummaryRef summary;
        QRectF rect;
    };
    QList<Call> calls;
};

TEST(CalendarViewTests, TooltipsClicksAndHoverFollowTheDrawnRows)
{
    const auto view = calendarTestsView(2026, 6, QSize(706, 32 + 5 * 103));
    const orv::Date day = calendarTestsDay(2026, 6, 1);
    // Elements 0 to 3 are posted rows and the last is the reminder. In a cell of 3 rows this draws
    // element 0, the reminder and one overflow line for the other three posted rows.
    auto summaries = calendarTestsDayOf(day, 1, 4);
    // A title that looks like markup must come back from the tooltip character for character.
    summaries[day][0]->title = QStringLiteral("<b>x</b>");
    summaries[day].last()->title = QStringLiteral("Rent");
    summaries[day].last()->setNegativeAmount(reporttest::dec("-1200"));
    view->setTransactionSummariesByDate(summaries);
    CalendarTestsDelegate delegate;
    view->setDelegate(&delegate);
    view->show();
    // Showing the window paints it later, from the event loop. The row places used below are empty
    // until then, so the test waits for one of them.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !summaries[day][0]->positionInView.isEmpty(); }));
    const auto rent = summaries[day].last();
    EXPECT_EQ(view->toolTipAtPoint(rent->positionInView.center()), QStringLiteral("Rent -$1,200.00"));
    EXPECT_EQ(view->toolTipAtPoint(summaries[day][0]->positionInView.center()), QStringLiteral("<b>x</b> -$10.00"));
    const QRectF overflow = view->nonReminderOverflowRect(day);
    ASSERT_FALSE(overflow.isEmpty());
    // The overflow line's tooltip lists the hidden rows one to a line, in their order, and leaves
    // out Posted 0, which is drawn.
    EXPECT_EQ(view->toolTipAtPoint(overflow.center()), QStringLiteral("Posted 1 -$10.00\nPosted 2 -$10.00\nPosted 3 -$10.00"));

    // Clicks: a row, the overflow row, the day number's band.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, rent->positionInView.center().toPoint());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, overflow.center().toPoint());
    // 8 points below the top of the cell is still the band of the day number, where no row lies.
    // This click must report nothing, hence the 2 calls expected after 3 clicks.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, (view->rectForDate(day).topLeft() + QPointF(30, 8)).toPoint());
    ASSERT_EQ(delegate.calls.size(), 2);
    EXPECT_EQ(delegate.calls[0].kind, QStringLiteral("reminder"));
    EXPECT_EQ(delegate.calls[0].summary, rent);
    EXPECT_EQ(delegate.calls[0].rect, rent->positionInView);
    EXPECT_EQ(delegate.calls[1].kind, QStringLiteral("transaction"));
    // A click on the overflow line names no single row, but passes the line's own area.
    EXPECT_FALSE(delegate.calls[1].summary);
    EXPECT_EQ(delegate.calls[1].rect, overflow);

    // Hover from a row of 1 June to a row of 3 June repaints those two cells only. What the clicks
    // asked to repaint is painted first (a paint of the whole view, then nothing pending).
    view->repaint();
    (void)view->takePaintedRegions();
    // The first move makes the row of 1 June the hovered one, the second leaves it for 3 June, so
    // both cells have a reason to be repainted.
    QTest::mouseMove(view.get(), summaries[day][0]->positionInView.center().toPoint());
    QTest::mouseMove(view.get(), (view->rectForDate(calendarTestsDay(2026, 6, 3)).topLeft() + QPointF(40, 30)).toPoint());
    const QRect firstCell = view->rectForDate(day).toAlignedRect();
    const QRect thirdCell = view->rectForDate(calendarTestsDay(2026, 6, 3)).toAlignedRect();
    // Regions are added up over several rounds of events, since the two cells may be painted in
    // separate passes and taking the regions can yield just part of them.
    QRegion all;
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        for (const QRegion& region : view->takePaintedRegions())
            all += region;
        return all.intersects(firstCell) && all.intersects(thirdCell);
    })) << "both hovered cells repainted";
    // Joining the painted area with the two cells must not make it larger than the two cells
    // joined by themselves, so nothing was painted outside the rectangle that spans them.
    EXPECT_EQ(all.boundingRect()
                  .united(view->rectForDate(day).toAlignedRect())
                  .united(view->rectForDate(calendarTestsDay(2026, 6, 3)).toAlignedRect()),
              view->rectForDate(day).toAlignedRect().united(view->rectForDate(calendarTestsDay(2026, 6, 3)).toAlignedRect()));
}

// The keyboard: the focus lands on today, the arrows move a day or a week and stop at the grid's
// edges, Return opens a day's reminders (else its other transactions) and nothing for an empty day.
TEST(CalendarViewTests, DaysTakeTheFocusAndTheArrowsAndReturnWorkThem)
{
    const auto view = calendarTestsView(2026, 6, QSize(706, 32 + 5 * 103));
    // These days lie next to each other, with the empty 22nd before them, so one press of the
    // right arrow leads from one case to the next. The 23rd has a reminder and a posted row, the
    // 24th has posted rows alone.
    const orv::Date withReminder = calendarTestsDay(2026, 6, 23);
    const orv::Date posted = calendarTestsDay(2026, 6, 24);
    auto summaries = calendarTestsDayOf(withReminder, 1, 1);
    summaries.insert(calendarTestsDayOf(posted, 0, 2));
    view->setTransactionSummariesByDate(summaries);
    CalendarTestsDelegate delegate;
    view->setDelegate(&delegate);
    view->show();
    // The window has to be active for the view to take the keyboard focus, and activation arrives
    // through the event loop, hence the wait below before keys are sent.
    view->activateWindow();
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return view->hasFocus(); }));
    EXPECT_EQ(calendarTestsDayText(view->focusedDate()), QStringLiteral("2026-06-15")) << "today first";

    // Each row gives the day after its key, starting from 15 June. Up from 1 June would be 25 May,
    // before the grid's first day 31 May, so the focus stays. Left still reaches 31 May, and a
    // second Left stays there.
    const struct {
        Qt::Key key;
        const char* day;
    } moves[] = {
        {Qt::Key_Right, "2026-06-16"}, {Qt::Key_Down, "2026-06-23"}, {Qt::Key_Left, "2026-06-22"},
        {Qt::Key_Up, "2026-06-15"},    {Qt::Key_Up, "2026-06-08"},   {Qt::Key_Up, "2026-06-01"},
        {Qt::Key_Up, "2026-06-01"},    {Qt::Key_Left, "2026-05-31"}, {Qt::Key_Left, "2026-05-31"},
    };
    for (const auto& move : moves) {
        QTest::keyClick(view.get(), move.key);
        EXPECT_EQ(calendarTestsDayText(view->focusedDate()), QString::fromLatin1(move.day)) << "after key " << move.key;
    }

    view->setFocusedDate(calendarTestsDay(2026, 6, 22));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(delegate.calls.isEmpty()) << "an empty day opens nothing";
    // Moves from the empty 22nd to the 23rd, and the next Right to the 24th. Return and Enter are
    // both used, so both keys have to open a day.
    QTest::keyClick(view.get(), Qt::Key_Right);
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Right);
    QTest::keyClick(view.get(), Qt::Key_Enter);
    ASSERT_EQ(delegate.calls.size(), 2);
    // The 23rd holds both kinds and reports its reminders; the 24th has none and falls back to its
    // other transactions.
    EXPECT_EQ(delegate.calls[0].kind, QStringLiteral("reminder"));
    EXPECT_FALSE(delegate.calls[0].summary) << "the whole day";
    // Opened by key, a day passes the rectangle of its whole cell, as no row was pointed at.
    EXPECT_EQ(delegate.calls[0].rect, view->rectForDate(withReminder));
    EXPECT_EQ(delegate.calls[1].kind, QStringLiteral("transaction"));
    EXPECT_EQ(delegate.calls[1].rect, view->rectForDate(posted));
    apptest::renderWidget(view.get(), QStringLiteral("Schedules/calendar-focused-day"));

    // Another month keeps no day outside its grid.
    view->setAnchorDate(calendarTestsDay(2026, 8, 1));
    // The focus was on 24 June, and August's grid begins on 26 July. Today, 15 June, is outside it
    // as well, so the focus goes to the first of the month.
    EXPECT_EQ(calendarTestsDayText(view->focusedDate()), QStringLiteral("2026-08-01"));
}

TEST(CalendarViewTests, ADayWithBothOverflowRowsShowsWhatFitsAndCountsTheRest)
{
    const auto view = calendarTestsView(2026, 6, QSize(760, 32 + 5 * 123));
    const orv::Date day = calendarTestsDay(2026, 6, 12);
    const auto summaries = calendarTestsDayOf(day, 5, 5);
    view->setTransactionSummariesByDate(summaries);
    // The day's total is handed in separately from its rows, which add up to 5 x -10 + 5 x -20 =
    // -150, so the -250 here is a figure of its own.
    ORVCalendarSupplementalAmountsByDate totals{{day, ORVCalendarTotal{reporttest::dec("-250"), {}}}};
    view->setSupplementalAmountsByDate(totals);
    // 123-point cells hold 4 rows: one of each kind and the two overflow rows.
    ASSERT_EQ(view->numberOfTransactionSummariesPerDay(), 4);
    // Rendering also paints the view, which the counts of drawn rows below depend on.
    apptest::renderWidget(view.get(), QStringLiteral("Schedules/calendar-both-overflow-rows"));
    // One of 5 is drawn for each kind, so 4 of each are left to the overflow lines.
    EXPECT_EQ(view->nonReminderOverflowSummaries(day).size(), 4);
    EXPECT_EQ(view->reminderOverflowSummaries(day).size(), 4);
    EXPECT_EQ(calendarTestsDrawn(summaries.value(day), 0), 1);
    EXPECT_EQ(calendarTestsDrawn(summaries.value(day), 1), 1);
}

// ---- The run ----

TEST(CalendarRunTests, SecurityTransactionsAreTitledWithTheirShares)
{
    // The run is fed directly, with null in place of the operation, so the titles are checked
    // without a book or an engine.
    auto run = std::make_shared<ORVCalendarSummaryRun>();
    ORVCalendarViewSummarySecurityTransaction trade;
    trade.securityName = QStringLiteral("ACME");
    trade.transactionTypeName = QStringLiteral("BUY");
    trade.numberOfShares = reporttest::dec("10");
    trade.lineItemIdentifier = QStringLiteral("L1");
    trade.forDate = calendarTestsDay(2026, 6, 2);
    run->processSecurityTransaction(nullptr, trade);
    // The same struct is changed and sent again. The first row must keep its "ACME 10", so the run
    // may not hold on to the struct passed in.
    trade.numberOfShares = std::nullopt;
    trade.lineItemIdentifier = QStringLiteral("L2");
    run->processSecurityTransaction(nullptr, trade);
    // Rows are collected under the date of the trade. Both trades share one date and so land in
    // one list, in the order they were processed.
    const auto day = run->collected().inProgressTransactionSummaries.value(trade.forDate);
    ASSERT_EQ(day.size(), 2);
    EXPECT_EQ(day[0]->title, QStringLiteral("ACME 10"));
    // Without a number of shares the title is the bare security name, with no trailing space.
    EXPECT_EQ(day[1]->title, QStringLiteral("ACME"));
    EXPECT_EQ(day[0]->type, ORVCalendarViewTransactionSummary::SecurityTransaction);
    EXPECT_EQ(day[0]->investmentTransactionTypeName, QStringLiteral("BUY"));
    // A new run of the operation starts from nothing.
    run->calendarViewSummaryOperationWillBeginProcessing(nullptr);
    EXPECT_TRUE(run->collected().inProgressTransactionSummaries.isEmpty());
    run->retire();
}

} // namespace
