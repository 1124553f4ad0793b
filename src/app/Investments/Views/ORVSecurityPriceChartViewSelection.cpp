// The price chart's selection and hovering: clicks, drags with autoscroll, the arrow keys and the
// floating date button.
#include "Investments/Views/ORVSecurityPriceChartView.h"

#include "Investments/Views/ORVSecurityPriceChartRulerView.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

void ORVSecurityPriceChartView::updateColumn(qsizetype index)
{
    // Callers pass the old index without testing it first, so NotFound has to be a harmless no-op
    // here.
    if (index == NotFound)
        return;
    // One column of margin is added on each side: a 10 pixel wide column at x 50 repaints the 30
    // pixels from x 40. A selection mark drawn wider than that would leave traces behind when it
    // moves.
    const QRect column = rectForChartIntervalsInRange({index, 1});
    // The selection line and the dot reach a little past the column's edges.
    update(column.adjusted(-columnWidth(), 0, columnWidth(), 0));
}

void ORVSecurityPriceChartView::setSelectedIndex(qsizetype index)
{
    // A drag comes here on each mouse move, so this test limits the delegate to real changes. It
    // also ends the recursion if the delegate answers by setting the same day again.
    if (index == m_selectedIndex)
        return;
    // Called while m_selectedIndex still names the old column; together with the call after the
    // assignment, both the column losing the selection and the one gaining it are repainted.
    updateColumn(m_selectedIndex);
    m_selectedIndex = index;
    // The day is kept as it is now: the source's points may be gone by the next reload, which
    // looks for the same day among the new ones.
    m_selectedDate = index == NotFound ? std::nullopt : std::optional<orv::Date>(dateOfColumn(index));
    updateColumn(index);
    // The delegate is told last, when index, day and repaint are settled, so it can read
    // selectedDate() from its callback and get the new day.
    if (!m_delegate)
        return;
    if (index == NotFound)
        m_delegate->priceChartDidChangeSelectedDate(this, std::nullopt, nullptr);
    else
        m_delegate->priceChartDidChangeSelectedDate(this, dateOfColumn(index), dataPointOfColumn(index));
}

// Answers none when the stored index no longer fits the columns: index 40 with 30 intervals yields
// no date, although m_selectedIndex and m_selectedDate stay as they are.
std::optional<orv::Date> ORVSecurityPriceChartView::selectedDate() const
{
    // The columns are made again when asked for (a new clock drops them).
    if (m_selectedIndex == NotFound || m_selectedIndex >= qsizetype(orderedChartIntervals().size()))
        return std::nullopt;
    return m_selectedDate;
}

void ORVSecurityPriceChartView::setSelectedDate(const std::optional<orv::Date>& date)
{
    // A date whose lookup gives NotFound clears the selection, and the delegate hears of it just
    // as it does after a click.
    setSelectedIndex(indexForChartIntervalAtDate(date));
}

void ORVSecurityPriceChartView::scrollDateToVisible(const std::optional<orv::Date>& date)
{
    if (m_dataPointCount == 0)
        return;
    // No date means the last column. Without columns this gives -1, which the next test catches.
    const qsizetype index = date ? indexForChartIntervalAtDate(date) : numberOfColumns() - 1;
    if (index == NotFound || index < 0)
        return;
    // The margin passed below is a whole column width around the column's centre, so half of each
    // neighbour comes into view too: centre 105 and width 10 ask for x 95 to 115.
    const QRect column = rectForChartIntervalsInRange({index, 1});
    if (m_scrollArea)
        m_scrollArea->ensureVisible(column.center().x(), column.center().y(), column.width(), 0);
}

// Moves the hover mark and its date button to another column. Hovering, dragging and the arrow
// keys all pass through here, and dragTo() then reads m_trackingIndex back as the new selection.
void ORVSecurityPriceChartView::moveTrackingIndexToDestination(qsizetype index)
{
    if (index == m_trackingIndex)
        return;
    if (m_trackingIndex != NotFound) {
        // The button is hidden only when no column follows; between two columns it stays up and is
        // just moved, which avoids flicker.
        if (index == NotFound)
            m_trackingButton->hide();
        updateColumn(m_trackingIndex);
    }
    m_trackingIndex = index;
    if (index == NotFound)
        return;
    m_trackingButton->setText(
        ORVFDateFormatter::localizedStringFromDate(dateOfColumn(index), orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None));
    // Centred under the column, over the chart's bottom edge; it scrolls and is clipped with the chart.
    const QRect column = rectForChartIntervalsInRange({index, 1});
    // Worked out in the chart's coordinates: a column at x 100, 10 wide, with a button 60 wide
    // gives 100 + 5 - 30 = 75.
    const QPoint origin(column.x() + columnWidth() / 2 - m_trackingButton->width() / 2, height() - m_trackingButton->height());
    QWidget* host = m_trackingButton->parentWidget();
    // The button is a child of another widget than the chart, so the point is mapped. mapTo()
    // needs the host to be an ancestor of the chart.
    m_trackingButton->move(host ? mapTo(host, origin) : origin);
    // During a scroll bar drag the text and the place are still kept current but the button stays
    // hidden; setTrackingButtonHidden(false) then shows it.
    if (!m_scrollBarDragged && host) {
        m_trackingButton->show();
        m_trackingButton->raise();
    }
    updateColumn(index);
}

void ORVSecurityPriceChartView::setTrackingButtonHidden(bool hidden)
{
    m_scrollBarDragged = hidden;
    // The parent is tested because showing a widget without one would open it as a window of its
    // own.
    m_trackingButton->setVisible(!hidden && m_trackingIndex != NotFound && m_trackingButton->parentWidget());
    updateColumn(m_trackingIndex);
}

void ORVSecurityPriceChartView::enterEvent(QEnterEvent* event)
{
    moveTrackingIndexToDestination(indexForChartIntervalAtPoint(event->position()));
    QWidget::enterEvent(event);
}

void ORVSecurityPriceChartView::leaveEvent(QEvent* event)
{
    // Must come before the index is reset, or the column that loses its hover mark would not be
    // repainted.
    updateColumn(m_trackingIndex);
    m_trackingButton->hide();
    m_trackingIndex = NotFound;
    QWidget::leaveEvent(event);
}

void ORVSecurityPriceChartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    // Only a press on the day already selected can deselect with Ctrl; on another day Ctrl changes
    // nothing and the day is selected as usual.
    qsizetype index = indexForChartIntervalAtPoint(event->position());
    // Ctrl stands for the platform's Command key: it deselects the selected day.
    if (index == m_selectedIndex && (event->modifiers() & Qt::ControlModifier))
        index = NotFound;
    setSelectedIndex(index);
    m_dragging = true;
}

void ORVSecurityPriceChartView::mouseMoveEvent(QMouseEvent* event)
{
    // The flag admits only drags begun by a left press in this chart, and the button state ends
    // them even if the release never arrived here.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position());
        return;
    }
    moveTrackingIndexToDestination(indexForChartIntervalAtPoint(event->position()));
}

void ORVSecurityPriceChartView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    m_autoscrollTimer->stop();
    QWidget::mouseReleaseEvent(event);
}

// Selects the column under the pointer, or the outermost shown column while the pointer is beyond
// the visible part. There the timer runs and autoscrollStep() calls back here with a shifted
// point, so the selection keeps moving while the mouse rests.
void ORVSecurityPriceChartView::dragTo(QPointF point)
{
    // Kept for autoscrollStep(), which has no mouse event to read the position from.
    m_dragPoint = point;
    const QRect visible = visibleChartRect();
    const Range shown = rangeOfChartIntervalsInRect(visible);
    if (point.x() < visible.left() && shown.length > 0) {
        moveTrackingIndexToDestination(shown.location);
        m_autoscrollTimer->start();
    } else if (point.x() > visible.right() + 1 && shown.length > 0) {
        // With 30 columns shown from column 20 this is column 49.
        moveTrackingIndexToDestination(shown.location + shown.length - 1);
        m_autoscrollTimer->start();
    } else {
        m_autoscrollTimer->stop();
        moveTrackingIndexToDestination(indexForChartIntervalAtPoint(point));
    }
    setSelectedIndex(m_trackingIndex);
}

void ORVSecurityPriceChartView::autoscrollStep()
{
    if (!m_dragging || !m_scrollArea) {
        m_autoscrollTimer->stop();
        return;
    }
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    const QRect visible = visibleChartRect();
    const int step = 2 * columnWidth();
    // The bar clamps its value, so the real movement is measured and not assumed: from 95 with a
    // step of 20 and a maximum of 100 the pointer moves over the chart by 5.
    const int before = bar->value();
    bar->setValue(before + (m_dragPoint.x() < visible.left() ? -step : step));
    if (bar->value() == before)
        m_autoscrollTimer->stop();
    // The pointer stays where it is over the viewport, so it moves over the chart by the scroll.
    dragTo(QPointF(m_dragPoint.x() + (bar->value() - before), m_dragPoint.y()));
}

void ORVSecurityPriceChartView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveUp();
        return;
    case Qt::Key_Down:
        moveDown();
        return;
    case Qt::Key_Left:
        moveLeft();
        return;
    case Qt::Key_Right:
        moveRight();
        return;
    default:
        // The base class ignores the key, which lets it travel on to the parent. The arrows return
        // before this, so the scroll area doesn't scroll by them as well.
        QWidget::keyPressEvent(event);
    }
}

void ORVSecurityPriceChartView::selectByKey(qsizetype index, Range scrolledColumns)
{
    moveTrackingIndexToDestination(index);
    setSelectedIndex(index);
    // The range holds the new column and, for left and right, the one just left. Two columns of 10
    // at x 40 have their centre at 49 and a margin of 20, so about one more column shows on either
    // side.
    const QRect columns = rectForChartIntervalsInRange(scrolledColumns);
    if (m_scrollArea && !columns.isNull())
        m_scrollArea->ensureVisible(columns.center().x(), columns.center().y(), columns.width() / 2 + columnWidth(), 0);
}

void ORVSecurityPriceChartView::moveUp()
{
    // All four moves start from an existing selection; without one the arrow keys do nothing.
    if (m_selectedIndex != NotFound && numberOfColumns() > 0)
        selectByKey(0, {0, 1});
}

void ORVSecurityPriceChartView::moveDown()
{
    if (m_selectedIndex != NotFound && numberOfColumns() > 0)
        selectByKey(numberOfColumns() - 1, {numberOfColumns() - 1, 1});
}

void ORVSecurityPriceChartView::moveLeft()
{
    // From column 5 this selects 4 and brings columns 4 and 5 into view; at column 0 it stops.
    if (m_selectedIndex != NotFound && m_selectedIndex > 0)
        selectByKey(m_selectedIndex - 1, {m_selectedIndex - 1, 2});
}

void ORVSecurityPriceChartView::moveRight()
{
    // From column 5 this selects 6, and the range again starts at the lower of the two columns, 5.
    if (m_selectedIndex != NotFound && m_selectedIndex + 1 < numberOfColumns())
        selectByKey(m_selectedIndex + 1, {m_selectedIndex, 2});
}

void ORVSecurityPriceChartView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void ORVSecurityPriceChartView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}
