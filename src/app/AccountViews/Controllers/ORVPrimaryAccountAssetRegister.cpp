/*
 * Shows an account's line items in one table section and answers the table's edits, deletions,
 * pastes and drops. Source passes the table's questions to the register, which keeps the rows, the
 * sorting and the ids to select. Rows are read through the page's main context, while changes go
 * through an editing context and m_answers. A reload replaces the rows and restores the selection
 * by id; selection changes flow back into the same id list, except during a reload. A drop is
 * first validated, which may retarget it, and then performed from the path the table hands over.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountAssetRegister.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRegisterReads.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <QCoreApplication>

// What counts is each variable's address, which tells the two pages apart when passed as a
// selection context.
int ORVPrimaryAccountAssetSelectedLineItemsContext = 0;
int ORVPrimaryAccountRealEstateSelectedLineItemsContext = 0;

namespace {

namespace Reads = ORVPrimaryAccountRegisterReads;

// The register is no QObject and has no tr() of its own, so its texts are looked up in the page's
// translation context.
QString assetRegisterText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountAssetViewController", text);
}

// The generic drag operation of a drop that moves or merges rows.
constexpr Qt::DropAction assetRegisterGenericDrop = Qt::MoveAction;

} // namespace

// ---- The table's data source ----

// The asset page's register: a filter of the register model, every line item of the account.
class ORVPrimaryAccountAssetRegister::Source : public ORVLineItemTableModel {
public:
    explicit Source(ORVPrimaryAccountAssetRegister* owner) : m_owner(owner) {}
    // The source is shared, so a table may hold it longer than the register lives. Afterwards the
    // forwarding answers fall back to no rows, null, false or an ignored drop.
    void forget() { m_owner = nullptr; }

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*) override { return 1; }
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64) override
    {
        return m_owner ? m_owner->m_lineItems.size() : 0;
    }
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64) override
    {
        return m_owner ? m_owner->m_lineItems : LineItems();
    }
    std::shared_ptr<ORVCAccountingContext> readingContext() const override
    {
        return m_owner && m_owner->m_page ? m_owner->m_page->mainContext() : nullptr;
    }
    ORVLineItemTableEditing* editing() const override { return m_owner ? m_owner->m_answers.get() : nullptr; }
    void editCommitted() override
    {
        if (m_owner && m_owner->m_page)
            m_owner->m_page->reloadLineItems();
    }
    ORVMResponder* ownerResponder() const override { return m_owner ? m_owner->m_page.data() : nullptr; }
    bool implementsDeletionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive*, const ORVLineItemTableLineItems& lineItems,
                                                           const QString&, const ORVLineItemTableCompletion& completion) override
    {
        // The completion hears false even when the register is gone, so the table is not left
        // without an outcome.
        if (m_owner)
            m_owner->requestDeletion(lineItems, completion);
        else if (completion)
            completion(false);
    }
    bool implementsInsertionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(ORVLineItemTablePrimitive*,
                                                                           const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                                           const QString&,
                                                                           const ORVLineItemTableCompletion& completion) override
    {
        if (m_owner)
            m_owner->paste(descriptors, completion);
        else if (completion)
            completion(false);
    }
    Qt::DropAction lineItemTablePrimitiveValidateDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                      const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        return m_owner ? m_owner->validateDrop(table, info, path, location) : Qt::IgnoreAction;
    }
    bool lineItemTablePrimitivePerformDragOperation(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                    const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        return m_owner && m_owner->performDrop(table, info, path, location);
    }

private:
    ORVPrimaryAccountAssetRegister* m_owner;
};

// ---- Life ----

ORVPrimaryAccountAssetRegister::ORVPrimaryAccountAssetRegister(ORVPrimaryAccountAssetViewController* page, void* selectionContext)
    : m_page(page), m_selectionContext(selectionContext), m_source(std::make_shared<Source>(this)),
      m_attached([this] { lineItemTableSelectionChanged(); })
{
    // The error handler holds the page through a guarded pointer, because the answers object is
    // shared and may outlive the page.
    m_answers = std::make_shared<ORVPrimaryAccountTableAnswers>(
        page, [page = QPointer<ORVPrimaryAccountAssetViewController>(page)](const orv::Error& error) {
            if (page)
                page->presentError(error);
        });
}

ORVPrimaryAccountAssetRegister::~ORVPrimaryAccountAssetRegister()
{
    // The link back is cut before the table is released, so a question asked during the release
    // cannot reach a register that is being destroyed.
    m_source->forget();
    m_attached.release(m_source.get());
}

std::shared_ptr<ORVLineItemTableModel> ORVPrimaryAccountAssetRegister::dataSource() const
{
    return m_source;
}

// ---- The table ----

void ORVPrimaryAccountAssetRegister::configureTable(ORVLineItemTablePrimitive* table, qint64 environment)
{
    (void)m_attached.attach(table, environment, m_source, [this](ORVLineItemTablePrimitive& shown) {
        if (m_lineItemSortingState)
            shown.setSortingState(*m_lineItemSortingState);
    });
    // Only the screen table that was really attached loses its header. When another table is
    // already the page's, the one passed in is left as it is.
    if (environment != 1 && table && m_attached.table().get() == table)
        table->setSectionHeaderPrimitive(nullptr);
}

void ORVPrimaryAccountAssetRegister::deconfigureTable(ORVLineItemTablePrimitive* table, qint64 environment)
{
    (void)m_attached.detach(table, environment, m_source.get());
}

// Nothing means there was no table, which differs from a table without a selection. The sorting is
// stored on the way, for configureTable() to put back later, so this has to run while the table is
// still attached.
std::optional<QStringList> ORVPrimaryAccountAssetRegister::takeTableState()
{
    if (!m_attached.table())
        return std::nullopt;
    m_lineItemSortingState = m_attached.table()->sortingState();
    return Reads::uniqueIDs(m_page ? m_page->mainContext() : nullptr, m_attached.table()->selectedLineItems());
}

QString ORVPrimaryAccountAssetRegister::emptySectionDescription() const
{
    return assetRegisterText("No transactions in this account");
}

// ---- Rows and selection ----

void ORVPrimaryAccountAssetRegister::reloadLineItems()
{
    // Reloading can change the table's selection, and lineItemTableSelectionChanged() would then
    // overwrite the ids that are about to be restored. The flag holds back that store but still
    // lets the total be updated.
    m_isReloading = true;
    if (m_attached.table())
        m_attached.table()->setEmptySectionDescription(emptySectionDescription());
    // Without a context this stays empty, so the table is cleared and does not go on showing
    // earlier rows.
    Reads::AssetRows read;
    const auto context = m_page ? m_page->mainContext() : nullptr;
    if (context) {
        ++m_reloadCount;
        read = Reads::readAssetRegister(context, m_page->accountID(), m_lineItemIDsToSelect);
    }
    // The register fetch's rows hold their transactions and currencies while shown.
    m_heldRows = read.held;
    const LineItems& rows = read.lineItems;
    const LineItems& toSelect = read.toSelect;
    // Has to be assigned before the table reloads, because the table fetches its rows from here
    // through Source.
    m_lineItems = rows;
    if (m_attached.table()) {
        m_attached.table()->reloadAllSections();
        // An unset list leaves the selection to the table; a list that is set but empty still goes
        // through selectLineItems().
        if (m_lineItemIDsToSelect) {
            // Pending layout is finished first, so the selection is put back on rows that are
            // already laid out.
            if (m_page && m_page->layoutRootView())
                m_page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            m_attached.table()->selectLineItems(toSelect, false);
        }
    }
    m_isReloading = false;
}

void ORVPrimaryAccountAssetRegister::lineItemTableSelectionChanged()
{
    const auto context = m_page ? m_page->mainContext() : nullptr;
    if (!m_attached.table() || !context)
        return;
    const LineItems selection = m_attached.table()->selectedLineItems();
    const qint64 count = qint64(m_attached.table()->numberOfLineItems());
    const auto read = Reads::readSelection(context, m_page->accountID(), selection, count, true);
    if (!read)
        return;
    m_page->setSelectedLineItemsTotalDescription(read->totalText);
    // Outside a reload, the current selection becomes the one the next reload restores.
    if (!m_isReloading)
        m_lineItemIDsToSelect = read->ids;
}

// ---- Edits, deletions and pastes ----

std::shared_ptr<ORVCAccountingContext> ORVPrimaryAccountAssetRegister::contextForEditing() const
{
    return m_answers->contextForEditing();
}

void ORVPrimaryAccountAssetRegister::requestDeletion(const LineItems& lineItems, const ORVLineItemTableCompletion& completion)
{
    m_answers->requestDeletion(lineItems, m_page ? m_page->mainContext() : nullptr, completion);
}

void ORVPrimaryAccountAssetRegister::paste(const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                           const ORVLineItemTableCompletion& completion)
{
    // Holds the completion by reference, which is enough because it is called only before paste()
    // returns.
    const auto tell = [&completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    // An empty paste fails without asking for an editing context.
    const auto context = descriptors.isEmpty() ? nullptr : contextForEditing();
    if (!context || !m_page) {
        tell(false);
        return;
    }
    // Gives no ids when a copy cannot be made. The test below then skips the commit, so a paste is
    // committed whole or not at all.
    const auto ids = Reads::insertCopies(context, m_page->accountID(), descriptors);
    // One undo step, named as the copies' way in (a drop pastes too); a failed commit is shown on
    // the page's window.
    if (!ids || !m_answers->commit(context, QCoreApplication::translate("text", "Paste"))) {
        tell(false);
        return;
    }
    // The next reload selects the copies.
    m_lineItemIDsToSelect = *ids;
    // Told last, so a reload started by the completion already finds the new ids.
    tell(true);
}

// ---- Drops ----

std::optional<QList<std::shared_ptr<ORVLineItemDescriptor>>>
ORVPrimaryAccountAssetRegister::draggedDescriptors(const ORVMLayoutTableDraggingInfo& info) const
{
    const QString type = ORVLineItemDescriptor::lineItemDescriptorUTType();
    QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
    // Items without the type are skipped, but one that offers it and cannot be read voids the
    // whole drag. A plain text item with two readable descriptors gives two; if one of those two
    // is unreadable, the result is nothing rather than the other one.
    for (const ORVMPasteboardItem& item : info.items) {
        if (!item.contains(type))
            continue;
        auto descriptor = ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item);
        if (!descriptor)
            return std::nullopt;
        descriptors << descriptor;
    }
    return descriptors;
}

Qt::DropAction ORVPrimaryAccountAssetRegister::validateDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                            const ORVCLayoutRowIndexPath& path, quint64 location)
{
    const auto context = m_page ? m_page->mainContext() : nullptr;
    // Under another sorting, neighbouring rows need not share a day, so a position would not
    // express an order within it.
    if (!table || !context || !table->sorting().isSortedBy(ORVLineItemTableColumnDate))
        return Qt::IgnoreAction;
    const auto descriptors = draggedDescriptors(info);
    if (!descriptors || descriptors->isEmpty())
        return Qt::IgnoreAction;
    const Reads::Drag drag = Reads::readDrag(context, *descriptors);
    const auto& dragged = drag.lineItem;
    if (!drag.oneDay || !dragged)
        return Qt::IgnoreAction;
    // A line item this table does not show has no path, and its drag is refused.
    const ORVCLayoutOptionalIndexPath draggedPath = table->indexPathForRowOfLineItem(dragged);
    if (!draggedPath)
        return Qt::IgnoreAction;
    const LineItems section = table->lineItemsForSectionIndex(draggedPath->section).value_or(LineItems());

    // Merge: one line item onto another, exactly one of them imported by some kind of source.
    if (location == ORVMLayoutTableDropOn && descriptors->size() == 1) {
        // The row is checked against the section's size because a drop may point past the last
        // row. A missing target, or one that offers no merge, is not refused here but goes on to
        // the reorder below.
        const auto target =
            path.section == draggedPath->section && qsizetype(path.row) < section.size() ? section.at(qsizetype(path.row)) : nullptr;
        if (target && target != dragged && Reads::offersMerge(context, dragged, target))
            return assetRegisterGenericDrop;
    }

    // Reorder: the drop moves to the nearest edge of the run of rows on the dragged line item's day.
    const Reads::DayRun run = Reads::dayRunAround(context, section, dragged, drag.calendar);
    // A negative first row means that no run was found for the dragged line item.
    if (run.first < 0)
        return Qt::IgnoreAction;
    // A path in an earlier section counts as row 0, one in a later section as the end of this one.
    // With run.first 3 and run.pastLast 6, a drop at row 1 becomes 3, row 4 stays and row 9
    // becomes 6, which is just after row 5.
    qsizetype row = qsizetype(path.section == draggedPath->section ? path.row : (path.section < draggedPath->section ? 0 : section.size()));
    row = std::clamp(row, run.first, run.pastLast);
    m_lastRetargetedDrop = ORVCLayoutRowIndexPath{draggedPath->section, quint64(row)};
    // The retargeted drop lies above a row, so performDrop() takes it for a reorder and not for a
    // merge.
    table->retargetDropToIndexPath(m_lastRetargetedDrop, ORVMLayoutTableDropAbove);
    return assetRegisterGenericDrop;
}

bool ORVPrimaryAccountAssetRegister::performDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                 const ORVCLayoutRowIndexPath& path, quint64 location)
{
    // The drag is read afresh here and nothing is taken over from validateDrop(). The moved ids
    // come from the editing context, while the rows they are compared with belong to the page's
    // context.
    const auto editing = table && m_page ? contextForEditing() : nullptr;
    const auto descriptors = editing ? draggedDescriptors(info) : std::nullopt;
    if (!descriptors)
        return false;
    const Reads::Moved moved = Reads::readMoved(editing, *descriptors);
    const QStringList& movedIDs = moved.ids;
    if (movedIDs.isEmpty())
        return false;
    // The table's rows are the page's.
    const auto shown = m_page->mainContext();
    // The day is computed in the calendar that came with the moved line items; a result of 0
    // counts as the same day.
    const auto onMovedDay = [&](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        return orvfDateOnSameDayAsDate(moved.calendar, Reads::transactionDay(shown, lineItem), moved.firstDay) == 0;
    };

    if (location != ORVMLayoutTableDropOn) {
        // Within the day: before the row's line item when it is on the moved items' day, else after
        // the row before it; past the last row, after the last line item.
        const LineItems section = table->lineItemsForSectionIndex(path.section).value_or(LineItems());
        // Say rows 3, 4 and 5 of ten are on the moved day. A drop above row 4 anchors before row
        // 4. A drop above row 6 finds another day there and anchors after row 5.
        std::shared_ptr<ORVCAccountingLineItem> anchor;
        bool before = true;
        if (qsizetype(path.row) < section.size()) {
            const auto atRow = section.at(qsizetype(path.row));
            if (onMovedDay(atRow)) {
                anchor = atRow;
            } else {
                // The first row has none before it to anchor to.
                if (path.row == 0)
                    return false;
                anchor = section.at(qsizetype(path.row) - 1);
                before = false;
            }
        } else {
            if (section.isEmpty())
                return false;
            anchor = section.last();
            before = false;
        }
        // An anchor taken from the row before, or from the end of the section, has not been
        // checked for its day yet. This refuses drops that would leave the day.
        if (!onMovedDay(anchor))
            return false;
        const QString anchorID = Reads::uniqueID(shown, anchor);
        // Stored before the reorder, so a reload set off by its commit already selects the moved
        // rows.
        m_lineItemIDsToSelect = movedIDs;
        if (movedIDs.contains(anchorID))
            return true; // dropped onto itself: nothing moves
        // `before` is meant in the order shown. The sort direction goes with it, because a
        // descending table shows that order reversed.
        return m_answers->reorder(movedIDs, anchorID, before, table->sortedAscending());
    }

    // Only a drop onto a row gets this far, and a merge takes exactly one line item.
    if (movedIDs.size() != 1)
        return false;
    const auto target = table->lineItemForRowAtIndexPath(path);
    QWidget* window = m_page->presentationWindow();
    if (!target || !window)
        return false;
    const QString targetID = Reads::uniqueID(shown, target);
    const QString sourceID = movedIDs.first();
    if (targetID.isEmpty() || targetID == sourceID)
        return false;
    // The drop counts as accepted once the question is asked; the merge waits for the answer.
    askToMerge(targetID, sourceID, editing, window);
    return true;
}

// Asks on the window whether to merge the dropped line item into the target; Merge merges.
void ORVPrimaryAccountAssetRegister::askToMerge(const QString& targetID, const QString& sourceID,
                                                const std::shared_ptr<ORVCAccountingContext>& editing, QWidget* window)
{
    const QString targetTitle = Reads::mergeTitle(editing, targetID);
    const QString sourceTitle = Reads::mergeTitle(editing, sourceID);
    ORVMAlert alert = ORVMAlert::make(assetRegisterText("Merge Transactions?"), {assetRegisterText("Merge"), assetRegisterText("Cancel")});
    // Both titles go into a single arg() call, which fills the places in one pass. With chained
    // calls, a title containing "%2" would itself be filled in.
    alert.informativeText =
        assetRegisterText(
            "Are you sure you want to merge these transactions? Import info will be moved to \"%1\" and \"%2\" will be deleted.")
            .arg(targetTitle, sourceTitle);
    // The answer may come after the page or its register is gone. The handler therefore keeps ids
    // and a guarded page, and asks the page for its register again.
    QPointer<ORVPrimaryAccountAssetViewController> page = m_page;
    ORVPrimaryAccountAssetViewController::sheetPresenter().presentAlert(window, alert, [page, targetID, sourceID](int response) {
        if (response == NSAlertFirstButtonReturn && page && page->assetRegister())
            page->assetRegister()->merge(targetID, sourceID);
    });
}

void ORVPrimaryAccountAssetRegister::merge(const QString& targetID, const QString& sourceID)
{
    if (!m_answers->merge(targetID, sourceID))
        return; // the failure was shown on the page's window
    reloadLineItems();
    if (!m_attached.table() || !m_page || !m_page->mainContext())
        return;
    m_attached.table()->reloadAllSections();
    // The reload above restored the earlier selection, which may have named the line item that was
    // merged away. From here on the target is selected, in the table and at later reloads.
    m_lineItemIDsToSelect = QStringList{targetID};
    m_attached.table()->selectLineItems(Reads::lineItemsWithIDs(m_page->mainContext(), {targetID}), false);
}
