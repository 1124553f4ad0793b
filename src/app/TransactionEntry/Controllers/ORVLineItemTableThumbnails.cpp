/*
 * Answers thumbnail requests from an in-memory cache, and otherwise makes the image on the global
 * thread pool while callbacks collect under its key. The worker uses only captured copies; the
 * shared state is touched by the callers and by the delivery queued to the application object's
 * thread, so there is no lock. A generation number ties each job to the maker that was current
 * when it started.
 */
#include "TransactionEntry/Controllers/ORVLineItemTableThumbnails.h"

#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include <QCoreApplication>
#include <QHash>
#include <QThreadPool>

namespace {

// The size is part of the key: one file at 32×32 and at 64×64 makes two entries.
struct ORVLineItemTableThumbnailsKey {
    QUrl file;
    int width = 0;
    int height = 0;
    bool operator==(const ORVLineItemTableThumbnailsKey&) const = default;
};

size_t qHash(const ORVLineItemTableThumbnailsKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.file, key.width, key.height);
}

struct ORVLineItemTableThumbnailsState {
    ORVLineItemTableThumbnails::Maker maker;
    // Bumped when the maker changes, so that a thumbnail of an earlier maker is not kept.
    quint64 generation = 0;
    QHash<ORVLineItemTableThumbnailsKey, QImage> made;
    QHash<ORVLineItemTableThumbnailsKey, QHash<const void*, ORVLineItemTableThumbnails::Ready>> waiting;
};

ORVLineItemTableThumbnailsState& ORVLineItemTableThumbnailsShared()
{
    static ORVLineItemTableThumbnailsState state;
    return state;
}

void ORVLineItemTableThumbnailsDeliver(const ORVLineItemTableThumbnailsKey& key, quint64 generation, const QImage& thumbnail)
{
    auto& state = ORVLineItemTableThumbnailsShared();
    if (generation != state.generation)
        return;
    // Stored before the callbacks run, so one that asks again is answered at once. A null image is
    // stored too, so a failed file is not tried again until the maker changes.
    state.made.insert(key, thumbnail);
    // Taken out of the shared hash first, since a callback may make new requests that change it.
    const auto callbacks = state.waiting.take(key);
    for (const auto& ready : callbacks)
        if (ready)
            ready(thumbnail);
}

} // namespace

std::optional<QImage> ORVLineItemTableThumbnails::thumbnailForFile(const QUrl& file, QSize size, const void* asker, Ready ready)
{
    // A null image is a final answer here, unlike nullopt: the callback is not kept. A size of
    // 0×40 already counts as empty.
    if (file.isEmpty() || size.isEmpty())
        return QImage();
    auto& state = ORVLineItemTableThumbnailsShared();
    const ORVLineItemTableThumbnailsKey key{file, size.width(), size.height()};
    if (const auto found = state.made.constFind(key); found != state.made.constEnd())
        return *found;
    // Must be read before the next line, where operator[] creates the entry.
    const bool started = state.waiting.contains(key);
    state.waiting[key].insert(asker, std::move(ready));
    if (started)
        return std::nullopt;
    const Maker maker = state.maker ? state.maker : Maker(ORVMLayoutImageThumbnails::thumbnailForFile);
    const quint64 generation = state.generation;
    // The application waits for the pool's work before it goes.
    QCoreApplication* application = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([maker, key, size, generation, application] {
        const QImage thumbnail = maker(key.file, size);
        if (application)
            QMetaObject::invokeMethod(
                application, [key, generation, thumbnail] { ORVLineItemTableThumbnailsDeliver(key, generation, thumbnail); },
                Qt::QueuedConnection);
    });
    return std::nullopt;
}

void ORVLineItemTableThumbnails::setMaker(Maker maker)
{
    auto& state = ORVLineItemTableThumbnailsShared();
    state.maker = std::move(maker);
    ++state.generation;
    state.made.clear();
    // Callbacks still waiting are dropped uncalled; jobs under way carry the older generation and
    // are ignored on delivery.
    state.waiting.clear();
}

int ORVLineItemTableThumbnails::pendingCount()
{
    // Counts keys, not askers: three rows waiting for one file and size count as 1.
    return int(ORVLineItemTableThumbnailsShared().waiting.size());
}
