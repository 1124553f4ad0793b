/*
 * Reads from an accounting context what the context menu needs to know about its rows, and makes a
 * budget the active one. Both functions do their work in a block on the context and wait for it,
 * so the results captured by reference are complete when they return.
 */
#include "SourceList/Presenters/ORVSourceListContextMenuAnswers.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"

namespace ORVSourceListContextMenuAnswers {

void answerRows(const std::shared_ptr<ORVCAccountingContext>& context, const std::vector<RowObjects>& objects,
                std::vector<ORVSourceListContextMenuRow>& rows)
{
    if (!context)
        return;
    context->performBlockAndWait([&] {
        // The import extension and the active budget are fetched once and serve all the rows.
        const auto imports = importContextExtension(*context);
        const auto active = ORVAccountingContextUIState::activeBudget(*context);
        // Rows and objects are paired by index; rows beyond the shorter list keep the values they
        // came with.
        for (std::size_t index = 0; index < rows.size() && index < objects.size(); ++index) {
            ORVSourceListContextMenuRow& row = rows[index];
            const RowObjects& object = objects[index];
            if (!object.accountID.isEmpty()) {
                row.downloadsTransactions = imports && imports->importBankServiceInfoForPrimaryAccountID(object.accountID);
                const auto account = context->primaryAccountForId(object.accountID);
                const auto organization = account ? account->organization() : nullptr;
                if (const auto site = organization ? organization->homeSiteURL() : std::nullopt)
                    row.homeSite = *site;
            }
            // Set for every paired row, also to false, while the account's answers are touched
            // only for a row with an account id.
            row.activeBudget = !object.budgetID.isEmpty() && active && active->uniqueID() == object.budgetID;
        }
    });
}

bool makeBudgetActive(const std::shared_ptr<ORVCAccountingContext>& context, const QString& budgetID)
{
    if (!context || budgetID.isEmpty())
        return false;
    bool made = false;
    context->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*context);
        const auto budget = budgets ? budgets->budgetWithId(budgetID) : nullptr;
        if (!budget)
            return;
        ORVAccountingContextUIState::setActiveBudget(*context, budget);
        (void)context->commitChanges();
        // Says that the id named a budget and it was set; the result of the commit is not part of
        // the answer.
        made = true;
    });
    return made;
}

} // namespace ORVSourceListContextMenuAnswers
