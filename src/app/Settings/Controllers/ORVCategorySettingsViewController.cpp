#include "Settings/Controllers/ORVCategorySettingsViewController.h"

#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVSettingsMainContext.h"
#include "Settings/Public/ORVCategoryEditorController.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QCoreApplication>
#include <QIcon>
#include <QWidget>

namespace {

QString categorySettingsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A declined confirmation: shown to nobody.
constexpr qint64 categorySettingsUserCancelledCode = 3072;

QStringList draggedCategoryIDs(const ORVMLayoutTableDraggingInfo& info)
{
    QStringList ids;
    for (const ORVMPasteboardItem& item : info.items)
        if (item.contains(ORVCategoryPasteboardType))
            ids.append(QString::fromUtf8(item.value(ORVCategoryPasteboardType)));
    return ids;
}

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVCategorySettingsTableSource : public ORVCLayoutTablePrimitiveDataSource,
                                       public ORVCLayoutTablePrimitiveDelegate,
                                       public ORVMLayoutTablePrimitiveActions,
                                       public ORVMLayoutTablePrimitiveDragging {
public:
    explicit ORVCategorySettingsTableSource(ORVCategorySettingsViewController* page) : m_page(page) {}

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        return m_page && section == 0 ? m_page->orderedCategories().size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        if (!m_page || path.orvcLayoutRow() >= quint64(m_page->orderedCategories().size()))
            return {};
        return orv::variantFromObject(m_page->orderedCategories().at(qsizetype(path.orvcLayoutRow())));
    }
    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->selectionDidChange();
    }
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->editSelectedCategory();
        return true;
    }
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->editSelectedCategory();
        return true;
    }
    QStringList draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*) override { return {ORVCategoryPasteboardType}; }
    std::optional<ORVMPasteboardItem> tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                    const ORVCLayoutRowIndexPath& path) override
    {
        const QStringList ids = m_page ? m_page->presenter().categoryIDsOfRows({qsizetype(path.orvcLayoutRow())}) : QStringList();
        if (ids.isEmpty())
            return std::nullopt;
        return ORVMPasteboardItem{{ORVCategoryPasteboardType, ids.first().toUtf8()}};
    }
    Qt::DropAction tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                              const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        return m_page && m_page->validateDrop(draggedCategoryIDs(info), qint64(path.orvcLayoutRow()), location) ? Qt::MoveAction
                                                                                                                : Qt::IgnoreAction;
    }
    bool tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                            const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        return m_page && m_page->performDrop(draggedCategoryIDs(info), qint64(path.orvcLayoutRow()), location);
    }

private:
    QPointer<ORVCategorySettingsViewController> m_page;
};

ORVCategorySettingsViewController::ORVCategorySettingsViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVCategorySettingsTableSource>(this)),
      m_table(m_tableSource, m_tableSource)
{
    registerActions();
}

ORVCategorySettingsViewController::~ORVCategorySettingsViewController() = default;

// ---- Displayable item ----

ORVDisplayableItem ORVCategorySettingsViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVCategorySettingsViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    ORVDisplayableItem shown = item;
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    m_selectsInitialRow = true;
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

const QHash<QString, ORVDisplayableItemBarItem*>& ORVCategorySettingsViewController::barButtonItems() const
{
    if (m_barButtonItems.isEmpty()) {
        auto* self = const_cast<ORVCategorySettingsViewController*>(this);
        m_barButtonItems.insert(ORVCategorySettingsEditBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(categorySettingsText("Edit"), QIcon(), self,
                                                                                  ORVSettingsActions::editSelectedCategory, self));
        m_barButtonItems.insert(ORVCategorySettingsMergeBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(categorySettingsText("Merge"), QIcon(), self,
                                                                                  ORVSettingsActions::mergeSelectedCategories, self));
        m_barButtonItems.insert(ORVCategorySettingsDeleteBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(categorySettingsText("Delete"), QIcon(), self,
                                                                                  ORVSettingsActions::deleteSelectedCategories, self));
        self->updateBarItems();
    }
    return m_barButtonItems;
}

QList<ORVDisplayableItemBarItem*> ORVCategorySettingsViewController::trailingBarItems() const
{
    return {barButtonItems().value(ORVCategorySettingsMergeBarButtonItemKey)};
}

// ---- Rows and selection ----

std::shared_ptr<ORVCAccountingContext> ORVCategorySettingsViewController::mainContext()
{
    if (!m_presenter.mainContext())
        if (ORVDocument* owner = document())
            m_presenter.setMainContext(orvSettingsMainContext(owner->accountingEngine()));
    return m_presenter.mainContext();
}

QList<qsizetype> ORVCategorySettingsViewController::selectedRows() const
{
    QList<qsizetype> rows;
    if (m_table.primitive())
        for (const quint64 row : m_table.primitive()->selectedRowIndexes())
            rows.append(qsizetype(row));
    return rows;
}

void ORVCategorySettingsViewController::selectRows(const QList<qsizetype>& rows)
{
    if (!m_table.primitive())
        return;
    ORVCLayoutIndexSet indexes;
    for (const qsizetype row : rows)
        if (row >= 0 && row < orderedCategories().size())
            indexes.insert(quint64(row));
    m_table.primitive()->setSelectedRowIndexes(indexes);
    if (!indexes.empty())
        m_table.primitive()->scrollRowIndexToVisible(*indexes.begin());
    selectionDidChange();
}

void ORVCategorySettingsViewController::setSearchString(const QString& text)
{
    if (text == m_searchString)
        return;
    m_searchString = text;
    // The field shows a text set from elsewhere (Find, tests) too.
    changed({QStringLiteral("searchString")});
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

void ORVCategorySettingsViewController::selectionDidChange()
{
    updateBarItems();
    changed({QStringLiteral("editEnabled"), QStringLiteral("deleteEnabled")});
}

void ORVCategorySettingsViewController::updateBarItems()
{
    const qsizetype count = selectedRows().size();
    const auto enable = [this](const QString& key, bool enabled) {
        if (ORVDisplayableItemBarItem* item = m_barButtonItems.value(key))
            if (item->view())
                item->view()->setEnabled(enabled);
    };
    enable(ORVCategorySettingsEditBarButtonItemKey, count == 1);
    enable(ORVCategorySettingsMergeBarButtonItemKey, count >= 2);
    enable(ORVCategorySettingsDeleteBarButtonItemKey, count >= 1);
}

void ORVCategorySettingsViewController::selectCategoriesAfterRefresh(const QStringList& categoryIDs)
{
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    const QPointer<ORVCategorySettingsViewController> self(this);
    refreshDataForViewIfNeeded([self, categoryIDs](bool done) {
        if (self && done)
            self->selectCategories(categoryIDs);
    });
}

void ORVCategorySettingsViewController::selectCategories(const QStringList& categoryIDs)
{
    QList<qsizetype> rows;
    for (const QString& categoryID : categoryIDs)
        if (const qsizetype row = m_presenter.rowOfCategory(categoryID); row >= 0)
            rows.append(row);
    // A category the search hides has no row: the selection is then empty.
    selectRows(rows);
}

bool ORVCategorySettingsViewController::commitMainContext()
{
    orv::Error error;
    if (m_presenter.commit(&error))
        return true;
    presentError(ORVDocumentAccess::worded(error));
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    return false;
}

// ---- Commands ----

ORVCategoryEditorController* ORVCategorySettingsViewController::makeEditor()
{
    delete m_editor.data();
    m_editor = new ORVCategoryEditorController(this);
    return m_editor;
}

void ORVCategorySettingsViewController::insertNewCategory()
{
    const auto context = mainContext();
    if (!context)
        return;
    const QPointer<ORVCategorySettingsViewController> self(this);
    makeEditor()->presentEditorForCategoryWithName(QString(), context, presentationWindow(), [self](const auto& category, bool) {
        if (self && category && self->commitMainContext())
            self->selectCategoriesAfterRefresh({ORVCategorySettingsRows::categoryID(category)});
    });
}

void ORVCategorySettingsViewController::editSelectedCategory()
{
    const QList<qsizetype> rows = selectedRows();
    const auto context = mainContext();
    if (rows.size() != 1 || !context)
        return;
    const QStringList ids = m_presenter.categoryIDsOfRows(rows);
    if (ids.isEmpty())
        return;
    const QPointer<ORVCategorySettingsViewController> self(this);
    makeEditor()->presentEditorForCategoryWithID(ids.first(), context, presentationWindow(), [self](const auto& category, bool applied) {
        if (self && category && applied && self->commitMainContext())
            self->selectCategoriesAfterRefresh({ORVCategorySettingsRows::categoryID(category)});
    });
}

void ORVCategorySettingsViewController::mergeSelectedCategories()
{
    const QStringList ids = m_presenter.categoryIDsOfRows(selectedRows());
    if (ids.size() < 2 || !mainContext())
        return;
    // The topmost selected row's category stays; the sheet edits it in a child of the main context
    // whose edits are committed only once the document's merge succeeded.
    const QString survivorID = ids.first();
    const QSet<QString> merged(ids.begin() + 1, ids.end());
    orv::Error error;
    const auto mergeContext = m_presenter.makeMergeContext(&error);
    if (!mergeContext) {
        presentError(ORVDocumentAccess::worded(error));
        return;
    }
    ORVCategoryEditorController* editor = makeEditor();
    editor->setFilteredParentCategoryIDs(merged);
    const QPointer<ORVCategorySettingsViewController> self(this);
    editor->presentEditorForCategoryWithID(
        survivorID, mergeContext, presentationWindow(), [self, survivorID, merged, mergeContext](const auto&, bool applied) {
            if (!self || !applied)
                return;
            ORVDocument* owner = self->document();
            if (!owner)
                return;
            owner->deletions().mergeCategories(merged, survivorID, true, self->presentationWindow(),
                                               [self, survivorID, mergeContext](const orv::Error& mergeError) {
                                                   if (!self)
                                                       return;
                                                   if (!mergeError.isNull()) {
                                                       // The survivor's edits go with the child context.
                                                       self->presentError(mergeError);
                                                       return;
                                                   }
                                                   orv::Error commitError;
                                                   if (!self->presenter().commitMergeContext(mergeContext, &commitError)) {
                                                       self->presentError(ORVDocumentAccess::worded(commitError));
                                                       self->setNeedsRefreshDataForViewIncludeChildren(false, false);
                                                       return;
                                                   }
                                                   self->selectCategoriesAfterRefresh({survivorID});
                                               });
        });
}

void ORVCategorySettingsViewController::deleteSelectedCategories()
{
    const QList<qsizetype> rows = selectedRows();
    const QStringList ids = m_presenter.categoryIDsOfRows(rows);
    ORVDocument* owner = document();
    if (ids.isEmpty() || !owner)
        return;
    const qsizetype firstRow = rows.first();
    const QPointer<ORVCategorySettingsViewController> self(this);
    owner->deletions().deleteCategories(
        QSet<QString>(ids.begin(), ids.end()), true, presentationWindow(), [self, firstRow](const orv::Error& error) {
            if (!self)
                return;
            if (!error.isNull()) {
                self->presentError(error);
                return;
            }
            // The document's change notice marks the page for refresh.
            self->setNeedsRefreshDataForViewIncludeChildren(false, false);
            self->refreshDataForViewIfNeeded([self, firstRow](bool done) {
                if (!self || !done)
                    return;
                const qsizetype count = self->orderedCategories().size();
                self->selectRows(count == 0 ? QList<qsizetype>{} : QList<qsizetype>{std::min(firstRow, count - 1)});
            });
        });
}

void ORVCategorySettingsViewController::findInSelection()
{
    const auto root = heldRootPrimitive();
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    if (field)
        (void)field->makeFirstResponder();
}

// ---- Drops ----

bool ORVCategorySettingsViewController::validateDrop(const QStringList& categoryIDs, qint64 row, quint64 location) const
{
    if (categoryIDs.isEmpty())
        return false;
    if (location == ORVMLayoutTableDropAbove) {
        const qint64 count = orderedCategories().size();
        return (row == 0 || row == count) && m_presenter.canDropCategories(categoryIDs, -1);
    }
    return row >= 0 && m_presenter.canDropCategories(categoryIDs, row);
}

bool ORVCategorySettingsViewController::performDrop(const QStringList& categoryIDs, qint64 row, quint64 location)
{
    if (!validateDrop(categoryIDs, row, location))
        return false;
    orv::Error error;
    const QStringList moved = m_presenter.dropCategories(categoryIDs, location == ORVMLayoutTableDropAbove ? -1 : row, &error);
    if (moved.isEmpty()) {
        presentError(ORVDocumentAccess::worded(error));
        setNeedsRefreshDataForViewIncludeChildren(false, false);
        return false;
    }
    selectCategoriesAfterRefresh(moved);
    return true;
}

void ORVCategorySettingsViewController::presentError(const orv::Error& error)
{
    if (error.isNull() || error.code() == categorySettingsUserCancelledCode)
        return;
    sheetPresenter().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

ORVMSheetPresenter& ORVCategorySettingsViewController::sheetPresenter()
{
    ORVDocument* owner = document();
    return owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
}

QWidget* ORVCategorySettingsViewController::presentationWindow() const
{
    return isViewLoaded() ? const_cast<ORVCategorySettingsViewController*>(this)->view()->window() : nullptr;
}

// ---- Refresh ----

void ORVCategorySettingsViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // A shown page reads its rows once its layout has attached the table.
    if (m_table.refreshWaitsForTable(isViewLoaded()))
        return;
    ++m_refreshCount;
    mainContext();
    // The selection follows its categories through the new rows, not the old row numbers.
    const QStringList selectedIDs = m_presenter.categoryIDsOfRows(selectedRows());
    m_presenter.refresh(m_searchString);
    replaceFirstColumnWidth();
    if (m_table.primitive()) {
        // The table's widget may have been made before the table had this page as its data source,
        // and a widget takes drops only when its table named types then.
        if (auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(m_table.primitive().get()); table && table->tableView())
            table->tableView()->setAcceptDrops(true);
        m_table.primitive()->reloadData();
        if (std::exchange(m_selectsInitialRow, false))
            selectRows(orderedCategories().isEmpty() ? QList<qsizetype>{} : QList<qsizetype>{0});
        else
            selectCategories(selectedIDs);
    }
    updateSnapshotLines();
    emit refreshed();
}

void ORVCategorySettingsViewController::replaceFirstColumnWidth()
{
    if (!m_table.primitive())
        return;
    ORVCLayoutPrimitivePtr first = m_table.primitive()->templatePrimitive();
    auto row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(first);
    if (!row)
        if (auto container = std::dynamic_pointer_cast<ORVCLayoutContainerPrimitive>(first);
            container && !container->primitives().isEmpty())
            row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(container->primitives().first());
    const ORVCLayoutColumnGroupPtr group = row ? row->columnGroup() : nullptr;
    if (!group || group->columns().isEmpty())
        return;
    QList<ORVCLayoutColumnPtr> columns = group->columns();
    columns.replace(0, std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Fixed, m_presenter.firstColumnWidth()));
    group->setColumns(columns);
}

void ORVCategorySettingsViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    m_presenter.setMainContext(nullptr);
}

void ORVCategorySettingsViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVCategorySettingsViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Layout ----

void ORVCategorySettingsViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (m_table.configure(primitive, environment))
        setNeedsRefreshDataForViewIncludeChildren(false, false);
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVCategorySettingsViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_table.deconfigure(primitive, environment);
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

QVariant ORVCategorySettingsViewController::ownerValueForKey(const QString& key) const
{
    if (key == QLatin1String("searchString"))
        return m_searchString;
    if (key == QLatin1String("editEnabled"))
        return selectedRows().size() == 1;
    if (key == QLatin1String("deleteEnabled"))
        return !selectedRows().isEmpty();
    return ORVLayoutViewController::ownerValueForKey(key);
}

bool ORVCategorySettingsViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    if (key != QLatin1String("searchString"))
        return false;
    setSearchString(value.toString());
    return true;
}

void ORVCategorySettingsViewController::changed(const QStringList& keys)
{
    orvSettingsPageKeysChanged(primitiveOwnerForPrint(), keys);
}

void ORVCategorySettingsViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("settings: Categories")};
    for (const auto& row : orderedCategories())
        lines << QStringLiteral("row: %1%2")
                     .arg(QString(int(row->depth()) * 2, QLatin1Char(' ')), row->valueForKey(QStringLiteral("name")).toString());
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVCategorySettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    const auto always = [](const ORVMValidationItem&) { return true; };
    addAction(
        A::insertNewCategory, [this](QObject*) { insertNewCategory(); }, always);
    addAction(
        A::editSelectedCategory, [this](QObject*) { editSelectedCategory(); },
        [this](const ORVMValidationItem&) { return selectedRows().size() == 1; });
    addAction(
        A::mergeSelectedCategories, [this](QObject*) { mergeSelectedCategories(); },
        [this](const ORVMValidationItem&) { return selectedRows().size() >= 2; });
    addAction(
        A::deleteSelectedCategories, [this](QObject*) { deleteSelectedCategories(); },
        [this](const ORVMValidationItem&) { return !selectedRows().isEmpty(); });
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedCategories(); },
        [this](const ORVMValidationItem&) { return !selectedRows().isEmpty(); });
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, always);
}
