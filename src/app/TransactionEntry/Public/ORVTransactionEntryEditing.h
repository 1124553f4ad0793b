#pragma once
// Editing transactions from a register, for the pages that hold one: a new transaction of an
// account, the selected row, and the window's questions to an open edit.
#include <QString>

class ORVLineItemTablePrimitive;

namespace ORVTransactionEntryEditing {
// Fills the register's editing entry point (double-click, Return, the edit command) with the
// inline editor. Called once when the module registers.
void installEditEntryPoint();
// Opens the editor on a new transaction of the account (dated by the date generator); false
// while an edit is open or when the register offers no writable context.
bool insertNewTransaction(ORVLineItemTablePrimitive& table, const QString& accountID);
bool editSelectedTransaction(ORVLineItemTablePrimitive& table);
bool isEditing(const ORVLineItemTablePrimitive& table);
// Saves the open edit (false when a field refuses its text or nothing is edited) or abandons it.
bool commitEditing(ORVLineItemTablePrimitive& table);
void discardEditing(ORVLineItemTablePrimitive& table);
} // namespace ORVTransactionEntryEditing
