/*
 * Writes the capital gains report as rows of cells through a tabular writer, which decides how
 * cells are delimited. writeSection checks the section id and hands each account to a local writer
 * class, whose row method is the one place where cells go out. Texts, dates and amounts are turned
 * into strings before that point, and a missing date or amount becomes an empty string, so the
 * later cells of its row keep their columns.
 */
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportExport.h"

#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

QString capGainsExportText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentCapitalGainsReport", text);
}

QString capGainsExportDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                : QString();
}

// Lives for one writeSection call and keeps only a reference to the tabular writer, which must
// outlive it.
class CapGainsExportWriter {
public:
    CapGainsExportWriter(ORVFTabularDataWriter& writer, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
        : m_writer(writer), m_currency(currencyInfo ? currencyInfo->formatter() : nullptr)
    {
    }

    void account(const ORVInvestmentCapGainsReportAccountContainer& account)
    {
        row({account.name});
        // Two passes over the same securities: all income blocks of the account come before its
        // first gains block.
        for (const auto& security : account.securitySummaries)
            income(*security);
        for (const auto& security : account.securitySummaries)
            gains(*security);
    }

private:
    // A new line, then the cells.
    void row(const QStringList& cells)
    {
        // The line end goes before the cells, so the last row written has none after it.
        m_writer.writeNewRow(1);
        for (const QString& cell : cells)
            m_writer.writeColumnValue(cell, 1);
    }

    void headings(std::initializer_list<const char*> texts)
    {
        QStringList cells;
        for (const char* text : texts)
            cells.append(capGainsExportText(text));
        row(cells);
    }

    QString money(const Amount& amount) const
    {
        // Kept apart from zero: a missing amount gives an empty cell, not a number a spreadsheet
        // would add up.
        if (!amount)
            return QString();
        // Plain numbers ("-1234.50"), which a spreadsheet reads as numbers.
        return ORVLineItemTabularRows::plainAmountText(*amount, m_currency ? m_currency->maximumFractionDigits() : 2);
    }

    void income(const ORVInvestmentCapGainsSecurityContainer& security)
    {
        headings({"INCOME"});
        row({security.name, security.symbol});
        headings({"Date", "Description", "Amount"});
        for (const auto& income : security.capGainsIncomeItemSummaries)
            row({capGainsExportDate(income->incomeDate), income->activityDescription, money(income->incomeAmount)});
    }

    void gains(const ORVInvestmentCapGainsSecurityContainer& security)
    {
        headings({"CAPITAL GAINS"});
        row({security.name, security.symbol});
        headings({"Sell", "Buy", "Invested", "Proceeds", "Gain", "Type"});
        // The six cells follow the order of the headings above, so the two lists must be changed
        // together. LONG and SHORT are written as they stand, while the headings go through
        // translation.
        for (const auto& gain : security.capGainsItemSummaries)
            row({capGainsExportDate(gain->sellDate), capGainsExportDate(gain->purchaseDate), money(gain->cost), money(gain->proceeds),
                 money(gain->gain), gain->isLongGain() ? QStringLiteral("LONG") : QStringLiteral("SHORT")});
    }

    ORVFTabularDataWriter& m_writer;
    std::shared_ptr<ORVFNumberFormatter> m_currency;
};

} // namespace

namespace ORVInvestmentCapitalGainsReportExport {

QList<qint64> supportedExportTypes()
{
    return {ORVFTabularDelimiterComma, ORVFTabularDelimiterTab};
}

QStringList sectionIDs()
{
    return {capGainsDataSection};
}

QString nameForSectionID(const QString& sectionID)
{
    return sectionID == capGainsDataSection ? capGainsExportText("Capital Gains") : QString();
}

void writeSection(const QString& sectionID, const QList<ORVInvestmentCapGainsReportAccountContainer::Ref>& accounts,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo, ORVFTabularDataWriter& writer)
{
    if (sectionID != capGainsDataSection)
        return;
    // Together with the line end that row writes first, this leaves an empty line between earlier
    // text and the first account.
    if (writer.string())
        writer.writeNewRow(1);
    CapGainsExportWriter rows(writer, currencyInfo);
    for (const auto& account : accounts)
        rows.account(*account);
}

} // namespace ORVInvestmentCapitalGainsReportExport
