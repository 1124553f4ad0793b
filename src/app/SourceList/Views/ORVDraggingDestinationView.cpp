/*
 * Takes drags that carry the displayable item type and frames the area they would drop on.
 * Entering and moving ask the delegate for that area: a positive width shows the frame, anything
 * else hides it and refuses the spot. Leaving and dropping hide the frame, and the delegate's
 * answer decides whether a drop is accepted as a copy.
 */
#include "SourceList/Views/ORVDraggingDestinationView.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {

// The rounded frame drawn during a drag: 4 points wide, corner radius 10, in the focus colour.
class ORVDraggingDestinationFrame : public QWidget {
public:
    explicit ORVDraggingDestinationFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("drop-frame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), 4);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the inset of half its width keeps the whole 4-point
        // stroke inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
    }
};

} // namespace

ORVDraggingDestinationView::ORVDraggingDestinationView(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

QStringList ORVDraggingDestinationView::acceptedTypes()
{
    return {ORVDisplayableItemPasteboardType};
}

// No delegate, or one that returns no value, means the whole view. To refuse a spot the delegate
// has to return a rectangle without width.
QRect ORVDraggingDestinationView::dragFrameForDraggingInfo(const ORVDraggingInfo& info)
{
    if (m_delegate)
        if (const std::optional<QRect> frame = m_delegate->dragViewDragFrameForDraggingInfo(this, info))
            return *frame;
    return rect();
}

bool ORVDraggingDestinationView::updateDropFrameForDraggingInfo(const ORVDraggingInfo& info)
{
    const QRect frame = dragFrameForDraggingInfo(info);
    if (frame.width() <= 0) {
        removeDropFrame();
        return false;
    }
    // Created on the first accepted drag, then hidden and reused; as a child it is deleted with
    // this view.
    if (!m_dropFrameView)
        m_dropFrameView = new ORVDraggingDestinationFrame(this);
    m_dropFrameView->setGeometry(frame);
    // Raised on every update, so that children added since the last drag do not cover it.
    m_dropFrameView->raise();
    m_dropFrameView->show();
    return true;
}

QWidget* ORVDraggingDestinationView::shownDropFrame() const
{
    // `isHidden` tells whether the frame itself was hidden, so it still counts as shown while the
    // window around it is not visible.
    return m_dropFrameView && !m_dropFrameView->isHidden() ? m_dropFrameView.data() : nullptr;
}

void ORVDraggingDestinationView::removeDropFrame()
{
    if (m_dropFrameView)
        m_dropFrameView->hide();
}

void ORVDraggingDestinationView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasFormat(ORVDisplayableItemPasteboardType)) {
        event->ignore();
        return;
    }
    // The enter is taken so that the moves follow; a refused spot shows as no drop.
    const bool shown = updateDropFrameForDraggingInfo({event->position().toPoint(), event->mimeData()});
    event->setDropAction(shown ? Qt::CopyAction : Qt::IgnoreAction);
    event->accept();
}

void ORVDraggingDestinationView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(ORVDisplayableItemPasteboardType)) {
        event->ignore();
        return;
    }
    const ORVDraggingInfo info{event->position().toPoint(), event->mimeData()};
    if (updateDropFrameForDraggingInfo(info)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ORVDraggingDestinationView::dragLeaveEvent(QDragLeaveEvent* event)
{
    removeDropFrame();
    event->accept();
}

void ORVDraggingDestinationView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the frame has to be hidden here. Doing it first
    // removes it whatever the delegate answers.
    removeDropFrame();
    const ORVDraggingInfo info{event->position().toPoint(), event->mimeData()};
    if (m_delegate && m_delegate->dragViewPerformDragOperation(this, info)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
