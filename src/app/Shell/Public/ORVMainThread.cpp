#include "Shell/Public/ORVMainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

// Runs its work when delivered, then goes. It lives on the main thread, so the work runs there.
class ORVMainThreadDeferredWork : public QObject {
public:
    explicit ORVMainThreadDeferredWork(std::function<void()> work) : m_work(std::move(work)) {}

    bool event(QEvent* event) override
    {
        if (event->type() != workEventType())
            return QObject::event(event);
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
        return true;
    }

    static QEvent::Type workEventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void orvDispatchToMainThread(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return;
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void orvDispatchToMainThreadAfterPendingEvents(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return;
    auto* runner = new ORVMainThreadDeferredWork(std::move(work));
    // On the main thread the runner is the application's child, so work never delivered (the
    // program quit first) goes with it; from another thread it is handed to the main thread.
    if (QThread::currentThread() == application->thread())
        runner->setParent(application);
    else
        runner->moveToThread(application->thread());
    QCoreApplication::postEvent(runner, new QEvent(ORVMainThreadDeferredWork::workEventType()), Qt::LowEventPriority);
}
