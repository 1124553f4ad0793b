/*
 * Keeps an ordered list of panes in step with the widgets of a splitter, and routes navigation,
 * drops and saved UI state to the right pane. Panes enter and leave through insertNewPane and
 * removePane, which announce the change and look again at which pane is main;
 * updateDisplayableItemCloseWidgets must run after them to renew what depends on a pane's
 * position. The main pane is worked out from the keyboard focus at each request, and
 * m_lastMainPane holds the previous answer so that a change can be signalled. Requests and drops
 * that add a pane tell the delegate the width needed first, then insert the pane, then navigate
 * it.
 */
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Support/ORVMViewUtilities.h"
#include "SourceList/Controllers/ORVHairlineSplitter.h"

#include <QApplication>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The default source for canAddWorkspace. It gives the width left over by system bars and docks,
// not the full screen width; a null window gives none, which the caller counts as no room.
std::optional<double> ORVLayoutViewControllerScreenWidth(QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().width();
}

// Sizes are kept as "{width, height}" text, which any property list holds.
QString ORVLayoutViewControllerSizeString(const QSizeF& size)
{
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

// Takes a real size value or the text written above; an invalid value becomes empty text and fails
// the brace test.
std::optional<QSizeF> ORVLayoutViewControllerSizeFromValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QSizeF || value.typeId() == QMetaType::QSize)
        return value.toSizeF();
    QString text = value.toString().trimmed();
    if (!text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return std::nullopt;
    // "{600, 800}" loses its braces, is split into "600" and " 800", and the trimming below
    // removes the space. One or three parts give no size.
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const double width = parts.at(0).trimmed().toDouble(&widthOk);
    const double height = parts.at(1).trimmed().toDouble(&heightOk);
    if (!widthOk || !heightOk)
        return std::nullopt;
    return QSizeF(width, height);
}

// "{displayableItem = <12 bytes>; size = {600, 800}}" for the log.
QString ORVLayoutViewControllerDescribeState(const QVariantMap& state)
{
    QStringList parts;
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        // Archived items are binary, so the log gets their length instead of their content.
        const QString value = it.value().typeId() == QMetaType::QByteArray
            ? QStringLiteral("<%1 bytes>").arg(it.value().toByteArray().size())
            : it.value().toString();
        parts << QStringLiteral("%1 = %2").arg(it.key(), value);
    }
    return QStringLiteral("{%1}").arg(parts.join(QStringLiteral("; ")));
}

} // namespace

ORVDisplayableItemLayoutViewController::ORVDisplayableItemLayoutViewController(QObject* parent)
    : ORVViewController(parent), m_screenWidthSource(ORVLayoutViewControllerScreenWidth)
{
    // The name is also a key: makeRestoredChildWindowContent looks up the saved state under it, so
    // changing it makes earlier saved states unreadable there.
    setObjectName(QStringLiteral("workspace"));
}

ORVDisplayableItemLayoutViewController::~ORVDisplayableItemLayoutViewController()
{
    // QObject's own destructor would cut the connection too, but only after this class's members
    // are gone.
    QObject::disconnect(m_focusChangedConnection);
}

// The splitter belongs to the view, so m_splitter turns null when the view is destroyed; the other
// methods test it for that reason.
QWidget* ORVDisplayableItemLayoutViewController::loadView()
{
    auto* dropView = new ORVDraggingDestinationView;
    dropView->setObjectName(QStringLiteral("workspace-view"));
    dropView->setDelegate(this);
    auto* layout = new QVBoxLayout(dropView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new ORVHairlineSplitter(Qt::Horizontal, dropView);
    // Keeps the user from dragging a pane down to zero width.
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);
    return dropView;
}

// A loaded workspace starts with one empty pane, so there is a main pane to navigate before any
// state is restored.
void ORVDisplayableItemLayoutViewController::viewDidLoad()
{
    (void)insertNewPane(0);
    updateDisplayableItemCloseWidgets();
    // The widgets named by the signal are ignored, because the main pane is found again from the
    // focus itself.
    m_focusChangedConnection = connect(qApp, &QApplication::focusChanged, this, [this] { noteMainPaneMayHaveChanged(); });
}

// Creates an empty pane at the index, held within 0 and the current count, in the list and in the
// splitter alike. List and splitter order must match, since the position decides the neighbour,
// the gutters and the saved order.
ORVDisplayableItemLayoutViewController::Pane* ORVDisplayableItemLayoutViewController::insertNewPane(int index)
{
    auto* pane = new Pane;
    addChildViewController(pane);
    index = std::clamp<int>(index, 0, m_panes.size());
    m_panes.insert(index, pane);
    if (m_splitter) {
        m_splitter->insertWidget(index, pane->view());
        m_splitter->setCollapsible(index, false);
        m_splitter->setStretchFactor(index, 1);
        pane->view()->show();
        // The panes share the width evenly once one is added.
        const int share = m_splitter->width() / std::max<int>(1, m_splitter->count());
        // With a splitter 1364 wide and two panes, each is asked to take 682. Widths the user had
        // set by dragging are lost here.
        m_splitter->setSizes(QList<int>(m_splitter->count(), share));
    }
    // Each pane's change refreshes the snapshot text, but only the main pane's change counts as a
    // change of the workspace's selection.
    connect(pane, &Pane::selectedDisplayableItemChanged, this, [this, pane] {
        updateSnapshotLines();
        if (pane == mainContentViewController())
            emit selectedDisplayableItemChanged();
    });
    emit panesChanged();
    updateSnapshotLines();
    noteMainPaneMayHaveChanged();
    return pane;
}

// Takes the pane out of the list before anything is signalled, so that listeners and the search
// for the main pane no longer find it.
void ORVDisplayableItemLayoutViewController::removePane(Pane* pane)
{
    m_panes.removeAll(pane);
    pane->removeFromParentViewController();
    if (pane->isViewLoaded()) {
        // Out of the splitter at once; the view goes with its controller.
        pane->view()->hide();
        // A widget without a parent is a window of its own, which is why it is hidden first.
        pane->view()->setParent(nullptr);
    }
    // Deferred deletion keeps the object alive through the calls below: noteMainPaneMayHaveChanged
    // still reads the item of the pane that was main.
    pane->deleteLater();
    emit panesChanged();
    updateSnapshotLines();
    noteMainPaneMayHaveChanged();
}

// Null only while there are no panes, as in the middle of restoring, when the old ones are gone
// and the new ones are not yet inserted.
ORVDisplayableItemLayoutViewController::Pane* ORVDisplayableItemLayoutViewController::mainContentViewController() const
{
    for (Pane* pane : m_panes)
        if (pane->isViewLoaded() && orvmIsInResponderChain(pane->view()))
            return pane;
    return m_panes.isEmpty() ? nullptr : m_panes.first();
}

QString ORVDisplayableItemLayoutViewController::displayNameForItem(const ORVDisplayableItem& item)
{
    // Named from the document's data (an account by its name); without it, by its kind alone.
    return ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItemInDocument(item, ORVDocumentAccess(document()));
}

// Writes one line per pane, such as "pane 2: (empty) [main]", into a property of the view.
void ORVDisplayableItemLayoutViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines;
    Pane* main = mainContentViewController();
    for (int index = 0; index < m_panes.size(); ++index) {
        const ORVDisplayableItem shown = m_panes.at(index)->selectedDisplayableItem();
        const QString name = shown.isNull() ? QStringLiteral("(empty)") : displayNameForItem(shown);
        // The name and the marker go in through one arg call, so a "%3" inside an item's name
        // stays as it is instead of being replaced by the marker.
        lines
            << QStringLiteral("pane %1: %2%3").arg(index + 1).arg(name, m_panes.at(index) == main ? QStringLiteral(" [main]") : QString());
    }
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

// Compares the main pane with the remembered one and signals only a real change. It is called
// after focus moves and after panes are added or removed.
void ORVDisplayableItemLayoutViewController::noteMainPaneMayHaveChanged()
{
    Pane* main = mainContentViewController();
    if (main == m_lastMainPane)
        return;
    updateSnapshotLines();
    // Read before m_lastMainPane is overwritten; a pane already destroyed counts as showing
    // nothing.
    const ORVDisplayableItem before = m_lastMainPane ? m_lastMainPane->selectedDisplayableItem() : ORVDisplayableItem();
    m_lastMainPane = main;
    emit mainContentViewControllerChanged();
    const ORVDisplayableItem after = selectedDisplayableItem();
    // Moving the focus between two panes that show equal items changes the main pane but not the
    // selection, so this second signal stays out.
    if (before.isNull() != after.isNull() || !before.isEqualToDisplayableItem(after))
        emit selectedDisplayableItemChanged();
}

ORVDisplayableItem ORVDisplayableItemLayoutViewController::selectedDisplayableItem() const
{
    Pane* main = mainContentViewController();
    return main ? main->selectedDisplayableItem() : ORVDisplayableItem();
}

// Measures against the screen, not the window's present width, since the window may be made wider.
// With one pane open, two need 1364: a screen 1440 wide has room, but a third pane would need
// 2046.
bool ORVDisplayableItemLayoutViewController::canAddWorkspace() const
{
    if (!isViewLoaded() || !m_splitter || !const_cast<ORVDisplayableItemLayoutViewController*>(this)->view()->window()->isVisible())
        return true;
    QWidget* window = const_cast<ORVDisplayableItemLayoutViewController*>(this)->view()->window();
    // An unknown screen width counts as 0, so no pane is added then.
    const double available = m_screenWidthSource ? m_screenWidthSource(window).value_or(0) : 0;
    return available >= double(m_panes.size() + 1) * paneWidth;
}

void ORVDisplayableItemLayoutViewController::setSupportsSourceListBarItem(bool supports)
{
    if (supports == m_supportsSourceListBarItem)
        return;
    m_supportsSourceListBarItem = supports;
    // Only the leftmost pane may carry the bar item; the others are told false even when it is
    // supported.
    for (int index = 0; index < m_panes.size(); ++index)
        m_panes.at(index)->setSupportsSourceListBarItem(supports && index == 0);
}

// Every pane is told again, because one change can affect the others: a pane inserted at 0 takes
// the bar item from the former first, and going from two panes to one leaves the last without
// siblings.
void ORVDisplayableItemLayoutViewController::updateDisplayableItemCloseWidgets()
{
    for (int index = 0; index < m_panes.size(); ++index) {
        m_panes.at(index)->setHasSiblings(m_panes.size() > 1);
        m_panes.at(index)->setSupportsSourceListBarItem(index == 0 && m_supportsSourceListBarItem);
    }
}

// Takes the total count, not the number being added: with one pane open and one to come, callers
// pass 2 and the delegate hears 1364. The delegate is a plain pointer that is not owned, so it
// must outlive the workspace or be reset.
void ORVDisplayableItemLayoutViewController::tellDelegateOfPaneCount(qsizetype count)
{
    if (m_delegate)
        m_delegate->displayableItemLayoutViewControllerWillRequireMinimumSize(QSizeF(double(count) * paneWidth, 0));
}

namespace {

// A child window's workspace takes the name of the item it shows as its title.
void ORVDisplayableItemLayoutViewControllerRetitle(ORVDisplayableItemLayoutViewController* workspace)
{
    const ORVDisplayableItem selected = workspace->selectedDisplayableItem();
    workspace->setProperty("title", selected.isNull() ? QVariant() : QVariant(workspace->displayNameForItem(selected)));
}

// Returns a workspace without a parent, which the caller must hand on or delete. The title follows
// the selection from the start, as the connection is made before the view and its first pane
// exist.
ORVDisplayableItemLayoutViewController* ORVDisplayableItemLayoutViewControllerChildWorkspace()
{
    auto* workspace = new ORVDisplayableItemLayoutViewController;
    QObject::connect(workspace, &ORVDisplayableItemLayoutViewController::selectedDisplayableItemChanged, workspace,
                     [workspace] { ORVDisplayableItemLayoutViewControllerRetitle(workspace); });
    (void)workspace->view();
    return workspace;
}

} // namespace

ORVViewController* ORVDisplayableItemLayoutViewController::makeChildWindowContent(const QVariant& item)
{
    // Tests for the exact type, so nothing is converted into an item by chance.
    if (item.typeId() != qMetaTypeId<ORVDisplayableItem>())
        return nullptr;
    const ORVDisplayableItem shown = item.value<ORVDisplayableItem>();
    if (shown.isNull())
        return nullptr;
    ORVDisplayableItemLayoutViewController* workspace = ORVDisplayableItemLayoutViewControllerChildWorkspace();
    (void)workspace->navigateForwardToDisplayableItem(shown);
    // Set directly as well, so the title does not depend on the navigation having emitted a
    // signal.
    ORVDisplayableItemLayoutViewControllerRetitle(workspace);
    return workspace;
}

// Only checks that the saved state can be used; the panes are filled later by
// orvRestoreUIStateProperties.
ORVViewController* ORVDisplayableItemLayoutViewController::makeRestoredChildWindowContent(const QVariantMap& controllerStates)
{
    ORVDisplayableItemLayoutViewController* workspace = ORVDisplayableItemLayoutViewControllerChildWorkspace();
    // Read with the item's strict decoding, as the restoring will: the state lives where anything
    // can write it.
    const QVariant state = controllerStates.value(workspace->objectName());
    const QVariantList panes =
        state.metaType() == QMetaType::fromType<QVariantMap>() ? state.toMap().value(ORVDisplayableItemStatesKey).toList() : QVariantList();
    // One readable item is enough, since restoring skips the entries it can't decode.
    const bool readable = std::any_of(panes.begin(), panes.end(), [](const QVariant& pane) {
        const QVariant archived = pane.toMap().value(QStringLiteral("displayableItem"));
        return archived.metaType() == QMetaType::fromType<QByteArray>()
            && ORVDisplayableItem::fromArchivedData(archived.toByteArray()).has_value();
    });
    if (!readable) {
        delete workspace;
        return nullptr;
    }
    return workspace;
}

// ---- Requests ----

std::optional<bool> ORVDisplayableItemLayoutViewController::openChildWindowForDisplayableItem(const ORVDisplayableItem& item)
{
    ORVDocument* owner = document();
    if (!owner || item.isNull())
        return std::nullopt;
    return owner->openChildWindowForDisplayableItem(QVariant::fromValue(item));
}

// Shows the item in the main pane and reports true whenever there is one, whatever the pane itself
// answers.
std::optional<bool> ORVDisplayableItemLayoutViewController::navigateForwardToDisplayableItem(const ORVDisplayableItem& item)
{
    Pane* main = mainContentViewController();
    if (!main)
        return false;
    // While the flag is set, openWorkspaceForDisplayableItem refuses, so a choice made with Alt
    // held stays in the main pane. It must be cleared on every way out, or later requests for a
    // neighbouring pane would be refused too.
    m_supressShowNextTo = true;
    (void)main->navigateForwardToDisplayableItem(item);
    m_supressShowNextTo = false;
    return true;
}

std::optional<bool> ORVDisplayableItemLayoutViewController::openWorkspaceForDisplayableItem(const ORVDisplayableItem& item,
                                                                                            const ORVDisplayableItem& after)
{
    if (m_supressShowNextTo)
        return false;
    // Without an item to follow, the last pane is the reference, which leads to a new pane at the
    // right end or, without room, to the last pane itself.
    int reference = int(m_panes.size()) - 1;
    // Otherwise the first pane showing an equal item is the reference, and the request is refused
    // when none does. With panes A, B and C, opening after A reuses B; opening after C adds a
    // fourth pane if it fits, else replaces what C shows.
    if (!after.isNull()) {
        reference = -1;
        for (int index = 0; index < m_panes.size() && reference < 0; ++index) {
            const ORVDisplayableItem shown = m_panes.at(index)->selectedDisplayableItem();
            if (!shown.isNull() && shown.isEqualToDisplayableItem(after))
                reference = index;
        }
        if (reference < 0)
            return false;
    }
    // Keeps the navigation below from coming back here and opening yet another pane.
    m_supressShowNextTo = true;
    if (reference + 1 < m_panes.size()) {
        (void)m_panes.at(reference + 1)->navigateForwardToDisplayableItem(item);
    } else if (canAddWorkspace()) {
        tellDelegateOfPaneCount(m_panes.size() + 1);
        Pane* pane = insertNewPane(int(m_panes.size()));
        pane->navigateForwardToDisplayableItem(item, false, {});
        updateDisplayableItemCloseWidgets();
    } else if (reference >= 0) {
        (void)m_panes.at(reference)->navigateForwardToDisplayableItem(item);
    }
    m_supressShowNextTo = false;
    return true;
}

std::optional<bool> ORVDisplayableItemLayoutViewController::removePresenterFromContainer(QObject* container)
{
    // The last pane is not removed on request, so the workspace keeps somewhere to show items.
    if (m_panes.size() < 2)
        return std::nullopt;
    auto* pane = qobject_cast<Pane*>(container);
    // A container that belongs to another workspace is refused.
    if (!pane || !m_panes.contains(pane))
        return false;
    removePane(pane);
    updateDisplayableItemCloseWidgets();
    return true;
}

// ---- Drops ----

ORVDisplayableItemLayoutViewController::Pane*
ORVDisplayableItemLayoutViewController::contentViewControllerContainingPoint(const QPoint& point) const
{
    if (!isViewLoaded())
        return nullptr;
    QWidget* workspace = const_cast<ORVDisplayableItemLayoutViewController*>(this)->view();
    for (Pane* pane : m_panes) {
        if (!pane->isViewLoaded())
            continue;
        QWidget* paneView = pane->view();
        // Pane geometry is relative to the splitter, so it is mapped to the workspace, the
        // coordinates in which drop points are compared. A point on a divider lies in no pane.
        const QRect frame(paneView->mapTo(workspace, QPoint(0, 0)), paneView->size());
        if (frame.contains(point))
            return pane;
    }
    return nullptr;
}

bool ORVDisplayableItemLayoutViewController::pointInLeftGutterOfDropFrame(const QPoint& point, const QRect& frame)
{
    // Only x is compared: for a frame at x 100 and 682 wide, the left gutter reaches up to 120 and
    // the right one starts at 762.
    return point.x() <= frame.x() + gutterWidth;
}

bool ORVDisplayableItemLayoutViewController::pointInRightGutterOfDropFrame(const QPoint& point, const QRect& frame)
{
    return point.x() >= frame.x() + frame.width() - gutterWidth;
}

// The part of the pane that holds its content, in workspace coordinates, or an empty rectangle
// when the pane has no content view.
QRect ORVDisplayableItemLayoutViewController::pageAreaOf(Pane* pane) const
{
    QWidget* workspace = const_cast<ORVDisplayableItemLayoutViewController*>(this)->view();
    QWidget* pages = pane->contentView();
    if (!pages)
        return {};
    return QRect(pages->mapTo(workspace, QPoint(0, 0)), pages->size());
}

// Gives the area to mark during a drag: a strip at an edge where a drop would add a pane, or the
// whole page area where it would replace the pane's item. A point outside the page area gives an
// empty rectangle.
std::optional<QRect> ORVDisplayableItemLayoutViewController::dragViewDragFrameForDraggingInfo(ORVDraggingDestinationView*,
                                                                                              const ORVDraggingInfo& info)
{
    Pane* pane = contentViewControllerContainingPoint(info.location);
    if (!pane || !m_panes.contains(pane))
        return QRect();
    const QRect area = pageAreaOf(pane);
    if (!area.contains(info.location))
        return QRect();
    const int height = view()->height();
    const int divider = m_splitter ? m_splitter->handleWidth() : 0;
    const bool first = pane == m_panes.first();
    const bool last = pane == m_panes.last();
    // Without room for another pane, the gutters act like the rest of the page, as they do in
    // dragViewPerformDragOperation.
    if (pointInLeftGutterOfDropFrame(info.location, area) && canAddWorkspace()) {
        if (first)
            return QRect(area.x(), area.y(), gutterWidth, height);
        // Between two panes the strip covers both gutters and the divider. With page areas at 0
        // and 683, each 682 wide, and a divider of 1, it starts at 683 - 20 - 1 = 662 and is 41
        // wide; the right gutter of the left pane gives the same strip.
        return QRect(area.x() - gutterWidth - divider, area.y(), divider + 2 * gutterWidth, height);
    }
    if (pointInRightGutterOfDropFrame(info.location, area) && canAddWorkspace()) {
        if (!last)
            return QRect(area.x() + area.width() - gutterWidth, area.y(), divider + 2 * gutterWidth, height);
        return QRect(area.x() + area.width() - gutterWidth, area.y(), gutterWidth, height);
    }
    return area;
}

bool ORVDisplayableItemLayoutViewController::dragViewPerformDragOperation(ORVDraggingDestinationView*, const ORVDraggingInfo& info)
{
    Pane* target = contentViewControllerContainingPoint(info.location);
    if (!target)
        return false;
    // The drag carries one item (the pasteboard of a drag holds one item here).
    const std::optional<ORVDisplayableItem> item = info.data ? ORVDisplayableItem::fromMimeData(info.data) : std::nullopt;
    // A drop on a pane without a readable item is reported as handled and changes nothing.
    if (!item)
        return true;
    const QRect area = pageAreaOf(target);
    const int at = int(m_panes.indexOf(target));
    const bool right = pointInRightGutterOfDropFrame(info.location, area);
    // The right edge wins where an area is so narrow that both gutters cover the point.
    const bool left = !right && pointInLeftGutterOfDropFrame(info.location, area);
    if ((right || left) && canAddWorkspace()) {
        tellDelegateOfPaneCount(m_panes.size() + 1);
        // Inserting at the target's own index pushes the target to the right, so the new pane
        // lands on its left; at + 1 puts it on the right.
        Pane* pane = insertNewPane(right ? at + 1 : at);
        updateDisplayableItemCloseWidgets();
        pane->navigateForwardToDisplayableItem(*item, false, {});
    } else {
        target->navigateForwardToDisplayableItem(*item, false, {});
    }
    return true;
}

// ---- UI state ----

void ORVDisplayableItemLayoutViewController::orvEncodeUIStateProperties(QVariantMap& properties) const
{
    // One entry per pane from left to right. An empty pane still gets its entry, without an item,
    // and a pane whose view isn't loaded has no size.
    QVariantList states;
    for (Pane* pane : m_panes) {
        QVariantMap state;
        const ORVDisplayableItem item = pane->selectedDisplayableItem();
        if (!item.isNull())
            state.insert(QStringLiteral("displayableItem"), item.archivedData());
        if (pane->isViewLoaded())
            state.insert(QStringLiteral("size"), ORVLayoutViewControllerSizeString(pane->view()->size()));
        states.append(state);
    }
    properties.insert(ORVDisplayableItemStatesKey, states);
    ORVMUIStateParticipant::orvEncodeUIStateProperties(properties);
}

void ORVDisplayableItemLayoutViewController::orvRestoreUIStateProperties(const QVariantMap& properties)
{
    ORVMUIStateParticipant::orvRestoreUIStateProperties(properties);
    const QVariantList states = properties.value(ORVDisplayableItemStatesKey).toList();
    // No saved panes means nothing to restore, so the present ones stay.
    if (states.isEmpty())
        return;
    (void)view();
    QList<ORVDisplayableItem> items;
    QList<QSizeF> sizes;
    for (const QVariant& entry : states) {
        const QVariantMap state = entry.toMap();
        // Read with the item's strict decoding: the state lives where anything can write it.
        const std::optional<ORVDisplayableItem> item =
            ORVDisplayableItem::fromArchivedData(state.value(QStringLiteral("displayableItem")).toByteArray());
        if (item)
            items.append(*item);
        else
            ORVFLog(QStringLiteral("Couldn't decode displayable item from item state %1"), ORVLayoutViewControllerDescribeState(state));
        if (const std::optional<QSizeF> size = ORVLayoutViewControllerSizeFromValue(state.value(QStringLiteral("size"))))
            sizes.append(*size);
    }
    QList<ORVDisplayableItem> shown;
    for (Pane* pane : m_panes)
        shown.append(pane->selectedDisplayableItem());
    // When the panes already show the same items in the same order, they are kept along with their
    // histories and widths.
    if (shown == items)
        return;
    // Loops over a copy, because removePane changes m_panes.
    for (Pane* pane : QList<Pane*>(m_panes))
        removePane(pane);
    // Said once for the whole row, before the first pane is inserted.
    tellDelegateOfPaneCount(items.size());
    for (const ORVDisplayableItem& item : items) {
        // Checked before each pane, so a smaller screen restores fewer: in a shown window on a
        // screen 1440 wide, two of three saved panes come back.
        if (!canAddWorkspace())
            break;
        Pane* pane = insertNewPane(int(m_panes.size()));
        pane->navigateForwardToDisplayableItem(item, false, {});
    }
    if (m_splitter && m_panes.size() > 1) {
        QVariantList positions;
        double sum = 0;
        // Dividers sit at running sums of the widths, and the last pane takes what remains: widths
        // of 600, 700 and 500 give positions 600 and 1300.
        for (int index = 0; index < sizes.size() && index < m_panes.size() - 1; ++index) {
            sum += sizes.at(index).width();
            positions.append(sum);
        }
        // Applied only when every divider has a position; otherwise the even shares from
        // insertNewPane stay.
        if (positions.size() == m_panes.size() - 1) {
            // The new panes are laid out first, so that the splitter does not share the space out
            // again after the dividers are placed.
            QCoreApplication::sendPostedEvents(m_splitter);
            m_splitter->refresh();
            QVariantMap split{{ORVMWindowState::SplitIsVerticalKey, true},
                              {ORVMWindowState::SplitDividerCountKey, int(positions.size())},
                              {ORVMWindowState::SplitDividerPositionsKey, positions}};
            ORVMWindowState::restoreSplitterProperties(m_splitter, split);
        }
    }
    // Reached when no item could be decoded; the workspace gets an empty pane so that it still has
    // a main pane.
    if (m_panes.isEmpty())
        (void)insertNewPane(0);
    updateDisplayableItemCloseWidgets();
}
