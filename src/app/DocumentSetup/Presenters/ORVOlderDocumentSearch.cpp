/*
 * Looks breadth first through a few folders for packages with given extensions and reports whether
 * one counts. The constructor fixes the roots, `start` hands copies of them and of the extensions
 * to a worker thread, and `scan` does the walking without touching the object. The result returns
 * through the application's event loop, so an answer needs that loop running. The override for the
 * default roots is shared by the whole process and guarded by a mutex.
 */
#include "DocumentSetup/Presenters/ORVOlderDocumentSearch.h"

#include "Shell/Public/ORVDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <deque>
#include <utility>

const QString ORVOlderDocumentSearch::privateDocumentsFolder = QStringLiteral("/com.orvworks.Coffra5/Documents/");

namespace {

QMutex& olderDocumentSearchRootsLock()
{
    static QMutex lock;
    return lock;
}

QStringList& olderDocumentSearchRoots()
{
    static QStringList roots;
    return roots;
}

} // namespace

ORVOlderDocumentSearch::ORVOlderDocumentSearch(QStringList packageExtensions, QStringList roots, QObject* parent)
    : QObject(parent), m_packageExtensions(std::move(packageExtensions)), m_roots(roots.isEmpty() ? defaultRoots() : std::move(roots))
{
}

ORVOlderDocumentSearch::~ORVOlderDocumentSearch() = default;

// Affects only searches constructed afterwards, since an existing one has already resolved its
// roots.
void ORVOlderDocumentSearch::setDefaultRoots(const QStringList& roots)
{
    const QMutexLocker locked(&olderDocumentSearchRootsLock());
    olderDocumentSearchRoots() = roots;
}

QStringList ORVOlderDocumentSearch::defaultRoots()
{
    {
        const QMutexLocker locked(&olderDocumentSearchRootsLock());
        if (!olderDocumentSearchRoots().isEmpty())
            return olderDocumentSearchRoots();
    }
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
}

void ORVOlderDocumentSearch::start(std::function<void(bool found)> answer)
{
    // The worker only carries this guarded pointer; it is tested in the main thread's event loop.
    // Posting to `qApp` instead of the search lets the call arrive even when the search has been
    // destroyed.
    const QPointer<ORVOlderDocumentSearch> self(this);
    QThread* worker = QThread::create([self, roots = m_roots, extensions = m_packageExtensions, answer = std::move(answer)] {
        const bool found = scan(roots, extensions);
        QMetaObject::invokeMethod(
            qApp,
            [self, found, answer] {
                if (self && answer)
                    answer(found);
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool ORVOlderDocumentSearch::scan(const QStringList& roots, const QStringList& packageExtensions)
{
    if (packageExtensions.isEmpty())
        return false;
    // Every package extension is a package (never entered), the migratable ones are also candidates.
    QStringList packages = packageExtensions;
    packages += ORVDocumentPackageExtension;
    int seen = 0;
    std::deque<std::pair<QString, int>> folders;
    for (const QString& root : roots)
        if (!root.isEmpty())
            folders.emplace_back(root, 0);
    while (!folders.empty()) {
        const auto [folder, depth] = folders.front();
        folders.pop_front();
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (++seen > maximumEntries)
                return false;
            if (entry.isSymLink() || entry.fileName().startsWith(QLatin1Char('.')) || !entry.isDir())
                continue;
            // Lower-cased before comparing, so the given extensions must be lower case too.
            const QString extension = entry.suffix().toLower();
            if (packageExtensions.contains(extension)) {
                if (!QString(entry.absoluteFilePath() + QLatin1Char('/')).contains(privateDocumentsFolder))
                    return true;
                continue;
            }
            // Candidates are tested before the depth limit. With a root at depth 0, a folder at
            // depth 4 is still listed and a package directly in it can count, but its plain
            // subfolders (depth 5) are not queued.
            if (packages.contains(extension) || depth + 1 > maximumDepth)
                continue;
            folders.emplace_back(entry.absoluteFilePath(), depth + 1);
        }
    }
    return false;
}
