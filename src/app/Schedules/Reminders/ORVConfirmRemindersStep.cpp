/*
 * Runs the confirm screen of the reminders assistant: it shows the provisional line items by
 * section and lets the user post, skip, print checks, pay online and finish. The row commands
 * start from selectionOrBeep(), work on the session's context and its reminders data, and reload
 * the table so that it matches the sections again. Posting moves the schedule on and takes the
 * line item out of the clean-up list; the transactions themselves reach the document when
 * performDone() commits. Done runs in a fixed order: post the rows edited in place, delete what is
 * left in the clean-up list, announce the accounts posted into, commit, then advance the
 * assistant.
 */
#include "Schedules/Reminders/ORVConfirmRemindersStep.h"

#include "ImportExport/Public/ORVCheckPrintingController.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Presenters/ORVReminderCheckNumbers.h"
#include "Schedules/Presenters/ORVReminderPayments.h"
#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVConfirmRemindersTableSource.h"
#include "Schedules/Reminders/ORVRemindersTransitions.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Process/ORVFProcess.h"
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>

namespace {

// One replacement for the whole process, shared by every step. While it is empty,
// makePaymentSession() uses ORVReminderPayments, so setting an empty maker restores that.
ORVConfirmRemindersStep::PaymentSessionMaker& confirmRemindersPaymentMaker()
{
    static ORVConfirmRemindersStep::PaymentSessionMaker maker;
    return maker;
}

// Consulted by deleteProvisionalTransactions() alone; deleteSkippedTransactions() calls
// deleteTransaction() directly. Empty means the ordinary deletion there as well.
ORVConfirmRemindersStep::TransactionDeleter& confirmRemindersDeleter()
{
    static ORVConfirmRemindersStep::TransactionDeleter deleter;
    return deleter;
}

// A layout found by the table primitive's own lookup wins over the one in the Qt resources. An
// empty answer means neither exists, and didLoadScreen() then shows no table.
QString confirmRemindersLayoutPath()
{
    const QString path = ORVLineItemTablePrimitive::resourcePathForName(ORVConfirmRemindersStep::tableLayoutName);
    if (!path.isEmpty())
        return path;
    const QString bundled = QStringLiteral(":/Tallora/Layouts/%1.layout").arg(ORVConfirmRemindersStep::tableLayoutName);
    return QFile::exists(bundled) ? bundled : QString();
}

// Each account of the line items once, in order.
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>
confirmRemindersAccounts(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems)
{
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
    for (const auto& lineItem : lineItems) {
        // The cast drops null line items, line items without an account and accounts of any other
        // type, so the callers can open and close an editing cycle on each result without further
        // tests.
        const auto account = lineItem ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(lineItem->account()) : nullptr;
        if (account && !accounts.contains(account))
            accounts.append(account);
    }
    return accounts;
}

} // namespace

// Ties the commands to their handlers. The same identifiers are compared with the
// "orvmButtonAction" property of the screen's buttons in didLoadScreen() and updateScreen(), so a
// button and its handler must use the same constant.
ORVConfirmRemindersStep::ORVConfirmRemindersStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVSchedulesActions::postTransaction, [this](const ORVMCommand&) { postTransaction(); });
    addAction(ORVSchedulesActions::skipTransaction, [this](const ORVMCommand&) { skipTransaction(); });
    addAction(ORVSchedulesActions::printCheckForTranscation, [this](const ORVMCommand&) { printCheckForTranscation(); });
    addAction(ORVSchedulesActions::billPayTransaction, [this](const ORVMCommand&) { billPayTransaction(); });
    addAction(ORVSchedulesActions::performDone, [this](const ORVMCommand&) { performDone(); });
}

// The table's source was made with a plain pointer to this step, and the table may be held
// elsewhere too, so the link is cut before the step goes.
ORVConfirmRemindersStep::~ORVConfirmRemindersStep()
{
    if (m_lineItemPrimitive)
        m_lineItemPrimitive->setDataSource(nullptr);
}

void ORVConfirmRemindersStep::setPaymentSessionMaker(PaymentSessionMaker maker)
{
    confirmRemindersPaymentMaker() = std::move(maker);
}

ORVMAssistantSessionPtr ORVConfirmRemindersStep::makePaymentSession(ORVDocument* document, const ORVLineItemTableLineItems& lineItems)
{
    const auto& maker = confirmRemindersPaymentMaker();
    return maker ? maker(document, lineItems) : ORVReminderPayments::makePaymentSession(document, lineItems);
}

// Needs a session with a document and reminders data, at least one payable line item still in a
// section, and no payment sheet open. The test of m_paymentWindow is what keeps a second sheet
// from starting while the first one is up.
bool ORVConfirmRemindersStep::canPayOnline() const
{
    const auto session = this->session();
    const auto data = remindersData();
    return session && data && orvSessionDocument(*session) && !m_paymentWindow
        && ORVReminderPayments::canPayAnyLineItem(data->lineItemsInSections());
}

void ORVConfirmRemindersStep::setTransactionDeleter(TransactionDeleter deleter)
{
    confirmRemindersDeleter() = std::move(deleter);
}

// ---- Screen ----

void ORVConfirmRemindersStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    ORVMLayoutRootView* root = primitiveRootView();
    const QString path = confirmRemindersLayoutPath();
    if (root && !path.isEmpty()) {
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto primitives = builder.parseContentsOfFile(path, &error);
        const auto table = primitives
            ? std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(orv::objectFromVariant(primitives->value(tablePrimitiveIdentifier)))
            : nullptr;
        if (table) {
            // The sort order is set before the table becomes the root primitive, so it is in place
            // when the table is first shown.
            table->setSortDescriptors(ORVLineItemTableSorting::dateSortDescriptors(true));
            m_tableRoot = table;
            root->setPrimitiveOwner(shared_from_this());
            root->setRootPrimitive(table);
            fillFloatingColumnHeader(*table, root->palette().color(QPalette::Base));
            updateSnapshotLines();
        } else {
            // Reached when the file does not parse and also when it holds no line item table under
            // the expected identifier; the screen then stays without a table, but its buttons are
            // still set up below.
            ORVFLog(QStringLiteral("The reminders table could not be read: %1"), error.debugDescription());
        }
    }
    // The screen's commands (Pay Online among them) answer along the focus chain of its widgets,
    // as the window's review commands and menus send them, not only from the screen's buttons.
    if (mainView())
        ORVMActionRouter::setResponderForWidget(mainView(), this);
    // Return does not finish the assistant.
    if (ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr)
        for (QPushButton* button : shown->buttons())
            if (button->property("orvmButtonAction").toString() == ORVSchedulesActions::performDone) {
                // Clearing the default flag alone would not do: in a dialog Qt makes a focused
                // auto-default button the default one, and a shortcut would trigger the button by
                // itself.
                button->setDefault(false);
                button->setAutoDefault(false);
                button->setShortcut(QKeySequence());
            }
    updateScreen();
}

void ORVConfirmRemindersStep::fillFloatingColumnHeader(ORVLineItemTablePrimitive& table, const QColor& color)
{
    // The whole screen scrolls, and the column header floats over the rows it passes: without a
    // fill of its own the rows showed through its titles.
    table.loadPrimitivesIfNeeded();
    // The primitives are loaded first because the header comes from them. A header that is missing
    // or not a panel is left as it is.
    const auto header = std::dynamic_pointer_cast<ORVMLayoutPanelPrimitive>(table.headerPrimitive());
    if (!header)
        return;
    const auto style = ORVCLayoutXMLMutableStyle::layoutStyle();
    style->setFillColor(color);
    header->applyLayoutStyle(style);
}

// Undoes didLoadScreen() in reverse: there the base class goes first, here it goes last, after the
// responder, the primitive owner and the root primitive have been taken back from the views.
void ORVConfirmRemindersStep::willUnloadScreen()
{
    if (mainView())
        ORVMActionRouter::setResponderForWidget(mainView(), nullptr);
    if (ORVMLayoutRootView* root = primitiveRootView()) {
        root->setPrimitiveOwner(nullptr);
        root->setRootPrimitive(nullptr);
    }
    m_tableRoot.reset();
    ORVMAssistantStep::willUnloadScreen();
}

// Sets the state of the online payment button alone. billPayTransaction() tests canPayOnline()
// again, so an enabled state that has gone stale does not start a payment.
void ORVConfirmRemindersStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr)
        for (QPushButton* button : shown->buttons())
            if (button->property("orvmButtonAction").toString() == ORVSchedulesActions::billPayTransaction)
                button->setEnabled(canPayOnline());
}

// Gives a line item table its data source, one source shared by all tables of this step and made
// on first use. With environment 1 the table gets the source and nothing more. With any other
// value the first table is also kept in m_lineItemPrimitive, which selection and reloading work
// on; further tables are ignored until that one is deconfigured.
void ORVConfirmRemindersStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    if (!m_tableSource)
        m_tableSource = std::make_shared<ORVConfirmRemindersTableSource>(this);
    const auto& source = m_tableSource;
    if (environment == 1) {
        table->setDataSource(source);
    } else if (!m_lineItemPrimitive) {
        m_lineItemPrimitive = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
        m_lineItemPrimitive->setDataSource(source);
    }
}

void ORVConfirmRemindersStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    if (environment == 1) {
        // The source is taken away only if it is still this step's, so a table that has been given
        // another one meanwhile keeps it.
        if (m_tableSource && table->dataSource() == m_tableSource.get())
            table->setDataSource(nullptr);
    } else if (m_lineItemPrimitive.get() == table) {
        m_lineItemPrimitive->setDataSource(nullptr);
        m_lineItemPrimitive.reset();
    }
}

// ---- Helpers ----

std::shared_ptr<ORVCAccountingContext> ORVConfirmRemindersStep::sessionContext() const
{
    // Looked up from the session on each call instead of being kept in the step, so a session
    // without a context, or no session at all, answers null; remindersData() works the same way.
    const auto session = this->session();
    return session ? orvSessionAccountingContext(*session) : nullptr;
}

std::shared_ptr<ORVRemindersAssistantSessionData> ORVConfirmRemindersStep::remindersData() const
{
    const auto session = this->session();
    return session ? orvSessionRemindersAssistantSessionData(*session) : nullptr;
}

QWidget* ORVConfirmRemindersStep::stepWindow() const
{
    if (ORVMAssistantWindowController* controller = windowController())
        return controller->window();
    return mainView() ? mainView()->window() : nullptr;
}

// Shows the error through the assistant's window controller; without a controller nothing is
// shown.
void ORVConfirmRemindersStep::presentError(const orv::Error& error)
{
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayError(ORVDocumentAccess::worded(error), {});
}

// The common gate of the row commands. Besides the selection it tests the reminders data and the
// context, so a caller that gets a value may use both straight away, as skipTransaction() and
// markPosted() do.
std::optional<ORVLineItemTableLineItems> ORVConfirmRemindersStep::selectionOrBeep()
{
    const ORVLineItemTableLineItems selected = m_lineItemPrimitive ? m_lineItemPrimitive->selectedLineItems() : ORVLineItemTableLineItems();
    if (selected.isEmpty() || !remindersData() || !sessionContext()) {
        ORVMBeep();
        return std::nullopt;
    }
    return selected;
}

// Follows the line item to its recorded event, from there to the schedule and to the recurring
// transaction, and marks the event as processed. A gap anywhere on that path counts as success, so
// the line item can still be posted or skipped. False means that processing failed and the error
// has already been presented; callers need not report it again.
bool ORVConfirmRemindersStep::processEventOfLineItem(const LineItemRef& lineItem)
{
    const auto data = remindersData();
    const auto context = sessionContext();
    const std::optional<ORVCAccountingScheduledEvent> event = data ? data->scheduledEventForLineItem(lineItem) : std::nullopt;
    const auto extension = context ? templateContextExtension(*context) : nullptr;
    const auto schedule = event && extension ? extension->scheduledTemplateSelectorForId(event->scheduleID()) : nullptr;
    const auto recurring = schedule ? schedule->recurringTransaction() : nullptr;
    if (!recurring)
        return true; // the schedule is gone: nothing to move on
    orv::Error error;
    if (ORVCAccountingRecurringEvents(recurring).processScheduledEvent(*event, &error))
        return true;
    presentError(error);
    return false;
}

void ORVConfirmRemindersStep::reloadAllSections()
{
    const auto data = remindersData();
    const auto context = sessionContext();
    if (data && context) {
        // A nested session may have deleted line items: they leave the sections and the clean-up list.
        QList<LineItemRef> known = data->cleanupLineItems();
        // The list is a copy, so forgetLineItem() can change the originals during the loop. Most
        // line items occur in it twice, from the clean-up list and from a section; forgetting one
        // a second time finds nothing and does no harm.
        known.append(data->lineItemsInSections());
        for (const LineItemRef& lineItem : std::as_const(known))
            if (lineItem && !lineItemForId(*context, lineItem->uniqueID()))
                data->forgetLineItem(lineItem);
    }
    if (m_lineItemPrimitive)
        m_lineItemPrimitive->reloadAllSections();
    updateSnapshotLines();
}

void ORVConfirmRemindersStep::updateSnapshotLines()
{
    // The review switch's dump: the rows are drawn by the layout, not by label widgets.
    const auto data = remindersData();
    if (!data || !mainView())
        return;
    // Each section gives a "section:" line followed by one "row:" line per line item, with date,
    // title and amount. A line item that no longer has a transaction is left out. The list is
    // rebuilt whole each time, so it has to be refreshed after every reload.
    QStringList lines;
    for (const auto& container : data->lineItemContainers()) {
        lines << QStringLiteral("section: %1").arg(container->title());
        for (const LineItemRef& lineItem : container->lineItems()) {
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            if (!transaction)
                continue;
            const QString date = transaction->date() ? ORVFDateFormatter::localizedStringFromDate(
                                     *transaction->date(), ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                                                     : QString();
            lines << QStringLiteral("row: %1 %2 %3").arg(date, transaction->title(), lineItem->accountAmount().toString());
        }
    }
    mainView()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVConfirmRemindersStep::reloadAndClearSelection()
{
    reloadAllSections();
    if (m_lineItemPrimitive)
        m_lineItemPrimitive->selectLineItems({}, false);
}

// Stops at the first event that cannot be processed. With three line items and a failure on the
// second, the first is posted while the second and third stay in their sections. The event is
// processed before the line item is moved, so a failed one is still there for another try. The
// reminders data must exist unless the list is empty.
bool ORVConfirmRemindersStep::markPosted(const ORVLineItemTableLineItems& lineItems)
{
    const auto data = remindersData();
    for (const LineItemRef& lineItem : lineItems) {
        if (!processEventOfLineItem(lineItem))
            return false;
        data->processPostedLineItem(lineItem);
    }
    return true;
}

// ---- Actions ----

void ORVConfirmRemindersStep::postTransaction()
{
    const auto selected = selectionOrBeep();
    if (!selected)
        return;
    (void)markPosted(*selected);
    // Runs after a failure too, since line items before the failed one may already have left their
    // sections.
    reloadAndClearSelection();
}

void ORVConfirmRemindersStep::skipTransaction()
{
    const auto selected = selectionOrBeep();
    if (!selected)
        return;
    const auto data = remindersData();
    ORVLineItemTableLineItems skipped;
    for (const LineItemRef& lineItem : *selected) {
        // Only line items whose event was processed are collected, so the transaction of the
        // failed one and of those after it is not deleted.
        if (!processEventOfLineItem(lineItem))
            break;
        data->processSkippedLineItem(lineItem);
        skipped.append(lineItem);
    }
    (void)deleteSkippedTransactions(skipped);
    // A failed deletion has been presented by then and needs nothing more here: skipped line items
    // stay in the clean-up list, so performDone() tries their transactions again.
    reloadAndClearSelection();
}

bool ORVConfirmRemindersStep::deleteSkippedTransactions(const ORVLineItemTableLineItems& lineItems)
{
    const auto data = remindersData();
    const auto context = sessionContext();
    if (!data || !context)
        return false;
    // Collected before anything is deleted, while the line items still lead to their accounts.
    const auto accounts = confirmRemindersAccounts(lineItems);
    for (const auto& account : accounts)
        account->beginEditingLineItems();
    orv::Error error;
    bool deleted = true;
    for (const LineItemRef& lineItem : lineItems) {
        const TransactionRef transaction = data->provisionalTransactionForLineItem(lineItem);
        // Passes over a transaction that is already gone, for example when two line items share
        // one and the first has deleted it.
        if (!transaction || transaction->isDeleted() || !transaction->managedObjectContext())
            continue;
        if (!deleteTransaction(*context, transaction, &error)) {
            deleted = false;
            // Leaves the loop instead of the method, so that every account that began editing also
            // ends it below.
            break;
        }
    }
    for (const auto& account : accounts)
        account->endEditingLineItems();
    if (!deleted)
        presentError(error);
    return deleted;
}

// Finds the transactions changed in an editing context, through the transaction itself or through
// one of its line items. Only updated and inserted objects are looked at; deleted ones do not
// count.
QSet<QString> ORVConfirmRemindersStep::editedTransactionIDs(const ORVCAccountingContext& editing)
{
    static const QString runningBalanceKey = QStringLiteral("pRunningBalance");
    QSet<QString> ids;
    const auto objects = editing.managedObjectContext();
    if (!objects)
        return ids;
    QList<orv::ManagedObjectRef> changed = objects->updatedObjects();
    changed.append(objects->insertedObjects());
    for (const auto& object : std::as_const(changed)) {
        if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object)) {
            bool edited = lineItem->isInserted();
            if (!edited) {
                QVariantMap values = lineItem->changedValues();
                // A changed running balance is no edit by itself. A line item whose only changed
                // value is "pRunningBalance" ends with an empty map and is ignored; with one more
                // changed value it counts. Inserted line items count whatever they hold.
                values.remove(runningBalanceKey);
                edited = !values.isEmpty();
            }
            if (const auto transaction = lineItem->transaction(); transaction && edited)
                ids.insert(transaction->uniqueID());
        } else if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object)) {
            if (transaction->isInserted() || !transaction->changedValues().isEmpty())
                ids.insert(transaction->uniqueID());
        }
    }
    return ids;
}

// Adds to the ids noted before, so several edits in a row add up until postEditedRows() reads
// them.
void ORVConfirmRemindersStep::noteEditedTransactions(const QSet<QString>& transactionIDs)
{
    m_editedTransactionIDs.unite(transactionIDs);
}

bool ORVConfirmRemindersStep::postEditedRows()
{
    const auto data = remindersData();
    if (!data || m_editedTransactionIDs.isEmpty())
        return true;
    ORVLineItemTableLineItems edited;
    // Only line items still in a section are considered, so a row that was edited and then posted
    // or skipped is not posted again. They are gathered first because markPosted() removes them
    // from the sections.
    for (const LineItemRef& lineItem : data->lineItemsInSections()) {
        const TransactionRef transaction = data->provisionalTransactionForLineItem(lineItem);
        if (transaction && !transaction->isDeleted() && m_editedTransactionIDs.contains(transaction->uniqueID())
            && !edited.contains(lineItem))
            edited.append(lineItem);
    }
    return markPosted(edited);
}

void ORVConfirmRemindersStep::printCheckForTranscation()
{
    const auto selected = selectionOrBeep();
    if (!selected)
        return;
    QStringList ids;
    for (const LineItemRef& lineItem : *selected)
        ids.append(lineItem->uniqueID());
    const auto context = sessionContext();
    // A check needs its number: rows without one take their account's next free numbers.
    orv::Error numbering;
    // When numbering is refused, nothing is printed.
    if (!ORVReminderCheckNumbers::numberUnnumberedChecks(*selected, &numbering)) {
        presentError(numbering);
        return;
    }
    // Shows the numbers just given in the table before printing starts.
    reloadAllSections();
    ORVCheckPrintingController* controller = ORVCheckPrintingController::makeForCommand();
    // The answer may come after the step has gone, so the callback tests a guarded pointer; the
    // context is captured as a shared pointer and stays alive until then.
    const QPointer<ORVConfirmRemindersStep> self(this);
    controller->printLineItemIDs(ids, context, stepWindow(), [self, context](bool contextWritten) {
        if (!contextWritten || !self)
            return;
        // A first-time setup staged the check settings in the session's context: only they are
        // saved, the provisional transactions stay uncommitted so that Cancel still drops them.
        const orv::Error refused = self->saveStagedSettings(context);
        if (!refused.isNull())
            self->presentError(refused);
    });
}

void ORVConfirmRemindersStep::billPayTransaction()
{
    const auto selected = selectionOrBeep();
    if (!selected)
        return;
    const auto session = this->session();
    if (!session || !canPayOnline()) {
        ORVMBeep();
        return;
    }
    // A selection with at least one payable line item goes through whole; the error is for a
    // selection with none.
    if (!ORVReminderPayments::canPayAnyLineItem(*selected)) {
        presentError(orv::Error::make(QStringLiteral("ORVRemindersErrorDomain"), 1,
                                      tr("None of the selected reminders can be paid online: their accounts do not pay bills online, "
                                         "or they bring money in. Select reminders of an account set up for online bill payment.")));
        return;
    }
    const ORVMAssistantSessionPtr payment = makePaymentSession(orvSessionDocument(*session), *selected);
    if (!payment) {
        ORVMBeep();
        return;
    }
    // Kept in the member before the sheet begins: it owns the window and makes canPayOnline()
    // answer false while the sheet is up.
    m_paymentWindow = std::make_unique<ORVMAssistantWindowController>(payment);
    const QPointer<ORVConfirmRemindersStep> self(this);
    // Copied into the callback, because the selection held here ends with this method long before
    // the sheet closes.
    const ORVLineItemTableLineItems lineItems = *selected;
    m_paymentWindow->beginSheetForWindow(stepWindow(), [self, payment, lineItems](int) {
        if (!self)
            return;
        // Exactly the line items the payment session holds a pending payment for are posted.
        (void)self->markPosted(ORVReminderPayments::lineItemsWithScheduledPayment(*payment, lineItems));
        // The callback is run by the window controller itself, so deleting it at once would pull
        // the object away under its own call. release() also empties the member, which must happen
        // before updateScreen() below, or canPayOnline() would still see an open payment window.
        if (self->m_paymentWindow)
            self->m_paymentWindow.release()->deleteLater();
        self->reloadAndClearSelection();
        self->updateScreen();
    });
}

// Writes the staged store attributes without committing the transactions of the session's context.
// A null error means success.
orv::Error ORVConfirmRemindersStep::saveStagedSettings(const std::shared_ptr<ORVCAccountingContext>& context) const
{
    const auto session = this->session();
    ORVDocument* document = session ? orvSessionDocument(*session) : nullptr;
    if (!document) {
        orv::Error error;
        return context->commitStoreAttributes(&error) ? orv::Error() : ORVDocumentAccess::worded(error);
    }
    // Settings alone, through the document's write bracket; the session's context keeps its
    // transactions and lets go of the settings it handed on.
    const QVariantMap staged = context->storeAttributes();
    const QSet<QString> removed = context->storeAttributesToRemove();
    const orv::Error refused = ORVDocumentAccess(document).write([&](ORVCAccountingContext& writing, orv::Error*) {
        writing.addStoreAttributes(staged);
        writing.removeStoreAttributesForKeys(removed);
        return true;
    });
    // After a successful write the settings are dropped from the session's context, so the commit
    // at Done does not carry them a second time. After a refusal they stay staged.
    if (refused.isNull())
        context->discardStagedStoreAttributes();
    return refused;
}

orv::Error ORVConfirmRemindersStep::commitSession(const ORVMAssistantSession& session,
                                                  const std::shared_ptr<ORVCAccountingContext>& context)
{
    // A document's session goes through its write bracket: one undo step, refused in words when the
    // document cannot be written (or the context was not made through its door). A session without
    // a document commits its context into the store itself.
    if (ORVDocument* document = orvSessionDocument(session))
        return ORVDocumentAccess(document).commit(context, tr("Post Scheduled Transactions"));
    return ORVDocumentAccess::commitOutsideDocument(context);
}

// Deletes the recorded transaction of each line item still in the clean-up list, which includes
// skipped ones whose transaction remains. The reminders data and the context must exist;
// performDone() tests both. It stops at the first failure and leaves the earlier deletions in the
// context, so a later Done passes over them at the test below and goes on with the rest.
bool ORVConfirmRemindersStep::deleteProvisionalTransactions(orv::Error* error)
{
    const auto data = remindersData();
    const auto context = sessionContext();
    const auto& deleter = confirmRemindersDeleter();
    for (const LineItemRef& lineItem : data->cleanupLineItems()) {
        // The transaction recorded when it was made: the line item may have left it meanwhile.
        const TransactionRef transaction = data->provisionalTransactionForLineItem(lineItem);
        if (!transaction || transaction->isDeleted() || !transaction->managedObjectContext())
            continue;
        const bool deleted = deleter ? deleter(*context, transaction, error) : deleteTransaction(*context, transaction, error);
        if (!deleted)
            return false;
    }
    return true;
}

void ORVConfirmRemindersStep::performDone()
{
    const auto data = remindersData();
    const auto context = sessionContext();
    const auto session = this->session();
    if (!data || !context || !session)
        return;
    // Rows edited in place are kept as the user wrote them.
    if (!postEditedRows()) {
        // Some of the edited rows may have been posted before the failure, so the table is brought
        // up to date; the assistant stays on this screen and nothing is committed.
        reloadAllSections();
        return;
    }
    // Gathered after the edited rows were posted, which has taken them out of the clean-up list,
    // and before the deletion, while the line items still lead to their accounts.
    const auto cleanupAccounts = confirmRemindersAccounts(data->cleanupLineItems());
    for (const auto& account : cleanupAccounts)
        account->beginEditingLineItems();
    orv::Error error;
    const bool deleted = deleteProvisionalTransactions(&error);
    // Comes before the test of the result, so the editing cycles are closed after a failed
    // deletion too.
    for (const auto& account : cleanupAccounts)
        account->endEditingLineItems();
    if (!deleted) {
        presentError(error);
        return;
    }
    // One cycle for each account posted into: its ordered line items are announced and its pending
    // balances recalculated.
    for (const auto& account : confirmRemindersAccounts(data->postedLineItems())) {
        // Begun and ended with nothing in between: closing the cycle is what does the work.
        account->beginEditingLineItems();
        account->endEditingLineItems();
    }
    const orv::Error refused = commitSession(*session, context);
    if (!refused.isNull()) {
        presentError(refused);
        return;
    }
    // Reached only after a successful commit; any failure above leaves the assistant here with its
    // error shown, and Done can be chosen again.
    session->process()->advanceWithTransition(ORVRemindersTransitions::done);
}
