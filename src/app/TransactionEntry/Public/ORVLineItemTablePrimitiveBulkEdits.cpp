// The register's bulk edits: a choice from a submenu (category, transaction type) or the cleared
// toggle applied to every line item the menu commands act on, in one editing bracket, with the
// running balances of the touched accounts held for the whole change.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Controllers/ORVPayeeBatchEditorController.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableMenuEntries.h"
#include "TransactionEntry/Public/ORVLineItemCheckPrinter.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// The line items of the register taken into the editing context (those it cannot take are left out).
ORVLineItemTableLineItems bulkEditLineItemsInContext(ORVCAccountingContext& context, const ORVLineItemTableLineItems& lineItems)
{
    // One read for all of them, in the register's order.
    QStringList ids;
    // Null entries are skipped here and unknown ids fall away below, so the result can be shorter
    // than the input. Callers therefore loop over the returned list and never pair it with the
    // original by position.
    for (const auto& lineItem : lineItems)
        if (lineItem)
            ids << lineItem->uniqueID();
    ORVLineItemTableLineItems taken;
    // Edits have to be made on these instances, since they belong to the context that the bracket
    // later ends with. An object of another class fails the cast and is dropped.
    for (const orv::ManagedObjectRef& object : context.managedObjectsForIdsInOrder(ids, ORVCAccountingLineItem::EntityName))
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            taken << lineItem;
    return taken;
}

// Reads the id that a chosen menu item carries in its data. A sender that is not a QAction, or
// data that is not a string, gives an empty string, which the update methods take as nothing to
// do.
QString bulkEditChosenID(QObject* sender)
{
    const auto* item = qobject_cast<QAction*>(sender);
    const QVariant data = item ? item->data() : QVariant();
    // The type is checked first because toString() would also convert other values: a number 42
    // would come back as the id "42".
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

// Negative amounts conflict with a type that takes no debits, positive ones with one that takes
// no credits.
bool bulkEditAmountConflicts(const ORVCAccountingLineItem& lineItem, const ORVCAccountingTransactionType& type)
{
    // A zero amount has sign 0 and conflicts with no type. With a type that takes credits only,
    // -25 conflicts and 25 does not.
    const int sign = lineItem.accountAmount().sign();
    return (sign < 0 && !type.accountDebit()) || (sign > 0 && !type.accountCredit());
}

} // namespace

// The category of a row is the account of its counterpart line item in the same transaction, so
// the selected line item itself keeps its account and the counterpart gets the new one.
void ORVLineItemTablePrimitive::updateSelectedLineItemsWithCategory(const QString& accountID)
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // Tested before the bracket opens, because from beginEditingLineItems on every path with a
    // context has to reach endEditingLineItems.
    if (accountID.isEmpty() || lineItems.isEmpty())
        return;
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    ORVLineItemTableLineItems changed;
    // The account is looked up in the editing context, the same one the counterparts come from. An
    // id it does not know skips the block, and the bracket then ends with nothing changed.
    if (const auto account = context->accountBaseForId(accountID)) {
        // Declared inside this block so that the hold is destroyed before endEditingLineItems runs
        // below.
        ORVLineItemTableBalanceHold balances;
        balances.hold(account);
        for (const auto& lineItem : bulkEditLineItemsInContext(*context, lineItems)) {
            const auto transaction = lineItem->transaction();
            const auto counterpart = transaction ? transaction->categorizableLineItemForLineItem(lineItem) : nullptr;
            if (!counterpart)
                continue; // splits, other security transactions and one-line transactions stay
            balances.hold(lineItem->account());
            // The counterpart's present account must be held before setAccount; afterwards
            // account() would return the new one and the account losing the amount would be
            // missed.
            balances.hold(counterpart->account());
            counterpart->setAccount(account);
            // The list names the row's line item, not the counterpart whose account was changed.
            changed << lineItem;
        }
    }
    // Also reached when the account was unknown or every row was skipped; the flag is then false
    // and the list empty.
    endEditingLineItems(changed, context, !changed.isEmpty(), {});
}

// Works like the category change, but one row can have several taggable line items and no balances
// are held, since a tag moves no amount between accounts.
void ORVLineItemTablePrimitive::updateSelectedLineItemsWithTag(const QString& tagID)
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    if (tagID.isEmpty() || lineItems.isEmpty())
        return;
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    ORVLineItemTableLineItems changed;
    if (const auto tag = tagForID(*context, tagID)) {
        orv::Error error;
        for (const auto& lineItem : bulkEditLineItemsInContext(*context, lineItems)) {
            const ORVLineItemTableLineItems taggable = ORVLineItemTableMenuEntriesBuilder::taggableLineItems(lineItem);
            // A failure is logged and the loop goes on, so one refused tag does not stop the other
            // targets or rows.
            for (const auto& target : taggable)
                if (!target->addTag(tag, &error))
                    qCWarning(orvApplicationLog, "A tag could not be added: %s", qPrintable(error.localizedDescription()));
            // A row with nothing to tag stays out of the list; if that holds for every row, the
            // bracket ends with the flag false.
            if (!taggable.isEmpty())
                changed << lineItem;
        }
    }
    endEditingLineItems(changed, context, !changed.isEmpty(), {});
}

void ORVLineItemTablePrimitive::updateSelectedLineItemsWithSecurity(const QString& securityID)
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    if (securityID.isEmpty() || lineItems.isEmpty())
        return;
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    ORVLineItemTableLineItems changed;
    if (const auto security = securityForId(*context, securityID)) {
        ORVLineItemTableBalanceHold balances;
        for (const auto& lineItem : bulkEditLineItemsInContext(*context, lineItems)) {
            const auto transaction = lineItem->transaction();
            const auto type = transaction ? transaction->transactionType() : nullptr;
            // The cast gives null both when the row has no security line item and when it is of
            // another class, so the one test of item below covers both.
            const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
            // Rows whose transaction type does not require a security are passed over, even when
            // they have a security line item.
            if (!type || !type->securityRequired() || !item)
                continue;
            balances.hold(lineItem->account());
            item->setSecurity(security);
            changed << lineItem;
        }
    }
    endEditingLineItems(changed, context, !changed.isEmpty(), {});
}

// Unlike the other submenu choices this one may have to ask first. The bracket is opened before
// the question, because the amounts are checked on the line items of the editing context, and it
// stays open until the answer arrives.
void ORVLineItemTablePrimitive::updateSelectedLineItemsWithTransactionType(const QString& transactionTypeID)
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    if (transactionTypeID.isEmpty() || lineItems.isEmpty())
        return;
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    const auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(context->transactionTypeForID(transactionTypeID));
    // An unknown type skips the read and leaves the list empty, so both cases leave through the
    // same exit, which still ends the bracket.
    const ORVLineItemTableLineItems taken = type ? bulkEditLineItemsInContext(*context, lineItems) : ORVLineItemTableLineItems();
    if (taken.isEmpty()) {
        endEditingLineItems({}, context, false, {});
        return;
    }
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    // Runs at once or after the alert is answered, when the register may be gone; hence the weak
    // pointer. Context, type and line items are captured by value, which keeps them alive while
    // the alert is open.
    const auto apply = [weakSelf, context, type, taken](bool adjust) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        {
            // The inner braces end the hold before endEditingLineItems is called.
            ORVLineItemTableBalanceHold balances;
            orv::Error error;
            for (const auto& lineItem : taken) {
                const auto transaction = lineItem->transaction();
                if (!transaction)
                    continue;
                // The accounts of all line items of the transaction are held, not just the row's
                // own, and this happens before the type or an amount is changed.
                for (const auto& member : transaction->lineItems())
                    balances.hold(member->account());
                if (!transaction->setTransactionType(type, &error))
                    qCWarning(orvApplicationLog, "A transaction type could not be set: %s", qPrintable(error.localizedDescription()));
                const int sign = lineItem->accountAmount().sign();
                // With a type that takes credits only, an amount of -40 becomes 40, while 15 stays
                // because the type takes no debits. With a type that takes neither, no sign would
                // fit and the amount is left alone.
                if (adjust && ((sign < 0 && type->accountCredit()) || (sign > 0 && type->accountDebit())))
                    if (!lineItem->setTransactionAmount(std::nullopt, std::nullopt, lineItem->accountAmount().negated(), &error))
                        qCWarning(orvApplicationLog, "An amount could not be adjusted: %s", qPrintable(error.localizedDescription()));
            }
        }
        self->endEditingLineItems(taken, context, true, {});
    };
    // One conflicting line item is enough to ask, and the single answer then counts for all of
    // them.
    const bool conflict =
        std::any_of(taken.begin(), taken.end(), [&type](const auto& lineItem) { return bulkEditAmountConflicts(*lineItem, *type); });
    if (!conflict) {
        apply(false);
        return;
    }
    // The order of the titles fixes the answer codes: the first button is "Do Not Adjust", the
    // second "Cancel", the third "Adjust Amounts". Reordering them means changing the comparisons
    // in the completion as well.
    ORVMAlert alert = ORVMAlert::make(QCoreApplication::translate("ORVLineItemTablePrimitive", "Adjust Transaction Amounts?"),
                                      {QCoreApplication::translate("ORVLineItemTablePrimitive", "Do Not Adjust"),
                                       QCoreApplication::translate("ORVLineItemTablePrimitive", "Cancel"),
                                       QCoreApplication::translate("ORVLineItemTablePrimitive", "Adjust Amounts")});
    alert.informativeText = QCoreApplication::translate(
        "ORVLineItemTablePrimitive",
        "The amounts of some of the transactions you are changing conflict with the selected transaction type.");
    const auto layoutTable = table();
    QWidget* window = layoutTable && layoutTable->tableView() ? layoutTable->tableView()->window() : nullptr;
    ORVMSheetPresenter::shared().presentAlert(window, alert, [weakSelf, context, apply](int answer) {
        // Both of these answers set the type; they differ only in whether amounts are negated. Any
        // other answer falls through to the cancel branch.
        if (answer == NSAlertFirstButtonReturn || answer == NSAlertThirdButtonReturn) {
            apply(answer == NSAlertThirdButtonReturn);
            return;
        }
        // Cancel: the bracket still ends, so that the data source's edit is finished.
        if (const auto self = weakSelf.lock())
            self->endEditingLineItems({}, context, false, {});
    });
}

// Either the data source takes over the toggle with its statements, or the register sets the
// cleared state itself in a bracket of its own.
void ORVLineItemTablePrimitive::updateSelectedLineItemsByTogglingReconciledState()
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // This comes before the test for an empty list, so a data source with its own toggle is also
    // called when no line items are selected.
    if (const auto source = m_dataSource.lock(); source && source->implementsReconciledStatementToggle()) {
        source->lineItemTablePrimitiveToggleReconciledStatementForLineItems(this, lineItems);
        return;
    }
    if (lineItems.isEmpty())
        return;
    // One direction is chosen for the whole selection, so mixed rows end up alike. With states 0,
    // 1, 1 all are set to cleared; only when no state is 0 are all of them set to not cleared.
    const bool cleared =
        std::any_of(lineItems.begin(), lineItems.end(), [](const auto& lineItem) { return lineItem->reconciledState() == 0; });
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    ORVLineItemTableLineItems changed;
    orv::Error error;
    for (const auto& lineItem : bulkEditLineItemsInContext(*context, lineItems))
        if (lineItem->setCleared(cleared, &error))
            changed << lineItem;
    endEditingLineItems(changed, context, !changed.isEmpty(), {});
}

bool ORVLineItemTablePrimitive::canEditPayeeForSelectedLineItems()
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // One line item without a security is enough to enable the command. An empty selection gives
    // false, as any_of finds nothing.
    return std::any_of(lineItems.begin(), lineItems.end(), [](const auto& lineItem) { return lineItem && !lineItem->securityLineItem(); });
}

// The sheet works on the line items of the editing context, and the bracket stays open until its
// completion reports whether the changes were committed.
void ORVLineItemTablePrimitive::editPayeeForSelectedLineItems()
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    if (lineItems.isEmpty())
        return;
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    const ORVLineItemTableLineItems taken = bulkEditLineItemsInContext(*context, lineItems);
    if (taken.isEmpty()) {
        endEditingLineItems({}, context, false, {});
        return;
    }
    const auto layoutTable = table();
    QWidget* window = layoutTable && layoutTable->tableView() ? layoutTable->tableView()->window() : nullptr;
    auto* sheet = new ORVPayeeBatchEditorController(taken, window);
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    sheet->beginSheetModalForWindow(window, [weakSelf, context, taken, sheet](bool committed) {
        // A cancelled sheet still ends the bracket, with an empty list and the flag false.
        if (const auto self = weakSelf.lock())
            self->endEditingLineItems(committed ? taken : ORVLineItemTableLineItems(), context, committed, {});
        // Stands outside the test for the register so that the sheet is released even when the
        // register is gone. Deletion is deferred because the sheet may still be running the code
        // that called this completion.
        sheet->deleteLater();
    });
}

QString ORVLineItemTablePrimitive::clearedToggleTitle()
{
    const auto source = m_dataSource.lock();
    // Uses the same test of the data source as the toggle command, so that the title matches the
    // route the command will take.
    return ORVLineItemTableMenuEntriesBuilder::clearedToggleTitle(lineItemsForMenuCommands(),
                                                                  source && source->implementsReconciledStatementToggle());
}

// Handles a click on the state button in a row. The row comes from the control's place in the
// table, not from the selection, so clicking an unselected row affects that row.
void ORVLineItemTablePrimitive::toggleReconciledStateForRowPrimitive(ORVCLayoutPrimitive* control, Qt::KeyboardModifiers modifiers)
{
    const auto source = m_dataSource.lock();
    const auto layoutTable = table();
    if (!source || !source->implementsReconciledStatementToggle() || !layoutTable || !control)
        return;
    const quint64 row = layoutTable->rowIndexForPrimitve(control);
    // A control outside the rows gives ORVCLayoutNotFound, which becomes an empty path, then a
    // null line item, and the click is ignored.
    const ORVCLayoutOptionalIndexPath path = row == ORVCLayoutNotFound ? std::nullopt : layoutTable->indexPathForRowIndex(row);
    const LineItemRef lineItem = path ? lineItemForRowAtIndexPath(path) : nullptr;
    if (!lineItem)
        return;
    // Either modifier is enough to widen the click to the section. By default Qt reports the
    // Command key as ControlModifier on macOS.
    if (!(modifiers & (Qt::AltModifier | Qt::ControlModifier))) {
        source->lineItemTablePrimitiveToggleReconciledStatementForLineItems(this, {lineItem});
        return;
    }
    // The whole section in the clicked row's statement state.
    const bool onStatement = bool(lineItem->statement());
    ORVLineItemTableLineItems sameState;
    // Only being on a statement or not is compared, not which statement. If the clicked row has
    // none and 3 of 5 rows in its section have none, those 3 are passed on.
    for (const auto& member : lineItemsForSectionIndex(path->section).value_or(ORVLineItemTableLineItems()))
        if (bool(member->statement()) == onStatement)
            sameState << member;
    // The mismatch is only logged; the request below is still made with the list as it is.
    if (!sameState.contains(lineItem))
        qCWarning(orvApplicationLog, "Condition Failed: %s %s", "[lineItems containsObject:lineItem]",
                  "We should always have the line item the user clicked on");
    source->lineItemTablePrimitiveToggleReconciledStatementForLineItems(this, sameState);
}

bool ORVLineItemTablePrimitive::canPrintSelectedLineItems()
{
    // The printer is a callable that can be unset, in which case the command is off whatever is
    // selected.
    return bool(orvLineItemCheckPrinter()) && !lineItemsForMenuCommands().isEmpty();
}

void ORVLineItemTablePrimitive::printSelectedLineItems()
{
    const ORVLineItemCheckPrinter& printer = orvLineItemCheckPrinter();
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    if (!printer || lineItems.isEmpty())
        return;
    QStringList ids;
    for (const auto& lineItem : lineItems)
        if (lineItem)
            ids << lineItem->uniqueID();
    const auto context = beginEditingLineItems(lineItems);
    if (!context)
        return;
    const auto layoutTable = table();
    QWidget* window = layoutTable && layoutTable->tableView() ? layoutTable->tableView()->window() : nullptr;
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    // The bracket ends only when the printer reports back. The flag says whether it wrote to the
    // context; if not, the bracket ends with an empty list.
    printer(ids, context, window, [weakSelf, context, lineItems](bool contextWritten) {
        if (const auto self = weakSelf.lock())
            self->endEditingLineItems(contextWritten ? lineItems : ORVLineItemTableLineItems(), context, contextWritten, {});
    });
}

// Connects the action names with the methods above. The submenu actions get their id from the
// sender, while the selection is read when the command runs, not at registration.
void ORVLineItemTablePrimitive::registerBulkEditActions()
{
    namespace A = ORVTransactionEntryActions;
    addAction(A::updateWithCategory, routedAction(A::updateWithCategory, [this](QObject* sender) {
                  updateSelectedLineItemsWithCategory(bulkEditChosenID(sender));
              }));
    addAction(A::updateWithTag,
              routedAction(A::updateWithTag, [this](QObject* sender) { updateSelectedLineItemsWithTag(bulkEditChosenID(sender)); }));
    addAction(A::updateWithSecurity, routedAction(A::updateWithSecurity, [this](QObject* sender) {
                  updateSelectedLineItemsWithSecurity(bulkEditChosenID(sender));
              }));
    addAction(A::updateWithTransactionType, routedAction(A::updateWithTransactionType, [this](QObject* sender) {
                  updateSelectedLineItemsWithTransactionType(bulkEditChosenID(sender));
              }));
    addAction(A::toggleReconciledStateOfSelection,
              routedAction(A::toggleReconciledStateOfSelection, [this](QObject*) { updateSelectedLineItemsByTogglingReconciledState(); }),
              [this](const ORVMValidationItem& item) {
                  // Validation doubles as the moment to refresh the title, since it depends on the
                  // selection. A validation without a menu item has no text to set.
                  if (item.item)
                      item.item->setText(clearedToggleTitle());
                  return true;
              });
    addAction(A::toggleReconciledState, routedAction(A::toggleReconciledState, [this](QObject* sender) {
                  auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
                  // A sender of another class gives a null control, which the method ignores. The
                  // modifiers are read from the application because the action passes only its
                  // sender.
                  toggleReconciledStateForRowPrimitive(button ? button->button : nullptr, QGuiApplication::keyboardModifiers());
              }));
    addAction(A::editPayee, routedAction(A::editPayee, [this](QObject*) { editPayeeForSelectedLineItems(); }),
              [this](const ORVMValidationItem&) { return canEditPayeeForSelectedLineItems(); });
    addAction(A::printSelectedLineItems, routedAction(A::printSelectedLineItems, [this](QObject*) { printSelectedLineItems(); }),
              [this](const ORVMValidationItem&) { return canPrintSelectedLineItems(); });
    // The page that shows the register makes the schedule; a register whose data source does not is off.
    addAction(A::makeScheduledTransaction, routedAction(A::makeScheduledTransaction, [](QObject*) {}),
              [this](const ORVMValidationItem& item) { return validateAtDataSource(item).value_or(false); });
    // Items whose submenus are built as the menu shows; the items themselves do nothing.
    for (const QString& action : {A::buildCategoryMenu, A::buildTagsMenu, A::buildTransactionTypeMenu, A::buildSecuritiesMenu})
        addAction(action, [](QObject*) {});
}
