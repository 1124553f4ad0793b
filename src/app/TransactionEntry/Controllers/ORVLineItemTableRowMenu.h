#pragma once
// The register's row menu: Cut, Copy, Paste, Delete; the Category, Tags, Transaction Type,
// Security and Quick Report submenus; the cleared toggle and the payee sheet. Items go to the
// register (which routes them to its data source first); they are validated, and the submenus
// built from the line items the commands act on, each time the menu is about to show. Also the
// adapter that turns menu entries (and their nested entries) into QActions.
#include "TransactionEntry/Presenters/ORVLineItemTableMenuEntries.h"

#include <memory>

class ORVLineItemTablePrimitive;
class QMenu;
class QWidget;

namespace ORVLineItemTableRowMenu {
// A new row menu for the register (held weakly); the caller owns it.
QMenu* makeRowMenu(const std::shared_ptr<ORVLineItemTablePrimitive>& table, QWidget* parent = nullptr);
// Replaces the menu's items by the entries; a chosen item sends its action to the register with
// the item as sender (its data holds the entry's id).
void fillMenuWithEntries(QMenu* menu, const ORVLineItemTableMenuEntries& entries, const std::shared_ptr<ORVLineItemTablePrimitive>& table);
} // namespace ORVLineItemTableRowMenu
