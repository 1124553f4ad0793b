/*
 * Turns the periods of a finished calculation run into what a bar chart asks for: values, colours,
 * axis labels, background sections and tooltips. A run gathers periods on the calculation's thread
 * and hands them over whole; the controller then replaces its published lists and calls its
 * handler, and the chart's queries read only those lists. Period ends are exclusive, so most
 * labelling first steps back to the last day inside the period. The bar unit in the report
 * definition's recurrence rule decides both the label format and how bars are grouped. Formatters
 * come from a table shared by all controllers in the process.
 */
#include "Reports/Public/ORVReportTimelineController.h"

#include "Reports/Charts/ORVChartSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>
#include <QHash>

#include <mutex>

namespace {

QString reportTimelineText(const char* text)
{
    return QCoreApplication::translate("ORVReportTimelineController", text);
}

// The label formatters of one calendar (its locale and time zone), made on first use and shared:
// two documents in different zones are each labelled with their own calendar.
struct ReportTimelineFormatters {
    // Locale and calendar go in before any format or template, so that each template is resolved
    // for the right locale. The month symbols are read last for the same reason.
    explicit ReportTimelineFormatters(const orv::Calendar& calendar)
    {
        const auto localized = [&calendar](orv::DateFormatter& formatter) {
            formatter.setLocaleId(calendar.localeId());
            formatter.setCalendar(calendar);
        };
        for (ORVFDateIntervalFormatter* formatter : {&interval, &tooltipInterval}) {
            formatter->setLocaleId(calendar.localeId());
            formatter->setCalendar(calendar);
            formatter->setDateStyle(orv::DateIntervalFormatter::Style::Short);
            formatter->setTimeStyle(orv::DateIntervalFormatter::Style::None);
            formatter->setUseCompactFormat(true);
            // A period ends at the first instant after it, so the end is kept out of the printed
            // range: January must not read as reaching February 1.
            formatter->setIncludeEndDateInRange(false);
        }
        // Only the axis formatter gets this template; the tooltip one keeps the plain short date
        // style.
        interval.setDateTemplate(QStringLiteral("M/d/yy"));
        for (orv::DateFormatter* formatter : {&day, &week, &monthRange, &quarter, &quarterYear, &yearOfEnd, &monthOfEnd})
            localized(*formatter);
        day.setDateStyle(orv::DateFormatter::Style::Short);
        day.setDateFormat(QStringLiteral("d"));
        week.setDateStyle(orv::DateFormatter::Style::Short);
        week.setLocalizedDateFormatFromTemplate(QStringLiteral("M/d"));
        monthRange.setLocalizedDateFormatFromTemplate(QStringLiteral("M/d"));
        quarter.setDateFormat(QStringLiteral("qqq"));
        quarterYear.setLocalizedDateFormatFromTemplate(QStringLiteral("yy"));
        yearOfEnd.setLocalizedDateFormatFromTemplate(QStringLiteral("yy"));
        monthOfEnd.setLocalizedDateFormatFromTemplate(QStringLiteral("MMM"));
        veryShortMonthSymbols = quarterYear.veryShortMonthSymbols();
        shortMonthSymbols = quarterYear.shortMonthSymbols();
    }

    ORVFDateIntervalFormatter interval;
    ORVFDateIntervalFormatter tooltipInterval;
    orv::DateFormatter day;
    orv::DateFormatter week;
    orv::DateFormatter monthRange;
    orv::DateFormatter quarter;
    orv::DateFormatter quarterYear;
    orv::DateFormatter yearOfEnd;
    orv::DateFormatter monthOfEnd;
    QStringList veryShortMonthSymbols;
    QStringList shortMonthSymbols;
};

// The lock covers both lookup and construction, so two threads asking for the same key make one
// set. The returned reference outlives the lock: entries are never removed, and each set sits
// behind a shared pointer, so growth of the table does not move it.
const ReportTimelineFormatters& reportTimelineFormatters(const orv::Calendar& calendar)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const ReportTimelineFormatters>> made;
    const QString key = calendar.localeId() + QLatin1Char('|') + calendar.timeZoneId();
    const std::lock_guard lock(mutex);
    auto& entry = made[key];
    if (!entry)
        entry = std::make_shared<const ReportTimelineFormatters>(calendar);
    return *entry;
}

// The last day inside a period with an exclusive end: January 1 to February 1 gives January 31. If
// the calendar cannot step back, the end itself is used.
orv::Date reportTimelineLastDay(const orv::Calendar& calendar, const orv::Date& endDate)
{
    return orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitDay, endDate).value_or(endDate);
}

// Months count from 1 and the list from 0. A month outside the list gives an empty string rather
// than an out-of-range access.
QString reportTimelineMonthSymbol(const QStringList& symbols, qint64 month)
{
    return symbols.value(month - 1).toUpper();
}

} // namespace

// ---- One run ----

void ORVReportTimelineRun::beginProcessingTimeline(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate)
{
    // Assigning a fresh value clears both period lists as well as the range, so periods left from
    // an earlier start cannot mix with the new ones.
    collect([&](ORVReportTimelineCollected& collected) {
        collected = ORVReportTimelineCollected();
        collected.startDate = startDate;
        collected.endDate = endDate;
    });
}

// With the sign turned, a reported income of -500 is kept as 500 and an expense of 120 as -120.
// The tooltip's net relies on this: it simply adds the two.
void ORVReportTimelineRun::processIncome(const std::optional<orv::Decimal>& income, const std::optional<orv::Decimal>& expense,
                                         const orv::Date& forDate, const orv::Date& toDate, bool comparison)
{
    const auto negated = [](const std::optional<orv::Decimal>& amount) {
        return amount ? std::optional<orv::Decimal>(amount->negated()) : std::nullopt;
    };
    const ORVCategorySpendingReportTimelineItem item{forDate, toDate, negated(income), negated(expense)};
    collect([&](ORVReportTimelineCollected& collected) {
        (comparison ? collected.comparisonTimelineData : collected.timelineData).append(item);
    });
}

void ORVReportTimelineRun::finishTimelineProcessing()
{
    // The periods are taken out at the time of this call and travel inside the closure, so the
    // main thread never reads the run's own storage. The controller is held weakly and may be gone
    // by then, in which case the periods are dropped.
    publish([this, finished = take()] {
        if (const auto controller = m_controller.lock())
            controller->takePublication(finished);
    });
}

// ---- The controller ----

ORVReportTimelineController::ORVReportTimelineController(const ORVCAccountingReportDefinitionRef& reportDefinition,
                                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                                                         const ORVCAccountingFiscalBoundary& fiscalBoundary, const orv::Calendar& calendar)
    : m_currency(currency), m_calendar(calendar), m_reportDefinition(reportDefinition),
      m_fiscalBoundary(std::make_shared<const ORVCAccountingFiscalBoundary>(fiscalBoundary))
{
}

const ORVCAccountingFiscalBoundary& ORVReportTimelineController::fiscalBoundary() const
{
    return *m_fiscalBoundary;
}

// The controller must already be owned by a shared pointer; otherwise the weak reference is empty
// and a finished run has nobody to publish to. It is set before the run is returned, so the
// calculation cannot see it unset.
std::shared_ptr<ORVReportTimelineRun> ORVReportTimelineController::startRun()
{
    const auto run = m_currentRun.start();
    run->m_controller = weak_from_this();
    return run;
}

// The handler runs last, when range and both lists belong to the same run, because a redraw from
// inside it reads them all.
void ORVReportTimelineController::takePublication(const ORVReportTimelineCollected& collected)
{
    m_startDate = collected.startDate;
    m_endDate = collected.endDate;
    m_timelineData = collected.timelineData;
    m_comparisonTimelineData = collected.comparisonTimelineData;
    if (m_publicationHandler)
        m_publicationHandler();
}

// Three kinds of configuration carry a bar date range. A null definition, another kind of
// configuration or a missing range gives no rule.
std::optional<ORVFDateRecurrenceRule> ORVReportTimelineController::barRecurrenceRule(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = definition ? definition->configuration() : nullptr;
    ORVCAccountingReportDateRangeConfigurationRef bars;
    if (const auto values = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(configuration))
        bars = values->barDateRange();
    else if (const auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(configuration))
        bars = spending->barDateRange();
    else if (const auto portfolio = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(configuration))
        bars = portfolio->barDateRange();
    return bars ? bars->recurrenceRule() : std::nullopt;
}

std::optional<qint64> ORVReportTimelineController::barFrequency() const
{
    const auto rule = barRecurrenceRule(m_reportDefinition);
    return rule ? std::optional<qint64>(rule->frequency()) : std::nullopt;
}

bool ORVReportTimelineController::showsComparison() const
{
    return !m_comparisonTimelineData.isEmpty() && !m_suppressComparisonData;
}

// With a comparison shown, bar 0 is the comparison period and bar 1 the main one; without it, bar
// 0 is the main one. The comparison list may be shorter than the main list, so null is a normal
// answer. The pointer reaches into the published list and must not be kept past the next
// publication.
const ORVCategorySpendingReportTimelineItem* ORVReportTimelineController::itemForBar(qint64 barGroup, qint64 bar) const
{
    const auto& items = bar == 0 && showsComparison() ? m_comparisonTimelineData : m_timelineData;
    return barGroup >= 0 && barGroup < items.size() ? &items.at(barGroup) : nullptr;
}

// The main range alone sets the number of groups; comparison periods beyond it get no bar.
qint64 ORVReportTimelineController::numberOfBarGroups(ORVBarChartView*)
{
    return m_timelineData.size();
}

qint64 ORVReportTimelineController::numberOfBarsPerBarGroup(ORVBarChartView*)
{
    return showsComparison() ? 2 : 1;
}

// Section 0 is income and section 1 is expense, the numbering that the value and colour methods
// share.
qint64 ORVReportTimelineController::numberOfSectionsForBar(ORVBarChartView*, qint64)
{
    return 2;
}

// A missing period or amount draws as 0. In the expenses-only display a kept expense of -120
// becomes 120 and so points upwards.
double ORVReportTimelineController::valueForBarGroup(ORVBarChartView*, qint64 barGroup, qint64 bar, qint64 section)
{
    const ORVCategorySpendingReportTimelineItem* item = itemForBar(barGroup, bar);
    if (!item)
        return 0;
    const auto& amount = section == 0 ? item->income : item->expense;
    const double value = amount ? amount->toDouble() : 0;
    return m_displayForExpensesOnly ? -value : value;
}

QColor ORVReportTimelineController::colorForBarGroup(ORVBarChartView*, qint64, qint64 bar, qint64 section)
{
    QColor color = section == 0 ? orvchart::namedColor(QStringLiteral("chart-cash-asset-color"), QColor(Qt::lightGray))
        : section == 1          ? orvchart::namedColor(QStringLiteral("chart-cash-liability-color"), QColor(Qt::lightGray))
                                : QColor(Qt::lightGray);
    // The same condition as in itemForBar, so the faded bar is the one whose values come from the
    // comparison list.
    if (bar == 0 && showsComparison())
        color.setAlphaF(float(comparisonAlpha));
    return color;
}

QString ORVReportTimelineController::xAxisLabelForBarGroup(ORVBarChartView*, qint64 barGroup)
{
    if (barGroup < 0 || barGroup >= m_timelineData.size())
        return {};
    const auto& item = m_timelineData.at(barGroup);
    // Without a bar rule the unit passed is 0, which matches no case there and gives a plain date
    // range.
    return barChartXAxisLabel(item.startDate, item.endDate, barFrequency().value_or(0), m_calendar, *m_fiscalBoundary);
}

// Gives the groups at which a new labelled background section begins. None means there is no rule
// or no sectioning for it; an empty set means the unit has sections but the range is too short or
// no group qualifies.
std::optional<QSet<qint64>> ORVReportTimelineController::indicesForBackgroundSectionsBreaks(ORVBarChartView*)
{
    const auto rule = barRecurrenceRule(m_reportDefinition);
    if (!rule)
        return std::nullopt;
    // A bar from January 1, 2024 to January 1, 2025 counts as 2024, since the year is read from
    // its last day.
    const auto yearOfLastDay = [this](const ORVCategorySpendingReportTimelineItem& item) {
        return m_calendar.component(orv::CalendarUnitYear, reportTimelineLastDay(m_calendar, item.endDate));
    };
    // Counts whole years between the range's ends, so January 1, 2021 to January 1, 2024 is 3. An
    // open range counts as 0 and stays below both thresholds used below.
    const auto yearsReported = [this]() -> qint64 {
        if (!m_startDate || !m_endDate)
            return 0;
        return m_calendar.components(orv::CalendarUnitYear, *m_startDate, *m_endDate).year;
    };
    QSet<qint64> breaks;
    switch (rule->frequency()) {
    case orv::CalendarUnitDay:
        for (qint64 group = 0; group < m_timelineData.size(); ++group)
            if (m_calendar.component(orv::CalendarUnitDay, reportTimelineLastDay(m_calendar, m_timelineData.at(group).endDate)) == 1)
                breaks.insert(group);
        return breaks;
    case orv::CalendarUnitMonth:
        for (qint64 group = 0; group < m_timelineData.size(); ++group)
            if (m_calendar.component(orv::CalendarUnitMonth, reportTimelineLastDay(m_calendar, m_timelineData.at(group).endDate)) == 1)
                breaks.insert(group);
        return breaks;
    case orv::CalendarUnitQuarter: {
        if (yearsReported() < 3)
            return breaks;
        std::optional<qint64> previous;
        for (qint64 group = 0; group < m_timelineData.size(); ++group) {
            const qint64 year = yearOfLastDay(m_timelineData.at(group));
            // The first group opens a section and so does each later one whose year is higher.
            // Calendar quarters from 2021 on break at groups 0, 4 and 8.
            if (!previous || year > *previous) {
                breaks.insert(group);
                previous = year;
            }
        }
        return breaks;
    }
    case orv::CalendarUnitYear: {
        const auto days = rule->daysOfTheMonth();
        // The emptiness test must come first, as last() needs an element.
        if (days && !days->isEmpty() && days->last() == 1)
            return std::nullopt;
        if (yearsReported() < 10)
            return breaks;
        std::optional<qint64> previous;
        for (qint64 group = 0; group < m_timelineData.size(); ++group) {
            const qint64 year = yearOfLastDay(m_timelineData.at(group));
            // The first section waits for a year divisible by five, and later ones follow at steps
            // of exactly five. Yearly bars for 2013 to 2026 break at 2015, 2020 and 2025, which
            // are groups 2, 7 and 12.
            if (previous ? year == *previous + 5 : year % 5 == 0) {
                breaks.insert(group);
                previous = year;
            }
        }
        return breaks;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QSet<qint64>> ORVReportTimelineController::indicesForXLabelsBackgrounds(ORVBarChartView*)
{
    // An empty optional also compares unequal to the day unit, so a report without a bar rule
    // leaves here too.
    if (barFrequency() != qint64(orv::CalendarUnitDay))
        return std::nullopt;
    QSet<qint64> weekends;
    for (qint64 group = 0; group < m_timelineData.size(); ++group) {
        const qint64 weekday =
            m_calendar.component(orv::CalendarUnitWeekday, reportTimelineLastDay(m_calendar, m_timelineData.at(group).endDate));
        // Weekdays are numbered from Sunday as 1, so 1 and 7 are the weekend.
        if (weekday == 1 || weekday == 7)
            weekends.insert(group);
    }
    return weekends;
}

QString ORVReportTimelineController::sectionText(const ORVCategorySpendingReportTimelineItem& item, qint64 frequency) const
{
    // One second before the exclusive end is still inside the period, so December 2024, which ends
    // at January 1, 2025, is filed under 2024.
    const orv::Date last = item.endDate.addingTimeInterval(-1);
    const qint64 year = m_calendar.component(orv::CalendarUnitYear, last);
    switch (frequency) {
    case orv::CalendarUnitDay:
        // The year has to be made a string first: as a number, the second argument of arg would be
        // taken as a field width.
        return QStringLiteral("%1 %2").arg(reportTimelineMonthSymbol(reportTimelineFormatters(m_calendar).shortMonthSymbols,
                                                                     m_calendar.component(orv::CalendarUnitMonth, last)),
                                           QString::number(year));
    case orv::CalendarUnitMonth:
    case orv::CalendarUnitQuarter:
    case orv::CalendarUnitYear:
        return QString::number(year);
    default:
        return {};
    }
}

QString ORVReportTimelineController::labelForBackgroundSectionIndex(ORVBarChartView*, qint64 index)
{
    if (index < 0 || index >= m_timelineData.size())
        return {};
    const qint64 frequency = barFrequency().value_or(0);
    const QString main = sectionText(m_timelineData.at(index), frequency);
    // Units without section text, weeks among them, end here and get no label.
    if (main.isEmpty())
        return {};
    // The comparison comes first in the text, as its bar does in the group: "2023 vs 2024". An
    // index past the end of the comparison list falls back to the main text alone.
    if (index < m_comparisonTimelineData.size() && !m_suppressComparisonData)
        return reportTimelineText("%1 vs %2").arg(sectionText(m_comparisonTimelineData.at(index), frequency), main);
    return main;
}

std::optional<QString> ORVReportTimelineController::tooltipForBarGroup(ORVBarChartView*, qint64 barGroup, qint64 bar, qint64)
{
    const ORVCategorySpendingReportTimelineItem* item = itemForBar(barGroup, bar);
    if (!item || (!item->income && !item->expense))
        return std::nullopt;
    const QString dates = reportTimelineFormatters(m_calendar).tooltipInterval.stringFromDate(item->startDate, item->endDate);
    // Without a currency or its formatter, amounts appear as plain decimal text.
    const auto formatter = m_currency ? m_currency->formatter() : nullptr;
    const auto amount = [&formatter](const orv::Decimal& value) {
        return formatter ? formatter->stringFromNumber(value) : value.toString();
    };
    const QString incomeLabel = m_labelPrefixForIncome.value_or(reportTimelineText("Income"));
    const QString expenseLabel = m_labelPrefixForExpenses.value_or(reportTimelineText("Expenses"));
    // The expense already carries its sign, so income 500 and expense -120 give a net of 380. All
    // values go into one arg call, which keeps a percent sign inside a label or amount from being
    // taken as a placeholder.
    if (item->income && item->expense)
        return reportTimelineText("%1\n%2: %3\n%4:%5\nNet:%6")
            .arg(dates, incomeLabel, amount(*item->income), expenseLabel, amount(*item->expense),
                 amount(item->income->adding(*item->expense)));
    if (item->income)
        return reportTimelineText("%1\n%2: %3").arg(dates, incomeLabel, amount(*item->income));
    // The early return ruled out an item with neither amount, so the expense is certain to be set
    // here.
    return reportTimelineText("%1\n%2: %3").arg(dates, expenseLabel, amount(*item->expense));
}

// ---- Labels ----

qint64 ORVReportTimelineController::equivalentMonthForMonth(qint64 month, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    qint64 equivalent = month + qint64(fiscalBoundary.month()) - 1;
    // For two month numbers from 1 to 12 the sum is at most 23, so one subtraction brings it back
    // into range.
    if (equivalent > 12)
        equivalent -= 12;
    return equivalent;
}

// Picks a compact form when the period lines up with the fiscal boundary and spells out its two
// ends when it does not. The unit selects the branch; unknown units get the interval formatter's
// range.
QString ORVReportTimelineController::barChartXAxisLabel(const orv::Date& startDate, const orv::Date& endDate, qint64 calendarUnit,
                                                        const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary)
{
    const ReportTimelineFormatters& formatters = reportTimelineFormatters(calendar);
    const orv::Date lastDay = reportTimelineLastDay(calendar, endDate);
    // A lambda, so that the date arithmetic is done only for the month and quarter units that need
    // it.
    const auto span = [&] {
        return calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, startDate, endDate);
    };
    const bool startsFiscalMonth = calendar.component(orv::CalendarUnitDay, startDate) == qint64(fiscalBoundary.day());
    QString label;
    switch (calendarUnit) {
    case orv::CalendarUnitDay:
        label = formatters.day.stringFromDate(lastDay).toUpper();
        break;
    case orv::CalendarUnitWeekOfYear:
        label = formatters.week.stringFromDate(startDate) + QLatin1Char('\n') + formatters.week.stringFromDate(lastDay);
        break;
    case orv::CalendarUnitMonth:
        // With a boundary day of 1, March 1 to April 1 is labelled "M". A period from March 15 to
        // April 15 starts off the boundary and shows both ends instead, 3/15 over 4/14 in a US
        // locale.
        if (span().month == 1 && startsFiscalMonth)
            label = reportTimelineMonthSymbol(formatters.veryShortMonthSymbols, calendar.component(orv::CalendarUnitMonth, lastDay));
        else
            label = formatters.monthRange.stringFromDate(startDate) + QLatin1Char('\n') + formatters.monthRange.stringFromDate(lastDay);
        break;
    case orv::CalendarUnitQuarter: {
        const orv::DateComponents length = span();
        // The length must be exactly three months, with no years or days left over, for the short
        // quarter name to be used.
        if (length.year == 0 && length.month == 3 && length.day == 0 && startsFiscalMonth) {
            orv::DateComponents quarterMonth =
                calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, lastDay);
            // The month is about to change, and a day such as 31 might not exist in the new one,
            // which would push the date into the month after.
            quarterMonth.day = 1;
            quarterMonth.month = equivalentMonthForMonth(quarterMonth.month, fiscalBoundary);
            label = formatters.quarter.stringFromDate(calendar.dateFromComponents(quarterMonth).value_or(lastDay));
        } else {
            // Other spans name both ends: February 15 to May 15, 2024 gives "F'24 - M'24", which
            // the replacement at the end splits into two lines.
            label =
                QStringLiteral("%1'%2 - %3'%4")
                    .arg(reportTimelineMonthSymbol(formatters.veryShortMonthSymbols, calendar.component(orv::CalendarUnitMonth, startDate)),
                         formatters.quarterYear.stringFromDate(startDate),
                         reportTimelineMonthSymbol(formatters.veryShortMonthSymbols, calendar.component(orv::CalendarUnitMonth, lastDay)),
                         formatters.quarterYear.stringFromDate(lastDay));
        }
        break;
    }
    case orv::CalendarUnitYear:
        // A year that starts within a month is named by its end date, here the exclusive end
        // itself: April 6, 2023 to April 6, 2024 reads "Apr" over "Y24".
        if (calendar.component(orv::CalendarUnitDay, startDate) != 1) {
            label =
                QStringLiteral("%1\nY%2").arg(formatters.monthOfEnd.stringFromDate(endDate), formatters.yearOfEnd.stringFromDate(endDate));
            break;
        }
        label = formatters.interval.stringFromDate(startDate, endDate);
        break;
    default:
        label = formatters.interval.stringFromDate(startDate, endDate);
        break;
    }
    // Ranges joined by a spaced hyphen, from the quarter case or the interval formatter, are
    // broken into two lines; labels without one pass unchanged.
    return label.replace(QStringLiteral(" - "), QStringLiteral("\n"));
}

// The caller says whether the report compares; the suppress setting plays no part here, unlike in
// itemForBar. The result is a copy, so it stays valid when a later run replaces the lists.
std::optional<ORVCategorySpendingReportTimelineItem> ORVReportTimelineController::itemOfBar(qint64 barGroup, qint64 bar,
                                                                                            bool comparing) const
{
    const bool comparisonBar = bar == 0 && !m_comparisonTimelineData.isEmpty() && comparing;
    const auto& items = comparisonBar ? m_comparisonTimelineData : m_timelineData;
    if (barGroup < 0 || barGroup >= items.size())
        return std::nullopt;
    return items.at(barGroup);
}
