/*
 * Translates enumeration numbers to names and back, and keeps the registry of named maps. Each map
 * is immutable once built and derives its reverse table in the constructor, so lookups in a map
 * need no lock. Only the registry is locked, and each find-then-insert happens under one hold of
 * it, so two threads cannot both create a map for the same name.
 */
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"
#include "SyncServices/Records/ORVCSyncDetachedCopy.h"

#include "SyncServices/Records/ORVCSyncBuiltInEnumerationMaps.h"
#include "SyncServices/Records/ORVCSyncLearningBounds.h"

#include "SyncServices/Records/ORVCSyncSoftCheck.h"

#include <mutex>

#include <cmath>

namespace {
// The process-wide registry. Made with the built-in maps already in it, so that no caller can
// ever see it without them.
struct EnumerationMapRegistry {
    std::mutex lock;
    QHash<QString, ORVCSyncEnumerationMapRef> maps;

    EnumerationMapRegistry()
    {
        // Inserts directly instead of calling registerEnumeration, which would re-enter
        // enumerationMapRegistry() while its static is still being initialised.
        for (const QString& name : ORVCSyncBuiltInEnumerationMaps::names())
            maps.insert(name, std::make_shared<ORVCSyncEnumerationMap>(name, ORVCSyncBuiltInEnumerationMaps::members(name)));
    }
};

EnumerationMapRegistry& enumerationMapRegistry()
{
    // Initialised on first use, so it is ready whichever static initialiser asks for it first.
    static EnumerationMapRegistry registry;
    return registry;
}

// Registers the built-in maps when the library is loaded.
const bool enumerationMapsRegisteredAtLoad = [] {
    ORVCSyncBuiltInEnumerationMaps::registerAll();
    return true;
}();
} // namespace

ORVCSyncEnumerationMap::ORVCSyncEnumerationMap(const QString& name, const NameToValueMap& map, const std::optional<Synonyms>& synonyms)
    : m_name(name), m_nameToValueMap(map), m_synonyms(synonyms)
{
    // Inverts the map: {"a": 1} gives {1: "a"}. If two names share a value only one survives, and
    // hash order decides which, so extra names for a value belong in the synonyms.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        m_valueToNameMap.insert(it.value(), it.key());
}

QString ORVCSyncEnumerationMap::nameForValue(qint64 value) const
{
    return m_valueToNameMap.value(value);
}

QString ORVCSyncEnumerationMap::nameForValue(quint64 value) const
{
    // A larger number would turn negative in the cast: 18446744073709551615 would become -1 and
    // could match a name registered for -1.
    if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return {};
    return nameForValue(static_cast<qint64>(value));
}

QString ORVCSyncEnumerationMap::nameForValue(const QVariant& value) const
{
    // Dispatches on the stored type, because QVariant would also convert text such as "3" to a
    // number; strings are refused by the default case. Unsigned types take the unsigned overload
    // so that its range check applies.
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return nameForValue(value.toULongLong());
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return nameForValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Accepts whole numbers only: 3.0 looks up 3, while 2.5, NaN and infinity have no name.
        // The limit lies just below 2^53, where doubles still hold every integer exactly, and it
        // keeps the cast within qint64.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
            return {};
        return nameForValue(static_cast<qint64>(number));
    }
    default:
        return {};
    }
}

std::optional<qint64> ORVCSyncEnumerationMap::valueForName(const QString& name) const
{
    // Only a null name stops here; an empty one is looked up like any other.
    if (name.isNull())
        return std::nullopt;
    QString canonical = name;
    if (m_synonyms) {
        // Synonyms are tried first and followed one step only. With the synonym "b" for "a" and
        // the map {"a": 1}, "b" gives 1; a synonym of a synonym is not resolved.
        const auto alias = m_synonyms->constFind(name);
        if (alias != m_synonyms->constEnd())
            canonical = alias.value();
    }
    const auto found = m_nameToValueMap.constFind(canonical);
    if (found == m_nameToValueMap.constEnd())
        return std::nullopt;
    return found.value();
}

QHash<QString, ORVCSyncEnumerationMapRef> ORVCSyncEnumerationMap::namedEumerationMaps()
{
    EnumerationMapRegistry& registry = enumerationMapRegistry();
    std::lock_guard locker(registry.lock);
    return orvcSyncDetachedCopy(registry.maps);
}

ORVCSyncEnumerationMapRef ORVCSyncEnumerationMap::registerEnumeration(const QString& name, const NameToValueMap& map,
                                                                      const std::optional<Synonyms>& synonyms)
{
    EnumerationMapRegistry& registry = enumerationMapRegistry();
    std::lock_guard locker(registry.lock);
    const ORVCSyncEnumerationMapRef enumerationMap = registry.maps.value(name);
    if (enumerationMap) {
        orvcSyncSoftCheckFailed("enumerationMap == nil", QStringLiteral("Cannot have two enumerations with the name: %1").arg(name));
        return nullptr;
    }
    auto created = std::make_shared<const ORVCSyncEnumerationMap>(name, map, synonyms);
    registry.maps.insert(name, created);
    return created;
}

ORVCSyncEnumerationMapRef ORVCSyncEnumerationMap::findEnumeration(const QString& name)
{
    EnumerationMapRegistry& registry = enumerationMapRegistry();
    std::lock_guard locker(registry.lock);
    return registry.maps.value(name);
}

ORVCSyncEnumerationMapRef ORVCSyncEnumerationMap::findOrLearnEnumeration(const QString& name)
{
    EnumerationMapRegistry& registry = enumerationMapRegistry();
    std::lock_guard locker(registry.lock);
    // Looked up before tryLearn so that a known name is not counted against the bounds again.
    if (const ORVCSyncEnumerationMapRef existing = registry.maps.value(name))
        return existing;
    // Runs with the registry lock held. The mutex is not recursive, so tryLearn must not call back
    // into this registry.
    if (!ORVCSyncLearningBounds::tryLearn(ORVCSyncLearningBounds::Kind::EnumerationMap, name))
        return nullptr;
    // A learned map has no members, so its lookups find nothing, yet it occupies the name: a later
    // registerEnumeration for it is refused.
    auto created = std::make_shared<const ORVCSyncEnumerationMap>(name, NameToValueMap{});
    registry.maps.insert(name, created);
    return created;
}
