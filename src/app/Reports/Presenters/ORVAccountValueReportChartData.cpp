/*
 * Turns the timeline items and pie items of a net worth report into what a chart asks for: bar
 * heights, colours, opacity, tooltips and the configuration a click drills down into. The bar
 * answers go through itemForBar, which picks the list and checks the range, so height and tooltip
 * agree on which period a bar stands for. The slice answers work on a ring and indexes passed in
 * by the caller. The drill-down functions are static, change copies and leave the shown
 * configuration as it was.
 */
#include "Reports/Presenters/ORVAccountValueReportChartData.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

QString accountValueChartText(const char* text)
{
    return QCoreApplication::translate("ORVAccountValueReportChartData", text);
}

// Indexed by section number, in the same order as the cases of accountValueSectionValue. A new or
// moved section has to change both places and sectionCount, or bars get another section's colour.
const char* const accountValueSectionColors[ORVAccountValueReportChartData::sectionCount] = {
    "chart-real-estate-asset-color", "chart-security-asset-color",     "chart-cash-asset-color",
    "chart-cash-liability-color",    "chart-security-liability-color",
};

orv::Decimal accountValueSectionValue(const ORVAccountValueReportTimelineItem& item, int section)
{
    switch (section) {
    case 0:
        return item.realEstateAsset;
    case 1:
        return item.securityAsset;
    case 2:
        return item.cashAsset;
    case 3:
        return item.cashLiability;
    case 4:
        return item.securityLiability;
    default:
        return orv::Decimal();
    }
}

} // namespace

// The comparison flag alone is not enough: while no comparison items have arrived the group keeps
// one bar, so bar 0 is then the report period's and is drawn fully opaque.
int ORVAccountValueReportChartData::numberOfBarsPerGroup() const
{
    return calculateComparisonAmounts && !comparisonTimelineItems.isEmpty() ? 2 : 1;
}

// Bars are paired by position in the two lists, not by date. When comparing, group 3 has
// comparisonTimelineItems[3] as bar 0 and timelineItems[3] as bar 1; without a comparison, bar 0
// is timelineItems[3]. If the comparison list is the shorter one, its bar has no item while the
// other bar of the group still does.
std::optional<ORVAccountValueReportTimelineItem> ORVAccountValueReportChartData::itemForBar(int group, int bar) const
{
    const auto& items =
        bar == 0 && !comparisonTimelineItems.isEmpty() && numberOfBarsPerGroup() == 2 ? comparisonTimelineItems : timelineItems;
    if (group < 0 || group >= items.size())
        return std::nullopt;
    return items.at(group);
}

// Amounts stay decimal up to this point and become a double for drawing; the tooltip formats the
// decimal itself.
double ORVAccountValueReportChartData::valueForBar(int group, int bar, int section) const
{
    const auto item = itemForBar(group, bar);
    return item ? accountValueSectionValue(*item, section).toDouble() : 0;
}

QString ORVAccountValueReportChartData::colorNameForSection(int section)
{
    return section >= 0 && section < sectionCount ? QString::fromLatin1(accountValueSectionColors[section]) : QString();
}

double ORVAccountValueReportChartData::alphaForBar(int bar) const
{
    return bar == 0 && numberOfBarsPerGroup() == 2 ? comparisonAlpha : 1.0;
}

// Liabilities are added, not subtracted, so they must come in as negative amounts: assets of 1000
// and liabilities of -300 give 700.
orv::Decimal ORVAccountValueReportChartData::netValue(const ORVAccountValueReportTimelineItem& item)
{
    return item.cashLiability.adding(item.securityLiability).adding(item.cashAsset).adding(item.securityAsset).adding(item.realEstateAsset);
}

// Falls back to the plain decimal text when there is no currency or the currency has no formatter,
// so a tooltip still shows its amounts.
QString ORVAccountValueReportChartData::formattedAmount(const orv::Decimal& amount) const
{
    const auto formatter = currency ? currency->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(amount) : amount.toString();
}

std::optional<QString> ORVAccountValueReportChartData::tooltipForBar(int group, int bar) const
{
    const auto item = itemForBar(group, bar);
    if (!item)
        return std::nullopt;
    ORVFDateIntervalFormatter dates;
    dates.setDateStyle(orv::DateFormatter::Style::Short);
    dates.setTimeStyle(orv::DateFormatter::Style::None);
    dates.setUseCompactFormat(true);
    dates.setIncludeEndDateInRange(false);
    if (calendar)
        dates.setCalendar(*calendar);
    const QStringList lines = {
        dates.stringFromDate(item->startDate, item->endDate),
        accountValueChartText("Cash Assets: %1").arg(formattedAmount(item->cashAsset)),
        accountValueChartText("Security Assets: %1").arg(formattedAmount(item->securityAsset)),
        accountValueChartText("Real Estate Assets: %1").arg(formattedAmount(item->realEstateAsset)),
        accountValueChartText("Cash Liability: %1").arg(formattedAmount(item->cashLiability)),
        accountValueChartText("Security Liability: %1").arg(formattedAmount(item->securityLiability)),
        accountValueChartText("Net: %1").arg(formattedAmount(netValue(*item))),
    };
    return lines.join(QLatin1Char('\n'));
}

// Works on copies of the shown configuration and of its parts, since setting the reference date or
// the period index on the originals would change the report still on screen. The old bar rule
// becomes the length of the new report, and a finer rule becomes its bars.
std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
ORVAccountValueReportChartData::configurationForBarItem(const ORVCAccountingReportAccountValueConfiguration& shown,
                                                        const ORVAccountValueReportTimelineItem& item)
{
    auto narrower = shown.copy();
    const auto oldBars = shown.barDateRange();
    // One period of the new report is the clicked bar period: the one ending at the bar's end.
    auto period = oldBars ? oldBars->copy() : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    period->setReferenceDate(item.endDate);
    // The index has to be set together with the reference date: the two of them select the clicked
    // period. Copying an existing index configuration keeps its other settings.
    auto index = shown.datePeriodIndexConfiguration() ? shown.datePeriodIndexConfiguration()->copy()
                                                      : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    narrower->setDatePeriodIndexConfiguration(index);
    const auto oldRule = oldBars ? oldBars->recurrenceRule() : std::nullopt;
    const qint64 oldFrequency = oldRule ? oldRule->frequency() : qint64(orv::CalendarUnitDay);
    // A yearly bar opens as a report of that year with monthly bars, and a monthly or weekly bar
    // opens with daily ones. Without an old rule the frequency counts as daily and stays daily.
    const qint64 frequency = oldFrequency == orv::CalendarUnitYear || oldFrequency == orv::CalendarUnitQuarter
        ? qint64(orv::CalendarUnitMonth)
        : qint64(orv::CalendarUnitDay);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // The day, month, week and position lists of the old rule are carried over, with an empty list
    // where the rule has none; the frequency is what gets finer.
    bars->setRecurrenceRule(oldRule ? ORVFDateRecurrenceRule(frequency, 1, 0, false,
                                                             oldRule->daysOfTheWeek().value_or(ORVFDateRecurrenceRule::DayList()),
                                                             oldRule->daysOfTheMonth().value_or(ORVFDateRecurrenceRule::NumberList()),
                                                             oldRule->monthsOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                                             oldRule->weeksOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                                             oldRule->daysOfTheYear().value_or(ORVFDateRecurrenceRule::NumberList()),
                                                             oldRule->setPositions().value_or(ORVFDateRecurrenceRule::NumberList()))
                                    : ORVFDateRecurrenceRule(frequency, 1));
    const auto shownRange = shown.reportDateRange();
    // Both must match before the click is turned down. The same range with finer bars is still a
    // new report, and so is another range with the same bars.
    const bool sameRange = shownRange && *shownRange == *period;
    const bool sameBars = oldBars && *oldBars == *bars;
    if (sameRange && sameBars)
        return nullptr;
    narrower->setReportDateRange(period);
    narrower->setBarDateRange(bars);
    return narrower;
}

// Indexes outside the ring are skipped. Accounts are collected in a set, so one that occurs in two
// merged items counts once, while amounts and shares are summed item by item: shares of 0.25 and
// 0.10 show as 35%, with two decimals.
QString ORVAccountValueReportChartData::tooltipForSlice(const QList<ORVAccountValueReportPieChartItem>& ring,
                                                        const QList<int>& indexes) const
{
    QStringList names;
    orv::Decimal amount;
    double share = 0;
    QSet<QString> accounts;
    for (const int index : indexes) {
        if (index < 0 || index >= ring.size())
            continue;
        const auto& item = ring.at(index);
        names << item.name;
        amount = amount.adding(item.amount);
        share += item.fractionalAmount;
        accounts += item.accountIDs;
    }
    orv::NumberFormatter percent;
    percent.setNumberStyle(orv::NumberFormatter::Style::Percent);
    percent.setMinimumFractionDigits(2);
    percent.setMaximumFractionDigits(2);
    const QString count =
        accounts.size() == 1 ? accountValueChartText("1 account") : accountValueChartText("%1 accounts").arg(accounts.size());
    // The four texts are filled in by one arg call, so a percent sign followed by a digit in an
    // account type name is not taken for a placeholder, as it could be in a chain of calls.
    return QStringLiteral("%1\n%2 (%3)\n%4")
        .arg(names.join(QStringLiteral(", ")), formattedAmount(amount), percent.stringFromNumber(share), count);
}

std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>
ORVAccountValueReportChartData::configurationForSlice(const ORVCAccountingReportAccountValueConfiguration& shown,
                                                      const QList<ORVAccountValueReportPieChartItem>& ring, const QList<int>& indexes)
{
    QSet<QString> accounts;
    for (const int index : indexes)
        if (index >= 0 && index < ring.size())
            accounts += ring.at(index).accountIDs;
    auto narrower = shown.copy();
    auto sources = shown.sourceAccounts()
        ? std::dynamic_pointer_cast<ORVCAccountingReportAccountConfiguration>(shown.sourceAccounts()->copyConfiguration())
        : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // Replaces the included accounts on a copy of the source selection, so its other settings
    // carry over into the narrower report.
    sources->setIncludedAccountIDs(accounts);
    narrower->setSourceAccounts(sources);
    return narrower;
}
