// The budget page's periods: menu titles for every unit and boundary, spans that are exactly one
// fiscal unit (a boundary on the 31st included), stepping, weeks from the locale's first weekday,
// the rule kept in the item and the position of a date within a period.
#include "Budgets/Presenters/ORVBudgetPageState.h"
#include "Budgets/Presenters/ORVBudgetPeriods.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

// Pins down the date arithmetic behind the budget page with fixed dates, so no result depends on
// the day of the run. The helpers build dates and a calendar in UTC and turn spans into text, and
// the tests compare those texts with literals. Spans, steps, rules and titles come from
// ORVBudgetPeriods, while ORVBudgetPageState is taken through its property map and back. Spans are
// half-open: the end printed for one period is the first instant of the next. The tests share no
// state.
orv::Calendar budgetPeriodsCalendar(const QString& locale = QStringLiteral("en_US"))
{
    return orv::Calendar(QStringLiteral("UTC"), locale);
}

// Dates are built in UTC to match the calendar above. A local zone would shift midnight and move a
// date across a period's edge. The hour defaults to 0, so a plain day is its first instant.
orv::Date budgetPeriodsDay(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

// Prints hours and minutes as well as the day, so a boundary that slips off midnight fails the
// comparison even when the day is right.
std::string budgetPeriodsDayText(orv::Date date)
{
    return date.toQDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString();
}

std::string budgetPeriodsSpanText(const ORVBudgetPeriods::Span& span)
{
    return budgetPeriodsDayText(span.start) + " to " + budgetPeriodsDayText(span.end);
}

} // namespace

TEST(BudgetPeriodsTests, TitlesOfEveryUnitAndBoundary)
{
    const orv::Calendar calendar = budgetPeriodsCalendar();
    // A Saturday, the last day of an en_US week, so the week title must still run from Sunday 2/4
    // to this very day.
    const orv::Date tenthOfFebruary = budgetPeriodsDay(2024, 2, 10, 12);
    const ORVCAccountingFiscalBoundary january(1, 1);
    const ORVCAccountingFiscalBoundary july(7, 1);
    const ORVCAccountingFiscalBoundary april15(4, 15);
    // Produces the expected text for boundaries that are not on the first of a month. It takes the
    // exclusive end, which is why the end date is left out of the range: 15 January to 15 February
    // reads as ending on 2/14/24.
    auto intervalOf = [&](orv::Date start, orv::Date end) {
        ORVFDateIntervalFormatter formatter;
        formatter.setDateStyle(orv::DateIntervalFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateIntervalFormatter::Style::None);
        formatter.setIncludeEndDateInRange(false);
        formatter.setLocaleId(calendar.localeId());
        formatter.setCalendar(calendar);
        return formatter.stringFromDate(start, end);
    };
    struct Case {
        orv::CalendarUnit unit;
        ORVCAccountingFiscalBoundary boundary;
        QString title;
    };
    // The same February date changes its place with the boundary. From 1 July the quarters start
    // in July, October and January, so January to March is the 3rd, and the fiscal year is titled
    // by the year it ends in, 2024. From 15 April the quarter holding 10 February starts on 15
    // January, and the year on 15 April 2023. Such periods lose the month name or ordinal and show
    // an interval instead.
    const Case cases[] = {
        {orv::CalendarUnitWeekOfYear, january, QStringLiteral("Week - 2/4/24 to 2/10/24")},
        {orv::CalendarUnitMonth, january, QStringLiteral("Month - February 2024")},
        {orv::CalendarUnitQuarter, january, QStringLiteral("1st Quarter - Jan to Mar")},
        {orv::CalendarUnitYear, january, QStringLiteral("Year - Jan to Dec 2024")},
        {orv::CalendarUnitQuarter, july, QStringLiteral("3rd Quarter - Jan to Mar")},
        {orv::CalendarUnitYear, july, QStringLiteral("Year - Jul to Jun 2024")},
        {orv::CalendarUnitMonth, april15,
         QStringLiteral("Month - ") + intervalOf(budgetPeriodsDay(2024, 1, 15), budgetPeriodsDay(2024, 2, 15))},
        {orv::CalendarUnitQuarter, april15,
         QStringLiteral("Quarter - ") + intervalOf(budgetPeriodsDay(2024, 1, 15), budgetPeriodsDay(2024, 4, 15))},
        {orv::CalendarUnitYear, april15,
         QStringLiteral("Year - ") + intervalOf(budgetPeriodsDay(2023, 4, 15), budgetPeriodsDay(2024, 4, 15))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ORVBudgetPeriods::displayTitle(calendar, tenthOfFebruary, c.unit, c.boundary).toStdString(), c.title.toStdString());
    }
    // The interval text shows the day before the exclusive end.
    EXPECT_TRUE(intervalOf(budgetPeriodsDay(2024, 1, 15), budgetPeriodsDay(2024, 2, 15)).contains(QStringLiteral("2/14/24")));
    // A missing date yields this fixed text rather than an empty title.
    EXPECT_EQ(ORVBudgetPeriods::displayTitle(calendar, std::nullopt, orv::CalendarUnitMonth, january), QStringLiteral("Nil Date"));
}

TEST(BudgetPeriodsTests, EveryPeriodIsOneFiscalUnitAndSteppingMovesToTheNeighbouringOne)
{
    const orv::Calendar calendar = budgetPeriodsCalendar();
    // A boundary day that many months lack. Where a month has no 31st, the period starts on the
    // first of the following month, not on the short month's last day.
    const ORVCAccountingFiscalBoundary thirtyFirst(1, 31);
    const orv::Date reference = budgetPeriodsDay(2024, 2, 20);

    // February 2024 has 29 days, so the period that starts on 31 January runs on to 1 March.
    const auto february = ORVBudgetPeriods::spanHoldingDate(calendar, reference, orv::CalendarUnitMonth, thirtyFirst);
    EXPECT_EQ(budgetPeriodsSpanText(february), "2024-01-31 00:00 to 2024-03-01 00:00");
    // The reference date is kept as given and not pulled back to the start of the span.
    EXPECT_EQ(february.reference, reference);

    // Stepping moves both parts: the span to the adjoining one, which starts where the last ended,
    // and the reference by one month, from 20 February to 20 March. That day lies inside the new
    // span, so it stands.
    const auto march = ORVBudgetPeriods::stepped(calendar, february, orv::CalendarUnitMonth, thirtyFirst, 1);
    EXPECT_EQ(budgetPeriodsSpanText(march), "2024-03-01 00:00 to 2024-03-31 00:00");
    EXPECT_EQ(budgetPeriodsDayText(march.reference), "2024-03-20 00:00");
    const auto april = ORVBudgetPeriods::stepped(calendar, march, orv::CalendarUnitMonth, thirtyFirst, 1);
    EXPECT_EQ(budgetPeriodsSpanText(april), "2024-03-31 00:00 to 2024-05-01 00:00");
    // 20 April is inside the new period, so the reference date moved by one month as it stands.
    EXPECT_EQ(budgetPeriodsDayText(april.reference), "2024-04-20 00:00");

    // Going back from the span that starts on 31 January must end exactly there. December has a
    // 31st, so the start needs no shift.
    const auto december = ORVBudgetPeriods::stepped(calendar, february, orv::CalendarUnitMonth, thirtyFirst, -1);
    EXPECT_EQ(budgetPeriodsSpanText(december), "2023-12-31 00:00 to 2024-01-31 00:00");
    EXPECT_EQ(budgetPeriodsDayText(december.reference), "2024-01-20 00:00");

    // A reference date that the step leaves outside the new period becomes its start: 31 January
    // plus a month is 29 February, still before 1 March.
    const auto fromItsFirstDay =
        ORVBudgetPeriods::spanHoldingDate(calendar, budgetPeriodsDay(2024, 1, 31), orv::CalendarUnitMonth, thirtyFirst);
    EXPECT_EQ(budgetPeriodsSpanText(fromItsFirstDay), "2024-01-31 00:00 to 2024-03-01 00:00");
    const auto next = ORVBudgetPeriods::stepped(calendar, fromItsFirstDay, orv::CalendarUnitMonth, thirtyFirst, 1);
    EXPECT_EQ(budgetPeriodsSpanText(next), "2024-03-01 00:00 to 2024-03-31 00:00");
    EXPECT_EQ(budgetPeriodsDayText(next.reference), "2024-03-01 00:00");

    // A March month switched to quarters keeps its reference date.
    const ORVCAccountingFiscalBoundary january(1, 1);
    const auto quarter = ORVBudgetPeriods::spanHoldingDate(calendar, budgetPeriodsDay(2024, 3, 13), orv::CalendarUnitQuarter, january);
    EXPECT_EQ(budgetPeriodsSpanText(quarter), "2024-01-01 00:00 to 2024-04-01 00:00");
    EXPECT_EQ(budgetPeriodsDayText(quarter.reference), "2024-03-13 00:00");
    // 13 March comes before the 1 July boundary, so the fiscal year holding it began in the
    // previous calendar year.
    const auto year = ORVBudgetPeriods::spanHoldingDate(calendar, budgetPeriodsDay(2024, 3, 13), orv::CalendarUnitYear,
                                                        ORVCAccountingFiscalBoundary(7, 1));
    EXPECT_EQ(budgetPeriodsSpanText(year), "2023-07-01 00:00 to 2024-07-01 00:00");
}

TEST(BudgetPeriodsTests, AWeekStartsOnTheLocalesFirstWeekdayAndLastsSevenDays)
{
    const ORVCAccountingFiscalBoundary january(1, 1);
    const orv::Date wednesday = budgetPeriodsDay(2024, 3, 13, 9);
    // Weekdays are numbered from Sunday as 1. For Wednesday 13 March the en_GB week goes back to
    // Monday the 11th, weekday 2, and the en_US week to Sunday the 10th, weekday 1.
    const struct {
        const char* locale;
        const char* span;
        qint64 weekday;
    } cases[] = {
        {"en_GB", "2024-03-11 00:00 to 2024-03-18 00:00", 2},
        {"en_US", "2024-03-10 00:00 to 2024-03-17 00:00", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const orv::Calendar calendar = budgetPeriodsCalendar(QString::fromLatin1(c.locale));
        const auto week = ORVBudgetPeriods::spanHoldingDate(calendar, wednesday, orv::CalendarUnitWeekOfYear, january);
        EXPECT_EQ(budgetPeriodsSpanText(week), c.span);
        const auto rule = ORVBudgetPeriods::ruleForUnit(orv::CalendarUnitWeekOfYear, january, calendar);
        // These two stop the test on failure, because the line after them reads the first element
        // of the optional list.
        ASSERT_TRUE(rule.daysOfTheWeek());
        ASSERT_EQ(rule.daysOfTheWeek()->size(), 1);
        EXPECT_EQ(rule.daysOfTheWeek()->first().dayOfTheWeek(), c.weekday);
    }
}

TEST(BudgetPeriodsTests, RulesAndIndexesOfTheFourUnits)
{
    const orv::Calendar calendar = budgetPeriodsCalendar();
    const ORVCAccountingFiscalBoundary boundary(7, 15);
    const auto year = ORVBudgetPeriods::ruleForUnit(orv::CalendarUnitYear, boundary, calendar);
    // Frequencies are compared as plain numbers, so renumbering them fails here. The same numbers
    // are turned back into menu indexes further down.
    EXPECT_EQ(year.frequency(), 4);
    EXPECT_EQ(year.daysOfTheMonth(), ORVFDateRecurrenceRule::NumberList{15});
    EXPECT_EQ(year.monthsOfTheYear(), ORVFDateRecurrenceRule::NumberList{7});
    const auto month = ORVBudgetPeriods::ruleForUnit(orv::CalendarUnitMonth, boundary, calendar);
    EXPECT_EQ(month.frequency(), 8);
    EXPECT_EQ(month.daysOfTheMonth(), ORVFDateRecurrenceRule::NumberList{15});
    // A monthly rule names a day but no month, which lets it recur in every month. The yearly rule
    // needs both, 15 and 7.
    EXPECT_FALSE(month.monthsOfTheYear());
    EXPECT_EQ(ORVBudgetPeriods::ruleForUnit(orv::CalendarUnitQuarter, boundary, calendar).frequency(), 2048);

    // Not a one-to-one mapping: 16 gives the same index as 8, the frequency of the monthly rule.
    const struct {
        qint64 frequency;
        qint64 index;
    } restored[] = {{4, 3}, {2048, 2}, {8192, 0}, {8, 1}, {16, 1}};
    for (const auto& r : restored)
        EXPECT_EQ(ORVBudgetPeriods::indexForRuleFrequency(r.frequency), r.index) << r.frequency;
    EXPECT_EQ(ORVBudgetPeriods::unitForIndex(0), orv::CalendarUnitWeekOfYear);
    EXPECT_EQ(ORVBudgetPeriods::unitForIndex(2), orv::CalendarUnitQuarter);
    EXPECT_EQ(ORVBudgetPeriods::unitForIndex(3), orv::CalendarUnitYear);
    // An index beyond the four units falls back to the month.
    EXPECT_EQ(ORVBudgetPeriods::unitForIndex(7), orv::CalendarUnitMonth);
}

TEST(BudgetPeriodsTests, FractionOfThePeriodRunsToTheFirstInstantOfItsLastDay)
{
    const orv::Date start = budgetPeriodsDay(2024, 3, 1);
    const orv::Date end = budgetPeriodsDay(2024, 4, 1);
    // The divisor reaches from the start to the last day's first instant, 1 to 31 March, which is
    // 30 days. The 16th is 15 days in, hence 0.5, and the 31st already gives 1.
    EXPECT_DOUBLE_EQ(ORVBudgetPeriods::fractionCompleteForDate(start, end, budgetPeriodsDay(2024, 3, 16)), 0.5);
    EXPECT_DOUBLE_EQ(ORVBudgetPeriods::fractionCompleteForDate(start, end, start), 0);
    EXPECT_DOUBLE_EQ(ORVBudgetPeriods::fractionCompleteForDate(start, end, budgetPeriodsDay(2024, 3, 31)), 1);
    // In a one-day period the first and last day coincide, so the divisor would be zero. The
    // result is then -1, which callers must tell apart from a real fraction.
    EXPECT_DOUBLE_EQ(ORVBudgetPeriods::fractionCompleteForDate(start, budgetPeriodsDay(2024, 3, 2), start), -1);
}

TEST(BudgetPeriodsTests, ThePageStateTravelsInItsItemAndForeignRuleDataIsDropped)
{
    const orv::Date start = budgetPeriodsDay(2026, 1, 1);
    const orv::Date reference = budgetPeriodsDay(2026, 2, 10);
    ORVBudgetPageState shown;
    shown.budgetID = QStringLiteral("budget-1");
    shown.startDate = start;
    shown.referenceDate = reference;
    shown.recurrenceRule = ORVBudgetPeriods::ruleForUnit(orv::CalendarUnitQuarter, ORVCAccountingFiscalBoundary(), budgetPeriodsCalendar());
    const QVariantMap properties = shown.properties();
    // An unset account is left out of the map altogether. The presence of an account is what makes
    // a page a details page, as the checks below show.
    EXPECT_FALSE(properties.contains(ORVDisplayableItemBudgetDetailsAccountIDKey));

    ORVBudgetPageState restored;
    restored.restoreFromProperties(properties);
    // The index was never set on either state. It is worked out from the restored rule, replacing
    // the default of months.
    EXPECT_EQ(restored.displayIntervalIndex, ORVBudgetPeriods::Quarter);
    ASSERT_TRUE(restored.recurrenceRule);
    EXPECT_EQ(*restored.recurrenceRule, *shown.recurrenceRule);
    EXPECT_EQ(restored.startDate, start);
    EXPECT_EQ(restored.referenceDate, reference);
    EXPECT_EQ(restored.budgetID, QStringLiteral("budget-1"));
    EXPECT_FALSE(restored.isDetails());

    // Without a rule the index stays; a page never shown is on months.
    ORVBudgetPageState weekly;
    weekly.displayIntervalIndex = ORVBudgetPeriods::Week;
    weekly.restoreFromProperties({{ORVDisplayableItemBudgetDetailsBudgetIDKey, QStringLiteral("budget-1")},
                                  {ORVDisplayableItemBudgetDetailsAccountIDKey, QStringLiteral("groceries")}});
    EXPECT_EQ(weekly.displayIntervalIndex, ORVBudgetPeriods::Week);
    EXPECT_TRUE(weekly.isDetails());
    EXPECT_FALSE(weekly.referenceDate);
    EXPECT_EQ(ORVBudgetPageState().displayIntervalIndex, ORVBudgetPeriods::Month);

    // Data of another class, or no archive at all, leaves the page on its defaults.
    const orv::CodingRef foreign = std::make_shared<ORVFDateRecurrenceDayOfWeek>(2);
    const QByteArray foreignData = orv::KeyedArchiver::archivedData(QVariant::fromValue(foreign), orv::PropertyListFormat::Binary);
    // Empty data would be refused for another reason, and the loop below would then prove nothing
    // about the class.
    ASSERT_FALSE(foreignData.isEmpty());
    for (const QByteArray& data : {foreignData, QByteArray("not an archive")}) {
        EXPECT_FALSE(ORVBudgetPageState::ruleFromArchivedData(data));
        ORVBudgetPageState page;
        page.restoreFromProperties({{ORVDisplayableItemBudgetDetailsRecurrenceRuleDataKey, data}});
        EXPECT_FALSE(page.recurrenceRule);
        EXPECT_EQ(page.displayIntervalIndex, ORVBudgetPeriods::Month);
    }
}

TEST(BudgetPeriodsTests, MenuTitlesAndDatesBeforeTheEndOfToday)
{
    // Not const, unlike the calendars in the other tests, because its current time is set further
    // down.
    orv::Calendar calendar = budgetPeriodsCalendar();
    // The titles come in index order: week 0, quarter 2 and year 3, with the month between. The
    // default boundary gives the same texts as 1 January.
    const QStringList titles = ORVBudgetPeriods::menuTitles(calendar, budgetPeriodsDay(2024, 2, 10), ORVCAccountingFiscalBoundary());
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Week - 2/4/24 to 2/10/24"), QStringLiteral("Month - February 2024"),
                           QStringLiteral("1st Quarter - Jan to Mar"), QStringLiteral("Year - Jan to Dec 2024")}));

    // Fixes the current time at noon, so the checks can tell the end of the day from the present
    // moment: 23:00 is later than now and still passes, while midnight of the 17th does not.
    calendar.setNow(budgetPeriodsDay(2026, 3, 16, 12));
    EXPECT_TRUE(ORVBudgetPeriods::isBeforeEndOfToday(calendar, budgetPeriodsDay(2026, 3, 1)));
    EXPECT_TRUE(ORVBudgetPeriods::isBeforeEndOfToday(calendar, budgetPeriodsDay(2026, 3, 16, 23)));
    EXPECT_FALSE(ORVBudgetPeriods::isBeforeEndOfToday(calendar, budgetPeriodsDay(2026, 3, 17)));
    EXPECT_FALSE(ORVBudgetPeriods::isBeforeEndOfToday(calendar, budgetPeriodsDay(2026, 4, 1)));
}
