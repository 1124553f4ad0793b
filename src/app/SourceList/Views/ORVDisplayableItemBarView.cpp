/*
 * Lays out three groups of controls in one row and hides the least important when the width runs
 * short. setGroups decides which views are in the bar, and layoutControls then works out from
 * scratch which of them fit; width changes and owner hiding run it again. Views are held by
 * guarded pointers, so one deleted elsewhere drops out of the lists.
 */
#include "SourceList/Views/ORVDisplayableItemBarView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int ORVDisplayableItemBarViewSpacing = 6;
constexpr int ORVDisplayableItemBarViewMargin = 6;
} // namespace

ORVDisplayableItemBarView::ORVDisplayableItemBarView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bar"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(ORVDisplayableItemBarViewMargin, 3, ORVDisplayableItemBarViewMargin, 3);
    m_row->setSpacing(ORVDisplayableItemBarViewSpacing);
    // The bar may become narrower than its controls: it detaches what does not fit.
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    for (int group = 0; group < 3; ++group) {
        m_groups[group] = new QHBoxLayout;
        m_groups[group]->setSpacing(ORVDisplayableItemBarViewSpacing);
        m_row->addLayout(m_groups[group]);
        if (group < 2)
            m_row->addStretch(1);
    }
    // Ignored lets the surrounding layout give the bar any width, whatever its controls would
    // like.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ORVDisplayableItemBarView::setGroups(const QList<QWidget*>& leading, const QList<QWidget*>& center, const QList<QWidget*>& trailing)
{
    const QList<QWidget*> groups[3] = {leading, center, trailing};
    QList<QWidget*> placed;
    // All three groups are gathered first, so a view that only moves between groups is not treated
    // as leaving.
    for (const QList<QWidget*>& group : groups)
        placed += group;
    for (const QPointer<QWidget>& old : std::as_const(m_placed)) {
        if (!old || placed.contains(old.data()))
            continue;
        // A view that leaves the bar goes back to its owner, hidden.
        for (QHBoxLayout* layout : m_groups)
            layout->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        // Its settings are forgotten with it; a view that comes back needs its priority and hidden
        // state set again.
        m_priorities.remove(old);
        m_ownerHidden.remove(old);
    }
    for (int group = 0; group < 3; ++group) {
        for (QWidget* view : groups[group]) {
            // Taken out of every group first, so that a view placed again does not sit in two
            // layouts.
            for (QHBoxLayout* layout : m_groups)
                layout->removeWidget(view);
            m_groups[group]->addWidget(view);
            view->setVisible(!m_ownerHidden.contains(view));
        }
    }
    m_placed.clear();
    for (QWidget* view : placed)
        m_placed.append(view);
    m_detached.clear();
    layoutControls();
}

void ORVDisplayableItemBarView::setHiddenByOwner(QWidget* view, bool hidden)
{
    if (hidden == m_ownerHidden.contains(view))
        return;
    if (hidden)
        m_ownerHidden.insert(view);
    else
        m_ownerHidden.remove(view);
    // For a view that is not placed, the wish is only remembered; setGroups applies it once the
    // view is placed.
    if (m_placed.contains(view)) {
        view->setVisible(!hidden);
        layoutControls();
    }
}

void ORVDisplayableItemBarView::setVisibilityPriority(QWidget* view, int priority)
{
    // Only stores the number; it counts from the next layoutControls on.
    m_priorities.insert(view, priority);
}

int ORVDisplayableItemBarView::visibilityPriority(QWidget* view) const
{
    return m_priorities.value(view, mustHoldPriority);
}

QList<QWidget*> ORVDisplayableItemBarView::placedViews() const
{
    QList<QWidget*> views;
    for (const QPointer<QWidget>& view : m_placed)
        if (view)
            views.append(view);
    return views;
}

QList<QWidget*> ORVDisplayableItemBarView::detachedViews() const
{
    QList<QWidget*> views;
    for (const QPointer<QWidget>& view : m_detached)
        if (view)
            views.append(view);
    return views;
}

void ORVDisplayableItemBarView::layoutControls()
{
    // Showing and hiding controls may lead back here through a resize; the flag ends such a nested
    // call at once.
    if (m_laying)
        return;
    m_laying = true;
    const QList<QWidget*> before = detachedViews();
    // Everything detached comes back first; what the owner hid stays out.
    QList<QWidget*> shown;
    for (QWidget* view : placedViews()) {
        if (m_ownerHidden.contains(view)) {
            view->hide();
            continue;
        }
        view->show();
        shown.append(view);
    }
    m_detached.clear();
    const QMargins margins = m_row->contentsMargins();
    // Two margins of 6, controls of 40, 60 and 50, and two gaps of 6 need 174. At a width of 130,
    // detaching the control of 50 with its gap leaves 118, which fits.
    int needed = margins.left() + margins.right();
    for (QWidget* view : shown)
        needed += view->sizeHint().width();
    // With no controls the count would be -1 and take a gap off the margins.
    needed += std::max<qsizetype>(0, shown.size() - 1) * ORVDisplayableItemBarViewSpacing;
    // Lowest priority first; among equals, the one placed later.
    QList<QWidget*> byPriority = shown;
    // Reversing before a stable sort puts the later of two equals first. A, B and C with
    // priorities 5, 10 and 5 become C, B, A and then C, A, B.
    std::reverse(byPriority.begin(), byPriority.end());
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [this](QWidget* a, QWidget* b) { return visibilityPriority(a) < visibilityPriority(b); });
    for (QWidget* view : byPriority) {
        // The list is sorted, so the first control that must hold ends the search: those after it
        // rank at least as high. The bar may then still need more than its width.
        if (needed <= width() || visibilityPriority(view) >= mustHoldPriority)
            break;
        needed -= view->sizeHint().width() + ORVDisplayableItemBarViewSpacing;
        m_detached.append(view);
        view->hide();
    }
    // Cleared before the signal, so that a receiver may call layoutControls itself.
    m_laying = false;
    if (detachedViews() != before)
        emit detachedViewsChanged(detachedViews());
}

QSize ORVDisplayableItemBarView::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), std::max(QWidget::sizeHint().height(), 30));
}

QSize ORVDisplayableItemBarView::minimumSizeHint() const
{
    // A zero minimum width lets the bar shrink below its controls, while its height is kept.
    return QSize(0, sizeHint().height());
}

void ORVDisplayableItemBarView::paintEvent(QPaintEvent*)
{
    // A hairline under the bar parts it from the page.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void ORVDisplayableItemBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the width decides what fits, so a change of height alone needs no new layout.
    if (event->size().width() != event->oldSize().width())
        layoutControls();
}
