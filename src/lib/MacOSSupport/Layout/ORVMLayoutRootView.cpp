#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"
#include "MacOSSupport/Layout/ORVMLayoutAccessibility.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "Layout/Containers/ORVCLayoutTransientPrimitiveContainer.h"
#include "Layout/Primitives/ORVCLayoutContainer.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <cfloat>
#include <cmath>
#include <utility>

// The engine's host with its hooks turned into widget work.
class ORVMLayoutRootViewHost : public ORVCLayoutRootHost {
public:
    explicit ORVMLayoutRootViewHost(ORVMLayoutRootView* view) : m_view(view) {}
    ORVMLayoutRootView* m_view;

protected:
    void layoutPassRequested() override { m_view->setNeedsPrimitiveLayout(); }
    void scrollRectToVisible(const ORVCLayoutRect& rect) override { m_view->scrollRectIntoView(rect.toQRectF()); }
    void viewInserted(ORVCLayoutNativeView* view, qsizetype) override
    {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->setParent(m_view);
            ORVMLayoutRootView::keepInFocusChainAfterHost(widgetView->widget(), m_view);
            widgetView->widget()->setVisible(view->alpha() > 0);
        }
        m_view->restackWidgets();
    }
    // Pages are the root view's.
    ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr& page) override
    {
        return m_view ? m_view->layoutContainerAfter(page) : nullptr;
    }
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) override
    {
        return m_view ? m_view->layoutFrameForLayoutContainer(page) : ORVCLayoutRect();
    }
    void viewRemoved(ORVCLayoutNativeView* view) override
    {
        // Out of the root view, so that a pooled widget outlives the root view it was shown in.
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view); widgetView && widgetView->widget()) {
            widgetView->widget()->hide();
            widgetView->widget()->setParent(nullptr);
        }
    }
};

ORVMLayoutRootView::ORVMLayoutRootView(QWidget* parent) : QWidget(parent), m_host(std::make_shared<ORVMLayoutRootViewHost>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    ORVMLayoutAccessibility::install();
    installTabOrderFilter();
}

ORVMLayoutRootView* ORVMLayoutRootView::rootViewForPrimitive(const ORVCLayoutPrimitive* primitive)
{
    ORVCLayoutPrimitiveContainerPtr container = primitive ? primitive->container() : nullptr;
    while (container) {
        if (auto* host = dynamic_cast<ORVMLayoutRootViewHost*>(container.get()))
            return host->m_view;
        if (auto* transient = dynamic_cast<ORVCLayoutTransientPrimitiveContainer*>(container.get()))
            container = transient->containerPrimitve() ? transient->containerPrimitve()->container() : nullptr;
        else if (auto* holder = dynamic_cast<ORVCLayoutPrimitive*>(container.get()))
            container = holder->container();
        else
            return nullptr;
    }
    return nullptr;
}

ORVMLayoutRootView::~ORVMLayoutRootView()
{
    m_host->setRootPrimitive(nullptr);
    m_host->positionPrimitiveViews(ORVCLayoutRect()); // removes the views still queued
    // Views of primitives that outlive the tree leave with their widgets intact.
    for (const ORVCLayoutNativeViewPtr& view : QList<ORVCLayoutNativeViewPtr>(m_host->subviews()))
        view->removeFromSuperview();
    m_host->m_view = nullptr;
}

QScrollArea* ORVMLayoutRootView::makeScrollArea(ORVMLayoutRootView** rootView, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    auto* view = new ORVMLayoutRootView;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(view);
    view->followScrollArea();
    if (rootView)
        *rootView = view;
    return area;
}

void ORVMLayoutRootView::followScrollArea()
{
    configureWithScrollingClipView(nullptr);
}

void ORVMLayoutRootView::configureWithScrollingClipView(QScrollArea* scrollArea)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_scrollConnections))
        disconnect(connection);
    m_scrollConnections.clear();
    m_followsForeignScrollArea = scrollArea != nullptr;
    m_scrollArea = scrollArea ? scrollArea : qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
    if (!m_scrollArea)
        return;
    // Scrolling re-runs the native-view pass so that views come and go with what is visible.
    const auto scrolled = [this] {
        if (!m_inLayout)
            positionPrimitiveViews(fixedUpVisibleRect());
    };
    m_scrollConnections.append(connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled));
    m_scrollConnections.append(connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled));
    // A viewport that grows or shrinks shows more or less of the view. A view outside the area hears
    // of no resize of the viewport at all, and neither does a view taller (or wider) than its
    // viewport, which keeps its size: without a pass the part that came into sight stayed empty. The
    // scroll bars' ranges change with the viewport's size whenever the view is larger than it.
    m_scrollConnections.append(connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, scrolled));
    m_scrollConnections.append(connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::rangeChanged, this, scrolled));
    // A fitted tree follows the viewport's height too: a viewport shorter than the view resizes
    // nothing, but its range changes.
    m_scrollConnections.append(
        connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followViewportHeight(); }));
}

void ORVMLayoutRootView::followViewportHeight()
{
    if (m_fitsPlaceholdersToViewport && !m_inLayout && m_scrollArea && !m_followsForeignScrollArea
        && m_scrollArea->maximumViewportSize().height() != m_fittedViewportHeight)
        setNeedsPrimitiveLayout();
}

ORVCLayoutPrimitivePtr ORVMLayoutRootView::rootPrimitive() const
{
    return m_host->rootPrimitive();
}

void ORVMLayoutRootView::setRootPrimitive(const ORVCLayoutPrimitivePtr& root)
{
    if (root == m_host->rootPrimitive())
        return;
    m_host->setRootPrimitive(root);
    setNeedsPrimitiveLayout();
}

orv::ObjectRef ORVMLayoutRootView::primitiveOwner() const
{
    return m_host->primitiveOwner();
}

void ORVMLayoutRootView::setPrimitiveOwner(const orv::ObjectRef& owner)
{
    if (owner == m_host->primitiveOwner())
        return;
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (root)
        root->containerWillChangePrimitiveOwner();
    m_host->setPrimitiveOwner(owner);
    if (root)
        root->containerDidChangePrimitiveOwner();
}

QVariant ORVMLayoutRootView::representedObject() const
{
    return m_host->representedObject();
}

void ORVMLayoutRootView::setRepresentedObject(const QVariant& object)
{
    m_host->setRepresentedObject(object);
}

void ORVMLayoutRootView::setMinimumLayoutWidth(double width)
{
    if (width == m_minimumWidth)
        return;
    m_minimumWidth = width;
    setMinimumWidth(width > 0 ? int(std::ceil(width)) : 0);
    setNeedsPrimitiveLayout();
}

void ORVMLayoutRootView::setFitsPlaceholdersToViewport(bool fits)
{
    if (fits == m_fitsPlaceholdersToViewport)
        return;
    m_fitsPlaceholdersToViewport = fits;
    m_fittedViewportHeight = -1;
    setNeedsPrimitiveLayout();
}

void ORVMLayoutRootView::setBackgroundColor(std::optional<QColor> color)
{
    m_backgroundColor = color;
    update();
}

ORVCLayoutRootHost& ORVMLayoutRootView::host() const
{
    return *m_host;
}

ORVCLayoutPrimitive* ORVMLayoutRootView::firstResponderPrimitive() const
{
    return m_host->firstResponderPrimitive();
}

ORVCLayoutRect ORVMLayoutRootView::layoutRectForWidth(double width) const
{
    const double left = m_insets.left();
    const double horizontal = m_insets.left() + m_insets.right();
    if (m_maximumWidth > 0 && width > m_maximumWidth)
        return ORVCLayoutRect(std::floor((width - m_maximumWidth) * 0.5) + left, m_insets.top(), m_maximumWidth - horizontal, DBL_MAX);
    // Below the minimum the content keeps the minimum's width and overflows; from the minimum on it
    // follows the view, so content never narrows as the view widens.
    if (m_minimumWidth > 0 && width < m_minimumWidth)
        return ORVCLayoutRect(left, m_insets.top(), m_minimumWidth - horizontal, DBL_MAX);
    return ORVCLayoutRect(left, m_insets.top(), width - horizontal, DBL_MAX);
}

std::optional<double> ORVMLayoutRootView::intrinsicHeight()
{
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (!root)
        return std::nullopt;
    if (m_paginate)
        return paginatedSize().height();
    return std::ceil(m_insets.top() + m_insets.bottom() + root->frameSizeMetrics().height()) + 1;
}

void ORVMLayoutRootView::setNeedsPrimitiveLayout()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qCWarning(orvMacOSSupportLog, "Condition Failed: [NSThread isMainThread] We should only be called on the main thread");
    if (m_fittingPlaceholders)
        return; // the pass under way lays out what the fitting changes
    m_needsLayout = true;
    if (!m_layoutPosted) {
        m_layoutPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void ORVMLayoutRootView::updatePrimitiveLayoutIfNeeded()
{
    // A hidden widget is resized without a resize event, so a new width also asks for a pass.
    if ((!m_needsLayout && width() == m_laidOutWidth) || m_inLayout)
        return;
    m_laidOutWidth = width();
    m_needsLayout = false;
    m_inLayout = true;
    layoutPrimitives();
    if (const std::optional<double> height = intrinsicHeight())
        setMinimumHeight(int(std::ceil(*height)));
    else
        setMinimumHeight(0);
    // Paginated, the view is as wide as its pages.
    if (m_paginate)
        setMinimumWidth(int(std::ceil(paginatedSize().width())));
    // The view takes the focus itself only when Tab stops at none of its primitives.
    setFocusPolicy(treeHasTabStop() ? Qt::NoFocus : Qt::StrongFocus);
    m_inLayout = false;
    positionPrimitiveViews(fixedUpVisibleRect());
}

namespace {

// Set while a root view moves the focus itself (its loop, its first focus): that focus goes where
// the view sends it, and the Tab filter below leaves it alone.
bool ORVMLayoutRootViewMovingFocus = false;
// The control Tab leaves while the view's loop looks for the next one.
QWidget* ORVMLayoutRootViewLeaving = nullptr;

// The outermost layout view holding the widget that does not hold the other one.
ORVMLayoutRootView* ORVMLayoutRootViewEntered(QWidget* widget, const QWidget* from)
{
    ORVMLayoutRootView* entered = nullptr;
    for (QWidget* step = widget; step && !step->isWindow(); step = step->parentWidget())
        if (auto* view = qobject_cast<ORVMLayoutRootView*>(step); view && !(from && view->isAncestorOf(from)))
            entered = view;
    return entered;
}

// Holds a native view (and its widget) until the event loop next turns; left undeleted when the
// program ends first.
class ORVMLayoutRootViewKeeper : public QObject {
public:
    ORVCLayoutNativeViewPtr view;
};

// A widget shown in a layout view sits in its host's run in the window's focus chain (see
// ORVMLayoutRootView::keepInFocusChainAfterHost), in no useful order, and a widget placed while its
// host had no window may still lie elsewhere. When Tab or Shift-Tab brings the focus into a view's
// widget from outside, the view's first (or last) control in its own order takes it instead, or the
// next control outside when the walk had passed the view; one filter serves the application.
class ORVMLayoutRootViewTabFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
            m_left = static_cast<QWidget*>(watched);
            return false;
        }
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType() || m_redirecting || ORVMLayoutRootViewMovingFocus)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* from = m_left.data();
        if (!from || from->window() != widget->window())
            return false;
        ORVMLayoutRootView* view = ORVMLayoutRootViewEntered(widget, from);
        if (!view || view == widget)
            return false;
        // The chain may still hold widgets of the view apart from it: the walk from where the focus
        // was treats the view as standing at its own place and its widgets as not there.
        const bool forward = reason == Qt::TabFocusReason;
        QWidget* step = forward ? from->nextInFocusChain() : from->previousInFocusChain();
        for (; step && step != from; step = forward ? step->nextInFocusChain() : step->previousInFocusChain()) {
            if (step != view && (view->isAncestorOf(step) || step->isAncestorOf(view)))
                continue;
            if (step == view
                || ((step->focusPolicy() & Qt::TabFocus) && step->isVisibleTo(step->window()) && step->isEnabled() && !step->focusProxy()))
                break;
        }
        // Moving the focus may scroll the view and take the widget Qt is focusing out of it (its
        // view pruned, the widget deleted) while Qt still delivers this event: it stays until the
        // event loop turns.
        // (A deferred delete, not a queued call holding it: a call dropped undelivered at exit
        // deleted the widget while the event queue was locked, and the program never ended.)
        if (ORVCLayoutPrimitive* primitive = ORVMLayoutWidgetView::orvcLayoutPrimtive(widget); primitive && primitive->viewInfo())
            if (ORVCLayoutNativeViewPtr kept = primitive->viewInfo()->nativeView()) {
                auto* keeper = new ORVMLayoutRootViewKeeper;
                keeper->view = std::move(kept);
                keeper->deleteLater();
            }
        m_redirecting = true;
        if (step == view || !step || step == from)
            view->selectPrimitiveAfter(forward, nullptr);
        else
            step->setFocus(reason);
        m_redirecting = false;
        return false;
    }

private:
    QPointer<QWidget> m_left;
    bool m_redirecting = false;
};

} // namespace

void ORVMLayoutRootView::installTabOrderFilter()
{
    static ORVMLayoutRootViewTabFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ORVMLayoutRootViewTabFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

namespace {

// Qt's tab order leaves a widget that takes no focus where it is, and most hosts and panels take
// none; such a widget takes the tab focus for the move alone. (A widget with a focus proxy shares
// its policy with the proxy, so it is moved as Qt moves it.)
void ORVMLayoutRootViewPlaceInFocusChainAfter(QWidget* first, QWidget* second)
{
    QList<QWidget*> lent;
    for (QWidget* widget : {first, second})
        if (widget->focusPolicy() == Qt::NoFocus && !widget->focusProxy()) {
            widget->setFocusPolicy(Qt::TabFocus);
            lent.append(widget);
        }
    QWidget::setTabOrder(first, second);
    for (QWidget* widget : std::as_const(lent))
        widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace

void ORVMLayoutRootView::keepInFocusChainAfterHost(QWidget* widget, QWidget* host)
{
    // A reparented widget joins the window's focus chain at its end, after the controls that
    // follow the view; Tab from those would come back into the view and never reach the ones
    // before it. At the end of its host's run, the view's widgets stay in one run where the view
    // is, in the order they joined. The widget moves with the run of its own widgets that follows
    // it: moved by Qt's order alone, a panel from the pool put into a view already shown kept its
    // fields behind the controls made since, and Tab from the scroll area went to those controls
    // and never to the fields.
    if (!widget || !host || widget->window() != host->window())
        return;
    QList<QWidget*> moving{widget};
    for (QWidget* next = widget->nextInFocusChain(); next && next != widget && widget->isAncestorOf(next); next = next->nextInFocusChain())
        moving.append(next);
    QWidget* end = host;
    for (QWidget* next = host->nextInFocusChain(); next && next != host && host->isAncestorOf(next) && !moving.contains(next);
         next = next->nextInFocusChain())
        end = next;
    for (QWidget* each : std::as_const(moving)) {
        ORVMLayoutRootViewPlaceInFocusChainAfter(end, each);
        end = each;
    }
    // A widget's own widgets (a panel's, placed while the panel had no window) follow it.
    QWidget* previous = widget;
    for (QWidget* inner : widget->findChildren<QWidget*>()) {
        QWidget::setTabOrder(previous, inner);
        previous = inner;
    }
}

void ORVMLayoutRootView::scrollRectIntoView(const QRectF& rect)
{
    if (!m_scrollArea)
        return;
    // A hidden view is resized without the scroll area hearing of it, so the scroll area's range is
    // still the one it had (nothing, before the first show): the move would stop at its end.
    if (!isVisible()) {
        m_rectToScrollToWhenShown = rect;
        return;
    }
    m_rectToScrollToWhenShown.reset();
    // A view floating over the area moves vertically with its content: the same place in the content.
    if (m_followsForeignScrollArea) {
        m_scrollArea->ensureVisible(m_scrollArea->horizontalScrollBar()->value() + 1, int(rect.center().y()), 0,
                                    int(rect.height() / 2) + 1);
        return;
    }
    m_scrollArea->ensureVisible(int(rect.center().x()), int(rect.center().y()), int(rect.width() / 2) + 1, int(rect.height() / 2) + 1);
}

bool ORVMLayoutRootView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        m_layoutPosted = false;
        updatePrimitiveLayoutIfNeeded();
    }
    const bool handled = QWidget::event(event);
    // A view floating over a scroll area is moved as the area scrolls: another part of it lies over
    // the viewport now.
    if (event->type() == QEvent::Move && m_followsForeignScrollArea && !m_inLayout)
        positionPrimitiveViews(fixedUpVisibleRect());
    if (event->type() == QEvent::Show && m_rectToScrollToWhenShown) {
        updatePrimitiveLayoutIfNeeded();
        scrollRectIntoView(*m_rectToScrollToWhenShown);
    }
    return handled;
}

void ORVMLayoutRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setNeedsPrimitiveLayout();
    updatePrimitiveLayoutIfNeeded();
}

void ORVMLayoutRootView::layoutPrimitives()
{
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (!root)
        return;
    ORVCLayoutRect rect = layoutRectForWidth(width());
    if (m_paginate)
        rect = ORVCLayoutRect(0, 0, imageablePageSize().width(), DBL_MAX);
    root->setConstrainingFrameSize(QSizeF(rect.width, DBL_MAX));
    if (m_fitsPlaceholdersToViewport && !m_paginate)
        fitPlaceholdersToViewport(*root);
    const ORVCLayoutSizeMetrics metrics = root->frameSizeMetrics();
    const double midX = rect.x + rect.width / 2;
    double x = rect.x;
    switch (root->horizontalAligment()) {
    case 2:
        x = midX - metrics.width() / 2;
        break;
    case 3:
        x = rect.x + rect.width - metrics.width();
        break;
    case 4:
        x = midX - metrics.weightedHorizontalCenter;
        break;
    default:
        break;
    }
    m_layoutContainers.clear();
    if (m_paginate)
        layoutPrimitivesInPages(*root, x);
    else
        root->layoutAtFramePoint(QPointF(x, rect.y));
}

void ORVMLayoutRootView::fitPlaceholdersToViewport(ORVCLayoutPrimitive& root)
{
    QList<ORVMLayoutPlaceholderPrimitive*> placeholders;
    root.enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly,
                             [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
                                 if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive))
                                     placeholders.append(placeholder);
                             });
    if (placeholders.isEmpty())
        return;
    // The passes the fitting asks for are this one.
    const QScopedValueRollback<bool> fitting(m_fittingPlaceholders, true);
    for (ORVMLayoutPlaceholderPrimitive* placeholder : std::as_const(placeholders))
        placeholder->setFittingHeight(std::nullopt);
    if (!m_scrollArea || m_followsForeignScrollArea)
        return; // nothing to fit to
    m_fittedViewportHeight = m_scrollArea->maximumViewportSize().height();
    for (ORVMLayoutPlaceholderPrimitive* placeholder : std::as_const(placeholders)) {
        const double overflow = intrinsicHeight().value_or(0) - m_fittedViewportHeight;
        if (overflow <= 0)
            break;
        const ORVCLayoutInsetMetrics insets = placeholder->insetMetrics();
        const double shown = placeholder->frameSizeMetrics().height() - insets.topOffset - insets.bottomOffset;
        placeholder->setFittingHeight(std::max(0.0, shown - overflow));
    }
}

// ---- Paginated layout ----

void ORVMLayoutRootView::layoutPrimitivesInPages(ORVCLayoutPrimitive& root, double x)
{
    // From the first page's printable corner, moved by the alignment; the root's own insets are
    // the layout frame's, so the point backs out of them.
    ORVCLayoutContainerPtr page = addLayoutContainer();
    const ORVCLayoutInsetMetrics insets = root.insetMetrics();
    QPointF point(page->layoutFrame().x - insets.leftOffset + x, page->layoutFrame().y - insets.topOffset);
    (void)root.layoutAtFramePointInContainer(point, page); // the pages are kept in m_layoutContainers
}

void ORVMLayoutRootView::setPaginate(bool paginate)
{
    if (paginate == m_paginate)
        return;
    m_paginate = paginate;
    m_layoutContainers.clear();
    if (!paginate)
        setMinimumWidth(m_minimumWidth > 0 ? int(std::ceil(m_minimumWidth)) : 0);
    setNeedsPrimitiveLayout();
}

void ORVMLayoutRootView::toggelPagination(QObject* sender)
{
    setPaginate(!m_paginate);
    if (auto* action = qobject_cast<QAction*>(sender); action && action->isCheckable())
        action->setChecked(m_paginate);
    updatePrimitiveLayoutIfNeeded();
    update();
}

QSizeF ORVMLayoutRootView::imageablePageSize() const
{
    return m_host->imageablePageSize();
}

void ORVMLayoutRootView::setImageablePageSize(QSizeF size)
{
    m_host->setImageablePageSize(size);
    if (m_paginate)
        setNeedsPrimitiveLayout();
}

ORVCLayoutContainerPtr ORVMLayoutRootView::addLayoutContainer()
{
    auto page = std::make_shared<ORVCLayoutContainer>();
    const quint64 index = quint64(m_layoutContainers.size());
    const QSizeF size = imageablePageSize();
    page->setIndex(index);
    const ORVCLayoutRect imageable(double(index % 4) * 150, double(index) * (size.height() + 10), size.width(), size.height());
    page->setImageableFrame(imageable);
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    const ORVCLayoutInsetMetrics insets = root ? root->insetMetrics() : ORVCLayoutInsetMetrics();
    page->setLayoutFrame(ORVCLayoutRect(imageable.x + insets.leftOffset, imageable.y + insets.topOffset,
                                        imageable.width - insets.leftOffset - insets.rightOffset,
                                        imageable.height - insets.topOffset - insets.bottomOffset));
    m_layoutContainers.append(page);
    return page;
}

ORVCLayoutContainerPtr ORVMLayoutRootView::layoutContainerAfter(const ORVCLayoutContainerPtr& page)
{
    if (!page)
        return nullptr;
    const qsizetype index = m_layoutContainers.indexOf(page);
    if (index >= 0 && index + 1 < m_layoutContainers.size())
        return m_layoutContainers[index + 1];
    return addLayoutContainer();
}

ORVCLayoutRect ORVMLayoutRootView::layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) const
{
    return page ? page->layoutFrame() : ORVCLayoutRect();
}

QSizeF ORVMLayoutRootView::paginatedSize() const
{
    double right = 0;
    double bottom = 0;
    for (const ORVCLayoutContainerPtr& page : m_layoutContainers) {
        right = std::max(right, page->imageableFrame().maxX());
        bottom = std::max(bottom, page->imageableFrame().maxY());
    }
    return QSizeF(right, bottom);
}

bool ORVMLayoutRootView::knowsPageRange(int* firstPage, int* pageCount)
{
    if (!firstPage || !pageCount)
        return false;
    updatePrimitiveLayoutIfNeeded();
    *firstPage = 1;
    *pageCount = int(m_layoutContainers.size());
    return true;
}

QRectF ORVMLayoutRootView::rectForPage(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_layoutContainers.size())
        return QRectF();
    return m_layoutContainers[pageNumber - 1]->imageableFrame().toQRectF();
}

void ORVMLayoutRootView::beginPageInRect(const QRectF& pageRect)
{
    m_printedPageRect = pageRect.toAlignedRect();
    positionPrimitiveViews(*m_printedPageRect);
}

void ORVMLayoutRootView::endPage()
{
    if (!m_printedPageRect)
        return;
    m_printedPageRect.reset();
    positionPrimitiveViews(fixedUpVisibleRect());
}

QRect ORVMLayoutRootView::fixedUpVisibleRect() const
{
    if (m_printedPageRect)
        return *m_printedPageRect;
    if (m_scrollArea && m_scrollArea->viewport()) {
        QWidget* viewport = m_scrollArea->viewport();
        // A view floating beside the viewport: the viewport's rectangle in this view's coordinates.
        if (m_followsForeignScrollArea && window() == viewport->window())
            return QRect(mapFrom(window(), viewport->mapTo(window(), QPoint(0, 0))), viewport->size()).intersected(rect());
        return QRect(-pos(), viewport->size()).intersected(rect());
    }
    return rect();
}

void ORVMLayoutRootView::positionPrimitiveViews(const QRect& visibleRect)
{
    m_host->positionPrimitiveViews(ORVCLayoutRect(visibleRect.x(), visibleRect.y(), visibleRect.width(), visibleRect.height()));
    update();
}

void ORVMLayoutRootView::restackWidgets()
{
    // The host keeps its views back to front; raising each in turn gives the widgets that order.
    for (const ORVCLayoutNativeViewPtr& view : m_host->subviews()) {
        if (auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get()); widgetView && widgetView->widget())
            widgetView->widget()->raise();
    }
}

void ORVMLayoutRootView::paintEvent(QPaintEvent* event)
{
    if (!m_backgroundColor)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), *m_backgroundColor);
}

bool ORVMLayoutRootView::primitiveContainsPrimitive(ORVCLayoutPrimitive* ancestor, ORVCLayoutPrimitive* primitive)
{
    if (!ancestor || !primitive)
        return false;
    for (ORVCLayoutPrimitiveContainerPtr step = primitive->container(); step;) {
        auto* holder = dynamic_cast<ORVCLayoutPrimitive*>(step.get());
        if (!holder)
            return false; // the chain reached the root view (or a transient container's end)
        if (holder == ancestor)
            return true;
        step = holder->container();
    }
    return false;
}

bool ORVMLayoutRootView::treeWantsFirstResponder() const
{
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (!root)
        return false;
    bool wants = false;
    bool stop = false;
    root->enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly, {}, &stop,
                              [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stopNow) {
                                  if (primitive->wantsFirstResponder()) {
                                      wants = true;
                                      *stopNow = true;
                                  }
                              });
    return wants;
}

namespace {

// The widget the primitive shows, or null while it shows none.
QWidget* ORVMLayoutRootViewShownWidget(ORVCLayoutPrimitive* primitive)
{
    ORVCLayoutNativeView* view = primitive->viewInfo() ? primitive->viewInfo()->nativeView().get() : nullptr;
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view);
    return widgetView ? widgetView->widget() : nullptr;
}

// The controls of a placeholder's widget (the owner's own: a table with its buttons, say) that Tab
// stops at, in the window's focus chain, which holds them right after the widget.
QList<QWidget*> ORVMLayoutRootViewPlaceholderControls(QWidget* widget)
{
    QList<QWidget*> controls;
    if (!widget)
        return controls;
    const auto takesTab = [](QWidget* control) {
        return (control->focusPolicy() & Qt::TabFocus) && !control->focusProxy() && control->isEnabled()
            && control->isVisibleTo(control->window());
    };
    QWidget* step = widget;
    do {
        if (takesTab(step))
            controls.append(step);
        step = step->nextInFocusChain();
    } while (step && step != widget && widget->isAncestorOf(step));
    return controls;
}

// Where Tab enters a placeholder's widget: its first control going forward, its last going back.
QWidget* ORVMLayoutRootViewPlaceholderEntry(ORVCLayoutPrimitive* primitive, bool forward)
{
    if (!dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive))
        return nullptr;
    const QList<QWidget*> controls = ORVMLayoutRootViewPlaceholderControls(ORVMLayoutRootViewShownWidget(primitive));
    if (controls.isEmpty())
        return nullptr;
    return forward ? controls.first() : controls.last();
}

// Buttons, check boxes, pop-ups and menu buttons never ask for the keyboard, but their widgets
// take the focus by Tab here (Space presses them): the loop stops at them too, so that the
// primitives' order and the widgets' agree. Off screen, an enabled control counts; shown, its
// widget decides.
bool ORVMLayoutRootViewIsKeyboardControl(ORVCLayoutPrimitive* primitive)
{
    // A placeholder is a stop while its widget has a control that takes Tab.
    if (dynamic_cast<const ORVMLayoutPlaceholderPrimitive*>(primitive))
        return ORVMLayoutRootViewPlaceholderEntry(primitive, true) != nullptr;
    bool enabled = false;
    if (const auto* button = dynamic_cast<const ORVMLayoutToggleButtonPrimitive*>(primitive))
        enabled = button->isEnabled();
    else if (const auto* popUp = dynamic_cast<const ORVMLayoutPopUpButtonPrimitive*>(primitive))
        enabled = popUp->isEnabled();
    else if (dynamic_cast<const ORVMLayoutMenuButtonPrimitive*>(primitive))
        enabled = true;
    if (!enabled)
        return false;
    // A table that takes the keyboard keeps its rows' controls: its keys and clicks reach them.
    for (ORVCLayoutPrimitiveContainerPtr step = primitive->container(); step;) {
        auto* holder = dynamic_cast<ORVCLayoutPrimitive*>(step.get());
        if (!holder)
            break;
        if (dynamic_cast<ORVMLayoutTablePrimitive*>(holder) && holder->wantsFirstResponder())
            return false;
        step = holder->container();
    }
    const QWidget* widget = ORVMLayoutRootViewShownWidget(primitive);
    return !widget || (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus));
}

} // namespace

bool ORVMLayoutRootView::primitiveIsTabStop(ORVCLayoutPrimitive* primitive)
{
    return primitive && (primitive->wantsFirstResponder() || ORVMLayoutRootViewIsKeyboardControl(primitive));
}

bool ORVMLayoutRootView::treeHasTabStop() const
{
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (!root)
        return false;
    bool has = false;
    bool stop = false;
    root->enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly, {}, &stop,
                              [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stopNow) {
                                  if (primitiveIsTabStop(primitive))
                                      has = *stopNow = true;
                              });
    return has;
}

bool ORVMLayoutRootView::selectPrimitiveAfter(bool forward, ORVCLayoutPrimitive* current)
{
    return selectPrimitiveAfter(forward, current, &ORVMLayoutRootView::primitiveIsTabStop);
}

bool ORVMLayoutRootView::selectPrimitiveAfter(bool forward, ORVCLayoutPrimitive* current, bool (*takesFocus)(ORVCLayoutPrimitive*))
{
    const ORVCLayoutPrimitivePtr root = m_host->rootPrimitive();
    if (!root)
        return false;
    bool found = current == nullptr;
    bool taken = false;
    bool stop = false;
    const quint64 options = ORVCLayoutEnumerationIncludedPrimitivesOnly | (forward ? 0 : ORVCLayoutEnumerationReverse);
    root->enumeratePrimitives(options, {}, &stop, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stopNow) {
        if (found && takesFocus(primitive) && !primitiveContainsPrimitive(primitive, current)) {
            ORVCLayoutRect area = primitive->fristResponderFrame();
            area.y -= 10;
            area.height += 20;
            primitive->scrollPrimitiveRectToVisible(area);
            setNeedsPrimitiveLayout();
            updatePrimitiveLayoutIfNeeded(); // gives the primitive its view if it just came into sight
            // A widget hidden itself (its primitive transparent) or disabled does not take the
            // focus, and the one Tab leaves (met again through a widget handed on to the row
            // scrolled in) is no move: the walk goes on. (A view not shown yet still gives the
            // focus its window will have.)
            QWidget* widget = ORVMLayoutRootViewShownWidget(primitive);
            if (QWidget* entry = ORVMLayoutRootViewPlaceholderEntry(primitive, forward))
                widget = entry;
            if (widget && widget->focusPolicy() != Qt::NoFocus && !widget->isHidden() && widget->isEnabled()
                && widget != ORVMLayoutRootViewLeaving) {
                const bool moving = std::exchange(ORVMLayoutRootViewMovingFocus, true);
                widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                ORVMLayoutRootViewMovingFocus = moving;
                taken = true;
                *stopNow = true;
                return;
            }
        }
        if (primitive == current)
            found = true;
    });
    return taken;
}

bool ORVMLayoutRootView::selectInitialFirstResponder()
{
    setNeedsPrimitiveLayout();
    updatePrimitiveLayoutIfNeeded();
    // The first focus goes to what asks for the keyboard (a field, a table), not to a button.
    if (selectPrimitiveAfter(true, nullptr, [](ORVCLayoutPrimitive* primitive) { return primitive->wantsFirstResponder(); }))
        return true;
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool ORVMLayoutRootView::focusNextPrevChild(bool next)
{
    ORVCLayoutPrimitive* current = ORVMLayoutWidgetView::orvcLayoutPrimtive(QApplication::focusWidget());
    if (!current)
        current = m_host->firstResponderPrimitive();
    // Inside a placeholder's widget, Tab walks its controls before it goes on past the placeholder.
    if (dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(current)) {
        const QList<QWidget*> controls = ORVMLayoutRootViewPlaceholderControls(ORVMLayoutRootViewShownWidget(current));
        const qsizetype at = controls.indexOf(QApplication::focusWidget());
        const qsizetype to = at + (next ? 1 : -1);
        if (at >= 0 && to >= 0 && to < controls.size()) {
            controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    QWidget* const leaving = std::exchange(ORVMLayoutRootViewLeaving, QApplication::focusWidget());
    const bool moved = current && selectPrimitiveAfter(next, current);
    ORVMLayoutRootViewLeaving = leaving;
    if (moved)
        return true;
    // Past the last (or before the first) primitive: the focus leaves the view when something
    // outside takes it, else it wraps around inside. An ancestor that takes the focus (the page's
    // scroll area, whose keys scroll it) is a stop both ways, where the window's chain has it. A
    // disabled control takes no focus (the focus stayed where it was, Tab after Tab).
    QWidget* outside = next ? nextInFocusChain() : previousInFocusChain();
    while (
        outside && outside != this
        && (isAncestorOf(outside) || !(outside->focusPolicy() & Qt::TabFocus) || !outside->isVisibleTo(window()) || !outside->isEnabled()))
        outside = next ? outside->nextInFocusChain() : outside->previousInFocusChain();
    if (outside && outside != this) {
        outside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return selectPrimitiveAfter(next, nullptr);
}
