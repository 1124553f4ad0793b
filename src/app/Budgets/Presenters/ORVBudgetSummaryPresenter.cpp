#include "Budgets/Presenters/ORVBudgetSummaryPresenter.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"

#include <algorithm>

namespace {

QStringList budgetSnapshotMissingPairs(ORVCAccountingContext& context, const ORVCAccountingBudget& budget,
                                       const std::shared_ptr<ORVCAccountingCurrency>& display)
{
    if (!display)
        return {};
    QList<std::shared_ptr<ORVCAccountingCurrency>> currencies{budget.currency()};
    for (const QString& id : budget.sourceAccountIDs()) {
        if (const auto account = context.accountBaseForId(id))
            currencies.append(account->currency());
    }
    auto missing = std::make_shared<QStringList>();
    const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(missing);
    for (const auto& currency : currencies) {
        if (currency && currency->code() != display->code())
            (void)rate(currency, display, std::nullopt);
    }
    missing->sort();
    missing->removeDuplicates();
    return *missing;
}

std::optional<QSet<QString>> budgetSnapshotStoredExpansion(ORVCAccountingContext& context, const QString& budgetID)
{
    if (budgetID.isEmpty())
        return std::nullopt;
    const QVariant stored = context.fetchStoreAttributes().value(budgetID);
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
    const auto budget =
        extension && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(extension->budgetForId(budgetID)) : nullptr;
    if (budget) {
        snapshot.budgetFound = true;
        snapshot.budgetName = budget->name();
        snapshot.fiscalBoundary = budget->fiscalBoundary().value_or(ORVCAccountingFiscalBoundary());
        snapshot.hasEnvelopeBudget = budget->cashFlowBudget() != nullptr;
        snapshot.missingCurrencyPairs = budgetSnapshotMissingPairs(context, *budget, snapshot.displayCurrency);
    }
    if (accountID.isEmpty()) {
        snapshot.detailsTitle = snapshot.budgetName;
    } else if (const auto category = context.accountBaseForId(accountID)) {
        snapshot.detailsTitle = category->fullName();
    }
    return snapshot;
}

bool ORVBudgetSummaryPresenter::saveExpansion(ORVCAccountingContext& writableContext, const QString& budgetID,
                                              const QSet<QString>& expandedIDs, orv::Error* error)
{
    QStringList ids(expandedIDs.begin(), expandedIDs.end());
    std::sort(ids.begin(), ids.end());
    QVariantList stored;
    for (const QString& id : ids)
        stored.append(id);
    bool saved = false;
    writableContext.performBlockAndWait([&] {
        writableContext.addStoreAttributes({{budgetID, stored}});
        saved = writableContext.commitStoreAttributes(error);
    });
    return saved;
}
