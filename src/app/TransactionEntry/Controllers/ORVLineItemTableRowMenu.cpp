/*
 * Builds a QMenu whose fixed commands and refilled submenus both act on a line item table held
 * through a weak pointer. makeRowMenu lays out the items once; its aboutToShow handler then
 * validates the commands and refills the five submenus through fillMenuWithEntries at each
 * showing. Fixed commands and entries that carry an action come from one helper, which stores the
 * action name on the QAction and sends it to the table when the item is triggered. Once the table
 * is gone, both the handler and the items do nothing.
 */
#include "TransactionEntry/Controllers/ORVLineItemTableRowMenu.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableQuickReports.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

QString rowMenuTr(const char* text)
{
    return QCoreApplication::translate("ORVLineItemTableRowMenu", text);
}

// User text shows as it is: an ampersand is no shortcut marker.
QString rowMenuPlainTitle(const QString& text)
{
    // Works on a copy because replace() changes the string in place: "R&D" becomes "R&&D", which
    // Qt draws as "R&D".
    QString title = text;
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The action name is kept twice: in the lambda for sending, and as a property that the aboutToShow
// handler reads back for validation. The item is also the connection's context object, so the raw
// pointer in the lambda is not used after the item is destroyed.
QAction* rowMenuCommand(QMenu* menu, const QString& title, const QString& action, const std::weak_ptr<ORVLineItemTablePrimitive>& table)
{
    QAction* item = menu->addAction(title);
    item->setProperty(ORVMActionRouter::actionPropertyName, action);
    QObject::connect(item, &QAction::triggered, item, [item, action, table] {
        if (const auto target = table.lock())
            (void)target->performAction(action, ORVMCommand(item));
    });
    return item;
}

} // namespace

// Calls itself for nested entries. The strong pointer is only passed along during the fill; the
// items capture the weak one, so an open or cached menu does not keep the table alive.
void ORVLineItemTableRowMenu::fillMenuWithEntries(QMenu* menu, const ORVLineItemTableMenuEntries& entries,
                                                  const std::shared_ptr<ORVLineItemTablePrimitive>& table)
{
    // Submenus made by an earlier fill go with their items.
    for (QMenu* child : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        child->deleteLater();
    // clear() deletes the actions the menu owns, but a submenu's action belongs to the submenu.
    // Without the loop above, each refill would leave the earlier child menus behind.
    menu->clear();
    const std::weak_ptr<ORVLineItemTablePrimitive> weakTable = table;
    for (const ORVLineItemTableMenuEntry& entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        // Indentation by leading spaces; the grey annotation in the item's right-hand column.
        QString text = QString(entry.indent * 4, QLatin1Char(' ')) + rowMenuPlainTitle(entry.title);
        // Qt draws what follows a tab in the shortcut column. With indent 2, title "A&B" and
        // annotation " 5 ", the text is eight spaces, "A&&B", a tab and "5".
        if (!entry.annotation.isEmpty())
            text += QLatin1Char('\t') + entry.annotation.trimmed();
        // An entry with children ends here, so its action, representedID, enabled and heading are
        // not applied to the submenu's item.
        if (!entry.submenu.isEmpty()) {
            QMenu* submenu = menu->addMenu(text);
            fillMenuWithEntries(submenu, entry.submenu, table);
            continue;
        }
        // An entry without an action becomes an item connected to nothing, such as a heading or a
        // plain notice.
        QAction* item = entry.action.isEmpty() ? menu->addAction(text) : rowMenuCommand(menu, text, entry.action, weakTable);
        item->setData(entry.representedID);
        item->setEnabled(entry.enabled);
        if (entry.heading) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
    }
}

QMenu* ORVLineItemTableRowMenu::makeRowMenu(const std::shared_ptr<ORVLineItemTablePrimitive>& table, QWidget* parent)
{
    namespace A = ORVTransactionEntryActions;
    auto* menu = new QMenu(parent);
    const std::weak_ptr<ORVLineItemTablePrimitive> weakTable = table;
    QList<QAction*> commands;
    commands << rowMenuCommand(menu, rowMenuTr("Cut"), A::cut, weakTable) << rowMenuCommand(menu, rowMenuTr("Copy"), A::copy, weakTable)
             << rowMenuCommand(menu, rowMenuTr("Paste"), A::paste, weakTable)
             << rowMenuCommand(menu, rowMenuTr("Delete"), A::deleteLineItems, weakTable);
    menu->addSeparator();
    // The submenus start empty and are filled on the first aboutToShow. Their object names sit on
    // the menu actions, so a lookup by name gives the item in the row menu, not the QMenu.
    QMenu* categories = menu->addMenu(rowMenuTr("Category"));
    categories->menuAction()->setObjectName(QStringLiteral("category-menu"));
    QMenu* tags = menu->addMenu(rowMenuTr("Tags"));
    tags->menuAction()->setObjectName(QStringLiteral("tags-menu"));
    QMenu* types = menu->addMenu(rowMenuTr("Transaction Type"));
    types->menuAction()->setObjectName(QStringLiteral("transaction-type-menu"));
    QMenu* securities = menu->addMenu(rowMenuTr("Security"));
    securities->menuAction()->setObjectName(QStringLiteral("securities-menu"));
    menu->addSeparator();
    QMenu* reports = menu->addMenu(rowMenuTr("Quick Report"));
    reports->menuAction()->setObjectName(QStringLiteral("reports-menu"));
    menu->addSeparator();
    QAction* toggle = rowMenuCommand(menu, rowMenuTr("Mark Cleared"), A::toggleReconciledStateOfSelection, weakTable);
    commands << toggle << rowMenuCommand(menu, rowMenuTr("Change Payee…"), A::editPayee, weakTable);
    commands << rowMenuCommand(menu, rowMenuTr("Make Scheduled Transaction…"), A::makeScheduledTransaction, weakTable);
    menu->addSeparator();
    commands << rowMenuCommand(menu, rowMenuTr("Print Checks…"), A::printSelectedLineItems, weakTable);
    // The captured raw pointers belong to the menu's own object tree and the menu is the context
    // object, so they last as long as the connection does.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [weakTable, commands, categories, tags, types, securities, reports] {
        // The lock keeps the table alive for the whole refill.
        const auto target = weakTable.lock();
        if (!target)
            return;
        for (QAction* item : commands) {
            const QString action = item->property(ORVMActionRouter::actionPropertyName).toString();
            // No verdict from the table counts as a refusal and disables the item.
            item->setEnabled(target->validateAction({action, item}).value_or(false));
        }
        // Fetched once, so the five submenus describe the same line items. An empty list gives
        // each of them the "no transactions" entries instead of its own.
        const ORVLineItemTableLineItems lineItems = target->lineItemsForMenuCommands();
        fillMenuWithEntries(categories,
                            lineItems.isEmpty() ? ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
                                                : ORVLineItemTableMenuEntriesBuilder::categoryEntries(lineItems),
                            target);
        fillMenuWithEntries(tags,
                            lineItems.isEmpty() ? ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
                                                : ORVLineItemTableMenuEntriesBuilder::tagEntries(lineItems),
                            target);
        fillMenuWithEntries(securities,
                            lineItems.isEmpty() ? ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
                                                : ORVLineItemTableMenuEntriesBuilder::securityEntries(lineItems),
                            target);
        fillMenuWithEntries(types,
                            lineItems.isEmpty() ? ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
                                                : ORVLineItemTableMenuEntriesBuilder::transactionTypeEntries(lineItems),
                            target);
        fillMenuWithEntries(reports,
                            lineItems.isEmpty() ? ORVLineItemTableMenuEntriesBuilder::noTransactionsSelected()
                                                : ORVLineItemTableQuickReports::reportEntries(lineItems),
                            target);
        // Nothing in common to report on: the item stays, switched off.
        reports->menuAction()->setEnabled(!reports->isEmpty());
    });
    return menu;
}
