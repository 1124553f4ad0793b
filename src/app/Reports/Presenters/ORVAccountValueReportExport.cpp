/*
 * Writes the net worth page's values as rows of text cells, in sections the caller chooses.
 * writeSection checks the id, separates the section from earlier text and hands over to one of
 * three writers. Those share a row convention: the header goes into the row that is already open,
 * and every data row opens its own first. The table contents and their order come from the values
 * passed in, so the account rows follow the sorting of those tables.
 */
#include "Reports/Presenters/ORVAccountValueReportExport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

QString accountValueExportText(const char* text)
{
    return QCoreApplication::translate("ORVAccountValueReportExport", text);
}

// Takes an optional so that bar and slice totals and account amounts, which may be missing, go
// through one path. A missing amount becomes an empty text and still fills its cell, which keeps
// the columns after it in place.
QString accountValueExportAmount(const std::optional<orv::Decimal>& amount, const ORVAccountValueReportExportValues& values)
{
    if (!amount)
        return QString();
    const auto formatter = values.currency ? values.currency->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

QString accountValueExportDate(const orv::Date& date)
{
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

// Fills the current row and does not end it. The caller starts the next row, so a section ends
// without a line break of its own.
void accountValueExportRow(ORVFTabularDataWriter& writer, const QStringList& cells)
{
    for (const QString& cell : cells)
        writer.writeColumnValue(cell, 1);
}

// Assets and then liabilities follow each other in one table without a heading between them. A
// liability row has a negative amount but a positive share, because the share is the amount
// divided by a total that is negative too: -300 of -1200 is 0.25, written as 25 percent with at
// least three decimals.
void accountValueExportPieChartData(const ORVAccountValueReportExportValues& values, ORVFTabularDataWriter& writer)
{
    orv::NumberFormatter percent;
    percent.setNumberStyle(orv::NumberFormatter::Style::Percent);
    percent.setMinimumFractionDigits(3);
    accountValueExportRow(writer, {accountValueExportText("Account Type"), accountValueExportText("Amount"), accountValueExportText("%")});
    for (const auto* ring : {&values.tables.pieChartAssets, &values.tables.pieChartLiabilities})
        for (const auto& item : *ring) {
            writer.writeNewRow(1);
            accountValueExportRow(
                writer, {item.name, accountValueExportAmount(item.amount, values), percent.stringFromNumber(item.fractionalAmount)});
        }
}

// One row for each bar, in list order. Header and cells are matched by position alone, so a change
// of columns has to be made in both lists.
void accountValueExportBarChartData(const ORVAccountValueReportExportValues& values, ORVFTabularDataWriter& writer)
{
    accountValueExportRow(writer,
                          {accountValueExportText("Start Date"), accountValueExportText("End Date"), accountValueExportText("Cash Asset"),
                           accountValueExportText("Security Asset"), accountValueExportText("Cash Liability"),
                           accountValueExportText("Security Liability")});
    for (const auto& item : values.timelineItems) {
        writer.writeNewRow(1);
        accountValueExportRow(writer,
                              {accountValueExportDate(item.startDate), accountValueExportDate(item.endDate),
                               accountValueExportAmount(item.cashAsset, values), accountValueExportAmount(item.securityAsset, values),
                               accountValueExportAmount(item.cashLiability, values),
                               accountValueExportAmount(item.securityLiability, values)});
    }
}

// The comparison column stands before the report period's, and the same flag guards it in the
// header and in the rows; if the two tests differed, amounts would slide under the wrong heading.
void accountValueExportAccountData(const ORVAccountValueReportExportValues& values, ORVFTabularDataWriter& writer)
{
    QStringList header{accountValueExportText("Account")};
    if (values.calculateComparisonAmounts)
        header << values.shortComparisonDateRangeString;
    header << values.shortDateRangeString;
    accountValueExportRow(writer, header);
    // The flag picks the pair of amounts to print, cash or holdings. An account with 200 in cash
    // now and 100 in the comparison period gives the cells name, 100, 200 in its cash row.
    const auto rows = [&](const QList<ORVAccountValueReportSourceAccountSummary>& accounts, bool securities) {
        for (const auto& summary : accounts) {
            writer.writeNewRow(1);
            QStringList cells{summary.name};
            if (values.calculateComparisonAmounts)
                cells << accountValueExportAmount(securities ? summary.comparisonSecuritiesValue : summary.comparisonCashAmount, values);
            cells << accountValueExportAmount(securities ? summary.securitiesValue : summary.cashAmount, values);
            accountValueExportRow(writer, cells);
        }
    };
    // An investment account stands twice: once with its cash, once with its holdings.
    rows(values.tables.cashAssetAccounts, false);
    rows(values.tables.cashLiabilityAccounts, false);
    rows(values.tables.securityAssetAccounts, true);
    rows(values.tables.securityLiabilityAccounts, true);
}

} // namespace

namespace ORVAccountValueReportExport {

QList<qint64> supportedExportTypes()
{
    return {ORVFTabularDelimiterComma, ORVFTabularDelimiterTab};
}

QStringList sectionIDs()
{
    return {pieChartDataSection, barChartDataSection, accountDataSection};
}

QString nameForSectionID(const QString& sectionID)
{
    if (sectionID == pieChartDataSection)
        return accountValueExportText("Pie Chart Data");
    if (sectionID == barChartDataSection)
        return accountValueExportText("Bar Chart Data");
    if (sectionID == accountDataSection)
        return accountValueExportText("Account Data");
    return QString();
}

void writeSection(const QString& sectionID, const ORVAccountValueReportExportValues& values, ORVFTabularDataWriter& writer)
{
    // This test is what lets the last branch below go without one: an id that gets there can only
    // be the account data's. A section added to sectionIDs needs a branch of its own, or it would
    // be written as account data.
    if (!sectionIDs().contains(sectionID))
        return;
    // A null string means nothing has been written yet, so the first section starts at the very
    // top whichever one it is. Later ones end the open row and leave one row empty.
    if (writer.string())
        writer.writeNewRow(2);
    if (sectionID == pieChartDataSection)
        accountValueExportPieChartData(values, writer);
    else if (sectionID == barChartDataSection)
        accountValueExportBarChartData(values, writer);
    else
        accountValueExportAccountData(values, writer);
}

} // namespace ORVAccountValueReportExport
