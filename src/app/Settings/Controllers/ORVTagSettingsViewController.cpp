/*
 * Connects the tag page with its table, the tag sheet and the document's deletions. The
 * constructor installs the table source and registers the actions. Commands on the selection take
 * row numbers from selectedRows and have m_presenter turn them into names or ids, so those numbers
 * are positions in the presenter's current rows. Adding and renaming share presentEditor, whose
 * completion commits and then selects the tag by id after the refresh.
 */
#include "Settings/Controllers/ORVTagSettingsViewController.h"

#include "Settings/Controllers/ORVSettingsTableSources.h"
#include "Settings/Controllers/ORVTagEditorWindowController.h"
#include "Settings/ORVSettingsActions.h"

#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QCoreApplication>

namespace {

QString tagSettingsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVTagSettingsTableSource
    : public ORVSettingsSelectionTableSource<ORVTagSettingsViewController, &ORVTagSettingsViewController::orderedTags,
                                             &ORVTagSettingsViewController::editSelectedTag> {
public:
    using ORVSettingsSelectionTableSource::ORVSettingsSelectionTableSource;
};

ORVTagSettingsViewController::ORVTagSettingsViewController(QObject* parent) : ORVSettingsSelectionPage(parent)
{
    setTableSource(std::make_shared<ORVTagSettingsTableSource>(this));
    registerActions();
}

ORVTagSettingsViewController::~ORVTagSettingsViewController() = default;

QHash<QString, ORVDisplayableItemBarItem*> ORVTagSettingsViewController::makeBarButtonItems()
{
    return {{ORVTagSettingsEditBarButtonItemKey, makeButtonBarItem(tagSettingsText("Edit"), ORVSettingsActions::editSelectedTag)},
            {ORVTagSettingsDeleteBarButtonItemKey, makeButtonBarItem(tagSettingsText("Delete"), ORVSettingsActions::deleteSelectedTags)}};
}

bool ORVTagSettingsViewController::barItemEnabled(const QString& key, qsizetype selectedCount) const
{
    // A key other than Edit's gets the Delete rule, so a third bar item needs a case of its own
    // here.
    return key == ORVTagSettingsEditBarButtonItemKey ? editEnabled(selectedCount) : deleteEnabled(selectedCount);
}

// ---- Commands ----

void ORVTagSettingsViewController::insertNewTag()
{
    presentEditor(QString());
}

void ORVTagSettingsViewController::editSelectedTag()
{
    const QList<qsizetype> rows = selectedRows();
    // A double-click or Return in the table calls this directly, without the action's validation,
    // so the count is checked here too: with 0 or 3 rows selected no sheet opens.
    if (rows.size() == 1)
        presentEditor(m_presenter.nameOfRow(rows.first()));
}

void ORVTagSettingsViewController::presentEditor(const QString& name)
{
    const auto context = mainContext();
    if (!context)
        return;
    // Only one editor is kept. On the first call the pointer is null and the delete does nothing.
    delete m_editor.data();
    m_editor = new ORVTagEditorWindowController(this);
    const QPointer<ORVTagSettingsViewController> self(this);
    m_editor->presentEditorForTagWithName(name, context, presentationWindow(), [self](const auto& tag, bool) {
        // A cancelled sheet reports a null tag and leaves nothing to commit. The page is held
        // weakly because the completion may run after it is gone.
        if (!self || !tag)
            return;
        orv::Error error;
        if (!self->presenter().commit(&error)) {
            self->presentError(ORVDocumentAccess::worded(error));
            // Reads the rows again so that the table shows the context as the failed commit left
            // it.
            self->setNeedsRefreshDataForViewIncludeChildren(false, false);
            return;
        }
        // The selection goes by id because the list is ordered by name: a rename can move a tag
        // from row 4 to row 0, and the row number from before the sheet would then point at
        // another tag.
        self->selectItemsAfterRefresh({ORVTagSettingsPresenter::tagID(tag)});
    });
}

void ORVTagSettingsViewController::deleteSelectedTags()
{
    const QList<qsizetype> rows = selectedRows();
    const QStringList ids = m_presenter.tagIDsOfRows(rows);
    ORVDocument* owner = document();
    // This has to come before rows.first(), which must not be called on an empty list.
    if (ids.isEmpty() || !owner)
        return;
    // The row is taken before the deletion because positions shift afterwards: once rows 2 and 3
    // are gone, the old row 4 is row 2.
    const qsizetype firstRow = rows.first();
    owner->deletions().deleteTags(QSet<QString>(ids.begin(), ids.end()), true, presentationWindow(), afterDeletingFromRow(firstRow));
}

// Lists the rows as the presenter holds them, so the result depends on the current search text as
// well as on the tags.
QStringList ORVTagSettingsViewController::snapshotLines() const
{
    QStringList lines{QStringLiteral("settings: Tags")};
    for (const auto& row : orderedTags())
        lines << QStringLiteral("row: %1").arg(row->name());
    return lines;
}

void ORVTagSettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    const auto always = [](const ORVMValidationItem&) { return true; };
    addAction(
        A::insertNewTag, [this](QObject*) { insertNewTag(); }, always);
    // The lambdas capture the page and not a count, so the selection is read at each validation
    // and not once at registration.
    const auto editable = [this](const ORVMValidationItem&) { return editEnabled(selectedRows().size()); };
    const auto deletable = [this](const ORVMValidationItem&) { return deleteEnabled(selectedRows().size()); };
    addAction(
        A::editSelectedTag, [this](QObject*) { editSelectedTag(); }, editable);
    addAction(
        A::deleteSelectedTags, [this](QObject*) { deleteSelectedTags(); }, deletable);
    // The general delete action shares its method and its test with the tag action above, so both
    // are enabled under the same condition.
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedTags(); }, deletable);
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, always);
}
