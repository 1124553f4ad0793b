/*
 * Turns lists of published report rows into the bar heights, labels, colours, tool tips and shaded
 * indices of bar charts, addressed by bar index. One class answers for bars of grouped holdings,
 * where a bar's share comes from the sum of the whole list; the other answers for stacked bars
 * over time, where labels and breaks come from a bar's dates. Bar periods exclude their end date,
 * so the date answers step back from that end before reading a day, month or year. The list and
 * settings are handed over at construction and only read afterwards. Amounts that are absent count
 * as zero, while an index outside the list gives zero, an empty text or no value.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportChartAnswers.h"

#include "Reports/Public/ORVReportCalendar.h"
#include "Reports/Public/ORVValueChartSections.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QHash>

namespace {

using ValueChartAmount = ORVInvestmentSummaryAmount;

double summaryChartDouble(const ValueChartAmount& amount)
{
    return amount ? amount->toDouble() : 0;
}

// The short month names of a locale (as a short-style date formatter has them), made once each.
const QStringList& summaryChartShortMonthSymbols(const orv::Calendar& calendar)
{
    // One entry per locale identifier, kept for the life of the process and filled without a lock,
    // so calls belong on one thread. The returned reference points into this hash; read it before
    // names for another locale are inserted, since an insert may move the entries.
    static QHash<QString, QStringList> made;
    const QString key = calendar.localeId();
    const auto found = made.constFind(key);
    if (found != made.cend())
        return *found;
    orv::DateFormatter formatter;
    formatter.setLocaleId(calendar.localeId());
    formatter.setCalendar(calendar);
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    return *made.insert(key, formatter.shortMonthSymbols());
}

// The detail label's and the tool tip's percent formatters (one fraction digit), each made once.
orv::NumberFormatter summaryChartPercentFormatter()
{
    orv::NumberFormatter made;
    made.setNumberStyle(orv::NumberFormatter::Style::Percent);
    made.setMaximumFractionDigits(1);
    return made;
}

const orv::NumberFormatter& summaryChartDetailFormatter()
{
    static const orv::NumberFormatter formatter = summaryChartPercentFormatter();
    return formatter;
}

const orv::NumberFormatter& summaryChartToolTipFormatter()
{
    static const orv::NumberFormatter formatter = summaryChartPercentFormatter();
    return formatter;
}

} // namespace

ORVInvestmentSummaryReportGroupChartAnswers::ORVInvestmentSummaryReportGroupChartAnswers(GroupList groups,
                                                                                         std::shared_ptr<ORVFNumberFormatter> money,
                                                                                         bool byRisk)
    : m_groups(std::move(groups)), m_money(std::move(money)), m_byRisk(byRisk)
{
}

// A group without a close value draws as a bar of height 0. The range check comes first because
// QList::at requires a valid index.
double ORVInvestmentSummaryReportGroupChartAnswers::valueForBar(qint64 bar) const
{
    if (bar < 0 || bar >= m_groups.size())
        return 0;
    return m_groups.at(bar)->closeValue().value_or(orv::Decimal()).toDouble();
}

QString ORVInvestmentSummaryReportGroupChartAnswers::colorName() const
{
    return m_byRisk ? QStringLiteral("chart-generic-value2-color") : QStringLiteral("chart-generic-value-color");
}

std::optional<QString> ORVInvestmentSummaryReportGroupChartAnswers::labelForBar(qint64 bar) const
{
    if (bar < 0 || bar >= m_groups.size())
        return std::nullopt;
    return m_groups.at(bar)->name().toUpper();
}

// Divides the bar's close value by the sum over all groups, both narrowed to float: 280 out of
// 2745 gives about 0.102. The sum is signed, so a negative group makes the others exceed the
// whole: 300 and -100 total 200 and give shares of 1.5 and -0.5. The sum is taken afresh on each
// call.
std::optional<float> ORVInvestmentSummaryReportGroupChartAnswers::share(qint64 bar) const
{
    if (bar < 0 || bar >= m_groups.size())
        return std::nullopt;
    float total = 0;
    for (const auto& group : m_groups)
        total += float(group->closeValue().value_or(orv::Decimal()).toDouble());
    // Covers an empty total as well as values that cancel out; dividing by it would yield infinity
    // or NaN instead of a share.
    if (total == 0)
        return std::nullopt;
    return float(valueForBar(bar)) / total;
}

std::optional<QString> ORVInvestmentSummaryReportGroupChartAnswers::detailLabelForBar(qint64 bar) const
{
    const auto fraction = share(bar);
    if (!fraction)
        return std::nullopt;
    // The float goes through text with seven significant digits, about what single precision
    // holds, so the binary tail of the widened double stays out of the decimal. For 280 of 2745
    // the text is 0.1020036, which the percent formatter shortens to 10.2%.
    return summaryChartDetailFormatter().stringFromNumber(orv::Decimal::fromString(QString::number(double(*fraction), 'g', 7)));
}

// A bar inside the list has a tool tip even when no share can be computed: the third line is then
// empty and the text ends with the line break. Without a money formatter the amount is the plain
// decimal text.
std::optional<QString> ORVInvestmentSummaryReportGroupChartAnswers::toolTipForBar(qint64 bar) const
{
    if (bar < 0 || bar >= m_groups.size())
        return std::nullopt;
    const auto& group = *m_groups.at(bar);
    const orv::Decimal value = group.closeValue().value_or(orv::Decimal());
    const QString amount = m_money ? m_money->stringFromNumber(value) : value.toString();
    const auto fraction = share(bar);
    const QString percent = fraction
        ? summaryChartToolTipFormatter().stringFromNumber(orv::Decimal::fromString(QString::number(double(*fraction), 'g', 7)))
        : QString();
    // The three texts go in with a single arg call, which replaces the markers in one pass.
    // Chained calls would also replace a marker such as %2 that happened to stand in a group's
    // name.
    return QStringLiteral("%1\n%2\n%3").arg(group.name(), amount, percent);
}

// ---- Value chart ----

ORVInvestmentSummaryReportValueChartAnswers::ORVInvestmentSummaryReportValueChartAnswers(BarList bars, Setting setting)
    : m_bars(std::move(bars)), m_setting(std::move(setting))
{
}

// A missing definition, another kind of configuration, no bar range and no rule all end in the
// same empty result, because each step passes the null of the one before it on.
std::optional<qint64> ORVInvestmentSummaryReportValueChartAnswers::barFrequencyOfReport(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto portfolio =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition ? definition->configuration() : nullptr);
    const auto bars = portfolio ? portfolio->barDateRange() : nullptr;
    const auto rule = bars ? bars->recurrenceRule() : std::nullopt;
    return rule ? std::optional<qint64>(rule->frequency()) : std::nullopt;
}

std::optional<qint64> ORVInvestmentSummaryReportValueChartAnswers::xAxisUnitForReport(const ORVCAccountingReportDefinitionRef& definition,
                                                                                      const std::optional<orv::Date>& startDate,
                                                                                      const std::optional<orv::Date>& endDate,
                                                                                      const orv::Calendar& calendar)
{
    const auto portfolio =
        std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition ? definition->configuration() : nullptr);
    // The flag alone is not enough: a report over its entire range whose start or end is still
    // unknown falls through to the bar rule's frequency.
    if (portfolio && portfolio->reportAcrossEntireDateRange() && startDate && endDate)
        return qint64(bestDisplayUnitBetweenStartDate(calendar, *startDate, *endDate));
    return barFrequencyOfReport(definition);
}

// The order of the cases is the stacking order of the sections and has to agree with the order
// behind colorNameForSection, or amounts would take each other's colours.
double ORVInvestmentSummaryReportValueChartAnswers::valueForBar(qint64 group, qint64 section) const
{
    if (group < 0 || group >= m_bars.size())
        return 0;
    const auto& bar = *m_bars.at(group);
    switch (section) {
    case 0:
        return summaryChartDouble(bar.cashAsset());
    case 1:
        return summaryChartDouble(bar.securityAsset());
    case 2:
        return summaryChartDouble(bar.cashLiability());
    case 3:
        return summaryChartDouble(bar.securityLiability());
    default:
        return 0;
    }
}

QString ORVInvestmentSummaryReportValueChartAnswers::colorNameForSection(qint64 section)
{
    return ORVValueChartSections::colorName(section);
}

// A missing x-axis unit reaches the label function as 0, so that function has to accept 0 as a
// unit.
QString ORVInvestmentSummaryReportValueChartAnswers::xAxisLabelForBarGroup(qint64 group) const
{
    if (group < 0 || group >= m_bars.size() || !m_setting.periodLabel)
        return {};
    const auto& bar = *m_bars.at(group);
    return m_setting.periodLabel(bar.startDate(), bar.endDate(), m_setting.xAxisUnit.value_or(0));
}

// Securities come first here, although section 0 of the stack is cash. An absent amount is written
// as a zero amount, so the four lines are there for each bar in the list.
std::optional<QString> ORVInvestmentSummaryReportValueChartAnswers::tooltipForBarGroup(qint64 group) const
{
    if (group < 0 || group >= m_bars.size())
        return std::nullopt;
    const auto& bar = *m_bars.at(group);
    const auto text = [this](const ValueChartAmount& amount) {
        const orv::Decimal value = amount.value_or(orv::Decimal());
        return m_setting.money ? m_setting.money->stringFromNumber(value) : value.toString();
    };
    // The labels as they stand, in every language.
    return QStringLiteral("Market value: %1\nCash: %2\nSecurity liability: %3\nCash liability: %4")
        .arg(text(bar.securityAsset()), text(bar.cashAsset()), text(bar.securityLiability()), text(bar.cashLiability()));
}

// The caller must pass an index inside the list, as nothing is checked here; both callers loop
// from 0 to the size. Going back one calendar day, not 24 hours, keeps the time of day across a
// clock change. A bar ending on 1 February at midnight gives 31 January.
orv::Date ORVInvestmentSummaryReportValueChartAnswers::lastDayOfBar(qint64 group) const
{
    const orv::Date end = m_bars.at(group)->endDate();
    return orvfDateByAddingInterval(m_setting.calendar, -1, orv::CalendarUnitDay, end).value_or(end);
}

QSet<qint64> ORVInvestmentSummaryReportValueChartAnswers::indicesForBackgroundSectionsBreaks() const
{
    QSet<qint64> breaks;
    const qint64 frequency = m_setting.barFrequency.value_or(0);
    // Past this check the frequency is either day or month, which is what lets the choice in the
    // loop treat everything that is not day as month.
    if (frequency != qint64(orv::CalendarUnitDay) && frequency != qint64(orv::CalendarUnitMonth))
        return breaks;
    for (qint64 group = 0; group < m_bars.size(); ++group) {
        const orv::Date last = lastDayOfBar(group);
        // A daily bar from 1 to 2 February has 1 February as its last day and opens a section. A
        // monthly bar from 1 January to 1 February has 31 January, month 1, and opens the year's
        // section.
        const bool starts = frequency == qint64(orv::CalendarUnitDay) ? m_setting.calendar.component(orv::CalendarUnitDay, last) == 1
                                                                      : m_setting.calendar.component(orv::CalendarUnitMonth, last) == 1;
        if (starts)
            breaks.insert(group);
    }
    return breaks;
}

QString ORVInvestmentSummaryReportValueChartAnswers::labelForBackgroundSectionIndex(qint64 index) const
{
    if (index < 0 || index >= m_bars.size())
        return {};
    // One second before the exclusive end falls in the bar's own last day. For a bar ending on 1
    // January 2027 at midnight this is 31 December 2026, so the label reads DEC 2026 or 2026; the
    // end itself would name the next month and year.
    const orv::Date last = m_bars.at(index)->endDate().addingTimeInterval(-1);
    const qint64 year = m_setting.calendar.component(orv::CalendarUnitYear, last);
    const qint64 frequency = m_setting.barFrequency.value_or(0);
    if (frequency == qint64(orv::CalendarUnitDay)) {
        const qint64 month = m_setting.calendar.component(orv::CalendarUnitMonth, last);
        // Months count from 1 and the list from 0. QList::value gives an empty name for an index
        // outside the list, where at would not allow it.
        return QStringLiteral("%1 %2").arg(summaryChartShortMonthSymbols(m_setting.calendar).value(month - 1).toUpper()).arg(year);
    }
    if (frequency == qint64(orv::CalendarUnitMonth))
        return QString::number(year);
    return {};
}

QSet<qint64> ORVInvestmentSummaryReportValueChartAnswers::indicesForXLabelsBackgrounds() const
{
    QSet<qint64> weekends;
    // The unit of the labels decides here, not the bar frequency. An unset unit compares unequal
    // to any number, so it returns early too.
    if (m_setting.xAxisUnit != qint64(orv::CalendarUnitDay))
        return weekends;
    for (qint64 group = 0; group < m_bars.size(); ++group) {
        const qint64 weekday = m_setting.calendar.component(orv::CalendarUnitWeekday, lastDayOfBar(group));
        // Calendar weekdays run from 1 for Sunday to 7 for Saturday, whatever day the locale
        // starts its week on.
        if (weekday == 1 || weekday == 7)
            weekends.insert(group);
    }
    return weekends;
}
