/*
 * Keeps one process-wide table of conversion functions by name, guarded by a mutex. Lookups go
 * through entryNamed, which copies the entry out under the lock, and the conversion runs on that
 * copy after the lock is released.
 */
#include "platform/store/StoreValueTransformer.h"

#include <QHash>

#include <mutex>

namespace orv {

namespace {
struct Entry {
    StoreValueTransformer::Forward forward;
    StoreValueTransformer::Reverse reverse;
};
std::mutex& transformerMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<QString, Entry>& transformers()
{
    static QHash<QString, Entry> map;
    return map;
}
std::optional<Entry> entryNamed(const QString& name)
{
    std::lock_guard lock(transformerMutex());
    const auto found = transformers().constFind(name);
    if (found == transformers().constEnd())
        return std::nullopt;
    // Returning a copy lets a transformer register or look up others without deadlocking on the
    // mutex, and registering its name again meanwhile does not disturb it.
    return *found;
}
} // namespace

void StoreValueTransformer::registerTransformer(const QString& name, Forward forward, Reverse reverse)
{
    std::lock_guard lock(transformerMutex());
    // Registering a name again replaces its earlier functions.
    transformers().insert(name, Entry{std::move(forward), std::move(reverse)});
}

bool StoreValueTransformer::hasTransformer(const QString& name)
{
    return entryNamed(name).has_value();
}

std::optional<QByteArray> StoreValueTransformer::transformedValue(const QString& name, const QVariant& value)
{
    const auto entry = entryNamed(name);
    if (!entry)
        return std::nullopt;
    return entry->forward(value);
}

QVariant StoreValueTransformer::reverseTransformedValue(const QString& name, const QByteArray& data)
{
    const auto entry = entryNamed(name);
    return entry ? entry->reverse(data) : QVariant();
}

} // namespace orv
