#pragma once
// An entity record as the sync service returns it (in a change catalogue or a batch), and the
// record the client pushes.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Service/ORVCSyncServiceObject.h"

#include <QList>

#include <memory>

// What happened to a record on the server.
enum ORVCSyncServiceEntityState : qint64 {
    ORVCSyncServiceEntityStateUnknown = 0,
    ORVCSyncServiceEntityStateAdded = 1,
    ORVCSyncServiceEntityStateModified = 2,
    ORVCSyncServiceEntityStateRemoved = 3,
};

inline const QString ORVCSyncServiceEntityStateUnknownString = QStringLiteral("UNKNOWN");
inline const QString ORVCSyncServiceEntityStateAddedString = QStringLiteral("ADDED");
inline const QString ORVCSyncServiceEntityStateModifiedString = QStringLiteral("MODIFIED");
inline const QString ORVCSyncServiceEntityStateRemovedString = QStringLiteral("REMOVED");

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncServiceEntity : public ORVCSyncServiceObject {
public:
    ORVCSyncServiceEntity() = default;
    explicit ORVCSyncServiceEntity(const QVariantMap& data) : ORVCSyncServiceObject(data) {}
    ORVCSyncServiceEntity(const QString& entityID, const QString& type, const std::optional<QByteArray>& entityData, qint64 currentState);

    // The state of a text, compared without case; nothing or an unknown text is Unknown.
    static qint64 entityStateFromString(const QString& text);

    qint64 currentState() const;
    // Added, modified and removed store their texts; any other value stores "UNKNOWN".
    void setCurrentState(qint64 state);
    QString entityID() const { return stringMember(QStringLiteral("id")); }
    void setEntityID(const QString& value) { setStringMember(QStringLiteral("id"), value); }
    QString entityType() const { return stringMember(QStringLiteral("type")); }
    void setEntityType(const QString& value) { setStringMember(QStringLiteral("type"), value); }
    // The enciphered record data, carried as Base64 text.
    std::optional<QByteArray> entityData() const { return bytesMember(QStringLiteral("data")); }
    void setEntityData(const std::optional<QByteArray>& value) { setBytesMember(QStringLiteral("data"), value); }

    QString className() const override { return QStringLiteral("ORVCSyncServiceEntity"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
using ORVCSyncServiceEntityRef = std::shared_ptr<ORVCSyncServiceEntity>;

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncServiceEntityInfo : public ORVCSyncServiceObject {
public:
    ORVCSyncServiceEntityInfo() = default;
    explicit ORVCSyncServiceEntityInfo(const QVariantMap& data) : ORVCSyncServiceObject(data) {}

    QString entityID() const { return stringMember(QStringLiteral("id")); }
    void setEntityID(const QString& value) { setStringMember(QStringLiteral("id"), value); }
    QString entityType() const { return stringMember(QStringLiteral("type")); }
    void setEntityType(const QString& value) { setStringMember(QStringLiteral("type"), value); }
    std::optional<QByteArray> entityData() const { return bytesMember(QStringLiteral("data")); }
    void setEntityData(const std::optional<QByteArray>& value) { setBytesMember(QStringLiteral("data"), value); }

    QString className() const override { return QStringLiteral("ORVCSyncServiceEntityInfo"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
using ORVCSyncServiceEntityInfoRef = std::shared_ptr<ORVCSyncServiceEntityInfo>;

// An entity over each element that is a JSON object, in order; other elements are skipped.
ORV_SYNC_SERVICES_TESTS_EXPORT QList<ORVCSyncServiceEntityRef> orvcArrayOfSyncServiceEntities(const QVariantList& array);
