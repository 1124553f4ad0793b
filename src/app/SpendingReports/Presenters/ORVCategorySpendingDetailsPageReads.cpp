/*
 * Answers what the category details page asks of a report definition, keeping no state between
 * calls. Each function first narrows the definition to its category spending configuration, and a
 * null or differently typed definition leads to an empty answer instead of a failure. A refresh
 * takes its two operations from makeRuns, while the drill-down functions fill new configurations
 * from the shown one. Functions that read accounts or transactions do so on the accounting
 * context's queue, either by blocking on it themselves or by requiring the caller to be there
 * already.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"

#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryOperation.h"
#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"

#include "Reports/Public/ORVCategorySpendingReportOperation.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace {

using SpendingConfiguration = ORVCAccountingReportCategorySpendingConfiguration;

// Qt finds a translation by context and source text together, so this context name has to match
// the one in the translation files; on a mismatch the source text comes back unchanged.
QString detailsReadsText(const char* text)
{
    return QCoreApplication::translate("ORVCategorySpendingDetailsReportViewController", text);
}

// Null stands both for a missing definition and for a configuration of another report type, so
// callers need a single test.
std::shared_ptr<SpendingConfiguration> detailsConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<SpendingConfiguration>(definition ? definition->configuration() : nullptr);
}

// Compares the ranges by value, since a freshly built range is never the same object as the shown
// one. Two absent ranges count as equal, one absent range as a difference.
bool detailsSameRange(const ORVCAccountingReportDateRangeConfigurationRef& left, const ORVCAccountingReportDateRangeConfigurationRef& right)
{
    return (!left && !right) || (left && right && *left == *right);
}

QString detailsCurrencyID(const SpendingConfiguration& configuration, const std::shared_ptr<ORVCAccountingContext>& context)
{
    return ORVReportCurrencyConversion::reportCurrencyID(configuration.currencyID(), context);
}

// The title of the chosen accounts, none of them uncategorised.
QString detailsTitleOfAccounts(const ORVCAccountingReportAccountList& accounts)
{
    if (accounts.size() == 1)
        return accounts.first()->fullName();
    ORVCAccountingReportAccountList topLevelCategories;
    // Looks for categories without a parent. Real accounts fail the cast, so they count in the
    // size of the list but can't lend their name to the title.
    for (const auto& account : accounts) {
        const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account);
        if (category && !category->parentCategory())
            topLevelCategories.append(account);
    }
    // With Food and three of its sub-categories chosen, the list holds 4 accounts and one
    // top-level category, giving "Food and 3 Sub-Categories". Two top-level categories among 4
    // accounts fall through to "4 Categories".
    if (topLevelCategories.size() == 1)
        return detailsReadsText("%1 and %2 Sub-Categories").arg(topLevelCategories.first()->fullName()).arg(accounts.size() - 1);
    return detailsReadsText("%1 Categories").arg(accounts.size());
}

// An absent date gives an empty text, so the export still writes its date column.
QString detailsDateText(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                : QString();
}

} // namespace

namespace ORVCategorySpendingDetailsPageReads {

std::optional<Runs> makeRuns(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                             std::weak_ptr<ORVCategorySpendingReportOperationConsumer> categoryConsumer,
                             std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> payeeConsumer)
{
    const auto configuration = detailsConfiguration(definition);
    if (!configuration)
        return std::nullopt;
    // Resolved once and handed to both operations, so the payee amounts and the category amounts
    // of one refresh are in the same currency.
    const QString currencyID = detailsCurrencyID(*configuration, context);
    // Every payee counts: no payee specifiers.
    auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    // The filters mirror those of the category operation below, so both lists cover the same
    // spending. No currency is set here because the payee operation gets the resolved one as its
    // own argument.
    payees->setSourceAccounts(configuration->sourceAccounts());
    payees->setDestinationAccounts(configuration->destinationAccounts());
    payees->setReportDateRange(configuration->reportDateRange());
    payees->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    payees->setTagConfiguration(configuration->tagConfiguration());
    Runs runs;
    // The consumers are passed as weak pointers: the caller must keep both runs alive for as long
    // as it wants their callbacks.
    runs.payeeOperation = std::make_shared<ORVPayeeSpendingSummaryOperation>(payees, currencyID, std::move(payeeConsumer));
    runs.categoryOperation = std::make_shared<ORVCategorySpendingReportOperation>(
        configuration->sourceAccounts(), configuration->destinationAccounts(), configuration->tagConfiguration(), configuration.get(),
        configuration->barDateRange(), currencyID, std::move(categoryConsumer));
    const auto periods = configuration->datePeriodIndexConfiguration();
    // A definition without a period configuration counts as not comparing. The flag matters to the
    // runs as well, which use a flag of the same name to keep or drop comparison line items and
    // payees.
    runs.calculateComparisonAmounts = periods && periods->hasComparisonPeriod();
    return runs;
}

Heading heading(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context)
{
    Heading heading;
    const auto configuration = detailsConfiguration(definition);
    const auto destinations = configuration ? configuration->destinationAccounts() : nullptr;
    ORVCAccountingReportAccountList chosen;
    // Without a context the accounts can't be resolved, so the heading falls back to the
    // uncategorised flags below. The block can fill the locals by reference because the call waits
    // for it to end.
    if (destinations && context)
        context->performBlockAndWait([&] {
            chosen = destinations->workingDestinationAccountsForSourceAccounts({}, 0, *context);
            // Each account overwrites the flag, so the order of the list matters: an expense
            // category followed by an income category ends as false. An account of neither type
            // leaves the earlier value in place.
            for (const auto& account : chosen) {
                if (const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account))
                    heading.baseAccountIsExpense = category->expense();
                else if (const auto real = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account))
                    heading.baseAccountIsExpense = real->liability();
            }
            // The title is formed inside the block because it reads names and parents from the
            // model objects.
            if (!chosen.isEmpty())
                heading.title = detailsTitleOfAccounts(chosen);
        });
    if (!chosen.isEmpty())
        return heading;
    const bool expense = destinations && destinations->includeUncategorizedExpense();
    const bool income = destinations && destinations->includeUncategorizedIncome();
    // True for uncategorised expenses alone; when income is asked for too, the page takes the
    // income side.
    heading.baseAccountIsExpense = expense && !income;
    if (expense && income)
        heading.title = detailsReadsText("Uncategorized Income & Expenses");
    else if (expense)
        heading.title = detailsReadsText("Uncategorized Expenses");
    else if (income)
        heading.title = detailsReadsText("Uncategorized Income");
    else {
        // Also reached when the definition is null or isn't a category spending report, because
        // both flags are then false. This title isn't translated.
        ORVFLogLine(QStringLiteral("We have no destination accounts and no uncategorized anything!"));
        heading.title = QStringLiteral("Mystery Report");
    }
    return heading;
}

QSet<QString> includedCategoryIDs(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = detailsConfiguration(definition);
    const auto destinations = configuration ? configuration->destinationAccounts() : nullptr;
    // A selection without a list of accounts and one with an empty list look the same to the
    // caller.
    return destinations ? destinations->includedAccountIDs().value_or(QSet<QString>()) : QSet<QString>();
}

ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar)
{
    const auto configuration = detailsConfiguration(shown);
    if (!configuration)
        return nullptr;
    // The null argument says that no bars are shown, which is what makes the result carry a bar
    // range of its own.
    const auto dates = orvSpendingReportDrillDownDatesForBar(startDate, endDate, nullptr, calendar);
    if (!dates)
        return nullptr;
    // Without shown bars the drill-down dates come with daily bars, which this report always opens.
    const auto dailyBars = dates->barDateRange;
    // Both parts have to match before the bar counts as leading nowhere. The same days shown with
    // another bar length still open a report, since that one gets daily bars.
    if (detailsSameRange(dates->reportDateRange, configuration->reportDateRange())
        && detailsSameRange(dailyBars, configuration->barDateRange()))
        return nullptr;
    // A new configuration is filled so that the shown report keeps its own dates and bars.
    auto narrower = std::make_shared<SpendingConfiguration>();
    narrower->setSourceAccounts(configuration->sourceAccounts());
    narrower->setDestinationAccounts(configuration->destinationAccounts());
    narrower->setTagConfiguration(configuration->tagConfiguration());
    narrower->setCurrencyID(configuration->currencyID());
    narrower->setReportDateRange(dates->reportDateRange);
    // The periods come from the drill-down dates, not from the shown report as in reportForPayee,
    // because they have to belong to the bar's narrower range.
    narrower->setDatePeriodIndexConfiguration(dates->datePeriodIndexConfiguration);
    narrower->setBarDateRange(dailyBars);
    return SpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(narrower);
}

ORVCAccountingReportDefinitionRef reportForPayee(const ORVCAccountingReportDefinitionRef& shown,
                                                 const ORVCategorySpendingDetailsPayeeItem& payee)
{
    const auto configuration = detailsConfiguration(shown);
    // The specifier is optional and is dereferenced below, so a payee without one opens no report.
    if (!configuration || !payee.payeeSpecifier)
        return nullptr;
    auto payees = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    payees->setSourceAccounts(configuration->sourceAccounts());
    payees->setDestinationAccounts(configuration->destinationAccounts());
    payees->setPayeeSpecifiers(QSet<ORVCAccountingPayeeMatch>{*payee.payeeSpecifier});
    payees->setReportDateRange(configuration->reportDateRange());
    payees->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    // Passes on the report's own currency ID, not the one makeRuns resolves, so a report that
    // leaves the currency to the document still does so after the drill-down.
    payees->setCurrencyID(configuration->currencyID());
    payees->setTagConfiguration(configuration->tagConfiguration());
    return ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingDetailsReportForConfiguration(payees);
}

QList<std::shared_ptr<ORVCAccountingLineItem>> lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                const QList<orv::ManagedObjectID>& ids)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    if (!context)
        return lineItems;
    // An upper bound only: skipped items make the result shorter, so a position in it must not be
    // used as a position in ids.
    lineItems.reserve(ids.size());
    for (const auto& object : context->managedObjectContext()->objectsWithIDs(ids))
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object); lineItem && !lineItem->isDeleted()) {
            // A line item whose transaction went with a deletion since is no row any more.
            const auto transaction = lineItem->transaction();
            if (transaction && !transaction->isDeleted())
                lineItems.append(std::move(lineItem));
        }
    return lineItems;
}

void writeTransactionRows(const std::shared_ptr<ORVCAccountingContext>& context, const QList<orv::ManagedObjectID>& ids,
                          const std::shared_ptr<ORVFNumberFormatter>& formatter, ORVFTabularDataWriter& writer)
{
    if (!context)
        return;
    // The whole export runs in one block, which puts the call to lineItemsWithIDs on the queue it
    // requires. As the call waits, the rows have been handed to the writer on return.
    context->performBlockAndWait([&] {
        for (const auto& lineItem : lineItemsWithIDs(context, ids)) {
            const auto transaction = lineItem->transaction();
            if (!transaction)
                continue;
            // A transaction may lack a main line item, and a line item may lack an account. Such a
            // row gets an empty text in that place, so its seven values keep their columns.
            const auto main = transaction->mainLineItem();
            const auto mainAccount = main ? main->account() : nullptr;
            const auto category = lineItem->account();
            writer.writeNewRow(1);
            writer.writeColumnValue(detailsDateText(transaction->date()), 1);
            writer.writeColumnValue(transaction->title(), 1);
            writer.writeColumnValue(mainAccount ? mainAccount->fullName() : QString(), 1);
            writer.writeColumnValue(category ? fullyQualifiedDisplayName(*category) : QString(), 1);
            writer.writeColumnValue(transaction->note().isNull() ? QString(QLatin1String("")) : transaction->note(), 1);
            writer.writeColumnValue(lineItem->memo().isNull() ? QString(QLatin1String("")) : lineItem->memo(), 1);
            // Turns the sign for the reader: a line item of 25 in an expense category is written
            // as -25, and a refund of -10 as 10.
            writer.writeColumnValue(orvCategorySpendingReportAmountText(lineItem->accountAmount().negated(), formatter), 1);
        }
    });
}

// Renames whatever definition it is given, without looking at whether it is saved; that choice
// lies with the caller. Null is ignored.
void nameUnsavedReport(const ORVCAccountingReportDefinitionRef& definition, const QString& title)
{
    if (definition)
        definition->setReportName(title);
}

} // namespace ORVCategorySpendingDetailsPageReads
