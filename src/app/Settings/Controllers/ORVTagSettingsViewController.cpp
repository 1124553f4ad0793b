#include "Settings/Controllers/ORVTagSettingsViewController.h"

#include "Settings/Controllers/ORVTagEditorWindowController.h"
#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVSettingsMainContext.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QCoreApplication>
#include <QIcon>
#include <QWidget>

namespace {

QString tagSettingsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A declined confirmation: shown to nobody.
constexpr qint64 tagSettingsUserCancelledCode = 3072;

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVTagSettingsTableSource : public ORVCLayoutTablePrimitiveDataSource,
                                  public ORVCLayoutTablePrimitiveDelegate,
                                  public ORVMLayoutTablePrimitiveActions {
public:
    explicit ORVTagSettingsTableSource(ORVTagSettingsViewController* page) : m_page(page) {}

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        return m_page && section == 0 ? m_page->orderedTags().size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        if (!m_page || path.orvcLayoutRow() >= quint64(m_page->orderedTags().size()))
            return {};
        return orv::variantFromObject(m_page->orderedTags().at(qsizetype(path.orvcLayoutRow())));
    }
    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->selectionDidChange();
    }
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->editSelectedTag();
        return true;
    }
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->editSelectedTag();
        return true;
    }

private:
    QPointer<ORVTagSettingsViewController> m_page;
};

ORVTagSettingsViewController::ORVTagSettingsViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVTagSettingsTableSource>(this)),
      m_table(m_tableSource, m_tableSource)
{
    registerActions();
}

ORVTagSettingsViewController::~ORVTagSettingsViewController() = default;

ORVDisplayableItem ORVTagSettingsViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVTagSettingsViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    ORVDisplayableItem shown = item;
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    m_selectsInitialRow = true;
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

const QHash<QString, ORVDisplayableItemBarItem*>& ORVTagSettingsViewController::barButtonItems() const
{
    if (m_barButtonItems.isEmpty()) {
        auto* self = const_cast<ORVTagSettingsViewController*>(this);
        m_barButtonItems.insert(ORVTagSettingsEditBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(tagSettingsText("Edit"), QIcon(), self,
                                                                                  ORVSettingsActions::editSelectedTag, self));
        m_barButtonItems.insert(ORVTagSettingsDeleteBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(tagSettingsText("Delete"), QIcon(), self,
                                                                                  ORVSettingsActions::deleteSelectedTags, self));
        self->updateBarItems();
    }
    return m_barButtonItems;
}

std::shared_ptr<ORVCAccountingContext> ORVTagSettingsViewController::mainContext()
{
    if (!m_presenter.mainContext())
        if (ORVDocument* owner = document())
            m_presenter.setMainContext(orvSettingsMainContext(owner->accountingEngine()));
    return m_presenter.mainContext();
}

QList<qsizetype> ORVTagSettingsViewController::selectedRows() const
{
    QList<qsizetype> rows;
    if (m_table.primitive())
        for (const quint64 row : m_table.primitive()->selectedRowIndexes())
            rows.append(qsizetype(row));
    return rows;
}

void ORVTagSettingsViewController::selectRows(const QList<qsizetype>& rows)
{
    if (!m_table.primitive())
        return;
    ORVCLayoutIndexSet indexes;
    for (const qsizetype row : rows)
        if (row >= 0 && row < orderedTags().size())
            indexes.insert(quint64(row));
    m_table.primitive()->setSelectedRowIndexes(indexes);
    if (!indexes.empty())
        m_table.primitive()->scrollRowIndexToVisible(*indexes.begin());
    selectionDidChange();
}

void ORVTagSettingsViewController::setSearchString(const QString& text)
{
    if (text == m_searchString)
        return;
    m_searchString = text;
    // The field shows a text set from elsewhere (Find, tests) too.
    changed({QStringLiteral("searchString")});
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

void ORVTagSettingsViewController::selectionDidChange()
{
    updateBarItems();
    changed({QStringLiteral("editEnabled"), QStringLiteral("deleteEnabled")});
}

void ORVTagSettingsViewController::updateBarItems()
{
    const qsizetype count = selectedRows().size();
    const auto enable = [this](const QString& key, bool enabled) {
        if (ORVDisplayableItemBarItem* item = m_barButtonItems.value(key))
            if (item->view())
                item->view()->setEnabled(enabled);
    };
    enable(ORVTagSettingsEditBarButtonItemKey, count == 1);
    enable(ORVTagSettingsDeleteBarButtonItemKey, count >= 1);
}

// ---- Commands ----

void ORVTagSettingsViewController::insertNewTag()
{
    presentEditor(QString());
}

void ORVTagSettingsViewController::editSelectedTag()
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.size() == 1)
        presentEditor(m_presenter.nameOfRow(rows.first()));
}

void ORVTagSettingsViewController::presentEditor(const QString& name)
{
    const auto context = mainContext();
    if (!context)
        return;
    delete m_editor.data();
    m_editor = new ORVTagEditorWindowController(this);
    const QPointer<ORVTagSettingsViewController> self(this);
    m_editor->presentEditorForTagWithName(name, context, presentationWindow(), [self](const auto& tag, bool) {
        if (!self || !tag)
            return;
        orv::Error error;
        if (!self->presenter().commit(&error)) {
            self->presentError(ORVDocumentAccess::worded(error));
            self->setNeedsRefreshDataForViewIncludeChildren(false, false);
            return;
        }
        const QString tagID = ORVTagSettingsPresenter::tagID(tag);
        self->setNeedsRefreshDataForViewIncludeChildren(false, false);
        self->refreshDataForViewIfNeeded([self, tagID](bool done) {
            if (!self || !done)
                return;
            // A tag the search hides has no row: the selection is then empty.
            const qsizetype row = self->presenter().rowOfTag(tagID);
            self->selectRows(row < 0 ? QList<qsizetype>{} : QList<qsizetype>{row});
        });
    });
}

void ORVTagSettingsViewController::deleteSelectedTags()
{
    const QList<qsizetype> rows = selectedRows();
    const QStringList ids = m_presenter.tagIDsOfRows(rows);
    ORVDocument* owner = document();
    if (ids.isEmpty() || !owner)
        return;
    const qsizetype firstRow = rows.first();
    const QPointer<ORVTagSettingsViewController> self(this);
    owner->deletions().deleteTags(
        QSet<QString>(ids.begin(), ids.end()), true, presentationWindow(), [self, firstRow](const orv::Error& error) {
            if (!self)
                return;
            if (!error.isNull()) {
                self->presentError(error);
                return;
            }
            self->setNeedsRefreshDataForViewIncludeChildren(false, false);
            self->refreshDataForViewIfNeeded([self, firstRow](bool done) {
                if (!self || !done)
                    return;
                const qsizetype count = self->orderedTags().size();
                self->selectRows(count == 0 ? QList<qsizetype>{} : QList<qsizetype>{std::min(firstRow, count - 1)});
            });
        });
}

void ORVTagSettingsViewController::findInSelection()
{
    const auto root = heldRootPrimitive();
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    if (field)
        (void)field->makeFirstResponder();
}

void ORVTagSettingsViewController::presentError(const orv::Error& error)
{
    if (error.isNull() || error.code() == tagSettingsUserCancelledCode)
        return;
    sheetPresenter().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

ORVMSheetPresenter& ORVTagSettingsViewController::sheetPresenter()
{
    ORVDocument* owner = document();
    return owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
}

QWidget* ORVTagSettingsViewController::presentationWindow() const
{
    return isViewLoaded() ? const_cast<ORVTagSettingsViewController*>(this)->view()->window() : nullptr;
}

// ---- Refresh ----

void ORVTagSettingsViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // A shown page reads its rows once its layout has attached the table.
    if (m_table.refreshWaitsForTable(isViewLoaded()))
        return;
    ++m_refreshCount;
    mainContext();
    // The selection follows its tags through the new rows, not the old row numbers.
    const QStringList selectedIDs = m_presenter.tagIDsOfRows(selectedRows());
    m_presenter.refresh(m_searchString);
    if (m_table.primitive()) {
        m_table.primitive()->reloadData();
        if (std::exchange(m_selectsInitialRow, false))
            selectRows(orderedTags().isEmpty() ? QList<qsizetype>{} : QList<qsizetype>{0});
        else {
            QList<qsizetype> kept;
            for (const QString& tagID : selectedIDs)
                if (const qsizetype row = m_presenter.rowOfTag(tagID); row >= 0)
                    kept.append(row);
            selectRows(kept);
        }
    }
    updateSnapshotLines();
    emit refreshed();
}

void ORVTagSettingsViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    m_presenter.setMainContext(nullptr);
}

void ORVTagSettingsViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVTagSettingsViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

// ---- Layout ----

void ORVTagSettingsViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (m_table.configure(primitive, environment))
        setNeedsRefreshDataForViewIncludeChildren(false, false);
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVTagSettingsViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_table.deconfigure(primitive, environment);
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

QVariant ORVTagSettingsViewController::ownerValueForKey(const QString& key) const
{
    if (key == QLatin1String("searchString"))
        return m_searchString;
    if (key == QLatin1String("editEnabled"))
        return selectedRows().size() == 1;
    if (key == QLatin1String("deleteEnabled"))
        return !selectedRows().isEmpty();
    return ORVLayoutViewController::ownerValueForKey(key);
}

bool ORVTagSettingsViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    if (key != QLatin1String("searchString"))
        return false;
    setSearchString(value.toString());
    return true;
}

void ORVTagSettingsViewController::changed(const QStringList& keys)
{
    orvSettingsPageKeysChanged(primitiveOwnerForPrint(), keys);
}

void ORVTagSettingsViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("settings: Tags")};
    for (const auto& row : orderedTags())
        lines << QStringLiteral("row: %1").arg(row->name());
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVTagSettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    const auto always = [](const ORVMValidationItem&) { return true; };
    addAction(
        A::insertNewTag, [this](QObject*) { insertNewTag(); }, always);
    addAction(
        A::editSelectedTag, [this](QObject*) { editSelectedTag(); },
        [this](const ORVMValidationItem&) { return selectedRows().size() == 1; });
    addAction(
        A::deleteSelectedTags, [this](QObject*) { deleteSelectedTags(); },
        [this](const ORVMValidationItem&) { return !selectedRows().isEmpty(); });
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedTags(); },
        [this](const ORVMValidationItem&) { return !selectedRows().isEmpty(); });
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, always);
}
