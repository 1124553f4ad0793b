#include "Investments/Presenters/ORVInvestmentSummaryReportChartAnswers.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/format/NumberFormatter.h"

namespace {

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

std::optional<float> ORVInvestmentSummaryReportGroupChartAnswers::share(qint64 bar) const
{
    if (bar < 0 || bar >= m_groups.size())
        return std::nullopt;
    float total = 0;
    for (const auto& group : m_groups)
        total += float(group->closeValue().value_or(orv::Decimal()).toDouble());
    if (total == 0)
        return std::nullopt;
    return float(valueForBar(bar)) / total;
}

std::optional<QString> ORVInvestmentSummaryReportGroupChartAnswers::detailLabelForBar(qint64 bar) const
{
    const auto fraction = share(bar);
    if (!fraction)
        return std::nullopt;
    return summaryChartDetailFormatter().stringFromNumber(orv::Decimal::fromString(QString::number(double(*fraction), 'g', 7)));
}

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
    return QStringLiteral("%1\n%2\n%3").arg(group.name(), amount, percent);
}
