/*
 * Shows the members of one document group as a list of names and values, and opens the member the
 * user chooses. The represented item supplies only the group's type and id; a refresh reads name
 * and rows through a reading context kept between calls, queues the value calculation and rebuilds
 * the list model. Values come in separately, row by row, and are written into the model in place.
 * Row n of the model must stand for element n of the grouped objects, because both value updates
 * and choices go by that index. The list view is created once the layout primitives load, so the
 * model can be filled before there is a view.
 */
#include "SourceList/Controllers/ORVDocumentGroupViewController.h"

#include "SourceList/Presenters/ORVDocumentGroupPageRows.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Views/ORVDocumentGroupMembersView.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>

namespace {

const QString groupViewMembersID = QStringLiteral("group-members");
// Holds a row's "type/id" key on its name cell, by which the current row is found again after a
// rebuild.
constexpr int groupViewRowRole = Qt::UserRole + 1;

QColor groupViewTintColor(const QWidget* widget)
{
    if (const auto color = ORVMAssets::colorNamed(ORVDocumentGroupViewController::IconTintColorName))
        return *color;
    // Black serves when the model is filled before the list view exists.
    return widget ? widget->palette().color(QPalette::Text) : QColor(Qt::black);
}

// The icon drawn in the tint at the list's size (a null icon stays null).
// What a screen reader says of a row (and the window's text dump shows): the name, then the value.
QString groupViewSpokenText(const ORVGroupViewRepresentedObject& row)
{
    // A row "Cash" with value "12.00" gives "Cash, 12.00"; without a value it gives just "Cash",
    // with no dangling comma.
    return row.value().isEmpty() ? row.name() : QStringLiteral("%1, %2").arg(row.name(), row.value());
}

// The icon drawn in the tint at the list's size; a member without icon gets a clear square of that
// size, so that every name starts at the same place.
QIcon groupViewTintedIcon(const QIcon& icon, const QColor& tint, qreal ratio)
{
    const QSize size(ORVDocumentGroupMembersView::IconSize, ORVDocumentGroupMembersView::IconSize);
    if (icon.isNull()) {
        // The pixmap is sized in device pixels: at ratio 2 it has twice the side, and setting the
        // ratio on it keeps the logical size. It must be filled, since a new pixmap's contents are
        // undefined.
        QPixmap clear(size * ratio);
        clear.setDevicePixelRatio(ratio);
        clear.fill(Qt::transparent);
        return QIcon(clear);
    }
    return QIcon(ORVSourceListImages::tintedPixmap(icon, size, tint, ratio));
}

} // namespace

ORVDocumentGroupViewController::ORVDocumentGroupViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_membersModel(new QStandardItemModel(this))
{
}

ORVDocumentGroupViewController::~ORVDocumentGroupViewController() = default;

// ---- Displayable item ----

ORVDisplayableItem ORVDocumentGroupViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVDocumentGroupViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    // The page keeps the group's type and id only: selections and the like belong to member pages.
    ORVDisplayableItem shown = item.copy();
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

bool ORVDocumentGroupViewController::selectInitialFirstResponder()
{
    // A current row is kept, and the first row is chosen only when there is none. An empty or
    // unloaded list leaves the choice to the base class.
    if (m_membersView && m_membersModel->rowCount() > 0) {
        if (!m_membersView->currentIndex().isValid())
            m_membersView->setCurrentIndex(m_membersModel->index(0, 0));
        m_membersView->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return ORVLayoutViewController::selectInitialFirstResponder();
}

void ORVDocumentGroupViewController::representedObjectDidChange()
{
    ORVLayoutViewController::representedObjectDidChange();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Appearing ----

void ORVDocumentGroupViewController::viewWillAppear()
{
    // The heading shows the name at once; the rows follow with the refresh.
    const QString identifier = displayableItem().identifier();
    if (!identifier.isEmpty()) {
        if (const auto context = makeMainContextIfNeeded()) {
            // This read is for the heading only, so it passes no existing rows and drops those it
            // gets. A group that is not found leaves the heading as it was.
            const auto group = ORVDocumentGroupPageRows::readGroupInContext(context, identifier, displayableItem().type(), {});
            if (group.found)
                setGroupName(group.name);
        }
    }
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVDocumentGroupViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVDocumentGroupViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    // Until the next refresh or appearance makes a new context, choosing a member does nothing.
    m_mainContext.reset();
}

std::shared_ptr<ORVCAccountingContext> ORVDocumentGroupViewController::makeMainContextIfNeeded()
{
    // A failed attempt is not remembered: while the context is null, the next call tries again.
    if (!m_mainContext)
        m_mainContext = writeAccess().makeReadingContext();
    return m_mainContext;
}

// ---- Refresh ----

void ORVDocumentGroupViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    const auto context = makeMainContextIfNeeded();
    if (!context)
        return;
    const ORVDisplayableItem item = displayableItem();
    const ORVDocumentGroupPageRows::Group group =
        ORVDocumentGroupPageRows::readGroupInContext(context, item.identifier(), item.type(), m_groupedObjects);
    // A value that arrives before the rows are set is not lost: it is stored in the row object,
    // and the rebuild reads it from there.
    queueValueCalculation(group.rows);
    setGroupedObjects(group.rows);
    setGroupName(group.name);
    emit pageRefreshed();
}

void ORVDocumentGroupViewController::queueValueCalculation(const QList<ORVGroupViewRepresentedObjectRef>& rows)
{
    // The calculation can outlive the page, so the callback holds a guarded pointer and drops
    // values once the page is gone.
    const QPointer<ORVDocumentGroupViewController> page(this);
    addCalculationOperation(
        ORVDocumentGroupPageRows::makeValueCalculation(rows, [page](const ORVGroupViewRepresentedObjectRef& row, const QString& text) {
            if (page)
                page->showRowValue(row, text);
        }));
}

void ORVDocumentGroupViewController::showRowValue(const ORVGroupViewRepresentedObjectRef& row, const QString& text)
{
    row->setValue(text);
    // A row replaced by a later refresh is not found here; it still gets its value and the signal,
    // but no cell is touched.
    const qsizetype index = m_groupedObjects.indexOf(row);
    if (index >= 0) {
        if (QStandardItem* value = m_membersModel->item(int(index), 1))
            value->setText(text);
        // The spoken text contains the value, so it has to be renewed along with the value cell.
        if (QStandardItem* name = m_membersModel->item(int(index), 0))
            name->setData(groupViewSpokenText(*row), Qt::AccessibleTextRole);
    }
    emit rowValueChanged(row);
}

void ORVDocumentGroupViewController::setGroupName(const QString& name)
{
    if (m_groupName == name)
        return;
    m_groupName = name;
    if (const orv::ObjectRef owner = primitiveOwnerForPrint()) {
        // The key must be the same string as in ownerBindings, through which the name is read.
        owner->willChangeValueForKey(QStringLiteral("groupName"));
        owner->didChangeValueForKey(QStringLiteral("groupName"));
    }
}

void ORVDocumentGroupViewController::setGroupedObjects(const QList<ORVGroupViewRepresentedObjectRef>& rows)
{
    // Rows and model change together, or an index would point at the wrong member.
    m_groupedObjects = rows;
    rebuildMembersModel();
}

const ORVCLayoutOwnerBindings<ORVDocumentGroupViewController>& ORVDocumentGroupViewController::ownerBindings()
{
    // Built once and shared by all pages, so the getter takes the page as an argument instead of
    // capturing one.
    static const ORVCLayoutOwnerBindings<ORVDocumentGroupViewController> bindings{
        ORVLayoutViewController::ownerBindings(),
        {{QStringLiteral("groupName"), [](const ORVDocumentGroupViewController& page) { return page.m_groupName; }}}};
    return bindings;
}

QVariant ORVDocumentGroupViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- The list ----

void ORVDocumentGroupViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    m_membersPlaceholder =
        std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(groupViewMembersID)));
    if (!m_membersPlaceholder)
        return;
    auto* list = new ORVDocumentGroupMembersView;
    list->setModel(m_membersModel);
    connect(list, &ORVDocumentGroupMembersView::memberChosen, this, [this](int row) {
        if (row >= 0 && row < m_groupedObjects.size())
            goToGroupedObject(m_groupedObjects.at(row));
    });
    m_membersPlaceholder->setView(list);
    m_membersView = list;
    // Rows may have been set before the view existed, with the fallback tint and ratio 1; this
    // redoes them with the view's own and fits the height.
    rebuildMembersModel();
}

void ORVDocumentGroupViewController::rebuildMembersModel()
{
    // Read before the model is cleared, which discards the current index. An empty key matches no
    // row, since every row key contains at least the slash.
    const QString current = m_membersView && m_membersView->currentIndex().isValid()
        ? m_membersView->currentIndex().data(groupViewRowRole).toString()
        : QString();
    m_membersModel->clear();
    // Clearing removes the columns too. An empty group appends no rows, yet fitMembersView still
    // needs both header sections.
    m_membersModel->setColumnCount(2);
    const QColor tint = groupViewTintColor(m_membersView);
    const qreal ratio = m_membersView ? m_membersView->devicePixelRatioF() : 1.0;
    int currentRow = -1;
    for (const auto& row : m_groupedObjects) {
        auto* name = new QStandardItem(groupViewTintedIcon(row->image(), tint, ratio), row->name());
        const QString key = row->groupedObjectType() + QLatin1Char('/') + row->groupedObjectID();
        name->setData(key, groupViewRowRole);
        name->setToolTip(row->name());
        name->setData(groupViewSpokenText(*row), Qt::AccessibleTextRole);
        auto* value = new QStandardItem(row->value());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The count before appending is the index this row will get: with three rows in place, it
        // becomes row 3.
        if (key == current)
            currentRow = m_membersModel->rowCount();
        m_membersModel->appendRow({name, value});
    }
    if (m_membersView && currentRow >= 0)
        m_membersView->setCurrentIndex(m_membersModel->index(currentRow, 0));
    fitMembersView();
}

void ORVDocumentGroupViewController::fitMembersView()
{
    if (!m_membersView)
        return;
    QHeaderView* header = m_membersView->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    if (m_membersPlaceholder) {
        // The height limit follows the rows, so a changed member count needs a new layout pass.
        m_membersPlaceholder->setMaxSize(QSizeF(4000, m_membersView->contentHeight()));
        if (layoutRootView())
            layoutRootView()->setNeedsPrimitiveLayout();
    }
}

// ---- Opening a member ----

void ORVDocumentGroupViewController::goToGroupedObject(const ORVGroupViewRepresentedObjectRef& row)
{
    // The existing context is used and none is created here.
    const auto context = m_mainContext;
    if (!row || !context)
        return;
    const QString groupItemType = displayableItem().type();
    const ORVDisplayableItem item = ORVDocumentGroupPageRows::displayableItemForRowInContext(context, row, groupItemType);
    if (item.isNull())
        return;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}
