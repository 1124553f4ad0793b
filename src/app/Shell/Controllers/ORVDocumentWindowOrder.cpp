/*
 * Keeps a front-to-back list of windows by watching activation events for the whole application.
 * One event filter, shared by the functions here, holds the list: bringToFront edits it, and
 * frontToBack reads it and adds visible windows it has not seen. The first call of any of them
 * installs the filter, so activations before that call are not recorded.
 */
#include "Shell/Controllers/ORVDocumentWindowOrder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class ORVDocumentWindowOrderFilter : public QObject {
public:
    QList<QPointer<QWidget>> order; // front first

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                ORVDocumentWindowOrder::bringToFront(widget);
        }
        return false;
    }
};

ORVDocumentWindowOrderFilter* ORVDocumentWindowOrderShared()
{
    // Goes null when the application deletes the filter, so no stale pointer is returned
    // afterwards.
    static QPointer<ORVDocumentWindowOrderFilter> filter;
    if (!filter && qApp) {
        filter = new ORVDocumentWindowOrderFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}

} // namespace

namespace ORVDocumentWindowOrder {

void startFollowingActivations()
{
    (void)ORVDocumentWindowOrderShared();
}

void bringToFront(QWidget* window)
{
    ORVDocumentWindowOrderFilter* filter = ORVDocumentWindowOrderShared();
    if (!filter || !window)
        return;
    // Removing the window before prepending keeps it in the list once: A, B, C becomes C, A, B
    // when C is activated. Entries of deleted windows go too.
    filter->order.removeIf([window](const QPointer<QWidget>& entry) { return !entry || entry == window; });
    filter->order.prepend(window);
}

QList<QWidget*> frontToBack()
{
    QList<QWidget*> windows;
    if (ORVDocumentWindowOrderFilter* filter = ORVDocumentWindowOrderShared()) {
        for (const QPointer<QWidget>& entry : std::as_const(filter->order))
            if (entry && entry->isVisible())
                windows.append(entry);
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !windows.contains(widget))
            windows.append(widget);
    return windows;
}

} // namespace ORVDocumentWindowOrder
