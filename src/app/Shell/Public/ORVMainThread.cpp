/*
 * Queues work for the application object's thread; empty work, or work without an application, is
 * dropped silently.
 */
#include "Shell/Public/ORVMainThread.h"

#include <QCoreApplication>

void orvDispatchToMainThread(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}
