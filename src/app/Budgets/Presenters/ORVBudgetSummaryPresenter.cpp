/*
 * Turns document reads into values the budget page can use, builds one report definition, and
 * writes the row expansion back. The snapshot is read directly from the context, so its caller
 * must already be on the context's queue, while the two id lookups and the write go through
 * performBlockAndWait and have their answers before they return. Unknown ids and broken links give
 * empty values instead of errors, and the one failure passed back is that of the commit in
 * saveExpansion, whose stored list is what the next snapshot reads as its expansion.
 */
#include "Budgets/Presenters/ORVBudgetSummaryPresenter.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

#include <algorithm>

namespace {

// Finds the pairs by asking for each rate and letting the handler note the ones it lacks, so the
// answer follows the same lookup the reports use.
QStringList budgetSnapshotMissingPairs(ORVCAccountingContext& context, const ORVCAccountingBudget& budget,
                                       const std::shared_ptr<ORVCAccountingCurrency>& display)
{
    if (!display)
        return {};
    QList<std::shared_ptr<ORVCAccountingCurrency>> currencies{budget.currency()};
    // A source id without an account is skipped, so a stale id in the budget does not stop the
    // check.
    for (const QString& id : budget.sourceAccountIDs()) {
        if (const auto account = context.accountBaseForId(id))
            currencies.append(account->currency());
    }
    auto missing = std::make_shared<QStringList>();
    const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(missing);
    // The rate itself is discarded: the call is made for what the handler adds to the shared list.
    // Equal codes need no rate and are not asked for.
    for (const auto& currency : currencies) {
        if (currency && currency->code() != display->code())
            (void)rate(currency, display, std::nullopt);
    }
    // Two EUR sources against a USD display report the same pair twice; one is kept, in an order
    // that does not depend on the accounts.
    missing->sort();
    missing->removeDuplicates();
    return *missing;
}

// None and an empty set differ here: none means no usable list was kept, an empty set means a kept
// list with no row expanded.
std::optional<QSet<QString>> budgetSnapshotStoredExpansion(ORVCAccountingContext& context, const QString& budgetID)
{
    if (budgetID.isEmpty())
        return std::nullopt;
    const QVariant stored = context.fetchStoreAttributes().value(budgetID);
    // Qt converts a plain string to a list of one, so a string has to be ruled out by its type or
    // it would pass for an expanded id.
    if (!stored.canConvert<QStringList>() || stored.metaType().id() == QMetaType::QString)
        return std::nullopt;
    const QStringList ids = stored.toStringList();
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

ORVBudgetSummarySnapshot ORVBudgetSummaryPresenter::readSnapshot(ORVCAccountingContext& context, const QString& budgetID,
                                                                 const QString& accountID)
{
    ORVBudgetSummarySnapshot snapshot;
    snapshot.displayCurrency = ORVAccountingContextUIState::displayCurrency(context);
    if (snapshot.displayCurrency) {
        snapshot.displayCurrencyID = snapshot.displayCurrency->uniqueID();
        snapshot.displayCurrencyInfo = snapshot.displayCurrency->currencyInfo();
    }
    snapshot.calendar = context.contextCalendar();
    snapshot.storedExpansion = budgetSnapshotStoredExpansion(context, budgetID);
    if (const auto goals = goalContextExtension(context))
        snapshot.hasGoals = !goals->orderedAllGoals().isEmpty();

    const auto extension = budgetContextExtension(context);
    // An object of another class under this id fails the cast and counts as no budget, which
    // leaves the budget fields at their defaults.
    const auto budget =
        extension && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(extension->budgetForId(budgetID)) : nullptr;
    if (budget) {
        snapshot.budgetFound = true;
        snapshot.budgetName = budget->name();
        // A found budget has a boundary even when it stores none, so an absent boundary in the
        // snapshot means the budget was not found.
        snapshot.fiscalBoundary = budget->fiscalBoundary().value_or(ORVCAccountingFiscalBoundary());
        snapshot.hasEnvelopeBudget = budget->cashFlowBudget() != nullptr;
        snapshot.missingCurrencyPairs = budgetSnapshotMissingPairs(context, *budget, snapshot.displayCurrency);
        snapshot.sourceAccountIDs = budget->sourceAccountIDs();
    }
    // Has to follow the budget block, which fills the name used here. An account id that matches
    // nothing leaves the title empty.
    if (accountID.isEmpty()) {
        snapshot.detailsTitle = snapshot.budgetName;
    } else if (const auto category = context.accountBaseForId(accountID)) {
        snapshot.detailsTitle = category->fullName();
    }
    return snapshot;
}

std::optional<ORVBudgetLineItemLocation> ORVBudgetSummaryPresenter::mainLineItemLocation(ORVCAccountingContext& context,
                                                                                         const QString& lineItemID)
{
    std::optional<ORVBudgetLineItemLocation> location;
    if (lineItemID.isEmpty())
        return location;
    // The block fills the captured local by reference, which works because the call waits for the
    // block to end.
    context.performBlockAndWait([&] {
        const auto lineItem = lineItemForId(context, lineItemID);
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        const auto main = transaction ? transaction->mainLineItem() : nullptr;
        const auto account = main ? main->account() : nullptr;
        // Any missing link from the line item to the account ends here as null, so a location is
        // given whole or not at all.
        if (account)
            location = ORVBudgetLineItemLocation{account->uniqueID(), quint64(account->accountClass()), main->uniqueID()};
    });
    return location;
}

std::optional<QString> ORVBudgetSummaryPresenter::scheduleTemplateID(ORVCAccountingContext& context, const QString& scheduleID)
{
    std::optional<QString> id;
    if (scheduleID.isEmpty())
        return id;
    context.performBlockAndWait([&] {
        const auto extension = templateContextExtension(context);
        const auto schedule = extension ? extension->scheduledTemplateSelectorForId(scheduleID) : nullptr;
        const auto transactionTemplate = schedule ? schedule->transactionTemplate() : nullptr;
        // A template with an empty id is treated like no template, so a returned id can be looked
        // up.
        if (transactionTemplate && !transactionTemplate->uniqueID().isEmpty())
            id = transactionTemplate->uniqueID();
    });
    return id;
}

std::shared_ptr<ORVCAccountingReportDefinition>
ORVBudgetSummaryPresenter::uncategorizedTransactionReport(const QStringList& sourceAccountIDs, const orv::Date& startDate,
                                                          const ORVFDateRecurrenceRule& rule, bool income)
{
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setUseFixedStartEndDates(true);
    range->setReferenceDate(startDate);
    range->setRecurrenceRule(rule);
    configuration->setReportDateRange(range);

    // Both uncategorized sides are off here so that the sources are the watched accounts alone.
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludeUncategorizedIncome(false);
    sources->setIncludeUncategorizedExpense(false);
    sources->setIncludedAccountIDs(QSet<QString>(sourceAccountIDs.begin(), sourceAccountIDs.end()));
    configuration->setSourceAccounts(sources);

    // The id sets stay empty and one uncategorized side is on: with income true, the income side
    // is included and the expense side is not.
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludeUncategorizedIncome(income);
    destinations->setIncludeUncategorizedExpense(!income);
    destinations->setIncludedAccountIDs(QSet<QString>());
    destinations->setExculdedAccountIDs(QSet<QString>());
    configuration->setDestinationAccounts(destinations);
    return ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(configuration);
}

bool ORVBudgetSummaryPresenter::saveExpansion(ORVCAccountingContext& writableContext, const QString& budgetID,
                                              const QSet<QString>& expandedIDs, orv::Error* error)
{
    // A set has no fixed order; sorting makes the same expansion produce the same stored list.
    QStringList ids(expandedIDs.begin(), expandedIDs.end());
    std::sort(ids.begin(), ids.end());
    QVariantList stored;
    for (const QString& id : ids)
        stored.append(id);
    // Stays false unless the commit reports success. The attribute is staged first, under the
    // budget's id, because the commit is what keeps it.
    bool saved = false;
    writableContext.performBlockAndWait([&] {
        writableContext.addStoreAttributes({{budgetID, stored}});
        saved = writableContext.commitStoreAttributes(error);
    });
    return saved;
}
