/*
 * Moves the budget assistant's choices between the session's budget and the values its steps show.
 * The methods keep nothing between calls: they take the context and budget ID from the session,
 * look the budget up again inside performBlockAndWait and copy plain results out by reference.
 * Reading and writing come in pairs, for the general settings, the source accounts and the
 * destination categories. Both account choices use the same selection type: 0 for no filter, 1 for
 * an included list, 2 for an excluded list. The two transition methods decide which step follows.
 */
#include "Budgets/Presenters/ORVBudgetAssistantPresenter.h"

#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace Data = ORVBudgetAssistantSessionData;

QString ORVBudgetAssistantPresenter::firstTransition(const ORVMAssistantSession& session)
{
    return Data::editingExistingBudget(session) ? ORVBudgetAssistantTransitions::next : ORVBudgetAssistantTransitions::intro;
}

// Answers editCashFlow just for an existing budget that is a cash flow budget. A new budget, a
// missing context, an empty ID or a budget that cannot be found all lead to next.
QString ORVBudgetAssistantPresenter::cashFlowTransition(const ORVMAssistantSession& session)
{
    if (!Data::editingExistingBudget(session))
        return ORVBudgetAssistantTransitions::next;
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    bool hasEnvelopes = false;
    if (context && !budgetID.isEmpty()) {
        // The block fills hasEnvelopes by reference, so it must have run to its end before the
        // return below reads it.
        context->performBlockAndWait([&] {
            const auto budgets = budgetContextExtension(*context);
            const auto budget = budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
            hasEnvelopes = budget && budget->cashFlowBudget();
        });
    }
    return hasEnvelopes ? ORVBudgetAssistantTransitions::editCashFlow : ORVBudgetAssistantTransitions::next;
}

namespace {

QString budgetAssistantText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetAssistant", text);
}

// Null when the context has no budget extension, the ID is empty, or what the ID finds is not an
// ORVCAccountingBudget. The callers run it inside performBlockAndWait and have to handle null.
ORVCAccountingBudgetRef budgetAssistantBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    const auto budgets = budgetContextExtension(context);
    return budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// The model's check of a name, its refusal put in words.
orv::Error budgetAssistantNameRefusal(const ORVCAccountingBudget& budget, const QString& name)
{
    // A null error means the name is accepted; callers test isNull() or pass the error on.
    orv::Error refused;
    if (budget.validateName(name, &refused))
        return {};
    QString words;
    if (refused.code() == ORVCAccountingBudgetErrorNameEmpty)
        words = budgetAssistantText("A budget needs a name.");
    else if (refused.code() == ORVCAccountingBudgetErrorNameInUse)
        words = budgetAssistantText("Another budget already has this name.");
    // Domain and code survive the rewording, so a caller can still tell the refusals apart. A code
    // without words here returns the model's own error unchanged.
    return words.isEmpty() ? refused : orv::Error::make(refused.domain(), refused.code(), words);
}

void budgetAssistantFillCurrencies(ORVCAccountingContext& context, ORVBudgetAssistantPresenter::GeneralSettings& settings)
{
    for (const auto& currency : context.orderedActiveCurrencies()) {
        const auto info = ORVCAccountingCurrencyInfo::currencyForCode(currency->code());
        // A currency without info has no name to show and is left out, so the size of
        // settings.currencies counts the offered currencies, not the active ones.
        if (!info) {
            qWarning("Condition Failed: %s %s", "currencyInfo!=nil", "currencyInfo can't be nil here!");
            continue;
        }
        settings.currencies.append({currency->code(), info->displayName()});
    }
}

} // namespace

// The currency can be chosen just while the budget is new; for an existing one it is described in
// text instead. Without a context or budget, found is left unset but the texts are still filled
// in, so check found before using the name.
ORVBudgetAssistantPresenter::GeneralSettings ORVBudgetAssistantPresenter::generalSettings(ORVMAssistantSession& session)
{
    GeneralSettings settings;
    settings.allowCurrencySelection = !Data::editingExistingBudget(session);
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    QString fixedCurrencyName;
    if (context) {
        context->performBlockAndWait([&] {
            // Filled ahead of the budget lookup, so the list is there even when no budget is
            // found.
            budgetAssistantFillCurrencies(*context, settings);
            const auto budget = budgetAssistantBudget(*context, budgetID);
            if (!budget)
                return;
            settings.found = true;
            settings.name = budget->name();
            const auto currency = budget->currency();
            settings.selectedCurrencyCode = currency ? currency->code() : QString();
            // The name is taken inside the block, as the budget and its currency are read there;
            // the description below needs just the string.
            const auto info = currency ? ORVCAccountingCurrencyInfo::currencyForCode(currency->code()) : nullptr;
            fixedCurrencyName = info ? info->displayName() : QString();
        });
    }
    const bool oneCurrency = settings.currencies.size() == 1;
    // With one offered currency there is nothing to choose, so a new budget asks for the name
    // alone, as an existing budget does.
    settings.infoLabelText = !oneCurrency && settings.allowCurrencySelection
        ? budgetAssistantText("Choose a name and currency for your budget.")
        : budgetAssistantText("Choose a name for your budget.");
    if (settings.isMultiCurrency() && !settings.allowCurrencySelection)
        settings.currencyDescription =
            budgetAssistantText("This budget is in %1. You can change the currency used for calculations by going "
                                "to View > Go To > Currencies.")
                .arg(fixedCurrencyName);
    if (!settings.allowCurrencySelection) {
        const auto date = Data::effectiveDate(session);
        const auto formatter = orvSessionDateFormatter(session);
        // Without an effective date or a formatter the sentence is still shown, with nothing in
        // the date's place.
        settings.effectiveDateDescription =
            budgetAssistantText("Any changes you make to your expected income and expenses will affect your "
                                "budget from %1 forward. Previous budgeted amounts will not be affected.")
                .arg(date && formatter ? formatter->stringFromDate(*date) : QString());
    }
    if (settings.showsCurrencyPopUp())
        settings.title = budgetAssistantText("Budget Name and Currency");
    return settings;
}

orv::Error ORVBudgetAssistantPresenter::nameRefusal(const ORVMAssistantSession& session, const QString& name)
{
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    orv::Error refusal;
    if (context) {
        context->performBlockAndWait([&] {
            if (const auto budget = budgetAssistantBudget(*context, budgetID))
                refusal = budgetAssistantNameRefusal(*budget, name);
        });
    }
    return refusal;
}

// False with no error set means the context or the budget was missing; a refused name or a failed
// rename sets the error. The name comes first, so when it is turned down the currency is not
// touched either.
bool ORVBudgetAssistantPresenter::writeGeneralSettings(ORVMAssistantSession& session, const QString& name, const QString& currencyCode,
                                                       orv::Error* error)
{
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    const bool chooseCurrency = !Data::editingExistingBudget(session);
    bool written = false;
    if (!context)
        return false;
    context->performBlockAndWait([&] {
        const auto budget = budgetAssistantBudget(*context, budgetID);
        if (!budget)
            return;
        // Uses the same check as nameRefusal, so the step gets the same words whether it asks
        // beforehand or just writes.
        const orv::Error refusal = budgetAssistantNameRefusal(*budget, name);
        if (!refusal.isNull()) {
            orv::setError(error, refusal);
            return;
        }
        orv::Error failure;
        // An unchanged name skips the setter, but it has already passed the check above.
        if (budget->name() != name && !budget->setName(name, &failure)) {
            orv::setError(error, failure);
            return;
        }
        // Only a currency the document has; an unknown code leaves the budget's.
        if (chooseCurrency && !currencyCode.isEmpty())
            if (const auto currency = context->currencyForCurrencyCode(currencyCode, false))
                budget->setCurrency(currency);
        written = true;
    });
    return written;
}

namespace {

// Builds an unticked row. budgetHasItemsForAccount is filled in here because setSelected reads it
// when the row is ticked later.
ORVAccountSelectionNode budgetAssistantSourceNode(const ORVCAccountingPrimaryAccount& account, const ORVCAccountingBudget& budget,
                                                  const QSet<QString>& defaultIDs)
{
    ORVAccountSelectionNode node;
    node.title = account.name();
    node.accountId = account.uniqueID();
    node.accountTypeName = account.accountClassDisplayableName().value_or(QString());
    node.missingFromDefaultSet = !defaultIDs.contains(account.uniqueID());
    node.budgetHasItemsForAccount = budget.hasBudgetItemsForAccountID(account.uniqueID());
    return node;
}

} // namespace

// Builds the rows in a fixed order: settle the two lists, offer the accounts, sort, then tick. It
// can change the budget while reading, see the first step. Without a context or budget the
// selection comes back with no rows.
ORVBudgetAssistantPresenter::SourceSelection ORVBudgetAssistantPresenter::sourceSelection(ORVMAssistantSession& session)
{
    SourceSelection selection;
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    if (!context)
        return selection;
    context->performBlockAndWait([&] {
        const auto budget = budgetAssistantBudget(*context, budgetID);
        if (!budget)
            return;
        // The two lists exclude each other. If both are filled the included one wins and the other
        // is cleared in the budget, before the copies below are taken.
        if (!budget->includedSourceAccountIDs().isEmpty() && !budget->excludedSourceAccountIDs().isEmpty())
            budget->setExcludedSourceAccountIDs({});
        const QSet<QString> included = budget->includedSourceAccountIDs();
        const QSet<QString> excluded = budget->excludedSourceAccountIDs();
        QSet<QString> defaultIDs;
        for (const auto& account : context->defaultSourceAccountsForExpenseReporting())
            defaultIDs.insert(account->uniqueID());
        QSet<QString> offered;
        // Skips null and accounts already offered, so an account that turns up in both loops below
        // gets one row.
        const auto offer = [&](const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) {
            if (account && !offered.contains(account->uniqueID())) {
                offered.insert(account->uniqueID());
                selection.nodes.append(budgetAssistantSourceNode(*account, *budget, defaultIDs));
            }
        };
        // A hidden account the budget already names still needs a row; otherwise its tick could
        // not be shown, and writing the rows back would drop it from the list.
        for (const QSet<QString>* list : {&included, &excluded})
            for (const QString& id : *list)
                if (const auto account = context->primaryAccountForId(id); account && account->hidden())
                    offer(account);
        for (const auto& account : context->orderedActiveSourceAccounts())
            offer(account);
        // Sets iterate in no fixed order, so the sort gives the rows theirs. QString's < compares
        // character codes, not the locale's order: "Zoo" comes before "apple".
        std::sort(selection.nodes.begin(), selection.nodes.end(),
                  [](const ORVAccountSelectionNode& a, const ORVAccountSelectionNode& b) { return a.title < b.title; });
        // Ticks go through setSelected so that the warning is worked out too. A tick means "in the
        // list": with type 2 it marks an account that is left out.
        for (const QSet<QString>* list : {&included, &excluded})
            for (const QString& id : *list)
                if (const auto account = context->primaryAccountForId(id))
                    for (ORVAccountSelectionNode& node : selection.nodes)
                        if (node.accountId == account->uniqueID())
                            node.setSelected(true);
        selection.selectionType = !included.isEmpty() ? 1 : !excluded.isEmpty() ? 2 : 0;
    });
    return selection;
}

// Replaces both lists from the rows, so the nodes must be the full set sourceSelection gave; a
// ticked account missing from them is lost. False means no context or budget was found.
bool ORVBudgetAssistantPresenter::writeSourceSelection(ORVMAssistantSession& session, int selectionType,
                                                       const QList<ORVAccountSelectionNode>& nodes)
{
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    bool written = false;
    if (!context)
        return false;
    context->performBlockAndWait([&] {
        const auto budget = budgetAssistantBudget(*context, budgetID);
        if (!budget)
            return;
        QSet<QString> ticked;
        // An account that the context no longer finds is dropped rather than written as a dangling
        // ID.
        for (const ORVAccountSelectionNode& node : nodes)
            if (node.selected())
                if (const auto account = context->primaryAccountForId(node.accountId))
                    ticked.insert(account->uniqueID());
        // At most one list is filled. With A and B ticked, type 1 stores {A, B} as included and
        // empties excluded, type 2 does the reverse, and type 0 empties both. Type 1 with no ticks
        // also leaves both empty, which reads back as 0.
        budget->setIncludedSourceAccountIDs(selectionType == 1 ? ticked : QSet<QString>());
        budget->setExcludedSourceAccountIDs(selectionType == 2 ? ticked : QSet<QString>());
        written = true;
    });
    return written;
}

namespace {

// One row of the categories as read on the context's queue; the nodes are made afterwards, since a
// node reads its sub-categories through the context itself.
struct BudgetDestinationCandidate {
    std::shared_ptr<ORVCAccountingAccountBase> account;
    QString name;
};

// What the block hands out to fillDestinationTree. found tells a budget without a filter from no
// budget at all, as selectionType is 0 in both cases.
struct BudgetDestinationCandidates {
    QList<BudgetDestinationCandidate> expenses, income, accounts;
    QSet<QString> currentDestinations;
    int selectionType = 0;
    bool found = false;
};

// Must run on the context's queue. It just reads: if both destination lists are filled, included
// decides the type and neither list is changed.
BudgetDestinationCandidates budgetDestinationCandidates(ORVCAccountingContext& context, const ORVCAccountingBudget& budget)
{
    BudgetDestinationCandidates candidates;
    candidates.found = true;
    candidates.selectionType = !budget.includedDestinationAccountIDs().isEmpty() ? 1
        : !budget.excludedDestinationAccountIDs().isEmpty()                      ? 2
                                                                                 : 0;
    for (const auto& destination : context.accountBasesForIDs(budget.destinationAccountIDs()))
        candidates.currentDestinations.insert(destination->uniqueID());
    // The budget's sources are kept out of all three groups, so an account cannot be offered as
    // both source and destination.
    QSet<QString> sources;
    for (const auto& source : context.accountBasesForIDs(budget.sourceAccountIDs()))
        sources.insert(source->uniqueID());
    // A category with a parent is listed under the accounts whatever its kind; the others are
    // split by expense().
    for (const auto& category : context.orderedActiveTopLevelCategories())
        if (!sources.contains(category->uniqueID()))
            (category->parentCategory() ? candidates.accounts
                 : category->expense()  ? candidates.expenses
                                        : candidates.income)
                .append({category, category->name()});
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (!sources.contains(account->uniqueID()))
            candidates.accounts.append({account, account->name()});
    return candidates;
}

} // namespace

// Adds to the tree without clearing it, and returns the selection type. Without a context or
// budget it returns 0 and leaves the tree as it was.
int ORVBudgetAssistantPresenter::fillDestinationTree(ORVMAssistantSession& session, ORVCategorySelectionTreeModel& tree)
{
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    if (!context)
        return 0;
    BudgetDestinationCandidates candidates;
    context->performBlockAndWait([&] {
        if (const auto budget = budgetAssistantBudget(*context, budgetID))
            candidates = budgetDestinationCandidates(*context, *budget);
    });
    if (!candidates.found)
        return 0;
    const auto appendGroup = [&](const char* title, const QList<BudgetDestinationCandidate>& rows) {
        tree.appendSeparator(budgetAssistantText(title));
        for (const BudgetDestinationCandidate& row : rows)
            tree.appendNode(std::make_unique<ORVBudgetCategoryNode>(row.account, row.name, context));
    };
    appendGroup("Expense Categories", candidates.expenses);
    appendGroup("Income Categories", candidates.income);
    // The accounts heading appears just when it has rows; the two category headings are appended
    // even when empty.
    if (!candidates.accounts.isEmpty())
        appendGroup("Accounts", candidates.accounts);
    // currentDestinations holds what the budget covers now, so type 1 ticks the nodes in it and
    // type 2 those outside it. With Food and Rent covered and Travel not, type 1 ticks Food and
    // Rent, type 2 ticks Travel. Type 0 ticks nothing.
    if (candidates.selectionType != 0)
        for (ORVBudgetCategoryNode* node : tree.allNodes())
            if (candidates.currentDestinations.contains(node->accountID()) == (candidates.selectionType == 1))
                node->restoreSelection();
    return candidates.selectionType;
}

bool ORVBudgetAssistantPresenter::writeDestinationSelection(ORVMAssistantSession& session, int selectionType,
                                                            const ORVCategorySelectionTreeModel& tree)
{
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    if (!context)
        return false;
    // Collected before the block, because nodes reach the context by themselves. Nodes with an
    // empty account ID are passed over, so no empty ID gets into the budget's lists.
    QSet<QString> ticked;
    for (const ORVBudgetCategoryNode* node : tree.allNodes(true))
        if (!node->accountID().isEmpty())
            ticked.insert(node->accountID());
    bool written = false;
    context->performBlockAndWait([&] {
        const auto budget = budgetAssistantBudget(*context, budgetID);
        if (!budget)
            return;
        // The same rule as for the sources: the list that does not match the type is emptied, and
        // type 0 empties both.
        budget->setIncludedDestinationAccountIDs(selectionType == 1 ? ticked : QSet<QString>());
        budget->setExcludedDestinationAccountIDs(selectionType == 2 ? ticked : QSet<QString>());
        written = true;
    });
    return written;
}
