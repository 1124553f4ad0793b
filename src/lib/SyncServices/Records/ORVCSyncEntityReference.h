#pragma once
// A field's pointer to another entity: its wire type name and unique id. Immutable; two
// references are equal when both parts are equal non-empty strings.

#include "SyncServices/ORVSyncServicesExport.h"
#include "platform/KeyedCoding.h"

#include <QMetaType>
#include <QString>

class ORVCSyncEntity;
namespace orv {
class KeyedUnarchiver;
}

class ORV_SYNC_SERVICES_EXPORT ORVCSyncEntityReference : public orv::KeyedCoding {
public:
    ORVCSyncEntityReference() = default;
    ORVCSyncEntityReference(const QString& entityTypeName, const QString& uniqueID);
    explicit ORVCSyncEntityReference(const ORVCSyncEntity& entity);

    const QString& entityTypeName() const { return m_entityTypeName; }
    const QString& uniqueID() const { return m_uniqueID; }
    // Both parts present.
    bool isComplete() const { return !m_entityTypeName.isEmpty() && !m_uniqueID.isEmpty(); }

    // "Type:id", the reference field's text form.
    QString description() const;
    // The sum of the hashes of the unique id and of the type name.
    size_t hash() const;
    bool isEqualToEntityReference(const ORVCSyncEntityReference& other) const;
    friend bool operator==(const ORVCSyncEntityReference& a, const ORVCSyncEntityReference& b) { return a.isEqualToEntityReference(b); }

    // Keyed archives: "entity" (type name) and "id".
    QString archivedClassName() const override { return QStringLiteral("ORVCSyncEntityReference"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);

private:
    QString m_entityTypeName;
    QString m_uniqueID;
};

inline size_t qHash(const ORVCSyncEntityReference& reference, size_t = 0)
{
    return reference.hash();
}

Q_DECLARE_METATYPE(ORVCSyncEntityReference)
