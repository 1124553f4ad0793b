/*
 * Runs the settings page that lists categories and lets the user add, edit, merge, delete and drag
 * them. Commands turn the selected rows into category IDs through the presenter, which also reads
 * the rows, checks and carries out drops, and commits changes. Adding and editing go through an
 * editor whose callback commits the main context, whereas merging edits a separate context that is
 * committed after the document has merged. Successful changes end by selecting the affected
 * categories after a refresh, and the callbacks hold guarded pointers because the page may be gone
 * when they run.
 */
#include "Settings/Controllers/ORVCategorySettingsViewController.h"

#include "Settings/Controllers/ORVSettingsTableSources.h"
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

// Items without the category type are skipped, so a drag holding nothing but foreign items gives
// an empty list, which validateDrop() refuses.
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
class ORVCategorySettingsTableSource
    : public ORVSettingsSelectionTableSource<ORVCategorySettingsViewController, &ORVCategorySettingsViewController::orderedCategories,
                                             &ORVCategorySettingsViewController::editSelectedCategory>,
      public ORVMLayoutTablePrimitiveDragging {
public:
    using ORVSettingsSelectionTableSource::ORVSettingsSelectionTableSource;

    // The same type is written by a dragged row below, so rows of this table can be dropped back
    // onto it.
    QStringList draggedTypesForTablePrimitive(ORVCLayoutTablePrimitive*) override { return {ORVCategoryPasteboardType}; }
    std::optional<ORVMPasteboardItem> tablePrimitivePasteboardItemForRowAtIndexPath(ORVCLayoutTablePrimitive*,
                                                                                    const ORVCLayoutRowIndexPath& path) override
    {
        // Asked for one row at a time, so the list holds at most the one ID used below. With the
        // page gone or no ID for the row there is no item, and the row gives nothing to drag.
        const QStringList ids = m_page ? m_page->presenter().categoryIDsOfRows({qsizetype(path.orvcLayoutRow())}) : QStringList();
        if (ids.isEmpty())
            return std::nullopt;
        return ORVMPasteboardItem{{ORVCategoryPasteboardType, ids.first().toUtf8()}};
    }
    Qt::DropAction tablePrimitiveValidateDrop(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                              const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        // The answer while hovering comes from the same check that performDrop() repeats on
        // release, so both follow one rule.
        return m_page && m_page->validateDrop(draggedCategoryIDs(info), qint64(path.orvcLayoutRow()), location) ? Qt::MoveAction
                                                                                                                : Qt::IgnoreAction;
    }
    bool tablePrimitivePerformDragOperation(ORVCLayoutTablePrimitive*, const ORVMLayoutTableDraggingInfo& info,
                                            const ORVCLayoutRowIndexPath& path, quint64 location) override
    {
        return m_page && m_page->performDrop(draggedCategoryIDs(info), qint64(path.orvcLayoutRow()), location);
    }
};

ORVCategorySettingsViewController::ORVCategorySettingsViewController(QObject* parent) : ORVSettingsSelectionPage(parent)
{
    setTableSource(std::make_shared<ORVCategorySettingsTableSource>(this));
    registerActions();
}

ORVCategorySettingsViewController::~ORVCategorySettingsViewController() = default;

QHash<QString, ORVDisplayableItemBarItem*> ORVCategorySettingsViewController::makeBarButtonItems()
{
    namespace A = ORVSettingsActions;
    // Each button carries the action identifier that registerActions() binds to a handler; the two
    // lists have to name the same actions.
    return {{ORVCategorySettingsEditBarButtonItemKey, makeButtonBarItem(categorySettingsText("Edit"), A::editSelectedCategory)},
            {ORVCategorySettingsMergeBarButtonItemKey, makeButtonBarItem(categorySettingsText("Merge"), A::mergeSelectedCategories)},
            {ORVCategorySettingsDeleteBarButtonItemKey, makeButtonBarItem(categorySettingsText("Delete"), A::deleteSelectedCategories)}};
}

bool ORVCategorySettingsViewController::barItemEnabled(const QString& key, qsizetype selectedCount) const
{
    if (key == ORVCategorySettingsEditBarButtonItemKey)
        return editEnabled(selectedCount);
    if (key == ORVCategorySettingsMergeBarButtonItemKey)
        return mergeEnabled(selectedCount);
    // Any key other than the two above is treated as the delete button, so a new bar button needs
    // its own test before this line.
    return deleteEnabled(selectedCount);
}

QList<ORVDisplayableItemBarItem*> ORVCategorySettingsViewController::trailingBarItems() const
{
    return {barButtonItems().value(ORVCategorySettingsMergeBarButtonItemKey)};
}

// Returns false after showing the error and asking for a refresh, so that the table is read again.
// Callers select the changed category only when this returns true.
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
    // There is one editor at a time: the earlier one is deleted here, so a pointer from a previous
    // call must not be used after the next. Deleting a null pointer does nothing.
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
    // The empty name starts a new category. The callback ignores its second argument and goes by
    // whether it was given a category.
    makeEditor()->presentEditorForCategoryWithName(QString(), context, presentationWindow(), [self](const auto& category, bool) {
        // The order of the tests matters: the page must still exist before its commit is called,
        // and the selection is asked for only once the commit has succeeded.
        if (self && category && self->commitMainContext())
            self->selectItemsAfterRefresh({ORVCategorySettingsRows::categoryID(category)});
    });
}

void ORVCategorySettingsViewController::editSelectedCategory()
{
    const QList<qsizetype> rows = selectedRows();
    const auto context = mainContext();
    // Checked here as well as in the action's own condition, since this method is also the table
    // source's edit handler and can be reached without that condition.
    if (rows.size() != 1 || !context)
        return;
    const QStringList ids = m_presenter.categoryIDsOfRows(rows);
    if (ids.isEmpty())
        return;
    const QPointer<ORVCategorySettingsViewController> self(this);
    makeEditor()->presentEditorForCategoryWithID(ids.first(), context, presentationWindow(), [self](const auto& category, bool applied) {
        // Unlike adding, editing also requires the applied flag; without it nothing is committed
        // and the selection stays as it was.
        if (self && category && applied && self->commitMainContext())
            self->selectItemsAfterRefresh({ORVCategorySettingsRows::categoryID(category)});
    });
}

void ORVCategorySettingsViewController::mergeSelectedCategories()
{
    const QStringList ids = m_presenter.categoryIDsOfRows(selectedRows());
    // Counts IDs and not rows, as one category must stay and at least one must go into it.
    if (ids.size() < 2 || !mainContext())
        return;
    // The topmost selected row's category stays; the sheet edits it in a child of the main context
    // whose edits are committed only once the document's merge succeeded.
    const QString survivorID = ids.first();
    // For the IDs a, b, c the survivor is a and the merged set is b and c.
    const QSet<QString> merged(ids.begin() + 1, ids.end());
    orv::Error error;
    // Made before the editor, so a failure here is shown and ends the command while an editor from
    // an earlier command is still untouched.
    const auto mergeContext = m_presenter.makeMergeContext(&error);
    if (!mergeContext) {
        presentError(ORVDocumentAccess::worded(error));
        return;
    }
    ORVCategoryEditorController* editor = makeEditor();
    // Categories about to be merged away are kept out of the parent choices, or the survivor could
    // be placed under one that is going.
    editor->setFilteredParentCategoryIDs(merged);
    // Takes a list rather than the set above, because a set would lose the order of the rows.
    editor->setExplanation(m_presenter.mergeExplanation(survivorID, QStringList(ids.begin() + 1, ids.end())));
    const QPointer<ORVCategorySettingsViewController> self(this);
    // The child context is captured by this callback and by the inner one, so the context the
    // sheet edited is the very one committed at the end.
    editor->presentEditorForCategoryWithID(
        survivorID, mergeContext, presentationWindow(), [self, survivorID, merged, mergeContext](const auto&, bool applied) {
            if (!self || !applied)
                return;
            // The document is looked up when the sheet has ended, not when the command started,
            // since it may have gone in the meantime.
            ORVDocument* owner = self->document();
            if (!owner)
                return;
            // The document's merge comes first and the survivor's edits are committed in its
            // completion. The other way round, a failed merge would leave the edits saved with the
            // categories still separate.
            owner->deletions().mergeCategories(merged, survivorID, true, self->presentationWindow(),
                                               [self, survivorID, mergeContext](const orv::Error& mergeError) {
                                                   // Tested again because the page can go away between
                                                   // the sheet's callback and the end of the merge.
                                                   if (!self)
                                                       return;
                                                   if (!mergeError.isNull()) {
                                                       // The survivor's edits go with the child context.
                                                       self->presentError(mergeError);
                                                       return;
                                                   }
                                                   orv::Error commitError;
                                                   // By now the merge itself has succeeded, so a
                                                   // failure here concerns the survivor's edits alone;
                                                   // the refresh makes the table show the categories as
                                                   // they now are.
                                                   if (!self->presenter().commitMergeContext(mergeContext, &commitError)) {
                                                       self->presentError(ORVDocumentAccess::worded(commitError));
                                                       self->setNeedsRefreshDataForViewIncludeChildren(false, false);
                                                       return;
                                                   }
                                                   self->selectItemsAfterRefresh({survivorID});
                                               });
        });
}

void ORVCategorySettingsViewController::deleteSelectedCategories()
{
    const QList<qsizetype> rows = selectedRows();
    const QStringList ids = m_presenter.categoryIDsOfRows(rows);
    ORVDocument* owner = document();
    // Having IDs also means that rows were selected, which is what makes taking the first row
    // below valid.
    if (ids.isEmpty() || !owner)
        return;
    const qsizetype firstRow = rows.first();
    // The completion handler is built from the first selected row, noted before the deletion,
    // because the selected rows no longer exist afterwards.
    owner->deletions().deleteCategories(QSet<QString>(ids.begin(), ids.end()), true, presentationWindow(), afterDeletingFromRow(firstRow));
}

// ---- Drops ----

bool ORVCategorySettingsViewController::validateDrop(const QStringList& categoryIDs, qint64 row, quint64 location) const
{
    if (categoryIDs.isEmpty())
        return false;
    // A drop between rows counts only at the very top or the very end: with 5 rows, above row 0
    // and above row 5 are accepted and above row 3 is refused. Both are passed on as -1, meaning
    // that no row is the target.
    if (location == ORVMLayoutTableDropAbove) {
        const qint64 count = orderedCategories().size();
        return (row == 0 || row == count) && m_presenter.canDropCategories(categoryIDs, -1);
    }
    // Here the drop is onto a row, whose category the presenter checks as the target. A negative
    // row is refused first, as -1 would be taken for a drop between rows.
    return row >= 0 && m_presenter.canDropCategories(categoryIDs, row);
}

bool ORVCategorySettingsViewController::performDrop(const QStringList& categoryIDs, qint64 row, quint64 location)
{
    // Checked again on release, since the rows may have changed since the last hover.
    if (!validateDrop(categoryIDs, row, location))
        return false;
    orv::Error error;
    // Uses the same -1 for a drop between rows as validateDrop(), so what was checked is what is
    // carried out.
    const QStringList moved = m_presenter.dropCategories(categoryIDs, location == ORVMLayoutTableDropAbove ? -1 : row, &error);
    // An empty list is the sign of failure. The refresh then puts the table back to what the
    // presenter reads.
    if (moved.isEmpty()) {
        presentError(ORVDocumentAccess::worded(error));
        setNeedsRefreshDataForViewIncludeChildren(false, false);
        return false;
    }
    selectItemsAfterRefresh(moved);
    return true;
}

void ORVCategorySettingsViewController::readRows()
{
    // Comes before the column width is replaced, so the width is asked for after the rows have
    // been read.
    m_presenter.refresh(searchString());
    replaceFirstColumnWidth();
    // The table's widget may have been made before the table had this page as its data source,
    // and a widget takes drops (and the focus, for the arrows to move the selection) only when
    // its table had one then.
    if (auto* table = dynamic_cast<ORVMLayoutTablePrimitive*>(tablePrimitive().get()); table && table->tableView()) {
        table->tableView()->setAcceptDrops(true);
        if (table->wantsFirstResponder())
            table->tableView()->setFocusPolicy(Qt::StrongFocus);
    }
}

void ORVCategorySettingsViewController::replaceFirstColumnWidth()
{
    if (!tablePrimitive())
        return;
    // The template is either the row itself or a container with the row as its first element; with
    // any other shape no row is found and the widths stay as they are.
    ORVCLayoutPrimitivePtr first = tablePrimitive()->templatePrimitive();
    auto row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(first);
    if (!row)
        if (auto container = std::dynamic_pointer_cast<ORVCLayoutContainerPrimitive>(first);
            container && !container->primitives().isEmpty())
            row = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(container->primitives().first());
    const ORVCLayoutColumnGroupPtr group = row ? row->columnGroup() : nullptr;
    if (!group || group->columns().isEmpty())
        return;
    // This is a copy of the group's list, so the change takes effect only through setColumns().
    // The first column is swapped for a new fixed one and the others are passed back unchanged.
    QList<ORVCLayoutColumnPtr> columns = group->columns();
    columns.replace(0, std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Fixed, m_presenter.firstColumnWidth()));
    group->setColumns(columns);
}

QStringList ORVCategorySettingsViewController::snapshotLines() const
{
    QStringList lines{QStringLiteral("settings: Categories")};
    for (const auto& row : orderedCategories())
        lines << QStringLiteral("row: %1%2")
                     .arg(QString(int(row->depth()) * 2, QLatin1Char(' ')), row->valueForKey(QStringLiteral("name")).toString());
    return lines;
}

void ORVCategorySettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    const auto always = [](const ORVMValidationItem&) { return true; };
    addAction(
        A::insertNewCategory, [this](QObject*) { insertNewCategory(); }, always);
    // These conditions read the selection at the moment they are asked and use the same tests as
    // barItemEnabled(), so an action and its bar button agree.
    const auto editable = [this](const ORVMValidationItem&) { return editEnabled(selectedRows().size()); };
    const auto mergeable = [this](const ORVMValidationItem&) { return mergeEnabled(selectedRows().size()); };
    const auto deletable = [this](const ORVMValidationItem&) { return deleteEnabled(selectedRows().size()); };
    addAction(
        A::editSelectedCategory, [this](QObject*) { editSelectedCategory(); }, editable);
    addAction(
        A::mergeSelectedCategories, [this](QObject*) { mergeSelectedCategories(); }, mergeable);
    addAction(
        A::deleteSelectedCategories, [this](QObject*) { deleteSelectedCategories(); }, deletable);
    // The general delete action shares its handler and condition with the category one, so both
    // behave alike on this page.
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedCategories(); }, deletable);
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, always);
}
