#include "AccountViews/Controllers/ORVPrimaryAccountAssetRegister.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountExchangeRates.h"

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"

#include "Settings/Public/ORVCAccountingLineItem_Export.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

int ORVPrimaryAccountAssetSelectedLineItemsContext = 0;
int ORVPrimaryAccountRealEstateSelectedLineItemsContext = 0;

namespace {

QString assetRegisterText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountAssetViewController", text);
}

// The generic drag operation of a drop that moves or merges rows.
constexpr Qt::DropAction assetRegisterGenericDrop = Qt::MoveAction;

// Whether exactly one of the two line items has a source of one of the registered import kinds.
bool assetRegisterOffersMerge(const ORVCAccountingLineItem& dragged, const ORVCAccountingLineItem& target)
{
    for (const QString& type : ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList())) {
        const bool draggedHas = bool(dragged.sourceForType(type));
        const bool targetHas = bool(target.sourceForType(type));
        if (draggedHas != targetHas)
            return true;
    }
    return false;
}

} // namespace

// ---- The table's data source ----

// The asset page's register: a filter of the register model, every line item of the account.
class ORVPrimaryAccountAssetRegister::Source : public ORVLineItemTableModel {
public:
    explicit Source(ORVPrimaryAccountAssetRegister* owner) : m_owner(owner) {}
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
    m_answers = std::make_shared<ORVPrimaryAccountTableAnswers>(
        page, [page = QPointer<ORVPrimaryAccountAssetViewController>(page)](const orv::Error& error) {
            if (page)
                page->presentError(error);
        });
}

ORVPrimaryAccountAssetRegister::~ORVPrimaryAccountAssetRegister()
{
    m_source->forget();
    m_attached.release(m_source.get());
}

std::shared_ptr<ORVLineItemTablePrimitiveDataSource> ORVPrimaryAccountAssetRegister::dataSource() const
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
    if (environment != 1 && table && m_attached.table().get() == table)
        table->setSectionHeaderPrimitive(nullptr);
}

void ORVPrimaryAccountAssetRegister::deconfigureTable(ORVLineItemTablePrimitive* table, qint64 environment)
{
    (void)m_attached.detach(table, environment, m_source.get());
}

std::optional<QStringList> ORVPrimaryAccountAssetRegister::takeTableState()
{
    if (!m_attached.table())
        return std::nullopt;
    m_lineItemSortingState = m_attached.table()->sortingState();
    QStringList ids;
    const auto& selection = m_attached.table()->selectedLineItems();
    const auto read = [&] {
        for (const auto& lineItem : selection)
            if (lineItem)
                ids << lineItem->uniqueID();
    };
    const auto context = m_page ? m_page->mainContext() : nullptr;
    if (context)
        context->performBlockAndWait(read);
    else
        read();
    return ids;
}

QString ORVPrimaryAccountAssetRegister::emptySectionDescription() const
{
    return assetRegisterText("No transactions in this account");
}

// ---- Rows and selection ----

void ORVPrimaryAccountAssetRegister::reloadLineItems()
{
    m_isReloading = true;
    if (m_attached.table())
        m_attached.table()->setEmptySectionDescription(emptySectionDescription());
    LineItems rows;
    LineItems toSelect;
    const auto context = m_page ? m_page->mainContext() : nullptr;
    if (context) {
        ++m_reloadCount;
        const QString accountID = m_page->accountID();
        context->performBlockAndWait([&] {
            const auto account = accountID.isEmpty() ? nullptr : context->primaryAccountForId(accountID);
            // The register fetch: the rows hold their transactions and currencies while shown.
            std::optional<ORVCAccountingRegisterRows> fetched;
            if (account && !account->isDeleted())
                fetched = orvcFetchRegisterRows(*account, *context->managedObjectContext(), {});
            if (fetched) {
                rows = fetched->lineItems;
                m_heldRows = std::make_shared<const ORVCAccountingRegisterRows>(std::move(*fetched));
            } else {
                m_heldRows.reset();
            }
            if (m_lineItemIDsToSelect)
                for (const QString& id : *m_lineItemIDsToSelect)
                    if (const auto lineItem = lineItemForId(*context, id))
                        toSelect.append(lineItem);
        });
    }
    m_lineItems = rows;
    if (m_attached.table()) {
        m_attached.table()->reloadAllSections();
        if (m_lineItemIDsToSelect) {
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
    bool accountFound = false;
    QString description;
    QStringList ids;
    const QString accountID = m_page->accountID();
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account || account->isDeleted())
            return;
        accountFound = true;
        for (const auto& lineItem : selection)
            if (lineItem)
                ids << lineItem->uniqueID();
        if (selection.isEmpty())
            return;
        description = orvSelectedLineItemsTotalText(selection, *account, count);
    });
    if (!accountFound)
        return;
    m_page->setSelectedLineItemsTotalDescription(description);
    if (!m_isReloading)
        m_lineItemIDsToSelect = ids;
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
    const auto tell = [&completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    const auto context = descriptors.isEmpty() ? nullptr : contextForEditing();
    if (!context || !m_page) {
        tell(false);
        return;
    }
    const QString accountID = m_page->accountID();
    QStringList ids;
    bool made = false;
    bool committed = false;
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account || account->isDeleted())
            return;
        {
            // One recompute of the running balances for every copy.
            ORVLineItemTableBalanceHold hold;
            hold.hold(account);
            for (const auto& descriptor : descriptors) {
                const auto copy = descriptor ? descriptor->duplicateLineItemInAccount(account) : nullptr;
                if (!copy)
                    return; // the first copy that cannot be made ends the paste; nothing is committed
                ids << copy->uniqueID();
            }
        }
        made = true;
        committed = context->commitChangesAndWait(&error);
    });
    if (!made || !committed) {
        if (made && !error.isNull())
            m_page->presentError(error);
        tell(false);
        return;
    }
    // The next reload selects the copies.
    m_lineItemIDsToSelect = ids;
    m_page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    tell(true);
}

// ---- Drops ----

std::optional<QList<std::shared_ptr<ORVLineItemDescriptor>>>
ORVPrimaryAccountAssetRegister::draggedDescriptors(const ORVMLayoutTableDraggingInfo& info) const
{
    const QString type = ORVLineItemDescriptor::lineItemDescriptorUTType();
    QList<std::shared_ptr<ORVLineItemDescriptor>> descriptors;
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
    if (!table || !context || !table->sorting().isSortedBy(ORVLineItemTableColumnDate))
        return Qt::IgnoreAction;
    const auto descriptors = draggedDescriptors(info);
    if (!descriptors || descriptors->isEmpty())
        return Qt::IgnoreAction;
    std::shared_ptr<ORVCAccountingLineItem> dragged;
    bool oneDay = true;
    orv::Calendar calendar;
    context->performBlockAndWait([&] {
        calendar = context->contextCalendar();
        for (const auto& descriptor : *descriptors) {
            if (!dragged)
                dragged = descriptor->resolveLineItemInContext(*context, false);
            if (orvfDateOnSameDayAsDate(calendar, descriptor->transactionDate(), descriptors->first()->transactionDate()) != 0)
                oneDay = false;
        }
    });
    if (!oneDay || !dragged)
        return Qt::IgnoreAction;
    const ORVCLayoutOptionalIndexPath draggedPath = table->indexPathForRowOfLineItem(dragged);
    if (!draggedPath)
        return Qt::IgnoreAction;
    const LineItems section = table->lineItemsForSectionIndex(draggedPath->section).value_or(LineItems());

    // Merge: one line item onto another, exactly one of them imported by some kind of source.
    if (location == ORVMLayoutTableDropOn && descriptors->size() == 1) {
        const auto target =
            path.section == draggedPath->section && qsizetype(path.row) < section.size() ? section.at(qsizetype(path.row)) : nullptr;
        bool merge = false;
        if (target && target != dragged)
            context->performBlockAndWait([&] { merge = assetRegisterOffersMerge(*dragged, *target); });
        if (merge)
            return assetRegisterGenericDrop;
    }

    // Reorder: the drop moves to the nearest edge of the run of rows on the dragged line item's day.
    qsizetype first = -1;
    qsizetype pastLast = -1;
    context->performBlockAndWait([&] {
        const auto day = dragged->transaction() ? dragged->transaction()->date() : std::nullopt;
        const qsizetype at = section.indexOf(dragged);
        const auto sameDay = [&](qsizetype index) {
            const auto other = section.at(index);
            const auto date = other && other->transaction() ? other->transaction()->date() : std::nullopt;
            return orvfDateOnSameDayAsDate(calendar, date, day) == 0;
        };
        first = at;
        while (first > 0 && sameDay(first - 1))
            --first;
        pastLast = at + 1;
        while (pastLast < section.size() && sameDay(pastLast))
            ++pastLast;
    });
    if (first < 0)
        return Qt::IgnoreAction;
    qsizetype row = qsizetype(path.section == draggedPath->section ? path.row : (path.section < draggedPath->section ? 0 : section.size()));
    row = std::clamp(row, first, pastLast);
    m_lastRetargetedDrop = ORVCLayoutRowIndexPath{draggedPath->section, quint64(row)};
    table->retargetDropToIndexPath(m_lastRetargetedDrop, ORVMLayoutTableDropAbove);
    return assetRegisterGenericDrop;
}

bool ORVPrimaryAccountAssetRegister::performDrop(ORVLineItemTablePrimitive* table, const ORVMLayoutTableDraggingInfo& info,
                                                 const ORVCLayoutRowIndexPath& path, quint64 location)
{
    const auto editing = table && m_page ? contextForEditing() : nullptr;
    const auto descriptors = editing ? draggedDescriptors(info) : std::nullopt;
    if (!descriptors)
        return false;
    QStringList movedIDs;
    orv::Calendar calendar;
    std::optional<orv::Date> firstDay;
    editing->performBlockAndWait([&] {
        calendar = editing->contextCalendar();
        for (const auto& descriptor : *descriptors) {
            if (const auto moved = descriptor->resolveLineItemInContext(*editing, false)) {
                if (movedIDs.isEmpty())
                    firstDay = moved->transaction() ? moved->transaction()->date() : std::nullopt;
                movedIDs << moved->uniqueID();
            }
        }
    });
    if (movedIDs.isEmpty())
        return false;
    const auto dayOf = [&](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        std::optional<orv::Date> date;
        const auto context = m_page->mainContext();
        const auto read = [&] { date = lineItem && lineItem->transaction() ? lineItem->transaction()->date() : std::nullopt; };
        if (context)
            context->performBlockAndWait(read);
        else
            read();
        return date;
    };
    const auto idOf = [&](const std::shared_ptr<ORVCAccountingLineItem>& lineItem) {
        QString id;
        const auto context = m_page->mainContext();
        const auto read = [&] { id = lineItem ? lineItem->uniqueID() : QString(); };
        if (context)
            context->performBlockAndWait(read);
        else
            read();
        return id;
    };

    if (location != ORVMLayoutTableDropOn) {
        // Within the day: before the row's line item when it is on the moved items' day, else after
        // the row before it; past the last row, after the last line item.
        const LineItems section = table->lineItemsForSectionIndex(path.section).value_or(LineItems());
        std::shared_ptr<ORVCAccountingLineItem> anchor;
        bool before = true;
        if (qsizetype(path.row) < section.size()) {
            const auto atRow = section.at(qsizetype(path.row));
            if (orvfDateOnSameDayAsDate(calendar, dayOf(atRow), firstDay) == 0) {
                anchor = atRow;
            } else {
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
        if (orvfDateOnSameDayAsDate(calendar, dayOf(anchor), firstDay) != 0)
            return false;
        const QString anchorID = idOf(anchor);
        m_lineItemIDsToSelect = movedIDs;
        if (movedIDs.contains(anchorID))
            return true; // dropped onto itself: nothing moves
        return m_answers->reorder(movedIDs, anchorID, before, table->sortedAscending());
    }

    if (movedIDs.size() != 1)
        return false;
    const auto target = table->lineItemForRowAtIndexPath(path);
    QWidget* window = m_page->presentationWindow();
    if (!target || !window)
        return false;
    const QString targetID = idOf(target);
    const QString sourceID = movedIDs.first();
    if (targetID.isEmpty() || targetID == sourceID)
        return false;
    askToMerge(targetID, sourceID, editing, window);
    return true;
}

// Asks on the window whether to merge the dropped line item into the target; Merge merges.
void ORVPrimaryAccountAssetRegister::askToMerge(const QString& targetID, const QString& sourceID,
                                                const std::shared_ptr<ORVCAccountingContext>& editing, QWidget* window)
{
    QString targetTitle;
    QString sourceTitle;
    editing->performBlockAndWait([&] {
        const auto targetItem = lineItemForId(*editing, targetID);
        const auto sourceItem = lineItemForId(*editing, sourceID);
        // A trade is named as its trade ("10 shares XYZ @ 12.50 per share"), other lines by title.
        targetTitle = targetItem ? displayTitle(*targetItem).value_or(QString()) : QString();
        sourceTitle = sourceItem ? displayTitle(*sourceItem).value_or(QString()) : QString();
    });
    ORVMAlert alert = ORVMAlert::make(assetRegisterText("Merge Transactions?"), {assetRegisterText("Merge"), assetRegisterText("Cancel")});
    alert.informativeText =
        assetRegisterText(
            "Are you sure you want to merge these transactions? Import info will be moved to \"%1\" and \"%2\" will be deleted.")
            .arg(targetTitle, sourceTitle);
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
    const auto context = m_page->mainContext();
    std::shared_ptr<ORVCAccountingLineItem> target;
    context->performBlockAndWait([&] { target = lineItemForId(*context, targetID); });
    m_lineItemIDsToSelect = QStringList{targetID};
    m_attached.table()->selectLineItems(target ? LineItems{target} : LineItems(), false);
}
