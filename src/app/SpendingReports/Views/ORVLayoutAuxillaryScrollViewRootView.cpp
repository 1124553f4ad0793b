/*
 * Keeps a layout root view level with the scrolled content of a report while its horizontal
 * position stays fixed. floatOverScrollArea attaches it, and from then on the vertical scroll bar
 * and the event filter call followContent, which computes the geometry afresh each time.
 */
#include "SpendingReports/Views/ORVLayoutAuxillaryScrollViewRootView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

ORVLayoutAuxillaryScrollViewRootView::ORVLayoutAuxillaryScrollViewRootView(QWidget* parent) : ORVMLayoutRootView(parent)
{
    setObjectName(QStringLiteral("Floating Root View"));
    // No background of its own: the top band shows what lies beneath.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ORVLayoutAuxillaryScrollViewRootView::floatOverScrollArea(QScrollArea* scrollArea, QWidget* content, int width)
{
    // A repeated call first lets go of the former area and content; a null area does no more than
    // that.
    if (m_floatingOver)
        m_floatingOver->viewport()->removeEventFilter(this);
    if (m_content)
        m_content->removeEventFilter(this);
    m_floatingOver = scrollArea;
    m_content = content;
    m_floatingWidth = width;
    if (!scrollArea)
        return;
    // Changing the parent hides a widget, which is why show() ends this method.
    setParent(scrollArea);
    configureWithScrollingClipView(scrollArea);
    scrollArea->viewport()->installEventFilter(this);
    if (content)
        content->installEventFilter(this);
    // The unique connection keeps a second call for the same area from connecting twice.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &ORVLayoutAuxillaryScrollViewRootView::followContent,
            Qt::UniqueConnection);
    followContent();
    show();
}

void ORVLayoutAuxillaryScrollViewRootView::followContent()
{
    if (!m_floatingOver)
        return;
    const QRect viewport = m_floatingOver->viewport()->geometry();
    const int height = m_content ? m_content->height() : viewport.height();
    // With the viewport at y 0 and the bar at 150 the view sits at y -150, as the content does.
    setGeometry(viewport.x(), viewport.y() - m_floatingOver->verticalScrollBar()->value(), m_floatingWidth, std::max(height, 1));
    raise();
    // The scroll bars stay above the floating view.
    for (QScrollBar* bar : {m_floatingOver->horizontalScrollBar(), m_floatingOver->verticalScrollBar()})
        if (bar && bar->parentWidget() && bar->parentWidget() != m_floatingOver)
            bar->parentWidget()->raise();
}

bool ORVLayoutAuxillaryScrollViewRootView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_floatingOver && (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        && (watched == m_content || watched == m_floatingOver->viewport()))
        followContent();
    return ORVMLayoutRootView::eventFilter(watched, event);
}

void ORVLayoutAuxillaryScrollViewRootView::paintEvent(QPaintEvent* event)
{
    ORVMLayoutRootView::paintEvent(event);
    QRect below = rect();
    // Moving the top keeps the bottom: a view 600 high fills rows 94 to 599, and one of 94 or less
    // fills nothing.
    below.setTop(transparentTopHeight);
    const QRect dirty = event->rect().intersected(below);
    if (dirty.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(dirty, palette().color(QPalette::Base));
}
