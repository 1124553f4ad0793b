/*
 * Passes a page's editing requests on a register table to the controller that the table holds, so
 * a page needs only the table itself. The functions that take a table fetch its controller anew
 * and cope with a table that has none: starting an edit then fails, while the questions about
 * ending one answer that the caller may go on. installEditEntryPoint works the other way round and
 * gives the controller class the function that starts an in-place edit of a row.
 */
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

void ORVTransactionEntryEditing::installEditEntryPoint()
{
    ORVLineItemTablePrimitiveController::setEditEntryPoint(
        [](ORVLineItemTablePrimitiveController& controller, quint64 row) { return controller.editTransactionInPlaceAtRowIndex(row); });
}

bool ORVTransactionEntryEditing::insertNewTransaction(ORVLineItemTablePrimitive& table, const QString& accountID)
{
    const auto& controller = table.tableController();
    return controller && controller->insertNewTransactionInPrimaryAccount(accountID);
}

bool ORVTransactionEntryEditing::insertNewTransactionType(ORVLineItemTablePrimitive& table, const QString& transactionTypeID,
                                                          const QString& accountID)
{
    const auto& controller = table.tableController();
    // The controller takes the account first and the type second, the reverse of this function.
    // Both are QString, so the compiler would not notice a swap.
    return controller && controller->insertNewTransactionInPrimaryAccount(accountID, transactionTypeID);
}

bool ORVTransactionEntryEditing::editSelectedTransaction(ORVLineItemTablePrimitive& table)
{
    const auto& controller = table.tableController();
    return controller && controller->editSelectedTransaction();
}

bool ORVTransactionEntryEditing::isEditing(const ORVLineItemTablePrimitive& table)
{
    const auto& controller = table.tableController();
    return controller && controller->isEditingTransaction();
}

bool ORVTransactionEntryEditing::commitEditing(ORVLineItemTablePrimitive& table)
{
    const auto& controller = table.tableController();
    return !controller || controller->commitEditing();
}

void ORVTransactionEntryEditing::commitEditingWithCompletion(ORVLineItemTablePrimitive& table, std::function<void(bool proceed)> proceed)
{
    const auto& controller = table.tableController();
    // Without a controller there is no edit to end, so the callback gets true before this function
    // returns. Callers must be ready for an answer within the call.
    if (!controller) {
        if (proceed)
            proceed(true);
        return;
    }
    controller->commitEditingWithCompletion(std::move(proceed));
}

void ORVTransactionEntryEditing::discardEditing(ORVLineItemTablePrimitive& table)
{
    if (const auto& controller = table.tableController())
        controller->discardEditing();
}
