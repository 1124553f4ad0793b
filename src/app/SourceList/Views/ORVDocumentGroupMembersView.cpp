/*
 * Sets up a flat, single-selection tree view and turns Return, Enter and a left double click on a
 * valid row into `memberChosen` with that row's number. Other keys and clicks fall through to
 * QTreeView. Both scroll bars are off, so whoever places the view has to give it
 * `contentHeight()`.
 */
#include "SourceList/Views/ORVDocumentGroupMembersView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

ORVDocumentGroupMembersView::ORVDocumentGroupMembersView(QWidget* parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("group-members"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setHeaderHidden(true);
    setIconSize(QSize(IconSize, IconSize));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    header()->setStretchLastSection(false);
}

int ORVDocumentGroupMembersView::contentHeight() const
{
    const int rows = model() ? model()->rowCount() : 0;
    int height = 0;
    for (int row = 0; row < rows; ++row)
        height += std::max(sizeHintForRow(row), IconSize + 8);
    // No model or no rows still gives one row's height, 24 + 8 = 32 points, so the view never
    // collapses to nothing. The frame counts twice, for top and bottom.
    return std::max(height, IconSize + 8) + 2 * frameWidth();
}

void ORVDocumentGroupMembersView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit memberChosen(currentIndex().row());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ORVDocumentGroupMembersView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        emit memberChosen(index.row());
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}
