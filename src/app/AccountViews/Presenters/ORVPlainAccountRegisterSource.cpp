/*
 * Answers a table's questions about one account's rows and carries its edits back to the store.
 * Control runs in a circle: the table asks for an editing context, the finishing call saves it,
 * the main context's notice arrives in applyChanges, and reloadTable makes the table ask again.
 * m_readsByPages decides which side answers, m_pages or the pair m_rows and m_byID. Deletion,
 * insertion and drops go through the same two calls that open and finish an edit. load has to
 * succeed first, as it sets the account, the reading mode and the observer.
 */
#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QPointer>
#include <QTimer>

ORVPlainAccountRegisterSource::ORVPlainAccountRegisterSource(std::shared_ptr<ORVCAccountingContext> mainContext, QString accountID)
    : m_mainContext(std::move(mainContext)), m_accountID(std::move(accountID))
{
}

ORVPlainAccountRegisterSource::~ORVPlainAccountRegisterSource()
{
    // The observer's lambda holds a bare this, so it has to be gone before the object is. Token 0
    // means that none was added.
    if (m_observerToken && m_mainContext)
        m_mainContext->managedObjectContext()->removeObserver(m_observerToken);
    // Edits still open are let go without a save. The list can only hold children made from
    // m_mainContext, so the pointer is set whenever the loop runs.
    for (const auto& child : m_openEdits)
        m_mainContext->detachChildContext(child);
}

// May be called again: the pages are opened anew and rows held from a whole read are let go. A
// missing account returns before any member is touched.
bool ORVPlainAccountRegisterSource::load(orv::Error* error)
{
    // Cocoa error 4: the thing asked for is not there.
    const auto missing = [error] {
        return orv::setError(error,
                             orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                                        {{orv::NSLocalizedDescriptionKey, QObject::tr("The account is not in this document.")}}));
    };
    if (!m_mainContext)
        return missing();
    const auto account = m_mainContext->primaryAccountForId(m_accountID);
    if (!account)
        return missing();
    if (!m_pages.open(m_mainContext, account, error))
        return false;
    // Reached only once the pages are open, so a failed load changes neither the reading mode nor
    // the held rows.
    ++m_fetchCount;
    m_account = account;
    m_readsByPages = true;
    m_rows = {};
    m_byID.clear();
    // A second load keeps the first observer; with two, each notice would be applied twice.
    if (!m_observerToken) {
        // The notices arrive on the context's queue: the main thread.
        m_observerToken =
            m_mainContext->managedObjectContext()->addObserver(orv::NSManagedObjectContextObjectsDidChangeNotification,
                                                               [this](const orv::ContextNotification& notice) { applyChanges(notice); });
    }
    return true;
}

// The one-way step from pages to held rows, undone only by another load. Whatever can fail comes
// first, so after a failure the pages still answer and the next call tries again.
bool ORVPlainAccountRegisterSource::readWholeRegister(orv::Error* error)
{
    // No account is set before a successful load; this case returns false without filling in the
    // error.
    if (!m_account)
        return false;
    std::optional<ORVCAccountingRegisterRows> rows = orvcFetchRegisterRows(*m_account, *m_mainContext->managedObjectContext(), {}, error);
    if (!rows)
        return false;
    ++m_fetchCount;
    m_rows = std::move(*rows);
    // The index shares its pointers with m_rows, and applyChangesToHeldRows compares those
    // pointers, so the two must be changed together.
    m_byID.clear();
    for (const auto& lineItem : m_rows.lineItems)
        m_byID.insert(lineItem->uniqueID(), lineItem);
    // The mode flips only when rows and index are both filled, and the pages close only after
    // nothing reads from them.
    m_readsByPages = false;
    m_pages.close();
    return true;
}

// After a failed read this is the empty list that load left. The reference is to the live member,
// which later notices and loads change, so copy it to keep a fixed state.
const ORVLineItemTableLineItems& ORVPlainAccountRegisterSource::lineItems()
{
    if (m_readsByPages && !readWholeRegister())
        qCWarning(orvApplicationLog, "The register could not be read.");
    return m_rows.lineItems;
}

// Takes the count from whichever side is active, so asking for the length doesn't cause a whole
// read.
qint64 ORVPlainAccountRegisterSource::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section)
{
    if (section != 0)
        return 0;
    return m_readsByPages ? m_pages.rows() : m_rows.lineItems.size();
}

std::optional<ORVLineItemTableLineItems>
ORVPlainAccountRegisterSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section)
{
    // An unknown section is a final answer, an empty list, unlike the missing value that a failed
    // read gives below.
    if (section != 0)
        return ORVLineItemTableLineItems();
    if (m_readsByPages && !readWholeRegister())
        return std::nullopt; // asked again later
    return m_rows.lineItems;
}

// Turns false for good, until the next load, once the whole register was read; the two methods by
// place then answer with nothing.
bool ORVPlainAccountRegisterSource::lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 section)
{
    return section == 0 && m_readsByPages;
}

std::shared_ptr<ORVCAccountingLineItem>
ORVPlainAccountRegisterSource::lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*, qint64 section, qint64 place)
{
    if (section != 0 || !m_readsByPages)
        return nullptr;
    return m_pages.lineItemAt(place);
}

std::optional<qint64>
ORVPlainAccountRegisterSource::lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 section,
                                                                            const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // An item that was deleted or moved to another account can still be held by the caller, so
    // membership is checked before its place is looked up.
    if (section != 0 || !m_readsByPages || !lineItem || !belongsHere(*lineItem))
        return std::nullopt;
    return m_pages.placeOf(lineItem);
}

// By pages the id is looked up in the whole document, so the account has to be checked. The index
// holds only rows of this account and needs no such check. An unknown id gives null either way.
std::shared_ptr<ORVCAccountingLineItem> ORVPlainAccountRegisterSource::lineItemHere(const QString& id) const
{
    if (!m_readsByPages)
        return m_byID.value(id);
    const auto lineItem = m_mainContext ? lineItemForId(*m_mainContext, id) : nullptr;
    return lineItem && belongsHere(*lineItem) ? lineItem : nullptr;
}

std::shared_ptr<ORVCAccountingLineItem>
ORVPlainAccountRegisterSource::lineItemTablePrimitiveLineItemForLineItemID(ORVLineItemTablePrimitive*, const QString& id)
{
    return lineItemHere(id);
}

// Each call opens a separate edit, whatever the line items. The caller has to hand the context
// back to the finishing call; until then it stays attached and counts as open. Null means that no
// edit was started.
std::shared_ptr<ORVCAccountingContext>
ORVPlainAccountRegisterSource::lineItemTablePrimitiveAccoutingContextForEditingLineItems(ORVLineItemTablePrimitive*,
                                                                                         const ORVLineItemTableLineItems&)
{
    if (!m_mainContext)
        return nullptr;
    orv::Error error;
    auto child = m_mainContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
    if (!child) {
        qCWarning(orvApplicationLog, "No editing context: %s", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    m_mainContext->attachChildContext(child);
    m_openEdits.append(child);
    return child;
}

// The completion gets true only when commit was asked for and both saves worked. A cancelled edit
// reports false although nothing failed: commit false makes saved true, and "commit && saved" is
// still false.
void ORVPlainAccountRegisterSource::lineItemTablePrimitiveFinshedEdtingWithAccountingContext(
    ORVLineItemTablePrimitive*, const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
    const ORVLineItemTableCompletion& completion)
{
    const qsizetype index = m_openEdits.indexOf(context);
    if (index < 0) {
        // Not one of ours: nothing to save or drop.
        if (completion)
            completion(false);
        return;
    }
    // Taken out before the saves, so a second finishing call for the same context, even one made
    // while saving, ends in the branch above instead of saving twice.
    m_openEdits.removeAt(index);
    bool saved = !commit;
    if (commit) {
        orv::Error error;
        // The child's changes go into the main context, and the main context's into the store.
        saved = context->managedObjectContext()->save(&error) && m_mainContext->managedObjectContext()->save(&error);
        if (!saved)
            qCWarning(orvApplicationLog, "The edit could not be saved: %s", qPrintable(error.localizedDescription()));
        // The rows follow the save now, so that the register can select a new row at once.
        m_mainContext->managedObjectContext()->processPendingChanges();
    }
    // Done for every outcome, so a child whose save failed is not kept for another try.
    m_mainContext->detachChildContext(context);
    // Comes last: by now the edit is closed and the rows are up to date, which the insertion's
    // completion needs to find its new rows.
    if (completion)
        completion(commit && saved);
}

// Accounts are compared by unique id and not by pointer, as each context has its own account
// objects. A line item without an account belongs nowhere.
bool ORVPlainAccountRegisterSource::belongsHere(const ORVCAccountingLineItem& lineItem) const
{
    const auto account = lineItem.account();
    return account && !lineItem.isDeleted() && account->uniqueID() == m_accountID;
}

void ORVPlainAccountRegisterSource::applyChanges(const orv::ContextNotification& notice)
{
    if (!m_readsByPages) {
        applyChangesToHeldRows(notice);
        return;
    }
    if (!m_pages.isTouchedBy(notice))
        return;
    ++m_appliedChangeCount;
    // The count has to be new before the table reloads, because the reload asks for the number of
    // rows.
    m_pages.recount();
    reloadTable();
}

// Compares for each object whether it is held with whether it belongs here. A row moved to another
// account arrives as updated, is held but no longer here, and is removed; one moved in is
// appended. An object named in two sets is not added twice, since the second time it is already
// held.
void ORVPlainAccountRegisterSource::applyChangesToHeldRows(const orv::ContextNotification& notice)
{
    bool changed = false;
    const auto take = [&](const orv::ManagedObjectRef& object, bool deleted) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        if (!lineItem)
            return;
        const QString id = lineItem->uniqueID();
        // The same id is not enough: the held row must be this very object.
        const bool held = m_byID.contains(id) && m_byID.value(id) == lineItem;
        const bool here = !deleted && belongsHere(*lineItem);
        if (here && !held) {
            m_rows.lineItems.append(lineItem);
            m_byID.insert(id, lineItem);
            changed = true;
        } else if (!here && held) {
            m_rows.lineItems.removeAll(lineItem);
            m_byID.remove(id);
            changed = true;
        } else if (here && held) {
            changed = true; // its values changed: the section sorts again
        }
    };
    for (const auto& object : notice.inserted)
        take(object, false);
    for (const auto& object : notice.updated)
        take(object, false);
    for (const auto& object : notice.refreshed)
        take(object, false);
    // Deletions come last, so an object that is also listed as updated still ends up removed.
    for (const auto& object : notice.deleted)
        take(object, true);
    if (!changed)
        return;
    ++m_appliedChangeCount;
    reloadTable();
}

// Keeps the selection across the reload, less the rows that left the account: with two rows
// selected and one deleted, the other stays selected. Without a table there is nothing to do.
void ORVPlainAccountRegisterSource::reloadTable()
{
    const auto table = m_table.lock();
    if (!table)
        return;
    // Has to be read before the reload, which may change it.
    const ORVLineItemTableLineItems selection = table->selectedLineItems();
    table->reloadSectionAtIndex(0);
    ORVLineItemTableLineItems kept;
    for (const auto& lineItem : selection)
        if (lineItemHere(lineItem->uniqueID()) == lineItem)
            kept.append(lineItem);
    table->selectLineItems(kept, false);
}

// The result follows the order of the ids and can be shorter than the list.
ORVLineItemTableLineItems ORVPlainAccountRegisterSource::lineItemsWithIDs(const QStringList& ids) const
{
    ORVLineItemTableLineItems found;
    for (const QString& id : ids)
        if (const auto lineItem = lineItemHere(id))
            found.append(lineItem);
    return found;
}

ORVDisplayableItem
ORVPlainAccountRegisterSource::displayableItemForTransferLineItem(const std::shared_ptr<ORVCAccountingLineItem>& transfer) const
{
    // The cast also turns away accounts of any class other than a primary account.
    const auto account = transfer ? std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(transfer->account()) : nullptr;
    if (!account)
        return {};
    return ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
        account.get(), ORVPrimaryAccountPresenterFactory::RegisterMode, QStringList{transfer->uniqueID()}, std::nullopt, false);
}

QString ORVPlainAccountRegisterSource::accountName() const
{
    // Looked up on each call, so it works before load and shows a changed name.
    const auto account = m_mainContext ? m_mainContext->primaryAccountForId(m_accountID) : nullptr;
    return account ? account->name() : QString();
}

// ---- Clipboard and drops ----

void ORVPlainAccountRegisterSource::lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive* table,
                                                                                     const ORVLineItemTableLineItems& lineItems,
                                                                                     const QString&, const ORVLineItemTableCompletion& completion)
{
    // The set drops null entries and repeated rows before the question is asked.
    QSet<QString> ids;
    for (const auto& lineItem : lineItems)
        if (lineItem)
            ids.insert(lineItem->uniqueID());
    if (ids.isEmpty() || !m_deletionConfirmation) {
        if (completion)
            completion(false);
        return;
    }
    // The answer may come after the register is gone. The bare table pointer is used only while
    // held keeps the register alive, which relies on table being the one given to setTable.
    std::weak_ptr<ORVLineItemTablePrimitive> weakTable = m_table;
    m_deletionConfirmation(ids, [this, ids, weakTable, completion, table](bool cancelled, bool wholeTransactions) {
        const auto held = weakTable.lock();
        // The context is made only after the answer, so a cancelled question opens no edit.
        const auto context = cancelled || !held ? nullptr : lineItemTablePrimitiveAccoutingContextForEditingLineItems(table, {});
        if (!context) {
            if (completion)
                completion(false);
            return;
        }
        orv::Error error;
        const bool deleted = ORVLineItemTableEdits::deleteLineItems(*context, QStringList(ids.begin(), ids.end()), wholeTransactions, &error);
        if (!deleted)
            qCWarning(orvApplicationLog, "The rows could not be deleted: %s", qPrintable(error.localizedDescription()));
        // The result of the deletion serves as commit: after a failure the child is dropped and
        // the completion gets false.
        lineItemTablePrimitiveFinshedEdtingWithAccountingContext(table, context, deleted, completion);
    });
}

void ORVPlainAccountRegisterSource::lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(
    ORVLineItemTablePrimitive* table, const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors, const QString&,
    const ORVLineItemTableCompletion& completion)
{
    const auto context = descriptors.isEmpty() ? nullptr : lineItemTablePrimitiveAccoutingContextForEditingLineItems(table, {});
    // Looked up in the child, so that the copies are made there and not in the main context.
    const auto account = context ? context->primaryAccountForId(m_accountID) : nullptr;
    const ORVLineItemTableLineItems inserted = ORVLineItemTableEdits::insertLineItemsFromDescriptors(descriptors, account);
    if (!context) {
        if (completion)
            completion(false);
        return;
    }
    // The inserted objects belong to the child; the ids are what finds the same rows in the main
    // context after the save.
    QStringList ids;
    for (const auto& lineItem : inserted)
        ids << lineItem->uniqueID();
    std::weak_ptr<ORVLineItemTablePrimitive> weakTable = m_table;
    // With nothing inserted the edit is dropped. The new rows are selected before the caller's
    // completion runs.
    lineItemTablePrimitiveFinshedEdtingWithAccountingContext(table, context, !inserted.isEmpty(), [this, ids, weakTable, completion](bool saved) {
        if (const auto held = weakTable.lock(); held && saved)
            held->selectLineItems(lineItemsWithIDs(ids), false);
        if (completion)
            completion(saved);
    });
}

Qt::DropAction ORVPlainAccountRegisterSource::lineItemTablePrimitiveValidateDrop(ORVLineItemTablePrimitive* table,
                                                                                const ORVMLayoutTableDraggingInfo& info,
                                                                                const ORVCLayoutRowIndexPath&, quint64)
{
    // One readable item is enough to accept the drop; the others are sorted out when it is
    // performed.
    for (const ORVMPasteboardItem& item : info.items) {
        if (ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item)) {
            // Copies go into the account wherever they are dropped: the whole register is the target.
            table->retargetDropToIndexPath(std::nullopt, ORVMLayoutTableDropOn);
            return Qt::CopyAction;
        }
    }
    return Qt::IgnoreAction;
}

bool ORVPlainAccountRegisterSource::lineItemTablePrimitivePerformDragOperation(ORVLineItemTablePrimitive* table,
                                                                              const ORVMLayoutTableDraggingInfo& info,
                                                                              const ORVCLayoutRowIndexPath&, quint64)
{
    // Rows of this very account dragged onto its own register stay as they are.
    QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
    for (const ORVMPasteboardItem& item : info.items) {
        auto descriptor = ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item);
        const auto existing = descriptor && m_mainContext ? descriptor->resolveLineItemInContext(*m_mainContext, false) : nullptr;
        // Filters item by item: of two dragged rows, one from here and one from another account,
        // only the second is copied.
        if (descriptor && !(existing && belongsHere(*existing)))
            descriptors << descriptor;
    }
    if (descriptors.isEmpty())
        return false;
    // The completion writes to this local by reference, which works because the insertion calls it
    // before returning. A completion that came later would write to a dead variable.
    bool taken = false;
    lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(table, descriptors, ORVTransactionEntryActions::paste,
                                                                      [&taken](bool saved) { taken = saved; });
    return taken;
}
