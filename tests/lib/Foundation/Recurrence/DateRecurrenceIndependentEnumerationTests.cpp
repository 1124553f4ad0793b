// Rules enumerated beside a plain day-by-day walk over calendar dates that knows only what a rule
// means: a day is an occurrence when it matches the rule's lists and lies in one of its periods.
// A period is one unit (a day, seven days, a month, a year; a year for quarterly rules with month
// lists) ending at the reference date moved by (anchor index - interval) units and then by a
// whole number of intervals; a rule without lists occurs on those ends themselves. The walk uses
// QDate arithmetic only, never the calendar searches of the enumeration.

#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDate>

#include "support/TestDates.h"
#include <gtest/gtest.h>

#include <optional>

using Rule = ORVFDateRecurrenceRule;
using Day = ORVFDateRecurrenceDayOfWeek;
using End = ORVFDateRecurrenceEnd;

namespace {

constexpr qint64 Daily = orv::CalendarUnitDay;
constexpr qint64 Weekly = orv::CalendarUnitWeekOfYear;
constexpr qint64 Monthly = orv::CalendarUnitMonth;
constexpr qint64 Quarterly = orv::CalendarUnitQuarter;
constexpr qint64 Yearly = orv::CalendarUnitYear;

// What a rule means, written out over QDate.
class PlainRule {
public:
    explicit PlainRule(const Rule& rule) : m_rule(rule) {}

    // Weeks of the year and set positions are not looked at, so a rule that uses them cannot be
    // judged by this walk and has no place in the table.
    bool hasLists() const
    {
        return m_rule.monthsOfTheYear() || m_rule.daysOfTheYear() || m_rule.daysOfTheMonth() || m_rule.daysOfTheWeek();
    }

    // Each present list must hold a value that the day matches.
    bool matches(QDate d) const
    {
        // An absent list passes every day, a present one needs a single matching value. The lists
        // are then joined with &&, so BYMONTH=2 with BYMONTHDAY=29 accepts just the leap day.
        const auto anyOf = [](const auto& list, const auto& test) { return !list || std::any_of(list->begin(), list->end(), test); };
        const bool quarterly = m_rule.frequency() == Quarterly;
        // Comparing remainders makes month 0 and month 12 both December (0 % 12 == 12 % 12). For
        // quarterly rules the month counts within the quarter: 2 matches February, May, August and
        // November, as each leaves 2 when divided by 3.
        return anyOf(m_rule.monthsOfTheYear(), [&](qint64 m) { return quarterly ? m % 3 == d.month() % 3 : m % 12 == d.month() % 12; })
            && anyOf(m_rule.daysOfTheYear(), [&](qint64 n) { return countedDay(n, d.dayOfYear(), d.daysInYear()); })
            && anyOf(m_rule.daysOfTheMonth(), [&](qint64 n) { return countedDay(n, d.day(), d.daysInMonth()); })
            && anyOf(m_rule.daysOfTheWeek(), [&](const Day& w) { return matchesWeekday(w, d); });
    }

    // The date `count` units after the base (before it when negative).
    QDate plusUnits(QDate base, qint64 count) const
    {
        // QDate cuts month and year steps to the length of the target month, so callers pass the
        // fixed origin and a total count. Stepping from end to end would lose the day: 31 January,
        // 29 February, 29 March instead of 31 March.
        switch (m_rule.frequency()) {
        case Daily:
            return base.addDays(count);
        case Weekly:
            return base.addDays(7 * count);
        case Monthly:
            return base.addMonths(int(count));
        case Quarterly:
            return base.addMonths(int(count * (hasLists() ? 12 : 3)));
        default:
            return base.addYears(int(count));
        }
    }

    // The point from which period ends are counted. A monthly rule read with INTERVAL=2 has anchor
    // index 1 and shift -1, so from 2024-02-05 it starts at 2024-01-05 and ends follow on 5 March,
    // 5 May and so on. When anchor index and interval are equal, the reference itself is an end.
    QDate origin(QDate reference) const
    {
        const qint64 shift = m_rule.anchorIndex() - m_rule.interval();
        // The anchor moves a quarterly rule by quarters even when its periods are years.
        return m_rule.frequency() == Quarterly ? reference.addMonths(int(3 * shift)) : plusUnits(reference, shift);
    }

    // Whether the day lies in a period (with lists) or is a period's end (without).
    bool isOccurrence(QDate origin, QDate d) const
    {
        const qint64 interval = m_rule.interval();
        // An estimate: the division truncates toward zero and the month counts ignore the day.
        // Trying two ends on either side absorbs the error without going through every period.
        const qint64 near = roughUnitsBetween(origin, d) / interval;
        for (qint64 s = near - 2; s <= near + 2; ++s) {
            const QDate end = plusUnits(origin, s * interval);
            // The period excludes its start and includes its end, so neighbours share no day; with
            // an interval above 1 just the last unit of each interval counts. The start is counted
            // from the origin too: from 31 January the third monthly end is 30 April and its start
            // 31 March, whereas 30 April less one month is 30 March and would take 31 March in
            // twice.
            if (!hasLists() ? d == end : (plusUnits(origin, s * interval - 1) < d && d <= end && matches(d)))
                return true;
        }
        return false;
    }

private:
    // A negative number counts from the end: position 29 of 29 gives 29 - 29 + 1 = 1, which is -1.
    // Zero matches nothing, since the distance from the end is at least 1.
    static bool countedDay(qint64 n, int position, int length) { return n > 0 ? position == n : length - position + 1 == -n; }

    bool matchesWeekday(const Day& w, QDate d) const
    {
        if (d.dayOfWeek() % 7 + 1 != w.dayOfTheWeek()) // QDate counts Monday 1 ... Sunday 7
            return false;
        const qint64 n = w.weekNumber();
        if (n == 0 || m_rule.frequency() == Weekly)
            return true;
        // Ordinals count within the month whatever the frequency. 9 January 2024 gives 8 / 7 + 1 =
        // 2, the second Tuesday; 26 January gives (31 - 26) / 7 + 1 = 1 from the end, the last
        // Friday.
        return n > 0 ? (d.day() - 1) / 7 + 1 == n : (d.daysInMonth() - d.day()) / 7 + 1 == -n;
    }

    // The units have to agree with those of plusUnits, above all the 12 or 3 months of quarterly
    // rules, or the estimate drifts further off with distance from the origin.
    qint64 roughUnitsBetween(QDate from, QDate to) const
    {
        const qint64 months = (to.year() - from.year()) * 12 + (to.month() - from.month());
        switch (m_rule.frequency()) {
        case Daily:
            return from.daysTo(to);
        case Weekly:
            return from.daysTo(to) / 7;
        case Monthly:
            return months;
        case Quarterly:
            return months / (hasLists() ? 12 : 3);
        default:
            return to.year() - from.year();
        }
    }

    const Rule& m_rule;
};

// Occurrences walking day by day from the reference date: after it going forward, at or before it
// going backwards, until `limit` are found, an end stops the walk, or a century has passed.
QList<QDate> walkedOccurrences(const Rule& rule, QDate reference, bool backwards, int limit, std::optional<QDate> until = {},
                               std::optional<int> count = {})
{
    const PlainRule plain(rule);
    const QDate origin = plain.origin(reference);
    QList<QDate> found;
    const int wanted = count ? std::min(*count, limit) : limit;
    // A rule with too few matches makes the walk run out after about a hundred years and return a
    // short list, so a caller that needs a full one has to check its size.
    for (QDate d = backwards ? reference : reference.addDays(1); found.size() < wanted && std::abs(reference.daysTo(d)) < 100 * 366;
         d = d.addDays(backwards ? -1 : 1)) {
        // Tested before the day is added, which makes the end date exclusive in both directions.
        if (until && (backwards ? d <= *until : d >= *until))
            break;
        if (plain.isOccurrence(origin, d))
            found.append(d);
    }
    return found;
}

QDate iso(const char* text)
{
    return QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
}

Rule parsed(const char* rrule)
{
    return Rule::dateRecurrenceRuleFromICalendarString(QString::fromUtf8(rrule)).value();
}

QString shown(const QList<QDate>& dates)
{
    QStringList texts;
    for (const QDate& d : dates)
        texts << d.toString(Qt::ISODate);
    return texts.join(u' ');
}

struct NamedRule {
    const char* name;
    Rule rule;
};

class IndependentEnumeration : public ::testing::TestWithParam<const char*> {
protected:
    // The test parameter is the time zone, and gtest sets it before the fixture is built, so a
    // member initialiser may read it.
    orv::Calendar calendar{QString::fromUtf8(GetParam()), QStringLiteral("en_US")};

    orv::Date date(QDate d) const { return orvtest::dateFromFields(calendar, d.year(), d.month(), d.day()); }

    // Brings an enumerated moment back to a calendar day in the tested zone. The walk knows no
    // time zone, so a result that slipped over midnight at a clock change shows up as a different
    // day.
    QDate day(orv::Date d) const
    {
        const orv::DateComponents c = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, d);
        return QDate(int(c.year), int(c.month), int(c.day));
    }

    QList<QDate> enumerated(const Rule& rule, QDate reference, bool backwards, int limit, const End* end = nullptr) const
    {
        QList<QDate> found;
        if (limit == 0)
            return found;
        rule.enumerateDatesForCalendar(calendar, date(reference), end, backwards, [&](orv::Date d, quint64, bool& stop) {
            found.append(day(d));
            stop = found.size() >= limit;
        });
        return found;
    }
};

const QList<NamedRule>& tableOfRules()
{
    // A new row needs at least six occurrences within a hundred years of each reference, in both
    // directions, or the size assertion fails. Anchor index 0 is normalised to the interval, so
    // the first period ends one full interval after the reference; a parsed rule has its first
    // period right after the reference.
    static const QList<NamedRule> rules = {
        {"daily", parsed("RRULE:FREQ=DAILY")},
        {"every third day", parsed("RRULE:FREQ=DAILY;INTERVAL=3")},
        {"daily on Mondays and Wednesdays", parsed("RRULE:FREQ=DAILY;BYDAY=MO,WE")},
        {"every other day on the 1st and 15th", parsed("RRULE:FREQ=DAILY;INTERVAL=2;BYMONTHDAY=1,15")},
        {"every two weeks, no lists", Rule(Weekly, 2)},
        {"weekly on Tuesday and Saturday", parsed("RRULE:FREQ=WEEKLY;BYDAY=TU,SA")},
        {"every two weeks on Monday and Friday", parsed("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR")},
        {"every three weeks on Sunday", parsed("RRULE:FREQ=WEEKLY;INTERVAL=3;BYDAY=SU")},
        {"monthly, no lists", Rule(Monthly, 1)},
        {"every third month, no lists", parsed("RRULE:FREQ=MONTHLY;INTERVAL=3")},
        {"monthly on the 31st", parsed("RRULE:FREQ=MONTHLY;BYMONTHDAY=31")},
        {"every other month on the 31st", parsed("RRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31")},
        {"monthly on the 29th", parsed("RRULE:FREQ=MONTHLY;BYMONTHDAY=29")},
        {"every third month on the first and last day", parsed("RRULE:FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=1,-1")},
        {"twice a month, 15th and last day", Rule(Monthly, 1, 0, false, {}, {15, -1}, {}, {}, {}, {})},
        {"last Friday", parsed("RRULE:FREQ=MONTHLY;BYDAY=-1FR")},
        {"second Tuesday", parsed("RRULE:FREQ=MONTHLY;BYDAY=2TU")},
        {"first Monday", parsed("RRULE:FREQ=MONTHLY;BYDAY=1MO")},
        {"fifth Sunday", parsed("RRULE:FREQ=MONTHLY;BYDAY=5SU")},
        {"second-last Wednesday and third Thursday", parsed("RRULE:FREQ=MONTHLY;BYDAY=-2WE,3TH")},
        {"every other month on the last Friday", parsed("RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR")},
        {"every third month on the first Monday", parsed("RRULE:FREQ=MONTHLY;INTERVAL=3;BYDAY=1MO")},
        {"monthly on Mondays", parsed("RRULE:FREQ=MONTHLY;BYDAY=MO")},
        {"every two months, anchor at the interval", Rule(Monthly, 2, 0, false, {}, {10, 20}, {}, {}, {}, {})},
        {"quarterly, no lists", Rule(Quarterly, 1)},
        {"every other quarter, no lists", Rule(Quarterly, 2)},
        {"quarter ends", Rule(Quarterly, 1, 1, false, {}, {-1}, {3}, {}, {}, {})},
        {"quarterly on the 15th of the second month", Rule(Quarterly, 1, 1, false, {}, {15}, {2}, {}, {}, {})},
        {"yearly, no lists", Rule(Yearly, 1)},
        {"leap day", parsed("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29")},
        {"leap day every third year", parsed("RRULE:FREQ=YEARLY;INTERVAL=3;BYMONTH=2;BYMONTHDAY=29")},
        {"fourth Thursday of November every other year", parsed("RRULE:FREQ=YEARLY;INTERVAL=2;BYMONTH=11;BYDAY=4TH")},
        {"last Monday of May", parsed("RRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO")},
        {"31st of January and July", parsed("RRULE:FREQ=YEARLY;BYMONTH=1,7;BYMONTHDAY=31")},
        {"days 1 and 183 of the year", parsed("RRULE:FREQ=YEARLY;BYYEARDAY=1,183")},
        {"days 100 and 282 of the year", parsed("RRULE:FREQ=YEARLY;BYYEARDAY=100,282")},
        {"day 60 and the last day of the year", parsed("RRULE:FREQ=YEARLY;BYYEARDAY=60,-1")},
        {"day 366 every other year", parsed("RRULE:FREQ=YEARLY;INTERVAL=2;BYYEARDAY=366")},
        {"last day of December (month 0)", Rule(Yearly, 1, 1, false, {}, {-1}, {0}, {}, {}, {})},
    };
    return rules;
}

// Some of these are occurrences themselves, such as 2024-02-23, a last Friday, and 2020-08-11, a
// second Tuesday: forward results must leave them out. 2024-02-29 and 2023-12-31 make steps run
// into shorter months, and on 2024-03-10 clocks go forward in Los Angeles.
const char* const references[] = {"2024-01-23", "2024-02-23", "2024-02-29", "2020-08-11", "2023-12-31", "2024-03-10", "2024-01-01"};

} // namespace

TEST_P(IndependentEnumeration, BothDirectionsMatchTheDayByDayWalk)
{
    for (const NamedRule& named : tableOfRules()) {
        for (const char* reference : references) {
            for (const bool backwards : {false, true}) {
                const QList<QDate> expected = walkedOccurrences(named.rule, iso(reference), backwards, 6);
                // Without this check two equally short lists would compare equal and the row would
                // prove little.
                ASSERT_EQ(expected.size(), 6) << named.name << " from " << reference << ": a century holds six";
                EXPECT_EQ(shown(enumerated(named.rule, iso(reference), backwards, 6)), shown(expected))
                    << named.name << (backwards ? " backwards" : " forward") << " from " << reference;
            }
        }
    }
}

TEST_P(IndependentEnumeration, NothingFallsBetweenTheBoundingDates)
{
    for (const NamedRule& named : tableOfRules()) {
        for (const char* reference : references) {
            const QList<orv::Date> bounds = named.rule.boundingDatesForReferenceDate(date(iso(reference)), calendar);
            ASSERT_EQ(bounds.size(), 2) << named.name << " from " << reference;
            // The lower bound may be the reference itself, the upper one may not, so one step of
            // the backward walk and one of the forward walk give the expected pair.
            EXPECT_EQ(
                shown({day(bounds[0]), day(bounds[1])}),
                shown(walkedOccurrences(named.rule, iso(reference), true, 1) + walkedOccurrences(named.rule, iso(reference), false, 1)))
                << named.name << " from " << reference;
        }
    }
}

TEST_P(IndependentEnumeration, EndsByDateAndByCount)
{
    const QDate reference = iso("2024-02-23");
    for (const NamedRule& named : tableOfRules()) {
        for (const bool backwards : {false, true}) {
            // The end date is the fourth occurrence: it is not delivered itself.
            const QList<QDate> four = walkedOccurrences(named.rule, reference, backwards, 4);
            ASSERT_EQ(four.size(), 4) << named.name;
            const End byDate = End::withEndDate(date(four.back()));
            EXPECT_EQ(shown(enumerated(named.rule, reference, backwards, 100, &byDate)),
                      shown(walkedOccurrences(named.rule, reference, backwards, 100, four.back())))
                << named.name << (backwards ? " backwards" : " forward") << " until " << qPrintable(shown({four.back()}));
            for (const int count : {0, 1, 3}) {
                const End byCount = End::withOccurrenceCount(quint64(count));
                EXPECT_EQ(shown(enumerated(named.rule, reference, backwards, 100, &byCount)),
                          shown(walkedOccurrences(named.rule, reference, backwards, 100, std::nullopt, count)))
                    << named.name << (backwards ? " backwards" : " forward") << " count " << count;
            }
        }
    }
}

// A zone west of UTC and one east of it with summer time in the other half of the year.
INSTANTIATE_TEST_SUITE_P(TimeZones, IndependentEnumeration, ::testing::Values("America/Los_Angeles", "Pacific/Auckland"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // gtest allows letters, digits and underscores in these names, so the
                             // slash has to go. The part before it must differ between the zones:
                             // a second America/ zone would repeat the name America.
                             return std::string(info.param).substr(0, std::string(info.param).find('/'));
                         });

// The cases that were wrong before, each with its dates written out.
class RecurrenceCases : public IndependentEnumeration {};

TEST_P(RecurrenceCases, ForwardNeverReachesBackToTheReferenceDate)
{
    // The origin is 2024-01-05 and the periods end on 5 March, 5 May, 5 July and 5 September. The
    // first three hold the ends of February, April and June but no 31st; the last one starts on 6
    // August and holds the 31st.
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31"), iso("2024-02-05"), false, 1)), "2024-08-31");
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR"), iso("2024-02-23"), false, 2)), "2024-04-26 2024-06-28");
    // 23 February is a last Friday, but it lies in the month from 23 January that the interval
    // skips. The period ending on 23 January holds 29 December.
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR"), iso("2024-02-23"), true, 1)), "2023-12-29");
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=YEARLY;INTERVAL=3;BYMONTH=2;BYMONTHDAY=29"), iso("2024-03-10"), false, 1)), "2028-02-29");
}

TEST_P(RecurrenceCases, WeekdayOrdinalsKeepEveryMonth)
{
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;BYDAY=-1FR"), iso("2024-01-23"), false, 3)), "2024-01-26 2024-02-23 2024-03-29");
    // Periods run from the 11th to the 11th, so their number of matches varies: the one to 11
    // October holds no second Tuesday, the next holds 13 October and 10 November. Taking one match
    // per period would drop a date.
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;BYDAY=2TU"), iso("2020-08-11"), false, 3)), "2020-09-08 2020-10-13 2020-11-10");
    EXPECT_EQ(shown(enumerated(parsed("RRULE:FREQ=MONTHLY;BYDAY=1MO"), iso("2024-01-01"), false, 6)),
              "2024-02-05 2024-03-04 2024-04-01 2024-05-06 2024-06-03 2024-07-01");
}

TEST_P(RecurrenceCases, SemiAnnualPaymentsOnDaysOfTheYear)
{
    // Without arguments the payments fall on days 1 and 183 of the year. Day 183 is 1 July in the
    // leap year 2024 and 2 July in 2025.
    EXPECT_EQ(shown(enumerated(scheduleForSemiAnnualPayments(std::nullopt, std::nullopt), iso("2023-12-15"), false, 4)),
              "2024-01-01 2024-07-01 2025-01-01 2025-07-02");
    EXPECT_EQ(shown(enumerated(scheduleForSemiAnnualPayments(100, 282), iso("2024-01-01"), false, 4)),
              "2024-04-09 2024-10-08 2025-04-10 2025-10-09");
    // When just the first day is given, the second payment falls on the last day of the year: day
    // 366 in 2024, day 365 in 2023.
    EXPECT_EQ(shown(enumerated(scheduleForSemiAnnualPayments(200, std::nullopt), iso("2024-12-31"), true, 3)),
              "2024-12-31 2024-07-18 2023-12-31");
}

INSTANTIATE_TEST_SUITE_P(TimeZones, RecurrenceCases, ::testing::Values("UTC", "Asia/Tokyo"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('/'));
                         });
