/*
 * Works out what an asset chart shows for its bars: heights, month labels, year breaks, tooltips
 * and colour names. The methods taking a group use it as an index into barItems and answer an
 * index out of range with 0, an empty text or no value. A bar's endDate counts as the first moment
 * after it, so month and year are taken from just before it. monthOfBarGroup serves both the
 * labels and the breaks.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountAssetChartAnswers.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>

namespace {

// The formatter whose month names the chart shows, made once per process.
const QStringList& assetChartShortMonthSymbols()
{
    static const QStringList symbols = [] {
        ORVFDateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        return formatter.shortMonthSymbols();
    }();
    return symbols;
}

// Translations are filed under this context name; another name would not find them.
QString assetChartText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountAssetViewController", text);
}

} // namespace

double ORVPrimaryAccountAssetChartAnswers::valueForBarGroup(qint64 group, qint64 section) const
{
    if (group < 0 || group >= barItems.size())
        return 0;
    const ORVPrimaryAccountAssetBarItem& item = barItems.at(group);
    if (section == 0)
        return item.assetValue.toDouble();
    if (section == 1)
        return item.liabilityValue ? item.liabilityValue->toDouble() : 0;
    return 0;
}

qint64 ORVPrimaryAccountAssetChartAnswers::monthOfBarGroup(qint64 group) const
{
    if (group < 0 || group >= barItems.size())
        return 0;
    const orv::Date end = barItems.at(group).endDate;
    // An end of 1 February gives 31 January, so month 1.
    const orv::Date lastDay = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, end).value_or(end);
    return calendar.component(orv::CalendarUnitMonth, lastDay);
}

QString ORVPrimaryAccountAssetChartAnswers::xAxisLabelForBarGroup(qint64 group) const
{
    if (!hasContext || group < 0 || group >= barItems.size())
        return {};
    // With fiscalDay 1, a bar starting on 1 March is labelled and one starting on 15 March stays
    // blank.
    if (calendar.component(orv::CalendarUnitDay, barItems.at(group).startDate) != fiscalDay)
        return {};
    // Months count from 1 and the list from 0: March is entry 2.
    return assetChartShortMonthSymbols().value(monthOfBarGroup(group) - 1).toUpper();
}

QSet<qint64> ORVPrimaryAccountAssetChartAnswers::indicesForBackgroundSectionsBreaks() const
{
    QSet<qint64> breaks;
    for (qint64 group = 0; group < barItems.size(); ++group)
        if (monthOfBarGroup(group) == 1)
            breaks.insert(group);
    return breaks;
}

std::optional<QString> ORVPrimaryAccountAssetChartAnswers::labelForBackgroundSectionIndex(qint64 group) const
{
    if (group < 0 || group >= barItems.size())
        return std::nullopt;
    // An end at midnight on 1 January 2024 gives "2023".
    const orv::Date lastSecond = barItems.at(group).endDate.addingTimeInterval(-1);
    return QString::number(calendar.component(orv::CalendarUnitYear, lastSecond));
}

QString ORVPrimaryAccountAssetChartAnswers::amountText(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(formatter, amount);
}

std::optional<QString> ORVPrimaryAccountAssetChartAnswers::tooltipForBarGroup(qint64 group) const
{
    if (group < 0 || group >= barItems.size())
        return std::nullopt;
    const ORVPrimaryAccountAssetBarItem& item = barItems.at(group);
    if (!item.liabilityValue || item.liabilityValue->isZero())
        return assetChartText("Property value: %1").arg(amountText(item.assetValue));
    // Equity is a sum, so liabilities are expected to be negative: 300 and -200 give 100.
    return assetChartText("Property value: %1\nLiability: %2\nEquity: %3")
        .arg(amountText(item.assetValue), amountText(item.liabilityValue), amountText(item.assetValue.adding(*item.liabilityValue)));
}

QString ORVPrimaryAccountAssetChartAnswers::colorNameForSection(qint64 section, bool realEstate)
{
    if (section == 0)
        return realEstate ? QStringLiteral("chart-real-estate-asset-color") : QStringLiteral("chart-cash-asset-color");
    if (section == 1)
        return QStringLiteral("chart-cash-liability-color");
    return {};
}
