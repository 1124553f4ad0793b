/*
 * Writes the shown lists as table cells, one at a time, through the tabular writer handed in.
 * writeSection checks the id, sets the row breaks between sections and gives the matching lists to
 * a SummaryExportWriter, which lives for that one call and takes both its formatters from the
 * run's currency. Cells go out from left to right and rows are broken by explicit calls, so the
 * order of the calls is the layout. Titles and headings are translated, while the section ids stay
 * as they are.
 */
#include "Investments/Presenters/ORVInvestmentSummaryReportExport.h"

#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

using Amount = ORVInvestmentSummaryAmount;
using Group = ORVInvestmentSummaryReportROIContainer;

QString summaryExportText(const char* text)
{
    // The context string is part of the lookup key of each translation; text that has none comes
    // back as the literal passed in.
    return QCoreApplication::translate("ORVInvestmentSummaryReport", text);
}

QString summaryExportDate(const orv::Date& date)
{
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

void summaryExportCells(ORVFTabularDataWriter& writer, const QStringList& cells)
{
    for (const QString& cell : cells)
        writer.writeColumnValue(cell, 1);
}

void summaryExportHeadings(ORVFTabularDataWriter& writer, std::initializer_list<const char*> headings)
{
    for (const char* heading : headings)
        writer.writeColumnValue(summaryExportText(heading), 1);
}

// The export's own percent formatter (one fraction digit), made once.
const orv::NumberFormatter& summaryExportPercentFormatter()
{
    // Built in a lambda so that the formatter is fully set up before its first use and can be
    // const afterwards.
    static const orv::NumberFormatter formatter = [] {
        orv::NumberFormatter made;
        made.setNumberStyle(orv::NumberFormatter::Style::Percent);
        made.setMaximumFractionDigits(1);
        return made;
    }();
    return formatter;
}

class SummaryExportWriter {
public:
    // Without a currency both formatters are null: money() then asks for two fraction digits and
    // shares() writes the decimal's own text.
    SummaryExportWriter(ORVFTabularDataWriter& writer, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
        : m_writer(writer), m_money(currency ? currency->formatter() : nullptr),
          m_shares(currency ? currency->securityFormatter() : nullptr)
    {
    }

    void bars(const QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>& items)
    {
        summaryExportHeadings(m_writer, {"Start Date", "End Date", "Cash Asset", "Security Asset", "Cash Liability", "Security Liability"});
        for (const auto& item : items) {
            // The break comes before each bar, so the headings end their row here and no empty row
            // trails the last bar.
            m_writer.writeNewRow(1);
            summaryExportCells(m_writer,
                               {summaryExportDate(item->startDate()), summaryExportDate(item->endDate()), money(item->cashAsset()),
                                money(item->securityAsset()), money(item->cashLiability()), money(item->securityLiability())});
        }
    }

    void securities(const QList<Group::Ref>& groups)
    {
        m_writer.writeColumnValue(summaryExportText("Securities"), 1);
        m_writer.writeNewRow(1);
        summaryExportHeadings(m_writer,
                              {"Name", "Symbol", "Open Shares", "Open Value", "In Shares", "In Amount", "Out Shares", "Out Value",
                               "Value Change", "Close Value", "Close Shares"});
        for (const auto& group : groups) {
            m_writer.writeNewRow(1);
            m_writer.writeColumnValue(group->name(), 1);
            for (const auto& row : group->securitySummaries()) {
                m_writer.writeNewRow(1);
                // The cells must keep the order of the headings above, since nothing else ties a
                // number to its column; "In Amount" is inAmount and "Out Value" is outAmount.
                summaryExportCells(m_writer,
                                   {row->name(), row->symbol(), shares(row->openShares()), money(row->openValue()), shares(row->inShares()),
                                    money(row->inAmount()), shares(row->outShares()), money(row->outAmount()), money(row->changeValue()),
                                    money(row->closeValue()), shares(row->closeShares())});
            }
        }
    }

    // One chart list: its title, the headings, a row per group with its share of the list's total.
    void chartList(const char* title, const QList<Group::Ref>& groups)
    {
        m_writer.writeColumnValue(summaryExportText(title), 1);
        m_writer.writeNewRow(1);
        summaryExportHeadings(m_writer, {"Name", "Value", "Percent"});
        // The total is needed before the first share can be written, so the groups are walked
        // twice.
        orv::Decimal total;
        for (const auto& group : groups)
            total = total.adding(group->closeValue().value_or(orv::Decimal()));
        for (const auto& group : groups) {
            m_writer.writeNewRow(1);
            const orv::Decimal value = group->closeValue().value_or(orv::Decimal());
            // A zero total leaves the share cells empty instead of dividing by zero, also when
            // values cancel out, such as 100 and −100. With close values of 300 and 100 the total
            // is 400, and the formatter is handed the fractions 0.75 and 0.25.
            const QString share = total.isZero() ? QString() : summaryExportPercentFormatter().stringFromNumber(value.dividing(total));
            summaryExportCells(m_writer, {group->name(), money(group->closeValue()), share});
        }
    }

private:
    QString money(const Amount& amount) const
    {
        // Absent and zero differ: an absent amount is an empty cell, a zero is written as a
        // number.
        if (!amount)
            return QString();
        // Plain numbers ("-1234.50"), which a spreadsheet reads as numbers.
        return ORVLineItemTabularRows::plainAmountText(*amount, m_money ? m_money->maximumFractionDigits() : 2);
    }
    QString shares(const Amount& amount) const
    {
        if (!amount)
            return QString();
        return m_shares ? m_shares->stringFromNumber(*amount) : amount->toString();
    }

    // Held by reference, so the writer must outlive this object.
    ORVFTabularDataWriter& m_writer;
    std::shared_ptr<ORVFNumberFormatter> m_money;
    std::shared_ptr<ORVFNumberFormatter> m_shares;
};

} // namespace

namespace ORVInvestmentSummaryReportExport {

QList<qint64> supportedExportTypes()
{
    return {ORVFTabularDelimiterComma, ORVFTabularDelimiterTab};
}

QStringList sectionIDs()
{
    return {barChartSection, securitiesSection};
}

QString nameForSectionID(const QString& sectionID)
{
    if (sectionID == barChartSection)
        return summaryExportText("Bar Chart Data");
    if (sectionID == securitiesSection)
        return summaryExportText("Securities");
    if (sectionID == horizontalBarChartSection)
        return summaryExportText("Horizontal Bar Chart Data");
    return QString();
}

void writeSection(const QString& sectionID, const Shown& shown, ORVFTabularDataWriter& writer)
{
    // Tested before any row break is written, and needed because the last else below would take an
    // unknown id for the securities.
    if (sectionID != barChartSection && sectionID != securitiesSection && sectionID != horizontalBarChartSection)
        return;
    SummaryExportWriter rows(writer, shown.currencyInfo);
    if (sectionID == horizontalBarChartSection) {
        // Starts with a row end of its own.
        writer.writeNewRow(1);
        rows.chartList("Value by Type", shown.typeContainersForChart);
        // chartList leaves its last row open; this break ends it, so the second title follows with
        // no empty row between.
        writer.writeNewRow(1);
        rows.chartList("Value by Risk", shown.riskContainersForChart);
        return;
    }
    // An earlier section leaves its last row open too, so one break ends that row and the second
    // makes the empty one. A section written first starts at once.
    if (writer.string())
        writer.writeNewRow(2);
    if (sectionID == barChartSection)
        rows.bars(shown.timelineItems);
    else
        rows.securities(shown.roiContainers);
}

} // namespace ORVInvestmentSummaryReportExport
