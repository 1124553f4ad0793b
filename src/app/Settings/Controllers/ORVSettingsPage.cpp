/*
 * Carries the refresh cycle that the settings list pages share, and the selection that some add to
 * it. Changes to the item, the search text or the table mark the page as needing a refresh; the
 * refresh then makes sure the presenter has a context, reads the rows, reloads the table, updates
 * the snapshot and emits its signal. The context is dropped when the calculation environment
 * becomes invalid and fetched again by the next refresh. The selection page replaces the middle of
 * that cycle: it remembers item IDs before the read and turns them back into row numbers
 * afterwards. Every selection it sets also updates the bar items and the bound enabled keys.
 */
#include "Settings/Controllers/ORVSettingsPage.h"

#include "Settings/Presenters/ORVSettingsMainContext.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// ---- ORVSettingsPage ----

ORVSettingsPage::ORVSettingsPage(QObject* parent) : ORVLayoutViewController(parent) {}

ORVSettingsPage::~ORVSettingsPage() = default;

ORVDisplayableItem ORVSettingsPage::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

// The page keeps its own copy of the item with the properties removed, so displayableItem()
// answers without them.
void ORVSettingsPage::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    ORVDisplayableItem shown = item;
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVSettingsPage::setSearchString(const QString& text)
{
    // An unchanged text stops here, which also ends the round trip when the bound field writes
    // back the value it was just told about.
    if (text == m_searchString)
        return;
    // Stored before the notice goes out, because the binding reads this field to answer the key.
    m_searchString = text;
    // The field shows a text set from elsewhere (Find, tests) too.
    changed({QStringLiteral("searchString")});
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

// Does nothing while there is no root primitive or no search field of the expected type under it.
void ORVSettingsPage::findInSelection()
{
    const auto root = heldRootPrimitive();
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    if (field)
        (void)field->makeFirstResponder();
}

void ORVSettingsPage::presentError(const orv::Error& error)
{
    if (error.isNull() || error.code() == orv::NSUserCancelledError)
        return;
    sheetPresenter().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

// A page with a document uses the presenter of that document's environment; one without falls back
// to the shared presenter.
ORVMSheetPresenter& ORVSettingsPage::sheetPresenter()
{
    ORVDocument* owner = document();
    return owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
}

// Null until the view is loaded; view() is asked only after that check.
QWidget* ORVSettingsPage::presentationWindow() const
{
    return isViewLoaded() ? const_cast<ORVSettingsPage*>(this)->view()->window() : nullptr;
}

// Asks the document's engine only when the presenter holds no context, so repeated calls keep the
// same one. Without a document the result stays null.
std::shared_ptr<ORVCAccountingContext> ORVSettingsPage::mainContext()
{
    if (!presenterMainContext())
        if (ORVDocument* owner = document())
            setPresenterMainContext(orvSettingsMainContext(owner->accountingEngine()), owner);
    return presenterMainContext();
}

void ORVSettingsPage::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // A shown page reads its rows once its layout has attached the table.
    if (m_table.refreshWaitsForTable(isViewLoaded()))
        return;
    // A refresh that had to wait for the table returned above, so it is neither counted nor
    // announced; attaching the table asks for a new one.
    ++m_refreshCount;
    // Called for its effect: the presenter must have its context before the rows are read.
    mainContext();
    refreshRows();
    updateSnapshotLines();
    emit refreshed();
}

void ORVSettingsPage::refreshRows()
{
    readRows();
    if (tablePrimitive())
        tablePrimitive()->reloadData();
}

// The presenter must not keep a context of an environment that is going away. Clearing it makes
// the next mainContext() fetch a fresh one.
void ORVSettingsPage::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    setPresenterMainContext(nullptr, nullptr);
}

// Marks the page on every appearance, which also makes up for calculations cancelled when it last
// disappeared.
void ORVSettingsPage::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVSettingsPage::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVSettingsPage::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // True asks for a refresh, which lets one that was waiting for the table go ahead.
    if (m_table.configure(primitive, environment))
        setNeedsRefreshDataForViewIncludeChildren(false, false);
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVSettingsPage::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_table.deconfigure(primitive, environment);
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

// One table serves all pages, so each entry takes the page as an argument and captures none. A
// subclass passes this table to its own as the base.
const ORVCLayoutOwnerBindings<ORVSettingsPage>& ORVSettingsPage::ownerBindings()
{
    static const ORVCLayoutOwnerBindings<ORVSettingsPage> bindings{
        ORVLayoutViewController::ownerBindings(),
        {{QStringLiteral("searchString"), [](const ORVSettingsPage& page) { return page.m_searchString; }}}};
    return bindings;
}

QVariant ORVSettingsPage::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// False tells the caller that the key is not settable here. A value without text becomes an empty
// search.
bool ORVSettingsPage::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    if (key != QLatin1String("searchString"))
        return false;
    setSearchString(value.toString());
    return true;
}

void ORVSettingsPage::changed(const QStringList& keys)
{
    orvSettingsPageKeysChanged(primitiveOwnerForPrint(), keys);
}

void ORVSettingsPage::updateSnapshotLines()
{
    if (isViewLoaded())
        view()->setProperty(ORVWindowSnapshotLinesProperty, snapshotLines());
}

// ---- ORVSettingsSelectionPage ----

ORVSettingsSelectionPage::~ORVSettingsSelectionPage() = default;

void ORVSettingsSelectionPage::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    // Only noted here, since the rows may not have been read yet; the next refresh that has a
    // table uses it up.
    m_selectsInitialRow = true;
    ORVSettingsPage::loadDataForDisplayableItem(item);
}

const QHash<QString, ORVDisplayableItemBarItem*>& ORVSettingsSelectionPage::barButtonItems() const
{
    if (m_barButtonItems.isEmpty()) {
        auto* self = const_cast<ORVSettingsSelectionPage*>(this);
        // The member is filled before updateBarItems() runs, because that method walks the member
        // and does not call this getter. Before first use it therefore finds nothing to enable.
        m_barButtonItems = self->makeBarButtonItems();
        self->updateBarItems();
    }
    return m_barButtonItems;
}

ORVDisplayableItemBarItem* ORVSettingsSelectionPage::makeButtonBarItem(const QString& title, const QString& action)
{
    return ORVDisplayableItemBarItem::buttonBarItemWithTitle(title, QIcon(), this, action, this);
}

QList<qsizetype> ORVSettingsSelectionPage::selectedRows() const
{
    QList<qsizetype> rows;
    if (tablePrimitive())
        for (const quint64 row : tablePrimitive()->selectedRowIndexes())
            rows.append(qsizetype(row));
    return rows;
}

// Replaces the whole selection. Numbers outside the list are dropped: with five rows, -1, 2 and 9
// leave just row 2. An empty list clears the selection.
void ORVSettingsSelectionPage::selectRows(const QList<qsizetype>& rows)
{
    if (!tablePrimitive())
        return;
    ORVCLayoutIndexSet indexes;
    for (const qsizetype row : rows)
        if (row >= 0 && row < rowCount())
            indexes.insert(quint64(row));
    tablePrimitive()->setSelectedRowIndexes(indexes);
    if (!indexes.empty())
        tablePrimitive()->scrollRowIndexToVisible(*indexes.begin());
    // Called directly so that a selection set by code updates the buttons just as a user's does.
    selectionDidChange();
}

void ORVSettingsSelectionPage::selectionDidChange()
{
    updateBarItems();
    changed({QStringLiteral("editEnabled"), QStringLiteral("deleteEnabled")});
}

void ORVSettingsSelectionPage::updateBarItems()
{
    // Counted once, then every item with a view is set by the subclass's rule for its key.
    const qsizetype count = selectedRows().size();
    for (auto item = m_barButtonItems.cbegin(); item != m_barButtonItems.cend(); ++item)
        if (item.value() && item.value()->view())
            item.value()->view()->setEnabled(barItemEnabled(item.key(), count));
}

// The entries call the virtual rules with the current count, so a page that overrides them changes
// the bound values too.
const ORVCLayoutOwnerBindings<ORVSettingsSelectionPage>& ORVSettingsSelectionPage::ownerBindings()
{
    using Page = ORVSettingsSelectionPage;
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVSettingsPage::ownerBindings(),
        {
            {QStringLiteral("editEnabled"), [](const Page& page) { return page.editEnabled(page.selectedRows().size()); }},
            {QStringLiteral("deleteEnabled"), [](const Page& page) { return page.deleteEnabled(page.selectedRows().size()); }},
        }};
    return bindings;
}

QVariant ORVSettingsSelectionPage::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

void ORVSettingsSelectionPage::refreshRows()
{
    // The selection follows its items through the new rows, not the old row numbers.
    const QStringList selectedIDs = itemIDsOfRows(selectedRows());
    // The IDs had to be taken first: after this read the old row numbers may point at other items.
    readRows();
    if (!tablePrimitive())
        return;
    tablePrimitive()->reloadData();
    // The flag is cleared as it is read, so only one refresh picks row 0; later ones restore the
    // remembered items. Without a table the method has already returned and the flag is kept.
    if (std::exchange(m_selectsInitialRow, false))
        selectRows(rowCount() == 0 ? QList<qsizetype>{} : QList<qsizetype>{0});
    else
        selectItems(selectedIDs);
}

void ORVSettingsSelectionPage::selectItems(const QStringList& itemIDs)
{
    QList<qsizetype> rows;
    for (const QString& itemID : itemIDs)
        if (const qsizetype row = rowOfItem(itemID); row >= 0)
            rows.append(row);
    // An item the search hides has no row: the selection is then empty.
    selectRows(rows);
}

void ORVSettingsSelectionPage::selectItemsAfterRefresh(const QStringList& itemIDs)
{
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    // The completion may run after the page is gone, so it holds a weak pointer. If the refresh
    // did not finish, the selection is left alone.
    const QPointer<ORVSettingsSelectionPage> self(this);
    refreshDataForViewIfNeeded([self, itemIDs](bool done) {
        if (self && done)
            self->selectItems(itemIDs);
    });
}

void ORVSettingsSelectionPage::selectRowAfterRefresh(qsizetype firstDeletedRow)
{
    // The document's change notice marks the page for refresh too.
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    const QPointer<ORVSettingsSelectionPage> self(this);
    refreshDataForViewIfNeeded([self, firstDeletedRow](bool done) {
        if (!self || !done)
            return;
        // Worked out inside the completion, since it depends on the row count after the deletion.
        const std::optional<qsizetype> row = self->rowToSelectAfterDeleting(firstDeletedRow);
        self->selectRows(row ? QList<qsizetype>{*row} : QList<qsizetype>{});
    });
}

// The returned function can outlive the page and then does nothing. On an error no row is selected
// anew.
std::function<void(const orv::Error&)> ORVSettingsSelectionPage::afterDeletingFromRow(qsizetype firstDeletedRow)
{
    return [self = QPointer<ORVSettingsSelectionPage>(this), firstDeletedRow](const orv::Error& error) {
        if (!self)
            return;
        if (!error.isNull())
            self->presentError(error);
        else
            self->selectRowAfterRefresh(firstDeletedRow);
    };
}

std::optional<qsizetype> ORVSettingsSelectionPage::rowToSelectAfterDeleting(qsizetype firstDeletedRow) const
{
    const qsizetype count = rowCount();
    // Must come before the clamp, whose upper bound would be -1, below its lower bound.
    if (count == 0)
        return std::nullopt;
    // With four rows left, a deletion from row 1 selects row 1, and one from row 4 selects row 3,
    // the last.
    return std::clamp<qsizetype>(firstDeletedRow, 0, count - 1);
}
