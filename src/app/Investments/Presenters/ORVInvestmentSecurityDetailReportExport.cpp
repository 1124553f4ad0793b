/*
 * Writes the report's one section through a tabular writer that the caller owns. writeSection
 * checks the id, sets the section apart from earlier text, then has SecurityExportWriter write the
 * table of securities and the table of accounts, with activities and lots nested under each
 * account. The writer's current row is the state shared by all of this: cells are appended to it,
 * so each row must be opened before its cells are written.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportExport.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"

#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;
namespace Formatters = ORVInvestmentSecurityDetailFormatters;

// The English text is the lookup key within this translation context. Changing a heading here
// without its translations makes it appear in English, because Qt returns the source text when it
// finds no match.
QString securityExportText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentSecurityDetailReport", text);
}

// An absent amount gives an empty cell, while a zero amount is still formatted as a number, so the
// two stay distinguishable in the export.
QString securityExportNumber(const Amount& amount, const orv::NumberFormatter& formatter)
{
    return amount ? formatter.stringFromNumber(*amount) : QString();
}

// The short date style without a time follows the locale, so the same day can read differently on
// another system.
QString securityExportDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                : QString();
}

// Only appends cells to the current row; the caller opens the row first. Empty strings must be
// passed along too, since each one holds its column's place.
void securityExportRow(ORVFTabularDataWriter& writer, const QStringList& cells)
{
    for (const QString& cell : cells)
        writer.writeColumnValue(cell, 1);
}

void securityExportHeading(ORVFTabularDataWriter& writer, std::initializer_list<const char*> headings)
{
    for (const char* heading : headings)
        writer.writeColumnValue(securityExportText(heading), 1);
}

// Holds the writer by reference, so an instance must not outlive it; writeSection uses one for the
// length of a single call. The currency formatter may be null, which money() allows for.
class SecurityExportWriter {
public:
    SecurityExportWriter(ORVFTabularDataWriter& writer, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
        : m_writer(writer), m_currency(currencyInfo ? currencyInfo->formatter() : nullptr)
    {
    }

    void securities(const QList<ORVInvestmentSecurityContainer::Ref>& containers)
    {
        // The headings go into the row that is already current, with no break before them;
        // writeSection has made the separation where one is needed. The nine cells of each row
        // below must keep the order of these headings.
        securityExportHeading(m_writer, {"Symbol", "Name", "Price", "Div Yield", "52 Wk High", "52 Wk Low", "Volume", "Market Cap", "P/E"});
        const auto& generic = Formatters::genericDecimalNumberFormatter();
        for (const auto& container : containers) {
            m_writer.writeNewRow(1);
            securityExportRow(
                m_writer,
                {container->symbol(), container->name(), securityExportNumber(container->price(), Formatters::priceFormatter()),
                 securityExportNumber(container->dividendYield(), Formatters::lowPrecissionPercentFormatter()),
                 securityExportNumber(container->fiftyTwoWeekHigh(), generic), securityExportNumber(container->fiftyTwoWeekLow(), generic),
                 securityExportNumber(container->volume(), generic), securityExportNumber(container->marketCap(), generic),
                 securityExportNumber(container->priceToEarnings(), generic)});
        }
    }

    void accounts(const QList<ORVInvestmentSecurityContainer::Ref>& containers)
    {
        // A step of two rows ends the current line and leaves one empty line, which sets this
        // table apart from the securities above.
        m_writer.writeNewRow(2);
        securityExportHeading(m_writer,
                              {"Symbol", "Account name", "Bank name", "Realized Short", "Realized Long", "Unrealized Short",
                               "Unrealized Long", "Invested", "Returned", "Cost/Share", "Shares", "ROI", "IRR"});
        const auto& percent = Formatters::lowPrecissionPercentFormatter();
        // Accounts come in the order of their securities, and a security without accounts adds no
        // row. The account headings are written once for the whole table, not again after an
        // account's nested tables.
        for (const auto& container : containers)
            for (const auto& account : container->accountSummaries()) {
                m_writer.writeNewRow(1);
                securityExportRow(m_writer,
                                  {account->securitySymbol(), account->name(), account->organizationName(),
                                   money(account->realizedShortGain()), money(account->realizedLongGain()),
                                   money(account->unrealizedShortGain()), money(account->unrealizedLongGain()), money(account->invested()),
                                   money(account->returned()), money(account->costPerShare()),
                                   securityExportNumber(account->shares(), Formatters::genericDecimalNumberFormatter()),
                                   securityExportNumber(account->roi(), percent), securityExportNumber(account->irr(), percent)});
                // Both nested tables belong to the account row just written, so they must follow
                // it before the next account is begun. An account with one activity and one lot
                // with two sales gives its own row, then headings and one row, then headings and
                // three rows.
                activities(*account);
                lots(*account);
            }
    }

private:
    QString money(const Amount& amount) const
    {
        // Absent amounts must be turned away here, before the value is dereferenced for the plain
        // text.
        if (!amount)
            return QString();
        // Plain numbers ("-1234.50"), which a spreadsheet reads as numbers.
        return ORVLineItemTabularRows::plainAmountText(*amount, m_currency ? m_currency->maximumFractionDigits() : 2);
    }

    void activities(const ORVInvestmentSecurityDetailAccountSummary& account)
    {
        // The headings are written even when the account has no activities, so each account keeps
        // the same layout.
        m_writer.writeNewRow(2);
        securityExportHeading(m_writer, {"Date", "Description", "Shares", "Invested", "Return"});
        for (const auto& activity : account.activitySummaries()) {
            m_writer.writeNewRow(1);
            securityExportRow(m_writer,
                              {securityExportDate(activity->date()), activity->activityDescription(),
                               securityExportNumber(activity->shares(), Formatters::sharesFormatter()), money(activity->invested()),
                               money(activity->returned())});
        }
    }

    void lots(const ORVInvestmentSecurityDetailAccountSummary& account)
    {
        m_writer.writeNewRow(2);
        securityExportHeading(m_writer, {"Date", "Description", "Shares (Split Adj.)", "Cost Basis", "Realized Gain", "Unrealized Gain"});
        const auto& shares = Formatters::sharesFormatter();
        // Each lot's row is followed directly by the rows of its sales, in the same six columns.
        // Nothing but this order ties a sale to its lot, so the two loops cannot be separated.
        for (const auto& lot : account.lotSummaries()) {
            m_writer.writeNewRow(1);
            // The lot's own row leaves the fifth cell, the realized gain, empty, because those
            // gains stand on the sale rows. Without the empty string the unrealized gain would
            // move into the realized column.
            securityExportRow(m_writer,
                              {securityExportDate(lot->date()), lot->activityDescription(),
                               securityExportNumber(lot->adjustedShares(), shares), money(lot->costBasis()), QString(),
                               money(lot->unrealizedGain())});
            for (const auto& sale : lot->lotSaleSummaries()) {
                m_writer.writeNewRow(1);
                securityExportRow(m_writer,
                                  {securityExportDate(sale->date()), sale->activityDescription(),
                                   securityExportNumber(sale->adjustedShares(), shares), money(sale->costBasis()),
                                   money(sale->realizedGain()), money(sale->unrealizedGain())});
            }
        }
    }

    ORVFTabularDataWriter& m_writer;
    std::shared_ptr<ORVFNumberFormatter> m_currency;
};

} // namespace

namespace ORVInvestmentSecurityDetailReportExport {

QList<qint64> supportedExportTypes()
{
    return {ORVFTabularDelimiterComma, ORVFTabularDelimiterTab};
}

QStringList sectionIDs()
{
    // Each id listed here needs a name in nameForSectionID and a branch in writeSection, which
    // both compare against the same constant.
    return {securitySummarySection};
}

QString nameForSectionID(const QString& sectionID)
{
    return sectionID == securitySummarySection ? securityExportText("Account Summaries") : QString();
}

void writeSection(const QString& sectionID, const QList<ORVInvestmentSecurityContainer::Ref>& containers,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo, ORVFTabularDataWriter& writer)
{
    // This check comes before the separating rows, so an unknown id leaves the writer's text
    // unchanged.
    if (sectionID != securitySummarySection)
        return;
    // At the start of an export there is no text yet, and the headings then begin on the very
    // first line.
    if (writer.string())
        writer.writeNewRow(2);
    SecurityExportWriter rows(writer, currencyInfo);
    // The securities must come first: accounts() opens with its own row break, whereas
    // securities() relies on the current row being ready for headings.
    rows.securities(containers);
    rows.accounts(containers);
}

} // namespace ORVInvestmentSecurityDetailReportExport
