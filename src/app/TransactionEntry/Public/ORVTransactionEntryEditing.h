#pragma once
// Editing transactions from a register, for the pages that hold one: a new transaction of an
// account, the selected row, and the window's questions to an open edit.
#include <QString>

#include <functional>

class ORVLineItemTablePrimitive;

namespace ORVTransactionEntryEditing {
// Fills the register's editing entry point (double-click, Return, the edit command) with the
// inline editor. Called once when the module registers.
void installEditEntryPoint();
// Opens the editor on a new transaction of the account (dated by the date generator); false
// while an edit is open or when the register offers no writable context.
bool insertNewTransaction(ORVLineItemTablePrimitive& table, const QString& accountID);
// The same with the transaction type whose unique id is given (the account's default when empty).
bool insertNewTransactionType(ORVLineItemTablePrimitive& table, const QString& transactionTypeID, const QString& accountID);
bool editSelectedTransaction(ORVLineItemTablePrimitive& table);
bool isEditing(const ORVLineItemTablePrimitive& table);
// The window's questions to an open edit: true when nothing is edited; otherwise the save-changes
// alert is shown and the answer is false (the caller asks again once the edit has ended). The
// asynchronous form answers once the user has chosen: true when the edit ended (saved or
// discarded), false when it stays open.
bool commitEditing(ORVLineItemTablePrimitive& table);
void commitEditingWithCompletion(ORVLineItemTablePrimitive& table, std::function<void(bool proceed)> proceed);
void discardEditing(ORVLineItemTablePrimitive& table);
} // namespace ORVTransactionEntryEditing
