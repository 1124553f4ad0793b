/*
 * Fills a TXF writer with the header, then the tax category records, then the capital gains of the
 * accounts that can hold securities. process runs these steps in that order and stops at the first
 * one that fails. writeTaxCategories also sets the progress total, which advanceProgress then
 * counts up by one for each report node and each account, so it has to run before the account
 * loop. Both parts use the same date range.
 */
#include "ImportExport/Presenters/ORVTXFExportBuilder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "platform/DateComponents.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Every TXF record of the export is the first copy of a form, on its first line.
constexpr quint64 txfExportFormCopy = 1;
constexpr quint64 txfExportLineNumber = 1;

// An empty text becomes no value, so the writer is told that the field is absent instead of being
// handed an empty one.
std::optional<QString> txfExportOptionalText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

ORVTXFExportBuilder::ORVTXFExportBuilder(std::shared_ptr<ORVCAccountingContext> context, QList<AccountRef> accounts,
                                         QList<AccountRef> categories, std::optional<orv::Date> startDate, std::optional<orv::Date> endDate)
    : m_context(std::move(context)), m_accounts(std::move(accounts)), m_categories(std::move(categories)), m_startDate(startDate),
      m_endDate(endDate), m_applicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{
}

void ORVTXFExportBuilder::advanceProgress() const
{
    if (m_progressItem)
        m_progressItem->updateValueByIncrement(1.0);
}

bool ORVTXFExportBuilder::process(ORVFTXFDataWriter& writer, orv::Error* error)
{
    if (m_progressItem)
        m_progressItem->setIndeterminate(false);
    // The header goes out even without accounts, so such an export is a document with a header
    // alone and still succeeds.
    if (!writer.beginWriting(error) || !writer.writeForHeaderAppName(m_applicationName, m_exportDate.value_or(orv::Date::now()), error))
        return false;
    // Past this check writeTaxCategories may take the first account and writeCapitalGains may use
    // the context without testing either.
    if (m_accounts.isEmpty() || !m_context)
        return true;
    if (!writeTaxCategories(writer, error))
        return false;
    for (const auto& account : std::as_const(m_accounts)) {
        if (account->supportsSecurityLineItems() && !writeCapitalGains(account, writer, error))
            return false;
        advanceProgress();
    }
    return true;
}

bool ORVTXFExportBuilder::writeTaxCategories(ORVFTXFDataWriter& writer, orv::Error* error)
{
    // The first account's currency stands for all of them, which holds only while the caller
    // passes accounts of a single currency.
    const auto currency = m_accounts.first()->currency();
    ORVCAccountingBudgetReport report(m_context, nullptr, m_accounts, m_categories, {}, false, false);
    // An open side of the range reaches as far as the dates go.
    const orv::Date start = m_startDate.value_or(orv::Date::distantPast());
    const orv::Date end = m_endDate.value_or(orv::Date::distantFuture());
    report.loadBudgetDataFromDate(start, end, [] { return false; });
    const auto& nodes = report.deepDestinationAccountReports();
    // With 12 nodes and 3 accounts the total is 15, and the progress stands at 12 when the
    // category part ends.
    if (m_progressItem)
        m_progressItem->updateValue(0.0, 0.0, double(nodes.size() + m_accounts.size()));
    for (const auto& node : nodes) {
        // An account that is not a category, or a category with an empty tax code, writes nothing
        // but still counts as a progress step.
        const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(node->account());
        const QString taxCode = category ? category->taxCode() : QString();
        if (!taxCode.isEmpty()) {
            if (const std::optional<orv::Decimal> total = node->totalActualAmountFromStartDate(start, end, currency)) {
                for (const auto& lineItem : node->lineItemsFromStartDate(start, end)) {
                    const auto transaction = lineItem->transaction();
                    // The detail record needs a date, so a line item without a dated transaction
                    // is passed over.
                    if (!transaction || !transaction->date())
                        continue;
                    const auto main = transaction->mainLineItem();
                    const auto mainAccount = main ? main->account() : nullptr;
                    const std::optional<qint64> check = transaction->checkNumber();
                    const QString note = transaction->note();
                    // The sign is turned here and in the summary below, so both agree: an account
                    // amount of -250 is written as 250. The note is the transaction's own, or the
                    // line item's memo when that is empty.
                    if (!writer.writeDetailForTaxFormCopy(
                            txfExportFormCopy, txfExportLineNumber, taxCode, lineItem->accountAmount().negated(), *transaction->date(),
                            mainAccount ? std::optional<QString>(mainAccount->name()) : std::nullopt,
                            check ? std::optional<QString>(QString::number(*check)) : std::nullopt,
                            txfExportOptionalText(transaction->title()), txfExportOptionalText(note.isEmpty() ? lineItem->memo() : note),
                            category->name(), error))
                        return false;
                }
                if (!writer.writeSummaryForTaxFormCopy(txfExportFormCopy, txfExportLineNumber, taxCode, total->negated(), error))
                    return false;
            }
        }
        advanceProgress();
    }
    return true;
}

bool ORVTXFExportBuilder::writeCapitalGains(const AccountRef& account, ORVFTXFDataWriter& writer, orv::Error* error)
{
    // One year back, passed below as one bound or the other to split the gains. For a sale on 1
    // March 2023, shares bought on 10 January 2022 count as long-term and those bought on 1 June
    // 2022 as short-term.
    orv::DateComponents oneYear;
    oneYear.year = -1;
    const orv::Calendar calendar = m_context->contextCalendar();
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    for (const auto& item : portfolio->orderedSecurityItems()) {
        const QString securityName = item->security() ? item->security()->name() : QString();
        for (const auto& lot : item->lots()) {
            for (const auto& lotItem : lot->sales()) {
                const auto sale = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSale>(lotItem);
                // For a range from 1 January 2023 to 1 January 2024, a sale at the end moment
                // itself is left to the next year. A missing bound limits nothing, and lot items
                // that are not sales are skipped.
                if (!sale || (m_startDate && sale->saleDate() < *m_startDate) || (m_endDate && !(sale->saleDate() < *m_endDate)))
                    continue;
                const orv::Decimal longTerm = sale->realizedCapitalGainsFromDate(m_startDate, m_endDate, oneYear, std::nullopt, &calendar);
                const orv::Decimal shortTerm = sale->realizedCapitalGainsFromDate(m_startDate, m_endDate, std::nullopt, oneYear, &calendar);
                const orv::Decimal shares = sale->numberOfSoldShares().value_or(orv::Decimal()).negated();
                const orv::Decimal proceeds = sale->grossProceeds().value_or(orv::Decimal());
                // The gain only decides whether a record is written; the writer gets the shares,
                // cost basis and proceeds, not the gain itself.
                if (!orvfIsZero(longTerm)
                    && !writer.writeCapitalGainsLongForSecurityName(securityName, txfExportFormCopy, txfExportLineNumber, shares,
                                                                    sale->costBasis(), proceeds, lot->purchaseDate(), sale->saleDate(),
                                                                    error))
                    return false;
                if (!orvfIsZero(shortTerm)
                    && !writer.writeCapitalGainsShortForSecurityName(securityName, txfExportFormCopy, txfExportLineNumber, shares,
                                                                     sale->costBasis(), proceeds, lot->purchaseDate(), sale->saleDate(),
                                                                     error))
                    return false;
            }
        }
    }
    return true;
}
