#pragma once
// Registries hand out snapshots taken under their lock. A plain copy of a Qt container shares its
// data with the registry's, and a later insertion may then change that data in place while a
// reader still walks its copy (the container decides by a relaxed reference-count check), so
// snapshots are built element by element instead.

#include <QHash>

template <typename Key, typename Value>
QHash<Key, Value> orvcSyncDetachedCopy(const QHash<Key, Value>& source)
{
    QHash<Key, Value> copy;
    copy.reserve(source.size());
    for (auto it = source.constBegin(); it != source.constEnd(); ++it)
        copy.insert(it.key(), it.value());
    return copy;
}
