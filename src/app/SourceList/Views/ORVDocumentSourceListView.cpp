/*
 * Configures the sidebar tree and reports a left click once it has left the row under the mouse
 * selected. The check runs after QTreeView has handled the release.
 */
#include "SourceList/Views/ORVDocumentSourceListView.h"

#include <QMouseEvent>

ORVDocumentSourceListView::ORVDocumentSourceListView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setIndentation(14);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void ORVDocumentSourceListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first because a release can still change the selection, as when a click
    // narrows several selected rows to one. A Ctrl click that deselects the row therefore emits
    // nothing.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && selectionModel() && selectionModel()->isSelected(index))
        emit rowChosenByClick();
}
