#pragma once
// Named, immutable maps between the model's enumeration numbers and the names that travel on the
// wire, with optional synonyms accepted when reading. All maps live in one process-wide registry
// keyed by name; the first registration of a name always stays.
//
// The built-in maps of the accounting records (ORVCSyncBuiltInEnumerationMaps.h) are registered
// when the library is loaded, before anything can read a record: a name a parse learns from
// another device can then never take a built-in name.

#include "SyncServices/ORVSyncServicesExport.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCSyncEnumerationMap;
using ORVCSyncEnumerationMapRef = std::shared_ptr<const ORVCSyncEnumerationMap>;

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncEnumerationMap {
public:
    using NameToValueMap = QHash<QString, qint64>;
    using ValueToNameMap = QHash<qint64, QString>;
    using Synonyms = QHash<QString, QString>;

    ORVCSyncEnumerationMap(const QString& name, const NameToValueMap& map, const std::optional<Synonyms>& synonyms = std::nullopt);

    // The name of a value of any integer width or signedness (a bool, an integer, or a double
    // holding an integer); null when the map has none.
    QString nameForValue(const QVariant& value) const;
    QString nameForValue(qint64 value) const;
    QString nameForValue(quint64 value) const;
    // The value of a name or of one of its synonyms; nothing for an unknown or null name.
    std::optional<qint64> valueForName(const QString& name) const;

    const QString& name() const { return m_name; }
    const NameToValueMap& nameToValueMap() const { return m_nameToValueMap; }
    const ValueToNameMap& valueToNameMap() const { return m_valueToNameMap; }
    const std::optional<Synonyms>& synonyms() const { return m_synonyms; }

    // The registry (a snapshot; the misspelt name is the design's).
    static QHash<QString, ORVCSyncEnumerationMapRef> namedEumerationMaps();
    // Registers a new map. A name already taken logs "Cannot have two enumerations with the
    // name: ..." and answers null; the first map stays.
    static ORVCSyncEnumerationMapRef registerEnumeration(const QString& name, const NameToValueMap& map,
                                                         const std::optional<Synonyms>& synonyms = std::nullopt);
    static ORVCSyncEnumerationMapRef findEnumeration(const QString& name);
    // The map of a name met in another device's record: the registered one, or a new empty map
    // counted against the learning bounds (ORVCSyncLearningBounds.h); null past a bound.
    static ORVCSyncEnumerationMapRef findOrLearnEnumeration(const QString& name);

private:
    QString m_name;
    NameToValueMap m_nameToValueMap;
    ValueToNameMap m_valueToNameMap;
    std::optional<Synonyms> m_synonyms;
};
