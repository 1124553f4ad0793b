#pragma once
// The application's windows from front to back. Qt keeps no such order, so it is followed from
// window activations: the window activated last is in front. Windows never activated come after
// them, in the order Qt lists its top-level widgets.
#include <QList>

class QWidget;

namespace ORVDocumentWindowOrder {
// Starts following activations (once; the document windows start it when they are made).
void startFollowingActivations();
// The shown top-level windows, front first.
QList<QWidget*> frontToBack();
// Puts the window in front, as an activation does.
void bringToFront(QWidget* window);
} // namespace ORVDocumentWindowOrder
