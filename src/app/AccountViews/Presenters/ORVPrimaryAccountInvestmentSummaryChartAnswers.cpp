/*
 * Answers a chart's questions by index from lists that the owner fills in as public fields. The
 * month chart reads the bars, whose end date is the first moment after the bar, so month and year
 * are taken from just before it. The group charts share one set of methods that pick the list by
 * chart kind. Bad indexes give empty or zero answers from the public methods, while the private
 * day helper relies on its callers having checked. Nothing is cached, so a changed list shows at
 * the next question.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryChartAnswers.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "platform/format/NumberFormatter.h"

#include <QStringList>

// The percent style multiplies by 100, so callers pass fractions: 0.125 gives 12.5%, and 0.5 gives
// 50% because one digit is the most, not the least.
const orv::NumberFormatter& ORVPrimaryAccountInvestmentSummaryChartAnswers::lowPrecisionPercentFormatter()
{
    static const orv::NumberFormatter formatter = [] {
        orv::NumberFormatter made;
        made.setNumberStyle(orv::NumberFormatter::Style::Percent);
        made.setMaximumFractionDigits(1);
        return made;
    }();
    return formatter;
}

// ---- Month chart ----

double ORVPrimaryAccountInvestmentSummaryChartAnswers::valueForSection(const ORVPrimaryAccountInvestmentBarItem& bar, qint64 section)
{
    // The section numbers are shared with colorNameForSection; change the order in both or the
    // bars take the wrong colours.
    switch (section) {
    case 0:
        return bar.securityAsset.toDouble();
    case 1:
        return bar.cashAsset.toDouble();
    case 2:
        return bar.securityLiability.toDouble();
    case 3:
        return bar.cashLiability.toDouble();
    default:
        return 0;
    }
}

double ORVPrimaryAccountInvestmentSummaryChartAnswers::valueForBarGroup(qint64 group, qint64 section) const
{
    // The range is tested before at(), which requires a valid index.
    return group >= 0 && group < bars.size() ? valueForSection(bars.at(group), section) : 0.0;
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForSection(qint64 section)
{
    switch (section) {
    case 0:
        return QStringLiteral("chart-security-asset-color");
    case 1:
        return QStringLiteral("chart-cash-asset-color");
    case 2:
        return QStringLiteral("chart-security-liability-color");
    case 3:
        return QStringLiteral("chart-cash-liability-color");
    default:
        return {};
    }
}

orv::Decimal ORVPrimaryAccountInvestmentSummaryChartAnswers::netValue(const ORVPrimaryAccountInvestmentBarItem& bar)
{
    // A plain sum is enough because liabilities are already negative: 500 cash, -200 cash
    // liability, 1000 securities and -300 security liability make 1000.
    return bar.cashAsset + bar.cashLiability + bar.securityAsset + bar.securityLiability;
}

std::optional<double> ORVPrimaryAccountInvestmentSummaryChartAnswers::backgroundGraphValueForBarGroup(qint64 group) const
{
    // The order matters: the bar may be read only after both range tests have passed. A bar
    // without a reserve answers none rather than 0, so it differs from a reserve of zero.
    if (group < 0 || group >= bars.size() || !bars.at(group).goalReserve)
        return std::nullopt;
    return bars.at(group).goalReserve->toDouble();
}

std::optional<orv::Date> ORVPrimaryAccountInvestmentSummaryChartAnswers::endDateForBarGroup(qint64 group) const
{
    if (group < 0 || group >= bars.size())
        return std::nullopt;
    return bars.at(group).endDate;
}

// An end at 1 February gives 31 January. The index is not tested here, so check it before calling.
// If the calendar cannot step back, the end itself is used.
orv::Date ORVPrimaryAccountInvestmentSummaryChartAnswers::lastDayOfBar(qint64 group) const
{
    const orv::Date end = bars.at(group).endDate;
    return calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, end).value_or(end);
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::xAxisLabelForBarGroup(qint64 group) const
{
    if (group < 0 || group >= bars.size())
        return {};
    // With fiscal months starting on day 1, a bar that starts on the 8th gets no label.
    if (calendar.component(orv::CalendarUnitDay, bars.at(group).startDate) != fiscalMonthStartDay)
        return {};
    // The month is that of the last day, not of the start: with fiscal months from the 15th, a bar
    // from 15 January to 15 February is labelled as February. Months count from 1 and the symbols
    // from 0, and value() gives an empty text outside the list.
    const qint64 month = calendar.component(orv::CalendarUnitMonth, lastDayOfBar(group));
    return ORVPrimaryAccountCashSummaryChartAnswers::shortMonthSymbols().value(month - 1);
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::tooltipForBarGroup(qint64 group) const
{
    if (group < 0 || group >= bars.size())
        return {};
    const ORVPrimaryAccountInvestmentBarItem& bar = bars.at(group);
    // The lines as they stand, tab-aligned.
    QStringList lines{QStringLiteral("Cash:\t\t\t%1").arg(formattedAmount(bar.cashAsset)),
                      QStringLiteral("Market value:\t\t%1").arg(formattedAmount(bar.securityAsset)),
                      QStringLiteral("Security liability:\t%1").arg(formattedAmount(bar.securityLiability)),
                      QStringLiteral("Cash liability:\t\t%1").arg(formattedAmount(bar.cashLiability)),
                      QStringLiteral("Total Value:\t\t%1").arg(formattedAmount(netValue(bar)))};
    // The reserve is listed after the total because it is not part of the net value.
    if (bar.goalReserve)
        lines.append(QStringLiteral("Goal Reserve:\t\t%1").arg(formattedAmount(bar.goalReserve)));
    return lines.join(QLatin1Char('\n'));
}

QSet<qint64> ORVPrimaryAccountInvestmentSummaryChartAnswers::indicesForBackgroundSectionsBreaks() const
{
    QSet<qint64> breaks;
    // The test looks at the last day, so a bar ending at 1 February counts as January, and one
    // that starts in January but ends later does not.
    for (qint64 group = 0; group < bars.size(); ++group)
        if (calendar.component(orv::CalendarUnitMonth, lastDayOfBar(group)) == 1)
            breaks.insert(group);
    return breaks;
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::labelForBackgroundSectionIndex(qint64 index) const
{
    const auto end = endDateForBarGroup(index);
    if (!end)
        return {};
    // One second is taken off so that a bar ending at midnight on 1 January is labelled with the
    // year it covers, not the one just beginning.
    return QString::number(calendar.component(orv::CalendarUnitYear, end->addingTimeInterval(-1)));
}

// ---- Group charts ----

const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>&
ORVPrimaryAccountInvestmentSummaryChartAnswers::groups(GroupChart chart) const
{
    // Returns a reference to the member list, so it holds only as long as this object and that
    // list's contents stay as they are.
    return chart == GroupChart::ByType ? securityItemsByType : securityItemsByRisk;
}

double ORVPrimaryAccountInvestmentSummaryChartAnswers::valueForBar(GroupChart chart, qint64 bar) const
{
    // value() answers a default row for an index outside the list, so no range test is needed here
    // or in labelForBar.
    return groups(chart).value(bar).amount.toDouble();
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForGroupChart(GroupChart chart)
{
    return chart == GroupChart::ByType ? QStringLiteral("chart-generic-value-color") : QStringLiteral("chart-generic-value2-color");
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::labelForBar(GroupChart chart, qint64 bar) const
{
    return groups(chart).value(bar).name.toUpper();
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::detailLabelForBar(GroupChart chart, qint64 bar) const
{
    // share() takes an index into the list, so the range is tested first. In a chart with rows of
    // 300 and 100, the first has the share 0.75 and reads 75%.
    if (bar < 0 || bar >= groups(chart).size())
        return {};
    return lowPrecisionPercentFormatter().stringFromNumber(ORVPrimaryAccountAspectSecurityByRiskTypeSummary::share(groups(chart), bar));
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::toolTipForBar(GroupChart chart, qint64 bar) const
{
    if (bar < 0 || bar >= groups(chart).size())
        return {};
    const ORVPrimaryAccountAspectSecurityByRiskTypeSummary& group = groups(chart).at(bar);
    // The name keeps its own case here, unlike the upper-cased axis label. All three texts go in
    // with one arg call, so a percent sign in a name is left alone.
    return QStringLiteral("%1\n%2\n%3").arg(group.name, formattedAmount(group.amount), detailLabelForBar(chart, bar));
}

QString ORVPrimaryAccountInvestmentSummaryChartAnswers::formattedAmount(const std::optional<orv::Decimal>& amount) const
{
    // Without a currency the helper is handed a null formatter; a missing amount is passed on as
    // none, not as zero.
    return orvAccountAmountText(currency ? currency->formatter() : nullptr, amount);
}
