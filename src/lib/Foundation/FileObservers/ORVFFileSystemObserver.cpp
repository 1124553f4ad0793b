#include "Foundation/FileObservers/ORVFFileSystemObserver.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The thread on which every file watch receives its notices. It runs for the whole process.
QThread* watchingThread()
{
    static QThread* thread = [] {
        auto* created = new QThread;
        created->setObjectName(QStringLiteral("ORVFFileSystemObserver"));
        created->start();
        return created;
    }();
    return thread;
}

// Runs `work` on the watching thread and waits for it.
void onWatchingThread(const std::function<void()>& work)
{
    static QObject* context = [] {
        auto* created = new QObject;
        created->moveToThread(watchingThread());
        return created;
    }();
    if (QThread::currentThread() == context->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

// A descriptor that names the file without reading or writing it.
int openForEvents(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
}

bool sameFile(int descriptor, const QString& path)
{
    struct stat opened {};
    struct stat current {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &current) == 0
        && opened.st_dev == current.st_dev && opened.st_ino == current.st_ino;
}

// Where the file behind the descriptor is now; null once it was deleted.
QString currentPath(int descriptor)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
    if (target.isEmpty() || target.endsWith(QLatin1String(" (deleted)")))
        return {};
    return target;
}

bool isInTrash(const QString& path)
{
    const QString homeTrash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/";
    return path.startsWith(homeTrash) || path.contains(QLatin1String("/.Trash-")) || path.contains(QLatin1String("/.Trash/"));
}

} // namespace

// One running watch: the file's descriptor and the watcher that reports on its path. Lives
// on the watching thread; only that thread touches it after creation.
class ORVFFileWatch {
public:
    ORVFFileWatch(std::weak_ptr<ORVFFileSystemObserver::State> state, QString path, int descriptor)
        : m_state(std::move(state)), m_path(std::move(path)), m_descriptor(descriptor)
    {
    }
    // May run inside the watcher's own signal, hence the deferred delete.
    ~ORVFFileWatch()
    {
        if (m_watcher) {
            // The watcher may report again within the same batch of notices: not to us.
            m_watcher->disconnect();
            m_watcher->deleteLater();
        }
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    bool arm()
    {
        m_watcher = new QFileSystemWatcher;
        QObject::connect(m_watcher, &QFileSystemWatcher::fileChanged, m_watcher, [this] { fileChanged(); });
        return m_watcher->addPath(m_path);
    }

    void releaseDescriptor() { m_descriptor = -1; }

private:
    void fileChanged();
    unsigned long pendingFlags(QString* movedTo);
    bool reopen();
    void end(long event, const QUrl& movedTo);

    std::weak_ptr<ORVFFileSystemObserver::State> m_state;
    QString m_path;
    int m_descriptor;
    QFileSystemWatcher* m_watcher = nullptr;
};

struct ORVFFileSystemObserver::State : std::enable_shared_from_this<ORVFFileSystemObserver::State> {
    QUrl url;
    orv::DispatchQueue eventQueue;
    EventHandler eventHandler;
    QMutex mutex;
    std::shared_ptr<ORVFFileWatch> watch; // null when not observing

    void report(long event, const QUrl& movedTo) const
    {
        if (!eventHandler)
            return;
        // Nothing is reported once the observer is gone.
        eventQueue.async([weakState = weak_from_this(), event, movedTo] {
            if (const auto state = weakState.lock())
                state->eventHandler(event, movedTo);
        });
    }

    // Ends a watch on the watching thread (closing its descriptor there).
    static void dispose(std::shared_ptr<ORVFFileWatch> watch)
    {
        if (watch)
            onWatchingThread([&watch] { watch.reset(); });
    }
};

unsigned long ORVFFileWatch::pendingFlags(QString* movedTo)
{
    if (QFile::exists(m_path))
        return ORVFFileSystemObserver::VNodeWrite;
    *movedTo = currentPath(m_descriptor);
    return movedTo->isNull() ? ORVFFileSystemObserver::VNodeDelete : ORVFFileSystemObserver::VNodeRename;
}

// Follows a file replaced at the same path: a new descriptor and a fresh watch of the path.
bool ORVFFileWatch::reopen()
{
    if (!sameFile(m_descriptor, m_path)) {
        const int descriptor = openForEvents(m_path);
        if (descriptor < 0)
            return false;
        ::close(m_descriptor);
        m_descriptor = descriptor;
    }
    if (!m_watcher->files().contains(m_path))
        return m_watcher->addPath(m_path);
    return true;
}

void ORVFFileWatch::fileChanged()
{
    const auto state = m_state.lock();
    if (!state)
        return;
    QString movedTo;
    const long event = ORVFFileSystemObserver::eventForVNodeFlag(pendingFlags(&movedTo));
    switch (event) {
    case 2:
        if (reopen())
            state->report(2, {});
        else
            end(3, {});
        return;
    case 3:
        end(3, {});
        return;
    case 4:
        end(isInTrash(movedTo) ? 3 : 4, isInTrash(movedTo) ? QUrl() : QUrl::fromLocalFile(movedTo));
        return;
    default:
        return;
    }
}

// Stops observing (this watch is dropped) and reports the event that ended it.
void ORVFFileWatch::end(long event, const QUrl& movedTo)
{
    const auto state = m_state.lock();
    if (!state)
        return;
    std::shared_ptr<ORVFFileWatch> self;
    {
        QMutexLocker locker(&state->mutex);
        if (state->watch.get() == this)
            self = std::move(state->watch);
    }
    state->report(event, movedTo);
    // `self` may be the last hold on this watch: nothing here touches it after this point.
}

long ORVFFileSystemObserver::eventForVNodeFlag(unsigned long flags)
{
    if (flags & VNodeDelete)
        return 3;
    if (flags & VNodeRename)
        return 4;
    if (flags & VNodeRevoke)
        return 5;
    if (flags & (VNodeWrite | VNodeExtend | VNodeAttrib | VNodeLink))
        return 2;
    return 0;
}

ORVFFileSystemObserver::ORVFFileSystemObserver(const QUrl& url, const orv::DispatchQueue& queue, EventHandler handler)
    : m_state(std::make_shared<State>())
{
    m_state->url = url;
    m_state->eventQueue = queue.isNull() ? orv::DispatchQueue::global() : queue;
    m_state->eventHandler = std::move(handler);
}

ORVFFileSystemObserver::~ORVFFileSystemObserver()
{
    stopObserving();
}

const QUrl& ORVFFileSystemObserver::url() const
{
    return m_state->url;
}

bool ORVFFileSystemObserver::isObserving() const
{
    QMutexLocker locker(&m_state->mutex);
    return m_state->watch != nullptr;
}

bool ORVFFileSystemObserver::startObserving()
{
    if (isObserving())
        return false;
    const int descriptor = openForEvents(m_state->url.toLocalFile());
    if (descriptor < 0)
        return false;
    if (!startObservingFileDescriptor(descriptor, VNodeWrite)) {
        ::close(descriptor);
        return false;
    }
    m_state->report(1, {});
    return true;
}

bool ORVFFileSystemObserver::startObservingFileDescriptor(int descriptor, unsigned long)
{
    if (descriptor < 0)
        return false;
    auto watch = std::make_shared<ORVFFileWatch>(m_state, m_state->url.toLocalFile(), descriptor);
    bool armed = false;
    onWatchingThread([&] { armed = watch->arm(); });
    if (!armed) {
        // The descriptor stays the caller's on failure.
        onWatchingThread([&] {
            watch->releaseDescriptor();
            watch.reset();
        });
        return false;
    }
    std::shared_ptr<ORVFFileWatch> previous;
    {
        QMutexLocker locker(&m_state->mutex);
        previous = std::exchange(m_state->watch, std::move(watch));
    }
    State::dispose(std::move(previous));
    return true;
}

void ORVFFileSystemObserver::stopObserving()
{
    std::shared_ptr<ORVFFileWatch> watch;
    {
        QMutexLocker locker(&m_state->mutex);
        watch = std::move(m_state->watch);
    }
    State::dispose(std::move(watch));
}
